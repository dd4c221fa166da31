# Prints the names of a lib.plist's public.glyphOrder, one per line.
# Usage: plist_glyph_order.py <lib.plist>
import plistlib
import sys

with open(sys.argv[1], "rb") as f:
    lib = plistlib.load(f)
for name in lib.get("public.glyphOrder", []):
    print(name)
