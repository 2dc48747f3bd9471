"""solve as the README shows it, and the graph conventions solve shares with
the tool: a DiGraph's two directions add up, light weights are no edges, each
with a warning where the tool prints a note."""
import os
import subprocess
import sys
import warnings

import networkx as nx
import pytest

import gridlp
from conftest import run_tool


def test_solve_finds_the_tool_beside_the_library_of_the_build_tree(tmp_path):
    # The README's own command: only GRIDLP_LIBRARY set, no gridlp on the PATH.
    env = {k: v for k, v in os.environ.items() if k != "GRIDLP_TOOL"}
    env["PATH"] = "/usr/bin:/bin"
    code = ("import networkx as nx, gridlp\n"
            "from gridlp.solve import find_tool\n"
            "print(find_tool())\n"
            "print(gridlp.solve(nx.petersen_graph()))\n")
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, env=env, capture_output=True, text=True,
                          timeout=300)
    assert done.returncode == 0, done.stderr
    tool, layout = done.stdout.splitlines()
    assert os.path.samefile(tool, os.environ["GRIDLP_TOOL"])
    # The Petersen graph's optimum on the 5 x 5 grid, proven by the exact search.
    assert layout == "Layout(10 nodes on a 5 x 5 grid, cost 23, bound 23, optimal)"


def test_solve_has_the_default_time_limit_and_none_for_no_limit(tmp_path):
    # A stand-in for the tool that writes its arguments where the layout goes.
    stand_in = tmp_path / "gridlp"
    stand_in.write_text('#!/bin/sh\necho "$@" > "%s"\nexit 3\n' % (tmp_path / "arguments"))
    stand_in.chmod(0o755)
    for given, expected in (({}, "--time-limit 60.0"), ({"time_limit": None}, None),
                            ({"time_limit": 2.5}, "--time-limit 2.5")):
        with pytest.raises(gridlp.GridlpError):
            gridlp.solve(nx.path_graph(3), tool=str(stand_in), **given)
        arguments = (tmp_path / "arguments").read_text()
        if expected:
            assert expected in arguments
        else:
            assert "--time-limit" not in arguments


def two_way_digraph():
    graph = nx.DiGraph()
    graph.add_edge("a", "b", weight=2)
    graph.add_edge("b", "a", weight=3)
    graph.add_edge("b", "c", weight=1)
    graph.add_edge("c", "d", weight=1)
    return graph


def test_a_digraph_adds_up_both_directions_as_the_tool_does(tmp_path, tool):
    with pytest.warns(UserWarning, match=r"1 pair of nodes was given more than one edge \(parallel or both ways\); "
                                         r"their weights add up \(the first: 'a' - 'b'\)"):
        layout = gridlp.search_layout(two_way_digraph(), time_limit=0.5)
    assert (layout.cost, layout.optimal) == (7, True)  # a - b weighs 5: next to each other
    # The same model as the tool writes for the digraph in DOT.
    dot = tmp_path / "g.dot"
    dot.write_text("digraph { a -> b [weight=2]; b -> a [weight=3]; b -> c [weight=1]; c -> d [weight=1] }\n")
    with pytest.warns(UserWarning, match="weights add up"):
        gridlp.write_model(two_way_digraph(), tmp_path / "ours.lp")
    done = run_tool(tool, "write", str(dot), "-o", str(tmp_path / "tools.lp"))
    assert b"their weights add up" in done.stderr
    assert (tmp_path / "ours.lp").read_bytes() == (tmp_path / "tools.lp").read_bytes()
    # A multigraph's parallel edges add up the same way.
    parallel = nx.MultiGraph([("a", "b", {"weight": 2}), ("a", "b", {"weight": 3}), ("b", "c", {}), ("c", "d", {})])
    with pytest.warns(UserWarning, match="1 pair of nodes was given more than one edge"):
        assert gridlp.search_layout(parallel, time_limit=0.5).cost == 7


def test_light_weights_are_no_edges_with_a_warning():
    graph = nx.Graph([("a", "b", {"weight": 1}), ("b", "c", {"weight": 0.3}), ("c", "d", {"weight": 0.2})])
    with pytest.warns(UserWarning) as caught:
        layout = gridlp.search_layout(graph, time_limit=0.5)
    assert [str(w.message) for w in caught] == [
        "2 edges weigh less than 0.5 and are no edges of the model (the first: 'b' - 'c', 0.3)"]
    assert layout.cost == 1
    # Every weight light: a second warning says what the layout would cost.
    with pytest.warns(UserWarning) as caught:
        gridlp.search_layout([[0, 0.25], [0.25, 0]], time_limit=0.5)
    assert [str(w.message) for w in caught] == [
        "1 edge weighs less than 0.5 and is no edge of the model (the first: 0 - 1, 0.25)",
        "every weight is below 0.5, so the model has no edge and every layout costs 0; multiply the weights "
        "by 4.0 to bring the largest to 1"]
    # The warnings point at the caller's line, not into the package.
    assert caught[0].filename == __file__
    # Weights of 0.5 or more warn of nothing.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        gridlp.search_layout(nx.path_graph(3), time_limit=0.2)


def test_solve_on_a_grid_of_its_own_keeps_the_pins_and_agrees_with_the_exact_search():
    graph = nx.petersen_graph()
    pins = {0: (0, 0), 5: (1, 4)}
    exact = gridlp.solve(graph, solver="exact", time_limit=30, rows=2, columns=5, fixed=pins)
    highs = gridlp.solve(graph, solver="highs", time_limit=60, rows=2, columns=5, fixed=pins, seed=None, threads=2)
    for layout in (exact, highs):
        assert (layout.rows, layout.columns, layout.grid_side) == (2, 5, 0)
        assert all(layout.cells[node] == cell for node, cell in pins.items())
        assert len(set(layout.cells.values())) == 10
        assert all(0 <= r < 2 and 0 <= c < 5 for r, c in layout.cells.values())
    assert exact.optimal and highs.optimal and exact.cost == highs.cost


@pytest.mark.parametrize("arguments, error, words", [
    ({"rows": 2}, ValueError, "both or neither"),
    ({"fixed": {99: (0, 0)}}, ValueError, "not a node"),
    ({"fixed": {0: (1, 1), 1: (1, 1)}}, ValueError, "same cell"),
    ({"rows": 2, "columns": 5, "fixed": {0: (2, 0)}}, ValueError, "outside the grid"),
    ({"fixed": {0: (40, 0)}}, gridlp.GridlpError, "outside the grid"),
    ({"seed": -1}, ValueError, "seed"),
])
def test_solve_refuses_bad_grids_pins_and_seeds(arguments, error, words):
    with pytest.raises(error) as raised:
        gridlp.solve(nx.petersen_graph(), solver="exact", time_limit=5, **arguments)
    assert words in str(raised.value)
