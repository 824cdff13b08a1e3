#!/usr/bin/env python3
"""Measures zelmor in pipelines, into a file and to /dev/null against cat | cat, mawk and python3,
and checks zelmor's digits and peak memory.

Usage: measure.py ZELMOR DATA_FILE [REPEATS]

Every case runs in the same rounds, taking turns, REPEATS times (default 5), and reports its best
wall time; mawk and python3, which take seconds, run once. Throughput is the size of the data file
in MB (10^6 bytes) per second, and the ratio is the case's throughput over that of `cat file | cat`
measured in the same rounds. zelmor's standard error is caught (it tells how many values lost
digits) and checked; every case must end with its exit status 0.

Peak memory is zelmor's largest resident set, from wait4(2), in a run of its own for each case,
also on /dev/zero as the source (which must end with "Not a number" once the first item passes
1 MiB) and on rows followed by an item of more than 1 MiB. The digit check converts the file again
and compares a sample of rows, value by value, with the exact decimal value written the way zelmor
writes it.

The goals: at least a third of the throughput of `cat file | cat` in every pipeline and into a file
on tmpfs, half of it to /dev/null, every sampled digit exact, and at most 4 MB of peak memory.
"""

import decimal
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MAWK_PROGRAM = '{ for (i = 1; i <= NF; i++) printf("%.15f ", $i); print "" }'
PIPE_GOAL = 1 / 3
NULL_GOAL = 1 / 2
PEAK_GOAL_KB = 4 * 1024
SAMPLE_EVERY = 997
LOST_DIGITS_NOTE = b" lost digits beyond the field of 18 characters (first at line "


class PeakMeter:
    """Wraps a command so that its peak resident set size in KB lands in a file."""

    def __init__(self, workdir):
        self.report = os.path.join(workdir, "peak")
        if self._gnu_time():
            self.prefix = ["/usr/bin/time", "-f", "%M", "-o", self.report]
        else:
            wrapper = os.path.join(workdir, "peak_rss")
            compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
            if compiler is None:
                sys.exit("neither GNU time nor a C compiler is installed (apt-get install time)")
            subprocess.run([compiler, "-O2", "-o", wrapper, os.path.join(HERE, "peak_rss.c")], check=True)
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


def run_pipeline(stages, stderr_path):
    """Runs the commands of `stages` as a pipeline, the last one's output to /dev/null and every
    standard error into `stderr_path`; returns (seconds, exit statuses)."""
    with open(os.devnull, "wb") as null, open(stderr_path, "wb") as errors:
        start = time.perf_counter()
        processes = []
        previous = subprocess.DEVNULL
        for i, command in enumerate(stages):
            last = i == len(stages) - 1
            process = subprocess.Popen(command, stdin=previous, stdout=null if last else subprocess.PIPE, stderr=errors)
            if previous is not subprocess.DEVNULL:
                previous.close()
            previous = process.stdout
            processes.append(process)
        statuses = [process.wait() for process in processes]
        return time.perf_counter() - start, statuses


class Case:
    """One way of running a tool on the data file; `zelmor_stage` is the stage that is zelmor."""

    def __init__(self, tool, shown, stages, zelmor_stage=None, output=None, slow=False):
        self.tool = tool
        self.shown = shown
        self.stages = stages
        self.zelmor_stage = zelmor_stage
        self.output = output  # a file the case writes, removed before each run
        self.slow = slow
        self.best = None
        self.peak_kb = None
        self.errors = b""

    def run(self, workdir):
        if self.output and os.path.exists(self.output):
            os.remove(self.output)
        seconds, statuses = run_pipeline(self.stages, os.path.join(workdir, "stderr"))
        with open(os.path.join(workdir, "stderr"), "rb") as errors:
            self.errors = errors.read()
        if any(statuses):
            sys.exit("%s failed: exit statuses %s, standard error %r" % (self.shown, statuses, self.errors[:300]))
        self.best = seconds if self.best is None else min(self.best, seconds)

    def measure_peak(self, meter, workdir):
        if self.zelmor_stage is None:
            return
        if self.output and os.path.exists(self.output):
            os.remove(self.output)
        stages = list(self.stages)
        stages[self.zelmor_stage] = meter.wrap(stages[self.zelmor_stage])
        run_pipeline(stages, os.path.join(workdir, "stderr"))
        self.peak_kb = meter.peak_kb()


def tmpfs_folder():
    """A folder on a tmpfs for the output file, or None."""
    with open("/proc/mounts") as mounts:
        points = [line.split()[1] for line in mounts if line.split()[2] == "tmpfs"]
    for point in ("/dev/shm", os.environ.get("XDG_RUNTIME_DIR", ""), "/run/shm", "/tmp"):
        if point in points and os.access(point, os.W_OK):
            return tempfile.mkdtemp(prefix="zelmor_bench_", dir=point)
    return None


def machine():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return "%d processors (nproc), %s, load average %s" % (
        os.cpu_count() or 0, model, " ".join("%.1f" % x for x in os.getloadavg()))


