#!/usr/bin/python3
"""Copies a font (argv[1]) to argv[2] with a private table "TEST" of the
bytes 0..19 added, written to a temporary name and renamed into place."""
import os
import sys

from fontTools.ttLib import TTFont, newTable

font = TTFont(sys.argv[1])
table = newTable("TEST")
table.data = bytes(range(20))
font["TEST"] = table
temporary = sys.argv[2] + ".part"
font.save(temporary)
os.replace(temporary, sys.argv[2])
