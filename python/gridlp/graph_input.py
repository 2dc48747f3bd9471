"""Turning the graphs callers hold into the library's terms: nodes 0 to n - 1
with their names, and the weight of every pair i < j.

Accepted: a networkx graph (the weight from an edge attribute, 1 where it is
missing; self-loops carry no cost on the grid and are ignored), a square matrix
as a numpy array or a list of lists, and a scipy sparse matrix. A matrix is
symmetric or holds its weights in one triangle only, as the gridlp tool reads
matrix files; its diagonal is ignored.

Where the tool prints a note, a warning says the same: the weights of a pair
given more than one edge (both ways in a directed graph, parallel edges of a
multigraph) add up, as the tool adds up the edges of a DOT or GraphML file,
since the cost of a layout is a sum over the edges; and a pair lighter than
0.5 is no edge of the model.
"""
import ctypes
import math
import numbers
import os
import sys
import warnings

from .errors import GraphInputError

# The least weight of a pair that makes an edge of the model.
LEAST_EDGE_WEIGHT = 0.5


class WeightedGraph:
    """names[i] is the caller's name of node i; pairs maps (i, j), i < j, to a
    weight above 0."""

    def __init__(self, names, pairs):
        self.names = names
        self.pairs = pairs

    @property
    def node_count(self):
        return len(self.names)

    def matrix(self):
        """The symmetric row-major n x n weight matrix. Some row families read
        the pairs from below the diagonal too, so both triangles are filled, as
        the tool fills them."""
        n = self.node_count
        weights = (ctypes.c_double * max(n * n, 1))()
        for (i, j), weight in self.pairs.items():
            weights[i * n + j] = weight
            weights[j * n + i] = weight
        return weights

    def edge_arrays(self):
        """(from, to, weight) ctypes arrays of the pairs, and their count."""
        count = len(self.pairs)
        sources = (ctypes.c_int * max(count, 1))()
        targets = (ctypes.c_int * max(count, 1))()
        weights = (ctypes.c_double * max(count, 1))()
        for k, ((i, j), weight) in enumerate(self.pairs.items()):
            sources[k], targets[k], weights[k] = i, j, weight
        return sources, targets, weights, count


def _checked_weight(value, where):
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise GraphInputError("%s: weight %r is not a number" % (where, value))
    weight = float(value)
    if not math.isfinite(weight):
        raise GraphInputError("%s: weight %r is not finite" % (where, value))
    if weight < 0:
        raise GraphInputError("%s: weight %r is negative; weights must be 0 or more "
                              "(the model sums weight x distance)" % (where, value))
    return weight


def _is_networkx(graph):
    return all(hasattr(graph, name) for name in ("nodes", "edges", "is_directed", "is_multigraph"))


def _from_networkx(graph, weight):
    names = list(graph.nodes())
    index = {name: i for i, name in enumerate(names)}
    pairs = {}
    merged = []
    for u, v, data in graph.edges(data=True):
        if u == v:
            continue
        w = _checked_weight(data.get(weight, 1), "edge %r - %r" % (u, v))
        key = tuple(sorted((index[u], index[v])))
        if key in pairs:
            merged.append(key)
        pairs[key] = pairs.get(key, 0.0) + w
    if merged:
        count = len(set(merged))
        i, j = merged[0]
        warnings.warn("%d %s given more than one edge (parallel or both ways); their weights add up "
                      "(the first: %r - %r)" % (count, "pair of nodes was" if count == 1 else "pairs of nodes were",
                                                 names[i], names[j]), stacklevel=_caller_level())
    return WeightedGraph(names, {key: w for key, w in pairs.items() if w > 0})


def _pairs_of_triangles(n, entries):
    """entries: (i, j, weight) of the matrix, any order, zeros may be left out."""
    upper, lower = {}, {}
    for i, j, value in entries:
        w = _checked_weight(value, "entry (%d, %d)" % (i, j))
        if i < j and w != 0:
            upper[(i, j)] = upper.get((i, j), 0.0) + w
        elif i > j and w != 0:
            lower[(j, i)] = lower.get((j, i), 0.0) + w
    if upper and lower and upper != lower:
        for key in sorted(set(upper) | set(lower)):
            if upper.get(key, 0.0) != lower.get(key, 0.0):
                i, j = key
                raise GraphInputError(
                    "the matrix is not symmetric: entry (%d, %d) is %r but entry (%d, %d) is %r; "
                    "give a symmetric matrix or weights in one triangle only"
                    % (i, j, upper.get(key, 0.0), j, i, lower.get(key, 0.0)))
    return upper if upper else lower


