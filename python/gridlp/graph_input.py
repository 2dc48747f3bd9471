"""Turning the graphs callers hold into the library's terms: nodes 0 to n - 1
with their names, and the weight of every pair i < j.

Accepted: a networkx graph (the weight from an edge attribute, 1 where it is
missing; parallel edges of a multigraph add up; self-loops carry no cost on
the grid and are ignored), a square matrix as a numpy array or a list of
lists, and a scipy sparse matrix. A matrix is symmetric or holds its weights in
one triangle only, as the gridlp tool reads matrix files; its diagonal is
ignored.
"""
import ctypes
import math
import numbers

from .errors import GraphInputError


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
    directed = {}
    for u, v, data in graph.edges(data=True):
        if u == v:
            continue
        value = data.get(weight, 1)
        w = _checked_weight(value, "edge %r - %r" % (u, v))
        key = (index[u], index[v]) if graph.is_directed() else tuple(sorted((index[u], index[v])))
        directed[key] = directed.get(key, 0.0) + w if graph.is_multigraph() else w
    pairs = {}
    for (i, j), w in directed.items():
        if i > j and (j, i) in directed:
            if directed[(j, i)] != w:
                raise GraphInputError("edge %r -> %r has weight %r but %r -> %r has %r; the grid "
                                      "distance has no direction, so give both the same weight"
                                      % (names[j], names[i], directed[(j, i)], names[i], names[j], w))
            continue
        if w > 0:
            pairs[(min(i, j), max(i, j))] = w
    return WeightedGraph(names, pairs)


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


def weighted_graph(graph, weight="weight"):
    """The WeightedGraph of any accepted input."""
    if isinstance(graph, WeightedGraph):
        return graph
    if _is_networkx(graph):
        return _from_networkx(graph, weight)
    if type(graph).__module__.startswith("scipy.sparse"):
        return _from_sparse(graph)
    if isinstance(graph, (str, bytes)) or not hasattr(graph, "__len__"):
        raise GraphInputError("expected a networkx graph, a square matrix (numpy array or list of "
                              "lists) or a scipy sparse matrix, not %s" % type(graph).__name__)
    return _from_dense(graph)
