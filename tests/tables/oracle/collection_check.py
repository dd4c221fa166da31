#!/usr/bin/python3
"""Checks faces extracted from a collection against fontTools' reading of it.

    collection_check.py TTC OUTDIR PREFIX

For each face j whose file OUTDIR/PREFIXj.ttf exists, prints one line:
    face J FULLNAME|TT or CFF|ok            every check passed
    face J FULLNAME|TYPE|TEXT               the first difference found
Every table is compared byte for byte with TTCollection(TTC)[j], except head
(compared field by field but for checkSumAdjustment and the fields written
fixed: version, magicNumber, fontDirectionHint, glyphDataFormat) and name
(compared by decoded records). The file must sum to 0xB1B0AFBA and pass
ots-sanitize. Faces without a file print their names with "absent".
"""
import os
import struct
import subprocess
import sys

from fontTools.ttLib import TTCollection, TTFont


def file_sum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dL" % (len(data) // 4), data)) & 0xFFFFFFFF


def names(font):
    return sorted((r.platformID, r.platEncID, r.langID, r.nameID, r.toUnicode() if r.isUnicode() or r.platformID == 1 else r.string)
                  for r in font["name"].names)


HEAD_SKIP = {"checkSumAdjustment", "tableVersion", "magicNumber", "fontDirectionHint", "glyphDataFormat"}


def check(source, path):
    with open(path, "rb") as f:
        data = f.read()
    if file_sum(data) != 0xB1B0AFBA:
        return "checksum %08x" % file_sum(data)
    ours = TTFont(path)
    tags = sorted(source.reader.keys())
    if sorted(ours.reader.keys()) != tags:
        return "tables %s" % sorted(ours.reader.keys())
    for tag in tags:
        if tag == "head":
            a, b = source["head"].__dict__, ours["head"].__dict__
            for k in a:
                if k not in HEAD_SKIP and a[k] != b.get(k):
                    return "head.%s %r %r" % (k, a[k], b.get(k))
        elif tag == "name":
            if names(source) != names(ours):
                return "name records differ"
        elif source.reader[tag] != ours.reader[tag]:
            return "table %s differs" % tag
    run = subprocess.run(["ots-sanitize", path, "/dev/null"], capture_output=True, text=True)
    if run.returncode != 0:
        return "ots-sanitize: " + (run.stderr or run.stdout).strip().replace("\n", " ")[:200]
    return "ok"


def main():
    ttc, outdir, prefix = sys.argv[1:4]
    collection = TTCollection(ttc)
    for j, face in enumerate(collection.fonts):
        full = face["name"].getDebugName(4) or ""
        kind = "TT" if "glyf" in face else "CFF"
        path = os.path.join(outdir, "%s%d.ttf" % (prefix, j))
        result = check(face, path) if os.path.exists(path) else "absent"
        print("face %d %s|%s|%s" % (j, full, kind, result))


main()
