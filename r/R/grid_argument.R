# The grid of a call: rows and columns (NULL: the default square side) and
# the pinned nodes. fixed is a two-column matrix (or data frame) like the
# layouts grid_layout returns: one row per pinned node, named for it (or its
# number, from 1, without names), x its column and y minus its row, both
# counted from 0.
grid_argument <- function(names, rows, columns, fixed) {
  if (is.null(rows) != is.null(columns)) stop("gridlp: give rows and columns together", call. = FALSE)
  n <- length(names)
  if (is.null(rows)) {
    rows <- 0L
    columns <- 0L
    side_columns <- .Call(C_gridlp_r_grid_side, n)
  } else {
    rows <- as.integer(whole_number(rows, "rows", 1, int_limit))
    columns <- as.integer(whole_number(columns, "columns", 1, int_limit))
    side_columns <- columns
  }
  nodes <- integer()
  cells <- integer()
  if (!is.null(fixed)) {
    fixed <- as.matrix(fixed)
    if (!is.numeric(fixed) || ncol(fixed) != 2 || is.null(rownames(fixed)))
      stop("gridlp: fixed must be a two-column numeric matrix (x, y) with a row per pinned node, named for it",
           call. = FALSE)
    nodes <- match(rownames(fixed), names)
    if (anyNA(nodes))
      stop(sprintf("gridlp: fixed names a node the graph does not have: %s",
                   rownames(fixed)[is.na(nodes)][1]), call. = FALSE)
    x <- fixed[, 1]
    row <- -fixed[, 2]
    if (!all(is.finite(x) & x == round(x) & x >= 0 & x < side_columns & is.finite(row) &
             row == round(row) & row >= 0))
      stop(sprintf(paste("gridlp: every pinned node needs a cell of the grid: x a whole number from 0",
                         "to %d, y 0 or a negative whole number"), side_columns - 1), call. = FALSE)
    nodes <- as.integer(nodes - 1L)
    cells <- as.integer(row * side_columns + x)
  }
  list(rows = rows, columns = columns, nodes = nodes, cells = cells)
}
