#!/usr/bin/python3
"""Checks web fonts written by the WOFF writer against fontTools, woff2 and
ots-sanitize, and makes the web fonts the WOFF reader is tested on.

    woff_check.py tags
        fontTools' woff2KnownTags, one per line.
    woff_check.py woff1 SOURCE OURS
        fontTools reads every table of OURS byte-equal to SOURCE; the header
        and directory are as written from SOURCE; ots-sanitize passes.
    woff_check.py woff2 SOURCE OURS WORKDIR
        The decompressed data of OURS equal woff2_compress's table by table
        where both transform the same way (but head and DSIG, which
        woff2_compress changes and drops); woff2_decompress of OURS gives
        SOURCE's tables (head but bytes 8-11, glyf glyph by glyph, loca
        rebuilt); fontTools reads OURS whole; ots-sanitize passes; OURS is
        at most 0.5 % larger than woff2_compress's file.
    woff_check.py glyphs SOURCE DECODED
        Every glyph of DECODED's glyf equals SOURCE's: points, on-curve
        flags, contour ends, instructions, components and boxes.
    woff_check.py make SOURCE WORKDIR
        Writes WORKDIR/ft.woff, ft.woff2 and ft-plain.woff2 (no transform)
        with fontTools and WORKDIR/ref.woff2 with woff2_compress.
    woff_check.py subset SOURCE OUT COUNT
        The first COUNT glyphs of SOURCE and the composites Aacute and
        aacute (with their components), hinting kept.
Each check prints "ok" or the differences, one per line.
"""
import os
import shutil
import struct
import subprocess
import sys

from fontTools.ttLib import TTFont, woff2


def ots(path):
    run = subprocess.run(["ots-sanitize", path, "/dev/null"], capture_output=True, text=True)
    if run.returncode != 0:
        return ["ots-sanitize: " + (run.stderr + run.stdout).strip().replace("\n", " ")[:300]]
    return []


def source_directory(path):
    with open(path, "rb") as f:
        data = f.read()
    n = struct.unpack(">H", data[4:6])[0]
    return data, [struct.unpack(">4sLLL", data[12 + 16 * i:28 + 16 * i]) for i in range(n)]


def check_woff1(source, ours):
    errors = []
    src_data, directory = source_directory(source)
    src = TTFont(source)
    font = TTFont(ours)
    for tag in src.reader.keys():
        if font.reader[tag] != src.reader[tag]:
            errors.append("table %s differs" % tag)
    with open(ours, "rb") as f:
        data = f.read()
    sig, flavor, length, num, _, total, major, minor = struct.unpack(">4sLLHHLHH", data[:24])
    rev = struct.unpack(">HH", src.reader["head"][4:8])
    if sig != b"wOFF" or flavor != struct.unpack(">L", src_data[:4])[0] or length != len(data) or num != len(directory):
        errors.append("header %r %x %d %d" % (sig, flavor, length, num))
    if total != len(src_data) or (major, minor) != rev or data[24:44] != b"\0" * 20:
        errors.append("header sizes or versions %d %d.%d" % (total, major, minor))
    entries = [struct.unpack(">4sLLLL", data[44 + 20 * i:64 + 20 * i]) for i in range(num)]
    if [e[0] for e in entries] != [d[0] for d in directory]:
        errors.append("directory order")
    if [e[4] for e in entries] != [d[1] for d in directory]:
        errors.append("checksums")
    by_source = sorted(range(num), key=lambda i: directory[i][2])
    offsets = [entries[i][1] for i in by_source]
    if offsets != sorted(offsets) or offsets[0] != 44 + 20 * num or any(o % 4 for o in offsets):
        errors.append("data order")
    if len(data) % 4:
        errors.append("length not a multiple of 4")
    return errors + ots(ours)


def glyph_key(glyf, name):
    g = glyf[name]
    if g.isComposite():
        comps = [(c.glyphName, c.x, c.y, c.flags, getattr(c, "transform", None)) for c in g.components]
        prog = g.program.getBytecode() if hasattr(g, "program") else b""
        return ("c", comps, prog, g.xMin, g.yMin, g.xMax, g.yMax)
    if g.numberOfContours <= 0:
        return ("e",)
    return ("s", list(g.coordinates), [f & 1 for f in g.flags], list(g.endPtsOfContours), g.program.getBytecode(),
            g.xMin, g.yMin, g.xMax, g.yMax)


