// The search's layout reaches the solver as its start and is taken: the
// objective of the start that HiGHS reports feasible, and HiGHS's first
// incumbent, or the solution CBC says its MIP start provides, equal the
// search's cost; with the default rows, with --cuts all and with --fill-grid.
// The symmetry rows cut away every copy of a layout but one, so a start that
// was not moved into that copy is dropped, and these checks fail.
// Beside it: --solver none answers from the search alone, even for a graph
// whose model no disk could hold; --no-search gives the plain solver; and no
// answer says "optimal" unless its bound meets its cost.
//
// Usage: node solver_start.test.mjs PATH/TO/gridlp EXAMPLES_DIR
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [gridlp, examples] = process.argv.slice(2);
const onPath = (program) => spawnSync("sh", ["-c", `command -v ${program}`]).status === 0;
const work = mkdtempSync(join(tmpdir(), "gridlp-solver-start-"));
const failures = [];

// A fixed pseudo-random weighted graph of 14 nodes, as an edge list.
let seed = 4242;
const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
const lines = [];
for (let i = 0; i < 14; ++i)
    for (let j = i + 1; j < 14; ++j) if (next() < 0.25) lines.push(`v${i} v${j} ${1 + Math.floor(next() * 3)}`);

// The stdout answer: cost, status, and the bound and gap lines when given.
function answerOf(stdout) {
    const value = (label) => {
        const line = stdout.split("\n").find((l) => l.startsWith(label));
        return line === undefined ? undefined : parseFloat(line.slice(label.length));
    };
    const status = stdout.split("\n").find((l) => l.startsWith("status: ")) ?? "";
    return { cost: value("cost: "), bound: value("best bound: "), gap: value("gap: "), status };
}

// "optimal" only with no open gap; otherwise a bound at most the cost and its gap.
function checkHonest(label, answer) {
    if (answer.status.startsWith("status: optimal")) {
        if (answer.bound !== undefined || answer.gap !== undefined) failures.push(`${label}: optimal with a bound line`);
    } else if (answer.bound === undefined || !(answer.bound <= answer.cost) || !(answer.bound < answer.cost))
        failures.push(`${label}: ${answer.status} with best bound ${answer.bound} for cost ${answer.cost}`);
    else if (Math.abs(answer.gap - Math.round(((answer.cost - answer.bound) / answer.cost) * 10000) / 100) > 1e-9)
        failures.push(`${label}: gap ${answer.gap}% for cost ${answer.cost} and bound ${answer.bound}`);
}

