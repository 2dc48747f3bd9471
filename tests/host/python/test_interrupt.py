"""Ctrl-C during a long call of the package: the call stops within seconds
and the program ends with KeyboardInterrupt (solve's carries the best layout
so far), leaving no file behind.

Each case runs in its own interpreter, which prints a line just before the
long call; the test sends it SIGINT a second later and waits a generous while
for it to end. Without the interruption the calls below run for a minute or
forever."""
import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

# Long enough to be inside the call, not before it, on a loaded machine too.
SETTLE_SECONDS = 1.0
# Far longer than the library (or the tool with its solver) takes to stop,
# far shorter than the calls.
END_WITHIN_SECONDS = 30

RANDOM_GRAPH = "nx.gnp_random_graph(300, 0.05, seed=3)"

# (name, code of the long call, what shows the call is under way besides the
# time passed: a file in the directory)
CASES = [
    ("search with a minute to run",
     "gridlp.search_layout(%s, time_limit=60, threads=2)" % RANDOM_GRAPH, None),
    ("write to a FIFO nobody reads", "gridlp.write_model(%s, 'fifo.lp')" % RANDOM_GRAPH, None),
    # The tool searches first (briefly on a small graph), then makes its
    # scratch directory in TMPDIR (the test's directory) for the solver's
    # files: Ctrl-C must leave none. CBC takes far more than a minute to
    # prove this layout optimal, and the graph is past the size the exact
    # search takes on before a solver.
    ("CBC with a minute to solve",
     "gridlp.solve(nx.gnp_random_graph(22, 0.5, seed=5), solver='cbc', time_limit=60, tool=%r)"
     % os.environ.get("GRIDLP_TOOL", ""), "**/gridlp-solve-*/model.lp"),
    # Stand-ins for the tool that make scratch files as it does and then do
    # not stop when asked: solve must end them itself, and remove their files.
    ("a tool that ignores SIGINT",
     "gridlp.solve(nx.path_graph(3), tool=os.path.join(os.environ['STAND_INS'], 'ignores-int'))",
     "**/gridlp-solve-*/model.lp"),
    ("a tool that ignores SIGINT and SIGTERM",
     "gridlp.solve(nx.path_graph(3), tool=os.path.join(os.environ['STAND_INS'], 'ignores-int-term'))",
     "**/gridlp-solve-*/model.lp"),
]

STAND_INS = {"ignores-int": "INT", "ignores-int-term": "INT TERM"}
# How long the tool may take to reach its solver.
UNDER_WAY_WITHIN_SECONDS = 120


def wait_for(directory, pattern):
    waited_until = time.monotonic() + UNDER_WAY_WITHIN_SECONDS
    while not list(directory.glob(pattern)):
        if time.monotonic() > waited_until:
            pytest.fail("no %s after %d s" % (pattern, UNDER_WAY_WITHIN_SECONDS))
        time.sleep(0.1)


@pytest.fixture(scope="module")
def stand_ins(tmp_path_factory):
    directory = tmp_path_factory.mktemp("stand-ins")
    for name, ignored in STAND_INS.items():
        script = directory / name
        script.write_text('#!/bin/sh\ntrap "" %s\nmkdir "$TMPDIR/gridlp-solve-1"\n'
                          ': > "$TMPDIR/gridlp-solve-1/model.lp"\nexec sleep 600\n' % ignored)
        script.chmod(0o755)
    return directory


def interrupted_run(directory, long_call, under_way, stand_ins):
    os.mkfifo(directory / "fifo.lp")
    script = textwrap.dedent("""\
        import os
        import networkx as nx
        import gridlp
        print("calling", flush=True)
        %s
        print("returned", flush=True)
        """) % long_call
    child = subprocess.Popen([sys.executable, "-c", script], cwd=directory, text=True,
                             env=dict(os.environ, TMPDIR=str(directory), STAND_INS=str(stand_ins)),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        first = child.stdout.readline()
        if first != "calling\n":
            pytest.fail("the child did not start its call: %r %s" % (first, child.communicate()[1]))
        time.sleep(SETTLE_SECONDS)
        if under_way:
            wait_for(directory, under_way)
        child.send_signal(signal.SIGINT)
        try:
            output, errors = child.communicate(timeout=END_WITHIN_SECONDS)
        except subprocess.TimeoutExpired:
            pytest.fail("still running %d s after SIGINT" % END_WITHIN_SECONDS)
    finally:
        if child.poll() is None:
            child.kill()
            child.communicate()
    return child.returncode, output, errors


@pytest.mark.parametrize("long_call, under_way", [case[1:] for case in CASES], ids=[case[0] for case in CASES])
def test_ctrl_c_stops_the_call_with_keyboard_interrupt(tmp_path, stand_ins, long_call, under_way):
    status, output, errors = interrupted_run(tmp_path, long_call, under_way, stand_ins)
    assert status == -signal.SIGINT, errors  # Python ends by SIGINT on an uncaught KeyboardInterrupt
    assert output == ""  # after "calling", nothing: the call never returned
    ending = errors.splitlines()[-1] if errors else ""
    assert ending == "KeyboardInterrupt" or ending.startswith("KeyboardInterrupt: solve was interrupted"), errors
    assert errors.count("Traceback") == 1, errors
    assert [p.name for p in tmp_path.iterdir()] == ["fifo.lp"]


@pytest.mark.parametrize("solver", ["cbc", "highs"])
def test_ctrl_c_in_solve_gives_the_best_layout_so_far(tmp_path, stand_ins, solver):
    # The tool, asked to stop, stops its solver and writes the best layout it
    # has: the search's at least, a valid layout of every node.
    long_call = textwrap.dedent("""\
        try:
            gridlp.solve(nx.gnp_random_graph(22, 0.5, seed=5), solver=%r, time_limit=60, tool=%r)
        except KeyboardInterrupt as stopped:
            layout = stopped.layout
            print(len(layout.cells), len(set(layout.cells.values())), layout.cost >= layout.bound > 0,
                  flush=True)
        """) % (solver, os.environ.get("GRIDLP_TOOL", ""))
    status, output, errors = interrupted_run(tmp_path, long_call, "**/gridlp-solve-*/model.lp", stand_ins)
    assert status == 0, errors
    assert output == "22 22 True\nreturned\n", errors
    assert [p.name for p in tmp_path.iterdir()] == ["fifo.lp"]
