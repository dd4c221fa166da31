#!/usr/bin/python3
"""fontTools (and ots-sanitize) as the reference for the design-space
actions: exports of a variable font before and after a step are instanced
and compared, their variation tables compared, their named instances
listed.

  design_space_actions.py instances BEFORE AFTER LOCATION...
      each LOCATION ("wght=550,slnt=0") instanced in both fonts
      (fontTools.varLib.instancer); the glyf points of every glyph of
      BEFORE must lie within 1 unit of AFTER's, the advances and left side
      bearings (hmtx) within 1; prints "ok" or one line per difference.
  design_space_actions.py tables BEFORE AFTER
      fvar, avar, gvar, HVAR and STAT as ttx writes them (a table missing
      from both is equal); prints "ok" or the first differing line of each
      differing table.
  design_space_actions.py fvar FONT
      ots-sanitize's verdict ("ots ok" or "ots failed"), then one line per
      named instance: its coordinates ("wght=550 slnt=0") and its subfamily
      name, separated by " | ".
"""
import io
import subprocess
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def location(text):
    result = {}
    for part in text.split(","):
        tag, value = part.split("=")
        result[tag] = float(value)
    return result


def instanced(path, where):
    return instancer.instantiateVariableFont(TTFont(path), where, inplace=False)


def glyph_points(font, name):
    glyf = font["glyf"]
    glyph = glyf[name]
    if glyph.isComposite():
        coordinates, _, _ = glyph.getCoordinates(glyf)
    elif glyph.numberOfContours > 0:
        coordinates = glyph.coordinates
    else:
        coordinates = []
    return [(float(x), float(y)) for x, y in coordinates]


def compare_instances(before, after, locations):
    problems = []
    for text in locations:
        a = instanced(before, location(text))
        b = instanced(after, location(text))
        for name in a.getGlyphOrder():
            if name not in b["glyf"]:
                problems.append("%s: %s missing" % (text, name))
                continue
            pa, pb = glyph_points(a, name), glyph_points(b, name)
            if len(pa) != len(pb):
                problems.append("%s: %s has %d points, not %d" % (text, name, len(pb), len(pa)))
                continue
            worst = max([max(abs(x0 - x1), abs(y0 - y1)) for (x0, y0), (x1, y1) in zip(pa, pb)] or [0])
            if worst > 1:
                problems.append("%s: %s points differ by %g" % (text, name, worst))
            ma, mb = a["hmtx"][name], b["hmtx"][name]
            if abs(ma[0] - mb[0]) > 1 or abs(ma[1] - mb[1]) > 1:
                problems.append("%s: %s hmtx %s, not %s" % (text, name, mb, ma))
    return problems


def table_xml(path, tag):
    font = TTFont(path)
    if tag not in font:
        return ""
    out = io.StringIO()
    font.saveXML(out, tables=[tag])
    lines = out.getvalue().splitlines()
    # The header line names the tool's version and the font's file.
    return "\n".join(line for line in lines if not line.startswith("<ttFont"))


def compare_tables(before, after):
    problems = []
    for tag in ("fvar", "avar", "gvar", "HVAR", "STAT"):
        a, b = table_xml(before, tag), table_xml(after, tag)
        if a == b:
            continue
        la, lb = a.splitlines(), b.splitlines()
        for i in range(max(len(la), len(lb))):
            x = la[i] if i < len(la) else "<end>"
            y = lb[i] if i < len(lb) else "<end>"
            if x != y:
                problems.append("%s line %d: %s / %s" % (tag, i + 1, x.strip(), y.strip()))
                break
    return problems


def list_fvar(path):
    ots = subprocess.run(["ots-sanitize", path], capture_output=True)
    print("ots ok" if ots.returncode == 0 else "ots failed")
    font = TTFont(path)
    name = font["name"]
    for instance in font["fvar"].instances:
        coordinates = " ".join("%s=%g" % (tag, value) for tag, value in instance.coordinates.items())
        subfamily = name.getDebugName(instance.subfamilyNameID)
        print("%s | %s" % (coordinates, subfamily))


def report(problems):
    if problems:
        for p in problems:
            print(p)
    else:
        print("ok")


def main(argv):
    command = argv[1]
    if command == "instances":
        report(compare_instances(argv[2], argv[3], argv[4:]))
    elif command == "tables":
        report(compare_tables(argv[2], argv[3]))
    elif command == "fvar":
        list_fvar(argv[2])
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
