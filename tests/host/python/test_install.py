"""The two documented ways to install the package, each then imported by a
fresh interpreter: `make install` (a CMake install of this build, the package
finding the library linked beside it) and `pip install ./python` offline."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[3] / "python"

# Writes a model and prints the file the library was loaded from.
USE = ("import os, sys, gridlp, gridlp._library as l; "
       "r = gridlp.write_model([[0, 1], [1, 0]], 'm.lp'); "
       "assert r.bytes == os.path.getsize('m.lp'), r; print(l.library()._name)")


def run_python(code, cwd, **env_changes):
    env = {k: v for k, v in os.environ.items() if k not in ("GRIDLP_LIBRARY", "PYTHONPATH")}
    env.update(env_changes)
    done = subprocess.run([sys.executable, "-c", code], cwd=cwd, env=env, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.strip()


def test_cmake_install_finds_the_library_beside_the_package(tmp_path):
    build = os.environ.get("GRIDLP_BUILD_DIR")
    if not build:
        pytest.fail("GRIDLP_BUILD_DIR must name the build tree")
    prefix = tmp_path / "prefix"
    done = subprocess.run(["cmake", "--install", build, "--prefix", str(prefix)], capture_output=True,
                          text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    packages = [p.parent for p in prefix.glob("lib/python3*/*-packages/gridlp/__init__.py")]
    assert len(packages) == 1, list(prefix.rglob("gridlp"))
    loaded = run_python(USE, tmp_path, PYTHONPATH=str(packages[0].parent))
    assert loaded == str(packages[0] / "libgridlp.so")
    assert os.path.realpath(loaded).startswith(str(prefix / "lib"))
    # solve finds the tool of the same prefix, with no GRIDLP_TOOL and no
    # gridlp on the PATH.
    found = run_python("from gridlp.solve import find_tool; print(find_tool())", tmp_path,
                       PYTHONPATH=str(packages[0].parent), GRIDLP_TOOL="", PATH="/usr/bin:/bin")
    assert found == str(prefix / "bin" / "gridlp")


def test_pip_installs_offline(tmp_path):
    source = tmp_path / "source"
    shutil.copytree(SOURCE, source, ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    target = tmp_path / "site"
    done = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-index",
                           "--no-deps", "--quiet", "--target", str(target), str(source)],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert (target / "gridlp" / "__init__.py").exists()
    run_python(USE, tmp_path, PYTHONPATH=str(target), GRIDLP_LIBRARY=os.environ["GRIDLP_LIBRARY"])
