# The job of the large-data benchmark in R with data.table: LDIFF(v01, 1) and MOVAV(v02, 12) of
# the data set in the first argument, saved with all its variables to the second.
#
#   Rscript job.R INPUT OUTPUT
#
# The log-difference is log1p((x - x1) / x1), x1 = x(i - 1): x - x1 is exact for values within a
# factor 2 of each other, so no digit is lost, where log(x) - log(x1) keeps only the digits that
# the two logarithms do not share. The 2 x 12 average is summed in morvalix's order, x(i - 6) / 2,
# x(i - 5), ..., x(i + 5), x(i + 6) / 2, then divided by 12: shift() gives NA beyond the ends,
# and an NA anywhere in the span makes the result NA, as morvalix's missing.

args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages(library(data.table))

d <- fread(args[1])
x <- d$v01
x1 <- shift(x, 1L)
d[, dlv01 := log1p((x - x1) / x1)]
y <- d$v02
s <- shift(y, 6L) / 2
for (k in 5:-5) s <- s + shift(y, k)
s <- s + shift(y, -6L) / 2
d[, mav02 := s / 12]
fwrite(d, args[2])
