#!/usr/bin/python3
"""What a font built from a .glyphs source shows: its shaping and names.

    glyphs_fontmake_oracle.py build FILE.glyphs ttf|variable STRING...
        fontmake -g FILE.glyphs -o ttf (or -o variable) in a private
        folder, then the summary of what it built (for ttf, the font of
        the first master).
    glyphs_fontmake_oracle.py summary FONT.ttf STRING...
        The summary of a font.
    glyphs_fontmake_oracle.py load FILE.glyphs
        What glyphsLib's GSFont reads: "family NAME", "masters N",
        "glyphs N".

The summary has one line per item, sorted:
    shape [LOCATION] STRING: glyph advance x-offset y-offset | ...
        hb-shape of STRING (default features, direction from the script),
        at the default location and, for a variable font, at every named
        instance;
    name ID LANG: TEXT            the Windows-platform name records;
    fvar axis TAG MIN DEFAULT MAX NAME, fvar instance SUBFAMILY COORDS;
    STAT axis TAG NAME ORDER, STAT value FORMAT AXIS VALUE NAME FLAGS,
    STAT elided NAME.

Debian's glyphsLib (6.0) builds only the left-to-right kerning dictionary
of a format-3 source. Before fontmake runs, the glyph pairs of kerningRTL
are moved into kerningLTR of a copy: ufo2ft then puts them into a
right-to-left lookup by the glyphs' script, as newer glyphsLib does with
kerningRTL itself. A class pair there stops the script (status 2): the two
dictionaries name classes by opposite sides.
"""

import glob
import inspect
import json
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont


def num(value):
    text = ("%.3f" % round(value, 3)).rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def shape(font, text, variations=None):
    args = ["/usr/bin/hb-shape", "--output-format=json"]
    if variations:
        args.append("--variations=" + variations)
    out = subprocess.run(args + [font, text], check=True, capture_output=True, text=True).stdout
    return " | ".join("%s %d %d %d" % (g["g"], g["ax"], g["dx"], g["dy"]) for g in json.loads(out))


def summary(path, strings):
    font = TTFont(path)
    names = font["name"]
    lines = []
    for record in names.names:
        if record.platformID == 3:
            lines.append("name %d 0x%04x: %s" % (record.nameID, record.langID, record.toUnicode()))
    locations = [("", None)]
    if "fvar" in font:
        fvar = font["fvar"]
        tags = [a.axisTag for a in fvar.axes]
        for a in fvar.axes:
            lines.append("fvar axis %s %s %s %s %s" % (a.axisTag, num(a.minValue), num(a.defaultValue),
                                                      num(a.maxValue), names.getDebugName(a.axisNameID)))
        for inst in fvar.instances:
            coords = ",".join("%s=%s" % (t, num(inst.coordinates[t])) for t in tags)
            lines.append("fvar instance %s %s" % (names.getDebugName(inst.subfamilyNameID), coords))
            locations.append(("@" + coords + " ", coords))
    if "STAT" in font:
        stat = font["STAT"].table
        axes = [r.AxisTag for r in stat.DesignAxisRecord.Axis] if stat.DesignAxisRecord else []
        for r in (stat.DesignAxisRecord.Axis if stat.DesignAxisRecord else []):
            lines.append("STAT axis %s %s %d" % (r.AxisTag, names.getDebugName(r.AxisNameID), r.AxisOrdering))
        for v in (stat.AxisValueArray.AxisValue if stat.AxisValueArray else []):
            name = names.getDebugName(v.ValueNameID)
            if v.Format == 4:
                where = ",".join("%s=%s" % (axes[r.AxisIndex], num(r.Value)) for r in v.AxisValueRecord)
            elif v.Format == 2:
                where = "%s=%s..%s..%s" % (axes[v.AxisIndex], num(v.RangeMinValue), num(v.NominalValue),
                                           num(v.RangeMaxValue))
            else:
                where = "%s=%s" % (axes[v.AxisIndex], num(v.Value))
                if v.Format == 3:
                    where += "->" + num(v.LinkedValue)
            lines.append("STAT value %d %s %s flags=%d" % (v.Format, where, name, v.Flags))
        if getattr(stat, "ElidedFallbackNameID", None):
            lines.append("STAT elided %s" % names.getDebugName(stat.ElidedFallbackNameID))
    for prefix, variations in locations:
        for text in strings:
            lines.append("shape %s%s: %s" % (prefix, text, shape(path, text, variations)))
    return sorted(lines)


def rtl_into_ltr(source, copy):
    """Writes the source to copy with kerningRTL's glyph pairs in kerningLTR."""
    import openstep_plist
    with open(source, encoding="utf-8") as f:
        root = openstep_plist.load(f, use_numbers=True)
    rtl = root.pop("kerningRTL", {})
    ltr = root.setdefault("kerningLTR", {})
    for master, firsts in rtl.items():
        target = ltr.setdefault(master, {})
        for first, seconds in firsts.items():
            for second, value in seconds.items():
                if first.startswith("@") or second.startswith("@"):
                    sys.stderr.write("a class pair in kerningRTL: %s %s\n" % (first, second))
                    sys.exit(2)
                target.setdefault(first, {})[second] = value
    with open(copy, "w", encoding="utf-8") as f:
        openstep_plist.dump(root, f, indent=0)


def build(source, output, strings):
    import glyphsLib.builder.kerning
    with tempfile.TemporaryDirectory() as tmp:
        if "kerningRTL" not in inspect.getsource(glyphsLib.builder.kerning):
            copy = os.path.join(tmp, os.path.basename(source))
            rtl_into_ltr(source, copy)
            source = copy
        out = os.path.join(tmp, "out")
        subprocess.run(["fontmake", "-g", source, "-o", output, "--output-dir", out,
                        "--master-dir", os.path.join(tmp, "master"), "--instance-dir", os.path.join(tmp, "instance"),
                        "--keep-overlaps", "--no-production-names", "--verbose", "ERROR"],
                       check=True, stdout=subprocess.DEVNULL)
        built = sorted(glob.glob(os.path.join(out, "*.ttf")))[0]
        return summary(built, strings)


def main():
    if sys.argv[1] == "load":
        import glyphsLib
        font = glyphsLib.GSFont(sys.argv[2])
        lines = ["family %s" % font.familyName, "masters %d" % len(font.masters), "glyphs %d" % len(font.glyphs)]
    elif sys.argv[1] == "build":
        lines = build(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        lines = summary(sys.argv[2], sys.argv[3:])
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
