"""The library as a Python host sees it: buildLPFiles called by address through
ctypes, the globals read with in_dll, the open failure in a child process.

Usage: python3 test_ctypes_host.py PATH/TO/libgridlp.so
"""
import ctypes
import math
import os
import subprocess
import sys
import tempfile
import unittest

LIBRARY = None


def load():
    lib = ctypes.CDLL(LIBRARY)
    lib.buildLPFiles.restype = None
    lib.buildLPFiles.argtypes = [
        ctypes.POINTER(ctypes.c_double), ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_int), ctypes.c_void_p,
    ] + [ctypes.POINTER(ctypes.c_int)] * 8 + [ctypes.POINTER(ctypes.c_char_p)]
    return lib


def build(lib, matrix, n, path, cut_mode=4, fill_grid=0, stride=None):
    stride = n if stride is None else stride
    weights = (ctypes.c_double * max(len(matrix), 1))(*matrix)
    ints = [ctypes.c_int(v) for v in (stride, n, cut_mode, 0, 0, 0, 0, 0, fill_grid, 0)]
    name = ctypes.c_char_p(path.encode())
    lib.buildLPFiles(weights, None, ctypes.byref(ints[0]), ctypes.byref(ints[1]), None,
                     *[ctypes.byref(v) for v in ints[2:]], ctypes.byref(name))


def globals_of(lib):
    return (ctypes.c_int.in_dll(lib, "nNodes").value, ctypes.c_int.in_dll(lib, "nEdges").value,
            ctypes.c_int.in_dll(lib, "iMax").value, ctypes.c_float.in_dll(lib, "edgeDensity").value)


class CtypesHost(unittest.TestCase):
    def setUp(self):
        self.lib = load()
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def test_globals_are_zero_at_load_then_describe_each_run(self):
        # Fresh process: before any run the four globals read 0.
        child = ("import sys; sys.path.insert(0, %r); import test_ctypes_host as t; t.LIBRARY = %r; "
                 "print(t.globals_of(t.load()))" % (os.path.dirname(__file__), LIBRARY))
        fresh = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True, timeout=60)
        self.assertEqual(fresh.stdout.strip(), "(0, 0, 0, 0.0)")
        path = os.path.join(self.dir.name, "m.lp")
        # Three nodes, edges 0-1 (0.75) and 1-2 (1): the worked objective line.
        build(self.lib, [0, 0.75, 0, 0.75, 0, 1, 0, 1, 0], 3, path)
        n, edges, side, density = globals_of(self.lib)
        self.assertEqual((n, edges, side), (3, 2, 3))
        self.assertAlmostEqual(density, 2 / 3, places=6)
        with open(path) as f:
            lines = f.read().split("\n")
        self.assertEqual(lines[:3], ["Minimize", "+0.75d_0_1 +1d_1_2 ", "Subject To"])
        # A second run in the same process counts only its own edges.
        build(self.lib, [0, 1, 1, 0], 2, path)
        self.assertEqual(globals_of(self.lib)[:3], (2, 1, 3))
        build(self.lib, [], 0, path)
        n, edges, side, density = globals_of(self.lib)
        self.assertEqual((n, edges, side), (0, 0, 3))
        self.assertTrue(math.isnan(density))

    def test_row_stride_wider_than_the_matrix(self):
        path = os.path.join(self.dir.name, "m.lp")
        # Rows of 4 doubles for 2 nodes; the padding (9.0) must never be read.
        build(self.lib, [0, 1, 9, 9, 1, 0, 9, 9], 2, path, stride=4)
        self.assertEqual(globals_of(self.lib)[:2], (2, 1))
        with open(path) as f:
            self.assertEqual(f.read().split("\n")[1], "+1d_0_1 ")

    def test_exported_tables(self):
        table = (ctypes.c_int * 16).in_dll(self.lib, "rhsClique")
        self.assertEqual(list(table)[:9], [0, 1, 4, 8, 16, 25, 38, 54, 72])
        quasi = (ctypes.c_int * 16).in_dll(self.lib, "rhsQuasiClique")
        self.assertEqual(list(quasi)[:9], [0, 0, 2, 6, 13, 22, 35, 50, 68])

    def test_unopenable_path_ends_the_process_with_the_message(self):
        bad = os.path.join(self.dir.name, "no such dir", "m.lp")
        child = (
            "import sys; sys.path.insert(0, %r); import test_ctypes_host as t; "
            "t.LIBRARY = %r; t.build(t.load(), [0], 1, %r)" % (os.path.dirname(__file__), LIBRARY, bad)
        )
        done = subprocess.run([sys.executable, "-c", child], capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, ("ERROR: Can't open output file !" + bad + "\n").encode())


if __name__ == "__main__":
    LIBRARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
