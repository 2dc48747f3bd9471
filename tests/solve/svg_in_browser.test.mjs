// The SVG picture in a real browser: Debian's chromium, headless, loads the
// file on its own (it must parse as a standalone SVG document) and inlined
// in a page whose script measures what was rendered: every label is drawn
// inside its node box, the boxes sit on a square grid as the printed layout
// says, there is an edge element per edge and the heavier edge is the
// thicker one, no edge passes under the box of a node it does not join, and
// the caption carries the cost. The same checks run on a layout read back
// from a solution file that puts the nodes in a row, where edges must bow
// around the nodes between their ends. A screenshot is left in the output
// folder for a person to look at.
//
// Usage: node svg_in_browser.test.mjs PATH/TO/gridlp OUTPUT_DIR
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [gridlp, outputDir] = process.argv.slice(2);
if (!gridlp || !outputDir) {
    console.error("usage: node svg_in_browser.test.mjs GRIDLP OUTPUT_DIR");
    process.exit(2);
}
const browser = ["chromium", "chromium-browser"].find((name) => spawnSync("sh", ["-c", `command -v ${name}`]).status === 0);
if (!browser) {
    console.error("chromium is not installed (Debian package chromium)");
    process.exit(1);
}
mkdirSync(outputDir, { recursive: true });

// Names with a blank-free ampersand and a long one, so escaping and sizing show.
const names = ["kitchen", "hall", "study", "garden", "attic&loft"];
const edges = [["kitchen", "hall", 3], ["hall", "study", 1], ["hall", "garden", 1], ["study", "attic&loft", 1],
    ["garden", "attic&loft", 2]];
// The optimum by exhaustive search over placements on the 4 x 4 grid of five nodes.
const expectedCost = (() => {
    const side = 4, index = Object.fromEntries(names.map((name, v) => [name, v]));
    const cells = [], used = new Array(side * side).fill(false);
    let best = Infinity;
    const place = (v) => {
        if (v === names.length) {
            let cost = 0;
            for (const [a, b, w] of edges) {
                const [p, q] = [cells[index[a]], cells[index[b]]];
                cost += w * (Math.abs(Math.floor(p / side) - Math.floor(q / side)) + Math.abs((p % side) - (q % side)));
            }
            best = Math.min(best, cost);
            return;
        }
        for (let c = 0; c < side * side; ++c) {
            if (used[c]) continue;
            used[c] = true, cells[v] = c;
            place(v + 1);
            used[c] = false;
        }
    };
    place(0);
    return best;
})();

const failures = [];
const check = (ok, message) => { if (!ok) failures.push(message); };

const work = mkdtempSync(join(tmpdir(), "gridlp-svg-"));
try {
    const graphPath = join(work, "rooms.edges");
    writeFileSync(graphPath, edges.map(([a, b, w]) => `${a} ${b} ${w}`).join("\n") + "\n");
    const svgPath = join(outputDir, "rooms.svg");
    const solved = spawnSync(gridlp, ["solve", graphPath, "--svg", svgPath], { encoding: "utf8" });
    if (solved.status !== 0) throw new Error(`solve exit ${solved.status}\n${solved.stdout}\n${solved.stderr.slice(-2000)}`);
    const lines = solved.stdout.split("\n");
    const costLine = lines.findIndex((line) => line.startsWith("cost: "));
    check(Number(lines[costLine].slice(6)) === expectedCost, `solve printed ${lines[costLine]}, expected cost ${expectedCost}`);
    const printed = {};
    lines.slice(0, costLine).forEach((line, r) =>
        line.trim().split(/\s+/).forEach((name, c) => { if (name !== ".") printed[name] = [r, c]; }));
    check(names.every((name) => printed[name]), `not every node in the printed grid:\n${solved.stdout}`);

    const profile = (name) => {
        const dir = join(work, `profile-${name}`);
        mkdirSync(dir);
        return dir;
    };
    const run = (args, name) => {
        const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", `--user-data-dir=${profile(name)}`];
        if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
        const result = spawnSync(browser, [...flags, ...args], { encoding: "utf8", timeout: 120000 });
        if (result.error) throw new Error(`${browser} failed: ${result.error.message}`);
        return result;
    };

    // 1. The file alone: a parse error would show as a parsererror element.
    const alone = run(["--dump-dom", `file://${svgPath}`], "alone");
    check(alone.stdout.includes("<svg") && !alone.stdout.includes("parsererror"),
        `the SVG does not load as a document on its own:\n${alone.stdout.slice(0, 1500)}\n${alone.stderr.slice(-1500)}`);

    // 2. Inlined in a page that measures the rendering: the solved layout,
    // and the row that the hand-written solution file gives.
    measure(run, svgPath, printed, expectedCost, "solved");
    const rowSolution = join(work, "row.sol");
    writeFileSync(rowSolution, "Optimal - objective value 10\n" +
        [[0, 0, 0], [1, 0, 1], [2, 0, 2], [3, 0, 3], [4, 1, 3]].map(([v, r, c], k) => `${k} x_${v}_${r}_${c} 1 0`).join("\n") + "\n");
    const rowSvg = join(outputDir, "rooms-row.svg");
    const shown = spawnSync(gridlp, ["layout", graphPath, rowSolution, "--svg", rowSvg], { encoding: "utf8" });
    if (shown.status !== 0) throw new Error(`layout exit ${shown.status}\n${shown.stdout}\n${shown.stderr}`);
    const rowPrinted = { kitchen: [0, 0], hall: [0, 1], study: [0, 2], garden: [0, 3], "attic&loft": [1, 3] };
    const rowCost = 3 * 1 + 1 * 1 + 1 * 2 + 1 * 2 + 2 * 1;
    const bowed = measure(run, rowSvg, rowPrinted, rowCost, "row");
    check(bowed === 1, `${bowed} bowed edges in the row layout, where hall-garden alone must bow`);

    // 3. A screenshot to look at.
    const [, width, height] = /width="(\d+)" height="(\d+)"/.exec(readFileSync(svgPath, "utf8"));
    const shot = join(outputDir, "rooms.png");
    rmSync(shot, { force: true });
    run([`--screenshot=${shot}`, `--window-size=${width},${height}`, `file://${svgPath}`], "shot");
    check(existsSync(shot) && statSync(shot).size > 1000, `no screenshot at ${shot}`);
    console.log(`screenshot: ${shot}`);
} catch (error) {
    failures.push(error.message);
} finally {
    rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
    console.error(failures.join("\n"));
    process.exit(1);
}
console.log("the SVG loads and renders as the layout says");

