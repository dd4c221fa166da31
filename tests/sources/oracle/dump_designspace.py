#!/usr/bin/python3
"""Prints what a designspace document describes, as designspaceLib reads it.

    dump_designspace.py FILE.designspace

One line per item, sorted: axes in user units with their maps, names in
other languages and labels; location labels (user units); sources and
instances with their full design locations; each rule's condition sets in
design units with its substitutions; the variable fonts and their subsets;
the rules' feature tag. The test prints the imported model the same way.
"""

import sys

from fontTools.designspaceLib import DesignSpaceDocument


def num(value):
    text = "%.4f" % round(value, 4)
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def main():
    doc = DesignSpaceDocument.fromfile(sys.argv[1])
    tags = {axis.name: axis.tag for axis in doc.axes}
    lines = []

    def location(loc):
        return " ".join("%s=%s" % (tags[name], num(loc[name])) for name in sorted(loc, key=lambda n: tags[n]))

    for axis in doc.axes:
        if hasattr(axis, "values"):
            low, high = min(axis.values), max(axis.values)
        else:
            low, high = axis.minimum, axis.maximum
        lines.append("axis %s %s %s %s %s hidden=%d" % (axis.tag, axis.name, num(low), num(axis.default), num(high),
                                                        1 if axis.hidden else 0))
        for user, design in axis.map:
            lines.append("map %s %s %s" % (axis.tag, num(user), num(design)))
        for text in axis.labelNames.values():
            lines.append("axisname %s %s" % (axis.tag, text))
        for label in axis.axisLabels:
            kind = 3 if label.linkedUserValue is not None else 2 if label.userMinimum is not None else 1
            extra = ""
            if kind == 2:
                extra = " %s..%s" % (num(label.userMinimum), num(label.userMaximum))
            elif kind == 3:
                extra = " linked=%s" % num(label.linkedUserValue)
            lines.append("label %s %s %d %s%s elidable=%d older=%d" % (axis.tag, label.name, kind,
                                                                       num(label.userValue), extra,
                                                                       label.elidable, label.olderSibling))
    for label in doc.locationLabels:
        lines.append("locationlabel %s %s" % (label.name, location(label.userLocation)))
    for source in doc.sources:
        lines.append("source %s %s" % (source.styleName or source.name, location(source.getFullDesignLocation(doc))))
    for instance in doc.instances:
        if instance.styleName:
            lines.append("instance %s %s" % (instance.styleName, location(instance.getFullDesignLocation(doc))))
    for rule in doc.rules:
        subs = " ".join("%s>%s" % pair for pair in rule.subs)
        for conditions in rule.conditionSets:
            box = " ".join("%s=%s..%s" % (tags[c["name"]], num(c.get("minimum", doc.getAxis(c["name"]).map_forward(
                doc.getAxis(c["name"]).minimum))), num(c.get("maximum", doc.getAxis(c["name"]).map_forward(
                    doc.getAxis(c["name"]).maximum)))) for c in sorted(conditions, key=lambda c: tags[c["name"]]))
            lines.append("rule %s if %s" % (subs, box))
    for vf in doc.variableFonts:
        lines.append("variablefont %s %s" % (vf.name, vf.filename or ""))
        for subset in vf.axisSubsets:
            if hasattr(subset, "userValue"):
                lines.append("subset %s %s value=%s" % (vf.name, subset.name, num(subset.userValue)))
            else:
                lines.append("subset %s %s %s %s %s" % (vf.name, subset.name, num(subset.userMinimum),
                                                        num(subset.userDefault), num(subset.userMaximum)))
    feature = doc.lib.get("com.github.fonttools.varLib.featureVarsFeatureTag", "rvrn")
    if doc.rulesProcessingLast:
        feature = "rclt"
    lines.append("rulesfeature %s" % feature)
    for line in sorted(lines):
        print(line)


main()
