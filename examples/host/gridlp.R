# gridlp from R: writes the grid-layout model of a weight matrix through the
# library's by-address entry point buildLPFiles, called with .C.
#
#   source("examples/host/gridlp.R")
#   gridlp_load("build/libgridlp.so")   # default: $GRIDLP_LIBRARY, else libgridlp.so on the library path
#   w <- matrix(0, 3, 3); w[1, 2] <- 1; w[2, 3] <- 2
#   run <- gridlp_write(w, "path3.lp")
#   run$nEdges; run$iMax; run$bytes
#
# What this takes care of, that a bare .C call would not:
# - R stores a matrix column by column, so the library, which reads rows,
#   would see the transpose: a matrix filled only above its diagonal would
#   reach it as the lower triangle and give an empty objective. The matrix is
#   made symmetric from whichever triangle holds the weights.
# - The spare arguments get 0L (.C passes no null pointer).
# - buildLPFiles ends the whole process when it cannot open the file, which
#   would end the R session: a path whose directory is missing or not
#   writable, or that names a directory, is refused before the call.
# - .C cannot read the library's globals, so the run's figures come from
#   gridlp_run_figures, which copies them out by address.

.gridlp <- new.env()

gridlp_load <- function(library = Sys.getenv("GRIDLP_LIBRARY", "libgridlp.so")) {
  dll <- dyn.load(library)
  .gridlp$build <- getNativeSymbolInfo("buildLPFiles", dll)
  .gridlp$figures <- getNativeSymbolInfo("gridlp_run_figures", dll)
  invisible(dll)
}

# The weights as a symmetric double matrix, or an error saying what is wrong.
gridlp_symmetric_weights <- function(w) {
  if (!is.matrix(w) || !is.numeric(w))
    stop("gridlp: the weights must be a numeric matrix")
  if (nrow(w) != ncol(w))
    stop(sprintf("gridlp: the weight matrix must be square, not %d x %d", nrow(w), ncol(w)))
  if (!all(is.finite(w)))
    stop("gridlp: every weight must be a finite number (no NA, NaN or Inf)")
  if (any(w < 0))
    stop("gridlp: weights must be 0 or more; a negative weight has no meaning on the grid")
  storage.mode(w) <- "double"
  dimnames(w) <- NULL
  above <- upper.tri(w)
  upper <- w[above]
  lower <- t(w)[above]  # entry (j, i) for every (i, j) above the diagonal
  if (all(lower == 0)) {
    w[lower.tri(w)] <- t(w)[lower.tri(w)]
  } else if (all(upper == 0)) {
    w[above] <- lower
  } else if (any(upper != lower)) {
    k <- which(above & w != t(w), arr.ind = TRUE)[1, ]
    stop(sprintf(paste("gridlp: the matrix is not symmetric: w[%d, %d] is %g but w[%d, %d] is %g;",
                       "give a symmetric matrix or weights in one triangle only"),
                 k[1], k[2], w[k[1], k[2]], k[2], k[1], w[k[2], k[1]]))
  }
  w
}

# Refuses a path that buildLPFiles could not open (it would end the session).
gridlp_check_path <- function(path) {
  if (!is.character(path) || length(path) != 1 || is.na(path) || !nzchar(path))
    stop("gridlp: path must be one file name")
  path <- path.expand(path)
  directory <- dirname(path)
  if (!dir.exists(directory))
    stop(sprintf("gridlp: cannot write %s: the directory %s does not exist", path, directory))
  if (dir.exists(path))
    stop(sprintf("gridlp: cannot write %s: it is a directory", path))
  if (file.exists(path) && file.access(path, 2) != 0)
    stop(sprintf("gridlp: cannot write %s: permission denied", path))
  if (!file.exists(path) && file.access(directory, 2) != 0)
    stop(sprintf("gridlp: cannot write %s: the directory %s is not writable", path, directory))
  path
}

# Writes the model of the n x n weight matrix w to path. cut_mode: 0 the
# default families, 1 only those switched on below, 2 all, 3 the triangle rows
# alone, anything else the base model. Returns the run's nNodes, nEdges, iMax,
# edgeDensity and the size of the file, invisibly.
gridlp_write <- function(w, path, cut_mode = 0, fill_grid = FALSE,
                         triangle_rows = FALSE, clique_cuts = FALSE, symmetry = FALSE,
                         star_cuts = FALSE, five_node_cuts = FALSE, neighbourhood_cuts = FALSE) {
  if (is.null(.gridlp$build)) gridlp_load()
  w <- gridlp_symmetric_weights(w)
  path <- gridlp_check_path(path)
  n <- nrow(w)
  switch_of <- function(on) if (isTRUE(as.logical(on))) 1L else 0L
  .C(.gridlp$build,
     weights = w,
     spareArg2 = 0L,
     rowStride = as.integer(n),
     nodeCount = as.integer(n),
     spareArg5 = 0L,
     cutMode = as.integer(cut_mode),
     optTriangleRows = switch_of(triangle_rows),
     optCliqueCuts = switch_of(clique_cuts),
     optSymmetry = switch_of(symmetry),
     optStarCuts = switch_of(star_cuts),
     optFiveNodeCuts = switch_of(five_node_cuts),
     fillGrid = switch_of(fill_grid),
     optNeighbourhoodCuts = switch_of(neighbourhood_cuts),
     fileName = path)
  figures <- .C(.gridlp$figures, nNodes = 0L, nEdges = 0L, iMax = 0L, edgeDensity = 0)
  invisible(list(path = path, nNodes = figures$nNodes, nEdges = figures$nEdges,
                 iMax = figures$iMax, edgeDensity = figures$edgeDensity,
                 bytes = file.size(path)))
}
