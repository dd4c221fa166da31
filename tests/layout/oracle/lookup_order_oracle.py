"""The lookups a language system applies for requested features, in order.

Usage: lookup_order_oracle.py FONT SCRIPT FEATURES

SCRIPT is an OpenType script tag ("latn"; a font without it falls back to
"DFLT"), FEATURES a comma-separated list of feature tags. For GSUB and then
GPOS, the default language system of the script (its required feature
included) reaches the lookups of every listed feature; they are printed as
"GSUB <index>" / "GPOS <index>" lines, ascending LookupList indices, each
once. Feature variations are not looked at.
"""
import sys

from fontTools.ttLib import TTFont


def main():
    path, script, features = sys.argv[1:4]
    wanted = set(f.ljust(4) for f in features.split(",") if f)
    font = TTFont(path)
    lines = []
    for table_tag in ("GSUB", "GPOS"):
        if table_tag not in font:
            continue
        table = font[table_tag].table
        records = {r.ScriptTag: r.Script for r in table.ScriptList.ScriptRecord}
        chosen = records.get(script.ljust(4)) or records.get("DFLT")
        if chosen is None or chosen.DefaultLangSys is None:
            continue
        langsys = chosen.DefaultLangSys
        indices = list(langsys.FeatureIndex)
        if langsys.ReqFeatureIndex != 0xFFFF:
            indices.append(langsys.ReqFeatureIndex)
        lookups = set()
        for index in indices:
            record = table.FeatureList.FeatureRecord[index]
            if record.FeatureTag in wanted:
                lookups.update(record.Feature.LookupListIndex)
        lines += [f"{table_tag} {index}" for index in sorted(lookups)]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
