#!/usr/bin/env python3
"""Checks the layout of a font section of a project file with struct alone.

Usage: check_font_section.py SECTION_FILE

Prints "ok" and a few facts (one "key value" per line) when the section is
well formed; otherwise prints "error <reason>" and exits 1. Checked: the
header size by version, every offset inside the section, the glyph
section's records (each at a multiple of 4, each record's size field within
its slot, every offset-table entry the next record's start), the
big-endian character and variation-sequence lists, the gasp ranges, the
raw-table lists and (version 29 on) the imported font file's tables.
"""
import struct
import sys


def fail(reason):
    print("error", reason)
    sys.exit(1)


def main():
    data = open(sys.argv[1], "rb").read()
    size = len(data)
    version, font_id = struct.unpack_from("<iI", data, 0)
    count = 21 if version >= 29 else 20 if version >= 28 else 19 if version >= 22 else 18 if version >= 21 else 17 if version >= 19 else 16
    header = 12 + 4 * count
    offsets = list(struct.unpack_from("<%di" % count, data, 12))
    for i, o in enumerate(offsets):
        if o != 0 and not header <= o <= size:
            fail("offset %d outside" % (i + 1))
    if offsets[5] != 0 or offsets[15] != 0:
        fail("names or note written")
    print("version", version)
    print("header", header)

    # glyph section
    g = offsets[8]
    fmt, n = struct.unpack_from("<ii", data, g)
    if fmt != 21:
        fail("glyph section format %d" % fmt)
    (m,) = struct.unpack_from("<i", data, g + 8)
    if m != n:
        fail("offset list count")
    ends = struct.unpack_from("<%di" % n, data, g + 12)
    start = 12 + 4 * n
    for i, end in enumerate(ends):
        if (g + start) % 4 != 0 and i > 0:
            fail("record %d not at a multiple of 4" % i)
        (rsize, layer, colour, ext) = struct.unpack_from("<iiii", data, g + start)
        if not (start + rsize <= end < start + rsize + 4):
            fail("record %d size %d does not end its slot" % (i, rsize))
        if (g + end) % 4 != 0:
            fail("record %d end not padded" % i)
        if not (16 <= layer <= colour <= ext <= rsize):
            fail("record %d block offsets" % i)
        if any(data[g + start + rsize:g + end]):
            fail("record %d padding not zero" % i)
        start = end
    print("glyphs", n)

    # characters, big-endian
    c = offsets[9]
    (chars,) = struct.unpack_from(">i", data, c)
    pairs = [struct.unpack_from(">ii", data, c + 4 + 8 * k) for k in range(chars)]
    for cp, gi in pairs:
        if cp < 0 or not 0 <= gi < n:
            fail("character %d -> %d" % (cp, gi))
    print("characters", chars)
    print("char", " ".join("%X:%d" % p for p in pairs[:4]))

    # variation sequences, big-endian
    u = offsets[11]
    (seqs,) = struct.unpack_from(">I", data, u)
    triples = [struct.unpack_from(">III", data, u + 4 + 12 * k) for k in range(seqs)]
    for base, sel, gi in triples:
        if gi >= n:
            fail("sequence glyph %d" % gi)
    print("uvs", " ".join("%X,%X,%d" % t for t in triples))

    # gasp ranges
    gv, gc = struct.unpack_from("<ii", data, offsets[12])
    if gv != 1:
        fail("gasp version")
    ranges = [struct.unpack_from(">HH", data, offsets[12] + 8 + 4 * k) for k in range(gc)]
    print("gasp", " ".join("%d:%d" % r for r in ranges))

    # raw tables: version 2, count, then tag and int32 byte count + bytes
    for name, index in (("unknown", 13), ("hinting", 14)):
        p = offsets[index]
        tv, tc = struct.unpack_from("<ii", data, p)
        if tv != 2:
            fail("%s table list version" % name)
        p += 8
        tags = []
        for _ in range(tc):
            tag = data[p:p + 4].decode("latin-1")
            (length,) = struct.unpack_from("<i", data, p + 4)
            p += 8 + length
            if p > size:
                fail("%s table beyond the section" % name)
            tags.append("%s:%d" % (tag, length))
        print(name, " ".join(tags))

    # imported tables: int32 count and 4-byte tags, two int32-counted lists
    # of script tags, one of control codes
    if count >= 21:
        p = offsets[20]
        (n,) = struct.unpack_from("<i", data, p)
        tags = [data[p + 4 + 4 * k:p + 8 + 4 * k].decode("latin-1") for k in range(n)]
        p += 4 + 4 * n
        lists = []
        for _ in range(3):
            (n,) = struct.unpack_from("<i", data, p)
            lists.append(struct.unpack_from("<%dI" % n, data, p + 4))
            p += 4 + 4 * n
        if p > size:
            fail("imported tables beyond the section")
        scripts = [",".join(struct.pack(">I", t).decode("latin-1") for t in l) for l in lists[:2]]
        print("imported", "|".join([",".join(tags)] + scripts + [",".join(str(c) for c in lists[2])]))
    print("ok")


main()
