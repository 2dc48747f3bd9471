"""Layouts from a MIP solver, through the gridlp tool (`gridlp solve --json`)."""
import json
import os
import random
import shutil
import signal
import subprocess
import tempfile

from . import _library
from .arguments import INT_MAX, UNSIGNED_LONG_LONG_MAX, checked_integer, checked_path, checked_seconds
from .errors import GridlpError
from .graph_input import weighted_graph
from .grid_argument import checked_pins, grid_shape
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


# solve's time limit when none is given. The tool has none of its own and
# runs its solver until it proves the optimum, which on a graph of a few
# dozen nodes can take hours: a call as short as `solve(G)` should answer.
DEFAULT_TIME_LIMIT = 60.0


def _interrupted(layout):
    # A KeyboardInterrupt of Python's own type, so that an uncaught one ends
    # the program by SIGINT as Ctrl-C does, with the layout beside it.
    stopped = KeyboardInterrupt("solve was interrupted; %s" % (
        "the best layout so far is in .layout" if layout is not None else "no layout had been found"))
    stopped.layout = layout
    return stopped


def _loaded_library_path():
    # The file of the libgridlp.so that search_layout and write_model use, or
    # None when it cannot be loaded.
    try:
        name = _library.library()._name
    except GridlpError:
        return None
    if os.sep in name:
        return os.path.realpath(name)
    # Found on the system's library path by its bare name: the loader knows where.
    try:
        with open("/proc/self/maps", encoding="utf-8", errors="replace") as maps:
            for line in maps:
                path = line.split(None, 5)[-1].strip()
                if os.path.basename(path).startswith("libgridlp.so"):
                    return os.path.realpath(path)
    except OSError:
        pass
    return None


def _tools_beside(library):
    # The tool of the same build or installation as the library: build/cli/
    # beside build/libgridlp.so, PREFIX/bin beside PREFIX/lib (or lib64, or
    # Debian's lib/<triplet>).
    folder = os.path.dirname(library)
    yield os.path.join(folder, "cli", "gridlp")
    yield os.path.join(folder, os.pardir, "bin", "gridlp")
    yield os.path.join(folder, os.pardir, os.pardir, "bin", "gridlp")


def find_tool(tool=None):
    """The gridlp tool: tool if given, else $GRIDLP_TOOL, else the tool of the
    build tree or install prefix of the library this package loads (as found
    by $GRIDLP_LIBRARY, beside the package or on the library path), else
    gridlp on the PATH."""
    found = tool or os.environ.get("GRIDLP_TOOL")
    if not found:
        library = _loaded_library_path()
        beside = [path for path in _tools_beside(library) if os.access(path, os.X_OK)] if library else []
        found = os.path.normpath(beside[0]) if beside else shutil.which("gridlp")
    if not found:
        raise GridlpError("the gridlp tool was not found beside the library (%s), nor on the PATH: install it "
                          "(make install), put it on the PATH or set GRIDLP_TOOL to it"
                          % (_loaded_library_path() or "libgridlp.so not loaded"))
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


