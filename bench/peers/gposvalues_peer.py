#!/usr/bin/python3
"""fontTools beside the GPOS value benchmark, on a font's pair kerning.

`dump <font> <out>`: writes one line per value record of the font's
PairPos subtables (format 1 and 2, extension lookups included), in lookup
order: "value <XPlacement> <YPlacement> <XAdvance> <YAdvance> <four
VariationIndex numbers, outer << 16 | inner, or -1>".

`time <font> <locations>`: reads the locations file (one line per
location: the normalised value of each fvar axis, in fvar order) and times VarStoreInstancer
computing every value record's four fields (default plus the rounded delta)
at each location; prints "WALL CPU" (perf_counter and process_time seconds).
"""
import sys
import time

from fontTools.misc.roundTools import otRound
from fontTools.ttLib import TTFont
from fontTools.varLib.varStore import VarStoreInstancer

FIELDS = ["XPlacement", "YPlacement", "XAdvance", "YAdvance"]
DEVICES = ["XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice"]


def value_records(font):
    gpos = font["GPOS"].table
    for lookup in gpos.LookupList.Lookup:
        for st in lookup.SubTable:
            if lookup.LookupType == 9:
                st = st.ExtSubTable
            if st.LookupType != 2:
                continue
            if st.Format == 1:
                pairs = (r for ps in st.PairSet for r in ps.PairValueRecord)
            else:
                pairs = (c2 for c1 in st.Class1Record for c2 in c1.Class2Record)
            for r in pairs:
                for v in (r.Value1, r.Value2):
                    if v is not None:
                        yield v


def record_fields(v):
    defaults = [getattr(v, f, 0) or 0 for f in FIELDS]
    indexes = []
    for dev in DEVICES:
        d = getattr(v, dev, None)
        indexes.append((d.StartSize << 16 | d.EndSize) if d is not None and d.DeltaFormat == 0x8000 else -1)
    return defaults, indexes


def main():
    font = TTFont(sys.argv[2])
    records = [record_fields(v) for v in value_records(font)]
    if sys.argv[1] == "dump":
        with open(sys.argv[3], "w") as out:
            for defaults, indexes in records:
                out.write("value %s\n" % " ".join(str(x) for x in defaults + indexes))
        return
    store = font["GDEF"].table.VarStore
    axes = font["fvar"].axes
    tags = [a.axisTag for a in axes]
    locations = []
    with open(sys.argv[3]) as f:
        for line in f:
            locations.append(dict(zip(tags, (float(x) for x in line.split()))))
    start, start_cpu = time.perf_counter(), time.process_time()
    for loc in locations:
        inst = VarStoreInstancer(store, axes, loc)
        for defaults, indexes in records:
            [x + (otRound(inst[i]) if i >= 0 else 0) for x, i in zip(defaults, indexes)]
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu))


if __name__ == "__main__":
    main()
