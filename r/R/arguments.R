# Checks of the scalar arguments, before any of them reaches C, where a
# wrong type or a value out of range would be read otherwise.

whole_number <- function(value, name, least, most) {
  if (!is.numeric(value) || length(value) != 1 || is.na(value) || value != round(value) ||
      value < least || value > most)
    stop(sprintf("gridlp: %s must be a whole number from %s to %s", name,
                 format(least, scientific = FALSE), format(most, scientific = FALSE)), call. = FALSE)
  as.double(value)
}

seconds <- function(value, name) {
  if (!is.numeric(value) || length(value) != 1 || !is.finite(value) || value < 0)
    stop(sprintf("gridlp: %s must be a finite number of seconds, 0 or more", name), call. = FALSE)
  as.double(value)
}

# Larger seeds, efforts and counts than a double holds exactly would not reach
# the library as given.
exact_integer_limit <- 2^53
int_limit <- .Machine$integer.max
