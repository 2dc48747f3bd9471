// The DOT file drawn by Graphviz: `neato -n2` must keep every node where the
// printed layout puts it (one origin, one pitch for the whole grid) and draw
// every edge of the graph.
//
// Usage: node dot_with_neato.test.mjs PATH/TO/gridlp GRAPH
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [gridlp, graphPath] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), "gridlp-dot-"));
const failures = [];
try {
    const dot = join(work, "layout.dot");
    const solved = spawnSync(gridlp, ["solve", graphPath, "--dot", dot], { encoding: "utf8" });
    if (solved.status !== 0) throw new Error(`solve exit ${solved.status}\n${solved.stdout}\n${solved.stderr.slice(-2000)}`);
    const lines = solved.stdout.split("\n");
    const printed = {};
    lines.slice(0, lines.findIndex((line) => line.startsWith("cost: "))).forEach((line, r) =>
        line.trim().split(/\s+/).forEach((name, c) => { if (name !== ".") printed[name] = [r, c]; }));

    const drawn = spawnSync("neato", ["-n2", "-Tsvg", dot], { encoding: "utf8" });
    if (drawn.status !== 0) throw new Error(`neato exit ${drawn.status}: ${drawn.stderr}`);
    const centres = {};
    for (const match of drawn.stdout.matchAll(/<g id="node\d+" class="node">[\s\S]*?<text[^>]* x="([-\d.]+)" y="([-\d.]+)"[^>]*>([^<]*)<\/text>/g))
        centres[match[3]] = [Number(match[1]), Number(match[2])];
    const names = Object.keys(printed);
    if (Object.keys(centres).length !== names.length)
        failures.push(`neato drew ${Object.keys(centres).length} nodes, the layout has ${names.length}`);
    const [first] = names;
    const other = names.find((n) => printed[n][1] !== printed[first][1]);
    const pitch = (centres[other][0] - centres[first][0]) / (printed[other][1] - printed[first][1]);
    if (!(pitch > 30)) failures.push(`no grid pitch: ${pitch}`);
    for (const name of names) {
        if (!centres[name]) continue;
        const x = centres[first][0] + (printed[name][1] - printed[first][1]) * pitch;
        const y = centres[first][1] + (printed[name][0] - printed[first][0]) * pitch;
        if (Math.abs(centres[name][0] - x) > 1 || Math.abs(centres[name][1] - y) > 1)
            failures.push(`${name} drawn at ${centres[name]}, its printed cell ${printed[name]} is at ${[x, y]}`);
    }
    const edgesDrawn = (drawn.stdout.match(/class="edge"/g) || []).length;
    const edgesInFile = (spawnSync("grep", ["-c", " -- ", dot], { encoding: "utf8" }).stdout || "0").trim();
    if (String(edgesDrawn) !== edgesInFile) failures.push(`neato drew ${edgesDrawn} edges, the file has ${edgesInFile}`);
    console.log(`neato kept ${names.length} nodes on a ${pitch}-point grid and drew ${edgesDrawn} edges`);
} catch (error) {
    failures.push(error.message);
} finally {
    rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
    console.error(failures.join("\n"));
    process.exit(1);
}
