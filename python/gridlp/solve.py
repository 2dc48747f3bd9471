"""Layouts from a MIP solver, through the gridlp tool (`gridlp solve --json`)."""
import json
import os
import shutil
import signal
import subprocess
import tempfile

from .arguments import checked_path, checked_seconds
from .errors import GridlpError
from .graph_input import weighted_graph
from .layout import Layout
from .model import CUTS, FAMILY_SWITCHES

SOLVERS = ("highs", "cbc", "glpk", "exact")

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
    checked_path("tool", found)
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
    if status < 0:
        try:
            ending = signal.Signals(-status).name
        except ValueError:
            ending = "signal %d" % -status
        return "gridlp solve was ended by %s: %s" % (ending, text)
    return "gridlp solve failed (exit status %d): %s" % (status, text)


# How long the tool has to end after each step of _interrupt: enough for it
# to stop its solver and remove its files, short enough that Ctrl-C is felt.
_STOP_GRACE_SECONDS = 2.0


def _run_tool(command, text, environment):
    # As subprocess.run(command, input=text, capture_output=True) but for
    # Ctrl-C. The tool has a process group of its own, so that a terminal's
    # Ctrl-C reaches this process only (as a notebook's interrupt does) and the
    # tool is asked to stop once, from here.
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, errors="replace", start_new_session=True, env=environment) as tool:
        try:
            stdout, stderr = tool.communicate(text)
        except KeyboardInterrupt:
            _interrupt(tool)
            raise
        except BaseException:
            _end_group(tool)
            raise
        return subprocess.CompletedProcess(command, tool.returncode, stdout, stderr)


def _interrupt(tool):
    # The tool is asked to stop as a terminal's Ctrl-C asks it (SIGINT): it
    # stops its solver and removes its scratch files. A tool that has not
    # ended a grace period later gets SIGTERM, and one that still runs SIGKILL
    # with everything of its process group. Another Ctrl-C meanwhile moves to
    # the next step at once. Its output is read while it ends, so that a full
    # pipe cannot hold it up.
    for step in (signal.SIGINT, signal.SIGTERM):
        try:
            if tool.poll() is None:
                tool.send_signal(step)
            tool.communicate(timeout=_STOP_GRACE_SECONDS)
            return
        except (KeyboardInterrupt, subprocess.TimeoutExpired):
            pass
    _end_group(tool)


def _end_group(tool):
    # SIGKILL to the tool's group, which takes along what the tool started in
    # it and left behind holding its pipes; then the tool is waited for.
    while True:
        try:
            if tool.poll() is None:
                tool.kill()
            try:
                os.killpg(tool.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            tool.wait()
            return
        except KeyboardInterrupt:
            pass


def _answer_layout(path, graph):
    """The Layout of the tool's JSON answer at path, or GridlpError when there
    is none or it is not the layout of graph that `gridlp solve --json`
    writes."""
    def refused(what):
        return GridlpError("the gridlp tool ended without an error but %s" % what)

    try:
        with open(path, encoding="utf-8") as f:
            answer = json.load(f)
    except FileNotFoundError:
        raise refused("wrote no answer (is it the gridlp tool?)") from None
    except (OSError, UnicodeDecodeError, ValueError) as error:
        raise refused("its answer is not JSON: %s" % error) from None
    try:
        side = answer["gridSide"]
        cells = {}
        for node in answer["nodes"]:
            v, row, column = int(node["name"]), node["row"], node["column"]
            if not (0 <= v < graph.node_count and v not in cells and _is_int(row) and _is_int(column)
                    and 0 <= row < side and 0 <= column < side):
                raise ValueError("node %r" % (node,))
            cells[v] = (row, column)
        if len(cells) != graph.node_count or len(set(cells.values())) != len(cells):
            raise ValueError("%d of %d nodes on distinct cells" % (len(set(cells.values())), graph.node_count))
        cost, bound = answer["cost"], answer["bound"]
        if not (_is_number(cost) and (bound is None or _is_number(bound)) and isinstance(answer["optimal"], bool)):
            raise ValueError("cost %r, bound %r, optimal %r" % (cost, bound, answer["optimal"]))
        status = "%s (%s)" % (answer["status"], answer["solver"])
        method = answer.get("boundMethod") or ""
    except KeyError as error:
        raise refused("its answer has no field %s" % error) from None
    except (TypeError, ValueError) as error:
        raise refused("its answer is not the layout of the graph: %s" % error) from None
    return Layout({graph.names[v]: cell for v, cell in cells.items()}, cost,
                  float("nan") if bound is None else bound, answer["optimal"], side, status, method)


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def solve(graph, solver="highs", time_limit=None, cuts="default", weight="weight", tool=None):
    """Solves the model of graph with solver ("highs", "cbc" or "glpk"; "exact"
    for the library's own exact search alone, no model) through
    the gridlp tool and returns the Layout it found: its cost, the best bound
    the solver proved, and optimal True only when the solver proved it.
    time_limit: seconds (None: no limit); a limit can leave a layout that is
    not proven optimal. Raises GridlpError with the tool's message when the
    tool finds no layout or cannot run the solver, and GridlpError too when
    the tool cannot be started or ends without the JSON answer of a layout.
    Ctrl-C stops the tool and its solver (SIGINT, then SIGTERM, then SIGKILL,
    a short while apart), waits for it, removes the scratch files and raises
    KeyboardInterrupt."""
    if solver not in SOLVERS:
        raise ValueError("solver must be one of %s, not %r" % (", ".join(SOLVERS), solver))
    if time_limit is not None:
        time_limit = checked_seconds("time_limit", time_limit)
    graph = weighted_graph(graph, weight)
    command = [find_tool(tool), "solve", "-", "--format", "edges", "--solver", solver] + _cut_options(cuts)
    if time_limit is not None:
        command += ["--time-limit", repr(time_limit)]
    with tempfile.TemporaryDirectory(prefix="gridlp-") as scratch:
        result = os.path.join(scratch, "layout.json")
        # The tool makes its scratch files under TMPDIR: here, they go with
        # this directory even when the tool could not remove them.
        environment = dict(os.environ, TMPDIR=scratch)
        try:
            done = _run_tool(command + ["--json", result], _edge_list(graph), environment)
        except OSError as error:
            raise GridlpError("the gridlp tool %s cannot be run: %s" % (command[0], error.strerror),
                              errno=error.errno) from None
        if done.returncode != 0:
            raise GridlpError(_tool_message(done.stderr, done.returncode), done.returncode)
        return _answer_layout(result, graph)
