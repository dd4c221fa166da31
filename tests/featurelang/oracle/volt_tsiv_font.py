"""Writes a copy of a font that keeps a VOLT project in its TSIV table.

Usage: volt_tsiv_font.py FONT PROJECT OUT.ttf [--drop-layout] [--cut N]

PROJECT is a .vtp file, or "noise" for 600 bytes of a fixed pseudo-random
sequence. The project's own DEF_GLYPH lines stay; every glyph of the font
it does not declare (by id) gets a DEF_GLYPH line with its name and id in
front, so the project names resolve through glyph ids. --cut N keeps the
text before its N-th DEF_LOOKUP plus that keyword and the next 40
characters. --drop-layout removes GSUB, GPOS, GDEF and kern from the copy.
"""
import random
import re
import sys

from fontTools.ttLib import TTFont, newTable


def project_text(font, path, cut):
    if path == "noise":
        rng = random.Random(7)
        alphabet = "\"\t\n ADEFGLNOPSTUY_019"
        return "".join(rng.choice(alphabet) for _ in range(600))
    with open(path, encoding="utf-8") as f:
        text = f.read()
    declared = {int(m.group(1)) for m in re.finditer(r'^DEF_GLYPH "[^"]*" ID (\d+)', text, re.M)}
    lines = ['DEF_GLYPH "%s" ID %d END_GLYPH' % (name, gid)
             for gid, name in enumerate(font.getGlyphOrder()) if gid not in declared]
    text = "\n".join(lines) + "\n" + text
    if cut:
        at = -1
        for _ in range(cut):
            at = text.index("DEF_LOOKUP", at + 1)
        text = text[:at + len("DEF_LOOKUP") + 40]
    return text


def main(args):
    font_path, project, out = args[:3]
    drop = "--drop-layout" in args
    cut = int(args[args.index("--cut") + 1]) if "--cut" in args else 0
    font = TTFont(font_path)
    table = newTable("TSIV")
    table.data = project_text(font, project, cut).replace("\n", "\r").encode("latin-1")
    font["TSIV"] = table
    if drop:
        for tag in ("GSUB", "GPOS", "GDEF", "kern"):
            if tag in font:
                del font[tag]
    font.save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
