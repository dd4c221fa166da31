#!/usr/bin/python3
"""fontTools' VOLT parser beside the VOLT writer benchmark.

Usage: voltlib_parse.py FILE [--times]

Reads the file once, then parses the text three times with
fontTools.voltLib.parser.Parser(...).parse(), timing only the parse. Prints
the median wall seconds and the number of top-level statements; with
--times instead one line "WALL CPU" per run (seconds, the first the fresh
process's first parse). A text the parser refuses (lines VOLT cannot read)
gives one line on standard error and exit status 1.
"""
import io
import statistics
import sys
import time

from fontTools.voltLib.error import VoltLibError
from fontTools.voltLib.parser import Parser


def main():
    with open(sys.argv[1], encoding="utf-8", newline="") as f:
        text = f.read()
    runs = []
    count = 0
    for _ in range(3):
        start = time.perf_counter()
        cpu = time.process_time()
        try:
            document = Parser(io.StringIO(text)).parse()
        except VoltLibError as error:
            print(f"voltLib cannot read the text: {error}", file=sys.stderr)
            sys.exit(1)
        runs.append((time.perf_counter() - start, time.process_time() - cpu))
        count = len(document.statements)
    if "--times" in sys.argv[2:]:
        for wall, cpu in runs:
            print(f"{wall:.6f} {cpu:.6f}")
    else:
        print(f"{statistics.median(w for w, _ in runs):.6f} {count}")


if __name__ == "__main__":
    main()
