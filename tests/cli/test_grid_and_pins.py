"""The tool on a grid the user chooses: --grid RxC, --fixed FILE and QAPLIB
files. Refusals are one table; the end-to-end runs lay a ten-node graph out
on 2 x 5 with two pins through every solver and hold each answer against the
optimum found here by trying every placement; the solvers that take a start
must take the search's; QAPLIB files are read by their content and laid out
on their own grids.

Usage: python3 test_grid_and_pins.py --tool GRIDLP --qaplib DIR
"""
import argparse
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = QAPLIB = None

# A ring of ten with two chords, weighted, and two nodes pinned to opposite
# corners of the 2 x 5 grid.
TEN_EDGES = [("a", "b", 3), ("b", "c", 1), ("c", "d", 2), ("d", "e", 1), ("e", "f", 4), ("f", "g", 1),
             ("g", "h", 2), ("h", "i", 1), ("i", "j", 3), ("j", "a", 1), ("a", "f", 2), ("c", "h", 1)]
PINS = {"a": (0, 0), "j": (1, 4)}
ROWS, COLUMNS = 2, 5


def cost_of(cells, edges):
    return sum(w * (abs(cells[u][0] - cells[v][0]) + abs(cells[u][1] - cells[v][1])) for u, v, w in edges)


def brute_force_optimum():
    """The least cost over every placement of the free nodes on the free cells."""
    names = sorted({n for u, v, _ in TEN_EDGES for n in (u, v)})
    free = [n for n in names if n not in PINS]
    cells = [(r, c) for r in range(ROWS) for c in range(COLUMNS) if (r, c) not in PINS.values()]
    best = None
    for placed in itertools.permutations(cells, len(free)):
        layout = dict(PINS)
        layout.update(zip(free, placed))
        cost = cost_of(layout, TEN_EDGES)
        best = cost if best is None or cost < best else best
    return best


def read(path, encoding="utf-8"):
    with open(path, encoding=encoding) as f:
        return f.read()


def on_path(program):
    return shutil.which(program) is not None


