"""fontTools' table of the OS/2 Unicode-range bits: one line per block,
"BIT FIRST LAST" in decimal, in fontTools' order."""
from fontTools.ttLib.tables.O_S_2f_2 import OS2_UNICODE_RANGES

for bit, blocks in enumerate(OS2_UNICODE_RANGES):
    for _, (first, last) in blocks:
        print(bit, first, last)
