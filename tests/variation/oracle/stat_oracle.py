"""Prints a font's STAT axis value records, and with a limit argument
("wght=300:700") the records fontTools' instancer keeps when it restricts
the font to that range, one line per record:

    <format> <flags> <tag>=<value>... [<linked>] [<min> <max>]
"""

import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def main(path, limit=None):
    font = TTFont(path)
    if limit:
        tag, span = limit.split("=")
        lo, hi = (float(x) for x in span.split(":"))
        font = instancer.instantiateVariableFont(font, {tag: (lo, hi)}, updateFontNames=False)
    stat = font["STAT"].table
    tags = [a.AxisTag for a in stat.DesignAxisRecord.Axis]
    for v in stat.AxisValueArray.AxisValue:
        if v.Format == 4:
            pairs = [f"{tags[r.AxisIndex]}={r.Value!r}" for r in v.AxisValueRecord]
        else:
            value = v.NominalValue if v.Format == 2 else v.Value
            pairs = [f"{tags[v.AxisIndex]}={value!r}"]
        extra = []
        if v.Format == 3:
            extra = [repr(v.LinkedValue)]
        if v.Format == 2:
            extra = [repr(v.RangeMinValue), repr(v.RangeMaxValue)]
        print(v.Format, v.Flags, *pairs, *extra)


if __name__ == "__main__":
    main(*sys.argv[1:])
