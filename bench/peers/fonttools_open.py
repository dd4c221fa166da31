#!/usr/bin/python3
"""Opens a font with fontTools as the importer benchmark's peer and prints,
for each of RUNS runs, the seconds it took (start-up excluded): wall-clock
(perf_counter) and CPU (process_time), one "WALL CPU" line per run.

    fonttools_open.py PATH FACE [RUNS]

FACE "all" opens every face of a collection, one after the other, in a run.

The font is read whole (lazy=False), every table decompiled, and every glyph
of the glyph set drawn into a RecordingPen with its advance read. A variable
font's glyphs are drawn at every master too (each distinct start, peak and
end tuple of gvar's regions), as the importer builds every master's
outlines.
"""
import sys
import time

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def draw_all(glyph_set, order):
    for name in order:
        glyph = glyph_set[name]
        glyph.draw(RecordingPen())
        glyph.width


def masters(font):
    if "gvar" not in font or "fvar" not in font:
        return []
    tags = [a.axisTag for a in font["fvar"].axes]
    tuples = set()
    for variations in font["gvar"].variations.values():
        for v in variations:
            for k in range(3):
                tuples.add(tuple(v.axes.get(t, (0, 0, 0))[k] for t in tags))
    return [dict(zip(tags, t)) for t in sorted(tuples) if any(t)]


def run(path, face):
    font = TTFont(path, fontNumber=face, lazy=False)
    font.ensureDecompiled()
    order = font.getGlyphOrder()
    draw_all(font.getGlyphSet(), order)
    for location in masters(font):
        draw_all(font.getGlyphSet(location=location, normalized=True), order)


def face_count(path):
    with open(path, "rb") as f:
        header = f.read(12)
    return int.from_bytes(header[8:12], "big") if header[:4] == b"ttcf" else 1


def main():
    path = sys.argv[1]
    faces = range(face_count(path)) if sys.argv[2] == "all" else [int(sys.argv[2])]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    for _ in range(runs):
        start, start_cpu = time.perf_counter(), time.process_time()
        for face in faces:
            run(path, face)
        print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu), flush=True)


main()
