"""gridlp: lay the nodes of a weighted graph out on a square grid, one node per
cell, minimising the sum of edge weight x grid (row plus column) distance.

    write_model(graph, path)   the integer program (CPLEX LP) through libgridlp
    search_layout(graph)       a layout from the library's search, with a lower bound
    solve(graph)               the layout a MIP solver finds, through the gridlp tool
                               (Ctrl-C raises KeyboardInterrupt with .layout, the best so far)
    Layout.pos()               positions for networkx.draw

graph is a networkx graph, a square numpy array or list of lists, or a scipy
sparse matrix. As in the gridlp tool, the weights of a pair given more than
one edge (both ways in a DiGraph, parallel edges) add up and a pair lighter
than 0.5 is no edge of the model; each gives a warning.
"""
from .errors import GraphInputError, GridlpError
from .layout import Layout
from .model import WriteReport, write_model
from .search import search_layout
from .solve import solve
from . import _library


def library_version():
    """Version of the loaded libgridlp.so."""
    return _library.call("gridlp_version")().decode()


__all__ = ["GraphInputError", "GridlpError", "Layout", "WriteReport", "library_version",
           "search_layout", "solve", "write_model"]
