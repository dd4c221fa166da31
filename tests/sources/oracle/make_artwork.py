#!/usr/bin/python3
"""Writes a glyph of a font as vector artwork, the oracle of the PDF, EPS
and PostScript import tests, and prints what fontTools draws for it.

Files written to the output folder, named after the glyph:
  <glyph>.svg    the glyph as SVG (svg_paths.py --glyph)
  <glyph>.pdf    that SVG converted by rsvg-convert -f pdf
  <glyph>-src.ps a PostScript program drawing the glyph (scaled by 0.25)
  <glyph>.eps    that program through Ghostscript's eps2write
  <glyph>.ps     that program through Ghostscript's ps2write
Printed: the D and P lines of svg_paths.py for the glyph.

Usage: make_artwork.py <font file> <glyph name> <output folder>
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svg_paths  # noqa: E402
from fontTools.pens.basePen import BasePen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402


class PostScriptPen(BasePen):
    """PostScript path operators, quadratic curves raised to cubics."""

    def __init__(self, glyphs, scale):
        super().__init__(glyphs)
        self.scale = scale
        self.out = []

    def n(self, v):
        return "%.4f" % (v * self.scale)

    def _moveTo(self, p):
        self.out.append("%s %s moveto" % (self.n(p[0]), self.n(p[1])))

    def _lineTo(self, p):
        self.out.append("%s %s lineto" % (self.n(p[0]), self.n(p[1])))

    def _curveToOne(self, a, b, c):
        self.out.append(" ".join(self.n(v) for p in (a, b, c) for v in p) + " curveto")

    def _closePath(self):
        self.out.append("closepath")


def main():
    font_file, name, folder = sys.argv[1:4]
    svg = os.path.join(folder, name + ".svg")
    svg_paths.glyph_svg(font_file, name, svg)
    subprocess.run(["rsvg-convert", "-f", "pdf", "-o", os.path.join(folder, name + ".pdf"), svg], check=True)
    font = TTFont(font_file)
    glyphs = font.getGlyphSet()
    pen = PostScriptPen(glyphs, 0.25)
    glyphs[name].draw(pen)
    src = os.path.join(folder, name + "-src.ps")
    with open(src, "w") as f:
        f.write("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 612 792\n%%EndComments\n100 100 translate\nnewpath\n")
        f.write("\n".join(pen.out) + "\nfill\nshowpage\n")
    for device, ext in (("eps2write", ".eps"), ("ps2write", ".ps")):
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device,
                        "-sOutputFile=" + os.path.join(folder, name + ext), src], check=True)


main()
