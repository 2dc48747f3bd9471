"""The grid a caller asks for (rows x columns) and the nodes pinned to its
cells, checked and turned into the library's gridlp_grid; one rule for the
search and the model."""
import ctypes

from . import _library
from .arguments import INT_MAX, checked_integer


def grid_shape(rows, columns, grid_side=0):
    """(rows, columns) of the grid asked for, or None for the default square
    (of grid_side, when that is above 0). rows and columns go together, and a
    grid_side above 0 must equal both."""
    if rows is None and columns is None:
        return None
    if rows is None or columns is None:
        raise ValueError("rows and columns go together: give both or neither")
    rows = checked_integer("rows", rows, 1, INT_MAX)
    columns = checked_integer("columns", columns, 1, INT_MAX)
    if grid_side and (rows, columns) != (grid_side, grid_side):
        raise ValueError("grid_side %d disagrees with a grid of %d x %d" % (grid_side, rows, columns))
    return rows, columns


class LibraryGrid:
    """A gridlp_grid and the arrays behind its pointers, which must live as
    long as it: keep this object for the length of the call."""

    def __init__(self, grid, arrays, rows, columns):
        self.grid = grid
        self.arrays = arrays
        self.rows = rows
        self.columns = columns

    def pointer(self):
        return ctypes.pointer(self.grid)


def checked_pins(graph, fixed, rows=None, columns=None):
    """[(node index, row, column)] of fixed = {node: (row, column)}, nodes named
    as in graph (a WeightedGraph). A node not in the graph or a cell already
    pinned raises ValueError, a pin that is not a pair TypeError; with rows and
    columns, so does a cell outside them (without, whoever knows the grid
    checks the cells)."""
    index = {name: i for i, name in enumerate(graph.names)}
    pins, taken = [], {}
    for name, place in dict(fixed or {}).items():
        if name not in index:
            raise ValueError("fixed names %r, which is not a node of the graph" % (name,))
        try:
            row, column = place
        except (TypeError, ValueError):
            raise TypeError("fixed[%r] must be a (row, column) pair, not %r" % (name, place)) from None
        row = checked_integer("the row of fixed node %r" % (name,), row, 0, INT_MAX)
        column = checked_integer("the column of fixed node %r" % (name,), column, 0, INT_MAX)
        if rows is not None and (row >= rows or column >= columns):
            raise ValueError("fixed puts node %r on row %d, column %d: outside the grid of %d x %d"
                             % (name, row, column, rows, columns))
        if (row, column) in taken:
            raise ValueError("fixed puts nodes %r and %r on the same cell (%d, %d)"
                             % (taken[(row, column)], name, row, column))
        taken[(row, column)] = name
        pins.append((index[name], row, column))
    return pins


def library_grid(graph, shape, fixed, default_side):
    """The library's grid for shape (from grid_shape; None: the square of
    default_side) and the pins fixed (as checked_pins takes them), or None
    when neither asks for anything."""
    if shape is None and not fixed:
        return None
    height, width = shape if shape else (default_side, default_side)
    pins = checked_pins(graph, fixed, height, width)
    node_array = (ctypes.c_int * max(len(pins), 1))(*[node for node, _, _ in pins])
    cell_array = (ctypes.c_int * max(len(pins), 1))(*[row * width + column for _, row, column in pins])
    rows, columns = shape if shape else (0, 0)
    grid = _library.Grid(rows, columns, len(pins), node_array, cell_array)
    return LibraryGrid(grid, (node_array, cell_array), height, width)
