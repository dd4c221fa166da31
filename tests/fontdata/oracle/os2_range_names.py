#!/usr/bin/python3
"""Reads the OS/2 range bit tables of os2_range_chapters.txt and prints the
names the program shows for them, one line per bit:

    codepage <bit>\t<name>              all 64 bits, in bit order
    unicode <version> <bit>\t<name>     the named bits of that version's table

A bit whose row lists several Unicode blocks is named by the blocks joined
with ", ". "Reserved for Unicode SubRanges" rows name nothing; every other
row, ranges of bits included, names each of its bits. Exits with status 1
when a table does not hold the number of bits its chapter defines, or when
the version-4 blocks differ from those fontTools assigns to bits 0-122."""

import os
import sys

EXPECTED = {"codepage": 64, "unicode 1": 68, "unicode 2": 79, "unicode 3": 87, "unicode 4": 128}
UNNAMED = "Reserved for Unicode SubRanges"


def bits_of(field):
    first, _, last = field.partition("-")
    return range(int(first), int(last or first) + 1)


def read_tables(path):
    tables = {}
    section = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                section = line.strip("[]")
                tables[section] = []
                continue
            fields = line.split("\t")
            name = fields[-1]
            if fields[0] == "":  # one more block of the row above
                bits, names = tables[section][-1]
                names.append(name)
            else:
                tables[section].append((bits_of(fields[0]), [name]))
    return tables


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "os2_range_chapters.txt")
    tables = read_tables(path)
    status = 0
    for section, rows in tables.items():
        named = []
        for bits, names in rows:
            if names == [UNNAMED]:
                continue
            for bit in bits:
                named.append((bit, ", ".join(names)))
        if len({b for b, _ in named}) != len(named) or [b for b, _ in named] != sorted(b for b, _ in named):
            print("error: %s: bits repeated or out of order" % section, file=sys.stderr)
            status = 1
        if len(named) != EXPECTED.get(section, -1):
            print("error: %s: %d named bits, expected %s" % (section, len(named), EXPECTED.get(section)), file=sys.stderr)
            status = 1
        for bit, name in named:
            print("%s %d\t%s" % (section, bit, name))
    # fontTools keeps the blocks of the current chapter's bits 0-122 (the
    # asterisk marks a footnote of the chapter).
    from fontTools.ttLib.tables.O_S_2f_2 import OS2_UNICODE_RANGES
    latest = {bit: ", ".join(names) for bits, names in tables.get("unicode 4", []) for bit in bits}
    for bit, blocks in enumerate(OS2_UNICODE_RANGES):
        theirs = ", ".join(name.rstrip(" *") for name, _ in blocks)
        if latest.get(bit) != theirs:
            print("error: unicode 4 bit %d: %r, fontTools %r" % (bit, latest.get(bit), theirs), file=sys.stderr)
            status = 1
    if set(tables) != set(EXPECTED):
        print("error: sections %s" % sorted(tables), file=sys.stderr)
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
