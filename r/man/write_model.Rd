\name{write_model}
\alias{write_model}
\title{Write the integer program of a graph's grid layout}
\description{
Writes the exact integer linear program whose optimum lays the nodes of a
weighted graph out on a grid (CPLEX LP text, for a MIP solver such as HiGHS,
CBC or GLPK), through libgridlp's \code{gridlp_write_model}.
}
\usage{
write_model(graph, path, cuts = c("default", "all", "triangles", "none"),
            families = NULL, fill_grid = FALSE, dialect = c("exact", "portable"),
            rows = NULL, columns = NULL, fixed = NULL, weights = NULL)
}
\arguments{
  \item{graph}{an igraph graph or a square numeric matrix, read as by
    \code{\link{grid_layout}}.}
  \item{path}{the file to write. It is replaced only when the whole model was
    written; on failure an earlier file is left as it was.}
  \item{cuts}{the optional rows: \code{"default"} the families the library
    chooses for the graph, \code{"all"} every family, \code{"triangles"} the
    triangle rows alone, \code{"none"} the base model.}
  \item{families}{instead of \code{cuts}, the families to write, any of
    \code{"triangles"}, \code{"cliques"}, \code{"symmetry"}, \code{"stars"},
    \code{"five_cycles"}, \code{"neighbourhood"}.}
  \item{fill_grid}{\code{TRUE}: dummy nodes fill every cell of the grid.}
  \item{dialect}{\code{"exact"} the library's own text; \code{"portable"} the
    same rows spelled for readers that refuse it (CBC, GLPK).}
  \item{rows, columns, fixed}{the grid's shape and pinned nodes, as for
    \code{\link{grid_layout}}.}
  \item{weights}{for an igraph graph, the weights to use instead of
    \code{E(graph)$weight}.}
}
\value{
Invisibly, a list: \code{path}, \code{bytes} written, \code{rows} the rows of
each family (placement, distance, symmetry, star, triangle, clique,
five_cycle, neighbourhood), \code{nodes}, \code{edges}, \code{grid_side} and
\code{density} of the graph. An error with the library's message when the
file cannot be written; Ctrl-C stops the writing with an error and leaves an
earlier file as it was.
}
\examples{
w <- matrix(0, 3, 3); w[1, 2] <- 1; w[2, 3] <- 2
path <- tempfile(fileext = ".lp")
run <- write_model(w, path)
run$edges
readLines(path, n = 2)
unlink(path)
}
