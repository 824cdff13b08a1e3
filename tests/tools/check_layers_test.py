#!/usr/bin/env python3
"""Plants each kind of fault that tools/check-layers looks for in a copy of src, one at a time, and
sees the check fail with one line, which names the file, the line and the fault; sees the clean copy
pass, and with it the includes that the layers allow and the ones that comments and literals only
mention.

Usage: check_layers_test.py CHECK_LAYERS SOURCE_DIR
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

# A fault planted: its name, the file it goes into (appended to an existing file, or a new one),
# the text planted, the line of that text where the fault stands (0 for a fault of the file as a
# whole or of the tree), and a part of the line that the check prints about it.
FAULTS = [
    # The layers.
    ("an include up the layers", "dosutil/text_case.h", '#include "driver/main_loop.h"\n', 1,
     "driver lies above dosutil"),
    ("an include of a folder outside the layers", "dialogs/yes_no.h", '#include "support/fakes.h"\n', 1,
     "a folder outside the layers"),
    ("an include without its folder", "dataio/row_reader.h", '#include "row_checks.h"\n', 1,
     "without its folder"),
    ("an include of a file that does not exist", "transform/command.h", '#include "platform/no_such_file.h"\n', 1,
     "which is not a file"),
    ("files that include each other", "platform/clock.h", '#include "platform/real_clock.h"\n', 0,
     "round in a loop"),
    ("converter including a layer above platform", "converter/program.cc", '#include "dosutil/text_case.h"\n', 1,
     "converter stands on platform alone"),
    ("morvalix including converter", "driver/main.cc", '#include "converter/program.h"\n', 1,
     "which nothing of morvalix uses"),
    ("converter naming its own file by its folder", "converter/main.cc", '#include "converter/converter.h"\n', 1,
     "names its own files without their folder"),
    # The project's files in angle brackets.
    ("a layer's file in angle brackets", "transform/command.cc", "#include <driver/main_loop.h>\n", 1,
     "<driver/main_loop.h> of the project in angle brackets"),
    ("a file of converter in angle brackets", "converter/program.cc", "#include <converter.h>\n", 1,
     "<converter.h> of the project in angle brackets"),
    ("platform in angle brackets from converter", "converter/main.cc", "#include <platform/write_all.h>\n", 1,
     "<platform/write_all.h> of the project in angle brackets"),
    # Paths that move about the tree.
    ("an include through ..", "dosutil/text_case.cc", '#include "../driver/main_loop.h"\n', 1,
     '"../driver/main_loop.h" by a path that moves about the tree'),
    ("converter reaching platform through ..", "converter/program.cc", '#include "../platform/write_all.h"\n', 1,
     '"../platform/write_all.h" by a path that moves about the tree'),
    ("an include through .", "dialogs/yes_no.cc", '#include "dialogs/./yes_no.h"\n', 1,
     "by a path that moves about the tree"),
    ("a system header by its absolute path", "dataio/row_reader.cc", "#include </usr/include/termios.h>\n", 1,
     "by a path that moves about the tree"),
    # The model stands on nothing.
    ("the model including platform", "model/workspace.h", '#include "platform/clock.h"\n', 1,
     "model includes nothing but the standard library and its own files"),
    ("the model including a layer above it", "model/workspace.cc", '#include "dosutil/text_case.h"\n', 1,
     "model includes nothing but the standard library and its own files"),
    ("the model including a system header", "model/column.h", "#include <unistd.h>\n", 1,
     "<unistd.h>, a header of the system"),
    # The system's headers outside platform.
    ("the terminal's header", "dialogs/line_editor.cc", "#include <termios.h>\n", 1, "<termios.h>, a header of the system"),
    ("the directory header", "dosutil/directory_listing.cc", "#include <dirent.h>\n", 1,
     "<dirent.h>, a header of the system"),
    ("the file system's size header", "dosutil/directory_listing.h", "#include <sys/statvfs.h>\n", 1,
     "<sys/statvfs.h>, a header of the system"),
    ("the device control header", "dialogs/page_waits.cc", "#include <sys/ioctl.h>\n", 1,
     "<sys/ioctl.h>, a header of the system"),
    ("the file control header in converter", "converter/program.cc", "#include <fcntl.h>\n", 1,
     "<fcntl.h>, a header of the system"),
    ("the POSIX header in the driver", "driver/main.cc", "#include <unistd.h>\n", 1, "<unistd.h>, a header of the system"),
    ("the file status header in converter", "converter/file_ends.cc", "#include <sys/stat.h>\n", 1,
     "<sys/stat.h>, a header of the system"),
    ("the C signal header", "transform/command.cc", "#include <signal.h>\n", 1, "<signal.h>, a header of the system"),
    ("the poll header", "dialogs/abortable_wait.cc", "#include <poll.h>\n", 1, "<poll.h>, a header of the system"),
    ("the C library's own form of a header", "dataio/report_lines.cc", "#include <stdio.h>\n", 1,
     "<stdio.h>, a header of the system"),
    ("a header of Linux", "converter/line_writer.cc", "#include <linux/fs.h>\n", 1, "<linux/fs.h>, a header of the system"),
    ("a header of the compiler's library", "dosutil/text_case.cc", "#include <bits/types.h>\n", 1,
     "<bits/types.h>, a header of the system"),
    # The standard library's ways to what platform provides.
    ("signals through the standard library", "converter/program.cc", "#include <csignal>\n", 1,
     "<csignal> for signals, which only platform reaches"),
    ("files through the standard library", "dataio/text_file_reader.cc", "#include <fstream>\n", 1,
     "<fstream> for files, which only platform reaches"),
    ("the file system through the standard library", "converter/program.cc", "#include <filesystem>\n", 1,
     "<filesystem> for files, which only platform reaches"),
    ("the clock through the standard library", "dosutil/clock_text.cc", "#include <chrono>\n", 1,
     "<chrono> for the clock, which only platform reaches"),
    ("the locale through the standard library", "dialogs/line_editor.cc", "#include <clocale>\n", 1,
     "<clocale> for the locale, which only platform reaches"),
    ("a thread", "driver/main_loop.cc", "#include <thread>\n", 1, "<thread> for threads, which only platform reaches"),
    # Includes written so that a reader of lines would miss them.
    ("an include behind a comment", "dosutil/text_case.h", '/* needed */ #include "driver/main_loop.h"\n', 1,
     "driver lies above dosutil"),
    ("an include after a comment of two lines", "dialogs/yes_no.cc", "/* two\n lines */ #include <termios.h>\n", 2,
     "<termios.h>, a header of the system"),
    ("an include spliced over two lines", "dialogs/yes_no.cc", "#inc\\\nlude <termios.h>\n", 1,
     "<termios.h>, a header of the system"),
    ("an include with the digraph of #", "dialogs/yes_no.cc", "%:include <termios.h>\n", 1,
     "<termios.h>, a header of the system"),
    ("an include without blanks", "converter/main.cc", "#include<termios.h>\n", 1, "<termios.h>, a header of the system"),
    ("an include with blanks inside", "dataio/row_reader.h", '  #  include   "driver/main_loop.h"\n', 1,
     "driver lies above dataio"),
    ("an include by a macro", "dialogs/yes_no.cc", "#define HIDDEN <termios.h>\n#include HIDDEN\n", 2,
     "includes HIDDEN by a macro"),
    ("include_next", "dosutil/text_case.cc", "#include_next <termios.h>\n", 1, "uses #include_next"),
    # The tree itself.
    ("a symbolic link", "model/link.h", "->../driver/main_loop.h", 0, "src/model/link.h: is a symbolic link"),
    ("a folder inside a layer", "dialogs/inner/hidden.h", '#include "driver/main_loop.h"\n', 0,
     "src/dialogs/inner/hidden.h: lies in a folder inside dialogs"),
    ("a folder outside the layers", "extra/hidden.h", "\n", 0, "src/extra/hidden.h: lies outside the layers"),
    ("a file at the top of src", "hidden.h", "\n", 0, "src/hidden.h: lies outside the layers"),
    ("a file of another kind, included", "model/extra.inc", '#include "driver/main_loop.h"\n', 1,
     "model includes nothing but the standard library and its own files"),
]

# Plants that the check lets pass: what the layers allow, and includes that are only mentioned.
ALLOWED = [
    ("converter including platform", "converter/visible_text.cc", '#include "platform/write_all.h"\n'),
    ("platform including the system's headers", "platform/clock.h", "#include <termios.h>\n#include <csignal>\n"),
    ("an include down the layers", "driver/main.cc", '#include "model/workspace.h"\n'),
    ("the standard library outside platform", "model/workspace.h", "#include <vector>\n#include <cstdio>\n"),
    ("includes in comments", "dosutil/text_case.cc",
     '// #include <termios.h>\n/*\n#include "driver/main_loop.h"\n*/\n'),
    ("an include in a string", "dialogs/yes_no.cc", 'constexpr const char* kText = "#include <termios.h>";\n'),
    ("an include in a raw string", "dialogs/yes_no.cc",
     'constexpr const char* kRaw = R"x(\n#include <termios.h>\n)x";\n'),
    ("digit separators before an include", "dialogs/yes_no.cc",
     "constexpr long kMillion = 1'000'000;\n#include \"dosutil/text_case.h\"\n"),
]


def plant(root, path, text):
    """Puts `text` into the copy at `path`; returns the number of the line where the text begins."""
    full = os.path.join(root, path)
    if text.startswith("->"):
        os.symlink(text[2:], full)
        return 1
    os.makedirs(os.path.dirname(full), exist_ok=True)
    start = 1
    if os.path.exists(full):
        with open(full, encoding="utf-8") as f:
            start += f.read().count("\n")
    with open(full, "a", encoding="utf-8") as f:
        f.write(text)
    return start


def run_check(check, root):
    result = subprocess.run([sys.executable, check, root], capture_output=True, text=True, check=False)
    return result.returncode, result.stdout.splitlines()


def try_plant(check, source, scratch, number, planted):
    """Runs the check on a copy of `source` with `planted` (path, text) in it, or on the clean copy
    when it is None: the exit status, the lines printed, and the line where the text begins."""
    root = os.path.join(scratch, str(number), "src")
    shutil.copytree(source, root, symlinks=True)
    start = plant(root, *planted) if planted else 1
    code, lines = run_check(check, root)
    return code, lines, start


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    check, source = argv[1], argv[2]
    failures = []
    plants = [None] + [(path, text) for _, path, text, _, _ in FAULTS] + [(path, text) for _, path, text in ALLOWED]
    scratch = tempfile.mkdtemp(prefix="check-layers-")
    try:
        # A few at a time: each run is a process of its own.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            runs = list(pool.map(lambda args: try_plant(check, source, scratch, *args), enumerate(plants)))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    code, lines, _ = runs[0]
    if code != 0 or lines:
        failures.append(f"the clean copy: exit status {code}, " + "; ".join(lines))
    for (name, path, _, at, fault), (code, lines, start) in zip(FAULTS, runs[1:]):
        where = f"src/{path}:{start + at - 1}: " if at else ""
        if code != 1 or len(lines) != 1 or not lines[0].startswith(where) or fault not in lines[0]:
            failures.append(f"{name}: expected exit status 1 and one line {where}...{fault}...; "
                            f"got exit status {code} and {lines}")
    for (name, _, _), (code, lines, _) in zip(ALLOWED, runs[1 + len(FAULTS):]):
        if code != 0 or lines:
            failures.append(f"{name}: expected no fault; got exit status {code} and {lines}")
    for failure in failures:
        print(f"FAIL: {failure}")
    print(f"{len(FAULTS)} faults planted, {len(ALLOWED)} allowed includes, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
