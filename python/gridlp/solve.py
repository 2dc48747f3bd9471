"""Layouts from a MIP solver, through the gridlp tool (`gridlp solve --json`)."""
import json
import os
import shutil
import signal
import subprocess
import tempfile

from .errors import GridlpError
from .graph_input import weighted_graph
from .layout import Layout
from .model import CUTS, FAMILY_SWITCHES

SOLVERS = ("highs", "cbc", "glpk")

# The tool's option of each family switch.
_FAMILY_OPTIONS = {
    "symmetry": "--symmetry",
    "stars": "--stars",
    "triangles": "--triangles",
    "cliques": "--cliques",
    "five_cycles": "--five-cycles",
    "neighbourhood": "--neighbourhood",
}


def find_tool(tool=None):
    """The gridlp tool: tool if given, else $GRIDLP_TOOL, else gridlp on the PATH."""
    found = tool or os.environ.get("GRIDLP_TOOL") or shutil.which("gridlp")
    if not found:
        raise GridlpError("the gridlp tool was not found: install it (make install), put it on the "
                          "PATH or set GRIDLP_TOOL to it")
    return found


def _cut_options(cuts):
    if isinstance(cuts, str):
        if cuts not in CUTS:
            raise ValueError("cuts must be one of %s or a set of families, not %r" % (", ".join(CUTS), cuts))
        return ["--cuts", cuts]
    options = []
    for family in cuts:
        if family not in FAMILY_SWITCHES:
            raise ValueError("unknown family %r; the families are %s" % (family, ", ".join(FAMILY_SWITCHES)))
        options.append(_FAMILY_OPTIONS[family])
    return options


def _edge_list(graph):
    # Nodes by number, each alone on a line first so that the tool numbers them
    # in this order and keeps the isolated ones.
    lines = [str(v) for v in range(graph.node_count)]
    lines += ["%d %d %r" % (i, j, weight) for (i, j), weight in graph.pairs.items()]
    return "\n".join(lines) + "\n"


def _tool_message(stderr, status):
    # The solver's log shares standard error; the tool's own lines carry its name.
    lines = [line for line in stderr.splitlines() if line.strip()]
    own = [line for line in lines if line.startswith("gridlp")]
    text = "; ".join(own) if own else (lines[-1] if lines else "no message")
    return "gridlp solve failed (exit status %d): %s" % (status, text)


def _run_tool(command, text):
    # As subprocess.run(command, input=text, capture_output=True) but for
    # Ctrl-C. The tool has a process group of its own, so that a terminal's
    # Ctrl-C reaches this process only (as a notebook's interrupt does) and the
    # tool is asked to stop once, from here.
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, errors="replace", start_new_session=True) as tool:
        try:
            stdout, stderr = tool.communicate(text)
        except KeyboardInterrupt:
            _interrupt(tool)
            raise
        except BaseException:
            tool.kill()
            raise
        return subprocess.CompletedProcess(command, tool.returncode, stdout, stderr)


def _interrupt(tool):
    # The tool is asked to stop as a terminal's Ctrl-C asks it: it stops its
    # solver and removes its scratch files. Its output is read meanwhile, so
    # that a full pipe cannot hold it up. A second Ctrl-C is passed on too
    # (the tool then ends its solver at once); a third ends the tool.
    interrupts = 1
    while True:
        try:
            if interrupts <= 2:
                tool.send_signal(signal.SIGINT)
            else:
                tool.kill()
            tool.communicate()
            return
        except KeyboardInterrupt:
            interrupts += 1


def solve(graph, solver="highs", time_limit=None, cuts="default", weight="weight", tool=None):
    """Solves the model of graph with solver ("highs", "cbc" or "glpk") through
    the gridlp tool and returns the Layout it found: its cost, the best bound
    the solver proved, and optimal True only when the solver proved it.
    time_limit: seconds (None: no limit); a limit can leave a layout that is
    not proven optimal. Raises GridlpError with the tool's message when the
    tool finds no layout or cannot run the solver. Ctrl-C stops the tool and
    its solver and raises KeyboardInterrupt."""
    if solver not in SOLVERS:
        raise ValueError("solver must be one of %s, not %r" % (", ".join(SOLVERS), solver))
    graph = weighted_graph(graph, weight)
    command = [find_tool(tool), "solve", "-", "--format", "edges", "--solver", solver] + _cut_options(cuts)
    if time_limit is not None:
        command += ["--time-limit", repr(float(time_limit))]
    with tempfile.TemporaryDirectory(prefix="gridlp-") as scratch:
        result = os.path.join(scratch, "layout.json")
        try:
            done = _run_tool(command + ["--json", result], _edge_list(graph))
        except OSError as error:
            raise GridlpError("the gridlp tool %s cannot be run: %s" % (command[0], error.strerror),
                              errno=error.errno) from None
        if done.returncode != 0:
            raise GridlpError(_tool_message(done.stderr, done.returncode), done.returncode)
        with open(result, encoding="utf-8") as f:
            answer = json.load(f)
    cells = {graph.names[int(node["name"])]: (node["row"], node["column"]) for node in answer["nodes"]}
    bound = answer["bound"] if answer["bound"] is not None else float("nan")
    return Layout(cells, answer["cost"], bound, answer["optimal"], answer["gridSide"],
                  "%s (%s)" % (answer["status"], answer["solver"]))
