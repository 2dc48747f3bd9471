"""Exceptions raised by the gridlp package."""


class GridlpError(Exception):
    """A failure reported by libgridlp or the gridlp tool, with its message.

    code is the library's status code (GRIDLP_ERROR_*; 0 when the failure was
    found outside the library) and errno the system's error number of the
    failure, 0 when there was none.
    """

    def __init__(self, message, code=0, errno=0):
        super().__init__(message)
        self.message = message
        self.code = code
        self.errno = errno


class GraphInputError(GridlpError, ValueError):
    """A graph that cannot be laid out: not square, not numeric, not finite,
    a negative weight, or weights on both sides of the diagonal that differ."""
