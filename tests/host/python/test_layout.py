"""Layout.pos(): the positions networkx.draw takes, x the column and y minus
the row, so that row 0 is drawn on top."""
import gridlp


def test_pos_round_trips_to_the_cells_with_row_zero_on_top():
    cells = {"well": (0, 2), "mill": (1, 1), "farm": (1, 2), 7: (2, 0), ("a", 1): (3, 3)}
    layout = gridlp.Layout(cells, cost=0, bound=0, optimal=False, grid_side=4)
    pos = layout.pos()
    assert set(pos) == set(cells)
    assert {node: (-y, x) for node, (x, y) in pos.items()} == cells
    # Further down the grid is further down the drawing; further right, further right.
    assert pos["well"][1] > pos["mill"][1] > pos[7][1] > pos[("a", 1)][1]
    assert pos[7][0] < pos["mill"][0] < pos["farm"][0] < pos[("a", 1)][0]
    assert layout.grid()[1] == [None, "mill", "farm", None]
