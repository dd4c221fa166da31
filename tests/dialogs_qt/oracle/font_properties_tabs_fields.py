"""Prints what the font properties panel's Axes, Masters and Instances tabs
edit, one "key=value" line each, as fontTools reads it from a font file:
the STAT axis values and elided fallback name, the fvar instances, the
default master's typo metrics, the OS/2 classification fields, the hhea
metrics and the gasp ranges."""
import sys

from fontTools.ttLib import TTFont


def name_of(font, name_id):
    record = font["name"].getName(name_id, 3, 1, 0x409)
    return record.toUnicode() if record else ""


def main(path):
    font = TTFont(path)
    fields = {}
    stat = font["STAT"].table if "STAT" in font else None
    if stat is not None:
        fields["elided"] = name_of(font, getattr(stat, "ElidedFallbackNameID", 0))
        values = stat.AxisValueArray.AxisValue if stat.AxisValueArray else []
        fields["statValues"] = len(values)
        for i, value in enumerate(values):
            text = "format %d flags %d name %s" % (value.Format, value.Flags, name_of(font, value.ValueNameID))
            if value.Format in (1, 2, 3):
                text += " axis %d" % value.AxisIndex
            if value.Format in (1, 3):
                text += " value %g" % value.Value
            if value.Format == 2:
                text += " range %g %g %g" % (value.RangeMinValue, value.NominalValue, value.RangeMaxValue)
            if value.Format == 3:
                text += " linked %g" % value.LinkedValue
            if value.Format == 4:
                text += " pairs " + " ".join("%d:%g" % (r.AxisIndex, r.Value) for r in value.AxisValueRecord)
            fields["stat%d" % i] = text
    if "fvar" in font:
        for i, instance in enumerate(font["fvar"].instances):
            coordinates = " ".join("%s:%g" % (k, v) for k, v in sorted(instance.coordinates.items()))
            fields["instance%d" % i] = "%s %s" % (name_of(font, instance.subfamilyNameID), coordinates)
    os2 = font["OS/2"]
    fields["sTypoAscender"] = os2.sTypoAscender
    fields["useTypoMetrics"] = (os2.fsSelection >> 7) & 1
    fields["usWeightClass"] = os2.usWeightClass
    fields["sFamilyClass"] = "%d:%d" % (os2.sFamilyClass >> 8, os2.sFamilyClass & 0xFF)
    panose = os2.panose
    fields["panose"] = " ".join(str(getattr(panose, name)) for name in (
        "bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
        "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight"))
    hhea = font["hhea"]
    fields["hheaAscent"] = hhea.ascent
    fields["hheaLineGap"] = hhea.lineGap
    if "gasp" in font:
        fields["gasp"] = " ".join("%d:%d" % item for item in sorted(font["gasp"].gaspRange.items()))
    for key, value in fields.items():
        print("%s=%s" % (key, value))


if __name__ == "__main__":
    main(sys.argv[1])
