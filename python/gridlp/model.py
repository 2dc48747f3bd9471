"""Writing the model of a graph through gridlp_write_model."""
import ctypes
import os

from . import _library
from .arguments import INT_MAX, checked_integer, checked_path
from .errors import GridlpError
from .graph_input import weighted_graph

# Cut selections by name, as the tool's --cuts option names them: cutMode and
# the family switches it reads.
CUTS = {"default": 0, "all": 2, "none": -1, "triangles": 3}
FAMILY_SWITCHES = {
    "symmetry": "optSymmetry",
    "stars": "optStarCuts",
    "triangles": "optTriangleRows",
    "cliques": "optCliqueCuts",
    "five_cycles": "optFiveNodeCuts",
    "neighbourhood": "optNeighbourhoodCuts",
}


class WriteReport:
    """What a write produced: rows per family (placement, distance, symmetry,
    star, triangle, clique, five_cycle, neighbourhood), bytes written, the
    grid side (the longer side of a grid of one's own), the grid's rows and
    columns, and the run's node count, edge count and edge density."""

    def __init__(self, report, path, grid=None):
        self.path = path
        self.grid_rows = grid.rows if grid is not None and grid.rows else report.iMax
        self.grid_columns = grid.columns if grid is not None and grid.columns else report.iMax
        self.rows = {family: int(report.rows[k]) for k, family in enumerate(_library.ROW_FAMILIES)}
        self.bytes = int(report.bytesWritten)
        self.grid_side = report.iMax
        self.nodes = report.nNodes
        self.edges = report.nEdges
        self.edge_density = report.edgeDensity

    @property
    def total_rows(self):
        return sum(self.rows.values())

    def __repr__(self):
        return "WriteReport(%r: %d bytes, %d rows, grid %d x %d)" % (
            self.path, self.bytes, self.total_rows, self.grid_rows, self.grid_columns)


def options_for(cuts, fill_grid, dialect):
    """The library's options for a cut selection: a name of CUTS, or a
    collection of family names of FAMILY_SWITCHES for exactly those families."""
    options = _library.Options()
    _library.call("gridlp_default_options")(ctypes.byref(options))
    if isinstance(cuts, str):
        if cuts not in CUTS:
            raise ValueError("cuts must be one of %s or a set of families (%s), not %r"
                             % (", ".join(CUTS), ", ".join(FAMILY_SWITCHES), cuts))
        options.cutMode = CUTS[cuts]
    else:
        options.cutMode = 1
        for family in cuts:
            if family not in FAMILY_SWITCHES:
                raise ValueError("unknown family %r; the families are %s"
                                 % (family, ", ".join(FAMILY_SWITCHES)))
            setattr(options, FAMILY_SWITCHES[family], 1)
    if dialect not in _library.DIALECTS:
        raise ValueError("dialect must be one of %s, not %r" % (", ".join(_library.DIALECTS), dialect))
    options.fillGrid = 1 if fill_grid else 0
    options.dialect = _library.DIALECTS[dialect]
    return options


def grid_for(graph, rows, columns, fixed):
    """The library's grid for rows x columns and the pins fixed = {node:
    (row, column)} of graph (a WeightedGraph), or None for the default
    square. Node names are the graph's own (networkx), or indices for a
    matrix. Returns (grid, arrays): the arrays back the grid's pointers and
    must live as long as it."""
    if rows is None and columns is None and not fixed:
        return None, ()
    if (rows is None) != (columns is None):
        raise ValueError("rows and columns go together: give both, or neither")
    rows = 0 if rows is None else checked_integer("rows", rows, 1, INT_MAX)
    columns = 0 if columns is None else checked_integer("columns", columns, 1, INT_MAX)
    fixed = dict(fixed or {})
    index = {name: i for i, name in enumerate(graph.names)}
    nodes, cells = [], []
    for node, place in fixed.items():
        if node not in index:
            raise ValueError("pinned node %r is not a node of the graph" % (node,))
        try:
            row, column = place
        except (TypeError, ValueError):
            raise TypeError("the pin of node %r must be a (row, column) pair, not %r" % (node, place)) from None
        row = checked_integer("the row of node %r" % (node,), row, 0, INT_MAX)
        column = checked_integer("the column of node %r" % (node,), column, 0, INT_MAX)
        side = _library.call("gridlp_grid_side")(graph.node_count)
        height, width = (rows, columns) if rows else (side, side)
        if row >= height or column >= width:
            raise ValueError("node %r is pinned to (%d, %d), outside the grid" % (node, row, column))
        nodes.append(index[node])
        cells.append(row * width + column)
    node_array = (ctypes.c_int * max(len(nodes), 1))(*nodes)
    cell_array = (ctypes.c_int * max(len(cells), 1))(*cells)
    grid = _library.Grid(rows, columns, len(nodes), node_array, cell_array)
    return grid, (node_array, cell_array)


def write_model(graph, path, cuts="default", fill_grid=False, dialect="exact", weight="weight",
                rows=None, columns=None, fixed=None):
    """Writes the integer program of graph's grid layout to path (CPLEX LP).

    graph: a networkx graph (edge weights from the attribute named by weight,
    1 where missing), a square matrix (numpy array, list of lists, scipy
    sparse). cuts: "default", "all", "none", "triangles", or a set of
    families such as {"symmetry", "cliques"}. The file is replaced only once
    written whole; a failure raises GridlpError with the library's message and
    leaves any earlier file untouched, and so does Ctrl-C, which stops the
    write (or the wait for a FIFO's reader) and raises KeyboardInterrupt.
    A path holding a NUL character raises ValueError, as open() does.
    rows, columns: the grid of the model (both or neither; rows * columns at
    least the node count), by default the square of side grid_side. fixed:
    {node: (row, column)} pins nodes to cells (on the default square when no
    rows and columns are given); a pin outside the grid, of a node not in the
    graph, or two pins on one cell raise ValueError or GridlpError.
    Returns a WriteReport."""
    encoded_path = checked_path("path", path)
    graph = weighted_graph(graph, weight)
    options = options_for(cuts, fill_grid, dialect)
    grid, _arrays = grid_for(graph, rows, columns, fixed)
    if grid is not None:
        options.grid = ctypes.pointer(grid)
    report = _library.Report()
    n = graph.node_count
    status = _library.call_interruptibly("gridlp_write_model", options, graph.matrix(), n, n,
                                         ctypes.byref(options), encoded_path, ctypes.byref(report))
    if status != 0:
        raise GridlpError(report.message.decode(errors="replace"), status, report.systemError)
    return WriteReport(report, os.fspath(path), grid)
