\name{grid_layout}
\alias{grid_layout}
\title{Lay a graph out on a grid, one node per cell}
\description{
Searches a layout of the nodes of a weighted graph on a grid that puts every
node on a cell of its own and keeps the sum of edge weight times grid (row
plus column) distance small, with the layout search of libgridlp, and gives
the library's lower bound on the cost of any layout beside it.
}
\usage{
grid_layout(graph, time_limit = 1, seed = 1, threads = 0, effort = 0,
            rows = NULL, columns = NULL, fixed = NULL, weights = NULL)
}
\arguments{
  \item{graph}{an igraph graph (weights from \code{E(graph)$weight} when
    present, else 1; names from \code{V(graph)$name}) or a square numeric
    matrix, symmetric or with its weights in one triangle only (names from
    its dimnames). The weights of a pair given more than once (both ways in a
    directed graph, parallel edges) add up, with a warning; self-loops and
    the diagonal count for nothing. A pair lighter than 0.5 is no edge of the
    model, with a warning.}
  \item{time_limit}{seconds the search may take; 0 for no limit (then
    \code{effort} must be above 0).}
  \item{seed}{seed of the search's random moves, a whole number from 0 to 2^53.}
  \item{threads}{independent runs in parallel; 0 for one per core.}
  \item{effort}{moves tried by each run; 0 for no limit. With an effort,
    \code{time_limit = 0} and the same seed and threads, the layout is the same
    on every call.}
  \item{rows, columns}{the shape of the grid, given together; \code{NULL} for
    the library's square grid.}
  \item{fixed}{nodes pinned to cells: a two-column numeric matrix or data
    frame (x, y) like the layout this function returns, one row per pinned
    node, the row names naming the nodes. \code{fixed = l[c("a", "b"), ]} keeps
    two nodes where an earlier layout \code{l} put them.}
  \item{weights}{for an igraph graph, the weights to use instead of
    \code{E(graph)$weight}.}
}
\details{
The grid's shape and pins go to the library (\code{gridlp_grid}): rows times
columns must hold the nodes, and the pinned cells must differ; the library's
message says what is wrong otherwise.

Ctrl-C stops the search within moments and returns the best layout found so
far, with a warning.
}
\value{
An n x 2 numeric matrix, one row per node named for it: x the node's column,
y minus its row (both from 0), so that row 0 is on top, ready for
\code{plot(graph, layout = l)} as the layouts of \code{igraph::layout_on_grid}
are. Its attributes: \code{cost} of the layout, \code{bound} the library's
lower bound on the cost of any layout, \code{optimal} \code{TRUE} only when the
two meet, and \code{bound_method} the method that gave the bound.

An error with the library's message when the library refuses the call.
}
\seealso{\code{\link{write_model}} for the exact model, to hand to a MIP solver.}
\examples{
w <- matrix(0, 4, 4, dimnames = list(c("a", "b", "c", "d"), NULL))
w[1, 2] <- 1; w[2, 3] <- 2; w[3, 4] <- 1; w[1, 4] <- 3
l <- grid_layout(w, time_limit = 0.2)
l
attr(l, "cost")
if (requireNamespace("igraph", quietly = TRUE)) {
  g <- igraph::make_ring(8)
  plot(g, layout = grid_layout(g, time_limit = 0.2))
}
}
