"""search_layout and solve: valid layouts on the model's grid, whose cost the
test recomputes from the graph, with names mapped back; failures carry the
library's or the tool's message."""
import os

import networkx as nx
import numpy as np
import pytest

import gridlp


def recomputed_cost(graph, cells, weight="weight"):
    # The model's objective: weight x (row + column distance) over the pairs
    # of weight 0.5 or more.
    total = 0.0
    for u, v, data in graph.edges(data=True):
        w = data.get(weight, 1)
        if u != v and w >= 0.5:
            (r1, c1), (r2, c2) = cells[u], cells[v]
            total += w * (abs(r1 - r2) + abs(c1 - c2))
    return total


def assert_valid(layout, graph, tmp_path):
    assert set(layout.cells) == set(graph.nodes)
    assert len(set(layout.cells.values())) == len(layout.cells)
    assert all(0 <= r < layout.grid_side and 0 <= c < layout.grid_side for r, c in layout.cells.values())
    assert layout.grid_side == gridlp.write_model(graph, tmp_path / "m.lp", cuts="none").grid_side
    assert layout.cost == pytest.approx(recomputed_cost(graph, layout.cells))
    assert layout.bound <= layout.cost + 1e-9
    if layout.optimal:
        assert layout.bound == pytest.approx(layout.cost)


def named_graph():
    graph = nx.Graph()
    graph.add_node("alone")
    graph.add_edge("Île de France", "a b", weight=2)
    graph.add_edge("a b", 3, weight=1.5)
    graph.add_edge(3, ("t", 1), weight=0.25)   # below 0.5: no edge, no cost
    graph.add_edge(("t", 1), "Île de France")  # no weight: 1
    graph.add_edge(3, "Île de France", weight=4)
    return graph


GRAPHS = [
    ("names of every kind", named_graph()),
    ("karate club", nx.karate_club_graph()),
    ("grid 4 x 4 relabelled", nx.relabel_nodes(nx.grid_2d_graph(4, 4), lambda rc: "%d-%d" % rc)),
]


@pytest.mark.parametrize("graph", [g for _, g in GRAPHS], ids=[name for name, _ in GRAPHS])
def test_search_layout_is_valid_and_costed(graph, tmp_path):
    layout = gridlp.search_layout(graph, time_limit=0.5, seed=7)
    assert_valid(layout, graph, tmp_path)


def test_search_finds_and_proves_a_path_and_takes_matrices():
    path = gridlp.search_layout(nx.path_graph(["a", "b", "c", "d"]), time_limit=0.5)
    assert (path.cost, path.optimal) == (3, True)
    assert path.bound_method  # what proved it, as the library names it
    # The 4-cycle as a matrix with its weights above the diagonal: a unit square.
    square = np.zeros((4, 4))
    square[0, 1] = square[1, 2] = square[2, 3] = square[0, 3] = 1
    layout = gridlp.search_layout(square, time_limit=0.5)
    assert layout.cost == 4 and set(layout.cells) == {0, 1, 2, 3}
    rows = [r for r, _ in layout.cells.values()]
    columns = [c for _, c in layout.cells.values()]
    assert max(rows) - min(rows) == 1 and max(columns) - min(columns) == 1


def test_search_errors_carry_the_library_message():
    with pytest.raises(gridlp.GridlpError) as raised:
        gridlp.search_layout(nx.path_graph(5), grid_side=2)
    assert raised.value.code == 1  # GRIDLP_ERROR_ARGUMENT
    assert "2" in raised.value.message and raised.value.message.strip()


@pytest.mark.parametrize("solver", ["highs", "cbc", "glpk", "exact"])
def test_solve_gives_the_proven_optimum_with_names(solver, tool, tmp_path):
    graph = named_graph()
    layout = gridlp.solve(graph, solver=solver, tool=tool)
    assert_valid(layout, graph, tmp_path)
    assert layout.optimal
    if solver == "exact":
        assert layout.bound_method == "exact search"
    # No layout can beat the solver's; the search's may only match it.
    assert layout.cost <= gridlp.search_layout(graph, time_limit=0.5).cost


def test_solve_failure_raises_with_the_tool_message(tool, tmp_path, monkeypatch):
    monkeypatch.setenv("PATH", str(tmp_path))  # no cbc to be found
    with pytest.raises(gridlp.GridlpError) as raised:
        gridlp.solve(nx.path_graph(3), solver="cbc", tool=tool)
    assert raised.value.code == 4
    assert "cbc" in raised.value.message
    with pytest.raises(gridlp.GridlpError, match="cannot be run: No such file"):
        gridlp.solve(nx.path_graph(3), tool=os.path.join(str(tmp_path), "no-gridlp"))


# Stand-ins for the tool, as shell scripts: what each writes to the file of
# its last argument (--json FILE) and how it ends.
ANSWER_FILE = 'for last; do :; done\n'
NOT_THE_TOOL = [
    ("ends at once without an answer", "exit 0", "wrote no answer"),
    ("answers with text", ANSWER_FILE + 'echo "optimal" > "$last"', "not JSON"),
    ("answers with other JSON", ANSWER_FILE + 'echo \'{"nodes": 3}\' > "$last"', "no field 'gridSide'"),
    ("leaves a node out", ANSWER_FILE + 'cat > "$last" <<END\n{"gridSide": 2, "cost": 1, "bound": 1, '
     '"optimal": true, "status": "optimal", "solver": "stand-in", "nodes": [{"name": "0", "row": 0, '
     '"column": 0}, {"name": "1", "row": 0, "column": 1}]}\nEND', "2 of 3 nodes"),
    ("is killed", "kill -KILL $$", "SIGKILL"),
]


@pytest.mark.parametrize("script, words", [case[1:] for case in NOT_THE_TOOL],
                         ids=[case[0] for case in NOT_THE_TOOL])
def test_solve_without_an_answer_raises_gridlp_error(tmp_path, script, words):
    stand_in = tmp_path / "stand-in"
    stand_in.write_text("#!/bin/sh\n" + script + "\n")
    stand_in.chmod(0o755)
    with pytest.raises(gridlp.GridlpError) as raised:
        gridlp.solve(nx.path_graph(3), tool=str(stand_in))
    assert words in raised.value.message
