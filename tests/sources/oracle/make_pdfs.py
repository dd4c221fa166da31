#!/usr/bin/python3
"""Writes the hand-made PDF fixtures tests/data/sources/pdf/*.pdf and their
expected reading, expected.txt: one line per file, tab-separated: file name,
page box ("left bottom right top" or "-"), the first page's content and the
Illustrator data (hex, "-" when empty) and the failure reason ("-" when
none). The well-formed files are also rewritten by qpdf (object streams
generated, object streams disabled, streams uncompressed); the rewrites
must read the same.

Usage: make_pdfs.py <output folder>
"""
import base64
import os
import subprocess
import sys
import zlib

CONTENT = b"q 0 0 m 100 0 l 100 100 l h f Q\n"


def stream(data, extra=b""):
    return b"<< /Length %d%s >>\nstream\n" % (len(data), extra) + data + b"\nendstream"


def flate(data, extra=b""):
    return stream(zlib.compress(data), b" /Filter /FlateDecode" + extra)


def classic(objects, trailer=b"", header=b"%PDF-1.4\n"):
    """objects: {number: body}. A classic table with one subsection per run."""
    out = bytearray(header + b"%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + objects[n] + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for n in range(1, size):
        out += b"%010d 00000 n \n" % offsets[n] if n in offsets else b"0000000000 00000 f \n"
    out += b"trailer\n<< /Size %d /Root 1 0 R%s >>\nstartxref\n%d\n%%%%EOF\n" % (size, trailer, xref)
    return bytes(out), offsets


def update(base, objects, prev, trailer=b""):
    """An incremental update of base redefining objects."""
    out = bytearray(base)
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + objects[n] + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n"
    for n in sorted(objects):
        out += b"%d 1\n%010d 00000 n \n" % (n, offsets[n])
    out += b"trailer\n<< /Size 5 /Root 1 0 R /Prev %d%s >>\nstartxref\n%d\n%%%%EOF\n" % (prev, trailer, xref)
    return bytes(out)


def xref_stream_file(objects, index, compressed=None, extra=b""):
    """objects: {number: body} stored in the file; compressed: {number: body}
    stored in one object stream (number 9). The cross-reference stream is
    the object numbered index[-2] + index[-1] - 1."""
    out = bytearray(b"%PDF-1.5\n")
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + objects[n] + b"\nendobj\n"
    members = {}
    if compressed:
        head, body = b"", b""
        for k, n in enumerate(sorted(compressed)):
            head += b"%d %d " % (n, len(body))
            body += compressed[n] + b" "
            members[n] = k
        offsets[9] = len(out)
        out += b"9 0 obj\n" + flate(head + body, b" /Type /ObjStm /N %d /First %d" % (len(compressed), len(head))) + \
            b"\nendobj\n"
    numbers = []
    for k in range(0, len(index), 2):
        numbers += list(range(index[k], index[k] + index[k + 1]))
    xref_number = numbers[-1]
    offsets[xref_number] = len(out)
    rows = b""
    for n in numbers:
        if n in members:
            rows += bytes([2]) + (9).to_bytes(4, "big") + members[n].to_bytes(2, "big")
        elif n in offsets:
            rows += bytes([1]) + offsets[n].to_bytes(4, "big") + (0).to_bytes(2, "big")
        else:
            rows += bytes([0]) + bytes(6)
    idx = b" ".join(b"%d" % v for v in index)
    out += b"%d 0 obj\n" % xref_number + flate(rows, b" /Type /XRef /W [1 4 2] /Index [%s] /Size %d /Root 1 0 R%s" % (
        idx, numbers[-1] + 1, extra)) + b"\nendobj\n"
    out += b"startxref\n%d\n%%%%EOF\n" % offsets[xref_number]
    return bytes(out)


def page_tree(page_extra=b"", root_extra=b"", contents=b"4 0 R"):
    return {1: b"<< /Type /Catalog /Pages 2 0 R >>",
            2: b"<< /Type /Pages /Kids [3 0 R] /Count 1%s >>" % root_extra,
            3: b"<< /Type /Page /Parent 2 0 R /Contents %s%s >>" % (contents, page_extra)}


BOX = b" /MediaBox [0 0 200 100]"


def cases():
    c = []  # (name, bytes, box, contents, illustrator, reason, qpdf)
    objs = page_tree(BOX)
    objs[4] = flate(CONTENT)
    base, offsets = classic(objs)
    c.append(("classic", base, "0 0 200 100", CONTENT, b"", "", True))

    xref = base.rindex(b"\nxref\n") + 1
    c.append(("incremental", update(base, {4: flate(b"1 1 m 2 2 l 3 1 l f\n")}, xref), "0 0 200 100",
              b"1 1 m 2 2 l 3 1 l f\n", b"", "", True))
    # Prev naming its own section.
    looped = base.replace(b"/Root 1 0 R >>", b"/Root 1 0 R /Prev %d >>" % xref)
    c.append(("prev-loop", looped, "0 0 200 100", CONTENT, b"", "", False))

    # Objects 0-4 and 10-12: the page's content is object 10.
    objs = page_tree(BOX, contents=b"10 0 R")
    objs[10] = flate(CONTENT)
    objs[11] = b"42"
    c.append(("xref-stream-index", xref_stream_file(objs, [0, 5, 10, 3]), "0 0 200 100", CONTENT, b"", "", True))

    tree = page_tree(BOX)
    c.append(("object-stream", xref_stream_file({4: flate(CONTENT)}, [0, 11], compressed=tree), "0 0 200 100", CONTENT,
              b"", "", True))

    objs = page_tree(BOX)
    objs[4] = flate(CONTENT)
    objs[5] = b"<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>"
    c.append(("encrypt-trailer", classic(objs, b" /Encrypt 5 0 R")[0], "-", b"", b"", "encrypted", False))
    c.append(("encrypt-xref-stream", xref_stream_file(objs, [0, 7], extra=b" /Encrypt 5 0 R"), "-", b"", b"",
              "encrypted", False))

    objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
            2: b"<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 /MediaBox [0 0 300 300] >>"}
    for k, n in enumerate((3, 5, 7)):
        objs[n] = b"<< /Type /Page /Parent 2 0 R /Contents %d 0 R >>" % (n + 1)
        objs[n + 1] = flate(b"%d 0 0 10 10 re f\n" % (k + 1))
    c.append(("three-pages", classic(objs)[0], "0 0 300 300", b"1 0 0 10 10 re f\n", b"", "", True))

    objs = page_tree(BOX, contents=b"[4 0 R 5 0 R 6 0 R]")
    objs.update({4: flate(b"0 0 m "), 5: stream(b"10 0 l "), 6: flate(b"10 10 l f\n")})
    c.append(("contents-array", classic(objs)[0], "0 0 200 100", b"0 0 m 10 0 l 10 10 l f\n", b"", "", True))
    objs[5] = b"42"
    c.append(("contents-array-non-stream", classic(objs)[0], "0 0 200 100", b"", b"", "", True))

    objs = page_tree(b" /CropBox [10 10 500 700] /MediaBox [0 0 612 792]")
    objs[4] = flate(CONTENT)
    c.append(("cropbox", classic(objs)[0], "10 10 500 700", CONTENT, b"", "", True))
    objs = page_tree(root_extra=b" /MediaBox [0 0 612 792]")
    objs[4] = flate(CONTENT)
    c.append(("mediabox-on-root", classic(objs)[0], "0 0 612 792", CONTENT, b"", "", True))

    objs = page_tree(BOX)
    objs[4] = stream(b"\xff\xd8\xff\xe0 not really a JPEG", b" /Filter /DCTDecode")
    c.append(("dct-content", classic(objs)[0], "0 0 200 100", b"", b"", "unsupported content filter", True))
    objs[4] = stream(base64.a85encode(zlib.compress(CONTENT), adobe=False, wrapcol=40) + b"~>",
                     b" /Filter [/ASCII85Decode /FlateDecode]")
    c.append(("a85-flate", classic(objs)[0], "0 0 200 100", CONTENT, b"", "", True))

    def illustrator(blocks):
        o = page_tree(BOX + b" /PieceInfo << /Illustrator 5 0 R >>")
        o[4] = flate(b"% a short page\n")
        o[5] = b"<< /LastModified (D:2026) /Private 6 0 R >>"
        keys = [b"AIMetaData", b"AIPrivateData1", b"AIPrivateData2"]
        entries = b"".join(b" /%s %d 0 R" % (keys[k], 7 + k) for k in blocks)
        o[6] = b"<< /NumBlock 2 /RoundTripVersion 17%s >>" % entries
        for k in blocks:
            o[7 + k] = flate(b"block %d\n" % k)
        return o
    c.append(("illustrator-blocks", classic(illustrator([0, 1, 2]))[0], "0 0 200 100", b"% a short page\n",
              b"block 0\nblock 1\nblock 2\n", "", True))
    c.append(("illustrator-missing-block", classic(illustrator([0, 1]))[0], "0 0 200 100", b"% a short page\n", b"",
              "", False))

    objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
            2: b"<< /Type /Pages /Kids [5 0 R 3 0 R] /Count 1 >>",
            5: b"<< /Type /Pages /Parent 2 0 R /Kids [] /Count 0 >>",
            3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R >>",
            4: flate(CONTENT)}
    c.append(("count-zero-kid", classic(objs)[0], "-", b"", b"", "no page", False))
    objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
            2: b"<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}
    c.append(("kid-is-parent", classic(objs)[0], "-", b"", b"", "no page", False))
    c.append(("not-a-pdf", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "-", b"", b"", "not a PDF", False))
    return c


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, data, box, contents, ai, reason, rewrite in cases():
        path = os.path.join(folder, name + ".pdf")
        with open(path, "wb") as f:
            f.write(data)
        expected = "\t".join([box, contents.hex() or "-", ai.hex() or "-", reason or "-"])
        lines.append(name + ".pdf\t" + expected + "\n")
        if not rewrite:
            continue
        for tag, args in (("gen", ["--object-streams=generate"]), ("dis", ["--object-streams=disable"]),
                          ("raw", ["--compress-streams=n", "--decode-level=generalized"])):
            out = os.path.join(folder, "%s.qpdf-%s.pdf" % (name, tag))
            subprocess.run(["qpdf", "--deterministic-id", *args, path, out], check=True)
            lines.append(os.path.basename(out) + "\t" + expected + "\n")
    with open(os.path.join(folder, "expected.txt"), "w") as f:
        f.writelines(lines)


main()
