"""Font-wide metric values of a variable font at its masters and between them,
as fontTools' instancer writes them into OS/2, hhea, vhea and post.

    /usr/bin/python3 interpolation_metrics.py FONT W,D [W,D ...] -- W,D [W,D ...]

The locations before "--" are the masters, those after it the instances
(user values of the first two axes). For each location:
  L <w> <d> <normalised w> <normalised d> <M|I>   normalised through avar
  V <MVAR tag> <value>                            for every tag whose table exists
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools.varLib.models import normalizeLocation, piecewiseLinearMap
from fontTools.varLib.mvar import MVAR_ENTRIES


def main(path, args):
    base = TTFont(path)
    axes = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in base["fvar"].axes}
    tags = [a.axisTag for a in base["fvar"].axes]
    segments = base["avar"].segments if "avar" in base else {}
    kind = "M"
    for arg in args:
        if arg == "--":
            kind = "I"
            continue
        w, d = (float(v) for v in arg.split(","))
        user = {tags[0]: w, tags[1]: d}
        norm = normalizeLocation(user, axes)
        norm = {t: piecewiseLinearMap(v, segments[t]) if t in segments else v for t, v in norm.items()}
        print("L %r %r %r %r %s" % (w, d, norm[tags[0]], norm[tags[1]], kind))
        inst = instancer.instantiateVariableFont(TTFont(path), user)
        for tag, (table, field) in MVAR_ENTRIES.items():
            if table in inst:
                print("V %s %d" % (tag, getattr(inst[table], field)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
