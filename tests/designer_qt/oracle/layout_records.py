"""Prints the script, language-system and feature records of a font's GSUB and GPOS.

Usage: layout_records.py FONT [TABLE]

One line per language system of either table, sorted:
  SCRIPT LANG FEATURE,FEATURE,...
with LANG "dflt" for a script's default language system and the feature
tags of both tables (or of TABLE alone, GSUB or GPOS) joined (sorted, each
once). Tags keep their blanks
replaced by "_".
"""
import sys

from fontTools.ttLib import TTFont


def main(path, tables):
    font = TTFont(path)
    systems = {}
    for tag in tables:
        if tag not in font:
            continue
        table = font[tag].table
        features = table.FeatureList.FeatureRecord if table.FeatureList else []
        for record in table.ScriptList.ScriptRecord if table.ScriptList else []:
            langs = []
            if record.Script.DefaultLangSys is not None:
                langs.append(("dflt", record.Script.DefaultLangSys))
            langs += [(l.LangSysTag, l.LangSys) for l in record.Script.LangSysRecord]
            for name, langsys in langs:
                key = (record.ScriptTag.replace(" ", "_"), name.replace(" ", "_"))
                tags = systems.setdefault(key, set())
                tags.update(features[i].FeatureTag.replace(" ", "_") for i in langsys.FeatureIndex)
    for (script, lang), tags in sorted(systems.items()):
        print(script, lang, ",".join(sorted(tags)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:] or ["GSUB", "GPOS"])
