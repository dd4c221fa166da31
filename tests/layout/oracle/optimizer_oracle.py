"""Layout structures written through the table optimizer, read by fontTools.

  optimizer_oracle.py basearray CLASSCOUNT HEX
      reads HEX (a BaseArray at offset 0 of the bytes) with CLASSCOUNT mark
      classes; prints one JSON line per base record: per class null for a
      NULL offset, else [format, x, y, xVariation, yVariation] with each
      variation [outer, inner] or null
  optimizer_oracle.py ligglyph HEX
      reads HEX (a GDEF LigGlyph at offset 0); prints one JSON line with, per
      caret, [format, coordinate, variation]
"""

import json
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader


def variation(device):
    if device is None:
        return None
    if device.DeltaFormat != 0x8000:
        return ["format", device.DeltaFormat]
    return [device.StartSize, device.EndSize]


def anchor(a):
    if a is None:
        return None
    return [a.Format, a.XCoordinate, a.YCoordinate, variation(getattr(a, "XDeviceTable", None)),
            variation(getattr(a, "YDeviceTable", None))]


def basearray(class_count, data):
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(100)])
    reader = OTTableReader(data)
    reader["ClassCount"] = class_count
    table = otTables.BaseArray()
    table.decompile(reader, font)
    for record in table.BaseRecord:
        print(json.dumps([anchor(a) for a in record.BaseAnchor]))


def ligglyph(data):
    font = TTFont()
    table = otTables.LigGlyph()
    table.decompile(OTTableReader(data), font)
    print(json.dumps([[c.Format, c.Coordinate, variation(getattr(c, "DeviceTable", None))]
                      for c in table.CaretValue]))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "basearray":
        basearray(int(sys.argv[2]), bytes.fromhex(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == "ligglyph":
        ligglyph(bytes.fromhex(sys.argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
