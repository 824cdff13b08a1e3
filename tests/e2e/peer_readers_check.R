# Checks that R reads each CSV saved by morvalix, with read.csv and with data.table's fread, to
# the values of the file it was read from.
#
# Usage: Rscript peer_readers_check.R SAVED EXPECTED [SAVED EXPECTED ...]
#
# EXPECTED is what peer_readers_check.py wrote: a row of the names, a row of the kinds (number or
# text), then the values, a number in hexadecimal, NA for a missing value. Both readers must give
# the names as they are (check.names = FALSE) and, column by column, identical values: a number
# column as doubles (a reader may take whole numbers for integers), a text column as characters
# (fread takes ISO dates for dates), a missing value (an empty field) as NA. fread keeps the
# doubled quotes of a quoted field as they stand ("The ""Bahamas""" gives The ""Bahamas""), so
# its text is taken with each "" as one quote. Prints a line for each difference; exit status 1
# when there is one.
suppressPackageStartupMessages(library(data.table))

faults <- 0
say <- function(...) {
  cat(..., "\n", sep = "")
  faults <<- faults + 1
}

check <- function(saved, expected) {
  want <- read.csv(expected, colClasses = "character", check.names = FALSE, na.strings = "NA", encoding = "UTF-8")
  kinds <- unlist(want[1, ])
  want <- want[-1, , drop = FALSE]
  readers <- list(
    read.csv = function() read.csv(saved, check.names = FALSE, na.strings = "", encoding = "UTF-8"),
    fread = function() {
      got <- as.data.frame(fread(saved, check.names = FALSE, na.strings = "", encoding = "UTF-8"))
      for (j in which(sapply(got, is.character))) got[[j]] <- gsub('""', '"', got[[j]], fixed = TRUE)
      got
    }
  )
  for (reader in names(readers)) {
    got <- readers[[reader]]()
    where <- paste0(saved, ", ", reader, ": ")
    if (!identical(names(got), names(want))) {
      say(where, "names ", paste(names(got), collapse = " "), ", expected ", paste(names(want), collapse = " "))
    }
    if (!identical(dim(got), dim(want))) {
      say(where, nrow(got), " rows of ", ncol(got), " columns, expected ", nrow(want), " of ", ncol(want))
      next
    }
    for (j in seq_along(want)) {
      column <- got[[j]]
      if (kinds[[j]] == "number") {
        value <- as.numeric(want[[j]])
        if (!(is.numeric(column) || all(is.na(column))) || !identical(as.double(column), value)) {
          wrong <- which(!(is.na(column) & is.na(value)) & (is.na(column) | is.na(value) | column != value))
          say(where, "column ", names(want)[j], " (", class(column)[1], ") differs first in row ", wrong[1], ": ",
              format(column[wrong[1]], digits = 17), ", expected ", format(value[wrong[1]], digits = 17))
        }
      } else if (!identical(as.character(column), want[[j]])) {
        wrong <- which(!(is.na(column) & is.na(want[[j]])) & (is.na(column) | is.na(want[[j]]) | column != want[[j]]))
        say(where, "column ", names(want)[j], " differs first in row ", wrong[1], ": '", column[wrong[1]],
            "', expected '", want[[j]][wrong[1]], "'")
      }
    }
  }
}

files <- commandArgs(trailingOnly = TRUE)
for (k in seq(1, length(files), by = 2)) check(files[k], files[k + 1])
quit(status = if (faults > 0) 1 else 0)
