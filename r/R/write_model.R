# Cut modes of the model, as gridlp_options.cutMode reads them; any other
# value (here -1) gives the base model alone.
cut_modes <- c(default = 0L, all = 2L, triangles = 3L, none = -1L)
# The family switches, in the order of gridlp_options.
family_switches <- c("triangles", "cliques", "symmetry", "stars", "five_cycles", "neighbourhood")
family_rows <- c("placement", "distance", "symmetry", "star", "triangle", "clique", "five_cycle",
                 "neighbourhood")

write_model <- function(graph, path, cuts = c("default", "all", "triangles", "none"), families = NULL,
                        fill_grid = FALSE, dialect = c("exact", "portable"), rows = NULL, columns = NULL,
                        fixed = NULL, weights = NULL) {
  if (!is.character(path) || length(path) != 1 || is.na(path) || !nzchar(path))
    stop("gridlp: path must be one file name", call. = FALSE)
  dialect <- match.arg(dialect)
  switches <- integer(6)
  if (is.null(families)) {
    cut_mode <- cut_modes[[match.arg(cuts)]]
  } else {
    if (!missing(cuts)) stop("gridlp: give cuts or families, not both", call. = FALSE)
    unknown <- setdiff(families, family_switches)
    if (length(unknown) > 0)
      stop(sprintf("gridlp: unknown family %s; the families are %s", unknown[1],
                   paste(family_switches, collapse = ", ")), call. = FALSE)
    cut_mode <- 1L
    switches <- as.integer(family_switches %in% families)
  }
  if (!is.logical(fill_grid) || length(fill_grid) != 1 || is.na(fill_grid))
    stop("gridlp: fill_grid must be TRUE or FALSE", call. = FALSE)
  pairs <- graph_pairs(graph, weights)
  grid <- grid_argument(pairs$names, rows, columns, fixed)
  path <- path.expand(path)
  run <- .Call(C_gridlp_r_write_model, pairs_matrix(pairs), path, cut_mode, switches, as.integer(fill_grid),
               if (dialect == "exact") 0L else 1L, grid$rows, grid$columns, grid$nodes, grid$cells)
  names(run$rows) <- family_rows
  invisible(c(list(path = path), run))
}
