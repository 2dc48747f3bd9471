// The JSON layout of `gridlp solve --json` and `gridlp layout --json`, read
// back: every node once, on its own cell of the grid, under its own name
// (blanks, non-ASCII letters, quotes and a node named "." included), and the
// positions reproduce the cost from the graph's edges. "-" puts the JSON
// alone on standard output. An output path that cannot be written is refused
// before anything is solved.
//
// Usage: node json_output.test.mjs PATH/TO/gridlp
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const gridlp = process.argv[2];
const work = mkdtempSync(join(tmpdir(), "gridlp-json-"));
const failures = [];
const names = ["New York", "Zürich", ".", "東京", 'say "hi"', "back\\slash", "a"];
const edges = [[0, 1, 2], [1, 2, 1], [2, 3, 3], [3, 0, 1], [4, 5, 1], [5, 6, 2], [6, 0, 1], [1, 4, 1]];
// DOT takes \" for a quote and keeps any other backslash as it is.
const quoted = (name) => `"${name.replace(/"/g, '\\"')}"`;

function checkLayout(label, json) {
    const fail = (message) => failures.push(`${label}: ${message}\n${JSON.stringify(json)}`);
    if (json.nodes?.length !== names.length) return fail(`${json.nodes?.length} nodes, expected ${names.length}`);
    const at = new Map(json.nodes.map((node) => [node.name, node]));
    const cells = new Set(json.nodes.map((node) => node.row * json.gridSide + node.column));
    const missing = names.filter((name) => !at.has(name));
    if (missing.length) return fail(`no node named ${missing.map((name) => JSON.stringify(name)).join(", ")}`);
    if (cells.size !== names.length) fail("two nodes share a cell");
    for (const node of json.nodes)
        if (!(node.row >= 0 && node.row < json.gridSide && node.column >= 0 && node.column < json.gridSide))
            fail(`${node.name} off the ${json.gridSide} x ${json.gridSide} grid`);
    const cost = edges.reduce((sum, [i, j, w]) => {
        const a = at.get(names[i]), b = at.get(names[j]);
        return sum + w * (Math.abs(a.row - b.row) + Math.abs(a.column - b.column));
    }, 0);
    if (cost !== json.cost) fail(`the positions cost ${cost}, the JSON says ${json.cost}`);
    if (json.optimal && !(json.bound >= json.cost)) fail(`optimal with bound ${json.bound} below cost ${json.cost}`);
    if (json.bound !== null && json.bound > json.cost) fail(`bound ${json.bound} above cost ${json.cost}`);
    if (typeof json.status !== "string" || typeof json.solver !== "string") fail("no status or solver");
}

try {
    const graph = join(work, "names.dot");
    writeFileSync(graph, "graph {\n" + edges.map(([i, j, w]) => `  ${quoted(names[i])} -- ${quoted(names[j])} [weight=${w}];`).join("\n") + "\n}\n");
    const solution = join(work, "solution.txt");
    const solved = spawnSync(gridlp, ["solve", graph, "--save-solution", solution, "--json", join(work, "solve.json")], { encoding: "utf8" });
    if (solved.status !== 0) failures.push(`solve: exit ${solved.status}\n${solved.stderr.slice(-1500)}`);
    else {
        const json = JSON.parse(readFileSync(join(work, "solve.json"), "utf8"));
        checkLayout("solve --json FILE", json);
        const printed = Number(/^cost: (.*)$/m.exec(solved.stdout)?.[1]);
        if (printed !== json.cost) failures.push(`solve printed cost ${printed}, its JSON says ${json.cost}`);

        const back = spawnSync(gridlp, ["layout", graph, solution, "--json", "-"], { encoding: "utf8" });
        if (back.status !== 0) failures.push(`layout: exit ${back.status}\n${back.stderr}`);
        else {
            // Standard output holds the JSON alone; the text answer went to standard error.
            const fromLayout = JSON.parse(back.stdout);
            checkLayout("layout --json -", fromLayout);
            if (JSON.stringify(fromLayout.nodes) !== JSON.stringify(json.nodes))
                failures.push("layout --json gives other positions than solve --json");
            if (!/^cost: /m.test(back.stderr)) failures.push("layout --json - did not show the text answer on standard error");
        }
    }

    // Unwritable outputs stop the command before the solver runs.
    for (const [command, option, path] of [["solve", "--json", "/nonexistent/x.json"], ["solve", "--svg", "/nonexistent/x.svg"],
        ["solve", "--save-solution", "/nonexistent/x.sol"], ["solve", "--dot", work], ["layout", "--json", "/nonexistent/x.json"]]) {
        const args = command === "solve" ? ["solve", graph, option, path] : ["layout", graph, solution, option, path];
        const run = spawnSync(gridlp, args, { encoding: "utf8" });
        const label = `${command} ${option} ${path}`;
        if (run.status !== 1) failures.push(`${label}: exit ${run.status}, expected 1`);
        if (!run.stderr.startsWith(`gridlp: cannot write ${path} (${option}): `)) failures.push(`${label}: stderr ${run.stderr}`);
        if (run.stdout !== "") failures.push(`${label}: printed ${run.stdout}`);
        if (/HiGHS|Presolv/.test(run.stderr)) failures.push(`${label}: the solver ran`);
    }
    if (existsSync("/nonexistent")) failures.push("/nonexistent exists");
} finally {
    rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
    console.error(failures.join("\n\n"));
    process.exit(1);
}
console.log("json output: positions reproduce the cost for every name; unwritable outputs refused before solving");
