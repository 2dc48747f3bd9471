"""What solve shows while it runs and the controls of a run: the live
progress line on a terminal and not in a pipe, --quiet, the time limit and
what it covers, --seed and --moves repeatability, options refused where they
do nothing, and write's word on a model's size.

Usage: python3 test_run_controls.py --tool GRIDLP --examples DIR
"""
import argparse
import json
import os
import pty
import random
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = EXAMPLES = None


def random_edges(path, nodes, density, seed):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8") as out:
        for u in range(nodes):
            for v in range(u + 1, nodes):
                if rng.random() < density:
                    out.write("%d %d %d\n" % (u, v, rng.randint(1, 3)))
    return path


def tree_edges(path, nodes, seed):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8") as out:
        for v in range(1, nodes):
            out.write("%d %d\n" % (rng.randrange(v), v))
    return path


def run_on_terminal(args, env):
    """Runs the tool with standard error on a pseudo-terminal; its exit
    status and what it wrote there."""
    master, slave = pty.openpty()
    process = subprocess.Popen([TOOL] + args, stdout=subprocess.DEVNULL, stderr=slave, env=env)
    os.close(slave)
    written = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal closed with the last writer
            break
        if not chunk:
            break
        written += chunk
    os.close(master)
    return process.wait(timeout=120), written.decode("utf-8", "replace")


