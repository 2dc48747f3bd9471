# The cost of a layout recomputed from its coordinates: the sum over the
# pairs of weight times the grid distance of their cells.
layout_cost <- function(layout, w) {
  above <- which(upper.tri(w) & w >= 0.5, arr.ind = TRUE)
  sum(w[above] * (abs(layout[above[, 1], "x"] - layout[above[, 2], "x"]) +
                  abs(layout[above[, 1], "y"] - layout[above[, 2], "y"])))
}

# A house (a square with a roof) and a pendant node, weights above the
# diagonal only, as people fill a matrix in by hand.
house_upper <- function() {
  w <- matrix(0, 6, 6, dimnames = list(c("a", "b", "c", "d", "e", "f"), NULL))
  w[1, 2] <- 1; w[1, 4] <- 2; w[2, 3] <- 1.5; w[3, 4] <- 1
  w[3, 5] <- 1; w[4, 5] <- 4; w[5, 6] <- 0.75
  w
}

# Repeatable searches: a number of moves, no time limit, one thread.
repeatable <- list(time_limit = 0, effort = 20000, threads = 1, seed = 7)

# A temporary file name removed when the test that asked for it ends.
withr_tempfile <- function(extension, envir = parent.frame()) {
  path <- tempfile("gridlp-", fileext = extension)
  do.call(on.exit, list(substitute(unlink(path), list(path = path)), add = TRUE), envir = envir)
  path
}
