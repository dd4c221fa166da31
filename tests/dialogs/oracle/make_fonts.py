#!/usr/bin/python3
"""Fonts the catalogue and collection tests need, made with fontTools.

  make_fonts.py collection OUT IN...   a collection of the IN fonts (tables
                                       shared where equal)
  make_fonts.py rename IN OUT IDS TEXT IN with every name record of the IDs
                                       (comma-separated) set to TEXT
"""
import sys

from fontTools.ttLib import TTCollection, TTFont


def main():
    kind = sys.argv[1]
    if kind == "collection":
        collection = TTCollection()
        collection.fonts = [TTFont(p) for p in sys.argv[3:]]
        collection.save(sys.argv[2], shareTables=True)
    elif kind == "rename":
        font = TTFont(sys.argv[2])
        name_ids = {int(i) for i in sys.argv[4].split(",")}
        for record in font["name"].names:
            if record.nameID in name_ids:
                record.string = sys.argv[5]
        font.save(sys.argv[3])
    else:
        sys.exit("unknown command " + kind)


if __name__ == "__main__":
    main()
