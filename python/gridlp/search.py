"""Layouts from the library's own search, without a solver."""
import ctypes
import math

from . import _library
from .errors import GridlpError
from .graph_input import weighted_graph
from .layout import Layout

STOP_REASONS = {0: "time limit", 1: "effort reached", 2: "optimal: cost meets the lower bound",
                3: "cancelled"}


def search_layout(graph, time_limit=1.0, seed=1, effort=0, threads=0, grid_side=0, weight="weight"):
    """Searches a good layout of graph on the model's grid (or one of side
    grid_side) for up to time_limit seconds, and returns a Layout with its
    cost, the library's lower bound and whether the two meet.

    effort: moves tried by each run (0: no limit; with a limit on moves and
    time_limit=0 the same seed gives the same layout). threads: independent
    runs in parallel, 0 for one per core. The graph goes to the library as a
    list of edges, so a large sparse graph never becomes a matrix. Ctrl-C
    stops the search and raises KeyboardInterrupt."""
    graph = weighted_graph(graph, weight)
    options = _library.SearchOptions()
    _library.call("gridlp_default_search_options")(ctypes.byref(options))
    options.timeLimit = float(time_limit)
    options.effort = int(effort)
    options.seed = int(seed) & 0xFFFFFFFFFFFFFFFF
    options.threads = int(threads)
    options.gridSide = int(grid_side)
    n = graph.node_count
    sources, targets, weights, count = graph.edge_arrays()
    cells = (ctypes.c_int * max(n, 1))()
    report = _library.SearchReport()
    status = _library.call_interruptibly("gridlp_search_layout_edges", options, n, count, sources, targets,
                                         weights, ctypes.byref(options), cells, ctypes.byref(report))
    if status != 0:
        raise GridlpError(report.message.decode(errors="replace"), status)
    side = report.gridSide
    placed = {graph.names[v]: divmod(cells[v], side) for v in range(n)} if side else {}
    bound = report.lowerBound if math.isfinite(report.lowerBound) else 0.0
    return Layout(placed, report.cost, bound, report.provenOptimal,
                  side, STOP_REASONS.get(report.stopReason, "stopped"))
