"""The package under test comes from PYTHONPATH (the source tree's python/),
the library from GRIDLP_LIBRARY and the tool from GRIDLP_TOOL, as ctest sets
them."""
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def tool():
    path = os.environ.get("GRIDLP_TOOL")
    if not path:
        pytest.fail("GRIDLP_TOOL must name the built gridlp tool")
    return path


def run_tool(tool, *arguments, stdin=None):
    """The tool's run, failing the test with its message when it fails."""
    done = subprocess.run([tool, *arguments], input=stdin, capture_output=True, timeout=300)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    return done


def tool_stats(stderr):
    """The figures of `gridlp write --stats`, by their label."""
    figures = {}
    for line in stderr.decode().splitlines():
        label, _, value = line.rpartition(" ")
        figures[label.strip()] = value
    return figures
