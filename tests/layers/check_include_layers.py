#!/usr/bin/env python3
"""The library's folders include one way: each folder of src/ may include only
the folders below it, and only entry/ includes entry/ or the public headers.

    check_include_layers.py SRC_DIR

Prints each include that breaks the rule, with its file and line, and exits
1 when there is one; a folder of src/ that the rule does not name is an
error too, so that a new folder is placed on purpose.
"""
import os
import re
import sys

# Folder -> the folders its files may include (its own always).
ALLOWED = {
    "entry": {"entry", "symmetry", "cuts", "search", "lpwriter", "graph", "files", "gridlp"},
    "symmetry": {"symmetry", "lpwriter", "graph"},
    "cuts": {"cuts", "lpwriter", "graph"},
    # The search reads the model's weight levels (graph/weight_levels.h).
    "search": {"search", "graph"},
    "lpwriter": {"lpwriter", "graph"},
    "graph": {"graph"},
    "files": {"files"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main():
    src = sys.argv[1]
    problems = []
    files = 0
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in ALLOWED:
            problems.append(f"{path}: a folder the layers do not name; add it to {__file__}")
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            files += 1
            with open(os.path.join(path, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match and match.group(1) not in ALLOWED[folder]:
                        problems.append(f"src/{folder}/{name}:{number}: includes {match.group(1)}/, "
                                        f"which {folder}/ may not use")
    for problem in problems:
        print(problem)
    if files == 0:
        print(f"no sources found under {src}")
        return 1
    print(f"{files} files checked, {len(problems)} includes against the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