# How long the tool has to end after each step of _interrupt. Asked with
# SIGINT, it asks its solver to stop, ends it 5 s later (SIGTERM) and 2 s
# after that for good (SIGKILL), then writes the best layout it has: the
# grace covers that, so that the layout comes back. SIGTERM, a second
# signal to the tool, makes it stop at once.
_STOP_GRACE_SECONDS = {signal.SIGINT: 10.0, signal.SIGTERM: 2.0}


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
    # stops its solver, writes its best layout and removes its scratch files.
    # A tool that has not ended a grace period later gets SIGTERM, and one
    # that still runs SIGKILL with everything of its process group. Another
    # Ctrl-C meanwhile moves to the next step at once. Its output is read
    # while it ends, so that a full pipe cannot hold it up.
    for step in (signal.SIGINT, signal.SIGTERM):
        try:
            if tool.poll() is None:
                tool.send_signal(step)
            tool.communicate(timeout=_STOP_GRACE_SECONDS[step])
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
        # A grid of one's own comes with its rows and columns, the model's
        # square with its side only.
        if "gridRows" in answer:
            rows, columns, side = answer["gridRows"], answer["gridColumns"], answer.get("gridSide", 0)
        else:
            rows = columns = side = answer["gridSide"]
        cells = {}
        for node in answer["nodes"]:
            v, row, column = int(node["name"]), node["row"], node["column"]
            if not (0 <= v < graph.node_count and v not in cells and _is_int(row) and _is_int(column)
                    and 0 <= row < rows and 0 <= column < columns):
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
                  float("nan") if bound is None else bound, answer["optimal"], side, status, method, rows, columns)


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def solve(graph, solver="highs", time_limit=DEFAULT_TIME_LIMIT, cuts="default", weight="weight", tool=None,
          seed=1, threads=0, rows=None, columns=None, fixed=None):
    """Lays graph out through the gridlp tool (`gridlp solve --json`): the
    library's layout search, then the exact search on small graphs and a MIP
    solver on the model started from the search's layout. Returns the Layout
    found: its cost, the best bound proven, and optimal True only when it was
    proven optimal.

    graph: a networkx graph, a square numpy array or list of lists, or a scipy
    sparse matrix (see write_model). weight: the edge attribute holding a
    networkx graph's weights (1 where it is missing). The weights of a pair
    given more than one edge (both ways in a DiGraph, a multigraph's parallel
    edges) add up and a pair lighter than 0.5 is no edge, each with a warning,
    as the tool notes them.

    solver: "highs", "cbc" or "glpk"; "exact" for the library's exact search
    alone (no model). time_limit: seconds for the whole run, 60 by default;
    None for no limit (the solver then runs until it proves the optimum,
    which can take hours). A limit can leave a layout that is not proven
    optimal. cuts: "default", "all", "none", "triangles", or a set of
    families such as {"symmetry", "cliques"}. tool: the gridlp tool to run;
    by default $GRIDLP_TOOL, else the tool beside the library this package
    loads (build/cli/gridlp beside build/libgridlp.so, or PREFIX/bin beside
    PREFIX/lib), else gridlp on the PATH.

    seed: the layout search's seed, 0 to 2**64 - 1 (None: one drawn from
    Python's random module). threads: its parallel runs, 0 for one per core.
    rows, columns: the grid (both or neither; neither: the model's square).
    fixed: {node: (row, column)} pins nodes to cells (rows and columns from
    0); a pin of a node not in the graph or two on one cell raise ValueError,
    a pin outside the grid GridlpError with the tool's message.

    Raises GridlpError with the tool's message when the tool finds no layout
    or cannot run the solver, and GridlpError too when the tool cannot be
    started or ends without the JSON answer of a layout.

    Ctrl-C asks the tool to stop (SIGINT, as a terminal does), waits for it
    to stop its solver and write its best layout (up to 10 s; a second Ctrl-C
    cuts this short), then sends SIGTERM, and 2 s later SIGKILL, to a tool
    that goes on. It removes the scratch files and raises KeyboardInterrupt
    whose attribute layout is the best layout the tool had found (the layout
    search's or the solver's), or None when it had none or was ended:

        try:
            layout = gridlp.solve(G)
        except KeyboardInterrupt as stopped:
            layout = stopped.layout"""
    if solver not in SOLVERS:
        raise ValueError("solver must be one of %s, not %r" % (", ".join(SOLVERS), solver))
    if time_limit is not None:
        time_limit = checked_seconds("time_limit", time_limit)
    if seed is None:
        seed = random.getrandbits(64)
    seed = checked_integer("seed", seed, 0, UNSIGNED_LONG_LONG_MAX)
    threads = checked_integer("threads", threads, 0, INT_MAX)
    shape = grid_shape(rows, columns)
    graph = weighted_graph(graph, weight)
    pins = checked_pins(graph, fixed, *(shape or (None, None)))
    command = [find_tool(tool), "solve", "-", "--format", "edges", "--solver", solver] + _cut_options(cuts)
    if time_limit is not None:
        command += ["--time-limit", repr(time_limit)]
    command += ["--seed", str(seed), "--threads", str(threads)]
    if shape:
        command += ["--grid", "%dx%d" % shape]
    with tempfile.TemporaryDirectory(prefix="gridlp-") as scratch:
        result = os.path.join(scratch, "layout.json")
        if pins:
            # The tool names the nodes by their numbers (_edge_list).
            pin_file = os.path.join(scratch, "pins.txt")
            with open(pin_file, "w", encoding="ascii") as f:
                f.writelines("%d %d %d\n" % pin for pin in pins)
            command += ["--fixed", pin_file]
        # The tool makes its scratch files under TMPDIR: here, they go with
        # this directory even when the tool could not remove them.
        environment = dict(os.environ, TMPDIR=scratch)
        try:
            done = _run_tool(command + ["--json", result], _edge_list(graph), environment)
        except OSError as error:
            raise GridlpError("the gridlp tool %s cannot be run: %s" % (command[0], error.strerror),
                              errno=error.errno) from None
        except KeyboardInterrupt:
            # Stopped by SIGINT, the tool writes the best layout it has.
            raise _interrupted(_interrupted_layout(result, graph)) from None
        if done.returncode != 0:
            raise GridlpError(_tool_message(done.stderr, done.returncode), done.returncode)
        return _answer_layout(result, graph)


def _interrupted_layout(path, graph):
    if not os.path.exists(path):
        return None
    try:
        return _answer_layout(path, graph)
    except GridlpError:
        return None
