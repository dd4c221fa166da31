"""Compiles feature-file texts with fontTools' feature-file builder and prints
the GSUB registration per script and language.

Usage: fea_registration.py FONT TEXT...

For every TEXT prints one block: a line per script and language system (the
default one first, then in ScriptList order) as "SCRP/lang:" followed by
" tag[LOOKUPS]" for each of its features, lookups named by letter in
LookupList order (index 0 is "A"); then a line "--".
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont


def main():
    for text in sys.argv[2:]:
        font = TTFont(sys.argv[1])
        addOpenTypeFeaturesFromString(font, text)
        table = font["GSUB"].table
        for record in table.ScriptList.ScriptRecord:
            systems = [("dflt", record.Script.DefaultLangSys)]
            systems += [(s.LangSysTag.strip(), s.LangSys) for s in record.Script.LangSysRecord]
            for tag, system in systems:
                if system is None:
                    continue
                line = "%s/%s:" % (record.ScriptTag.strip(), tag)
                for index in system.FeatureIndex:
                    feature = table.FeatureList.FeatureRecord[index]
                    names = [chr(ord("A") + i) for i in feature.Feature.LookupListIndex]
                    line += " %s[%s]" % (feature.FeatureTag, " ".join(names))
                print(line)
        print("--")


if __name__ == "__main__":
    main()
