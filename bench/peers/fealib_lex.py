#!/usr/bin/python3
"""fontTools' feature-file lexer beside the feature tokenizer benchmark.

Usage: fealib_lex.py FILE

Reads the file once, then lexes the whole text three times with
fontTools.feaLib.lexer.Lexer (every token, comments included), timing only
the lexing. Prints the median wall seconds and the token count.
"""
import statistics
import sys
import time

from fontTools.feaLib.lexer import Lexer


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    runs = []
    count = 0
    for _ in range(3):
        start = time.perf_counter()
        count = sum(1 for _ in Lexer(text, path))
        runs.append(time.perf_counter() - start)
    print(f"{statistics.median(runs):.6f} {count}")


if __name__ == "__main__":
    main()
