#!/usr/bin/python3
"""The layout search at scale against Scotch's static mapping, side by side in
one run: random geometric graphs (bench/geometric_graphs.py) of 5,000 to
1,000,000 nodes, `gridlp solve --solver none` under a time limit against
`scotch_gmap` onto a `mesh2D` target of the grid's side (one thread, its
default strategy; a mapping that puts two nodes on one cell is legalised by
moving the later ones to the nearest free cell). Prints a Markdown table of
cost, wall time, peak memory and cost per edge for both, the ratio of the
costs, and the targets met or not.

    bench/scale_peers.py [--gridlp PATH] [--tmp DIR] [--sizes N,N,...] [--limits S,S,...] [--no-two-cores]

Scotch comes from the Debian package `scotch`; the script installs it with
apt-get when it is missing and it may (run as root), else it says so.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import geometric_graphs  # noqa: E402

SIZES = [5000, 20000, 100000, 1000000]
# Time limits a little under the targets' wall times, which also count
# reading the graph and writing the answer.
LIMITS = {5000: 10.0, 20000: 20.0, 100000: 57.0, 1000000: 570.0}
RATIO_TARGET = 0.90
SECONDS_TARGET = {100000: 60.0, 1000000: 600.0}
MEMORY_TARGET = 4 << 30
PER_EDGE_SLACK = 1.10
SEED = 1


def timed(command, prefix=()):
    """Wall seconds and peak resident bytes of command, from GNU time."""
    report = tempfile.NamedTemporaryFile(delete=False)
    report.close()
    subprocess.run(list(prefix) + ["/usr/bin/time", "-f", "%e %M", "-o", report.name] + command, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report.name) as f:
        seconds, kib = f.read().split()[-2:]
    os.unlink(report.name)
    return float(seconds), int(kib) * 1024


def grid_cost(edges, cells, side):
    return sum(w * (abs(cells[a] // side - cells[b] // side) + abs(cells[a] % side - cells[b] % side))
               for a, b, w in edges)


def legalised(cells, nodes, side):
    """Cells with the second and later node of a cell moved to the nearest free cell."""
    taken = set()
    later = []
    for v in range(nodes):
        if cells[v] in taken:
            later.append(v)
        else:
            taken.add(cells[v])
    for v in later:
        row, column = divmod(cells[v], side)
        ring = 1
        while True:
            found = None
            for step in range(-ring, ring + 1):
                across = ring - abs(step)
                for c in (column - across, column + across):
                    r = row + step
                    if 0 <= r < side and 0 <= c < side and r * side + c not in taken:
                        found = r * side + c
                        break
                if found is not None:
                    break
            if found is not None:
                taken.add(found)
                cells[v] = found
                break
            ring += 1
    return len(later)


def have_scotch():
    if shutil.which("scotch_gmap"):
        return True
    if os.geteuid() == 0 and shutil.which("apt-get"):
        subprocess.run(["apt-get", "install", "-y", "scotch"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return shutil.which("scotch_gmap") is not None


def run_gridlp(gridlp, path, limit, prefix=()):
    answer = path + ".json"
    seconds, memory = timed([gridlp, "solve", "--solver", "none", "--time-limit", str(limit), "--json", answer, path],
                            prefix)
    with open(answer) as f:
        report = json.load(f)
    return report["cost"], seconds, memory, report["gridSide"]


def run_scotch(grf, side, edges, nodes, tmp):
    target = os.path.join(tmp, f"mesh{side}.tgt")
    with open(target, "w") as f:
        f.write(f"mesh2D\n{side} {side}\n")
    mapping = grf + ".map"
    seconds, memory = timed(["scotch_gmap", grf, target, mapping])
    cells = [0] * nodes
    with open(mapping) as f:
        f.readline()
        for line in f:
            v, cell = line.split()
            cells[int(v)] = int(cell)
    moved = legalised(cells, nodes, side)
    return grid_cost(edges, cells, side), seconds, memory, moved


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--gridlp", default=os.path.join(ROOT, "build", "cli", "gridlp"))
    parser.add_argument("--tmp", default=os.environ.get("TMPDIR", "/tmp"))
    parser.add_argument("--sizes", default=",".join(map(str, SIZES)))
    parser.add_argument("--limits", help="time limits in seconds, one per size")
    parser.add_argument("--no-two-cores", action="store_true", help="leave out the 100,000-node run on 2 cores")
    args = parser.parse_args()
    print(scale_table(args))


def scale_table(args):
    sizes = [int(n) for n in args.sizes.split(",")]
    limits = [float(s) for s in args.limits.split(",")] if args.limits else [LIMITS.get(n, 60.0) for n in sizes]
    scotch = have_scotch()
    tmp = tempfile.mkdtemp(prefix="gridlp-scale-", dir=args.tmp)
    rows, targets, per_edge = [], [], {}
    try:
        for nodes, limit in zip(sizes, limits):
            edges = geometric_graphs.geometric_edges(nodes, SEED)
            path, grf = os.path.join(tmp, f"geometric{nodes}.txt"), os.path.join(tmp, f"geometric{nodes}.grf")
            with open(path, "w") as f:
                f.write("".join(f"{a} {b} {w}\n" for a, b, w in edges))
            cost, seconds, memory, side = run_gridlp(args.gridlp, path, limit)
            per_edge[nodes] = cost / len(edges)
            row = [f"{nodes:,}", f"{len(edges):,}", f"{limit:g} s", f"{cost:,.0f}", f"{seconds:.1f} s",
                   f"{memory / 2**20:.0f} MiB", f"{cost / len(edges):.2f}"]
            if scotch:
                geometric_graphs.write_scotch(grf, nodes, edges)
                peer, peer_seconds, peer_memory, moved = run_scotch(grf, side, edges, nodes, tmp)
                ratio = cost / peer
                row += [f"{peer:,.0f}" + (f" ({moved} moved)" if moved else ""), f"{peer_seconds:.1f} s",
                        f"{peer_memory / 2**20:.0f} MiB", f"{peer / len(edges):.2f}", f"{ratio:.3f}"]
                targets.append((f"{nodes:,} nodes: cost at most {RATIO_TARGET} x Scotch's ({ratio:.3f})",
                                ratio <= RATIO_TARGET))
                if nodes == 100000 and not args.no_two_cores:
                    two, two_seconds, _, _ = run_gridlp(args.gridlp, path, limit, ("taskset", "-c", "0,1"))
                    targets.append((f"100,000 nodes on 2 cores (taskset -c 0,1): {two:,.0f} in {two_seconds:.1f} s, "
                                    f"ahead of Scotch's {peer:,.0f}", two < peer and two_seconds <= 60.0))
            else:
                row += ["not installed"] + [""] * 4
            if nodes in SECONDS_TARGET:
                targets.append((f"{nodes:,} nodes within {SECONDS_TARGET[nodes]:g} s ({seconds:.1f} s)",
                                seconds <= SECONDS_TARGET[nodes]))
            if nodes == 1000000:
                targets.append((f"1,000,000 nodes under 4 GiB ({memory / 2**30:.2f} GiB)", memory <= MEMORY_TARGET))
            rows.append(row)
        if 5000 in per_edge and 100000 in per_edge:
            growth = per_edge[100000] / per_edge[5000]
            targets.append((f"cost per edge at 100,000 nodes within 10 % of that at 5,000 ({growth:.3f} x)",
                            growth <= PER_EDGE_SLACK))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    header = ["nodes", "edges", "limit", "gridlp cost", "time", "memory", "per edge",
              "Scotch cost", "time", "memory", "per edge", "ratio"]
    lines = ["### At scale: gridlp against Scotch's static mapping", "",
             f"Random geometric graphs (3 nearest, weights 1-3, seed {SEED}) on the model's square grid; "
             f"{os.cpu_count()} CPUs, shared and loaded, so times are indicative.", ""]
    lines += ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    lines += [""] + [f"- {'met' if ok else 'not met'}: {text}" for text, ok in targets]
    if not scotch:
        lines += ["", "Scotch (`scotch_gmap`, Debian package scotch) is not installed: no peer figures."]
    return "\n".join(lines)


if __name__ == "__main__":
    main()
