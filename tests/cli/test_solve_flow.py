"""How solve and layout end when the run goes wrong: resources that run out,
limits past what the clock can hold, costs past what a double can hold, and
solutions that claim more than they prove. One table: each row runs the tool
and names its exit status, a line its standard error must hold, and what its
JSON answer must say.

Usage: python3 test_solve_flow.py --tool GRIDLP --examples DIR
"""
import argparse
import json
import os
import re
import resource
import subprocess
import sys
import tempfile
import unittest

TOOL = EXAMPLES = None


def no_thread_to_spare():
    # Each new thread reserves a stack of RLIMIT_STACK in address space: with
    # 1 GiB stacks under a 256 MiB address space the tool itself runs, but no
    # thread can be made.
    resource.setrlimit(resource.RLIMIT_STACK, (1 << 30, 1 << 30))
    resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))


def swap_two_nodes(solution_text):
    """HiGHS's solution with the cells of nodes 0 and 5 exchanged (the
    objective line left as the solver wrote it)."""
    cells = {}
    for match in re.finditer(r"^x_(\d+)_(\d+)_(\d+) 1$", solution_text, re.M):
        cells[int(match.group(1))] = (match.group(2), match.group(3))
    partner = {0: 5, 5: 0}

    def moved(match):
        node = int(match.group(1))
        if node not in partner:
            return match.group(0)
        placed = (match.group(2), match.group(3)) == cells[partner[node]]
        return "x_%d_%s_%s %s" % (node, match.group(2), match.group(3), "1" if placed else "0")

    return re.sub(r"^x_(\d+)_(\d+)_(\d+) \S+$", moved, solution_text, flags=re.M)


def village_cost(cells):
    """The village's cost by hand from its edge list: weight x Manhattan distance."""
    total = 0.0
    with open(os.path.join(EXAMPLES, "village.edges"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            u, v, w = line.split()
            (ru, cu), (rv, cv) = cells[u], cells[v]
            total += float(w) * (abs(ru - rv) + abs(cu - cv))
    return total


class SolveFlow(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name
        self.tmp = os.path.join(self.dir, "tmp")
        os.mkdir(self.tmp)

    def tearDown(self):
        self.scratch.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_tool(self, args, preexec=None):
        env = dict(os.environ, TMPDIR=self.tmp)
        return subprocess.run([TOOL] + args, capture_output=True, timeout=300, preexec_fn=preexec, env=env)

    def doctored_solution(self):
        saved = self.path("s.txt")
        done = self.run_tool(["solve", os.path.join(EXAMPLES, "village.dot"), "--save-solution", saved])
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(saved, encoding="utf-8") as f:
            text = f.read()
        with open(self.path("doctored.txt"), "w", encoding="utf-8") as f:
            f.write(swap_two_nodes(text))
        return self.path("doctored.txt")

    def test_runs_that_go_wrong_end_cleanly_and_claim_only_what_is_proven(self):
        village = os.path.join(EXAMPLES, "village.dot")
        heavy = self.path("heavy.edges")
        with open(heavy, "w", encoding="utf-8") as f:
            f.write("a b 9e307\nb c 9e307\nc d 1\n")
        sanitized = bool(os.environ.get("GRIDLP_SANITIZED"))
        # The solver runs only with the searches left out: the exact search
        # proves the village optimal on its own.
        # name, arguments (a callable for those that need a file made first),
        # limits, exit status, stderr pattern, JSON check (None: no JSON).
        cases = [
            ("no thread for the time limit", ["solve", village, "--no-search", "--time-limit", "5"], no_thread_to_spare,
             5, r"gridlp: out of resources: cannot start a thread", None),
            ("a time limit past the clock is no limit", ["solve", village, "--no-search", "--time-limit", "1e10"], None,
             0, r"^(?![\s\S]*time limit had passed)", lambda j: j["status"] == "optimal" and j["solver"] != "search"),
            ("the largest time limit", ["solve", village, "--time-limit", "1e308"], None,
             0, r"^(?![\s\S]*time limit had passed)", lambda j: j["status"] == "optimal" and j["cost"] == 32),
            # Reading outlasts a limit of a microsecond: no graph, so no layout in time.
            ("a time limit spent while the graph is read", ["solve", village, "--time-limit", "1e-6"], None,
             3, r"village\.dot: the time limit ran out while the graph was read", None),
            ("a scale that overflows the cost", ["solve", village, "--scale", "1.7e307"], None,
             2, r"--scale 1\.7e\+?307.*cost", None),
            ("weights whose cost overflows", ["solve", heavy, "--solver", "none", "--time-limit", "1"], None,
             2, r"heavy\.edges: .*cost", None),
            ("a doctored solution is no optimum", lambda: ["layout", village, self.doctored_solution()], None,
             0, r"objective 32, the layout costs",
             lambda j: j["status"] == "feasible" and not j["optimal"] and j["bound"] is None
             and j["cost"] == village_cost({n["name"]: (n["row"], n["column"]) for n in j["nodes"]})),
        ]
        for name, args, limits, status, message, check in cases:
            with self.subTest(name):
                if limits is not None and sanitized:
                    self.skipTest("the sanitizers reserve terabytes of address space")
                args = args() if callable(args) else args
                answer = self.path("answer.json")
                if os.path.exists(answer):
                    os.unlink(answer)
                done = self.run_tool(args + ["--json", answer], limits)
                stderr = done.stderr.decode(errors="replace")
                self.assertEqual(done.returncode, status, stderr)
                self.assertRegex(stderr, message)
                self.assertNotIn("terminate called", stderr)
                self.assertEqual(os.listdir(self.tmp), [], "scratch files left behind")
                if check is None:
                    self.assertFalse(os.path.exists(answer))
                else:
                    with open(answer, encoding="utf-8") as f:
                        self.assertTrue(check(json.load(f)), stderr)


def main():
    global TOOL, EXAMPLES
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--examples", required=True)
    options, rest = parser.parse_known_args()
    TOOL, EXAMPLES = options.tool, options.examples
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
