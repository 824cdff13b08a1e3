#!/usr/bin/env python3
"""Measures zelmor against mawk and cat on one data file, and checks zelmor's digits.

Usage: measure.py ZELMOR DATA_FILE [REPEATS]

Every case runs REPEATS times (default 3; run.sh passes 5) and reports its best wall time; throughput is
the size of the data file in MB (10^6 bytes) per second. Peak memory is the largest
resident set of the measured process (the consumer in a pipe), from wait4(2). Output goes
to /dev/null. zelmor's peak memory is also measured on /dev/zero as its source, which it
must end with "Not a number" once the first item passes the item limit of 1 MiB. The digit
check converts the file again and compares a sample of rows, value by value, with the exact
decimal value written the way zelmor writes it.
"""

import decimal
import os
import shutil
import subprocess
import sys
import tempfile
import time

MAWK_PROGRAM = '{ for (i = 1; i <= NF; i++) printf("%.15f ", $i); print "" }'
TARGET_RATIO = 20.0
TARGET_PEAK_KB = 4 * 1024
SAMPLE_EVERY = 997


class PeakMeter:
    """Wraps a command so that its peak resident set size in KB lands in a file."""

    def __init__(self, workdir):
        self.report = os.path.join(workdir, "peak")
        if self._gnu_time():
            self.prefix = ["/usr/bin/time", "-f", "%M", "-o", self.report]
        else:
            here = os.path.dirname(os.path.abspath(__file__))
            wrapper = os.path.join(workdir, "peak_rss")
            compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
            if compiler is None:
                sys.exit("neither GNU time nor a C compiler is installed (apt-get install time)")
            subprocess.run([compiler, "-O2", "-o", wrapper, os.path.join(here, "peak_rss.c")], check=True)
            self.prefix = [wrapper, self.report]
        self.name = os.path.basename(self.prefix[0])

    @staticmethod
    def _gnu_time():
        if not os.access("/usr/bin/time", os.X_OK):
            return False
        probe = subprocess.run(["/usr/bin/time", "-f", "%M", "true"], capture_output=True)
        return probe.returncode == 0 and probe.stderr.strip().isdigit()

    def wrap(self, command):
        return self.prefix + command

    def peak_kb(self):
        with open(self.report) as report:
            return int(report.read().split()[-1])


