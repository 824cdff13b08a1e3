"""Checks with pandas that each CSV saved by morvalix holds the data of the file it was read from.

Usage: peer_readers_check.py CASES_JSON

CASES_JSON lists the cases, each an object with
  "original": the file morvalix read,
  "read":     the options pandas.read_csv needs for it (sep, decimal, na_values, ...),
  "saved":    the CSV that morvalix saved,
  "names":    the names the saved CSV must have,
  "expected": where to write the values for the check in R.
The original is read with its options, the saved CSV with the defaults; both with every digit
(float_precision="round_trip"). They must have as many rows and columns, the same missing
values, numbers equal exactly and text equal; the saved CSV the names of the case. For each case
the values of the original are written to "expected" for peer_readers_check.R: a row of the
names, a row of the kinds (number or text), then the rows of values, a number in hexadecimal
(exact), text quoted, NA for a missing value. Prints a line for each difference; exit status 1
when there is one.
"""
import json
import sys

import pandas


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def check(case):
    """The differences between the case's saved CSV and its original, one line each."""
    faults = []
    say = faults.append
    original = pandas.read_csv(case["original"], float_precision="round_trip", **case["read"])
    saved = pandas.read_csv(case["saved"], float_precision="round_trip")
    if list(saved.columns) != case["names"]:
        say(f"names {list(saved.columns)}, expected {case['names']}")
    if saved.shape != original.shape:
        say(f"{saved.shape[0]} rows of {saved.shape[1]} columns, the original {original.shape}")
        return faults
    kinds = []
    for j in range(original.shape[1]):
        was, now = original.iloc[:, j], saved.iloc[:, j]
        where = f"column {j + 1} ({case['names'][j]})"
        numeric = pandas.api.types.is_numeric_dtype(was)
        kinds.append("number" if numeric else "text")
        if numeric != pandas.api.types.is_numeric_dtype(now):
            say(f"{where} is {now.dtype}, the original {was.dtype}")
            continue
        for i in range(len(was)):
            a, b = was.iloc[i], now.iloc[i]
            missing = pandas.isna(a)
            if missing != pandas.isna(b) or not (missing or (float(a) == float(b) if numeric else a == b)):
                say(f"{where}, row {i + 1}: {b!r}, the original {a!r}")
    with open(case["expected"], "w", encoding="utf-8") as out:
        out.write(",".join(quoted(name) for name in case["names"]) + "\n")
        out.write(",".join(kinds) + "\n")
        for row in original.itertuples(index=False):
            fields = []
            for kind, value in zip(kinds, row):
                if pandas.isna(value):
                    fields.append("NA")
                elif kind == "number":
                    fields.append(float(value).hex())
                else:
                    fields.append(quoted(value))
            out.write(",".join(fields) + "\n")
    return faults


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    faults = 0
    for case in cases:
        for fault in check(case):
            print(f"{case['saved']}: {fault}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
