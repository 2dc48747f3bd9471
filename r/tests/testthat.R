library(testthat)
library(gridlp)

test_check("gridlp")
