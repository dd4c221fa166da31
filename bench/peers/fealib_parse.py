#!/usr/bin/python3
"""fontTools' feature-file parser beside the feature-file writer benchmark.

Usage: fealib_parse.py FILE NAMES

Reads the file and the glyph names (one a line) once, then parses the text three
times with fontTools.feaLib.parser.Parser(...).parse(), timing only the
parse. Prints the median wall seconds and the number of top-level
statements.
"""
import io
import statistics
import sys
import time

from fontTools.feaLib.parser import Parser


def main():
    path, names_file = sys.argv[1:3]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(names_file, encoding="utf-8") as f:
        names = [line.rstrip("\n") for line in f]
    runs = []
    count = 0
    for _ in range(3):
        start = time.perf_counter()
        document = Parser(io.StringIO(text), glyphNames=names).parse()
        runs.append(time.perf_counter() - start)
        count = len(document.statements)
    print(f"{statistics.median(runs):.6f} {count}")


if __name__ == "__main__":
    main()
