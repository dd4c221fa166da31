#!/usr/bin/python3
"""What the reference readers see in a .glyphs file the writer made.

glyphs_writer_check.py FILE [summary|dump]

Parses FILE with openstep_plist (syntax), then loads it with
glyphsLib.GSFont and prints:
  summary: the font-wide facts, one "key=value" line each;
  dump:    additionally one line per axis, master and master layer:
    A <name> <tag>
    M <id> <name> <axis values>
    G <glyph> <layerId> <unicodes> <width> <paths> <components> <anchors>
Paths are each node as x,y,on|off, closed or open, rotated to their
smallest form (cyclic comparison); numbers have at most 3 decimals.
"""

import re
import sys

import openstep_plist
from glyphsLib import GSFont


def num(v):
    s = f"{float(v):.3f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def cyclic(items):
    if not items:
        return ""
    rotations = [" ".join(items[i:] + items[:i]) for i in range(len(items))]
    return min(rotations)


def path_text(path):
    nodes = [f"{num(n.position.x)},{num(n.position.y)},{'off' if n.type == 'offcurve' else 'on'}"
             for n in path.nodes]
    body = cyclic(nodes) if path.closed else " ".join(nodes)
    return ("closed " if path.closed else "open ") + body


def component_text(c):
    t = c.transform
    return c.name + "@" + ",".join(num(v) for v in t)


def main():
    path = sys.argv[1]
    mode = sys.argv[2] if len(sys.argv) > 2 else "summary"
    with open(path, "r", encoding="utf-8", newline="") as f:
        raw = f.read()
    plist = openstep_plist.loads(raw, use_numbers=True)
    font = GSFont(path)
    print(f"formatVersion={plist.get('.formatVersion')}")
    print(f"familyName={font.familyName}")
    print(f"upm={font.upm}")
    print(f"version={font.versionMajor}.{font.versionMinor}")
    print(f"masters={len(font.masters)}")
    print(f"glyphs={len(font.glyphs)}")
    print(f"instances={len(font.instances)}")
    print(f"features={','.join(f.name for f in font.features)}")
    print(f"crlf={raw.count(chr(13) + chr(10)) == raw.count(chr(10))}")
    if mode != "dump":
        return
    # glyphsLib makes up default axes for a file without any.
    axis_count = len(plist.get("axes", []))
    for axis in font.axes[:axis_count]:
        print(f"A\t{axis.name}\t{axis.axisTag}")
    for master in font.masters:
        values = ",".join(num(v) for v in master.axes[:axis_count])
        print(f"M\t{master.id}\t{master.name}\t{values}")
    master_id = re.compile(r"^m\d+$")
    for glyph in font.glyphs:
        unicodes = ",".join(str(int(u, 16)) for u in (glyph.unicodes or []))
        for layer in glyph.layers:
            if not master_id.match(layer.layerId or ""):
                continue
            paths = " | ".join(sorted(path_text(p) for p in layer.paths))
            components = " ".join(component_text(c) for c in layer.components)
            anchors = " ".join(sorted(f"{a.name}@{num(a.position.x)},{num(a.position.y)}" for a in layer.anchors))
            print(f"G\t{glyph.name}\t{layer.layerId}\t{unicodes}\t{num(layer.width)}\t{paths}\t{components}\t{anchors}")


if __name__ == "__main__":
    main()
