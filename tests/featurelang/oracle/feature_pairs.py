"""The single substitutions of a font's own features, for comparing the
feature builder's families with what a font ships.

feature_pairs.py FONT SCRIPT TAG...: one "TAG INPUT OUTPUT" line per pair of
the features of those tags registered under SCRIPT (any language system),
single and extension-wrapped single lookups only; sorted, unique. In a
TrueType font three standard Macintosh names of the post table are written
as the program reads them (nbspace, Apple, Idot).
"""
import sys

from fontTools.ttLib import TTFont

from suffix_pairs import RENAMED, single_mappings


def main():
    font = TTFont(sys.argv[1])
    script_tag, tags = sys.argv[2], set(sys.argv[3:])
    gsub = font["GSUB"].table
    renamed = RENAMED if "glyf" in font else {}
    features = set()
    for record in gsub.ScriptList.ScriptRecord:
        if record.ScriptTag != script_tag:
            continue
        systems = [record.Script.DefaultLangSys] + [r.LangSys for r in record.Script.LangSysRecord]
        for system in systems:
            if system is not None:
                features.update(system.FeatureIndex)
    pairs = set()
    for index in sorted(features):
        record = gsub.FeatureList.FeatureRecord[index]
        if record.FeatureTag not in tags:
            continue
        for lookup_index in record.Feature.LookupListIndex:
            for base, output in single_mappings(gsub.LookupList.Lookup[lookup_index]):
                pairs.add((record.FeatureTag, renamed.get(base, base), renamed.get(output, output)))
    for tag, base, output in sorted(pairs):
        print(tag, base, output)


main()
