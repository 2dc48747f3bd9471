// --time-limit reaches each solver: on a graph of seventeen nodes (past the
// size on which the library's exact search runs before the solver) that none
// of them can close in a second, `gridlp solve --time-limit 1` returns soon,
// with either a feasible layout (its printed grid costing what the cost line
// says, a best bound below that cost and the gap (cost - bound) / cost) or "no layout
// found" and exit status 3. The solver's log goes to standard error only.
// A SIGINT to gridlp stops HiGHS and CBC the same way (GLPK's glpsol dies on
// it and has nothing to show): exit status 130 and the best layout so far.
//
// Usage: node time_limit.test.mjs PATH/TO/gridlp
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const gridlp = process.argv[2];
const n = 17, side = 6;
// A fixed pseudo-random graph: weights 1 to 3 on about a third of the pairs.
let seed = 12345;
const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
const w = Array.from({ length: n }, () => new Array(n).fill(0));
const edges = [];
for (let i = 0; i < n; ++i)
    for (let j = i + 1; j < n; ++j)
        if (next() < 0.3) {
            w[i][j] = w[j][i] = 1 + Math.floor(next() * 3);
            edges.push([i, j, w[i][j]]);
        }

const onPath = (program) => spawnSync("sh", ["-c", `command -v ${program}`]).status === 0;
const solvers = ["highs", "cbc", "glpk"].filter((s) => s === "highs" || onPath(s === "glpk" ? "glpsol" : s));
const work = mkdtempSync(join(tmpdir(), "gridlp-time-limit-"));
const failures = [];
try {
    const graphPath = join(work, "seventeen.matrix");
    writeFileSync(graphPath, w.map((row) => row.join(" ")).join("\n") + "\n");
    for (const solver of solvers) {
        const started = Date.now();
        const run = spawnSync(gridlp, ["solve", graphPath, "--solver", solver, "--time-limit", "1"], { encoding: "utf8" });
        const seconds = (Date.now() - started) / 1000;
        const fail = (message) => failures.push(`${solver}: ${message}\n${run.stdout}`);
        if (seconds > 60) fail(`took ${seconds} s with a limit of 1 s`);
        if (run.stderr.length < 100) fail(`no solver log on standard error: "${run.stderr}"`);
        const lines = run.stdout.trimEnd().split("\n");
        if (run.status === 3) {
            if (lines[0] !== "no layout found" || !/^status: no solution/.test(lines[1] ?? "")) fail("exit 3 without saying why");
            console.log(`${solver}: no layout within 1 s`);
            continue;
        }
        if (run.status !== 0) {
            fail(`exit ${run.status}: ${run.stderr.slice(-1500)}`);
            continue;
        }
        const cells = [];
        lines.slice(0, side).forEach((line, r) => line.trim().split(/\s+/).forEach((name, c) => {
            if (name !== ".") cells[Number(name)] = [r, c];
        }));
        const gridCost = edges.reduce((sum, [i, j, weight]) =>
            sum + weight * (Math.abs(cells[i][0] - cells[j][0]) + Math.abs(cells[i][1] - cells[j][1])), 0);
        const value = (label) => {
            const line = lines.find((l) => l.startsWith(label));
            return line === undefined ? undefined : parseFloat(line.slice(label.length));
        };
        const cost = value("cost: "), bound = value("best bound: "), gap = value("gap: ");
        const extra = lines.length - side - 4;
        if (cost !== gridCost) fail(`cost line ${cost}, the printed grid costs ${gridCost}`);
        if (!/^status: feasible/.test(lines[side + 1])) fail(`status: ${lines[side + 1]}`);
        if (!(bound <= cost && bound > 0)) fail(`best bound ${bound} for cost ${cost}`);
        if (!(gap > 0)) fail(`gap ${gap}`);
        // The gap is the printed layout's, rounded to two decimals.
        if (!(Math.abs(gap - ((cost - bound) / cost) * 100) <= 0.005 + 1e-9))
            fail(`gap ${gap}% for cost ${cost} and best bound ${bound}`);
        if (extra !== 0) fail(`${extra} lines beyond the grid, cost, status, bound and gap on standard output`);
        console.log(`${solver}: cost ${cost}, best bound ${bound}, gap ${gap}% after ${seconds.toFixed(1)} s`);
    }
    for (const solver of solvers.filter((s) => s !== "glpk")) {
        const run = await new Promise((resolve) => {
            const child = spawn(gridlp, ["solve", graphPath, "--solver", solver], { stdio: ["ignore", "pipe", "pipe"] });
            let stdout = "";
            child.stdout.on("data", (chunk) => (stdout += chunk));
            child.stderr.on("data", () => {});
            // Late enough for a slow machine to have found a first layout, far too early to close the gap.
            const timer = setTimeout(() => child.kill("SIGINT"), 6000);
            const guard = setTimeout(() => child.kill("SIGKILL"), 120000);
            child.on("close", (status) => {
                clearTimeout(timer);
                clearTimeout(guard);
                resolve({ status, stdout });
            });
        });
        const lines = run.stdout.split("\n");
        const cost = parseFloat((lines.find((l) => l.startsWith("cost: ")) ?? "").slice(6));
        const status = lines.find((l) => l.startsWith("status: ")) ?? "";
        if (run.status !== 130 || !(cost > 0) || !status.startsWith("status: feasible"))
            failures.push(`${solver} after SIGINT: exit ${run.status}\n${run.stdout}`);
        else console.log(`${solver}: stopped by SIGINT with a layout of cost ${cost}`);
    }
    // A graph whose model takes seconds to write (200 nodes, over a GB):
    // the search takes most of a short limit, and the write, cut at the
    // deadline, leaves the search's layout as the answer, with a note; no
    // model is left behind.
    {
        const big = 200;
        const bigEdges = [];
        for (let i = 0; i < big; ++i)
            for (let j = i + 1; j < big; ++j)
                if (next() < 0.02) bigEdges.push(`${i} ${j} 1`);
        const bigPath = join(work, "sparse200.edges");
        writeFileSync(bigPath, bigEdges.join("\n") + "\n");
        const scratch = mkdtempSync(join(work, "scratch-"));
        const started = Date.now();
        const run = spawnSync(gridlp, ["solve", bigPath, "--solver", "cbc", "--time-limit", "2"],
                              { encoding: "utf8", env: { ...process.env, TMPDIR: scratch } });
        const seconds = (Date.now() - started) / 1000;
        const status = run.stdout.split("\n").find((l) => l.startsWith("status: ")) ?? "";
        const noted = /the time limit (ran out while the model was written|was spent before the solver could start); the answer is the search's layout/.test(run.stderr);
        const left = readdirSync(scratch);
        if (run.status !== 0 || status !== "status: feasible (search; no time left for the solver)" || !noted || left.length)
            failures.push(`time limit 2 on 200 nodes: exit ${run.status}, ${status}, left ${left}\n${run.stderr.slice(-800)}`);
        else console.log(`200 nodes, --time-limit 2: the search's layout after ${seconds.toFixed(1)} s`);

        // HiGHS, whose WebAssembly memory ends at 2 GiB, would abort reading
        // this model: it is not written, and the search's layout answers.
        const highs = spawnSync(gridlp, ["solve", bigPath, "--time-limit", "2", "--quiet"],
                                { encoding: "utf8", env: { ...process.env, TMPDIR: scratch } });
        const highsStatus = highs.stdout.split("\n").find((l) => l.startsWith("status: ")) ?? "";
        if (highs.status !== 0 || highsStatus !== "status: feasible (search; no model: too large for HiGHS)" ||
            !/HiGHS would run out of memory: the model of \d+ nodes takes at least/.test(highs.stderr) ||
            /Aborted/.test(highs.stderr) || readdirSync(scratch).length)
            failures.push(`HiGHS on 200 nodes: exit ${highs.status}, ${highsStatus}\n${highs.stderr.slice(-800)}`);
        else console.log("200 nodes with HiGHS: refused before the model, the search's layout answers");
    }
} finally {
    rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
    console.error(failures.join("\n"));
    process.exit(1);
}
