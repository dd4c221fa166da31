#!/usr/bin/python3
"""Writes the seeds of the table target (seeds/table/): each table of the
target's base fonts behind the byte that picks its tag, read from the
choice list in table_fuzzer.cpp, plus a kern and a gasp table the base
fonts lack. Run from fuzz/."""
import re
import struct

from fontTools.ttLib import TTFont

source = open("table_fuzzer.cpp").read()
bases = dict(re.findall(r'constexpr const char\* (\w+) = "/([^"]+)";', source))
choices = source[source.index("kChoices{{"):source.index("}};")]
fonts = {}
for index, (tag, base) in enumerate(re.findall(r'\{"(.{4})", (\w+)\}', choices)):
    name = "seeds/table/%02d-%s.bin" % (index, tag.strip().replace("/", ""))
    path = "../tests/data/" + bases[base]
    font = fonts.setdefault(path, TTFont(path))
    if tag == "kern":
        pairs = sorted([(1, 2, -50), (1, 3, -10), (2, 3, 20)])
        body = struct.pack(">HHHH", len(pairs), 6, 0, 0) + b"".join(struct.pack(">HHh", *p) for p in pairs)
        data = struct.pack(">HH", 0, 1) + struct.pack(">HHH", 0, 6 + len(body), 1) + body
    elif tag == "gasp":
        data = struct.pack(">HHHHHH", 1, 2, 8, 0x000A, 0xFFFF, 0x000F)
    elif tag in font.reader.keys():
        data = font.reader[tag]
    else:
        raise SystemExit("%s has no %s table" % (path, tag))
    with open(name, "wb") as out:
        out.write(bytes([index]) + data)