def peak_of(meter, command):
    """zelmor's peak resident KB and its exit status and standard error, its output to /dev/null."""
    with open(os.devnull, "wb") as null:
        child = subprocess.run(meter.wrap(command), stdin=subprocess.DEVNULL, stdout=null, stderr=subprocess.PIPE)
    return meter.peak_kb(), child.returncode, child.stderr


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
    converted = subprocess.Popen([zelmor, data], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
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


def verdict(passed):
    return "met" if passed else "NOT met"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    zelmor, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    megabytes = os.path.getsize(data) / 1e6
    workdir = tempfile.mkdtemp(prefix="zelmor_bench_")
    shm = tmpfs_folder()
    if shm is None:
        sys.exit("no tmpfs is mounted where this user may write (/dev/shm)")
    meter = PeakMeter(workdir)
    print("data file: %s, %.1f MB; best of %d rounds; peak memory by %s" % (data, megabytes, repeats, meter.name))
    print("machine: %s" % machine())
    output = os.path.join(shm, "out.dat")
    cat_cat = Case("cat", "`cat file | cat`", [["cat", data], ["cat"]])
    cases = [
        cat_cat,
        Case("zelmor", "`zelmor file | cat`", [[zelmor, data], ["cat"]], zelmor_stage=0),
        Case("zelmor", "`cat file | zelmor - | cat`", [["cat", data], [zelmor, "-"], ["cat"]], zelmor_stage=1),
        Case("zelmor", "`zelmor file out.dat`, tmpfs", [[zelmor, data, output]], zelmor_stage=0, output=output),
        Case("zelmor", "`zelmor file > /dev/null`", [[zelmor, data]], zelmor_stage=0),
        Case("mawk", "`mawk '%.15f' file | cat`", [["mawk", MAWK_PROGRAM, data], ["cat"]], slow=True),
        Case("python3", "`python3 rewrite.py file | cat`",
             [[sys.executable, os.path.join(HERE, "rewrite.py"), data], ["cat"]], slow=True),
    ]
    for round_number in range(repeats):
        for case in cases:
            if not case.slow or round_number == 0:
                case.run(workdir)
                if case.tool == "zelmor" and LOST_DIGITS_NOTE not in case.errors:
                    sys.exit("%s did not tell of the values that lost digits: %r" % (case.shown, case.errors[:300]))
    for case in cases:
        case.measure_peak(meter, workdir)
    ok = True
    print()
    print("| tool | how | seconds | MB/s | ratio to `cat file \\| cat` | zelmor's peak memory |")
    print("|---|---|---:|---:|---:|---:|")
    for case in cases:
        ratio = cat_cat.best / case.best
        peak = "%.1f MB" % (case.peak_kb / 1024) if case.peak_kb else "—"
        print("| %s | %s | %.3f | %.0f | %.2f | %s |" % (case.tool, case.shown.replace("|", "\\|"), case.best,
                                                         megabytes / case.best, ratio, peak))
    zero_peak, zero_status, zero_errors = peak_of(meter, [zelmor, "/dev/zero"])
    zero_ended = zero_status == 1 and zero_errors.startswith(b"\n* Line 001 Not a number   :'\\x00")
    long_item = os.path.join(workdir, "long_item.dat")
    with open(data, "rb") as source, open(long_item, "wb") as target:
        target.write(source.read(4_000_000).rsplit(b"\n", 1)[0] + b"\n1 " + b"7" * (1 << 20) + b"5\n")
    long_peak, long_status, long_errors = peak_of(meter, [zelmor, long_item])
    long_ended = long_status == 1 and b" Not a number   :'777" in long_errors
    print("| zelmor | `zelmor /dev/zero > /dev/null` | — | — | — | %.1f MB |" % (zero_peak / 1024))
    print("| zelmor | rows, then an item of 1 MiB | — | — | — | %.1f MB |" % (long_peak / 1024))
    print()
    for case in cases[1:5]:
        goal = NULL_GOAL if "/dev/null" in case.shown else PIPE_GOAL
        ratio = cat_cat.best / case.best
        passed = ratio >= goal
        ok = ok and passed
        print("%s: %.2f of the throughput of `cat file | cat` (goal %.2f): %s" % (case.shown, ratio, goal,
                                                                               verdict(passed)))
    peaks = [case.peak_kb for case in cases if case.peak_kb] + [zero_peak, long_peak]
    passed = max(peaks) <= PEAK_GOAL_KB and zero_ended and long_ended
    ok = ok and passed
    print("zelmor's peak memory: at most %d KB in every case, %d KB on /dev/zero (%s), %d KB on a long item (%s)"
          " (goal <= %d KB): %s" % (max(peaks), zero_peak, "ended with Not a number" if zero_ended else "did NOT end "
                                    "as it must", long_peak, "ended with Not a number" if long_ended else "did NOT end "
                                    "as it must", PEAK_GOAL_KB, verdict(passed)))
    mawk = next(case for case in cases if case.tool == "mawk")
    python = next(case for case in cases if case.tool == "python3")
    piped = cases[1]
    print("zelmor file | cat is %.0fx as fast as mawk's %%.15f and %.0fx as fast as python3's exact rewrite" % (
        mawk.best / piped.best, python.best / piped.best))
    shutil.rmtree(workdir)
    shutil.rmtree(shm)
    checked, errors, misses = check_digits(zelmor, data)
    print("digit check: %d sampled values, %d written by zelmor other than the exact digits: %s" % (
        checked, errors, verdict(errors == 0)))
    print("             mawk's %%.15f differs from the exact value in %d of them" % misses)
    ok = ok and errors == 0
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