class RunControls(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name
        self.env = dict(os.environ, TMPDIR=self.dir)

    def tearDown(self):
        self.scratch.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_tool(self, args, timeout=300):
        return subprocess.run([TOOL] + args, capture_output=True, text=True, timeout=timeout, env=self.env)

    def test_progress_line_on_a_terminal_only(self):
        sparse = random_edges(self.path("sparse.edges"), 200, 0.03, 1)
        dense = random_edges(self.path("dense.edges"), 15, 0.35, 5)
        cases = [
            # label, graph, solver, the line's prefix
            ("layout search", sparse, "none", "search  "),
            ("exact search", dense, "exact", "exact search  "),
        ]
        for label, graph, solver, prefix in cases:
            with self.subTest(label):
                args = ["solve", graph, "--solver", solver, "--time-limit", "1.5"]
                status, shown = run_on_terminal(args, self.env)
                self.assertEqual(status, 0, shown)
                lines = re.findall(r"\r\x1b\[K" + re.escape(prefix) + r"(\d+\.\d) s  cost ([\d,]+)  bound ([\d,]+)  gap",
                                   shown)
                # Rewritten a few times a second over the run's 1.5 s.
                self.assertGreaterEqual(len(lines), 3, shown)
                seconds = [float(line[0]) for line in lines]
                self.assertEqual(seconds, sorted(seconds))
                # Cleared before the search's own line.
                self.assertRegex(shown, r"\r\x1b\[Kgridlp: (exact )?search: cost")

                piped = self.run_tool(args)
                self.assertEqual(piped.returncode, 0, piped.stderr)
                self.assertNotIn("\r", piped.stderr)
                self.assertNotRegex(piped.stderr, r"(?m)^gridlp: " + re.escape(prefix))
                self.assertIn("search: cost", piped.stderr)

                status, shown = run_on_terminal(args + ["--quiet"], self.env)
                self.assertEqual(status, 0, shown)
                self.assertNotIn("search", shown)

    def test_plain_progress_lines_in_a_pipe_are_few(self):
        graph = random_edges(self.path("sparse.edges"), 200, 0.03, 2)
        run = self.run_tool(["solve", graph, "--solver", "none", "--time-limit", "11"])
        self.assertEqual(run.returncode, 0, run.stderr)
        plain = re.findall(r"(?m)^gridlp: search  (\d+\.\d) s  cost [\d,]+  bound", run.stderr)
        # One every 5 s at most.
        self.assertIn(len(plain), (1, 2), run.stderr)
        self.assertGreaterEqual(float(plain[0]), 5.0)

    def test_help_states_the_default_limit(self):
        shown = self.run_tool(["solve", "--help"]).stdout
        self.assertRegex(shown, r"--time-limit SECONDS=60")
        self.assertIn("without --time-limit the answer comes within 60 s", shown)
        self.assertIn("0 or none", shown)

    def test_time_limit_values(self):
        village = os.path.join(EXAMPLES, "village.edges")
        for value, status in [("none", 0), ("0", 0), ("2.5", 0), ("-1", 2), ("soon", 2), ("inf", 2)]:
            with self.subTest(value):
                run = self.run_tool(["solve", village, "--solver", "none", "--time-limit", value])
                self.assertEqual(run.returncode, status, run.stderr)
                if status:
                    self.assertIn("0 or none for no limit", run.stderr)

    def test_a_small_limit_reaches_the_search(self):
        graph = random_edges(self.path("sparse.edges"), 200, 0.03, 3)
        started = time.monotonic()
        run = self.run_tool(["solve", graph, "--solver", "none", "--time-limit", "1.5"])
        elapsed = time.monotonic() - started
        self.assertEqual(run.returncode, 0, run.stderr)
        seconds = float(re.search(r"search: cost \d+ in (\d+\.\d+) s", run.stderr).group(1))
        # The search took the limit's share, not its own 30 s without one
        # (bounds loose enough for a loaded machine).
        self.assertGreater(seconds, 1.0)
        self.assertLess(seconds, 5.0)
        self.assertLess(elapsed, 10.0)

    def test_the_limit_covers_the_picture(self):
        big = tree_edges(self.path("tree.edges"), 2500, 4)
        svg = self.path("big.svg")
        started = time.monotonic()
        run = self.run_tool(["solve", big, "--solver", "none", "--time-limit", "4", "--svg", svg])
        elapsed = time.monotonic() - started
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertLess(elapsed, 4.0 + 1.5, run.stderr)
        # Drawn within the limit: whole, or cheaply once the deadline passed.
        with open(svg, encoding="utf-8") as picture:
            self.assertTrue(picture.read().rstrip().endswith("</svg>"))
        # A small graph's picture fits in a short limit.
        small = self.path("village.svg")
        run = self.run_tool(["solve", os.path.join(EXAMPLES, "village.edges"), "--solver", "none",
                             "--time-limit", "2", "--svg", small])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.exists(small))
        with open(small, encoding="utf-8") as picture:
            self.assertNotIn("time limit: edges straight", picture.read())

    def test_seed_and_moves_repeat_a_layout(self):
        graph = random_edges(self.path("random.edges"), 40, 0.15, 6)

        def layout(*extra):
            json_path = self.path("answer.json")
            run = self.run_tool(["solve", graph, "--solver", "none", "--moves", "30000", "--threads", "2",
                                 "--json", json_path, "--quiet"] + list(extra))
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(json_path, encoding="utf-8") as answer:
                found = json.load(answer)
            self.assertFalse(found["optimal"])  # a run that met its bound would prove nothing here
            return [(node["name"], node["row"], node["column"]) for node in found["nodes"]]

        first = layout("--seed", "7")
        self.assertEqual(layout("--seed", "7"), first)
        self.assertEqual(layout("--seed", "7", "--time-limit", "none"), first)
        self.assertNotEqual(layout("--seed", "8"), first)

    def test_options_that_do_nothing_are_refused(self):
        village = os.path.join(EXAMPLES, "village.edges")
        cases = [
            (["--solver", "none", "--cuts", "all"], "--cuts acts on the model, which --solver none does not write"),
            (["--solver", "exact", "--cuts", "none"], "--cuts acts on the model"),
            (["--solver", "exact", "--triangles"], "--triangles acts on the model, which --solver exact"),
            (["--solver", "none", "--fill-grid"], "--fill-grid acts on the model"),
            (["--solver", "exact", "--dialect", "portable"], "--dialect acts on the model"),
            (["--solver", "none", "--save-solution", "s.txt"], "leave out --save-solution"),
            (["--no-search", "--seed", "3"], "--seed acts on the layout search, which --no-search leaves out"),
            (["--no-search", "--moves", "100"], "--moves acts on the layout search"),
            (["--no-search", "--threads", "2"], "--threads acts on the layout search"),
            (["--solver", "none", "--moves", "0"], "--moves"),
        ]
        for extra, message in cases:
            with self.subTest(" ".join(extra)):
                run = self.run_tool(["solve", village] + extra)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertEqual(run.stdout, "")

    def test_write_tells_the_size_of_a_large_model(self):
        graph = tree_edges(self.path("tree.edges"), 500, 8)
        process = subprocess.Popen([TOOL, "write", graph, "-o", "/dev/null"], stderr=subprocess.PIPE, text=True,
                                   env=self.env)
        try:
            ready, _, _ = select.select([process.stderr], [], [], 60)
            self.assertTrue(ready, "no word before the write")
            line = process.stderr.readline()
        finally:
            process.send_signal(signal.SIGINT)
            process.communicate(timeout=60)
        self.assertRegex(line, r"^gridlp: note: the model of 500 nodes takes at least \d+\.\d GiB; writing it$")
        small = self.run_tool(["write", os.path.join(EXAMPLES, "village.edges"), "-o", self.path("v.lp")])
        self.assertEqual(small.returncode, 0)
        self.assertNotIn("takes at least", small.stderr)


def main():
    global TOOL, EXAMPLES
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--examples", required=True)
    args, rest = parser.parse_known_args()
    TOOL, EXAMPLES = args.tool, args.examples
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
