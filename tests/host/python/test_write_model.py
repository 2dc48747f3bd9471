"""write_model: the same file as the tool's for the same graph, its report,
and the failures that must come back as exceptions."""
import errno
import os

import networkx as nx
import numpy as np
import pytest

import gridlp
from conftest import run_tool, tool_stats


def village():
    # Names out of sorted order, one edge without a weight (1), one below
    # 0.5 (no edge of the model), an isolated node.
    graph = nx.Graph()
    graph.add_nodes_from(["well", "mill", "lonely"])
    graph.add_edge("well", "mill", weight=3)
    graph.add_edge("mill", "farm", weight=0.25)
    graph.add_edge("farm", "well")
    graph.add_edge("inn", "farm", weight=2.5)
    graph.add_edge("inn", "mill", weight=7)
    return graph


def as_edge_list(graph):
    # Every node alone on a line first, so the tool numbers them in the same order.
    lines = [str(node) for node in graph.nodes]
    lines += ["%s %s %r" % (u, v, float(data.get("weight", 1))) for u, v, data in graph.edges(data=True)]
    return ("\n".join(lines) + "\n").encode()


def as_matrix_text(matrix):
    return "".join(" ".join(repr(float(v)) for v in row) + "\n" for row in matrix).encode()


UPPER_ONLY = np.array([[0, 1, 0, 2, 0],
                       [0, 0, 1.5, 0, 0],
                       [0, 0, 0, 1, 1],
                       [0, 0, 0, 0, 4],
                       [0, 0, 0, 0, 0]])

# (name, graph, write_model arguments, its input to the tool, tool options)
CASES = [
    ("networkx, default cuts", village(), {}, as_edge_list(village()), []),
    ("networkx, all cuts on a full grid", village(), {"cuts": "all", "fill_grid": True},
     as_edge_list(village()), ["--cuts", "all", "--fill-grid"]),
    ("numpy, upper triangle, portable", UPPER_ONLY, {"dialect": "portable"},
     as_matrix_text(UPPER_ONLY), ["--dialect", "portable"]),
    ("list of lists, lower triangle, two families", UPPER_ONLY.T.tolist(),
     {"cuts": {"symmetry", "cliques"}}, as_matrix_text(UPPER_ONLY.T), ["--symmetry", "--cliques"]),
    ("numpy, symmetric, no cuts", UPPER_ONLY + UPPER_ONLY.T, {"cuts": "none"},
     as_matrix_text(UPPER_ONLY + UPPER_ONLY.T), ["--cuts", "none"]),
]


@pytest.mark.parametrize("name, graph, arguments, tool_input, tool_options", CASES,
                         ids=[case[0] for case in CASES])
def test_same_file_and_figures_as_the_tool(tool, tmp_path, name, graph, arguments, tool_input,
                                           tool_options):
    ours = tmp_path / "python.lp"
    theirs = tmp_path / "tool.lp"
    report = gridlp.write_model(graph, ours, **arguments)
    done = run_tool(tool, "write", "-", "-o", str(theirs), "--stats", *tool_options, stdin=tool_input)
    assert ours.read_bytes() == theirs.read_bytes()

    stats = tool_stats(done.stderr)
    assert report.bytes == os.path.getsize(ours) == int(stats["bytes"])
    assert report.grid_side == int(stats["iMax"])
    assert (report.nodes, report.edges) == (int(stats["nNodes"]), int(stats["nEdges"]))
    for family, label in [("placement", "placement"), ("distance", "distance"), ("symmetry", "symmetry"),
                          ("star", "star"), ("triangle", "triangle"), ("clique", "clique"),
                          ("five_cycle", "five-cycle"), ("neighbourhood", "neighbourhood")]:
        assert report.rows[family] == int(stats["rows " + label]), family
    assert report.total_rows == int(stats["rows total"])


def test_weight_attribute_is_chosen_by_name(tmp_path):
    graph = nx.Graph()
    graph.add_edge("a", "b", weight=1, traffic=5)
    graph.add_edge("b", "c", weight=1, traffic=2)
    gridlp.write_model(graph, tmp_path / "m.lp", weight="traffic", cuts="none")
    assert (tmp_path / "m.lp").read_text().split("\n")[1] == "+5d_0_1 +2d_1_2 "


def test_unopenable_path_raises_and_the_interpreter_goes_on(tmp_path):
    (tmp_path / "m.lp").write_text("earlier model\n")
    bad = tmp_path / "no such directory" / "m.lp"
    with pytest.raises(gridlp.GridlpError) as raised:
        gridlp.write_model([[0, 1], [1, 0]], bad)
    assert raised.value.errno == errno.ENOENT
    assert str(bad) in raised.value.message
    assert os.strerror(errno.ENOENT) in raised.value.message
    assert not bad.parent.exists()
    # Still alive, and the next write works.
    report = gridlp.write_model([[0, 1], [1, 0]], tmp_path / "m.lp")
    assert report.bytes == os.path.getsize(tmp_path / "m.lp")


