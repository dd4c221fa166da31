# Writes a UFO with ufoLib2 whose public.glyphOrder is the given names.
# Usage: write_ufo_glyph_order.py <folder.ufo> <name>...
# Exit 77 when ufoLib2 is missing.
import sys

try:
    import ufoLib2
except ImportError:
    sys.exit(77)

font = ufoLib2.Font()
for name in sys.argv[2:]:
    font.newGlyph(name)
font.glyphOrder = sys.argv[2:]
font.save(sys.argv[1], overwrite=True)
