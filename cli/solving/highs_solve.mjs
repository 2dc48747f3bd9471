// Solves an LP model file with HiGHS compiled to WebAssembly (the npm
// package `highs`, pinned in the project's package-lock.json) and writes
// HiGHS's own solution file. The solver's log goes to standard error as it
// is produced, so that a long solve shows its progress.
//
// Usage: node highs_solve.mjs MODEL.lp SOLUTION [--time-limit SECONDS] [--modules NODE_MODULES_DIR]
//                              [--stop-file PATH] [--start PATH]
// When the stop file appears, HiGHS is interrupted at its next check and the
// best solution so far is written. A start file holds one "column value" line
// for every column of the model; HiGHS gets it as its starting solution, and
// the objective of its first incumbent is logged. Exit status 0 when HiGHS ran (whatever it
// found), 1 when it could not.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const args = process.argv.slice(2);
const positional = [];
let timeLimit = null;
let stopFile = null;
let startFile = null;
let modulesDir = join(dirname(fileURLToPath(import.meta.url)), "node_modules");
for (let k = 0; k < args.length; ++k) {
    if (args[k] === "--time-limit") timeLimit = Number(args[++k]);
    else if (args[k] === "--modules") modulesDir = args[++k];
    else if (args[k] === "--stop-file") stopFile = args[++k];
    else if (args[k] === "--start") startFile = args[++k];
    else positional.push(args[k]);
}
if (positional.length !== 2 || (timeLimit !== null && !(timeLimit > 0))) {
    process.stderr.write("usage: node highs_solve.mjs MODEL.lp SOLUTION [--time-limit SECONDS] [--modules DIR] [--stop-file PATH] [--start PATH]\n");
    process.exit(1);
}
const [modelPath, solutionPath] = positional;

// Resolve "highs" as a file in the parent of the node_modules folder would.
const require = createRequire(join(dirname(modulesDir), "gridlp-solve.js"));
let loadHighs;
try {
    loadHighs = require("highs");
} catch (error) {
    process.stderr.write(`highs_solve: cannot load the npm package highs from ${modulesDir}: ${error.message}\n`);
    process.exit(1);
}

// Every column gets its value from the start file; a name the model does not
// have means the file is not for this model.
function giveStart(model, text) {
    const values = new Float64Array(model.getDimensions().numCols);
    for (const line of text.split("\n")) {
        if (line === "") continue;
        const [name, value] = line.split(" ");
        values[model.getColByName(name)] = Number(value);
    }
    model.setSolution({ colValue: values });
}

try {
    const highs = await loadHighs();
    const model = highs.createModel({ format: "lp", data: readFileSync(modelPath) });
    try {
        // HiGHS stops by default once within 0.01 % (or 1e-6) of its bound and
        // still says "Optimal"; a heavy edge makes that slack hide real
        // differences. With both gaps 0, "Optimal" means the bound meets the cost.
        const options = { log_to_console: false, mip_rel_gap: 0, mip_abs_gap: 0 };
        if (timeLimit !== null) options.time_limit = timeLimit;
        model.options.set(options);
        if (startFile !== null) giveStart(model, readFileSync(startFile, "utf8"));
        // The interrupt checks come often; look for the stop file a few times a second.
        let lastLook = 0;
        const stopWhenAsked = (event) => {
            if (!stopFile) return;
            const now = Date.now();
            if (now - lastLook < 200) return;
            lastLook = now;
            if (existsSync(stopFile)) event.interrupt();
        };
        let firstIncumbent = true;
        model.run({
            0: (event) => void process.stderr.write(event.message),
            4: (event) => {
                if (!firstIncumbent) return;
                firstIncumbent = false;
                process.stderr.write(`highs_solve: first incumbent ${event.data.objective_function_value}\n`);
            },
            1: stopWhenAsked,
            2: stopWhenAsked,
            6: stopWhenAsked,
        });
        writeFileSync(solutionPath, model.exportSolution(false));
    } finally {
        model.dispose();
    }
} catch (error) {
    process.stderr.write(`highs_solve: ${error.message}\n`);
    process.exit(1);
}
