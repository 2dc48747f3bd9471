// A real MIP solver reads our files and must find the true optimum: for each
// graph of the table and each option set, HiGHS's optimal objective equals an
// exhaustive search over all placements on the iMax x iMax grid, and the
// layout read back from the solution is valid and costs exactly that.
//
// Usage: node highs_optimum.test.mjs PATH/TO/gridlp_model_writer
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, "..", "..", "package.json"));
const loadHighs = require("highs");

const writer = process.argv[2];
if (!writer) {
    console.error("usage: node highs_optimum.test.mjs MODEL_WRITER");
    process.exit(2);
}

// Graphs as edge lists on n nodes (weight 1 unless given).
const graphs = [
    { name: "empty n=0", n: 0, edges: [] },
    { name: "single node", n: 1, edges: [] },
    { name: "two nodes, one edge", n: 2, edges: [[0, 1]] },
    { name: "two nodes, no edge", n: 2, edges: [] },
    { name: "path of four", n: 4, edges: [[0, 1], [1, 2], [2, 3]] },
    { name: "cycle of five", n: 5, edges: [[0, 1], [1, 2], [2, 3], [3, 4], [4, 0]] },
    { name: "star with five leaves", n: 6, edges: [[0, 1], [0, 2], [0, 3], [0, 4], [0, 5]] },
    { name: "triangle with a tail", n: 4, edges: [[0, 1], [1, 2], [0, 2], [2, 3]] },
    { name: "K4", n: 4, edges: [[0, 1], [0, 2], [0, 3], [1, 2], [1, 3], [2, 3]] },
    { name: "K5", n: 5, edges: [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]] },
    {
        name: "weighted five nodes",
        n: 5,
        edges: [[0, 1, 2.5], [1, 2, 0.75], [2, 3, 1], [3, 4, 3], [0, 4, 0.5], [1, 3, 1.25], [0, 2, 0.3]],
    },
    {
        name: "weighted K4 (unequal twins)",
        n: 4,
        edges: [[0, 1, 0.5], [0, 2, 1], [0, 3, 1], [1, 2, 0.5], [1, 3, 0.5], [2, 3, 0.5]],
    },
    { name: "square plus isolated node", n: 5, edges: [[0, 1], [1, 2], [2, 3], [3, 0]] },
];

// cutMode and the switches in the order sym, star, tri, clique, five, nbhd.
const optionSets = [
    { name: "base model", cutMode: 4, fill: [0, 1] },
    { name: "default cuts", cutMode: 0, fill: [0, 1] },
    { name: "all cuts", cutMode: 2, fill: [0, 1] },
    { name: "triangles only", cutMode: 3, fill: [0] },
    { name: "symmetry", cutMode: 1, switches: [1, 0, 0, 0, 0, 0], fill: [0, 1] },
    { name: "star cuts", cutMode: 1, switches: [0, 1, 0, 0, 0, 0], fill: [0] },
    { name: "triangle rows", cutMode: 1, switches: [0, 0, 1, 0, 0, 0], fill: [0] },
    { name: "clique cuts", cutMode: 1, switches: [0, 0, 0, 1, 0, 0], fill: [0] },
    { name: "five-cycle cuts", cutMode: 1, switches: [0, 0, 0, 0, 1, 0], fill: [0] },
    { name: "neighbourhood cuts", cutMode: 1, switches: [0, 0, 0, 0, 0, 1], fill: [0] },
];

function gridSide(n) {
    let k = 2;
    while (k * k < n) k += 1;
    return k + 1;
}

function matrixOf(graph) {
    const m = new Array(graph.n * graph.n).fill(0);
    for (const [i, j, w = 1] of graph.edges) {
        m[i * graph.n + j] = w;
        m[j * graph.n + i] = w;
    }
    return m;
}

// The model's objective counts the pairs above the diagonal of weight >= 0.5.
function weightedPairs(graph) {
    const m = matrixOf(graph);
    const pairs = [];
    for (let i = 0; i < graph.n; i++)
        for (let j = i + 1; j < graph.n; j++) if (m[i * graph.n + j] >= 0.5) pairs.push([i, j, m[i * graph.n + j]]);
    return pairs;
}

