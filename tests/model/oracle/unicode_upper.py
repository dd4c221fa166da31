#!/usr/bin/python3
"""Prints "code point;upper case" (hexadecimal) for every lower-case letter
(general category Ll) whose upper case is one other character, from Python's
unicodedata."""
import sys
import unicodedata

for cp in range(0x110000):
    ch = chr(cp)
    if unicodedata.category(ch) != "Ll":
        continue
    up = ch.upper()
    if len(up) == 1 and up != ch:
        print("%04X;%04X" % (cp, ord(up)))
