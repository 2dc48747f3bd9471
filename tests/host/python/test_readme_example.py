"""The README's Python example runs as shown and draws its PNG."""
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

README = Path(__file__).resolve().parents[3] / "README.md"


def test_readme_example_draws_the_graph(tmp_path):
    pytest.importorskip("matplotlib")
    section = README.read_text().split("### Python", 1)[1].split("\n### ", 1)[0]
    examples = re.findall(r"```python\n(.*?)```", section, re.S)
    assert len(examples) == 1
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, "-c", examples[0]], cwd=tmp_path, env=env, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert re.fullmatch(r"Layout\(34 nodes on a (\d+) x \1 grid, cost [\d.e+]+, bound [\d.e+]+(, optimal)?\)\n", done.stdout)
    assert (tmp_path / "karate.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
