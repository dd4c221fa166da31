#!/usr/bin/python3
"""Dumps an OpenStep property list (a .glyphs file or a file of a
.glyphspackage) as openstep_plist reads it, in the line form of our tree
dump: the path (keys, "#index" of array elements, joined by "/"), then "{}"
for a dictionary, "()" for an array, "<>" for data, or "= " and the text.
Backslash, CR and LF are written \\\\, \\r and \\n; every line break in a
text is written as LF first (the comparison normalises both sides so)."""

import sys

import openstep_plist


def escape(text):
    text = text.replace("\r\n", "\n").replace("\r", "\n")
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def dump(value, path, out):
    if isinstance(value, dict):
        out.append(path + " {}")
        for key, child in value.items():
            dump(child, path + "/" + escape(key), out)
    elif isinstance(value, list):
        out.append(path + " ()")
        for index, child in enumerate(value):
            dump(child, path + "/#" + str(index), out)
    elif isinstance(value, (bytes, bytearray)):
        out.append(path + " <>")
    else:
        out.append(path + " = " + escape(str(value)))


def main():
    with open(sys.argv[1], "r", encoding="utf-8-sig") as f:
        root = openstep_plist.load(f, use_numbers=False)
    out = []
    dump(root, "", out)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
