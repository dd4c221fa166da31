"""Assembles the table objects of an export with fontTools' own SFNTWriter
and compares the result with the file our exporter wrote.

    sfnt_assemble.py FOLDER VERSION OURS

FOLDER holds one file per table object, named by the tag's bytes in hex
(the table's bytes as its object writes them); VERSION is the sfnt version
in hex (00010000 or 4F54544F). The assembled font must pass ots-sanitize,
and every table of OURS must hold the same bytes as the table object
(head apart from checkSumAdjustment, which the assembly fills in). Prints
"ok", else one line per problem.
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.ttLib.sfnt import SFNTWriter


def main(folder, version, ours_path):
    tables = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            tables[bytes.fromhex(name).decode("latin-1")] = f.read()
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        assembled = os.path.join(tmp, "assembled")
        with open(assembled, "wb") as f:
            writer = SFNTWriter(f, len(tables), sfntVersion=bytes.fromhex(version).decode("latin-1"))
            for tag in sorted(tables):
                writer[tag] = tables[tag]
            writer.close()
        ots = subprocess.run(["ots-sanitize", assembled], capture_output=True, text=True)
        if ots.returncode != 0:
            problems.append("ots-sanitize: " + (ots.stdout + ots.stderr).strip().replace("\n", " | ")[:500])
        TTFont(assembled, checkChecksums=2).ensureDecompiled()
    ours = TTFont(ours_path)
    if sorted(ours.reader.keys()) != sorted(tables):
        problems.append(f"tables {sorted(ours.reader.keys())} != {sorted(tables)}")
    for tag, data in tables.items():
        if tag not in ours.reader:
            continue
        mine = ours.reader[tag]
        if tag == "head":
            mine, data = mine[:8] + mine[12:], data[:8] + data[12:]
        if mine != data:
            problems.append(f"{tag}: the file's bytes differ from the table object's")
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    main(*sys.argv[1:])
