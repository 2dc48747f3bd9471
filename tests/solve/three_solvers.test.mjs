// The same optimum from HiGHS (exact dialect), CBC and GLPK (portable
// dialect) through `gridlp solve`, for a table of small graphs with the cut
// families on and off and with and without --fill-grid. The optimum is
// found here by exhaustive search; the printed grid must itself cost that
// much, the DOT file must pin each node at its printed cell, and each
// solver's saved solution file read back by `gridlp layout` must give the
// same grid at the same cost.
//
// Usage: node three_solvers.test.mjs PATH/TO/gridlp
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const gridlp = process.argv[2];
if (!gridlp) {
    console.error("usage: node three_solvers.test.mjs GRIDLP");
    process.exit(2);
}

const onPath = (program) => spawnSync("sh", ["-c", `command -v ${program}`]).status === 0;
const solvers = ["highs", "cbc", "glpk"].filter((s) => s === "highs" || onPath(s === "glpk" ? "glpsol" : s));
if (solvers.length < 3) console.error(`warning: only ${solvers.join(", ")} available`);

const graphs = [
    { name: "house", n: 5, edges: [[0, 1], [0, 2], [1, 3], [2, 3], [2, 4], [3, 4]] },
    { name: "weighted path", n: 4, edges: [[0, 1, 2.5], [1, 2, 1], [2, 3, 0.75]] },
    { name: "triangle with a tail", n: 4, edges: [[0, 1], [1, 2], [0, 2], [2, 3]] },
    { name: "cycle of five", n: 5, edges: [[0, 1], [1, 2], [2, 3], [3, 4], [4, 0]] },
    { name: "star with five leaves", n: 6, edges: [[0, 1], [0, 2], [0, 3], [0, 4], [0, 5]] },
    { name: "two nodes, no edge", n: 2, edges: [] },
    { name: "path 0-3-5-1, nodes 2 and 4 isolated", n: 6, edges: [[0, 3, 2], [3, 5], [1, 5, 0.5]] },
    // 0.01 % of the heavy edge is more than the rest of the cost can differ by.
    // glpsol prunes within 1e-7 of its best objective and has no option to
    // change that, so near 1e7 it may stop a unit short: it is left out here.
    { name: "one heavy edge", n: 5, edges: [[0, 1, 10000000], [1, 2, 6], [1, 3, 2], [2, 3, 8], [2, 4, 1]],
      skip: ["glpk"] },
];
const optionSets = [
    { name: "default cuts", args: [] },
    { name: "no cuts", args: ["--cuts", "none"] },
    { name: "all cuts", args: ["--cuts", "all"] },
];

const gridSide = (n) => {
    let k = 2;
    while (k * k < n) ++k;
    return k + 1;
};

function weightOf(graph) {
    const w = Array.from({ length: graph.n }, () => new Array(graph.n).fill(0));
    for (const [i, j, weight = 1] of graph.edges) w[i][j] = w[j][i] = weight;
    return w;
}

function costOf(graph, cells) {
    let cost = 0;
    for (const [i, j, weight = 1] of graph.edges)
        cost += weight * (Math.abs(cells[i][0] - cells[j][0]) + Math.abs(cells[i][1] - cells[j][1]));
    return cost;
}

function bruteForceOptimum(graph) {
    const side = gridSide(graph.n);
    const cells = [];
    const used = new Array(side * side).fill(false);
    let best = Infinity;
    const place = (v) => {
        if (v === graph.n) {
            best = Math.min(best, costOf(graph, cells));
            return;
        }
        for (let c = 0; c < side * side; ++c) {
            if (used[c]) continue;
            used[c] = true;
            cells[v] = [Math.floor(c / side), c % side];
            place(v + 1);
            used[c] = false;
        }
    };
    place(0);
    return best;
}

// The grid lines up to "cost:", as node -> [row, column], and the key lines.
function parseOutput(text, graph) {
    const lines = text.split("\n");
    const costAt = lines.findIndex((line) => line.startsWith("cost: "));
    if (costAt < 0) throw new Error(`no cost line in:\n${text}`);
    const side = gridSide(graph.n);
    if (costAt !== side) throw new Error(`expected ${side} grid lines, got ${costAt}:\n${text}`);
    const cells = new Array(graph.n);
    lines.slice(0, costAt).forEach((line, r) => {
        const names = line.trim().split(/\s+/);
        if (names.length !== side) throw new Error(`grid line ${r} has ${names.length} cells: "${line}"`);
        names.forEach((name, c) => {
            if (name === ".") return;
            const v = Number(name);
            if (!(v >= 0 && v < graph.n) || cells[v]) throw new Error(`bad or repeated node "${name}" in:\n${text}`);
            cells[v] = [r, c];
        });
    });
    for (let v = 0; v < graph.n; ++v) if (!cells[v]) throw new Error(`node ${v} missing from:\n${text}`);
    return {
        cells,
        grid: lines.slice(0, costAt).join("\n"),
        cost: Number(lines[costAt].slice(6)),
        status: lines[costAt + 1] ?? "",
    };
}

