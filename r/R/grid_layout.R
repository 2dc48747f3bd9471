grid_layout <- function(graph, time_limit = 1, seed = 1, threads = 0, effort = 0, rows = NULL,
                        columns = NULL, fixed = NULL, weights = NULL) {
  time_limit <- seconds(time_limit, "time_limit")
  effort <- whole_number(effort, "effort", 0, exact_integer_limit)
  if (time_limit == 0 && effort == 0)
    stop("gridlp: give a time_limit or an effort above 0; the search would never end", call. = FALSE)
  seed <- whole_number(seed, "seed", 0, exact_integer_limit)
  threads <- whole_number(threads, "threads", 0, int_limit)
  pairs <- graph_pairs(graph, weights)
  grid <- grid_argument(pairs$names, rows, columns, fixed)
  n <- length(pairs$names)
  found <- .Call(C_gridlp_r_search_layout, n, pairs$from, pairs$to, pairs$weight, time_limit, effort,
                 seed, threads, grid$rows, grid$columns, grid$nodes, grid$cells)
  if (found$interrupted)
    warning("gridlp: interrupted; the best layout found so far is returned", call. = FALSE)
  # Cells are numbered row by row; with a shape of its own the grid has
  # `columns` columns, else the square side the library reports.
  width <- if (grid$columns > 0) grid$columns else found$grid_side
  layout <- cbind(x = found$cells %% width, y = -(found$cells %/% width))
  storage.mode(layout) <- "double"
  rownames(layout) <- pairs$names
  attr(layout, "cost") <- found$cost
  attr(layout, "bound") <- if (is.finite(found$bound)) found$bound else 0
  attr(layout, "optimal") <- found$optimal
  attr(layout, "bound_method") <- found$bound_method
  layout
}