function layoutCost(pairs, cells, side) {
    let cost = 0;
    for (const [i, j, w] of pairs) {
        const ri = Math.floor(cells[i] / side), ci = cells[i] % side;
        const rj = Math.floor(cells[j] / side), cj = cells[j] % side;
        cost += w * (Math.abs(ri - rj) + Math.abs(ci - cj));
    }
    return cost;
}

// Least cost over every injective placement of the n nodes on the grid of
// rows x columns (the model's square by default), pinned nodes on their
// cells (pins: node -> cell).
function bruteForce(graph, rows = gridSide(graph.n), columns = rows, pins = {}) {
    const side = columns;
    const pairs = weightedPairs(graph);
    const cells = new Array(graph.n);
    const used = new Array(rows * columns).fill(false);
    for (const cell of Object.values(pins)) used[cell] = true;
    let best = Infinity;
    const place = (v, partial) => {
        if (partial >= best) return;
        if (v === graph.n) {
            best = Math.min(best, partial);
            return;
        }
        for (let cell = 0; cell < rows * columns; cell++) {
            if (v in pins ? cell !== pins[v] : used[cell]) continue;
            const wasUsed = used[cell];
            used[cell] = true;
            cells[v] = cell;
            // Cost of the pairs whose later node is v, added as v is placed.
            let added = 0;
            for (const [i, j, w] of pairs) {
                if (j !== v) continue;
                added += w * (Math.abs(Math.floor(cells[i] / side) - Math.floor(cell / side)) +
                              Math.abs((cells[i] % side) - (cell % side)));
            }
            place(v + 1, partial + added);
            used[cell] = wasUsed;
        }
    };
    place(0, 0);
    return best;
}

// The same small graphs on grids of their own, with none, one or two pinned
// nodes (node -> [row, column]); the model must keep the pins and find the
// least cost that the grid and pins allow.
const gridGraphs = graphs.filter((graph) =>
    ["path of four", "cycle of five", "K4", "weighted five nodes", "square plus isolated node"].includes(graph.name));
const gridShapes = [[2, 3], [2, 4], [3, 4], [1, 5], [3, 3]];
const pinSets = (rows, columns) => [
    {},
    { 0: [Math.floor((rows - 1) / 2), Math.floor((columns - 1) / 2)] },
    { 1: [0, 0], 3: [rows - 1, columns - 1] },
];
const gridOptionSets = [
    { name: "base model", cutMode: 4, fill: [0] },
    { name: "default cuts", cutMode: 0, fill: [0, 1] },
    { name: "all cuts", cutMode: 2, fill: [0] },
];

function readLayout(columns, n, side) {
    const cells = new Array(n).fill(-1);
    const occupant = new Map();
    for (const [name, column] of Object.entries(columns)) {
        const match = /^x_(\d+)_(\d+)_(\d+)$/.exec(name);
        if (!match || column.Primal <= 0.5) continue;
        const [v, r, c] = match.slice(1).map(Number);
        const cell = r * side + c;
        if (occupant.has(cell)) throw new Error(`cell (${r}, ${c}) holds nodes ${occupant.get(cell)} and ${v}`);
        occupant.set(cell, v);
        if (v < n) {
            if (cells[v] !== -1) throw new Error(`node ${v} stands on two cells`);
            cells[v] = cell;
        }
    }
    const missing = cells.findIndex((cell) => cell === -1);
    if (missing !== -1) throw new Error(`node ${missing} has no cell`);
    return cells;
}