function checkDot(dotText, graph, cells) {
    const side = gridSide(graph.n);
    for (let v = 0; v < graph.n; ++v) {
        const match = new RegExp(`\\bn${v} \\[label="${v}", pos="(\\d+),(\\d+)!"\\]`).exec(dotText);
        if (!match) throw new Error(`node ${v} has no pinned position in:\n${dotText}`);
        const [x, y] = [Number(match[1]), Number(match[2])];
        if (x !== cells[v][1] * 96 || y !== (side - 1 - cells[v][0]) * 96)
            throw new Error(`node ${v} pinned at ${x},${y}, printed at cell ${cells[v]}`);
    }
    const edgeLines = dotText.split("\n").filter((line) => / -- /.test(line));
    if (edgeLines.length !== graph.edges.length) throw new Error(`${edgeLines.length} DOT edges, ${graph.edges.length} expected`);
}

// GLPK's raw file (--write) numbers its columns without naming them, and
// `gridlp layout` takes their names from the graph's model: written by the
// same glpsol run as the printable file (-o), which names them, it must show
// the same grid, at the optimum.
function checkGlpkRaw(graphPath, graph, modelArgs, optimum) {
    const model = join(work, "portable.lp");
    const files = { named: join(work, "glpk.out"), numbered: join(work, "glpk.raw") };
    execFileSync(gridlp, ["write", graphPath, "--dialect", "portable", ...modelArgs, "-o", model]);
    execFileSync("glpsol", ["--lp", model, "-o", files.named, "--write", files.numbered], { stdio: "ignore" });
    const shown = {};
    for (const [kind, file] of Object.entries(files)) {
        const back = spawnSync(gridlp, ["layout", graphPath, file], { encoding: "utf8" });
        if (back.status !== 0) throw new Error(`layout of the ${kind} file: exit ${back.status}\n${back.stdout}\n${back.stderr}`);
        shown[kind] = parseOutput(back.stdout, graph);
    }
    // layout proves nothing from a file (no format holds a bound): GLPK's
    // "optimal" is its own word, and the grid's cost is checked below.
    if (!shown.numbered.status.startsWith("status: feasible (glpk-raw solution: optimal"))
        throw new Error(`the raw file read as: ${shown.numbered.status}`);
    if (shown.numbered.grid !== shown.named.grid)
        throw new Error(`the raw file shows\n${shown.numbered.grid}\nthe printable file\n${shown.named.grid}`);
    if (costOf(graph, shown.numbered.cells) !== optimum) throw new Error(`the raw file's grid is no optimum`);
}

const work = mkdtempSync(join(tmpdir(), "gridlp-three-solvers-"));
const failures = [];
const table = [];
try {
    for (const graph of graphs) {
        const optimum = bruteForceOptimum(graph);
        const graphPath = join(work, "graph.matrix");
        writeFileSync(graphPath, weightOf(graph).map((row) => row.join(" ")).join("\n") + "\n");
        for (const options of optionSets) {
            for (const fill of [false, true]) {
                const row = { graph: graph.name, options: options.name + (fill ? ", filled" : ""), optimum };
                for (const solver of solvers.filter((s) => !graph.skip?.includes(s))) {
                    const label = `${graph.name} / ${row.options} / ${solver}`;
                    const solution = join(work, `${solver}.sol`);
                    const dot = join(work, `${solver}.dot`);
                    const args = ["solve", graphPath, "--solver", solver, ...options.args, "--save-solution", solution,
                        "--dot", dot];
                    if (fill) args.push("--fill-grid");
                    const run = spawnSync(gridlp, args, { encoding: "utf8" });
                    try {
                        if (run.status !== 0) throw new Error(`exit ${run.status}\n${run.stdout}\n${run.stderr.slice(-2000)}`);
                        const solved = parseOutput(run.stdout, graph);
                        if (!solved.status.startsWith("status: optimal")) throw new Error(`not optimal: ${solved.status}`);
                        if (solved.cost !== optimum) throw new Error(`cost ${solved.cost}, optimum ${optimum}`);
                        const gridCost = costOf(graph, solved.cells);
                        if (gridCost !== optimum) throw new Error(`the printed grid costs ${gridCost}, optimum ${optimum}`);
                        checkDot(readFileSync(dot, "utf8"), graph, solved.cells);

                        const back = spawnSync(gridlp, ["layout", graphPath, solution], { encoding: "utf8" });
                        if (back.status !== 0) throw new Error(`layout exit ${back.status}\n${back.stdout}\n${back.stderr}`);
                        const read = parseOutput(back.stdout, graph);
                        if (read.grid !== solved.grid) throw new Error(`layout shows\n${read.grid}\nsolve showed\n${solved.grid}`);
                        if (read.cost !== optimum) throw new Error(`layout cost ${read.cost}, optimum ${optimum}`);
                        if (back.stderr.includes("note:")) throw new Error(`objective and cost disagree: ${back.stderr}`);
                        if (solver === "glpk") checkGlpkRaw(graphPath, graph, [...options.args, ...(fill ? ["--fill-grid"] : [])], optimum);
                        row[solver] = solved.cost;
                    } catch (error) {
                        row[solver] = "FAIL";
                        failures.push(`${label}: ${error.message}`);
                    }
                }
                table.push(row);
            }
        }
    }
} finally {
    rmSync(work, { recursive: true, force: true });
}

console.log(["graph", "options", "optimum", ...solvers].join(" | "));
for (const row of table) console.log([row.graph, row.options, row.optimum, ...solvers.map((s) => row[s] ?? "-")].join(" | "));
if (failures.length) {
    console.error(`\n${failures.length} failure(s):\n` + failures.join("\n\n"));
    process.exit(1);
}
console.log(`\nall ${table.reduce((sum, row) => sum + solvers.filter((s) => s in row).length, 0)} solves agree with exhaustive search`);
