#!/usr/bin/python3
"""Prints the glyph indexes hb-shape gives for a text, as "/12/40...": each
line of the text (lines split at "\\n") shaped alone, the lines joined by
"/newline". Right-to-left lines are turned back into logical order.

Run: /usr/bin/python3 tests/app/oracle/hb_glyph_names.py FONT TEXT MODE
MODE: "default" (hb-shape's own features) or "plain" (no substitution
features at all, as a preview with only 'kern' or nothing switched on).
"""
import subprocess
import sys
import unicodedata

PLAIN = "-ccmp,-locl,-liga,-clig,-calt,-rlig,-init,-medi,-fina,-isol,-med2,-fin2,-fin3,-mset,-rclt,-dlig,-kern,-mark,-mkmk,-curs"


def rtl(line):
    return any(unicodedata.bidirectional(c) in ("R", "AL") for c in line)


def shape(font, line, mode):
    args = ["hb-shape", "--no-positions", "--no-clusters", "--no-glyph-names", font]
    if mode == "plain":
        args.append("--features=" + PLAIN)
    out = subprocess.run(args + ["--", line], check=True, capture_output=True, text=True).stdout.strip()
    names = out.strip("[]").split("|") if out.strip("[]") else []
    if rtl(line):
        names.reverse()
    return "".join("/" + n for n in names)


def main():
    font, text, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    print("/newline".join(shape(font, line, mode) for line in text.split("\n")))


if __name__ == "__main__":
    main()