def run_once(meter, command, data, through_pipe):
    """Runs command with its output to /dev/null; returns (seconds, peak resident KB)."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        if through_pipe:
            feeder = subprocess.Popen(["cat", data], stdout=subprocess.PIPE)
            child = subprocess.Popen(meter.wrap(command), stdin=feeder.stdout, stdout=null)
            feeder.stdout.close()
            child.wait()
            feeder.wait()
        else:
            child = subprocess.Popen(meter.wrap(command), stdin=subprocess.DEVNULL, stdout=null)
            child.wait()
        elapsed = time.perf_counter() - start
    if child.returncode != 0:
        sys.exit("%s failed with exit code %d" % (" ".join(command), child.returncode))
    return elapsed, meter.peak_kb()


def best_of(meter, command, data, through_pipe, repeats):
    runs = [run_once(meter, command, data, through_pipe) for _ in range(repeats)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def endless_source_peak(meter, zelmor):
    """Runs zelmor on /dev/zero; returns (peak resident KB, whether it ended as it must)."""
    with open(os.devnull, "wb") as null:
        child = subprocess.run(meter.wrap([zelmor, "/dev/zero"]), stdin=subprocess.DEVNULL, stdout=null,
                               stderr=subprocess.PIPE)
    ended = child.returncode == 1 and child.stderr.startswith(b"\n* Line 001 Not a number   :'\\x00")
    return meter.peak_kb(), ended


def zelmor_value(token):
    """The value zelmor must write for a plain or exponent number of the generated file."""
    sign = token[0] if token[0] in "+-" else " "
    exact = decimal.Decimal(token.lstrip("+-"))
    whole = int(exact)
    integer = str(whole)
    places = 16 - len(integer)
    if places < 0:
        return sign + integer
    fraction = int((exact - whole).scaleb(places))  # int() cuts, it does not round
    return (sign + integer + "." + str(fraction).rjust(places, "0"))[:18]


def mawk_value(token):
    """The exact value with 15 decimals, rounded, as a correct printf("%.15f") would give it."""
    exact = decimal.Decimal(token)
    return str(exact.quantize(decimal.Decimal("1e-15"), rounding=decimal.ROUND_HALF_EVEN))


def values_of_line(line):
    """The 18-character values of one zelmor output line: 19 characters each, then maybe "&"."""
    text = line.decode("ascii").rstrip("\n")
    if text.endswith("&"):
        text = text[:-1]
    return [text[i:i + 18] for i in range(0, len(text), 19)]


def check_digits(zelmor, data):
    """Compares every SAMPLE_EVERY-th row; returns (values checked, zelmor errors, mawk misses)."""
    decimal.getcontext().prec = 200
    converted = subprocess.Popen([zelmor, data], stdout=subprocess.PIPE)
    reformatted = subprocess.Popen(["mawk", MAWK_PROGRAM, data], stdout=subprocess.PIPE)
    checked = errors = misses = 0
    with open(data, "rb") as source:
        names = source.readline().split()
        for _ in range((len(names) + 3) // 4):  # four items to an output line
            converted.stdout.readline()
        reformatted.stdout.readline()
        for row, line in enumerate(source, start=2):
            tokens = [t.decode("ascii") for t in line.split()]
            values = []
            while len(values) < len(tokens):
                values += values_of_line(converted.stdout.readline())
            mawk_tokens = reformatted.stdout.readline().decode("ascii").split()
            if row % SAMPLE_EVERY:
                continue
            for token, value, printed in zip(tokens, values, mawk_tokens):
                checked += 1
                expected = zelmor_value(token)
                if value != expected:
                    errors += 1
                    if errors <= 5:
                        print("  line %d: %s became %r, expected %r" % (row, token, value, expected))
                if printed != mawk_value(token):
                    misses += 1
    converted.stdout.close()
    reformatted.stdout.close()
    converted.wait()
    reformatted.wait()
    return checked, errors, misses


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    zelmor, data = sys.argv[1], sys.argv[2]
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    megabytes = os.path.getsize(data) / 1e6
    workdir = tempfile.mkdtemp(prefix="zelmor_bench_")
    meter = PeakMeter(workdir)
    print("data file: %s, %.1f MB; best of %d runs each; peak memory by %s" % (data, megabytes, repeats, meter.name))
    cases = [
        ("cat", ["cat"], ["cat", data]),
        ("zelmor", [zelmor, "/dev/stdin"], [zelmor, data]),
        ("mawk %.15f", ["mawk", MAWK_PROGRAM], ["mawk", MAWK_PROGRAM, data]),
    ]
    results = {}
    print("%-12s %-6s %9s %10s %12s" % ("tool", "input", "seconds", "MB/s", "peak KB"))
    for name, pipe_command, file_command in cases:
        for source, command, through_pipe in (("file", file_command, False), ("pipe", pipe_command, True)):
            seconds, peak = best_of(meter, command, data, through_pipe, repeats)
            results[(name, source)] = (seconds, peak)
            print("%-12s %-6s %9.3f %10.1f %12d" % (name, source, seconds, megabytes / seconds, peak))
    ok = True
    for source in ("file", "pipe"):
        ratio = results[("mawk %.15f", source)][0] / results[("zelmor", source)][0]
        peak = results[("zelmor", source)][1]
        passed = ratio >= TARGET_RATIO and peak < TARGET_PEAK_KB
        ok = ok and passed
        print("zelmor vs mawk from a %s: %.1fx the throughput, peak %d KB (target %.0fx and < %d KB): %s"
              % (source, ratio, peak, TARGET_RATIO, TARGET_PEAK_KB, "met" if passed else "NOT met"))
    peak, ended = endless_source_peak(meter, zelmor)
    passed = ended and peak < TARGET_PEAK_KB
    ok = ok and passed
    print("zelmor on /dev/zero: %s, peak %d KB (target < %d KB): %s"
          % ("ended with Not a number" if ended else "did NOT end with Not a number", peak, TARGET_PEAK_KB,
             "met" if passed else "NOT met"))
    shutil.rmtree(workdir)
    checked, errors, misses = check_digits(zelmor, data)
    print("digit check: %d sampled values, %d written by zelmor other than the exact digits" % (checked, errors))
    print("             mawk's %%.15f differs from the exact value in %d of them" % misses)
    if errors:
        ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
