# The graphs callers hold in the library's terms: nodes counted from 0 with
# their names, and every pair i < j once with the sum of its weights, as the
# gridlp tool reads a graph file.

# list(names, from, to, weight): from < to, counted from 0, each pair once.
graph_pairs <- function(graph, weights = NULL) {
  if (inherits(graph, "igraph")) {
    pairs <- igraph_pairs(graph, weights)
  } else if (is.matrix(graph)) {
    if (!is.null(weights)) stop("gridlp: weights is for igraph graphs; a matrix holds its own")
    pairs <- matrix_pairs(graph)
  } else {
    stop(sprintf("gridlp: expected an igraph graph or a square numeric matrix, not %s",
                 paste(class(graph), collapse = "/")))
  }
  warn_light_pairs(pairs)
  pairs
}

node_names <- function(names, n) {
  if (is.null(names) || anyNA(names)) as.character(seq_len(n)) else as.character(names)
}

igraph_pairs <- function(graph, weights) {
  n <- igraph::vcount(graph)
  ends <- igraph::as_edgelist(graph, names = FALSE)
  if (is.null(weights)) {
    weights <- if ("weight" %in% igraph::edge_attr_names(graph)) igraph::E(graph)$weight else 1
  }
  weights <- rep_len(as.double(weights), nrow(ends))
  check_weights(weights, "an edge")
  names <- node_names(igraph::V(graph)$name, n)
  summed_pairs(names, ends[, 1], ends[, 2], weights)
}

check_weights <- function(weights, what) {
  if (!is.numeric(weights)) stop("gridlp: the weights must be numbers")
  if (!all(is.finite(weights)))
    stop(sprintf("gridlp: %s has a weight that is not a finite number (NA, NaN or Inf)", what))
  if (any(weights < 0))
    stop("gridlp: weights must be 0 or more; a negative weight has no meaning on the grid")
}

# Edges a - b of weight w, nodes counted from 1, self-loops and both
# directions included: the pairs they make, each with the sum of its edges.
# The cost of a layout is a sum over the edges, so an edge given twice (both
# ways in a directed graph, or in parallel) counts twice, with a warning as
# the tool gives a note.
summed_pairs <- function(names, a, b, w) {
  loops <- a == b
  low <- pmin(a, b)[!loops]
  high <- pmax(a, b)[!loops]
  w <- w[!loops]
  order_of_pairs <- order(low, high)
  low <- low[order_of_pairs]
  high <- high[order_of_pairs]
  w <- w[order_of_pairs]
  if (length(w) == 0) return(list(names = names, from = integer(), to = integer(), weight = double()))
  first <- c(TRUE, diff(low) != 0 | diff(high) != 0)
  repeated <- sum(first & c(!first[-1], FALSE))
  if (repeated > 0) {
    k <- which(!first)[1]
    warning(sprintf(paste("gridlp: %d %s given more than one edge (parallel or both ways); their",
                          "weights add up (the first: %s - %s)"),
                    repeated, if (repeated == 1) "pair is" else "pairs are",
                    names[low[k]], names[high[k]]), call. = FALSE)
  }
  group <- cumsum(first)
  total <- as.vector(rowsum(w, group, reorder = TRUE))
  keep <- total > 0
  list(names = names,
       from = as.integer(low[first][keep] - 1L),
       to = as.integer(high[first][keep] - 1L),
       weight = total[keep])
}

# A square matrix, symmetric or with its weights in one triangle only, as
# the tool reads matrix files; the diagonal is ignored. R stores a matrix by
# columns, so the triangle is taken here rather than left to the library.
matrix_pairs <- function(w) {
  if (!is.numeric(w)) stop("gridlp: the weights must be a numeric matrix")
  if (nrow(w) != ncol(w))
    stop(sprintf("gridlp: the weight matrix must be square, not %d x %d", nrow(w), ncol(w)))
  check_weights(as.vector(w), "the matrix")
  n <- nrow(w)
  names <- node_names(if (!is.null(rownames(w))) rownames(w) else colnames(w), n)
  above <- which(upper.tri(w), arr.ind = TRUE)
  upper <- w[above]
  lower <- w[above[, c(2, 1), drop = FALSE]]
  if (any(upper != 0) && any(lower != 0) && any(upper != lower)) {
    k <- above[which(upper != lower)[1], ]
    stop(sprintf(paste("gridlp: the matrix is not symmetric: w[%d, %d] is %g but w[%d, %d] is %g;",
                       "give a symmetric matrix or weights in one triangle only"),
                 k[1], k[2], w[k[1], k[2]], k[2], k[1], w[k[2], k[1]]))
  }
  weight <- as.double(if (any(upper != 0)) upper else lower)
  keep <- weight > 0
  list(names = names, from = as.integer(above[keep, 1] - 1L), to = as.integer(above[keep, 2] - 1L),
       weight = weight[keep])
}

# The model makes an edge of a weight of 0.5 or more only: a lighter pair is
# passed on as it was given, but whoever gave it meant an edge.
warn_light_pairs <- function(pairs) {
  light <- which(pairs$weight < 0.5)
  if (length(light) == 0) return(invisible())
  k <- light[1]
  warning(sprintf("gridlp: %d %s less than 0.5 and %s of the model (the first: %s - %s, %g)",
                  length(light), if (length(light) == 1) "pair weighs" else "pairs weigh",
                  if (length(light) == 1) "is no edge" else "are no edges",
                  pairs$names[pairs$from[k] + 1L], pairs$names[pairs$to[k] + 1L], pairs$weight[k]),
          call. = FALSE)
  if (length(light) == length(pairs$weight))
    warning(sprintf(paste("gridlp: every weight is below 0.5, so the model has no edge and every layout",
                          "costs 0; multiply the weights by %g to bring the largest to 1"),
                    1 / max(pairs$weight)), call. = FALSE)
}

# The pairs as the symmetric n x n matrix that gridlp_write_model reads.
pairs_matrix <- function(pairs) {
  n <- length(pairs$names)
  w <- matrix(0, n, n)
  w[cbind(pairs$from + 1L, pairs$to + 1L)] <- pairs$weight
  w[cbind(pairs$to + 1L, pairs$from + 1L)] <- pairs$weight
  w
}
