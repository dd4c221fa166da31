"""GPOS ValueRecords with variation indexes, read and instanced by fontTools.

  gpos_base_oracle.py SINGLEPOS_HEX VARSTORE_HEX LOCATION...
      decompiles a SinglePos subtable (format 1 or 2) and an
      ItemVariationStore of one axis ("wght"); for each normalised LOCATION
      prints a JSON list with, per value record, [XPlacement, YPlacement,
      XAdvance, YAdvance]: the record's value plus, for each field with a
      VariationIndex, the delta VarStoreInstancer gives at the location
"""

import json
import sys
from types import SimpleNamespace

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
from fontTools.varLib.varStore import VarStoreInstancer

FIELDS = [("XPlacement", "XPlaDevice"), ("YPlacement", "YPlaDevice"),
          ("XAdvance", "XAdvDevice"), ("YAdvance", "YAdvDevice")]


def main():
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(100)])
    single = otTables.SinglePos()
    single.decompile(OTTableReader(bytes.fromhex(sys.argv[1])), font)
    store = otTables.VarStore()
    store.decompile(OTTableReader(bytes.fromhex(sys.argv[2])), font)
    records = single.Value if single.Format == 2 else [single.Value]
    axes = [SimpleNamespace(axisTag="wght")]
    for location in sys.argv[3:]:
        instancer = VarStoreInstancer(store, axes, {"wght": float(location)})
        rows = []
        for record in records:
            row = []
            for value, device in FIELDS:
                v = getattr(record, value, 0) or 0
                table = getattr(record, device, None)
                if table is not None:
                    assert table.DeltaFormat == 0x8000
                    v += instancer[(table.StartSize << 16) | table.EndSize]
                row.append(round(v))
            rows.append(row)
        print(json.dumps(rows))


if __name__ == "__main__":
    main()
