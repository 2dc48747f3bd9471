#!/usr/bin/env python3
"""Every C and C++ source of the project is named in a CMake file, so that a
file left out of its list is an error, not a test or a step that silently
drops out of the build.

    check_source_lists.py PROJECT_DIR

A source counts as named when a CMakeLists.txt or .cmake file names it by its
path from that file's folder ("unit/base_model_test.cpp" in
tests/CMakeLists.txt) or from the project's root through a variable
("${PROJECT_SOURCE_DIR}/tests/support/lp_rows.cpp"). Prints each source that
no CMake file names and exits 1 when there is one.
"""
import os
import re
import sys

SKIPPED = {"node_modules", ".git"}
SOURCE = (".c", ".cpp")


def walk(root):
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if d not in SKIPPED and not d.startswith("build") and d != "__pycache__")
        for name in sorted(names):
            yield os.path.relpath(os.path.join(folder, name), root)


def named(text, path):
    return re.search(r'(^|[\s("|]|\}/)' + re.escape(path) + r'($|[\s)"|])', text) is not None


def main():
    root = sys.argv[1]
    files = list(walk(root))
    cmake = {}
    for path in files:
        if os.path.basename(path) == "CMakeLists.txt" or path.endswith(".cmake"):
            with open(os.path.join(root, path), encoding="utf-8") as text:
                cmake[path] = text.read()
    sources = [path for path in files if path.endswith(SOURCE)]
    missing = []
    for source in sources:
        found = False
        for path, text in cmake.items():
            folder = os.path.dirname(path)
            here = os.path.relpath(source, folder) if folder else source
            if (not here.startswith("..") and named(text, here)) or named(text, source):
                found = True
                break
        if not found:
            missing.append(source)
    for source in missing:
        print(f"{source}: named in no CMake file; add it to the list of its target")
    if not sources:
        print(f"no sources found under {root}")
        return 1
    print(f"{len(sources)} sources checked, {len(missing)} named in no CMake file")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
