"""Checks of the values the package hands to the library's C types and to the
tool. ctypes cuts a byte string at its first NUL and keeps the low bits of an
integer too large for its field; both would run the call with another value
than the caller's, so such values are refused here first."""
import numbers
import operator
import os

# The ranges of the C types of the library's fields.
INT_MAX = 2**31 - 1
LONG_LONG_MAX = 2**63 - 1
UNSIGNED_LONG_LONG_MAX = 2**64 - 1


def checked_integer(name, value, low, high):
    """value as an int from low to high. Anything Python takes as an index
    counts as an integer (numpy's integers, and bool, which is an int);
    floats, None and strings do not."""
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError("%s must be an integer, not %s %r" % (name, type(value).__name__, value)) from None
    if not low <= number <= high:
        raise ValueError("%s must be an integer from %d to %d, not %d" % (name, low, high, number))
    return number


def checked_seconds(name, value):
    """value as a float of seconds; the library and the tool say which values
    they take (finite, and not below 0)."""
    if not isinstance(value, numbers.Real):
        raise TypeError("%s must be a number of seconds, not %s %r" % (name, type(value).__name__, value))
    try:
        return float(value)
    except OverflowError:
        raise ValueError("%s is too large for a number of seconds: %r" % (name, value)) from None


def checked_path(name, path):
    """path (str, bytes or os.PathLike) as the bytes handed to C, refused as
    open() refuses it when it holds a NUL: C would stop reading there."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError("%s: embedded null byte in %r" % (name, os.fspath(path)))
    return encoded
