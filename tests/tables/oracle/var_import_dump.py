"""What the variation import must make of a variable font, by fontTools.

var_import_dump.py FONT [masters]

Model lines:
  A <tag> <min> <default> <max> <hidden> <nameID>          fvar axes
  I <subfamilyNameID> <psNameID or -1> <flags> <n1,n2,...> named instances,
                                               normalised (avar applied)
  E <elided fallback name ID or ->                         STAT
  D <tag> <nameID> <ordering>                              STAT design axes
  V <format> <flags> <nameID> <tag=value;...> <rangeMin> <rangeMax> <linked>
                                               STAT axis values (ranges raw
                                               16.16, others as reals)
  T <n1,n2,...>                                the distinct start, peak and
                                               end tuples of gvar or of the
                                               CFF2 variation store (masters)
With "masters", for each tuple T that is not the default, the font at that
location by fontTools' instancer (TrueType only):
  L <n1,n2,...>
  P <glyph> <advance> <c|s> <x,y;x,y;...>     points of a simple glyph,
                                               component offsets of a
                                               composite one, - when empty
  M <tag> <value>                              the values MVAR names
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools.varLib.mvar import MVAR_ENTRIES


def fmt(v):
    v = round(v, 4)
    return "%.4f" % (0.0 if v == 0 else v)


def tuple_text(values):
    return ",".join(fmt(v) for v in values)


def region_tuples(font):
    tags = [a.axisTag for a in font["fvar"].axes]
    regions = []
    if "gvar" in font:
        for variations in font["gvar"].variations.values():
            for v in variations:
                regions.append([v.axes.get(t, (0, 0, 0)) for t in tags])
    if "CFF2" in font:
        store = font["CFF2"].cff.topDictIndex[0].VarStore.otVarStore
        for r in store.VarRegionList.Region:
            regions.append([(a.StartCoord, a.PeakCoord, a.EndCoord) for a in r.VarRegionAxis])
    tuples = set()
    for region in regions:
        for k in range(3):
            tuples.add(tuple(round(a[k] * 16384) / 16384 for a in region))
    return sorted(tuples)


def denormalise(font, location):
    """User values of a normalised (avar-mapped) location."""
    user = {}
    avar = font["avar"].segments if "avar" in font else {}
    for axis, n in zip(font["fvar"].axes, location):
        seg = sorted(avar.get(axis.axisTag, {}).items())
        if len(seg) >= 2:  # invert the segment map
            for (a0, b0), (a1, b1) in zip(seg, seg[1:]):
                if b0 <= n <= b1:
                    n = a0 if b1 == b0 else a0 + (a1 - a0) * (n - b0) / (b1 - b0)
                    break
        if n < 0:
            user[axis.axisTag] = axis.defaultValue + n * (axis.defaultValue - axis.minValue)
        else:
            user[axis.axisTag] = axis.defaultValue + n * (axis.maxValue - axis.defaultValue)
    return user


def model(font):
    fvar = font["fvar"]
    for a in fvar.axes:
        print("A %s %s %s %s %d %d" % (a.axisTag, fmt(a.minValue), fmt(a.defaultValue), fmt(a.maxValue),
                                        a.flags & 1, a.axisNameID))
    for inst in fvar.instances:
        norm = font.normalizeLocation(inst.coordinates) if hasattr(font, "normalizeLocation") else None
        if norm is None:
            from fontTools.varLib.models import normalizeLocation
            from fontTools.varLib.models import piecewiseLinearMap
            axes = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in fvar.axes}
            norm = normalizeLocation(inst.coordinates, axes)
            if "avar" in font:
                for tag, seg in font["avar"].segments.items():
                    norm[tag] = piecewiseLinearMap(norm[tag], seg)
        ps = inst.postscriptNameID if inst.postscriptNameID != 0xFFFF else -1
        print("I %d %d %d %s" % (inst.subfamilyNameID, ps, inst.flags,
                                 tuple_text(norm[a.axisTag] for a in fvar.axes)))
    if "STAT" in font:
        stat = font["STAT"].table
        print("E %s" % (stat.ElidedFallbackNameID if stat.Version >= 0x00010001 else "-"))
        design = stat.DesignAxisRecord.Axis if stat.DesignAxisRecord else []
        for d in design:
            print("D %s %d %d" % (d.AxisTag, d.AxisNameID, d.AxisOrdering))
        values = stat.AxisValueArray.AxisValue if stat.AxisValueArray else []
        for v in values:
            if v.Format == 4:
                pairs = [(design[r.AxisIndex].AxisTag, r.Value) for r in v.AxisValueRecord]
            else:
                pairs = [(design[v.AxisIndex].AxisTag, v.NominalValue if v.Format == 2 else v.Value)]
            rmin = rmax = 0
            if v.Format == 2:
                rmin = int(round(v.RangeMinValue * 65536))
                rmax = int(round(v.RangeMaxValue * 65536))
                rmin = max(min(rmin, 0x7FFFFFFF), -0x80000000)
                rmax = max(min(rmax, 0x7FFFFFFF), -0x80000000)
            linked = v.LinkedValue if v.Format == 3 else 0
            print("V %d %d %d %s %d %d %s" % (v.Format, v.Flags, v.ValueNameID,
                                              ";".join("%s=%s" % (t, fmt(x)) for t, x in pairs), rmin, rmax,
                                              fmt(linked)))
    for t in region_tuples(font):
        print("T %s" % tuple_text(t))


def masters(path):
    font = TTFont(path)
    order = font.getGlyphOrder()
    for t in region_tuples(font):
        if all(v == 0 for v in t):
            continue
        print("L %s" % tuple_text(t))
        inst = instancer.instantiateVariableFont(TTFont(path), denormalise(font, t))
        glyf, hmtx = inst["glyf"], inst["hmtx"]
        for index, name in enumerate(order):
            g = glyf[name]
            if g.isComposite():
                pts, kind = ";".join("%d,%d" % (c.x, c.y) for c in g.components), "c"
            elif g.numberOfContours > 0:
                pts, kind = ";".join("%d,%d" % (x, y) for x, y in g.getCoordinates(glyf)[0]), "s"
            else:
                pts, kind = "-", "s"
            print("P %d %d %s %s" % (index, hmtx.metrics[name][0], kind, pts))
        if "MVAR" in font:
            for rec in font["MVAR"].table.ValueRecord:
                table, attr = MVAR_ENTRIES[rec.ValueTag]
                if table in inst:
                    obj = inst[table]
                    value = getattr(obj, attr) if table != "gasp" else None
                    if value is not None:
                        print("M %s %d" % (rec.ValueTag, value))


def main():
    font = TTFont(sys.argv[1])
    model(font)
    if len(sys.argv) > 2 and sys.argv[2] == "masters":
        masters(sys.argv[1])


if __name__ == "__main__":
    main()
