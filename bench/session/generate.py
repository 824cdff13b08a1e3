#!/usr/bin/env python3
"""Writes the benchmark's data file: 16 variables x 400 monthly observations in the data-file format.

The numbers come from a fixed linear congruential generator, so every run on every machine writes
the same bytes. Prices, quantities and indices are positive (they are logged, rooted and deflated);
a few values are missing ("#"), none of them in the variables that the session transforms, so that
every transformation has its full 400 observations to work on.

  generate.py DIR    writes DIR/session.dat (the data file) and DIR/session.csv (the same data as
                     comma-separated values with NA for a missing value, for tools that read CSV)
"""

import os
import sys

OBSERVATIONS = 400
NAMES = ["PRICEA", "PRICEB", "PRICEC", "QUANTA", "QUANTB", "QUANTC", "CPI", "PPI",
         "WAGE", "INCOME", "RATE", "EXCH", "STOCKS", "EXPORTS", "SALES", "TEMP"]
# (variable, observation) pairs, both counted from 1, that hold a missing value.
MISSING = {("QUANTC", 57), ("QUANTC", 203), ("EXCH", 310), ("SALES", 77), ("SALES", 78),
           ("TEMP", 120), ("STOCKS", 391)}
ITEMS_PER_LINE = 8


class Lcg:
    """The 64-bit generator of Knuth's MMIX: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed

    def uniform(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 11) / float(1 << 53)

    def between(self, low, high):
        return low + (high - low) * self.uniform()


def series():
    rng = Lcg(19920923)
    columns = {name: [] for name in NAMES}
    cpi, ppi, wage, stocks, exch = 100.0, 100.0, 1850.0, 12000.0, 5.80
    prices = {"PRICEA": 12.40, "PRICEB": 3.15, "PRICEC": 148.00}
    for i in range(1, OBSERVATIONS + 1):
        # Inflation of 2 to 5 per cent a year, month by month, with noise.
        cpi *= 1.0 + rng.between(0.0010, 0.0040)
        ppi *= 1.0 + rng.between(-0.0020, 0.0060)
        wage *= 1.0 + rng.between(0.0000, 0.0060)
        for name in prices:
            prices[name] *= 1.0 + rng.between(-0.0150, 0.0190)
        season = (i % 12) / 12.0
        quanta = 310.0 - 0.12 * i + 40.0 * season + rng.between(-25.0, 25.0)
        quantb = 1250.0 + 0.8 * i + rng.between(-120.0, 120.0)
        quantc = 55.0 + 15.0 * season + rng.between(-10.0, 10.0)
        income = 24000.0 * (wage / 1850.0) + rng.between(-900.0, 900.0)
        rate = 7.5 + 3.5 * ((i % 97) / 97.0 - 0.5) + rng.between(-0.4, 0.4)
        exch *= 1.0 + rng.between(-0.0100, 0.0100)
        stocks = max(2000.0, stocks + rng.between(-600.0, 640.0))
        exports = 850000.0 + 1500.0 * i + rng.between(-60000.0, 60000.0)
        sales = prices["PRICEA"] * quanta + prices["PRICEB"] * quantb
        temp = 8.0 - 12.0 * (1.0 if (i % 12) in (0, 1, 2, 11) else -0.6) + rng.between(-5.0, 5.0)
        row = {
            "PRICEA": (prices["PRICEA"], 2), "PRICEB": (prices["PRICEB"], 2),
            "PRICEC": (prices["PRICEC"], 2), "QUANTA": (quanta, 0), "QUANTB": (quantb, 0),
            "QUANTC": (quantc, 0), "CPI": (cpi, 1), "PPI": (ppi, 1), "WAGE": (wage, 2),
            "INCOME": (income, 0), "RATE": (rate, 2), "EXCH": (exch, 3), "STOCKS": (stocks, 0),
            "EXPORTS": (exports, 0), "SALES": (sales, 2), "TEMP": (temp, 1),
        }
        for name in NAMES:
            value, decimals = row[name]
            text = "#" if (name, i) in MISSING else "%.*f" % (decimals, value)
            if text.startswith("-") and float(text) == 0.0:
                text = text[1:]
            columns[name].append(text)
    return columns


def write_data_file(path, columns):
    with open(path, "w", newline="\r\n", encoding="ascii") as out:
        out.write("! Benchmark data: 16 monthly series, 400 observations, # marks a missing value\n")

        def write_row(items, width):
            for start in range(0, len(items), ITEMS_PER_LINE):
                part = items[start:start + ITEMS_PER_LINE]
                line = "".join(item.rjust(width) for item in part)
                if start + ITEMS_PER_LINE < len(items):
                    line += " &"
                out.write(line + "\n")

        write_row(NAMES, 11)
        for i in range(OBSERVATIONS):
            write_row([columns[name][i] for name in NAMES], 11)
        out.write("END\n")


def write_csv(path, columns):
    with open(path, "w", newline="\n", encoding="ascii") as out:
        out.write(",".join(NAMES) + "\n")
        for i in range(OBSERVATIONS):
            out.write(",".join("NA" if columns[n][i] == "#" else columns[n][i] for n in NAMES) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: generate.py DIR\n")
        return 2
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    columns = series()
    write_data_file(os.path.join(directory, "session.dat"), columns)
    write_csv(os.path.join(directory, "session.csv"), columns)
    return 0


if __name__ == "__main__":
    sys.exit(main())
