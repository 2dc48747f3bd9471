#!/usr/bin/python3
"""The base model of gridlp, built and written with PuLP: the same variables,
rows, bounds and types, from the matrix file that `gridlp_bench matrix` writes.

    pulp_model.py MATRIX LPFILE

Prints one JSON object with the seconds spent building and writing (reading
the matrix and importing PuLP are not counted).
"""
import json
import sys
import time

import pulp


def read_matrix(path):
    with open(path) as matrix_file:
        n, fill = (int(v) for v in matrix_file.readline().split())
        rows = [[float(v) for v in matrix_file.readline().split()] for _ in range(n)]
    return n, fill != 0, rows


def grid_side(n):
    side = 2
    while side * side < n:
        side += 1
    return side + 1


# Signs of (row of i, row of j, column of i, column of j) in the four passes.
PASS_SIGNS = [(1, -1, 1, -1), (1, -1, -1, 1), (-1, 1, -1, 1), (-1, 1, 1, -1)]


def build(n, fill, weights):
    side = grid_side(n)
    total = side * side if fill else n
    cells = [(r, c) for r in range(side) for c in range(side)]
    problem = pulp.LpProblem("gridlp", pulp.LpMinimize)
    # Real nodes are binary; dummy nodes are continuous with the default bounds.
    x = [[pulp.LpVariable(f"x_{v}_{r}_{c}", lowBound=0, upBound=1 if v < n else None,
                          cat=pulp.LpBinary if v < n else pulp.LpContinuous)
          for (r, c) in cells] for v in range(total)]
    pairs = [(i, j) for i in range(n - 1) for j in range(i + 1, n)]
    d = {(i, j): pulp.LpVariable(f"d_{i}_{j}", lowBound=1, upBound=2 * side - 2, cat=pulp.LpInteger)
         for (i, j) in pairs}

    # Working weights: below 0.5 counts as 0; a term per pair heavier than 0.001.
    problem += pulp.LpAffineExpression(
        [(d[i, j], weights[i][j]) for (i, j) in pairs if weights[i][j] >= 0.5 and weights[i][j] > 0.001])

    for v in range(total):
        problem += pulp.LpAffineExpression([(var, 1) for var in x[v]]) == 1
    for k in range(len(cells)):
        cell_sum = pulp.LpAffineExpression([(x[v][k], 1) for v in range(total)])
        problem += (cell_sum == 1) if fill else (cell_sum <= 1)
    for signs in PASS_SIGNS:
        for (i, j) in pairs:
            # gridlp names each placement variable twice per row (row and
            # column coefficient); PuLP keeps one coefficient per variable, so
            # the two are summed here.
            terms = [(d[i, j], 1)]
            for k, (r, c) in enumerate(cells):
                terms += [(x[i][k], signs[0] * r + signs[2] * c), (x[j][k], signs[1] * r + signs[3] * c)]
            problem += pulp.LpAffineExpression(terms) >= 0
    return problem


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    n, fill, weights = read_matrix(sys.argv[1])
    start = time.perf_counter()
    problem = build(n, fill, weights)
    built = time.perf_counter()
    problem.writeLP(sys.argv[2])
    written = time.perf_counter()
    print(json.dumps({"n": n, "build_s": built - start, "write_s": written - built,
                      "seconds": written - start, "rows": len(problem.constraints),
                      "variables": len(problem.variables())}))


if __name__ == "__main__":
    main()
