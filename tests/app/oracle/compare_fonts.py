#!/usr/bin/python3
"""Compares two font files table by table for the main-window tests.

usage: compare_fonts.py same A B     -> "ok", or the tags whose data differ
       compare_fonts.py tables FONT  -> the table tags of FONT, one a line
       compare_fonts.py members TTC  -> the number of fonts in a collection

"same" compares every table's bytes; in 'head' the checksum adjustment and
the modification date are left out (they change with every write).
"""
import sys

from fontTools.ttLib import TTCollection, TTFont


def head_bytes(data):
    data = bytearray(data)
    data[8:12] = b"\0\0\0\0"    # checkSumAdjustment
    data[28:36] = b"\0" * 8     # modified
    return bytes(data)


def main():
    verb = sys.argv[1]
    if verb == "members":
        print(len(TTCollection(sys.argv[2], lazy=True).fonts))
        return
    if verb == "tables":
        for tag in sorted(TTFont(sys.argv[2], lazy=True).reader.keys()):
            print(tag)
        return
    a, b = (TTFont(p, lazy=True) for p in sys.argv[2:4])
    differ = []
    for tag in sorted(set(a.reader.keys()) | set(b.reader.keys())):
        if tag not in a.reader or tag not in b.reader:
            differ.append(tag)
            continue
        da, db = a.reader[tag], b.reader[tag]
        if tag == "head":
            da, db = head_bytes(da), head_bytes(db)
        if da != db:
            differ.append(tag)
    print("ok" if not differ else " ".join(differ))


if __name__ == "__main__":
    main()
