#!/usr/bin/env python3
"""Writes a deterministic data file for the zelmor benchmark.

A names line, then rows of six numbers separated by blanks: the odd columns in plain
decimal form, the even columns in exponent notation. The same size always gives the same
bytes (a fixed linear congruential generator, no library randomness).

Usage: generate.py OUTPUT [SIZE_IN_BYTES]   (default 100000000)
"""

import sys

MULTIPLIER = 6364136223846793005
INCREMENT = 1442695040888963407
MASK = (1 << 64) - 1


class Numbers:
    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * MULTIPLIER + INCREMENT) & MASK
        return (self.state >> 33) % bound


def plain(n):
    sign = "-" if n.next(4) == 0 else ""
    whole = n.next(100000)
    places = 1 + n.next(6)
    return "%s%d.%0*d" % (sign, whole, places, n.next(10 ** places))


def exponent(n):
    sign = "-" if n.next(4) == 0 else ""
    places = 1 + n.next(8)
    mark = "E" if n.next(3) else "e"
    power = n.next(25) - 12
    return "%s%d.%0*d%s%+d" % (sign, 1 + n.next(9), places, n.next(10 ** places), mark, power)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    target = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000_000
    n = Numbers(20240601)
    written = 0
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
        names = "V1 V2 V3 V4 V5 V6\n"
        out.write(names)
        written += len(names)
        block = []
        while written < target:
            row = " ".join((plain(n), exponent(n), plain(n), exponent(n), plain(n), exponent(n))) + "\n"
            block.append(row)
            written += len(row)
            if len(block) == 4096:
                out.write("".join(block))
                block.clear()
        out.write("".join(block))


if __name__ == "__main__":
    main()
