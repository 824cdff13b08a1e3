#!/usr/bin/env python3
"""The benchmark session's work in plain Python (standard library only), for comparison.

  session.py IN OUT    reads the data file IN (names row, observations, "#" for a missing value,
                       "!" comments, "&" continuation, END), makes the nine new columns of the
                       keystroke script and writes the 25 columns to OUT in the layout that SAVE
                       writes: 13 characters per item, 6 items per line, "&" on continued lines.
"""

import math
import sys


def combined_rows(path):
    with open(path, "r", encoding="latin-1", newline="") as data:
        joined = ""
        for line in data.read().split("\x1a")[0].split("\n"):
            row = line.rstrip("\r").rstrip().upper()
            if row.startswith("!"):
                continue
            row = row.split("!")[0].rstrip()
            if row.strip() == "END" or row.lstrip().startswith("END"):
                break
            if not row:
                continue
            if row.endswith(("&", "*", "\\")):
                joined += row[:-1].rstrip() + ","
                continue
            yield joined + row
            joined = ""


def items(row):
    return row.replace(",", " ").split()


def read(path):
    rows = combined_rows(path)
    names = items(next(rows))
    columns = [[] for _ in names]
    for row in rows:
        for column, item in zip(columns, items(row)):
            column.append(None if item == "#" else float(item))
    return names, columns


def unary(column, f):
    return [None if x is None else f(x) for x in column]


def binary(xs, ys, f):
    return [None if x is None or y is None else f(x, y) for x, y in zip(xs, ys)]


def transform(names, columns):
    col = dict(zip(names, columns))
    ln10 = math.log(10.0)
    cpi = col["CPI"]
    last_cpi = next(y for y in reversed(cpi) if y is not None)
    new = [
        ("LNPRICEA", unary(col["PRICEA"], math.log)),
        ("LGINCOME", unary(col["INCOME"], lambda x: math.log(x) / ln10)),
        ("RATESQ", unary(col["RATE"], lambda x: math.exp(2 * math.log(x)))),
        ("SQQUANTB", unary(col["QUANTB"], lambda x: math.exp(0.5 * math.log(x)))),
        ("EXPORTSK", unary(col["EXPORTS"], lambda x: x * 0.001)),
        ("VALUEA", binary(col["PRICEA"], col["QUANTA"], lambda x, y: y * x)),
        ("REALWAGE", binary(col["WAGE"], cpi, lambda x, y: (last_cpi / y) * x)),
        ("DCPI", [None] + binary(cpi[1:], cpi[:-1], lambda x, p: x - p)),
        ("CPILAG", [None] + cpi[:-1]),
    ]
    for name, column in new:
        names.append(name)
        columns.append(column)


def write(path, names, columns, per_line=6):
    def row_text(fields):
        text = []
        for v, field in enumerate(fields, 1):
            text.append(" " + field)
            if v % per_line == 0 and v < len(fields):
                text.append("&\r\n")
        text.append("\r\n")
        return "".join(text)

    with open(path, "w", encoding="latin-1", newline="") as out:
        out.write(row_text([name.rjust(12) for name in names]))
        for i in range(len(columns[0])):
            # "+ 0.0" turns a negative zero into zero, which is written without a sign.
            out.write(row_text(["#".rjust(12) if c[i] is None else ("%.3f" % (c[i] + 0.0)).rjust(12)
                                for c in columns]))


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: session.py IN OUT\n")
        return 2
    names, columns = read(sys.argv[1])
    transform(names, columns)
    write(sys.argv[2], names, columns)
    return 0


if __name__ == "__main__":
    sys.exit(main())
