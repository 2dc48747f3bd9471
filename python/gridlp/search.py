"""Layouts from the library's own search, without a solver."""
import ctypes
import math
import random

from . import _library
from .arguments import INT_MAX, LONG_LONG_MAX, UNSIGNED_LONG_LONG_MAX, checked_integer, checked_seconds
from .errors import GridlpError
from .graph_input import weighted_graph
from .grid_argument import grid_shape, library_grid
from .layout import Layout

STOP_REASONS = {0: "time limit", 1: "effort reached", 2: "optimal: cost meets the lower bound",
                3: "cancelled"}


def search_layout(graph, time_limit=1.0, seed=1, effort=0, threads=0, grid_side=0, weight="weight", rows=None,
                  columns=None, fixed=None):
    """Searches a good layout of graph on the model's grid (or one of side
    grid_side, or of rows x columns) for up to time_limit seconds, and
    returns a Layout with its cost, the library's lower bound and whether
    the two meet.

    effort: moves tried by each run (0: no limit; with a limit on moves and
    time_limit=0 the same seed gives the same layout). seed: from 0 to
    2**64 - 1; None for a seed drawn from Python's random module, as
    networkx takes seed=None (random.seed makes it repeatable). threads:
    independent runs in parallel, 0 for one per core. grid_side: 0 for the
    model's side. weight: the edge attribute of a networkx graph's weights.
    rows, columns: the grid's shape, both or neither (neither: the square of
    grid_side); rows * columns must hold the nodes, and a grid_side other
    than 0 must equal both. fixed: {node: (row, column)}, nodes named as in
    the graph, that the search never moves; the cells must lie inside the
    grid and differ (else ValueError). The Layout keeps rows and columns;
    its grid_side is 0 on a rectangle.
    An integer outside the range of its C field raises ValueError, a value
    that is not an integer (2.5, None) TypeError. The graph goes to the
    library as a list of edges, so a large sparse graph never becomes a
    matrix. Ctrl-C stops the search and raises KeyboardInterrupt."""
    options = _library.SearchOptions()
    _library.call("gridlp_default_search_options")(ctypes.byref(options))
    options.timeLimit = checked_seconds("time_limit", time_limit)
    options.effort = checked_integer("effort", effort, 0, LONG_LONG_MAX)
    if seed is None:
        seed = random.getrandbits(64)
    options.seed = checked_integer("seed", seed, 0, UNSIGNED_LONG_LONG_MAX)
    options.threads = checked_integer("threads", threads, 0, INT_MAX)
    options.gridSide = checked_integer("grid_side", grid_side, 0, INT_MAX)
    shape = grid_shape(rows, columns, options.gridSide)
    graph = weighted_graph(graph, weight)
    n = graph.node_count
    # Kept in a local: its arrays must outlive the call.
    grid = library_grid(graph, shape, fixed, options.gridSide or _library.call("gridlp_grid_side")(n))
    if grid is not None:
        options.grid = grid.pointer()
        shape = (grid.rows, grid.columns)
    sources, targets, weights, count = graph.edge_arrays()
    cells = (ctypes.c_int * max(n, 1))()
    report = _library.SearchReport()
    status = _library.call_interruptibly("gridlp_search_layout_edges", options, n, count, sources, targets,
                                         weights, ctypes.byref(options), cells, ctypes.byref(report))
    if status != 0:
        raise GridlpError(report.message.decode(errors="replace"), status)
    side = report.gridSide
    grid_rows, grid_columns = shape if shape else (side, side)
    placed = {graph.names[v]: divmod(cells[v], grid_columns) for v in range(n)} if grid_columns else {}
    bound = report.lowerBound if math.isfinite(report.lowerBound) else 0.0
    return Layout(placed, report.cost, bound, report.provenOptimal,
                  side, STOP_REASONS.get(report.stopReason, "stopped"),
                  report.boundMethod.decode(errors="replace"), grid_rows, grid_columns)
