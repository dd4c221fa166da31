#!/usr/bin/python3
"""fontTools' side of the SVG import benchmark (bench/svg_import_bench.cpp).

svglib_parse.py --make FONT OUT.svg COUNT
    writes the benchmark's document: COUNT paths, the font's glyph outlines
    (fontTools SVGPathPen) in turn, each in a group with its own transform.
svglib_parse.py FILE.svg REPEAT --times
    times reading the document (ElementTree) and parsing every path's data
    with fontTools.svgLib.path.parse_path into a RecordingPen; prints one
    "WALL CPU" line per run (perf_counter, process_time).
"""
import sys
import time
import xml.etree.ElementTree as ET

from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont


def make(font_file, out, count):
    font = TTFont(font_file)
    glyphs = font.getGlyphSet()
    paths = []
    for name in font.getGlyphOrder():
        pen = SVGPathPen(glyphs)
        glyphs[name].draw(pen)
        if pen.getCommands():
            paths.append(pen.getCommands())
    with open(out, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100000 100000">\n')
        for k in range(count):
            x, y = (k % 100) * 1000, (k // 100) * 1000
            f.write(f'<g transform="translate({x} {y}) scale(0.5 -0.5) rotate({k % 7})">'
                    f'<path d="{paths[k % len(paths)]}"/></g>\n')
        f.write("</svg>\n")


def run(path):
    start, start_cpu = time.perf_counter(), time.process_time()
    pen = RecordingPen()
    for element in ET.parse(path).iter():
        d = element.get("d")
        if d:
            parse_path(d, pen)
    return time.perf_counter() - start, time.process_time() - start_cpu


def main():
    if sys.argv[1] == "--make":
        make(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        return
    for _ in range(int(sys.argv[2])):
        wall, cpu = run(sys.argv[1])
        print(wall, cpu)


if __name__ == "__main__":
    main()
