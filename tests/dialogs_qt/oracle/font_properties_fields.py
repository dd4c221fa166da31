"""Prints the font-wide fields the font properties panel edits, one
"key=value" line each, as fontTools reads them from a font file."""
import sys

from fontTools.ttLib import TTFont


def main(path):
    font = TTFont(path)
    head, os2, name = font["head"], font["OS/2"], font["name"]
    fields = {
        "fontRevision": "%.5f" % head.fontRevision,
        "unitsPerEm": head.unitsPerEm,
        "created": head.created,
        "modified": head.modified,
        "lastResort": (head.flags >> 14) & 1,
        "fsType": os2.fsType,
        "achVendID": os2.achVendID,
    }
    for i in range(1, 5):
        fields["ulUnicodeRange%d" % i] = getattr(os2, "ulUnicodeRange%d" % i)
    for i in range(1, 3):
        fields["ulCodePageRange%d" % i] = getattr(os2, "ulCodePageRange%d" % i, 0)
    for name_id in (1, 16):
        record = name.getName(name_id, 3, 1, 0x409)
        fields["name%d" % name_id] = record.toUnicode() if record else ""
    for key, value in fields.items():
        print("%s=%s" % (key, value))


if __name__ == "__main__":
    main(sys.argv[1])
