#!/usr/bin/python3
"""Reference values from fontTools for the font number tests.

  font_numbers.py varint          encodings of 255UInt16 / UIntBase128 values
  font_numbers.py decode FILE     decodes lines "255 HEX" / "b128 HEX"
  font_numbers.py fixed           16.16 and 2.14 conversions of sample reals
  font_numbers.py tables FONT     sfnt header, table checksums, cmap 4 headers
"""
import random
import struct
import sys

from fontTools.misc.fixedTools import fixedToFloat, floatToFixed
from fontTools.ttLib import TTFont, getSearchRange
from fontTools.ttLib.sfnt import calcChecksum
from fontTools.ttLib.woff2 import pack255UShort, packBase128, unpack255UShort, unpackBase128


def varint():
    values = sorted({0, 1, 252, 253, 254, 255, 505, 506, 507, 508, 509, 760, 761, 762, 763,
                     1000, 32767, 65534, 65535} | {random.Random(7 + i).randrange(65536) for i in range(40)})
    for v in values:
        print("255", v, pack255UShort(v).hex())
    big = {0, 1, 127, 128, 16383, 16384, 2 ** 21 - 1, 2 ** 21, 2 ** 28 - 1, 2 ** 28, 2 ** 32 - 1}
    big |= {random.Random(99 + i).randrange(2 ** 32) for i in range(40)}
    for v in sorted(big):
        print("b128", v, packBase128(v).hex())


def decode(path):
    for line in open(path):
        kind, hexbytes = line.split()
        data = bytes.fromhex(hexbytes)
        if kind == "255":
            value, rest = unpack255UShort(data)
        else:
            value, rest = unpackBase128(data)
        assert rest == b"", line
        print(kind, value)


def fixed():
    rnd = random.Random(2024)
    samples = [rnd.uniform(-2, 2) for _ in range(300)] + [rnd.uniform(-32768, 32767) for _ in range(300)]
    samples += [1.0, -1.0, 0.0, 1.99993896484375, -2.0, 0.123456789, -0.987654321]
    for v in samples:
        # Exact halves are where fontTools (halves up) and we (halves to even) differ.
        if abs((v * 65536) % 1 - 0.5) < 1e-6 or abs((v * 16384) % 1 - 0.5) < 1e-6:
            continue
        f2 = floatToFixed(v, 14) if -2 <= v < 2 else 0
        print(repr(v), floatToFixed(v, 16), f2, repr(fixedToFloat(f2, 14)))


def tables(path):
    with open(path, "rb") as fh:
        data = fh.read()
    _, num, sr, es, rs = struct.unpack(">IHHHH", data[:12])
    osr, oes, ors = getSearchRange(num, 16)
    print("header", num, sr, es, rs, osr, oes, ors)
    font = TTFont(path)
    for tag, entry in font.reader.tables.items():
        raw = data[entry.offset:entry.offset + entry.length]
        if tag == "head":
            raw = raw[:8] + b"\0\0\0\0" + raw[12:]
        oracle = calcChecksum(raw)
        print("table", tag.replace(" ", "_"), entry.offset, entry.length, entry.checkSum, oracle)
    cmap = font.reader.tables["cmap"]
    base = cmap.offset
    _, count = struct.unpack(">HH", data[base:base + 4])
    seen = set()
    for i in range(count):
        _, _, off = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
        if off in seen:
            continue
        seen.add(off)
        (fmt,) = struct.unpack(">H", data[base + off:base + off + 2])
        if fmt == 4:
            segx2, sr, es, rs = struct.unpack(">HHHH", data[base + off + 6:base + off + 14])
            osr, oes, ors = getSearchRange(segx2 // 2, 2)
            print("cmap4", segx2 // 2, sr, es, rs, osr, oes, ors)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "varint":
        varint()
    elif mode == "decode":
        decode(sys.argv[2])
    elif mode == "fixed":
        fixed()
    elif mode == "tables":
        tables(sys.argv[2])
    else:
        sys.exit("unknown mode " + mode)
