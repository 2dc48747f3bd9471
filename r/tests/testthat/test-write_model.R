test_that("write_model writes the model of the graph and reports its rows", {
  upper <- house_upper()
  path <- withr_tempfile(".lp")
  run <- write_model(upper, path)
  expect_equal(run$path, path)
  expect_equal(run$nodes, 6L)
  expect_equal(run$edges, 7L)
  expect_equal(run$grid_side, 4L)
  expect_equal(run$bytes, file.size(path))
  lines <- readLines(path)
  expect_equal(lines[1:3], c("Minimize", "+1d_0_1 +2d_0_3 +1.5d_1_2 +1d_2_3 +1d_2_4 +4d_3_4 +0.75d_4_5 ",
                             "Subject To"))
  expect_equal(tail(lines, 1), "End")
  expect_equal(names(run$rows)[1:2], c("placement", "distance"))
  expect_equal(run$rows[["placement"]], 6 + 16)  # a row per node and per cell
})

test_that("a matrix in either triangle and its igraph graph give the same file", {
  skip_if_not_installed("igraph")
  upper <- house_upper()
  symmetric <- upper + t(upper)
  expected <- withr_tempfile(".lp")
  write_model(symmetric, expected)
  g <- igraph::graph_from_adjacency_matrix(upper, mode = "upper", weighted = TRUE)
  for (given in list(upper, t(upper), g)) {
    path <- withr_tempfile(".lp")
    write_model(given, path)
    expect_identical(readBin(path, "raw", file.size(path)), readBin(expected, "raw", file.size(expected)))
  }
})

test_that("the cut options write what the tool writes for the same options", {
  tool <- Sys.getenv("GRIDLP_TOOL")
  skip_if(!nzchar(tool), "GRIDLP_TOOL names no gridlp tool")
  upper <- house_upper()
  rows <- withr_tempfile(".txt")
  symmetric <- upper + t(upper)
  writeLines(apply(symmetric, 1, paste, collapse = " "), rows)
  # (write_model's options, the tool's)
  cases <- list(
    list(list(cuts = "all", fill_grid = TRUE), c("--cuts", "all", "--fill-grid")),
    list(list(families = c("symmetry", "cliques")), c("--symmetry", "--cliques")),
    list(list(families = c("five_cycles", "stars", "triangles")), c("--five-cycles", "--stars", "--triangles")),
    list(list(families = "neighbourhood"), "--neighbourhood"),
    list(list(cuts = "triangles"), c("--cuts", "triangles")),
    list(list(cuts = "none", dialect = "portable"), c("--cuts", "none", "--dialect", "portable")))
  for (case in cases) {
    ours <- withr_tempfile(".lp")
    theirs <- withr_tempfile(".lp")
    do.call(write_model, c(list(upper, ours), case[[1]]))
    status <- system2(tool, c("write", rows, "-o", theirs, case[[2]]), stdout = FALSE, stderr = FALSE)
    expect_equal(status, 0, info = paste(case[[2]], collapse = " "))
    expect_identical(readLines(ours), readLines(theirs), info = paste(case[[2]], collapse = " "))
  }
})

test_that("a solver reads the model and finds the optimum the search proves", {
  glpsol <- Sys.which("glpsol")
  skip_if(!nzchar(glpsol), "no glpsol (Debian's glpk-utils)")
  w <- matrix(0, 4, 4); w[1, 2] <- 1; w[2, 3] <- 2; w[3, 4] <- 1; w[1, 4] <- 3; w[1, 3] <- 1
  model <- withr_tempfile(".lp")
  solution <- withr_tempfile(".txt")
  write_model(w, model, dialect = "portable")
  status <- system2(glpsol, c("--lp", model, "-o", solution), stdout = FALSE, stderr = FALSE)
  expect_equal(status, 0)
  objective <- grep("^Objective:", readLines(solution), value = TRUE)
  l <- grid_layout(w)
  expect_true(attr(l, "optimal"))
  expect_equal(as.numeric(sub(".*= *([0-9.e+-]+).*", "\\1", objective)), attr(l, "cost"))
})

test_that("failures are R errors with the library's message, and leave an earlier file alone", {
  upper <- house_upper()
  kept <- withr_tempfile(".lp")
  writeLines("earlier model", kept)
  expect_error(write_model(upper, file.path(dirname(kept), "no such dir", "m.lp")), "No such file or directory")
  expect_error(write_model(upper, dirname(kept)), "gridlp: ")
  expect_error(write_model(upper, kept, families = "squares"), "unknown family squares")
  expect_error(write_model(upper, kept, cuts = "all", families = "stars"), "cuts or families, not both")
  expect_error(write_model(upper, kept, cuts = "most"), "should be one of")
  expect_error(write_model(upper, c(kept, kept)), "one file name")
  expect_error(write_model(matrix(c(0, 1, 2, 0), 2, 2), kept), "not symmetric")
  expect_identical(readLines(kept), "earlier model")
  run <- write_model(matrix(c(0, 1, 1, 0), 2, 2), kept)
  expect_equal(run$edges, 1L)
})
