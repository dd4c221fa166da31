# Prints the font's variation axes and normalised positions along them:
# "axis TAG|NAME|MIN|DEFAULT|MAX" per fvar axis (the name from the name
# table, English), then for five user values per axis, evenly from minimum
# to maximum with the others at their defaults, "pos TAG VALUE N1 N2 ..."
# with the normalised value of every axis after the avar mapping.
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib.models import normalizeLocation, piecewiseLinearMap

font = TTFont(sys.argv[1])
axes = font["fvar"].axes
names = font["name"]
avar = font["avar"].segments if "avar" in font else {}
triples = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in axes}
for a in axes:
    name = names.getDebugName(a.axisNameID)
    print("axis %s|%s|%r|%r|%r" % (a.axisTag, name, a.minValue, a.defaultValue, a.maxValue))
for a in axes:
    for i in range(5):
        value = a.minValue + (a.maxValue - a.minValue) * i / 4
        location = {b.axisTag: b.defaultValue for b in axes}
        location[a.axisTag] = value
        normal = normalizeLocation(location, triples)
        mapped = [piecewiseLinearMap(normal[b.axisTag], avar.get(b.axisTag, {})) if avar.get(b.axisTag) else normal[b.axisTag]
                  for b in axes]
        print("pos", a.axisTag, repr(value), " ".join(repr(m) for m in mapped))
