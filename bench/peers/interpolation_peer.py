"""fontTools' side of the interpolation benchmark (bench/interpolation_bench.cpp).

interpolation_peer.py FONT W,S [W,S ...]

Draws every glyph of FONT at each location (user values of wght and slnt)
through TTFont.getGlyphSet(location=...) into a RecordingPen, and prints
"seconds_per_instance": the mean CPU time of one location (the whole font).
"""
import sys
import time

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    order = font.getGlyphOrder()
    locations = [tuple(float(v) for v in arg.split(",")) for arg in sys.argv[2:]]
    start = time.process_time()
    for w, s in locations:
        glyphs = font.getGlyphSet(location={"wght": w, "slnt": s})
        for name in order:
            glyphs[name].draw(RecordingPen())
    print("seconds_per_instance %r" % ((time.process_time() - start) / len(locations)))


if __name__ == "__main__":
    main()