// Renders the SVG inlined in a page whose script measures it; records the
// problems and returns how many edges are drawn bowed.
function measure(run, svgPath, printed, expectedCost, name) {
    const svg = readFileSync(svgPath, "utf8").replace(/^<\?xml[^>]*>\s*/, "");
    const page = join(work, `page-${name}.html`);
    writeFileSync(page, `<!DOCTYPE html><html><body style="margin:0">${svg}
<pre id="result"></pre>
<script>
const names = ${JSON.stringify(names)};
const printed = ${JSON.stringify(printed)};
const edges = ${JSON.stringify(edges)};
const out = { problems: [] };
const inside = (a, b) => a.left >= b.left - 1 && a.right <= b.right + 1 && a.top >= b.top - 1 && a.bottom <= b.bottom + 1;
const centres = {};
for (const name of names) {
  const text = [...document.querySelectorAll("svg text")].find((t) => t.textContent === name);
  if (!text) { out.problems.push("no label " + name); continue; }
  const box = text.parentNode.querySelector("rect");
  const t = text.getBoundingClientRect(), b = box && box.getBoundingClientRect();
  if (!b || !(t.width > 0 && t.height > 0)) { out.problems.push("label " + name + " not rendered"); continue; }
  if (!inside(t, b)) out.problems.push("label " + name + " spills out of its box: " + JSON.stringify([t, b]));
  centres[name] = [(b.left + b.right) / 2, (b.top + b.bottom) / 2];
}
// The boxes on a square grid in the printed arrangement: one origin, one pitch.
const known = names.filter((n) => centres[n]);
const [first] = known;
const other = known.find((n) => printed[n][1] !== printed[first][1]);
const pitch = other ? (centres[other][0] - centres[first][0]) / (printed[other][1] - printed[first][1]) : 0;
out.pitch = pitch;
if (!(pitch > 10)) out.problems.push("no grid pitch: " + pitch);
for (const n of known) {
  const x = centres[first][0] + (printed[n][1] - printed[first][1]) * pitch;
  const y = centres[first][1] + (printed[n][0] - printed[first][0]) * pitch;
  if (Math.abs(centres[n][0] - x) > 1 || Math.abs(centres[n][1] - y) > 1)
    out.problems.push(n + " drawn at " + centres[n] + ", its printed cell is at " + [x, y]);
}
const drawn = [...document.querySelectorAll("svg .edge")];
if (drawn.length !== edges.length) out.problems.push(drawn.length + " edge elements for " + edges.length + " edges");
const widthOf = (weight) => {
  const element = drawn.find((e) => Number(e.dataset.weight) === weight);
  return element ? parseFloat(getComputedStyle(element).strokeWidth) : NaN;
};
if (!(widthOf(3) > widthOf(1))) out.problems.push("weight 3 drawn " + widthOf(3) + " wide, weight 1 " + widthOf(1));
// Along each drawn edge, in screen pixels: no point inside the box of a node
// it does not join.
const boxes = names.map((_, v) => document.querySelector("#node-" + v + " rect").getBoundingClientRect());
out.bowed = 0;
for (const element of drawn) {
  if (!(element instanceof SVGLineElement)) ++out.bowed;
  const ends = [Number(element.dataset.from), Number(element.dataset.to)];
  const matrix = element.getScreenCTM(), length = element.getTotalLength();
  for (let k = 0; k <= 200; ++k) {
    const p = new DOMPoint(element.getPointAtLength((length * k) / 200).x, element.getPointAtLength((length * k) / 200).y)
      .matrixTransform(matrix);
    const under = boxes.findIndex((b, v) => !ends.includes(v) &&
      p.x > b.left + 0.5 && p.x < b.right - 0.5 && p.y > b.top + 0.5 && p.y < b.bottom - 0.5);
    if (under >= 0) {
      out.problems.push("edge " + names[ends[0]] + " - " + names[ends[1]] + " passes under " + names[under]);
      break;
    }
  }
}
const caption = [...document.querySelectorAll("svg text")].map((t) => t.textContent).find((s) => s.startsWith("cost "));
out.caption = caption;
if (!caption || !caption.startsWith("cost ${expectedCost} ")) out.problems.push("caption: " + caption);
document.getElementById("result").textContent = "RESULT" + JSON.stringify(out) + "END";
</script></body></html>`);
    const measured = run(["--dump-dom", `file://${page}`], `page-${name}`);
    const match = /RESULT(.*)END/.exec(measured.stdout);
    if (!match) {
        failures.push(`the page script gave no result:\n${measured.stdout.slice(-1500)}\n${measured.stderr.slice(-1500)}`);
    } else {
        const result = JSON.parse(match[1].replace(/&amp;/g, "&").replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"'));
        for (const problem of result.problems) failures.push(problem);
        console.log(`${name}: grid pitch ${result.pitch}px, ${result.bowed} bowed edges, caption "${result.caption}"`);
        return result.bowed;
    }
    return 0;
}