try {
    const random = join(work, "random14.edges");
    writeFileSync(random, lines.join("\n") + "\n");
    const graphs = [{ name: "village", path: join(examples, "village.dot"), limit: "60" }, { name: "random 14", path: random, limit: "20" }];
    const solvers = ["highs", ...(onPath("cbc") ? ["cbc"] : [])];
    for (const graph of graphs)
        for (const rows of [[], ["--cuts", "all"], ["--fill-grid"]])
            for (const solver of solvers) {
                const label = `${graph.name} ${rows.join(" ") || "default rows"} ${solver}`;
                // A saved solution keeps the solver running even when the search proves its layout optimal.
                const run = spawnSync(gridlp, ["solve", graph.path, "--solver", solver, ...rows, "--time-limit", graph.limit,
                    "--save-solution", join(work, "kept.sol")], { encoding: "utf8" });
                const searched = /^gridlp: search: cost (\S+) /m.exec(run.stderr);
                if (run.status !== 0 || !searched) {
                    failures.push(`${label}: exit ${run.status}, no search line\n${run.stderr.slice(-1500)}`);
                    continue;
                }
                const searchCost = Number(searched[1]);
                const starts = solver === "highs"
                    ? [/^MIP start solution is feasible, objective value is (\S+)$/m, /^highs_solve: first incumbent (\S+)$/m]
                    : [/^Cbc0045I MIPStart provided solution with cost (\S+)$/m];
                for (const pattern of starts) {
                    const seen = pattern.exec(run.stderr);
                    if (!seen || Number(seen[1]) !== searchCost)
                        failures.push(`${label}: expected ${pattern} with the search's cost ${searchCost}, found ${seen?.[0]}`);
                }
                const answer = answerOf(run.stdout);
                if (!(answer.cost <= searchCost)) failures.push(`${label}: answer ${answer.cost} worse than the search's ${searchCost}`);
                checkHonest(label, answer);
                console.log(`${label}: search ${searchCost}, taken as the start; answer ${answer.cost} (${answer.status})`);
            }

    // --no-search: the plain solver, without a search line or a start.
    // On a loaded machine the plain solver may find no layout in its 5 s:
    // exit 3, "no layout found", is then the honest answer.
    const plain = spawnSync(gridlp, ["solve", random, "--no-search", "--time-limit", "5"], { encoding: "utf8" });
    const foundNone = plain.status === 3 && /^no layout found$/m.test(plain.stdout);
    if (/gridlp: search:|MIP start solution/.test(plain.stderr) ||
        !(foundNone || (plain.status === 0 && /^cost: /m.test(plain.stdout))))
        failures.push(`--no-search: exit ${plain.status}\n${plain.stdout}\n${plain.stderr.slice(-800)}`);
    else if (!foundNone) checkHonest("--no-search", answerOf(plain.stdout));

    // --solver none on a scrambled 40 x 40 grid graph: 1600 nodes, a model of
    // terabytes. Every node on its own cell, and the positions give the cost.
    const k = 40, order = Array.from({ length: k * k }, (_, v) => v);
    for (let v = order.length - 1; v > 0; --v) {
        const w = Math.floor(next() * (v + 1));
        [order[v], order[w]] = [order[w], order[v]];
    }
    const grid = [];
    for (let r = 0; r < k; ++r)
        for (let c = 0; c < k; ++c) {
            if (c + 1 < k) grid.push(`g${order[r * k + c]} g${order[r * k + c + 1]}`);
            if (r + 1 < k) grid.push(`g${order[r * k + c]} g${order[(r + 1) * k + c]}`);
        }
    writeFileSync(join(work, "grid.edges"), grid.join("\n") + "\n");
    const started = Date.now();
    const alone = spawnSync(gridlp, ["solve", join(work, "grid.edges"), "--solver", "none", "--time-limit", "5",
        "--json", join(work, "grid.json")], { encoding: "utf8" });
    const seconds = (Date.now() - started) / 1000;
    if (alone.status !== 0) failures.push(`--solver none: exit ${alone.status}\n${alone.stderr.slice(-800)}`);
    else {
        const json = JSON.parse(readFileSync(join(work, "grid.json"), "utf8"));
        const at = new Map(json.nodes.map((node) => [node.name, node]));
        const cells = new Set(json.nodes.map((node) => node.row * json.gridSide + node.column));
        const cost = grid.reduce((sum, line) => {
            const [a, b] = line.split(" ").map((name) => at.get(name));
            return sum + Math.abs(a.row - b.row) + Math.abs(a.column - b.column);
        }, 0);
        if (json.nodes.length !== k * k || at.size !== k * k || cells.size !== k * k) failures.push("--solver none: not a layout of every node");
        if (cost !== json.cost) failures.push(`--solver none: the positions cost ${cost}, the JSON says ${json.cost}`);
        if (json.solver !== "search" || json.bound > json.cost || json.optimal !== (json.bound === json.cost))
            failures.push(`--solver none: ${JSON.stringify({ ...json, nodes: undefined })}`);
        if (seconds > 30) failures.push(`--solver none took ${seconds} s with a limit of 5 s`);
        checkHonest("--solver none", answerOf(alone.stdout));
        console.log(`--solver none, ${k} x ${k} grid: cost ${json.cost}, bound ${json.bound} (optimum ${grid.length}) in ${seconds.toFixed(1)} s`);
    }
} finally {
    rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
    console.error(failures.join("\n\n"));
    process.exit(1);
}
