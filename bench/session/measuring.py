"""The measuring parts of bench/session/run: the commands measured, the launcher that times them,
the rounds they take turns in, hyperfine, the sync probe, the checks that every tool did the same
work, and the type of file system a folder lies on."""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS_PER_ROUND = 10


class Tool:
    """One command to measure: argv, working directory, standard input, and the file it writes;
    and what its runs measured (wall and CPU time in ms, peak RSS in KiB)."""

    def __init__(self, label, argv, cwd, env, stdin_path=None, output=None):
        self.label = label
        self.argv = argv
        self.cwd = cwd
        self.env = env
        self.stdin_path = stdin_path
        self.output = output
        self.wall_ms = []
        self.cpu_ms = []
        self.rss_kib = []
        self.hyperfine_ms = None

    def launch(self, launcher, runs):
        """Runs the command `runs` times through the launcher; [(wall ms, peak KiB, exit code, CPU ms)]."""
        argv = [launcher, str(runs), self.stdin_path or "-", self.output or "-", "--"] + self.argv
        text = subprocess.run(argv, cwd=self.cwd, env=self.env, stdout=subprocess.PIPE, text=True,
                              check=True).stdout
        return [(int(w) / 1e6, int(k), int(c), int(u) / 1e6)
                for w, k, c, u in (line.split() for line in text.splitlines())]

    def measure(self, launcher, runs):
        for wall, rss, code, cpu in self.launch(launcher, runs):
            if code != 0:
                sys.exit("bench/session/run: %s ended with exit code %d in %s" % (self.label, code, self.cwd))
            self.wall_ms.append(wall)
            self.cpu_ms.append(cpu)
            self.rss_kib.append(rss)

    def median(self, what):
        return statistics.median(getattr(self, what))

    def shell_command(self):
        """The command as hyperfine's shell runs it."""
        words = " ".join(shell_quote(w) for w in self.argv)
        if self.stdin_path:
            words += " < " + shell_quote(self.stdin_path)
        return "cd " + shell_quote(self.cwd) + " && exec " + words


def shell_quote(word):
    if word and all(c.isalnum() or c in "/._-=+:," for c in word):
        return word
    return "'" + word.replace("'", "'\\''") + "'"


def build_launcher(work):
    compiler = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++") or shutil.which("clang++")
    if not compiler:
        sys.exit("bench/session/run: a C++ compiler is needed for the launcher (peak_rss.cc)")
    launcher = os.path.join(work, "peak-rss")
    subprocess.run([compiler, "-O2", "-o", launcher, os.path.join(HERE, "peak_rss.cc")], check=True)
    return launcher


def measure_in_rounds(tools, launcher, warmup, runs):
    """Every tool `runs` times, taking turns in rounds of ten runs, so that a change in the
    machine's load falls on all of them alike."""
    for tool in tools:
        tool.launch(launcher, warmup)
    done = 0
    while done < runs:
        count = min(RUNS_PER_ROUND, runs - done)
        for tool in tools:
            tool.measure(launcher, count)
        done += count


def measure_hyperfine(tools, warmup, runs, work):
    """hyperfine's median for each tool, into tool.hyperfine_ms; False when hyperfine failed."""
    export = os.path.join(work, "hyperfine.json")
    argv = ["hyperfine", "--style", "none", "--shell", "sh", "--warmup", str(warmup), "--runs", str(runs),
            "--export-json", export]
    # One --prepare per command, in the order of the commands.
    for tool in tools:
        argv += ["--prepare", ("rm -f " + shell_quote(tool.output)) if tool.output else "true"]
    for tool in tools:
        argv += ["--command-name", tool.label, tool.shell_command()]
    result = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=tools[0].env)
    if result.returncode != 0:
        print("note: hyperfine failed: " + result.stderr.strip(), flush=True)
        return False
    with open(export) as f:
        for tool, entry in zip(tools, json.load(f)["results"]):
            tool.hyperfine_ms = entry["median"] * 1000.0
    return True


def sync_ms(work, size, times=20):
    """The median time of the sync in a save as morvalix makes it: a temporary file in `work`
    with `size` bytes, its data synced (fdatasync), then renamed to its name."""
    target = os.path.join(work, "sync-probe")
    data = b"x" * size
    samples = []
    for _ in range(times):
        fd, temporary = tempfile.mkstemp(dir=work, prefix=".sync-probe-")
        try:
            os.write(fd, data)
            start = time.perf_counter()
            os.fdatasync(fd)
            samples.append((time.perf_counter() - start) * 1000.0)
        finally:
            os.close(fd)
        os.rename(temporary, target)
        os.remove(target)
    return statistics.median(samples)


def file_system_type(path):
    """The type of the file system that holds `path` ("ext4", "tmpfs", ...), from /proc/self/mounts:
    the mount with the longest mount point that contains the path."""
    path = os.path.realpath(path)
    best, kind = "", "unknown"
    try:
        with open("/proc/self/mounts") as mounts:
            for line in mounts:
                fields = line.split()
                if len(fields) < 3:
                    continue
                point = fields[1].replace("\\040", " ").replace("\\011", "\t").replace("\\134", "\\")
                inside = path == point or path.startswith(point.rstrip("/") + "/")
                if inside and len(point) >= len(best):
                    best, kind = point, fields[2]
    except OSError:
        pass
    return kind


def read_saved(path):
    """The rows of items of a file written by SAVE, with the continued lines joined."""
    rows, joined = [], []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.endswith("&"):
                joined += line[:-1].split()
                continue
            rows.append(joined + line.split())
            joined = []
    return rows


def gretl_agrees(saved, gretl_csv):
    """True when every value that gretl stored rounds to what morvalix saved."""
    ours = read_saved(saved)
    with open(gretl_csv) as f:
        theirs = [line.strip().split(",") for line in f]
    if len(ours) != len(theirs) or ours[0] != theirs[0]:
        return False
    for mine, its in zip(ours[1:], theirs[1:]):
        for m, g in zip(mine, its):
            if (m == "#") != (g == "NA"):
                return False
            if m != "#" and abs(float(m) - float(g)) > 0.0005 + 1e-9 * abs(float(g)):
                return False
    return True


def same_bytes(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        return a.read() == b.read()