def negative_edge():
    graph = nx.Graph()
    graph.add_edge("a", "b", weight=1)
    graph.add_edge("b", "c", weight=-2)
    return graph


@pytest.mark.parametrize("graph, words", [
    (negative_edge(), ["'b' - 'c'", "negative"]),
    (np.array([[0, -1], [-1, 0]]), ["(0, 1)", "negative"]),
    (np.zeros((2, 3)), ["square", "2 x 3"]),
    ([[0, 1, 2], [1, 0]], ["square"]),
    (np.array([[0, 1], [2, 0]]), ["not symmetric", "(0, 1)"]),
    (np.array([[0, float("nan")], [0, 0]]), ["not finite"]),
    ([["a", "b"], ["c", "d"]], ["numbers"]),
], ids=["negative edge", "negative entry", "not square", "ragged", "asymmetric", "NaN", "text"])
def test_bad_graphs_are_refused_before_writing(tmp_path, graph, words):
    path = tmp_path / "m.lp"
    with pytest.raises(gridlp.GraphInputError) as raised:
        gridlp.write_model(graph, path)
    for word in words:
        assert word in str(raised.value)
    assert not path.exists()


def test_scipy_sparse_matrix_gives_the_file_of_its_dense_form(tmp_path):
    sparse = pytest.importorskip("scipy.sparse")
    # One triangle, stored with a duplicate entry that sparse matrices add up.
    rows, columns, values = [0, 0, 1, 2, 2, 3, 3], [1, 3, 2, 3, 4, 4, 4], [1, 2, 1.5, 1, 1, 1, 3]
    matrix = sparse.coo_matrix((values, (rows, columns)), shape=(5, 5)).tocsr()
    gridlp.write_model(matrix, tmp_path / "sparse.lp", cuts="all")
    gridlp.write_model(UPPER_ONLY + UPPER_ONLY.T, tmp_path / "dense.lp", cuts="all")
    assert (tmp_path / "sparse.lp").read_bytes() == (tmp_path / "dense.lp").read_bytes()
    with pytest.raises(gridlp.GraphInputError, match="square"):
        gridlp.write_model(sparse.csr_matrix((2, 3)), tmp_path / "m.lp")


def test_grid_of_ones_own_with_pinned_nodes(tmp_path):
    graph = village()  # well, mill, lonely, farm, inn
    path = tmp_path / "m.lp"
    report = gridlp.write_model(graph, path, rows=2, columns=3, fixed={"mill": (1, 2), "inn": (0, 0)})
    text = path.read_text()
    # The pins as rows, by the nodes' indices in the graph's order.
    assert "\n+ x_1_1_2 = 1\n" in text and "\n+ x_4_0_0 = 1\n" in text
    binaries = text.split("Binaries\n")[1].split("End\n")[0].split()
    assert len(binaries) == 5 * 2 * 3 and "x_0_1_2" in binaries and "x_0_2_0" not in binaries
    assert (report.grid_rows, report.grid_columns, report.grid_side) == (2, 3, 3)
    # Without a grid, the default square: the same file as before.
    gridlp.write_model(graph, tmp_path / "a.lp")
    gridlp.write_model(graph, tmp_path / "b.lp", rows=None, columns=None, fixed={})
    assert (tmp_path / "a.lp").read_bytes() == (tmp_path / "b.lp").read_bytes()


@pytest.mark.parametrize("arguments, error, words", [
    ({"rows": 2}, ValueError, ["both"]),
    ({"rows": 0, "columns": 3}, ValueError, ["rows"]),
    ({"rows": 2, "columns": 2}, gridlp.GridlpError, ["fewer than the 5 nodes"]),
    ({"rows": 2, "columns": 3, "fixed": {"castle": (0, 0)}}, ValueError, ["castle", "not a node"]),
    ({"rows": 2, "columns": 3, "fixed": {"well": (2, 0)}}, ValueError, ["outside the grid"]),
    ({"rows": 2, "columns": 3, "fixed": {"well": 4}}, TypeError, ["(row, column)"]),
    ({"rows": 2, "columns": 3, "fixed": {"well": (1, 1), "mill": (1, 1)}}, gridlp.GridlpError,
     ["both pinned to cell 4"]),
], ids=["rows alone", "zero rows", "too few cells", "unknown node", "pin outside", "pin not a pair",
        "two pins on one cell"])
def test_bad_grids_and_pins_are_refused(tmp_path, arguments, error, words):
    path = tmp_path / "m.lp"
    with pytest.raises(error) as raised:
        gridlp.write_model(village(), path, **arguments)
    for word in words:
        assert word in str(raised.value)
    assert not path.exists()
