"""The components and the decomposed outline of glyf glyphs, by name.

    /usr/bin/python3 glyf_composites.py FONT GLYPHNAME...

For each glyph prints one line: its name, the names of the glyphs it
places as components (comma-separated, "-" for none), then its outline
with every component resolved, contours separated by " | ", each as its
points "x,y" in file order. A name the font lacks prints "missing".
"""
import sys

from fontTools.ttLib import TTFont


def main(path, *names):
    font = TTFont(path)
    glyf = font["glyf"]
    for name in names:
        if name not in glyf:
            print(name, "missing")
            continue
        glyph = glyf[name]
        components = [c.glyphName for c in glyph.components] if glyph.isComposite() else []
        contours = []
        if glyph.numberOfContours != 0:
            coords, ends, _ = glyph.getCoordinates(glyf)
            start = 0
            for end in ends:
                contours.append(" ".join(f"{x},{y}" for x, y in coords[start:end + 1]))
                start = end + 1
        print(name, ",".join(components) or "-", " | ".join(contours))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
