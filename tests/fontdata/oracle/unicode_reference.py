"""Reference answers for the Unicode and character-map tests, from Python's
unicodedata, fontTools and Python's codecs.

  scripts            "cp;script name;block name" for every code point that
                     Python's unicodedata knows as assigned
  cmap FONT          "cp;glyph id" of fontTools' getBestCmap()
  decode CODEC       "byte;code point" for each byte 0-255 that decodes to one
                     character
  encode CODEC FIRST LAST
                     "code point;bytes as hex" for each code point of the range
                     that encodes
"""
import sys
import unicodedata

from fontTools import unicodedata as ftu


def scripts():
    out = []
    for cp in range(0x110000):
        if unicodedata.category(chr(cp)) == "Cn":
            continue
        out.append(f"{cp};{ftu.script_name(ftu.script(cp))};{ftu.block(cp)}")
    sys.stdout.write("\n".join(out) + "\n")


def cmap(path):
    from fontTools.ttLib import TTFont
    font = TTFont(path, fontNumber=0)
    best = font.getBestCmap()
    for cp, name in sorted(best.items()):
        print(f"{cp};{font.getGlyphID(name)}")


def decode(codec):
    for b in range(256):
        try:
            s = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        if len(s) == 1:
            print(f"{b};{ord(s)}")


def encode(codec, first, last):
    for cp in range(int(first, 16), int(last, 16) + 1):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        try:
            b = chr(cp).encode(codec)
        except UnicodeEncodeError:
            continue
        print(f"{cp};{b.hex()}")


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "scripts":
        scripts()
    elif mode == "cmap":
        cmap(sys.argv[2])
    elif mode == "decode":
        decode(sys.argv[2])
    elif mode == "encode":
        encode(sys.argv[2], sys.argv[3], sys.argv[4])
