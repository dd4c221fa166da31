#!/usr/bin/python3
"""Prints fontTools' CFF standard strings, one a line (SID 0 to 390), then
the glyph names of the Expert and of the ExpertSubset charsets, each on one
line separated by blanks."""
from fontTools.cffLib import cffExpertSubsetStrings, cffIExpertStrings, cffStandardStrings

for s in cffStandardStrings:
    print(s)
print(" ".join(cffIExpertStrings))
print(" ".join(cffExpertSubsetStrings))
