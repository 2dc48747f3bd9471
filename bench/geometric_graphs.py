#!/usr/bin/python3
"""Random geometric graphs for the peer table: points in the unit square, each
joined to its 3 nearest, weights 1-3, node names shuffled. Writes the edge list
gridlp reads ("N M" then "a b w") and, with --scotch, the same graph in
Scotch's source graph format (weights as edge loads).

    geometric_graphs.py NODES SEED EDGES_FILE [--scotch GRF_FILE]
"""
import argparse
import random


def geometric_edges(nodes, seed):
    generator = random.Random(seed)
    x = [generator.random() for _ in range(nodes)]
    y = [generator.random() for _ in range(nodes)]
    # Buckets of about two points each; a point's 3 nearest are looked for in
    # the ring of buckets around its own, widened until it holds 3 points at
    # most a ring's width away, so that none nearer can lie outside it.
    side = max(1, int((nodes / 2) ** 0.5))
    buckets = {}
    place = []
    for v in range(nodes):
        bx, by = min(int(x[v] * side), side - 1), min(int(y[v] * side), side - 1)
        place.append((bx, by))
        buckets.setdefault((bx, by), []).append(v)
    pairs = set()
    for v in range(nodes):
        bx, by = place[v]
        ring = 1
        while True:
            near = []
            for row in range(max(0, by - ring), min(side - 1, by + ring) + 1):
                for column in range(max(0, bx - ring), min(side - 1, bx + ring) + 1):
                    near.extend(u for u in buckets.get((column, row), ()) if u != v)
            near.sort(key=lambda u: ((x[u] - x[v]) ** 2 + (y[u] - y[v]) ** 2, u))
            reach = ring / side
            if ring >= side or (len(near) >= 3 and (x[near[2]] - x[v]) ** 2 + (y[near[2]] - y[v]) ** 2 <= reach * reach):
                break
            ring += 1
        for u in near[:3]:
            pairs.add((min(v, u), max(v, u)))
    names = list(range(nodes))
    generator.shuffle(names)
    return [(names[a], names[b], generator.randint(1, 3)) for a, b in sorted(pairs)]


def write_edges(path, nodes, edges):
    with open(path, "w") as out:
        # A comment, not a line of the list: "N M" would read as an edge.
        out.write(f"# {nodes} nodes, {len(edges)} edges\n")
        out.write("".join(f"{a} {b} {w}\n" for a, b, w in edges))


def write_scotch(path, nodes, edges):
    adjacency = [[] for _ in range(nodes)]
    for a, b, w in edges:
        adjacency[a].append((b, w))
        adjacency[b].append((a, w))
    with open(path, "w") as out:
        # Version 0, nodes and arcs, base 0, edge loads only (flag 010).
        out.write(f"0\n{nodes} {2 * len(edges)}\n0 010\n")
        out.write("".join(str(len(row)) + "".join(f" {w} {u}" for u, w in row) + "\n" for row in adjacency))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("nodes", type=int)
    parser.add_argument("seed", type=int)
    parser.add_argument("edges_file")
    parser.add_argument("--scotch")
    args = parser.parse_args()
    edges = geometric_edges(args.nodes, args.seed)
    write_edges(args.edges_file, args.nodes, edges)
    if args.scotch:
        write_scotch(args.scotch, args.nodes, edges)


if __name__ == "__main__":
    main()
