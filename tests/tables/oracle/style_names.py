"""Prints, for each font file given, one line: the file name, then the
English (Windows) name IDs 1, 2, 16 and 17, separated by tabs; an absent
name is an empty field."""
import sys

from fontTools.ttLib import TTFont


def english(name_table, name_id):
    for rec in name_table.names:
        if rec.nameID == name_id and rec.platformID == 3 and rec.langID == 0x409:
            return rec.toUnicode()
    return ""


for path in sys.argv[1:]:
    names = TTFont(path, lazy=True)["name"]
    print("\t".join([path] + [english(names, i) for i in (1, 2, 16, 17)]))
