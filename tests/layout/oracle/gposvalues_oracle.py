"""Reference values for reading GPOS ValueRecords in a variable font.

`records`: builds an item variation store with fontTools (axes wght and
wdth; regions wght -1, wdth +1 and an intermediate wght 0 .. 0.5 .. 1) and a
block of ValueRecords whose device offsets lead to VariationIndex tables,
one real device table and one VariationIndex without variation. fontTools
decodes the records; the expected value of every field at every location
that a referenced row varies at is the default plus the VarStoreInstancer
delta there, rounded half up and clamped to int16. Prints:
  blob <hex>        the records and the tables behind them (offsets from 0)
  store <hex>       the ItemVariationStore
  record <name> <position> <format>
  expect <name> <wght> <wdth> <XPlacement> <YPlacement> <XAdvance> <YAdvance>
  layers <name> <wght>,<wdth> ...   the locations of the referenced rows

`interpolate <seed> <count> <drop>`: masters at the default and at each
axis's minimum and maximum with seeded random values; prints each master and
then VariationModel.interpolateFromMasters at seeded random locations inside
the axes' ranges, over all masters, or without master <drop> when it is not
-1:
  master <wght> <wdth> <XPlacement> <YPlacement> <XAdvance> <YAdvance>
  at <wght> <wdth> <XPlacement> <YPlacement> <XAdvance> <YAdvance> (unrounded)
"""
import random
import struct
import sys

from fontTools.misc.roundTools import otRound
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._f_v_a_r import Axis
from fontTools.ttLib.tables.otBase import OTTableReader, OTTableWriter, ValueRecordFactory
from fontTools.varLib.models import VariationModel
from fontTools.varLib.varStore import OnlineVarStoreBuilder, VarStoreInstancer

AXES = ["wght", "wdth"]
FIELDS = ["XPlacement", "YPlacement", "XAdvance", "YAdvance"]
DEVICES = ["XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice"]


def build_store():
    b = OnlineVarStoreBuilder(AXES)
    b.setSupports([{"wght": (-1, -1, 0)}, {"wdth": (0, 1, 1)}, {"wght": (0, 0.5, 1)}])
    rows = {"a": b.storeDeltas([10, -20, 300]), "b": b.storeDeltas([0, 5, -7])}
    b.setSupports([{"wdth": (0, 1, 1)}])
    rows["up"] = b.storeDeltas([1000])
    rows["down"] = b.storeDeltas([-1000])
    return b.finish(optimize=False), rows


def variation_index(varidx):
    return struct.pack(">HHH", varidx >> 16, varidx & 0xFFFF, 0x8000)


def records_mode():
    store, rows = build_store()
    # name, format, values, device tables (bytes or None) in the order of DEVICES
    device = struct.pack(">HHH", 9, 12, 1) + bytes([0b00011011, 0b11100100])  # format 1, four 2-bit deltas
    specs = [
        ("A", 0x0044, {"XAdvance": -50}, {"XAdvDevice": variation_index(rows["a"])}),
        ("B", 0x00FF, {"XPlacement": 10, "YPlacement": -5, "XAdvance": 120, "YAdvance": 0},
         {"XPlaDevice": variation_index(rows["b"]), "YPlaDevice": device, "XAdvDevice": variation_index(rows["a"])}),
        ("C", 0x0044, {"XAdvance": 32000}, {"XAdvDevice": variation_index(rows["up"])}),
        ("D", 0x0011, {"XPlacement": -32000}, {"XPlaDevice": variation_index(rows["down"])}),
        ("E", 0x0044, {"XAdvance": 7}, {"XAdvDevice": variation_index(0xFFFFFFFF)}),
        ("F", 0x0022, {"YPlacement": 3}, {"YPlaDevice": device}),
    ]
    sizes = [2 * bin(fmt & 0xFF).count("1") for _, fmt, _, _ in specs]
    tables_at = sum(sizes)
    tables = b""
    blob = b""
    positions = []
    for (name, fmt, values, devices), size in zip(specs, sizes):
        positions.append(len(blob))
        for bit, field in enumerate(FIELDS):
            if fmt & (1 << bit):
                blob += struct.pack(">h", values.get(field, 0))
        for bit, dev in enumerate(DEVICES):
            if fmt & (1 << (bit + 4)):
                data = devices.get(dev)
                if data is None:
                    blob += struct.pack(">H", 0)
                else:
                    blob += struct.pack(">H", tables_at + len(tables))
                    tables += data
    blob += tables
    writer = OTTableWriter()
    store.compile(writer, TTFont())
    print("blob", blob.hex())
    print("store", writer.getAllData().hex())

    axes = []
    for tag in AXES:
        a = Axis()
        a.axisTag = tag
        axes.append(a)
    regions = store.VarRegionList.Region
    for (name, fmt, _, _), pos in zip(specs, positions):
        print("record", name, pos, fmt)
        # fontTools decodes the record.
        reader = OTTableReader(blob)
        reader.pos = pos
        rec = ValueRecordFactory(fmt).readValueRecord(reader, TTFont())
        defaults = [getattr(rec, f, 0) or 0 for f in FIELDS]
        varidx = {}
        for field, dev in zip(FIELDS, DEVICES):
            d = getattr(rec, dev, None)
            if d is not None and d.DeltaFormat == 0x8000:
                varidx[field] = (d.StartSize << 16) | d.EndSize
        locations = [(0.0, 0.0)]
        for idx in varidx.values():
            outer = idx >> 16
            if outer >= len(store.VarData):
                continue
            for r in store.VarData[outer].VarRegionIndex:
                axes_regions = regions[r].VarRegionAxis
                for which in ("StartCoord", "PeakCoord", "EndCoord"):
                    loc = tuple(float(getattr(ar, which)) for ar in axes_regions)
                    if loc not in locations:
                        locations.append(loc)
        print("layers", name, " ".join("%g,%g" % loc for loc in locations))
        for loc in locations:
            inst = VarStoreInstancer(store, axes, dict(zip(AXES, loc)))
            out = []
            for field, default in zip(FIELDS, defaults):
                v = default + (otRound(inst[varidx[field]]) if field in varidx else 0)
                out.append(max(-32768, min(32767, v)))
            print("expect", name, "%g %g" % loc, *out)


def interpolate_mode(seed, count, drop):
    rnd = random.Random(seed)
    locations = [{}, {"wght": -1.0}, {"wght": 1.0}, {"wdth": -1.0}, {"wdth": 1.0}]
    values = [[rnd.randint(-400, 400) for _ in FIELDS] for _ in locations]
    for loc, vals in zip(locations, values):
        print("master", "%r %r" % (loc.get("wght", 0.0), loc.get("wdth", 0.0)), *vals)
    if drop >= 0:
        del locations[drop]
        del values[drop]
    model = VariationModel(locations, axisOrder=AXES)
    for _ in range(count):
        loc = {"wght": rnd.uniform(-1, 1), "wdth": rnd.uniform(-1, 1)}
        out = [model.interpolateFromMasters(loc, [v[i] for v in values]) for i in range(len(FIELDS))]
        print("at", "%r %r" % (loc["wght"], loc["wdth"]), *("%r" % v for v in out))


if __name__ == "__main__":
    if sys.argv[1] == "records":
        records_mode()
    else:
        interpolate_mode(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
