"""Prints the layout features of a font with their feature parameters.

Usage: feature_params.py FONT

One line per language system of GSUB and GPOS: "TABLE SCRIPT LANG: tag ...",
then one line per feature that has parameters: "TABLE tag size DESIGN SUB
START END NAMEID" for size parameters, "TABLE tag name NAMEID" for the UI
name of a stylistic set, and the name records those IDs point to.
"""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    name = font["name"] if "name" in font else None
    ids = set()
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        table = font[tag].table
        records = table.FeatureList.FeatureRecord if table.FeatureList else []
        for script in table.ScriptList.ScriptRecord if table.ScriptList else []:
            systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
            systems += [(r.LangSysTag.strip(), r.LangSys) for r in script.Script.LangSysRecord]
            for lang, system in systems:
                tags = [records[i].FeatureTag for i in system.FeatureIndex]
                print("%s %s %s: %s" % (tag, script.ScriptTag.strip(), lang, " ".join(tags)))
        for record in records:
            params = record.Feature.FeatureParams
            if params is None:
                continue
            if record.FeatureTag == "size":
                print("%s size %d %d %d %d %d" % (tag, params.DesignSize, params.SubfamilyID, params.RangeStart,
                                                   params.RangeEnd, params.SubfamilyNameID))
                ids.add(params.SubfamilyNameID)
            elif hasattr(params, "UINameID"):
                print("%s %s name %d" % (tag, record.FeatureTag, params.UINameID))
                ids.add(params.UINameID)
    for record in name.names if name else []:
        if record.nameID in ids and record.platformID == 3:
            print("name %d %d %s" % (record.nameID, record.langID, record.toUnicode()))


if __name__ == "__main__":
    main()
