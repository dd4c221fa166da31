"""The single substitutions of a font's own numr, dnom, salt, case, zero
and ss01 features whose output is named as the feature builder's suffix
engine would look for it: base + "." + a suffix of that tag (the tag's text;
for case also cap and lf; for salt also ss01).

suffix_pairs.py FONT: one "TAG BASE OUTPUT" line per pair, sorted, unique.
In a TrueType font three standard Macintosh names of the post table are
written as the program reads them (nbspace, Apple, Idot).
"""
import sys

from fontTools.ttLib import TTFont

RENAMED = {"nonbreakingspace": "nbspace", "apple": "Apple", "Idotaccent": "Idot"}
SUFFIXES = {
    "numr": ["numr"], "dnom": ["dnom"], "salt": ["salt", "ss01"], "case": ["case", "cap", "lf"],
    "zero": ["zero"], "ss01": ["ss01"],
}


def single_mappings(lookup):
    for sub in lookup.SubTable:
        if lookup.LookupType == 7:
            if sub.ExtensionLookupType != 1:
                continue
            sub = sub.ExtSubTable
        elif lookup.LookupType != 1:
            continue
        yield from sub.mapping.items()


def main():
    font = TTFont(sys.argv[1])
    gsub = font["GSUB"].table
    renamed = RENAMED if "glyf" in font else {}
    pairs = set()
    for record in gsub.FeatureList.FeatureRecord:
        tag = record.FeatureTag
        if tag not in SUFFIXES:
            continue
        for index in record.Feature.LookupListIndex:
            for base, output in single_mappings(gsub.LookupList.Lookup[index]):
                base, output = renamed.get(base, base), renamed.get(output, output)
                if any(output == base + "." + suffix for suffix in SUFFIXES[tag]):
                    pairs.add((tag, base, output))
    for tag, base, output in sorted(pairs):
        print(tag, base, output)


if __name__ == "__main__":
    main()
