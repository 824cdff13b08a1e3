"""The job of the large-data benchmark in python3 with pandas: LDIFF(v01, 1) and MOVAV(v02, 12)
of the data set in the first argument, saved with all its variables to the second.

  python3 job.py INPUT OUTPUT

read_csv takes float_precision="round_trip", which reads every value as the nearest double, as
the other tools do; its default parser is quicker but misses the nearest double now and then by
a unit in the last place, and LDIFF of two close values turns that into a difference in the 9th
digit. The log-difference is log1p((x - x1) / x1), x1 = x(i - 1) (see job.R), and the 2 x 12
average is summed in morvalix's order: x(i - 6) / 2, x(i - 5), ..., x(i + 5), x(i + 6) / 2, over
12. shift() gives NaN beyond the ends, and a NaN anywhere in the span makes the result NaN.
"""

import sys

import numpy
import pandas

data = pandas.read_csv(sys.argv[1], float_precision="round_trip")
x = data["v01"]
x1 = x.shift(1)
data["dlv01"] = numpy.log1p((x - x1) / x1)
y = data["v02"]
s = y.shift(6) / 2
for k in range(5, -6, -1):
    s = s + y.shift(k)
s = s + y.shift(-6) / 2
data["mav02"] = s / 12
data.to_csv(sys.argv[2], index=False)
