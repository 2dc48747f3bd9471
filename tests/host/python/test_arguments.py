"""Arguments that C would read otherwise than the caller wrote them: a path
cut at a NUL, an integer wrapped to the width of its field. They are refused
before the library is called, with the argument's name in the message."""
import random

import networkx as nx
import numpy as np
import pytest

import gridlp

INT_MAX = 2**31 - 1


@pytest.mark.parametrize("name", ["m\0.lp", b"m\0.lp"], ids=["str", "bytes"])
def test_a_path_with_a_nul_is_refused_and_nothing_is_written(tmp_path, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError, match="embedded null byte"):
        gridlp.write_model([[0, 1], [1, 0]], name)
    assert list(tmp_path.iterdir()) == []


# (search_layout arguments, exception, words of its message)
REFUSED = [
    ({"grid_side": 2**33 + 3}, ValueError, ["grid_side", "0 to %d" % INT_MAX]),
    ({"threads": 2**32 + 1}, ValueError, ["threads", "0 to %d" % INT_MAX]),
    ({"effort": 2**64}, ValueError, ["effort", "0 to %d" % (2**63 - 1)]),
    ({"seed": 2**64}, ValueError, ["seed", "0 to %d" % (2**64 - 1)]),
    ({"seed": -1}, ValueError, ["seed", "not -1"]),
    ({"threads": 2.5}, TypeError, ["threads", "integer", "float"]),
    ({"effort": 1.5}, TypeError, ["effort", "integer", "float"]),
    ({"grid_side": None}, TypeError, ["grid_side", "integer", "None"]),
    ({"time_limit": "1"}, TypeError, ["time_limit", "seconds", "str"]),
]


@pytest.mark.parametrize("arguments, error, words", [case for case in REFUSED],
                         ids=["%s=%r" % next(iter(case[0].items())) for case in REFUSED])
def test_search_refuses_numbers_its_fields_cannot_hold(arguments, error, words):
    with pytest.raises(error) as raised:
        gridlp.search_layout(nx.path_graph(4), **dict({"time_limit": 0.1}, **arguments))
    for word in words:
        assert word in str(raised.value)


def test_seed_none_draws_from_random_and_numpy_integers_are_integers():
    # A limit on moves and none on time: the seed alone decides the layout.
    graph = nx.gnp_random_graph(30, 0.2, seed=4)

    def cells(**seed):
        return gridlp.search_layout(graph, time_limit=0, effort=3000, threads=1, **seed).cells

    default = cells()
    assert cells(seed=np.int64(1)) == default
    # The seed does reach the search: another one leads elsewhere.
    assert any(cells(seed=s) != default for s in (2, 3, 2**64 - 1))
    # None draws the seed from Python's random module, as networkx does:
    # random.seed repeats it, and different draws lead elsewhere.
    random.seed(11)
    drawn = cells(seed=None)
    random.seed(11)
    assert cells(seed=None) == drawn
    assert any(cells(seed=None) != drawn for _ in range(3))
