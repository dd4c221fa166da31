"""The reference side of the feature-block tests.

Usage: fea_features.py dump FONT [FEATURES:TEXT...]
       fea_features.py varfont GLYPHSET OUT
       fea_features.py variations FONT TEXT

Prints what the feature blocks of a font amount to, one record a line, by
glyph and tag (no lookup or name-record numbers, so two compilers' fonts
compare line by line):
  lang SCRIPT LANG: TAG...                the features per language system
  feature TAG LOOKUPS                     lookup types of each feature, sorted
  size DESIGN SUB START END NAME...       the size parameters (GPOS, in points) and names
  aalt GLYPH SUBSTITUTE...                the aalt alternates per glyph, sorted
  ss TAG NAME...                          a stylistic set's UI names
  cv TAG ROLE NAME...                     a character variant's names by role
  cvchars TAG CODE...                     and its characters
  shape FEATURES TEXT: GLYPHS             hb-shape of a text with features, with
                                          positions (aalt only on glyphs with
                                          one substitute: the order of
                                          alternates is free)
varfont writes GLYPHSET with a weight axis (400 to 900, no outlines
varying) as OUT. variations prints the feature variation records of GSUB
("condition AXIS MIN MAX" as F2Dot14 values, "substitute TAG LOOKUPS" with
the lookup types) and TEXT shaped at weights 400, 600 and 700.
The texts shaped are the FEATURES:TEXT arguments ("-" for none), else those
the feature-block fixture needs. FONT is compiled by fea_rules.py build for
the reference compiler.
"""
import subprocess
import sys

from fontTools.ttLib import TTFont

SHAPES = [
    ("", "a"),
    ("aalt=1", "bef"),
    ("smcp", "abce"),
    ("ss01", "a"),
    ("cv01", "0"),
    ("liga", "fi"),
]


def names(font, name_id):
    if name_id == 0 or "name" not in font:
        return []
    return sorted("%d=%s" % (r.langID, r.toUnicode()) for r in font["name"].names
                  if r.nameID == name_id and r.platformID == 3)


def real(lookup):
    if lookup.LookupType == 7:
        return lookup.SubTable[0].ExtensionLookupType, [s.ExtSubTable for s in lookup.SubTable]
    return lookup.LookupType, lookup.SubTable


def size(font):
    if "GPOS" not in font or not font["GPOS"].table.FeatureList:
        return
    for record in font["GPOS"].table.FeatureList.FeatureRecord:
        params = record.Feature.FeatureParams
        if record.FeatureTag == "size" and params is not None:
            print("size %g %d %g %g %s" % (params.DesignSize, params.SubfamilyID, params.RangeStart, params.RangeEnd,
                                           " ".join(names(font, params.SubfamilyNameID))))


def dump(path, shapes):
    font = TTFont(path)
    size(font)
    gsub = font["GSUB"].table
    records = gsub.FeatureList.FeatureRecord
    lookups = gsub.LookupList.Lookup
    for script in gsub.ScriptList.ScriptRecord:
        systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
        systems += [(r.LangSysTag.strip(), r.LangSys) for r in script.Script.LangSysRecord]
        for lang, system in systems:
            print("lang %s %s: %s" % (script.ScriptTag.strip(), lang,
                                      " ".join(sorted(records[i].FeatureTag for i in system.FeatureIndex))))
    # Lookups apply in lookup-list order whatever order a feature lists
    # them in, and features are compared as a set.
    print("\n".join(sorted({"feature %s %s" % (r.FeatureTag, " ".join(sorted(
        str(real(lookups[i])[0]) for i in r.Feature.LookupListIndex))) for r in records})))
    for record in records:
        tag = record.FeatureTag
        params = record.Feature.FeatureParams
        if tag == "aalt":
            alternates = {}
            for i in record.Feature.LookupListIndex:
                kind, subtables = real(lookups[i])
                for sub in subtables:
                    if kind == 1:
                        for glyph, out in sub.mapping.items():
                            alternates.setdefault(glyph, set()).add(out)
                    elif kind == 3:
                        for glyph, outs in sub.alternates.items():
                            alternates.setdefault(glyph, set()).update(outs)
            for glyph in sorted(alternates):
                print("aalt %s %s" % (glyph, " ".join(sorted(alternates[glyph]))))
        if params is None:
            continue
        if tag.startswith("ss"):
            print("ss %s %s" % (tag, " ".join(names(font, params.UINameID))))
        elif tag.startswith("cv"):
            print("cv %s label %s" % (tag, " ".join(names(font, params.FeatUILabelNameID))))
            print("cv %s tooltip %s" % (tag, " ".join(names(font, params.FeatUITooltipTextNameID))))
            print("cv %s sample %s" % (tag, " ".join(names(font, params.SampleTextNameID))))
            for k in range(params.NumNamedParameters):
                print("cv %s param%d %s" % (tag, k, " ".join(names(font, params.FirstParamUILabelNameID + k))))
            print("cvchars %s %s" % (tag, " ".join("%d" % c for c in params.Character)))
    for features, text in shapes:
        args = ["hb-shape", "--no-clusters", path, text]
        if features:
            args.insert(1, "--features=" + features)
        out = subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()
        print("shape %s %s: %s" % (features or "-", text, out))


def varfont(glyphset, out):
    from fontTools.ttLib.tables._f_v_a_r import Axis, table__f_v_a_r
    font = TTFont(glyphset)
    axis = Axis()
    axis.axisTag, axis.minValue, axis.defaultValue, axis.maxValue, axis.axisNameID = "wght", 400, 400, 900, 256
    font["name"].setName("Weight", 256, 3, 1, 0x409)
    fvar = table__f_v_a_r()
    fvar.axes, fvar.instances = [axis], []
    font["fvar"] = fvar
    font.save(out)


def variations(path, text):
    font = TTFont(path)
    gsub = font["GSUB"].table
    records = gsub.FeatureList.FeatureRecord
    lookups = gsub.LookupList.Lookup
    for record in gsub.FeatureVariations.FeatureVariationRecord if gsub.FeatureVariations else []:
        for condition in record.ConditionSet.ConditionTable:
            print("condition %d %g %g" % (condition.AxisIndex, condition.FilterRangeMinValue,
                                          condition.FilterRangeMaxValue))
        for sub in record.FeatureTableSubstitution.SubstitutionRecord:
            print("substitute %s %s" % (records[sub.FeatureIndex].FeatureTag,
                                        " ".join(str(real(lookups[i])[0]) for i in sub.Feature.LookupListIndex)))
    for weight in (400, 600, 700):
        out = subprocess.run(["hb-shape", "--no-positions", "--no-clusters", "--variations=wght=%d" % weight, path,
                              text], capture_output=True, text=True, check=True).stdout.strip()
        print("shape %d %s: %s" % (weight, text, out))


def main():
    if sys.argv[1] == "varfont":
        varfont(sys.argv[2], sys.argv[3])
        return 0
    if sys.argv[1] == "variations":
        variations(sys.argv[2], sys.argv[3])
        return 0
    if sys.argv[1] == "dump":
        shapes = [tuple(a.split(":", 1)) for a in sys.argv[3:]]
        dump(sys.argv[2], [("" if f == "-" else f, t) for f, t in shapes] or SHAPES)
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
