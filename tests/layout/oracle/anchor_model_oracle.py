"""Anchor positions at design locations by fontTools' VariationModel.

Argument: a JSON object {"masters": [[n0, n1, ...], ...], "values": [[x, y],
...], "locations": [[n0, n1, ...], ...]} with normalised master locations
(one per master, the default among them), one anchor per master and the
normalised locations asked for. Prints per location "x y", the values
VariationModel.interpolateFromMasters gives (not rounded).
"""
import json
import sys

from fontTools.varLib.models import VariationModel


def main():
    spec = json.loads(sys.argv[1])
    masters = spec["masters"]
    axes = ["a%d" % i for i in range(len(masters[0]))]

    def loc(values):
        return {a: v for a, v in zip(axes, values) if v != 0}

    model = VariationModel([loc(m) for m in masters], axisOrder=axes)
    xs = [v[0] for v in spec["values"]]
    ys = [v[1] for v in spec["values"]]
    for location in spec["locations"]:
        at = loc(location)
        print("%r %r" % (model.interpolateFromMasters(at, xs), model.interpolateFromMasters(at, ys)))


main()
