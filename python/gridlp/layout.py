"""A layout of a graph on the grid: the cell of every node and what is known
about its cost."""


class Layout:
    """cells maps each node to its (row, column); row 0 is the top row of the
    grid. cost is the sum of weight x grid distance over the edges, bound the
    best lower bound known on any layout's cost, and optimal is True only when
    that bound proves this layout optimal. status says how it was found, and
    bound_method what gave the bound ("stars", "quadratic program", "exact
    search", a solver's name, ...; "" when nothing did). rows and columns
    are the grid's shape; grid_side is its side on a square grid and 0 on a
    rectangle (rows and columns default to grid_side)."""

    def __init__(self, cells, cost, bound, optimal, grid_side, status="", bound_method="", rows=None,
                 columns=None):
        self.cells = dict(cells)
        self.cost = cost
        self.bound = bound
        self.optimal = bool(optimal)
        self.grid_side = grid_side
        self.status = status
        self.bound_method = bound_method
        self.rows = grid_side if rows is None else rows
        self.columns = grid_side if columns is None else columns

    def pos(self):
        """Positions for networkx.draw(G, pos=layout.pos()): x is the column,
        y is minus the row, so that row 0 is drawn on top."""
        return {node: (column, -row) for node, (row, column) in self.cells.items()}

    def grid(self):
        """The grid as rows of nodes, None for an empty cell."""
        rows = [[None] * self.columns for _ in range(self.rows)]
        for node, (row, column) in self.cells.items():
            rows[row][column] = node
        return rows

    def __repr__(self):
        return "Layout(%d nodes on a %d x %d grid, cost %g, bound %g%s)" % (
            len(self.cells), self.rows, self.columns, self.cost, self.bound,
            ", optimal" if self.optimal else "")
