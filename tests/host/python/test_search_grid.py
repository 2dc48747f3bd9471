"""search_layout on a grid of rows x columns with pinned nodes: the layout
lies inside the grid, keeps the pins and is no cheaper than the optimum found
by trying every placement; bad shapes and pins are refused."""
import itertools

import networkx as nx
import pytest

import gridlp


def cost_of(graph, cells):
    return sum(data.get("weight", 1) * (abs(cells[u][0] - cells[v][0]) + abs(cells[u][1] - cells[v][1]))
               for u, v, data in graph.edges(data=True))


def optimum(graph, rows, columns, fixed):
    free = [v for v in graph.nodes if v not in fixed]
    open_cells = [(r, c) for r in range(rows) for c in range(columns) if (r, c) not in fixed.values()]
    best = float("inf")
    for chosen in itertools.permutations(open_cells, len(free)):
        best = min(best, cost_of(graph, dict(fixed, **dict(zip(free, chosen)))))
    return best


def weighted_path():
    graph = nx.Graph()
    for k, (u, v) in enumerate(zip("abcdef", "bcdef")):
        graph.add_edge(u, v, weight=1 + k % 3)
    graph.add_edge("a", "d", weight=2)
    return graph


CASES = [
    ("2 x 4, one pin", 2, 4, {"c": (1, 3)}),
    ("1 x 7, two pins", 1, 7, {"a": (0, 6), "f": (0, 0)}),
    ("3 x 3, corner pin", 3, 3, {"b": (2, 2)}),
]


@pytest.mark.parametrize("rows, columns, fixed", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_layout_keeps_pins_inside_the_grid(rows, columns, fixed):
    graph = weighted_path()
    layout = gridlp.search_layout(graph, time_limit=0, effort=20000, threads=2, rows=rows, columns=columns,
                                  fixed=fixed)
    assert (layout.rows, layout.columns) == (rows, columns)
    assert layout.grid_side == (rows if rows == columns else 0)
    assert set(layout.cells) == set(graph.nodes)
    assert len(set(layout.cells.values())) == len(layout.cells)
    assert all(0 <= r < rows and 0 <= c < columns for r, c in layout.cells.values())
    assert all(layout.cells[node] == cell for node, cell in fixed.items())
    assert layout.cost == pytest.approx(cost_of(graph, layout.cells))
    best = optimum(graph, rows, columns, fixed)
    assert layout.bound <= best + 1e-9 <= layout.cost + 2e-9
    if layout.optimal:
        assert layout.cost == best
    assert len(layout.grid()) == rows and all(len(row) == columns for row in layout.grid())


def test_pins_on_the_default_square(tmp_path):
    graph = weighted_path()
    layout = gridlp.search_layout(graph, time_limit=0, effort=5000, fixed={"e": (3, 3)})
    assert layout.cells["e"] == (3, 3)
    side = gridlp.write_model(graph, tmp_path / "m.lp", cuts="none").grid_side
    assert layout.rows == layout.columns == layout.grid_side == side


REFUSALS = [
    ({"rows": 2}, ValueError, "both or neither"),
    ({"rows": 0, "columns": 4}, ValueError, "rows"),
    ({"rows": 2, "columns": 4, "grid_side": 3}, ValueError, "disagrees"),
    ({"rows": 2, "columns": 4, "fixed": {"z": (0, 0)}}, ValueError, "not in the graph"),
    ({"rows": 2, "columns": 4, "fixed": {"a": (2, 0)}}, ValueError, "row"),
    ({"rows": 2, "columns": 4, "fixed": {"a": (0, 1), "b": (0, 1)}}, ValueError, "same cell"),
    ({"rows": 2, "columns": 4, "fixed": {"a": 3}}, TypeError, "pair"),
]


@pytest.mark.parametrize("arguments, error, words", REFUSALS)
def test_bad_shapes_and_pins_are_refused(arguments, error, words):
    with pytest.raises(error) as raised:
        gridlp.search_layout(weighted_path(), time_limit=0.1, **arguments)
    assert words in str(raised.value)


def test_too_few_cells_carry_the_library_message():
    with pytest.raises(gridlp.GridlpError) as raised:
        gridlp.search_layout(weighted_path(), time_limit=0.1, rows=1, columns=5)
    assert raised.value.code == 1 and "fewer than the 6 nodes" in raised.value.message
