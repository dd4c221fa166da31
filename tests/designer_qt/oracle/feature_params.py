#!/usr/bin/python3
"""Prints the FeatureParams of a font's size, ssNN and cvNN features (first
record of each tag, GSUB then GPOS), name IDs resolved to the Windows
name records ("language:text", by language, joined by "|"; "-" for none):

  size DESIGN SUBFAMILY START END names=...
  ssNN names=...
  cvNN label=... tooltip=... sample=... params=N p1=... chars=0041,0042

then, for a variable font's GSUB, every FeatureVariations record:

  variation AXIS MIN MAX FEATURE -> LOOKUPS

usage: feature_params.py FONT
"""
import sys

from fontTools.ttLib import TTFont


def names(font, name_id):
    if not name_id:
        return "-"
    records = sorted((r.langID, r.toUnicode()) for r in font["name"].names
                     if r.nameID == name_id and r.platformID == 3)
    return "|".join(f"{lang}:{text}" for lang, text in records) or "-"


def main():
    font = TTFont(sys.argv[1])
    seen = set()
    for table in ("GSUB", "GPOS"):
        if table not in font:
            continue
        for record in font[table].table.FeatureList.FeatureRecord:
            tag, params = record.FeatureTag, record.Feature.FeatureParams
            if tag in seen or params is None:
                continue
            seen.add(tag)
            if tag == "size":
                # fontTools gives the sizes in points; printed in tenths as stored.
                tenths = [round(v * 10) for v in (params.DesignSize, params.RangeStart, params.RangeEnd)]
                print(f"size {tenths[0]} {params.SubfamilyID} {tenths[1]} {tenths[2]} "
                      f"names={names(font, params.SubfamilyNameID)}")
            elif tag.startswith("ss"):
                print(f"{tag} names={names(font, params.UINameID)}")
            elif tag.startswith("cv"):
                parts = [f"label={names(font, params.FeatUILabelNameID)}",
                         f"tooltip={names(font, params.FeatUITooltipTextNameID)}",
                         f"sample={names(font, params.SampleTextNameID)}",
                         f"params={params.NumNamedParameters}"]
                parts += [f"p{k + 1}={names(font, params.FirstParamUILabelNameID + k)}"
                          for k in range(params.NumNamedParameters)]
                parts.append("chars=" + ",".join(f"{c:04X}" for c in params.Character))
                print(f"{tag} " + " ".join(parts))
    gsub = font["GSUB"].table if "GSUB" in font else None
    variations = getattr(gsub, "FeatureVariations", None) if gsub else None
    if variations:
        axes = [a.axisTag for a in font["fvar"].axes]
        features = gsub.FeatureList.FeatureRecord
        for record in variations.FeatureVariationRecord:
            for condition in record.ConditionSet.ConditionTable:
                line = (f"variation {axes[condition.AxisIndex]} {condition.FilterRangeMinValue:.4f} "
                        f"{condition.FilterRangeMaxValue:.4f}")
                for sub in record.FeatureTableSubstitution.SubstitutionRecord:
                    print(f"{line} {features[sub.FeatureIndex].FeatureTag} -> {list(sub.Feature.LookupListIndex)}")


if __name__ == "__main__":
    main()
