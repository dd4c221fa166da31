"""The Unicode variation sequences of a font by fontTools, for the model's
sequence list (tests/model/uni_var_sequences_test).

usage: uvs_dump.py FONT FACE
       uvs_dump.py --stream FILE

The first form prints the font's cmap format-14 sequences, default entries
resolved to the glyph the base character maps to; the second decodes a
sequence list written in the project stream form (uint32 BE count, then
base, selector, glyph index per sequence). Both print one line
"BASE SELECTOR GLYPHINDEX" per sequence, sorted.
"""
import struct
import sys


def from_font(path, face):
    from fontTools.ttLib import TTFont

    font = TTFont(path, fontNumber=face, lazy=True)
    cmap = font["cmap"]
    best = cmap.getBestCmap()
    triples = []
    for table in cmap.tables:
        if table.format != 14:
            continue
        for selector, entries in table.uvsDict.items():
            for base, name in entries:
                if name is None:
                    name = best.get(base)
                    if name is None:
                        continue
                triples.append((base, selector, font.getGlyphID(name)))
    return triples


def from_stream(path):
    data = open(path, "rb").read()
    (count,) = struct.unpack_from(">I", data, 0)
    if len(data) != 4 + 12 * count:
        raise SystemExit("stream size %d does not fit the count %d" % (len(data), count))
    return [struct.unpack_from(">III", data, 4 + 12 * i) for i in range(count)]


def main():
    if sys.argv[1] == "--stream":
        triples = from_stream(sys.argv[2])
    else:
        triples = from_font(sys.argv[1], int(sys.argv[2]))
    for t in sorted(triples):
        print("%d %d %d" % t)


main()
