"""Layouts from the library's own search, without a solver."""
import ctypes
import math
import random

from . import _library
from .arguments import INT_MAX, LONG_LONG_MAX, UNSIGNED_LONG_LONG_MAX, checked_integer, checked_seconds
from .errors import GridlpError
from .graph_input import weighted_graph
from .layout import Layout

STOP_REASONS = {0: "time limit", 1: "effort reached", 2: "optimal: cost meets the lower bound",
                3: "cancelled"}


def _grid_shape(grid_side, rows, columns):
    """(rows, columns) of the grid asked for, or None for the square of
    grid_side."""
    if rows is None and columns is None:
        return None
    if rows is None or columns is None:
        raise ValueError("rows and columns go together: give both or neither")
    rows = checked_integer("rows", rows, 1, INT_MAX)
    columns = checked_integer("columns", columns, 1, INT_MAX)
    if grid_side and (rows, columns) != (grid_side, grid_side):
        raise ValueError("grid_side %d disagrees with a grid of %d x %d" % (grid_side, rows, columns))
    return rows, columns


def _pins(graph, fixed, rows, columns):
    """The library's arrays of pinned node numbers and cells, from
    {node: (row, column)}, checked against the graph and the grid."""
    index = {name: i for i, name in enumerate(graph.names)}
    nodes, cells, taken = [], [], {}
    for name, place in fixed.items():
        if name not in index:
            raise ValueError("fixed names node %r, which is not in the graph" % (name,))
        try:
            row, column = place
        except (TypeError, ValueError):
            raise TypeError("fixed[%r] must be a (row, column) pair, not %r" % (name, place)) from None
        row = checked_integer("the row of fixed node %r" % (name,), row, 0, rows - 1)
        column = checked_integer("the column of fixed node %r" % (name,), column, 0, columns - 1)
        if (row, column) in taken:
            raise ValueError("fixed puts nodes %r and %r on the same cell (%d, %d)"
                             % (taken[(row, column)], name, row, column))
        taken[(row, column)] = name
        nodes.append(index[name])
        cells.append(row * columns + column)
    count = len(nodes)
    return (ctypes.c_int * max(count, 1))(*nodes), (ctypes.c_int * max(count, 1))(*cells), count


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
    shape = _grid_shape(options.gridSide, rows, columns)
    graph = weighted_graph(graph, weight)
    n = graph.node_count
    grid = _library.Grid()
    if shape:
        grid.rows, grid.columns = shape
    if fixed:
        if shape is None:
            side = options.gridSide or _library.call("gridlp_grid_side")(n)
            shape = (side, side)
        # Kept in locals: the arrays must outlive the call.
        pinned_nodes, pinned_cells, grid.fixedCount = _pins(graph, fixed, *shape)
        grid.fixedNodes, grid.fixedCells = pinned_nodes, pinned_cells
    if shape:
        options.grid = ctypes.pointer(grid)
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