def transformed(path):
    with open(path, "rb") as f:
        reader = woff2.WOFF2Reader(f)
        out = {}
        for tag, entry in reader.tables.items():
            out[tag] = (entry.transformVersion, entry.loadData(reader.transformBuffer))
        return out


def check_woff2(source, ours, work):
    errors = []
    base = os.path.join(work, "src.ttf")
    shutil.copyfile(source, base)
    subprocess.run(["woff2_compress", base], check=True, capture_output=True)
    ref = os.path.join(work, "src.woff2")
    # woff2_compress drops DSIG and sets bit 11 of head.flags (with a new
    # checksum adjustment); the writer keeps both tables as they are.
    mine, theirs = transformed(ours), transformed(ref)
    if sorted(set(mine) - {"DSIG"}) != sorted(theirs):
        errors.append("tables %s %s" % (sorted(mine), sorted(theirs)))
    for tag in mine:
        if tag == "head":
            continue
        if tag in theirs and mine[tag][0] == theirs[tag][0] and mine[tag][1] != theirs[tag][1]:
            errors.append("data of %s differ from woff2_compress's (version %d)" % (tag, mine[tag][0]))
    work_ours = os.path.join(work, "decoded-here.woff2")
    shutil.copyfile(ours, work_ours)
    subprocess.run(["woff2_decompress", work_ours], check=True, capture_output=True)
    decoded = TTFont(os.path.join(work, "decoded-here.ttf"))
    src = TTFont(source)
    for tag in src.reader.keys():
        if tag in ("glyf", "loca"):
            continue
        a, b = src.reader[tag], decoded.reader[tag]
        if tag == "head":
            a, b = a[:8] + a[12:], b[:8] + b[12:]
        if a != b:
            errors.append("decoded table %s differs" % tag)
    if "glyf" in src:
        for name in src.getGlyphOrder():
            if glyph_key(src["glyf"], name) != glyph_key(decoded["glyf"], name):
                errors.append("glyph %s differs" % name)
                break
    font = TTFont(ours)
    font.ensureDecompiled()
    size, ref_size = os.path.getsize(ours), os.path.getsize(ref)
    if size > ref_size * 1.005:
        errors.append("size %d against woff2_compress's %d" % (size, ref_size))
    return errors + ots(ours)


def main():
    mode = sys.argv[1]
    if mode == "tags":
        print("\n".join(woff2.woff2KnownTags))
        return
    if mode == "make":
        source, work = sys.argv[2:4]
        for name, flavor in (("ft.woff", "woff"), ("ft.woff2", "woff2")):
            font = TTFont(source)
            font.flavor = flavor
            font.save(os.path.join(work, name))
        woff2.compress(source, os.path.join(work, "ft-plain.woff2"), transform_tables=set())
        base = os.path.join(work, "ref.ttf")
        shutil.copyfile(source, base)
        subprocess.run(["woff2_compress", base], check=True, capture_output=True)
        print("ok")
        return
    if mode == "glyphs":
        src, decoded = TTFont(sys.argv[2]), TTFont(sys.argv[3])
        bad = [n for n in src.getGlyphOrder() if glyph_key(src["glyf"], n) != glyph_key(decoded["glyf"], n)]
        print("\n".join("glyph %s differs" % n for n in bad[:10]) if bad else "ok")
        return
    if mode == "subset":
        from fontTools import subset
        source, out, count = sys.argv[2], sys.argv[3], int(sys.argv[4])
        font = TTFont(source)
        options = subset.Options()
        options.hinting = True
        options.notdef_outline = True
        options.glyph_names = True
        sub = subset.Subsetter(options)
        sub.populate(glyphs=font.getGlyphOrder()[:count] + ["Aacute", "aacute"])
        sub.subset(font)
        font.save(out)
        print("ok")
        return
    errors = check_woff1(*sys.argv[2:4]) if mode == "woff1" else check_woff2(*sys.argv[2:5])
    print("\n".join(errors) if errors else "ok")


main()
