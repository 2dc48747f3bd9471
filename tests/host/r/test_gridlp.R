# The R host against the other hosts: gridlp_write's file must equal, byte for
# byte, the C host's (gridlp_example_host) or the tool's for the same matrix,
# whichever triangle holds the weights; the run's figures must equal what the C
# host reads from the globals; bad input and unopenable paths are refused with
# the session alive.
#
# Usage: Rscript test_gridlp.R GRIDLP_R LIBRARY C_HOST TOOL
arguments <- commandArgs(trailingOnly = TRUE)
stopifnot(length(arguments) == 4)
source(arguments[1])
gridlp_load(arguments[2])
c_host <- arguments[3]
tool <- arguments[4]

failures <- 0
check <- function(ok, what) {
  if (!isTRUE(ok)) {
    failures <<- failures + 1
    cat("FAILED:", what, "\n")
  }
}

scratch <- tempfile("gridlp-r-")
dir.create(scratch)
file_of <- function(name) file.path(scratch, name)
bytes_of <- function(path) readBin(path, "raw", file.size(path))

# The matrix as the C host and the tool read it: one row per line.
write_rows <- function(w, path) {
  lines <- apply(w, 1, function(row) paste(format(row, digits = 17), collapse = " "))
  writeLines(lines, path)
}

run <- function(command, args) {
  out <- system2(command, args, stdout = TRUE, stderr = TRUE)
  status <- attr(out, "status")
  check(is.null(status), paste(command, paste(args, collapse = " "), "failed:", paste(out, collapse = "\n")))
  out
}

# A house (square with a roof) plus a pendant node, weights meant for rows:
# w[i, j] with i < j is the weight of the pair. The heavy five-cycle uses rows
# that read the matrix below its diagonal, so a one-sided matrix would lose it.
upper <- matrix(0, 6, 6)
upper[1, 2] <- 1; upper[1, 4] <- 2; upper[2, 3] <- 1.5; upper[3, 4] <- 1
upper[3, 5] <- 1; upper[4, 5] <- 4; upper[5, 6] <- 0.75; upper[2, 6] <- 0.25
symmetric <- upper + t(upper)

# (name, matrix handed to gridlp_write, its options) against the C host (cut
# mode 0, no filling) given the symmetric matrix.
c_host_cases <- list(
  list("symmetric", symmetric),
  list("upper triangle only", upper),
  list("lower triangle only", t(upper)),
  list("integers", matrix(as.integer(round(symmetric)), 6, 6)))
for (case in c_host_cases) {
  name <- case[[1]]
  ours <- file_of(paste0("r-", gsub(" ", "-", name), ".lp"))
  theirs <- file_of(paste0("c-", gsub(" ", "-", name), ".lp"))
  rows <- file_of(paste0("c-", gsub(" ", "-", name), ".txt"))
  given <- case[[2]]
  write_rows(pmax(given, t(given)), rows)
  figures <- gridlp_write(given, ours)
  printed <- run(c_host, c(rows, theirs))
  check(identical(bytes_of(ours), bytes_of(theirs)), paste(name, ": same file as the C host"))
  expected <- c(sprintf("nNodes %d", figures$nNodes), sprintf("nEdges %d", figures$nEdges),
                sprintf("iMax %d", figures$iMax), sprintf("edgeDensity %s", format(figures$edgeDensity, digits = 6)))
  check(identical(printed[1:4], expected), paste(name, ": figures", paste(printed[1:4], collapse = ", ")))
  check(figures$bytes == file.size(theirs), paste(name, ": bytes"))
}
# The objective of the one-sided matrix is not empty.
objective <- readLines(file_of("r-upper-triangle-only.lp"), n = 2)[2]
check(objective == "+1d_0_1 +2d_0_3 +1.5d_1_2 +1d_2_3 +1d_2_4 +4d_3_4 +0.75d_4_5 ",
      paste("objective of the upper triangle:", objective))

# (name, gridlp_write options, the tool's options) against `gridlp write`.
tool_cases <- list(
  list("all cuts, full grid", list(cut_mode = 2, fill_grid = TRUE), c("--cuts", "all", "--fill-grid")),
  list("symmetry and cliques", list(cut_mode = 1, symmetry = TRUE, clique_cuts = TRUE),
       c("--symmetry", "--cliques")),
  list("five-cycles and stars", list(cut_mode = 1, five_node_cuts = TRUE, star_cuts = TRUE),
       c("--five-cycles", "--stars")),
  list("triangle rows alone", list(cut_mode = 3), c("--cuts", "triangles")),
  list("base model", list(cut_mode = -1), c("--cuts", "none")))
rows <- file_of("symmetric.txt")
write_rows(symmetric, rows)
for (case in tool_cases) {
  ours <- file_of("r-tool.lp")
  theirs <- file_of("tool.lp")
  do.call(gridlp_write, c(list(upper, ours), case[[2]]))
  run(tool, c("write", rows, "-o", theirs, case[[3]]))
  check(identical(bytes_of(ours), bytes_of(theirs)), paste(case[[1]], ": same file as the tool"))
}

# Refused before the call: (name, matrix, path, words of the message).
kept <- file_of("kept.lp")
writeLines("earlier model", kept)
refusals <- list(
  list("missing directory", symmetric, file.path(scratch, "no such dir", "m.lp"), "does not exist"),
  list("a directory", symmetric, scratch, "is a directory"),
  list("not square", matrix(0, 2, 3), kept, "square, not 2 x 3"),
  list("not numeric", matrix("1", 2, 2), kept, "numeric matrix"),
  list("NA", matrix(c(0, NA, NA, 0), 2, 2), kept, "finite"),
  list("negative", matrix(c(0, -1, -1, 0), 2, 2), kept, "0 or more"),
  list("asymmetric", matrix(c(0, 1, 2, 0), 2, 2), kept, "w[1, 2] is 2 but w[2, 1] is 1"))
for (case in refusals) {
  message <- tryCatch({ gridlp_write(case[[2]], case[[3]]); "" }, error = conditionMessage)
  check(grepl(case[[4]], message, fixed = TRUE), paste(case[[1]], ": refused with", sQuote(message)))
}
check(identical(readLines(kept), "earlier model"), "refused runs leave the file alone")
check(!dir.exists(file.path(scratch, "no such dir")), "no directory made")

# The session lives on: another run works.
figures <- gridlp_write(matrix(c(0, 1, 1, 0), 2, 2), kept)
check(figures$nEdges == 1 && figures$bytes == file.size(kept), "a run after the refusals")

unlink(scratch, recursive = TRUE)
if (failures > 0) quit(status = 1)
cat("gridlp.R: every check passed\n")