const highs = await loadHighs();
const workDir = mkdtempSync(join(tmpdir(), "gridlp-highs-"));
let passed = 0;
let failed = 0;
const table = [];
try {
    for (const graph of graphs) {
        const expected = bruteForce(graph);
        const side = gridSide(graph.n);
        const pairs = weightedPairs(graph);
        for (const set of optionSets) {
            for (const fill of set.fill) {
                const label = `${graph.name} / ${set.name}${fill ? " / fill grid" : ""}`;
                const path = join(workDir, "model.lp");
                const args = [path, String(set.cutMode), String(fill), String(graph.n), ...matrixOf(graph).map(String)];
                if (set.switches) args.push(`switches=${set.switches.join(",")}`);
                try {
                    execFileSync(writer, args, { stdio: ["ignore", "ignore", "inherit"] });
                    const result = highs.solve(readFileSync(path, "utf8"), { output_flag: false, mip_rel_gap: 0 });
                    // A model without any variable (no node, no filling) is "Empty": its optimum is 0.
                    const empty = result.Status === "Empty" && Object.keys(result.Columns).length === 0;
                    if (result.Status !== "Optimal" && !empty) throw new Error(`solver status ${result.Status}`);
                    const objective = empty ? 0 : result.ObjectiveValue;
                    if (Math.abs(objective - expected) > 1e-6)
                        throw new Error(`solver optimum ${objective}, exhaustive search ${expected}`);
                    const cells = readLayout(result.Columns, graph.n, side);
                    const cost = layoutCost(pairs, cells, side);
                    if (Math.abs(cost - objective) > 1e-6)
                        throw new Error(`layout costs ${cost}, objective says ${objective}`);
                    passed += 1;
                    if (set.cutMode === 4 && !fill) table.push(`| ${graph.name} | ${expected} | ${objective} |`);
                    console.log(`ok   ${label}: ${objective}`);
                } catch (error) {
                    failed += 1;
                    console.log(`FAIL ${label}: ${error.message}`);
                }
            }
        }
    }
    for (const graph of gridGraphs) {
        const pairs = weightedPairs(graph);
        for (const [rows, columns] of gridShapes) {
            if (rows * columns < graph.n) continue;
            for (const pinned of pinSets(rows, columns)) {
                const pins = Object.fromEntries(
                    Object.entries(pinned).map(([v, [r, c]]) => [Number(v), r * columns + c]));
                const expected = bruteForce(graph, rows, columns, pins);
                const pinText = Object.entries(pins).map(([v, cell]) => `${v}:${cell}`).join(",");
                for (const set of gridOptionSets) {
                    for (const fill of set.fill) {
                        const label = `${graph.name} on ${rows} x ${columns} / ${Object.keys(pins).length} pins / ` +
                                      `${set.name}${fill ? " / fill grid" : ""}`;
                        const path = join(workDir, "model.lp");
                        const args = [path, String(set.cutMode), String(fill), String(graph.n),
                                      ...matrixOf(graph).map(String), `grid=${rows},${columns}`];
                        if (pinText) args.push(`pins=${pinText}`);
                        try {
                            execFileSync(writer, args, { stdio: ["ignore", "ignore", "inherit"] });
                            const result = highs.solve(readFileSync(path, "utf8"), { output_flag: false, mip_rel_gap: 0 });
                            if (result.Status !== "Optimal") throw new Error(`solver status ${result.Status}`);
                            if (Math.abs(result.ObjectiveValue - expected) > 1e-6)
                                throw new Error(`solver optimum ${result.ObjectiveValue}, exhaustive search ${expected}`);
                            const cells = readLayout(result.Columns, graph.n, columns);
                            for (const cell of cells)
                                if (cell >= rows * columns) throw new Error(`a node lies on cell ${cell}, off the grid`);
                            for (const [v, cell] of Object.entries(pins))
                                if (cells[v] !== cell) throw new Error(`node ${v} left its pin ${cell} for ${cells[v]}`);
                            const cost = layoutCost(pairs, cells, columns);
                            if (Math.abs(cost - result.ObjectiveValue) > 1e-6)
                                throw new Error(`layout costs ${cost}, objective says ${result.ObjectiveValue}`);
                            passed += 1;
                            console.log(`ok   ${label}: ${result.ObjectiveValue}`);
                        } catch (error) {
                            failed += 1;
                            console.log(`FAIL ${label}: ${error.message}`);
                        }
                    }
                }
            }
        }
    }
} finally {
    rmSync(workDir, { recursive: true, force: true });
}
console.log("\n| graph | exhaustive search | HiGHS |\n|---|---|---|\n" + table.join("\n"));
console.log(`\n${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
