"""Finding and loading libgridlp.so, and the C declarations of its calls.

The library is looked for, in this order: the file named by the environment
variable GRIDLP_LIBRARY; libgridlp.so next to this package (an installed
package carries a link to the installed library there); the system's library
path.
"""
import ctypes
import ctypes.util
import os
import threading

# The structures below mirror gridlp.h and layout_search.h field for field; the
# host tests compare their offsets and sizes with the C compiler's.

from .errors import GridlpError

ROW_FAMILIES = ("placement", "distance", "symmetry", "star", "triangle", "clique",
                "five_cycle", "neighbourhood")

DIALECTS = {"exact": 0, "portable": 1}


class Grid(ctypes.Structure):
    _fields_ = [
        ("rows", ctypes.c_int),
        ("columns", ctypes.c_int),
        ("fixedCount", ctypes.c_int),
        ("fixedNodes", ctypes.POINTER(ctypes.c_int)),
        ("fixedCells", ctypes.POINTER(ctypes.c_int)),
    ]


class Options(ctypes.Structure):
    _fields_ = [
        ("cutMode", ctypes.c_int),
        ("optTriangleRows", ctypes.c_int),
        ("optCliqueCuts", ctypes.c_int),
        ("optSymmetry", ctypes.c_int),
        ("optStarCuts", ctypes.c_int),
        ("optFiveNodeCuts", ctypes.c_int),
        ("optNeighbourhoodCuts", ctypes.c_int),
        ("fillGrid", ctypes.c_int),
        ("dialect", ctypes.c_int),
        ("cancel", ctypes.POINTER(ctypes.c_int)),
        ("flushEachLine", ctypes.c_int),
        ("grid", ctypes.POINTER(Grid)),
    ]


class Report(ctypes.Structure):
    _fields_ = [
        ("nNodes", ctypes.c_int),
        ("nEdges", ctypes.c_int),
        ("iMax", ctypes.c_int),
        ("edgeDensity", ctypes.c_float),
        ("bytesWritten", ctypes.c_longlong),
        ("rows", ctypes.c_longlong * len(ROW_FAMILIES)),
        ("cliqueRowCount", ctypes.c_int),
        ("systemError", ctypes.c_int),
        ("message", ctypes.c_char * 512),
    ]


class SearchProgress(ctypes.Structure):
    _fields_ = [
        ("seconds", ctypes.c_double),
        ("bestCost", ctypes.c_double),
        ("lowerBound", ctypes.c_double),
        ("moves", ctypes.c_longlong),
        ("phase", ctypes.c_int),
    ]


class SearchOptions(ctypes.Structure):
    _fields_ = [
        ("timeLimit", ctypes.c_double),
        ("effort", ctypes.c_longlong),
        ("seed", ctypes.c_ulonglong),
        ("threads", ctypes.c_int),
        ("gridSide", ctypes.c_int),
        ("startCells", ctypes.POINTER(ctypes.c_int)),
        ("cancel", ctypes.POINTER(ctypes.c_int)),
        ("grid", ctypes.POINTER(Grid)),
        ("progress", ctypes.c_void_p),
        ("progressContext", ctypes.c_void_p),
    ]


class SearchReport(ctypes.Structure):
    _fields_ = [
        ("cost", ctypes.c_double),
        ("lowerBound", ctypes.c_double),
        ("gridSide", ctypes.c_int),
        ("provenOptimal", ctypes.c_int),
        ("stopReason", ctypes.c_int),
        ("moves", ctypes.c_longlong),
        ("seconds", ctypes.c_double),
        ("message", ctypes.c_char * 512),
        ("boundMethod", ctypes.c_char * 32),
    ]


_DOUBLES = ctypes.POINTER(ctypes.c_double)
_INTS = ctypes.POINTER(ctypes.c_int)

_DECLARATIONS = {
    "gridlp_default_options": (None, [ctypes.POINTER(Options)]),
    "gridlp_write_model": (ctypes.c_int, [_DOUBLES, ctypes.c_int, ctypes.c_int, ctypes.POINTER(Options),
                                          ctypes.c_char_p, ctypes.POINTER(Report)]),
    "gridlp_version": (ctypes.c_char_p, []),
    "gridlp_grid_side": (ctypes.c_int, [ctypes.c_int]),
    "gridlp_default_search_options": (None, [ctypes.POINTER(SearchOptions)]),
    "gridlp_grid_side": (ctypes.c_int, [ctypes.c_int]),
    "gridlp_search_layout_edges": (ctypes.c_int, [ctypes.c_int, ctypes.c_longlong, _INTS, _INTS, _DOUBLES,
                                                  ctypes.POINTER(SearchOptions), _INTS,
                                                  ctypes.POINTER(SearchReport)]),
}

_loaded = None
_lock = threading.Lock()

# How long the calling thread waits on a worker between looks at its signals.
# A signal can reach another thread than the waiting one, and then nothing
# wakes the wait early: this step bounds how late Ctrl-C is seen.
_WAIT_STEP = 0.05


def _candidates():
    named = os.environ.get("GRIDLP_LIBRARY")
    if named:
        yield named
        return
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), "libgridlp.so")
    if os.path.exists(beside):
        yield beside
    found = ctypes.util.find_library("gridlp")
    yield found if found else "libgridlp.so"


def library():
    """The loaded library, with the argument types of every call used here."""
    global _loaded
    with _lock:
        if _loaded is None:
            failures = []
            for candidate in _candidates():
                try:
                    lib = ctypes.CDLL(candidate)
                    break
                except OSError as error:
                    failures.append(str(error))
            else:
                raise GridlpError("libgridlp.so not found (set GRIDLP_LIBRARY to its path): "
                                  + "; ".join(failures))
            for name, (result, arguments) in _DECLARATIONS.items():
                function = getattr(lib, name, None)
                if function is not None:
                    function.restype = result
                    function.argtypes = arguments
            _loaded = lib
        return _loaded


def call(name):
    """The library's function name, or an error saying this library lacks it."""
    function = getattr(library(), name, None)
    if function is None:
        raise GridlpError("the loaded libgridlp.so has no %s (an older library?)" % name)
    return function


def call_interruptibly(name, options, *arguments):
    """The library's function name called with arguments, as call(name)(...)
    would, but in a worker thread, so that Ctrl-C works during a long call.

    ctypes lets go of the interpreter while the library runs, and the calling
    thread waits for the worker in short steps, so that KeyboardInterrupt is
    raised there. Then options.cancel, which the library reads while it works,
    is set, the library's return is waited for, and the KeyboardInterrupt (or
    whatever else came) goes on to the caller. options is the structure passed
    by reference among the arguments; its cancel flag is this call's own."""
    function = call(name)
    flag = ctypes.c_int(0)
    options.cancel = ctypes.pointer(flag)
    outcome = []

    def run():
        try:
            outcome.append((True, function(*arguments)))
        except BaseException as error:  # handed to the caller as it is
            outcome.append((False, error))

    worker = threading.Thread(target=run, name="gridlp " + name, daemon=True)
    try:
        worker.start()  # inside: Ctrl-C as it returns must cancel the call too
        while worker.is_alive():
            worker.join(_WAIT_STEP)
    except BaseException:
        flag.value = 1
        _wait_for(worker)
        raise
    finally:
        options.cancel = None
    returned, value = outcome[0]
    if not returned:
        raise value
    return value


def _wait_for(worker):
    # The library stops promptly once cancelled; another Ctrl-C meanwhile
    # must not leave it running with the caller gone, in the middle of
    # replacing a file.
    while worker.is_alive():
        try:
            worker.join(_WAIT_STEP)
        except BaseException:
            pass
