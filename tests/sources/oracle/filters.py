#!/usr/bin/python3
"""Writes the stream-filter fixtures tests/data/sources/filters/*.txt.

Every line is one case: filter, Predictor, Columns, Colors, BitsPerComponent,
the encoded bytes and the expected decoded bytes (both in hex, "-" when
empty). The encoded bytes come from Python's zlib and base64 modules; the
PNG rows are filtered here by the PNG rules, each row by its own filter
type. xref.txt holds the cross-reference stream of a file rewritten by
`qpdf --object-streams=generate`, decoded here and checked against the
file's object offsets. Seeded: running it again gives the same files.

Usage: filters.py <output folder>
"""
import base64
import os
import random
import re
import subprocess
import sys
import tempfile
import zlib


def hx(b):
    return b.hex() if b else "-"


def line(kind, data, expected, predictor=1, columns=1, colors=1, bpc=8):
    return f"{kind} {predictor} {columns} {colors} {bpc} {hx(data)} {hx(expected)}\n"


def random_buffer(rnd, size):
    out = bytearray()
    while len(out) < size:
        k = rnd.randrange(4)
        n = rnd.randint(1, 40)
        if k == 0:
            out += bytes(rnd.randrange(256) for _ in range(n))
        elif k == 1:
            out += bytes(n)  # zero runs give "z" groups
        elif k == 2:
            out += b"0 0 m 10 20 l h f\n"[: n]
        else:
            out += bytes([rnd.randrange(256)]) * n
    return bytes(out[:size])


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_encode(raw, row_bytes, bpp, types):
    out = bytearray()
    prev = bytes(row_bytes)
    for r, t in enumerate(types):
        row = raw[r * row_bytes:(r + 1) * row_bytes]
        out.append(t)
        for i in range(row_bytes):
            left = row[i - bpp] if i >= bpp else 0
            up = prev[i]
            ul = prev[i - bpp] if i >= bpp else 0
            pred = [0, left, up, (left + up) // 2, paeth(left, up, ul)][t]
            out.append((row[i] - pred) & 0xFF)
        prev = row
    return bytes(out)


def png_decode(data, row_bytes, bpp):
    out = bytearray()
    prev = bytes(row_bytes)
    for r in range(len(data) // (row_bytes + 1)):
        t = data[r * (row_bytes + 1)]
        enc = data[r * (row_bytes + 1) + 1:(r + 1) * (row_bytes + 1)]
        row = bytearray(row_bytes)
        for i in range(row_bytes):
            left = row[i - bpp] if i >= bpp else 0
            up = prev[i]
            ul = prev[i - bpp] if i >= bpp else 0
            pred = [0, left, up, (left + up) // 2, paeth(left, up, ul)][t]
            row[i] = (enc[i] + pred) & 0xFF
        out += row
        prev = bytes(row)
    return bytes(out)


def flate_and_a85(rnd):
    lines = []
    for n in range(200):
        size = [0, 1, 2, 3, 4][n] if n < 5 else rnd.randint(0, 900)
        buf = random_buffer(rnd, size)
        lines.append(line("FlateDecode", zlib.compress(buf, rnd.randint(0, 9)), buf))
        wrap = 0 if n % 2 == 0 else rnd.randint(10, 76)
        enc = base64.a85encode(buf, adobe=False, wrapcol=wrap) + b"~>"
        lines.append(line("ASCII85Decode", enc, buf))
    return lines


def predictors(rnd):
    lines = []
    for n in range(60):
        columns = rnd.randint(1, 24)
        colors = rnd.choice([1, 1, 2, 3, 4])
        bpc = rnd.choice([8, 8, 8, 16])
        rows = rnd.randint(1, 30)
        row_bytes = (columns * colors * bpc + 7) // 8
        bpp = max(1, colors * bpc // 8)
        raw = random_buffer(rnd, row_bytes * rows)
        types = [rnd.randrange(5) for _ in range(rows)]
        predictor = 10 + n % 6
        enc = png_encode(raw, row_bytes, bpp, types)
        lines.append(line("FlateDecode", zlib.compress(enc), raw, predictor, columns, colors, bpc))
    for n in range(10):
        columns, colors = rnd.randint(1, 12), rnd.randint(1, 4)
        raw = random_buffer(rnd, columns * colors * rnd.randint(1, 10))
        enc = bytearray(raw)
        for start in range(0, len(raw), columns * colors):
            for i in range(min(len(raw), start + columns * colors) - 1, start + colors - 1, -1):
                enc[i] = (raw[i] - raw[i - colors]) & 0xFF
        lines.append(line("FlateDecode", zlib.compress(bytes(enc)), raw, 2, columns, colors, 8))
    return lines


def xref_stream(folder):
    """A 300-object file rewritten by qpdf with a cross-reference stream."""
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>"]
    content = b"0 0 m 100 0 l 100 100 l h f\n"
    objs.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    # Numbers and arrays the page does not use: qpdf keeps only reachable
    # objects, so the catalog points at them.
    extra = [b"[%d 0 R %d]" % (n + 2, n) for n in range(len(objs), 320)]
    extra[-1] = b"[1 2 3]"
    objs += extra
    objs[0] = b"<< /Type /Catalog /Pages 2 0 R /Extra 5 0 R >>"
    out = bytearray(b"%PDF-1.5\n")
    offsets = []
    for i, body in enumerate(objs):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.pdf"), os.path.join(tmp, "out.pdf")
        with open(src, "wb") as f:
            f.write(out)
        subprocess.run(["qpdf", "--object-streams=generate", "--compress-streams=y", src, dst], check=True)
        data = open(dst, "rb").read()
    m = re.search(rb"<<([^>]*?/Type /XRef[^>]*?)>>\s*stream\r?\n", data, re.S)
    if not m:
        # The dictionary may hold a nested DecodeParms dictionary.
        m = re.search(rb"(\d+ 0 obj\s*<<((?:(?!endobj).)*?/Type /XRef.*?)>>\s*stream\r?\n)", data, re.S)
    head = m.group(0)
    length = int(re.search(rb"/Length (\d+)", head).group(1))
    columns = int(re.search(rb"/Columns (\d+)", head).group(1))
    predictor = int(re.search(rb"/Predictor (\d+)", head).group(1))
    w = [int(x) for x in re.search(rb"/W \[\s*(\d+) (\d+) (\d+)\s*\]", head).groups()]
    raw = data[m.end():m.end() + length]
    decoded = png_decode(zlib.decompress(raw), columns, 1)
    assert sum(w) == columns and predictor == 12
    rows = len(decoded) // columns
    assert rows >= 300, rows
    # Every object stored in the file itself is where its row says.
    for r in range(rows):
        row = decoded[r * columns:(r + 1) * columns]
        fields, k = [], 0
        for width in w:
            fields.append(int.from_bytes(row[k:k + width], "big"))
            k += width
        if fields[0] == 1:
            assert re.match(rb"%d 0 obj" % r, data[fields[1]:fields[1] + 20]), r
    return [line("FlateDecode", raw, decoded, predictor, columns)]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rnd = random.Random(1160)
    for name, lines in (("flate-a85.txt", flate_and_a85(rnd)), ("predictors.txt", predictors(rnd)),
                        ("xref.txt", xref_stream(folder))):
        with open(os.path.join(folder, name), "w") as f:
            f.writelines(lines)


main()
