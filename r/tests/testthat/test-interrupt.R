test_that("Ctrl-C stops a long search and returns its best layout, with a warning", {
  shell <- Sys.which("sh")
  skip_if(!nzchar(shell), "no sh to send the signal")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script))
  writeLines(c(
    sprintf("library(gridlp, lib.loc = %s)", deparse(dirname(find.package("gridlp")))),
    "set.seed(3); n <- 300",
    "w <- matrix(0, n, n); w[upper.tri(w)] <- rbinom(n * (n - 1) / 2, 1, 0.05)",
    "l <- withCallingHandlers(grid_layout(w, time_limit = 120, threads = 2),",
    "  warning = function(w) { cat('warning:', conditionMessage(w), '\\n'); invokeRestart('muffleWarning') })",
    "cat('rows', nrow(l), 'distinct', !anyDuplicated(paste(l[, 1], l[, 2])), 'costed', attr(l, 'cost') > 0, '\\n')"),
    script)
  rscript <- file.path(R.home("bin"), "Rscript")
  # The child is given 3 s to be inside the search, then SIGINT as a terminal sends it.
  command <- sprintf("'%s' --vanilla '%s' & child=$!; sleep 3; kill -INT $child; wait $child", rscript, script)
  output <- system2(shell, c("-c", shQuote(command)), stdout = TRUE, stderr = TRUE)
  expect_null(attr(output, "status"))
  expect_true("warning: gridlp: interrupted; the best layout found so far is returned " %in% output,
              info = paste(output, collapse = "\n"))
  expect_true("rows 300 distinct TRUE costed TRUE " %in% output, info = paste(output, collapse = "\n"))
})
