// The SVG picture in a real browser: Debian's chromium, headless, loads the
// file on its own (it must parse as a standalone SVG document) and inlined
// in a page whose script measures what was rendered: every label is drawn
// inside its node box, the boxes sit on a square grid as the printed layout
// says, every edge is a line and the heavier edge is the thicker one, and
// the caption carries the cost. A screenshot is left in the output folder
// for a person to look at.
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

    // 2. Inlined in a page that measures the rendering.
    const svg = readFileSync(svgPath, "utf8").replace(/^<\?xml[^>]*>\s*/, "");
    const page = join(work, "page.html");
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
const lines = [...document.querySelectorAll("svg line")];
if (lines.length !== edges.length) out.problems.push(lines.length + " lines for " + edges.length + " edges");
const widths = lines.map((l) => parseFloat(getComputedStyle(l).strokeWidth));
const heaviest = widths[edges.findIndex((e) => e[2] === 3)], lightest = widths[edges.findIndex((e) => e[2] === 1)];
if (!(heaviest > lightest)) out.problems.push("weight 3 drawn " + heaviest + " wide, weight 1 " + lightest);
const caption = [...document.querySelectorAll("svg text")].map((t) => t.textContent).find((s) => s.startsWith("cost "));
out.caption = caption;
if (!caption || !caption.startsWith("cost ${expectedCost} ")) out.problems.push("caption: " + caption);
document.getElementById("result").textContent = "RESULT" + JSON.stringify(out) + "END";
</script></body></html>`);
    const measured = run(["--dump-dom", `file://${page}`], "page");
    const match = /RESULT(.*)END/.exec(measured.stdout);
    if (!match) {
        failures.push(`the page script gave no result:\n${measured.stdout.slice(-1500)}\n${measured.stderr.slice(-1500)}`);
    } else {
        const result = JSON.parse(match[1].replace(/&amp;/g, "&").replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"'));
        for (const problem of result.problems) failures.push(problem);
        console.log(`rendered: grid pitch ${result.pitch}px, caption "${result.caption}"`);
    }

    // 3. A screenshot to look at.
    const [, width, height] = /width="(\d+)" height="(\d+)"/.exec(svg);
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
