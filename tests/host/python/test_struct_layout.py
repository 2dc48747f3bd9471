"""The package's ctypes structures against the C compiler's view of the
headers: a field added to a header and not here would let the library write
past the Python object."""
import ctypes
import os
import subprocess

import pytest

from gridlp import _library

STRUCTURES = {
    "gridlp_grid": _library.Grid,
    "gridlp_search_progress": _library.SearchProgress,
    "gridlp_options": _library.Options,
    "gridlp_report": _library.Report,
    "gridlp_search_options": _library.SearchOptions,
    "gridlp_search_report": _library.SearchReport,
}


def test_every_structure_matches_the_headers():
    program = os.environ.get("GRIDLP_STRUCT_LAYOUT")
    if not program:
        pytest.fail("GRIDLP_STRUCT_LAYOUT must name the built struct_layout program")
    seen = {}
    for line in subprocess.run([program], capture_output=True, text=True, check=True).stdout.splitlines():
        struct, field, value = line.split()
        seen.setdefault(struct, {})[field] = int(value)
    assert set(seen) == set(STRUCTURES)
    for struct, python in STRUCTURES.items():
        ours = {name: getattr(python, name).offset for name, _ in python._fields_}
        ours["sizeof"] = ctypes.sizeof(python)
        assert ours == seen[struct], struct
