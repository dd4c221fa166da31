"""fontTools' side of the interpolation benchmark (bench/interpolation_bench.cpp).

interpolation_peer.py FONT RUNS W,S [W,S ...]

Reads FONT whole with every table and every glyph decompiled (untimed, as
the benchmark makes its masters untimed), then, RUNS times, draws every
glyph at each location (user values of wght and slnt) through
TTFont.getGlyphSet(location=...) into a RecordingPen. Prints one
"WALL CPU" line per run: the seconds of one location (the whole font), the
mean over the locations.
"""
import sys
import time

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], lazy=False)
    font.ensureDecompiled()
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    for name in order:
        glyf[name].expand(glyf)
    runs = int(sys.argv[2])
    locations = [tuple(float(v) for v in arg.split(",")) for arg in sys.argv[3:]]
    for _ in range(runs):
        start, start_cpu = time.perf_counter(), time.process_time()
        for w, s in locations:
            glyphs = font.getGlyphSet(location={"wght": w, "slnt": s})
            for name in order:
                glyphs[name].draw(RecordingPen())
        wall, cpu = time.perf_counter() - start, time.process_time() - start_cpu
        print("%.6f %.6f" % (wall / len(locations), cpu / len(locations)), flush=True)


if __name__ == "__main__":
    main()
