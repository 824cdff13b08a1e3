#!/usr/bin/env python3
"""The rewrite of the zelmor benchmark in python3 and its standard library alone.

Every item of the data file after its names line is written as zelmor writes a number: 18
characters, the sign position and as many digits as fit, exact (decimal.Decimal), then a blank;
one output line for each row. The names line is copied.

Usage: rewrite.py DATA_FILE   (the rewritten file goes to standard output)
"""

import decimal
import sys


def plain(token):
    sign = token[0] if token[0] in "+-" else " "
    exact = decimal.Decimal(token.lstrip("+-"))
    whole = int(exact)
    integer = str(whole)
    places = 16 - len(integer)
    if places < 0:
        return sign + integer
    fraction = int((exact - whole).scaleb(places))  # int() cuts, it does not round
    return (sign + integer + "." + str(fraction).rjust(places, "0"))[:18]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    decimal.getcontext().prec = 200
    out = sys.stdout
    with open(sys.argv[1], encoding="ascii") as source:
        out.write(source.readline())
        for line in source:
            out.write(" ".join(plain(token) for token in line.split()) + " \n")


if __name__ == "__main__":
    main()
