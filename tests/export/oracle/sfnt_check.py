"""Checks a font file we assembled from the tables of an original font.

    sfnt_check.py ours.ttf original.ttf [TAG,TAG,...]

fontTools must read every table of ours with its checksums checked
(checkChecksums=2 raises on a wrong one) and find each table's bytes equal
to the original's, head.checkSumAdjustment apart and the listed tables (ours
in place of the original's) left out; ots-sanitize must accept the file. Prints "ok", else one line per problem.
"""

import subprocess
import sys

from fontTools.ttLib import TTFont


def main(ours, original, replaced=""):
    replaced = set(replaced.split(",")) if replaced else set()
    problems = []
    try:
        font = TTFont(ours, checkChecksums=2)
        theirs = TTFont(original)
        if sorted(font.keys()) != sorted(theirs.keys()):
            problems.append(f"tables {sorted(font.keys())} != {sorted(theirs.keys())}")
        for tag in font.reader.keys():
            if tag in replaced:
                continue
            a, b = font.reader[tag], theirs.reader[tag]
            if tag == "head":
                a, b = a[:8] + a[12:], b[:8] + b[12:]
            if a != b:
                problems.append(f"{tag}: bytes differ")
        font.ensureDecompiled()
    except Exception as e:  # noqa: BLE001 - any failure is a finding
        problems.append(f"fontTools: {e}")
    ots = subprocess.run(["ots-sanitize", ours], capture_output=True, text=True)
    if ots.returncode != 0:
        problems.append("ots-sanitize: " + (ots.stdout + ots.stderr).strip().replace("\n", " | "))
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    main(*sys.argv[1:])