class GridAndPins(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="gridlp-grid-")
        cls.graph = cls.write("ten.edges", "".join("%s %s %d\n" % e for e in TEN_EDGES))
        cls.pins = cls.write("pins.txt", "# corners\na 0 0\nj 1 4\n")
        cls.optimum = brute_force_optimum()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    @classmethod
    def write(cls, name, text):
        path = os.path.join(cls.tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_tool(self, args, timeout=300):
        return subprocess.run([TOOL] + args, capture_output=True, text=True, timeout=timeout)

    def json_answer(self, args):
        done = self.run_tool(args + ["--json", "-", "--quiet"])
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout), done.stderr

    def check_layout(self, answer, label):
        """On 2 x 5, every node on its own cell, the pins kept, the cost as stated."""
        self.assertEqual((answer["gridRows"], answer["gridColumns"]), (ROWS, COLUMNS), label)
        self.assertNotIn("gridSide", answer, label)
        cells = {node["name"]: (node["row"], node["column"]) for node in answer["nodes"]}
        self.assertEqual(len(set(cells.values())), len(cells), label)
        for row, column in cells.values():
            self.assertTrue(0 <= row < ROWS and 0 <= column < COLUMNS, (label, cells))
        for name, cell in PINS.items():
            self.assertEqual(cells[name], cell, label)
        pinned = {node["name"] for node in answer["nodes"] if node.get("pinned")}
        self.assertEqual(pinned, set(PINS), label)
        self.assertEqual(answer["cost"], cost_of(cells, TEN_EDGES), label)

    def test_refusals(self):
        cases = [
            # (label, extra arguments, pin file text or None, message)
            ("a node not in the graph", [], "a 0 0\nzz 1 1\n", r"pins\.txt:2:1: 'zz' is no node"),
            ("a cell outside the grid", [], "a 0 0\nb 2 0\n", r"pins\.txt:2:\d+: row 2 is outside the grid"),
            ("two nodes on one cell", [], "a 0 0\nb 0 0\n", r"pins\.txt:2:\d+: cell 0 0 is taken already"),
            ("a node pinned twice", [], "a 0 0\na 1 1\n", r"pins\.txt:2:1: 'a' is pinned already, on line 1"),
            ("a grid too small", ["--grid", "3x3"], None, r"--grid 3 x 3 has 9 cells, fewer than the 10 nodes of"),
            ("a malformed grid", ["--grid", "2x"], None, r"--grid: '2x' is no grid"),
            ("a grid of no cells", ["--grid", "0"], None, r"--grid: '0' is no grid"),
        ]
        for command in ("solve", "write"):
            for label, extra, pins, message in cases:
                with self.subTest(command=command, case=label):
                    args = [command, self.graph] + (extra or ["--grid", "2x5"])
                    if pins is not None:
                        args += ["--fixed", self.write("pins.txt", pins)]
                    if command == "solve":
                        args += ["--solver", "none"]
                    done = self.run_tool(args)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertRegex(done.stderr, message)
                    self.assertEqual(done.stdout, "")
        self.write("pins.txt", "# corners\na 0 0\nj 1 4\n")

    def test_qaplib_that_is_no_grid_is_refused(self):
        # Two 3 x 3 matrices, neither the distances of a rectangle numbered row by row.
        path = self.write("notgrid.dat", "3\n0 5 1\n5 0 2\n1 2 0\n0 1 1\n1 0 1\n1 1 0\n")
        done = self.run_tool(["solve", path, "--solver", "none"])
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("neither matrix is the grid distance of a rectangle", done.stderr)

    def test_every_solver_keeps_the_pins_and_meets_the_optimum(self):
        base = ["solve", self.graph, "--grid", "2x5", "--fixed", self.pins, "--time-limit", "60"]
        solvers = ["none", "exact", "highs"] + [s for s, p in (("cbc", "cbc"), ("glpk", "glpsol")) if on_path(p)]
        for solver in solvers:
            with self.subTest(solver=solver):
                # The solvers run on the model alone: the search and the exact search would prove it first.
                extra = [] if solver in ("none", "exact") else ["--no-search"]
                answer, stderr = self.json_answer(base + ["--solver", solver] + extra)
                self.check_layout(answer, solver)
                if solver != "none":
                    self.assertEqual(answer["cost"], self.optimum, stderr)
                    self.assertTrue(answer["optimal"], stderr)

    def test_the_start_on_a_rectangle_with_pins_is_taken(self):
        solvers = ["highs"] + (["cbc"] if on_path("cbc") else [])
        for solver in solvers:
            for rows in ([], ["--fill-grid"], ["--cuts", "all"]):
                with self.subTest(solver=solver, rows=rows):
                    # A saved solution keeps the solver running after the exact search's proof.
                    done = self.run_tool(["solve", self.graph, "--grid", "2x5", "--fixed", self.pins, "--solver", solver,
                                          "--save-solution", os.path.join(self.tmp, "kept.sol")] + rows)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    searched = re.search(r"^gridlp: search: cost (\S+) ", done.stderr, re.M)
                    self.assertIsNotNone(searched, done.stderr)
                    patterns = ([r"^MIP start solution is feasible, objective value is (\S+)$",
                                 r"^highs_solve: first incumbent (\S+)$"] if solver == "highs"
                                else [r"^Cbc0045I MIPStart provided solution with cost (\S+)$"])
                    for pattern in patterns:
                        seen = re.search(pattern, done.stderr, re.M)
                        self.assertIsNotNone(seen, (pattern, done.stderr[-2000:]))
                        self.assertEqual(float(seen.group(1)), float(searched.group(1)))
                    # The kept solution reads back on the same grid with the same pins.
                    shown = self.run_tool(["layout", self.graph, os.path.join(self.tmp, "kept.sol"), "--grid", "2x5",
                                           "--fixed", self.pins, "--json", "-"])
                    self.assertEqual(shown.returncode, 0, shown.stderr)
                    self.check_layout(json.loads(shown.stdout), "layout " + solver)

    def test_layout_refuses_a_solution_that_moves_a_pin(self):
        kept = os.path.join(self.tmp, "moved.sol")
        done = self.run_tool(["solve", self.graph, "--grid", "2x5", "--fixed", self.pins, "--solver", "highs",
                              "--no-search", "--save-solution", kept])
        self.assertEqual(done.returncode, 0, done.stderr)
        other = self.write("other.txt", "a 1 0\n")
        shown = self.run_tool(["layout", self.graph, kept, "--grid", "2x5", "--fixed", other])
        self.assertEqual(shown.returncode, 2, shown.stderr)
        self.assertRegex(shown.stderr, r"the solution puts a on row 0, column 0, but .*other\.txt pins it to row 1, column 0")

    def test_the_model_lies_on_the_rectangle_and_states_the_pins(self):
        done = self.run_tool(["write", self.graph, "--grid", "2x5", "--fixed", self.pins, "--cuts", "none"])
        self.assertEqual(done.returncode, 0, done.stderr)
        cells = {(int(r), int(c)) for r, c in re.findall(r"x_\d+_(\d+)_(\d+)", done.stdout)}
        self.assertEqual(cells, {(r, c) for r in range(ROWS) for c in range(COLUMNS)})
        # a is node 0 on cell (0, 0), j node 9 on (1, 4).
        self.assertRegex(done.stdout, r"\+\s*x_0_0_0\s*=\s*1")
        self.assertRegex(done.stdout, r"\+\s*x_9_1_4\s*=\s*1")

    @unittest.skipUnless(on_path("glpsol"), "GLPK's glpsol is not installed")
    def test_a_raw_glpk_file_is_read_with_the_columns_of_the_grids_model(self):
        model, raw = os.path.join(self.tmp, "portable.lp"), os.path.join(self.tmp, "raw.txt")
        done = self.run_tool(["write", self.graph, "--grid", "2x5", "--fixed", self.pins, "--dialect", "portable",
                              "-o", model])
        self.assertEqual(done.returncode, 0, done.stderr)
        subprocess.run(["glpsol", "--lp", model, "--write", raw], check=True, capture_output=True, timeout=300)
        shown = self.run_tool(["layout", self.graph, raw, "--solution-format", "glpk-raw", "--grid", "2x5",
                               "--fixed", self.pins, "--json", "-"])
        self.assertEqual(shown.returncode, 0, shown.stderr)
        answer = json.loads(shown.stdout)
        self.check_layout(answer, "glpk-raw")
        self.assertEqual(answer["cost"], self.optimum)
        # On the default square the file's columns are no model of the graph.
        square = self.run_tool(["layout", self.graph, raw, "--solution-format", "glpk-raw"])
        self.assertEqual(square.returncode, 2, square.stderr)
        self.assertIn("no model of this graph", square.stderr)

    def test_qaplib_files_are_read_by_their_content_on_their_own_grid(self):
        for name, grid, half_optimum in (("nug25.dat", (5, 5), 1872), ("nug30.dat", (5, 6), 3062)):
            with self.subTest(instance=name):
                # No extension to go by: the content alone says QAPLIB.
                source = os.path.join(QAPLIB, name)
                copy = os.path.join(self.tmp, name.replace(".dat", ".txt"))
                shutil.copyfile(source, copy)
                answer, stderr = self.json_answer(["solve", copy, "--solver", "none", "--time-limit", "2"])
                self.assertIn("QAPLIB instance on a %d x %d grid: a layout's cost is half the QAP objective" % grid,
                              stderr)
                self.assertEqual((answer["gridRows"], answer["gridColumns"]), grid)
                cells = {node["name"]: (node["row"], node["column"]) for node in answer["nodes"]}
                self.assertEqual(set(cells.values()), {(r, c) for r in range(grid[0]) for c in range(grid[1])})
                # The cost from the flows by hand: half the QAP objective, never below QAPLIB's optimum.
                numbers = read(source, "ascii").split()
                n = int(numbers[0])
                flows = [float(x) for x in numbers[1 + n * n:1 + 2 * n * n]]
                cost = 0.0
                for i in range(n):
                    for j in range(n):
                        (ri, ci), (rj, cj) = cells[str(i + 1)], cells[str(j + 1)]
                        cost += flows[i * n + j] * (abs(ri - rj) + abs(ci - cj))
                self.assertEqual(answer["cost"], cost / 2)
                self.assertGreaterEqual(answer["cost"], half_optimum)

    def test_a_different_grid_for_a_qaplib_file_is_obeyed_with_a_note(self):
        answer, stderr = self.json_answer(["solve", os.path.join(QAPLIB, "nug30.dat"), "--grid", "6x6",
                                           "--solver", "none", "--time-limit", "1"])
        self.assertEqual((answer["gridSide"], answer["gridRows"], answer["gridColumns"]), (6, 6, 6))
        self.assertIn("--grid 6 x 6 replaces the 5 x 6 grid of the QAPLIB instance", stderr)

    def test_pictures_of_a_chosen_grid(self):
        svg, dot = os.path.join(self.tmp, "pinned.svg"), os.path.join(self.tmp, "pinned.dot")
        done = self.run_tool(["solve", self.graph, "--grid", "3x5", "--fixed", self.pins, "--solver", "none",
                              "--svg", svg, "--dot", dot])
        self.assertEqual(done.returncode, 0, done.stderr)
        text = read(svg)
        # The whole 3 x 5 grid is drawn though the layout needs two rows, with both pins counted.
        self.assertIn("3 x 5 grid \u00b7 red border: 2 pinned", text)
        drawing = read(dot)
        self.assertEqual(len(re.findall(r'tooltip="pinned"', drawing)), 2)


def main():
    global TOOL, QAPLIB
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--qaplib", required=True)
    options, rest = parser.parse_known_args()
    TOOL, QAPLIB = options.tool, options.qaplib
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