def _not_square(shape):
    return GraphInputError("a weight matrix must be square (n x n), not %s"
                           % " x ".join(str(s) for s in shape))


def _from_sparse(matrix):
    if len(matrix.shape) != 2 or matrix.shape[0] != matrix.shape[1]:
        raise _not_square(matrix.shape)
    coo = matrix.tocoo()
    n = matrix.shape[0]
    entries = zip(coo.row.tolist(), coo.col.tolist(), coo.data.tolist())
    return WeightedGraph(list(range(n)), _pairs_of_triangles(n, entries))


def _from_dense(matrix):
    try:
        import numpy
    except ImportError:
        numpy = None
    if numpy is not None:
        try:
            array = numpy.asarray(matrix)
        except ValueError as error:
            raise GraphInputError("a weight matrix must be square (n x n): %s" % error) from None
        if array.ndim != 2 or array.shape[0] != array.shape[1]:
            raise _not_square(array.shape)
        if array.dtype.kind not in "biuf":
            raise GraphInputError("a weight matrix must hold numbers, not %s values" % array.dtype)
        array = array.astype(float)
        n = array.shape[0]
        rows, columns = numpy.nonzero(array)
        bad = ~numpy.isfinite(array) | (array < 0)
        if bad.any():
            i, j = (int(k) for k in numpy.argwhere(bad)[0])
            _checked_weight(array[i, j].item(), "entry (%d, %d)" % (i, j))
        entries = ((i, j, array[i, j].item()) for i, j in zip(rows.tolist(), columns.tolist()))
        return WeightedGraph(list(range(n)), _pairs_of_triangles(n, entries))
    rows = [list(row) for row in matrix]
    n = len(rows)
    for i, row in enumerate(rows):
        if len(row) != n:
            raise GraphInputError("a weight matrix must be square (n x n): row %d has %d entries, "
                                  "expected %d" % (i, len(row), n))
    entries = ((i, j, rows[i][j]) for i in range(n) for j in range(n))
    return WeightedGraph(list(range(n)), _pairs_of_triangles(n, entries))


def _caller_level():
    # The warning points at the caller's line: the frames of this package
    # between it and warnings.warn are skipped.
    level, frame = 1, sys._getframe(1)
    package = os.path.dirname(os.path.abspath(__file__))
    while frame is not None and os.path.dirname(os.path.abspath(frame.f_code.co_filename)) == package:
        level, frame = level + 1, frame.f_back
    return level


def _warn_light_pairs(graph):
    # The model makes an edge of a weight of 0.5 or more only: a lighter pair
    # is passed on as it was given, but whoever gave it meant an edge.
    light = [(key, w) for key, w in graph.pairs.items() if w < LEAST_EDGE_WEIGHT]
    if not light:
        return
    (i, j), w = light[0]
    warnings.warn("%d %s less than 0.5 and %s of the model (the first: %r - %r, %r)"
                  % (len(light), "edge weighs" if len(light) == 1 else "edges weigh",
                     "is no edge" if len(light) == 1 else "are no edges", graph.names[i], graph.names[j], w),
                  stacklevel=_caller_level())
    if len(light) == len(graph.pairs):
        warnings.warn("every weight is below 0.5, so the model has no edge and every layout costs 0; multiply "
                      "the weights by %r to bring the largest to 1" % (1 / max(graph.pairs.values()),),
                      stacklevel=_caller_level())


def weighted_graph(graph, weight="weight"):
    """The WeightedGraph of any accepted input, with the warnings the tool
    gives as notes."""
    if isinstance(graph, WeightedGraph):
        return graph
    if _is_networkx(graph):
        converted = _from_networkx(graph, weight)
    elif type(graph).__module__.startswith("scipy.sparse"):
        converted = _from_sparse(graph)
    elif isinstance(graph, (str, bytes)) or not hasattr(graph, "__len__"):
        raise GraphInputError("expected a networkx graph, a square matrix (numpy array or list of "
                              "lists) or a scipy sparse matrix, not %s" % type(graph).__name__)
    else:
        converted = _from_dense(graph)
    _warn_light_pairs(converted)
    return converted
