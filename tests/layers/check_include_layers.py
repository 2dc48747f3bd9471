#!/usr/bin/env python3
"""The folders of the library and of the tool include one way: each folder may
include only the folders below it (README, "Layout of the source").

    check_include_layers.py src SRC_DIR
    check_include_layers.py cli CLI_DIR

Prints each include that breaks the rules, with its file and line, and exits
1 when there is one. A folder that the rules do not name is an error too, so
that a new folder is placed on purpose, and so is an include without a folder
that names no file beside the includer.
"""
import os
import re
import sys

# Folder -> the folders its files may include (its own always); "." is the
# files at the top of the tree. "gridlp" is the public headers.
RULES = {
    "src": {
        # Only entry/ includes entry/ or the public headers.
        "entry": {"entry", "symmetry", "cuts", "search", "lpwriter", "graph", "files", "gridlp"},
        "symmetry": {"symmetry", "lpwriter", "graph"},
        "cuts": {"cuts", "lpwriter", "graph"},
        # The search reads the model's weight levels (graph/weight_levels.h).
        "search": {"search", "graph"},
        "lpwriter": {"lpwriter", "graph"},
        "graph": {"graph"},
        # Replacing a file whole, which the tool shares (a static library).
        "files": {"files"},
    },
    "cli": {
        ".": {"commands", "common"},
        # The subcommands put the other roles together.
        "commands": {"commands", "output", "solving", "input", "common", "gridlp"},
        # Output draws and writes a layout that solving found.
        "output": {"output", "solving", "input", "common"},
        # Solving runs the search and the solvers and reads their answers back.
        "solving": {"solving", "input", "common", "gridlp"},
        "input": {"input", "common", "gridlp"},
        # The file writer is the library's file replacement, shared with it.
        "common": {"common", "files"},
    },
}
FOLDER_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
BARE_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)"')


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in RULES:
        print(__doc__)
        return 2
    kind, root = sys.argv[1], sys.argv[2]
    allowed = RULES[kind]
    problems = []
    files = 0
    folders = ["."] + sorted(name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name)))
    for folder in folders:
        path = os.path.join(root, folder)
        sources = sorted(name for name in os.listdir(path) if name.endswith((".h", ".cpp")))
        if folder not in allowed:
            if sources or folder != ".":
                problems.append(f"{kind}/{folder}: a folder the layers do not name; add it to {__file__}")
            continue
        for name in sources:
            files += 1
            shown = f"{kind}/{name}" if folder == "." else f"{kind}/{folder}/{name}"
            with open(os.path.join(path, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = FOLDER_INCLUDE.match(line)
                    if match and match.group(1) not in allowed[folder]:
                        problems.append(f"{shown}:{number}: includes {match.group(1)}/, "
                                        f"which {folder}/ may not use")
                    bare = BARE_INCLUDE.match(line)
                    if bare and not os.path.exists(os.path.join(path, bare.group(1))):
                        problems.append(f"{shown}:{number}: includes {bare.group(1)} without its folder")
    for problem in problems:
        print(problem)
    if files == 0:
        print(f"no sources found under {root}")
        return 1
    print(f"{files} files checked, {len(problems)} includes against the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
