"""Ctrl-C during a long library call: the call stops within seconds and the
program ends with KeyboardInterrupt, leaving no file behind.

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
# Far longer than the library takes to stop, far shorter than the calls.
END_WITHIN_SECONDS = 15

RANDOM_GRAPH = "nx.gnp_random_graph(300, 0.05, seed=3)"

# (name, code of the long call)
CASES = [
    ("search with a minute to run", "gridlp.search_layout(%s, time_limit=60, threads=2)" % RANDOM_GRAPH),
    ("write to a FIFO nobody reads", "gridlp.write_model(%s, 'fifo.lp')" % RANDOM_GRAPH),
]


def interrupted_run(directory, long_call):
    os.mkfifo(directory / "fifo.lp")
    script = textwrap.dedent("""\
        import networkx as nx
        import gridlp
        print("calling", flush=True)
        %s
        print("returned", flush=True)
        """) % long_call
    child = subprocess.Popen([sys.executable, "-c", script], cwd=directory, text=True,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        first = child.stdout.readline()
        if first != "calling\n":
            child.kill()
            pytest.fail("the child did not start its call: %r %s" % (first, child.communicate()[1]))
        time.sleep(SETTLE_SECONDS)
        child.send_signal(signal.SIGINT)
        output, errors = child.communicate(timeout=END_WITHIN_SECONDS)
    except subprocess.TimeoutExpired:
        child.kill()
        output, errors = child.communicate()
        pytest.fail("still running %d s after SIGINT; stderr: %s" % (END_WITHIN_SECONDS, errors))
    return child.returncode, output, errors


@pytest.mark.parametrize("long_call", [case[1] for case in CASES], ids=[case[0] for case in CASES])
def test_ctrl_c_stops_the_call_with_keyboard_interrupt(tmp_path, long_call):
    status, output, errors = interrupted_run(tmp_path, long_call)
    assert status == -signal.SIGINT, errors  # Python ends by SIGINT on an uncaught KeyboardInterrupt
    assert output == ""  # after "calling", nothing: the call never returned
    assert "KeyboardInterrupt" in errors.splitlines(), errors
    assert errors.count("Traceback") == 1, errors
    assert [p.name for p in tmp_path.iterdir()] == ["fifo.lp"]
