#!/usr/bin/python3
"""Says whether two LP files state the same model: the same objective, the
same rows (as a multiset, whatever their names and order), the same bounds
and the same integer and binary variables. Repeated variables in a row are
summed and zero coefficients dropped, so gridlp's text and PuLP's compare.

    compare_models.py A.lp B.lp      exit 0 and "same model" when they agree
"""
import math
import re
import sys
from collections import Counter

TOKEN = re.compile(r"""
    (?P<label>[A-Za-z_][\w.]*:)(?!\S)
  | (?P<sense><=|>=|=<|=>|=|<|>)
  | (?P<number>(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|[Ii]nfinity)
  | (?P<name>[A-Za-z_][\w.]*)
  | (?P<sign>[+-])
""", re.VERBOSE)
SECTIONS = {"minimize": "objective", "subject to": "rows", "bounds": "bounds",
            "integers": "integers", "generals": "integers", "binaries": "binaries", "end": "end"}


def tokens(text):
    return [(m.lastgroup, m.group()) for m in TOKEN.finditer(text)]


def sections(path):
    parts = {key: [] for key in SECTIONS.values()}
    current = None
    with open(path) as lp_file:
        for line in lp_file:
            stripped = line.strip()
            if stripped.startswith("\\"):
                continue
            if stripped.lower() in SECTIONS:
                current = SECTIONS[stripped.lower()]
                continue
            if current:
                parts[current].append(line)
    return parts


def linear_form(items):
    """Terms of [sign] [number] name ... into {name: coefficient}."""
    form = {}
    sign, number = 1.0, None
    for kind, value in items:
        if kind == "sign":
            sign = -1.0 if value == "-" else 1.0
        elif kind == "number":
            number = float(value)
        elif kind == "name":
            form[value] = form.get(value, 0.0) + sign * (1.0 if number is None else number)
            sign, number = 1.0, None
    return {name: coefficient for name, coefficient in form.items() if coefficient != 0.0}


def rows(lines):
    found = []
    items = [t for t in tokens(" ".join(lines)) if t[0] != "label"]
    start = 0
    for position, (kind, value) in enumerate(items):
        if kind == "sense":
            rhs_sign = -1.0 if items[position + 1][0] == "sign" and items[position + 1][1] == "-" else 1.0
            rhs_at = position + 2 if items[position + 1][0] == "sign" else position + 1
            sense = {"=<": "<=", "<": "<=", "=>": ">=", ">": ">="}.get(value, value)
            found.append((tuple(sorted(linear_form(items[start:position]).items())), sense,
                          rhs_sign * float(items[rhs_at][1])))
            start = rhs_at + 1
    return Counter(found)


def bounds(lines):
    result = {}
    for line in lines:
        items = tokens(line)
        kinds = [k for k, _ in items]
        values = [v for _, v in items]
        if kinds == ["number", "sense", "name", "sense", "number"]:
            result[values[2]] = (float(values[0]), float(values[4]))
        elif kinds == ["number", "sense", "name"]:
            low, high = result.get(values[2], (0.0, math.inf))
            result[values[2]] = (float(values[0]), high)
        elif kinds == ["name", "sense", "number"]:
            low, high = result.get(values[0], (0.0, math.inf))
            result[values[0]] = (low, float(values[2])) if values[1] == "<=" else (float(values[2]), high)
        elif line.strip():
            raise ValueError("bound not understood: " + line.strip())
    return result


def names(lines):
    return sorted(v for line in lines for k, v in tokens(line) if k == "name")


def close(a, b):
    return a.keys() == b.keys() and all(math.isclose(a[k], b[k], rel_tol=1e-5) for k in a)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    first, second = sections(sys.argv[1]), sections(sys.argv[2])
    problems = []
    if not close(linear_form([t for t in tokens(" ".join(first["objective"])) if t[0] != "label"]),
                 linear_form([t for t in tokens(" ".join(second["objective"])) if t[0] != "label"])):
        problems.append("objectives differ")
    rows_first, rows_second = rows(first["rows"]), rows(second["rows"])
    if rows_first != rows_second:
        problems.append(f"rows differ: {sum(rows_first.values())} against {sum(rows_second.values())}, "
                        f"{sum((rows_first - rows_second).values())} only in the first")
    if bounds(first["bounds"]) != bounds(second["bounds"]):
        problems.append("bounds differ")
    if names(first["integers"]) != names(second["integers"]):
        problems.append("integer variables differ")
    if names(first["binaries"]) != names(second["binaries"]):
        problems.append("binary variables differ")
    print("; ".join(problems) if problems else f"same model ({sum(rows_first.values())} rows)")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
