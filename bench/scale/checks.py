"""The checks of bench/scale/run: that every tool made the same new variables as morvalix from
the same values, and how it wrote them.

A saved file is read as text, a line at a time, with only the columns asked for split out, so
that a file of a million rows takes a few seconds in the standard library alone."""

RELATIVE_TOLERANCE = 1e-12
NEW_VARIABLES = ("dlv01", "mav02")
OPERANDS = ("v01", "v02")


def read_columns(path, names):
    """(rows, {name: [text of each row]}) for the named columns of a CSV or TSV file with a names
    line; the separator is a tab when the names line holds one. Names lose their quotes, if any."""
    with open(path, encoding="utf-8", newline="") as f:
        head = f.readline().rstrip("\r\n")
        separator = "\t" if "\t" in head else ","
        header = [name.strip('"') for name in head.split(separator)]
        missing = [name for name in names if name not in header]
        if missing:
            raise ValueError("%s has no column %s" % (path, ", ".join(missing)))
        where = [header.index(name) for name in names]
        columns = [[] for _ in names]
        rows = 0
        for line in f:
            fields = line.rstrip("\r\n").split(separator)
            rows += 1
            for column, index in zip(columns, where):
                column.append(fields[index] if index < len(fields) else "")
    return rows, dict(zip(names, columns))


def number(text):
    """The value of a text, None when it is no number (an empty field, NA, NaN)."""
    try:
        value = float(text)
    except ValueError:
        return None
    return None if value != value else value


class Comparison:
    """One column of a tool's file against morvalix's: the largest relative difference, the
    values beyond the tolerance, those that differ at all, the rows where one is missing and the
    other not, and the texts the tool wrote for a missing value."""

    def __init__(self, ours, theirs):
        self.largest = 0.0
        self.beyond = 0
        self.different = 0
        self.missing_apart = 0
        self.missing_texts = set()
        for mine, its in zip(ours, theirs):
            a = number(mine)
            b = number(its)
            if b is None:
                self.missing_texts.add(its)
            if a is None or b is None:
                if (a is None) != (b is None):
                    self.missing_apart += 1
                continue
            if a == b:
                continue
            self.different += 1
            relative = abs(a - b) / max(abs(a), abs(b))
            self.largest = max(self.largest, relative)
            if relative > RELATIVE_TOLERANCE:
                self.beyond += 1

    def agrees(self):
        return self.beyond == 0 and self.missing_apart == 0


def missing_words(texts):
    words = ["an empty field" if t == "" else repr(t) for t in sorted(texts)]
    return " or ".join(words) if words else "no missing value"


def compare_tool(label, morvalix_file, tool_file):
    """Prints the check of one tool's file against morvalix's; True when the new variables agree
    and the rows are the same in number."""
    names = NEW_VARIABLES + OPERANDS
    our_rows, ours = read_columns(morvalix_file, names)
    try:
        their_rows, theirs = read_columns(tool_file, names)
    except (OSError, ValueError) as error:
        print("check: %s: FAILED: %s" % (label, error))
        return False
    ok = our_rows == their_rows
    if not ok:
        print("check: %s: %d rows, morvalix %d: FAILED" % (label, their_rows, our_rows))
    for name, word in zip(NEW_VARIABLES, ("LDIFF", "MOVAV")):
        c = Comparison(ours[name], theirs[name])
        ok &= c.agrees()
        if c.different == 0:
            closeness = "the same doubles"
        else:
            closeness = "%d differ, by at most %.1e relative, %d beyond %.0e" % (
                c.different, c.largest, c.beyond, RELATIVE_TOLERANCE)
        print("check: %s: %s %s: %s; missing %s (%s): %s" % (
            label, word, name, closeness,
            "where morvalix's are" if c.missing_apart == 0 else "apart from morvalix's in %d rows" % c.missing_apart,
            missing_words(c.missing_texts), "agrees" if c.agrees() else "FAILED"))
    # The operands as saved: whether the tool writes every digit of the values it read.
    for name in OPERANDS:
        c = Comparison(ours[name], theirs[name])
        if c.different == 0 and c.missing_apart == 0:
            print("check: %s: %s saved as the same doubles as morvalix's" % (label, name))
        else:
            print("check: %s: %s saved with fewer digits: %d of %d values read back differently, by at "
                  "most %.1e relative (no goal)" % (label, name, c.different, our_rows, c.largest))
    return ok


def morvalix_keeps_values(morvalix_file, floor_file):
    """True when morvalix's saved file, less its two new columns, is byte for byte the floor's:
    every value saved as the shortest text that reads back to the value read."""
    with open(morvalix_file, "rb") as ours, open(floor_file, "rb") as floors:
        for mine, its in zip(ours, floors):
            separator = b"\t" if b"\t" in mine else b","
            if mine.rstrip(b"\r\n").rsplit(separator, len(NEW_VARIABLES))[0] != its.rstrip(b"\r\n"):
                return False
        return ours.readline() == b"" and floors.readline() == b""
