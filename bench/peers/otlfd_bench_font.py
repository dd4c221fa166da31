#!/usr/bin/python3
"""The font and texts of the feature-definition compile benchmark.

Usage: otlfd_bench_font.py OUTDIR

Writes into OUTDIR:
  font.ttf    2,000 box glyphs g0 to g1999 (and .notdef), no layout tables
              (tests/layout/oracle/fea_fixture.py);
  big.otlfd   2,000 classes of 10 glyphs (ten partitions of the glyphs,
              each rotated), 300 lookups: 100 of 1,000 glyph pairs, 50 of
              1,000 class pairs (200 first classes of one partition, 5
              second classes of the next), 100 of 300 ligatures of two or
              three glyphs and 50 of 100 single substitutions - 150,000
              pair rules and 30,000 ligatures in all - under kern, liga
              and ss01 of script latn;
  big.fea     the same lookups in feature-file syntax.
Prints nothing.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "layout", "oracle", "fea_fixture.py"))
GLYPHS = 2000


def g(i):
    return "g%d" % (i % GLYPHS)


def lookups():
    """(name, kind, rules); a rule is a tuple the writers below format."""
    out = []
    for l in range(100):
        out.append(("pairs%d" % l, "pair",
                    [(g(l * 17 + n), g(n * 31 + l), -((n + l) % 90) - 1) for n in range(1000)]))
    for l in range(50):
        p = l % 10
        rules = [("@c%d" % (p * 200 + f), "@c%d" % (((p + 1) % 10) * 200 + (s + l) % 200), -((f + s) % 70) - 5)
                 for f in range(200) for s in range(5)]
        out.append(("classes%d" % l, "pair", rules))
    for l in range(100):
        rules = []
        for n in range(300):
            parts = [g(l * 3 + n), g(n * 7 + l + 1)]
            if n % 3 == 0:
                parts.append(g(n * 13 + l + 2))
            rules.append((parts, g(n * 11 + l + 5)))
        out.append(("ligatures%d" % l, "liga", rules))
    for l in range(50):
        out.append(("singles%d" % l, "single", [(g(l * 40 + n), g(l * 40 + n + 1000)) for n in range(100)]))
    return out


def classes():
    # Ten partitions of the glyphs into 200 classes of 10, each rotated.
    return [["%s" % g(p * 7 + c * 10 + j) for j in range(10)] for p in range(10) for c in range(200)]


# The two syntaxes: class declarations, the lookup block's end, the rule
# forms and the feature block with its lookup references.
OTLFD = {
    "class": "class @c%d [%s];", "end": "}", "pair": "pos %s %s <%d>;", "liga": "sub %s -> %s;",
    "single": "sub %s -> %s;",
}
FEA = {
    "class": "@c%d = [%s];", "end": "} %s;", "pair": "pos %s %s %d;", "liga": "sub %s by %s;",
    "single": "sub %s by %s;",
}
FEATURES = (("kerning", "kern", "pair"), ("ligatures", "liga", "liga"), ("singles", "ss01", "single"))


def write(path, syntax, all_lookups, all_classes):
    fea = syntax is FEA
    lines = ["languagesystem latn dflt;"] if fea else []
    lines += [syntax["class"] % (i, " ".join(members)) for i, members in enumerate(all_classes)]
    features = []
    for feature, tag, kind in FEATURES:
        refs = " ".join("lookup %s;" % name for name, k, _ in all_lookups if k == kind)
        features.append("feature %s { %s } %s;" % (tag, refs, tag) if fea else
                        "feature %s %s { %s }" % (feature, tag, refs))
    if not fea:
        lines.append("script latn { %s }" % " ".join("feature %s;" % f for f, _, _ in FEATURES))
        lines += features
    for name, kind, rules in all_lookups:
        lines.append("lookup %s {" % name)
        for rule in rules:
            if kind == "liga":
                rule = (" ".join(rule[0]), rule[1])
            lines.append(syntax[kind] % rule)
        lines.append(syntax["end"] % name if fea else syntax["end"])
    if fea:
        lines += features
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines) + "\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = " ".join(g(i) for i in range(GLYPHS))
    subprocess.run([sys.executable, FIXTURE, os.path.join(out, "font.ttf"), names, ""], check=True)
    all_lookups, all_classes = lookups(), classes()
    write(os.path.join(out, "big.otlfd"), OTLFD, all_lookups, all_classes)
    write(os.path.join(out, "big.fea"), FEA, all_lookups, all_classes)


main()
