"""Writes a copy of a font whose post table is format 3 (no glyph names).

usage: post_format3.py SOURCE TARGET"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
font["post"].formatType = 3.0
font.save(sys.argv[2])
