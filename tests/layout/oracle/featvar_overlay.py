"""Random feature-variation boxes and fontTools' overlay of them.

Usage: featvar_overlay.py SEED COUNT

Prints COUNT cases. Each case is a line "case", a line per input box
"box I AXIS LO HI ..." (AXIS wght or wdth; an axis left out has no
condition), then a line per grid point "point X Y : I ..." with the inputs
whose substitutions the first matching rule of
fontTools.varLib.featureVars.overlayFeatureVariations carries (none: no
rule matches), "|", and the inputs whose boxes hold the point; then "end".
The two differ where fontTools' overlay loses part of a box that has no
condition on one axis (it keeps a single box of the remainder). Bounds lie on a 0.1 grid in 0 to 1, points on
the 0.05 offsets between, so no point lies on an edge. The axes run from
0 (default) to 1, so user and normalised values agree.
"""
import random
import sys

from fontTools.varLib.featureVars import overlayFeatureVariations

AXES = ("wght", "wdth")


def random_range(rng):
    lo = rng.randint(0, 8)
    hi = rng.randint(lo + 1, 10)
    return lo / 10, hi / 10


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = []
    for case in range(count):
        two_axes = case % 3 != 0
        boxes = []
        for _ in range(rng.randint(2, 4)):
            box = {"wght": random_range(rng)}
            if two_axes:
                box["wdth"] = random_range(rng)
                # Now and then a box without a condition on one axis.
                if rng.random() < 0.3:
                    del box[rng.choice(AXES)]
            boxes.append(box)
        subst = [([box], {"g%d" % i: "g%d.alt" % i}) for i, box in enumerate(boxes)]
        rules = overlayFeatureVariations(subst)
        out.append("case")
        for i, box in enumerate(boxes):
            out.append("box %d %s" % (i, " ".join("%s %.1f %.1f" % (a, *box[a]) for a in AXES if a in box)))
        ys = [k / 20 for k in range(1, 20, 2)] if two_axes else [0.5]
        for x in [k / 20 for k in range(1, 20, 2)]:
            for y in ys:
                loc = {"wght": x, "wdth": y}
                carried = set()
                for box, substs in rules:
                    if all(lo <= loc[a] <= hi for a, (lo, hi) in box.items()):
                        # Rules of equal boxes arrive merged into one dict.
                        carried = {int(name[1:]) for s in substs for name in s}
                        break
                covering = {i for i, box in enumerate(boxes)
                            if all(lo <= loc[a] <= hi for a, (lo, hi) in box.items())}
                out.append("point %.2f %.2f : %s | %s" % (x, y, " ".join(map(str, sorted(carried))),
                                                          " ".join(map(str, sorted(covering)))))
        out.append("end")
    print("\n".join(out))


if __name__ == "__main__":
    main()
