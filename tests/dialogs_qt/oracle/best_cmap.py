"""Prints the code points a font maps, as fontTools' getBestCmap() reads
them: one upper-case hexadecimal value a line, ascending.

Usage: best_cmap.py FONT
"""
import sys

from fontTools.ttLib import TTFont

for code in sorted(TTFont(sys.argv[1]).getBestCmap()):
    print("%X" % code)
