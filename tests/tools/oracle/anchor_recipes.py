#!/usr/bin/python3
"""Expected anchor-based composite recipes, built from Python's unicodedata.

A character below U+2000 whose decomposition (canonical or compatibility)
is a base that is not U+0020 followed by a combining diacritical mark
(U+0300..U+036F) is a recipe when its innermost base is Latin or Cyrillic
(script from /usr/share/unicode/Scripts.txt). Its members: the base
decomposed recursively (innermost base first, marks from the inside out),
with dotless i and j under marks above (combining class 230) and comma
accents for caron and cedilla on the innermost pair. Ten extra recipes
follow; the list is sorted (mapped by code point, then named ones by the
part after the first "." and the part before it).

Prints one line per recipe: "<code point>;<glyph name>;<members>" with the
code point in decimal (-1 for named recipes) and the members as
space-separated hexadecimal code points.

Before printing, it checks that Python's database and the system's
UnicodeData.txt give the same decompositions and combining classes for
every character the recipes read; it exits with status 2 otherwise.
"""
import sys
import unicodedata

UNICODE_DIR = "/usr/share/unicode"


def read_scripts(path):
    ranges = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cps, name = [x.strip() for x in line.split(";")]
            if ".." in cps:
                a, b = cps.split("..")
            else:
                a = b = cps
            ranges.append((int(a, 16), int(b, 16), name))
    return ranges


def script_of(ranges, cp):
    for a, b, name in ranges:
        if a <= cp <= b:
            return name
    return ""


def py_decomposition(cp):
    d = unicodedata.decomposition(chr(cp))
    if not d:
        return None
    parts = d.split()
    if parts[0].startswith("<"):
        parts = parts[1:]
    return [int(p, 16) for p in parts]


def read_system_data(path):
    decomp, classes = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp = int(fields[0], 16)
            classes[cp] = int(fields[3] or 0)
            parts = fields[5].split()
            if parts and parts[0].startswith("<"):
                parts = parts[1:]
            decomp[cp] = [int(p, 16) for p in parts] if parts else None
    return decomp, classes


def base_and_mark(d):
    return d is not None and len(d) >= 2 and d[0] != 0x20 and 0x300 <= d[1] <= 0x36F


def members(base, mark, read):
    d = read(base)
    if base_and_mark(d):
        return members(d[0], d[1], read) + [mark]
    if unicodedata.combining(chr(mark)) == 230:
        base = {0x69: 0x131, 0x6A: 0x237, 0x456: 0x131}.get(base, base)
    if mark == 0x30C and base in (0x4C, 0x64, 0x6C, 0x74):
        mark = 0x315
    if mark == 0x327 and base in (0x47, 0x4B, 0x4C, 0x4E, 0x6B, 0x6C, 0x6E):
        mark = 0x326
    if mark == 0x327 and base == 0x67:
        mark = 0x312
    if mark == 0x327 and base in (0x52, 0x72):
        mark = 0x326
    return [base, mark]


EXTRAS = [
    (0x1E9A, "", 0x61, 0x357), (0xD8, "", 0x4F, 0x338), (0xF8, "", 0x6F, 0x338),
    (-1, "iogonek.dotless", 0x131, 0x328), (-1, "ibar.dotless", 0x131, 0x335),
    (-1, "itildebelow.dotless", 0x131, 0x330), (-1, "idotbelow.dotless", 0x131, 0x323),
    (-1, "jbar.dotless", 0x237, 0x335), (-1, "idotaccent", 0x131, 0x307), (-1, "jdotaccent", 0x237, 0x307),
]


def build(read, scripts):
    recipes = []
    for cp in range(0x2000):
        d = read(cp)
        if not base_and_mark(d):
            continue
        m = members(d[0], d[1], read)
        if script_of(scripts, m[0]) in ("Latin", "Cyrillic"):
            recipes.append((cp, "", m))
    for cp, name, base, mark in EXTRAS:
        recipes.append((cp, name, members(base, mark, read)))

    def key(r):
        cp, name, _ = r
        if cp >= 0:
            return (0, cp, "", "")
        stem, _, suffix = name.partition(".")
        return (1, 0, suffix, stem.strip())

    recipes.sort(key=key)
    return recipes


def main():
    scripts = read_scripts(UNICODE_DIR + "/Scripts.txt")
    recipes = build(py_decomposition, scripts)
    sys_decomp, sys_classes = read_system_data(UNICODE_DIR + "/UnicodeData.txt")
    system = build(lambda cp: sys_decomp.get(cp), scripts)
    marks = {cp for _, _, m in recipes for cp in m if 0x300 <= cp <= 0x36F}
    if system != recipes or any(sys_classes.get(cp, 0) != unicodedata.combining(chr(cp)) for cp in marks):
        print("Python's Unicode %s and the system's UnicodeData.txt disagree" % unicodedata.unidata_version,
              file=sys.stderr)
        sys.exit(2)
    for cp, name, m in recipes:
        print("%d;%s;%s" % (cp, name, " ".join("%04X" % x for x in m)))


if __name__ == "__main__":
    main()
