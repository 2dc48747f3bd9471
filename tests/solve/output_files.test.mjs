// The files `gridlp solve` writes beside its output. A --save-solution in no
// directory is refused before anything runs (exit 1), and so nothing else is
// written; two options naming one file are refused before anything runs
// (exit 2).
//
// Usage: node output_files.test.mjs PATH/TO/gridlp
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const gridlp = process.argv[2];
const work = mkdtempSync(join(tmpdir(), "gridlp-output-files-"));
const failures = [];
try {
    // Two nodes and one edge: the optimum puts them side by side, cost 1.
    writeFileSync(join(work, "two.edges"), "a b\n");
    const cases = [
        { name: "a solution file in no directory", args: ["--save-solution", "/nonexistent/x.sol", "--svg", "s1.svg", "--dot", "s1.dot"],
          status: 1, error: "cannot write /nonexistent/x.sol", layout: false, written: [], absent: ["s1.svg", "s1.dot"] },
        { name: "--svg and --dot on one file", args: ["--svg", "same", "--dot", "./same"],
          status: 2, error: "--svg and --dot name the same file", layout: false, written: [], absent: ["same"] },
        { name: "--dot and --save-solution on one file", args: ["--dot", "x.dot", "--save-solution", `${work}/x.dot`],
          status: 2, error: "--dot and --save-solution name the same file", layout: false, written: [], absent: ["x.dot"] },
        { name: "--svg and --save-solution on one file", args: ["--svg", "y", "--save-solution", "y"],
          status: 2, error: "--svg and --save-solution name the same file", layout: false, written: [], absent: ["y"] },
    ];
    for (const c of cases) {
        const run = spawnSync(gridlp, ["solve", "two.edges", ...c.args], { cwd: work, encoding: "utf8" });
        const fail = (message) => failures.push(`${c.name}: ${message}\nstdout:\n${run.stdout}\nstderr end:\n${run.stderr.slice(-800)}`);
        if (run.status !== c.status) fail(`exit ${run.status}, expected ${c.status}`);
        if (!run.stderr.includes(`gridlp: ${c.error}`)) fail(`no "${c.error}" on standard error`);
        if (c.layout !== /^cost: 1$/m.test(run.stdout)) fail(c.layout ? "no layout of cost 1 printed" : "a layout was printed");
        for (const file of c.written) if (!existsSync(join(work, file))) fail(`${file} was not written`);
        for (const file of c.absent) if (existsSync(join(work, file))) fail(`${file} was written`);
    }
} finally {
    rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
    console.error(failures.join("\n\n"));
    process.exit(1);
}
console.log("output files: all cases pass");
