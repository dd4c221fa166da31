#!/usr/bin/python3
"""Prints what a variable font's design space holds, for comparing two builds.

    vf_summary.py FONT.ttf [TEXT]
    vf_summary.py --build FILE.designspace OUT.ttf

The first form prints sorted lines: fvar axes and the locations of the named
instances, avar segment maps, STAT axis values, the GSUB
feature variations (feature tag, conditions in 2.14 units, the single
substitutions the substituted features' lookups make), and the advances
hb-shape gives for TEXT (default "ab$") at every named instance. The second
form builds OUT.ttf from the designspace with ufo2ft, as fontmake does
(components of glyphs a master lacks dropped, as the program drops them).
"""

import subprocess
import sys

from fontTools.ttLib import TTFont


def num(value):
    text = "%.3f" % round(value, 3)
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def build(designspace, out):
    import ufo2ft
    import ufoLib2
    from fontTools.designspaceLib import DesignSpaceDocument
    doc = DesignSpaceDocument.fromfile(designspace)
    doc.loadSourceFonts(ufoLib2.Font.open)
    # The whole design space, as the program exports it.
    doc.variableFonts = []
    # A component of a glyph the master lacks is dropped, as the program
    # drops it on import.
    for source in doc.sources:
        for glyph in source.font:
            glyph.components = [c for c in glyph.components if c.baseGlyph in source.font]
    font = ufo2ft.compileVariableTTF(doc, featureWriters=[])
    font.save(out)


def summary(path, text):
    font = TTFont(path)
    names = font["name"]
    lines = []
    fvar = font["fvar"]
    tags = [a.axisTag for a in fvar.axes]
    for a in fvar.axes:
        lines.append("fvar axis %s %s %s %s" % (a.axisTag, num(a.minValue), num(a.defaultValue), num(a.maxValue)))
    instances = []
    for inst in fvar.instances:
        name = names.getDebugName(inst.subfamilyNameID)
        coords = " ".join("%s=%s" % (t, num(inst.coordinates[t])) for t in tags)
        instances.append((coords, inst.coordinates))
        lines.append("fvar instance %s" % coords)
    if "avar" in font:
        for tag, segments in font["avar"].segments.items():
            for k, v in sorted(segments.items()):
                if abs(k - v) > 1e-4:
                    lines.append("avar %s %s %s" % (tag, num(k), num(v)))
    if "STAT" in font:
        stat = font["STAT"].table
        axis_tags = [r.AxisTag for r in stat.DesignAxisRecord.Axis]
        for value in (stat.AxisValueArray.AxisValue if stat.AxisValueArray else []):
            name = names.getDebugName(value.ValueNameID)
            if value.Format == 4:
                loc = " ".join(sorted("%s=%s" % (axis_tags[r.AxisIndex], num(r.Value)) for r in value.AxisValueRecord))
                lines.append("stat 4 %s %s flags=%d" % (name, loc, value.Flags))
                continue
            extra = ""
            if value.Format == 2:
                extra = " %s..%s" % (num(value.RangeMinValue), num(value.RangeMaxValue))
                val = value.NominalValue
            else:
                val = value.Value
            if value.Format == 3:
                extra = " linked=%s" % num(value.LinkedValue)
            lines.append("stat %d %s %s=%s%s flags=%d" % (value.Format, name, axis_tags[value.AxisIndex], num(val),
                                                          extra, value.Flags))
    gsub = font["GSUB"].table if "GSUB" in font else None
    if gsub is not None and getattr(gsub, "FeatureVariations", None):
        for record in gsub.FeatureVariations.FeatureVariationRecord:
            conditions = " ".join(sorted("%s=%s..%s" % (tags[c.AxisIndex], num(c.FilterRangeMinValue),
                                                        num(c.FilterRangeMaxValue))
                                         for c in record.ConditionSet.ConditionTable))
            for sub in record.FeatureTableSubstitution.SubstitutionRecord:
                tag = gsub.FeatureList.FeatureRecord[sub.FeatureIndex].FeatureTag
                pairs = []
                for index in sub.Feature.LookupListIndex:
                    for table in gsub.LookupList.Lookup[index].SubTable:
                        pairs.extend("%s>%s" % item for item in sorted(table.mapping.items()))
                lines.append("featurevariation %s if %s: %s" % (tag, conditions, " ".join(pairs)))
    for where, coords in instances:
        variations = ",".join("%s=%s" % (t, num(v)) for t, v in coords.items())
        advances = subprocess.run(["hb-shape", "--variations=" + variations, "--no-clusters", path, text],
                                  capture_output=True, text=True, check=True).stdout.strip()
        lines.append("shape %s %s" % (where, advances))
    for line in sorted(lines):
        print(line)


if sys.argv[1] == "--build":
    build(sys.argv[2], sys.argv[3])
else:
    summary(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "ab$")
