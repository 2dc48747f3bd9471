# The R package (r/) against the library of this build: installed into a
# temporary library from a copy of its source, so the source tree gets no
# build files, then its testthat suite run; with "check", `R CMD check` of
# its tarball instead.
#
# Usage: Rscript test_package.R PACKAGE_SOURCE PROJECT_SOURCE LIBRARY_DIR [check]
arguments <- commandArgs(trailingOnly = TRUE)
stopifnot(length(arguments) %in% c(3, 4))
package <- normalizePath(arguments[1])
check <- length(arguments) == 4 && arguments[4] == "check"

scratch <- tempfile("gridlp-r-")
dir.create(scratch)
file.copy(package, scratch, recursive = TRUE)
source_copy <- file.path(scratch, basename(package))
unlink(file.path(source_copy, "src", c("Makevars", "*.o", "*.so")))
library_dir <- file.path(scratch, "library")
dir.create(library_dir)
# configure finds the headers under GRIDLP_HOME and this build's library.
Sys.setenv(GRIDLP_HOME = arguments[2], GRIDLP_LIBDIR = arguments[3], R_LIBS = library_dir)
r <- file.path(R.home("bin"), "R")
# No repository: R CMD check would otherwise look the dependencies up on CRAN.
profile <- file.path(scratch, "Rprofile")
writeLines("options(repos = character())", profile)
Sys.setenv(R_PROFILE_USER = profile)

finish <- function(status) {
  unlink(scratch, recursive = TRUE)
  quit(status = status)
}

run <- function(...) {
  status <- system2(r, c(...))
  if (status != 0) {
    cat("R", ..., "failed with status", status, "\n")
    finish(1)
  }
}

if (check) {
  setwd(scratch)
  run("CMD", "build", "--no-build-vignettes", source_copy)
  tarball <- list.files(scratch, pattern = "^gridlp_.*\\.tar\\.gz$", full.names = TRUE)
  # --as-cran would ask a CRAN mirror about the package's name: offline here.
  run("CMD", "check", "--no-manual", tarball)
  log <- readLines(file.path(scratch, "gridlp.Rcheck", "00check.log"))
  finish(if (any(grepl("^Status:.*(WARNING|ERROR)", log))) 1 else 0)
}
run("CMD", "INSTALL", "--no-multiarch", "-l", library_dir, source_copy)
library(testthat)
library(gridlp, lib.loc = library_dir)
results <- as.data.frame(test_dir(file.path(source_copy, "tests", "testthat"), reporter = "summary",
                                  stop_on_failure = FALSE))
finish(if (any(results$failed > 0) || any(results$error)) 1 else 0)
