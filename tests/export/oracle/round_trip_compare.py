"""Judges a font we imported and exported again with the options that keep
a font as it is, against the font it came from: every difference must be
one the export's warnings name, with the right count.

    round_trip_compare.py ours original warnings [--cache DIR] [--no SCRIPT]...
    round_trip_compare.py --facts FONT
    round_trip_compare.py --cff FONT

--facts prints three numbers for the export's options: CFF outlines, any
Macintosh name or (1,0) character map, variable (fvar), post without glyph
names (format 3). --cff prints the
glyph count, whether the CFF table is CID-keyed with its ROS, whether
every glyph draws, and ots-sanitize's verdict.

warnings is a text file with the exporter's warning lines. Compared:
  - glyph order and advances equal; glyph names equal but for as many as
    the line "N glyph names replaced ..." counts;
  - every glyph decomposed equal (glyf: the points with components
    resolved; CFF: DecomposingRecordingPen); every glyf
    component's glyph, offset, transform and flags equal (the flags that do
    not follow from the values: XY values, ROUND_XY_TO_GRID, instructions,
    USE_MY_METRICS, OVERLAP_COMPOUND and the two offset-scaling flags);
  - getBestCmap(), every Unicode subtable (per platform and encoding, and
    the variation sequences) and the Macintosh (1,0) subtable where the
    source has one equal, but for the control characters the line
    "N control characters ... U+0000, ..." lists, added to the Unicode ones;
  - the table list equal but for the tables the lines "N tables left out:
    A, B" and "N tables added: C" list (exactly those);
  - hb-shape of a few lines per script of the source's characters (every
    n-th character of the script, each letter before the script's marks)
    equal: glyph ids, clusters, advances and offsets;
  - ots-sanitize accepts ours.
Prints "ok", else one line per difference. The source's drawings and
shaping are cached in DIR keyed by the font file and this script.
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

from fontTools import unicodedata
from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.ttLib import TTFont

SAMPLES = [
    "The quick brown fox jumps over the lazy dog. office fluffy AVATAR Ta Te Yo",
    "a\u0301 e\u0300 o\u0308 n\u0303 A\u030a",
    "\u0628\u0633\u0645 \u0627\u0644\u0644\u0647 \u0627\u0644\u0631\u062d\u0645\u0646 \u0627\u0644\u0631\u062d\u064a\u0645",
    "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u03be\u03b5\u03c3\u03ba\u03b5\u03c0\u03ac\u03b6\u03c9",
    "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8",
]
# Component flags that do not follow from the written values.
FLAG_MASK = 0x0002 | 0x0004 | 0x0100 | 0x0200 | 0x0400 | 0x0800 | 0x1000
SEPARATORS = {0x85, 0x2028, 0x2029}


def warned(lines):
    """What the warnings allow: renamed glyph count, control codes, tables
    left out and added, composites written without USE_MY_METRICS."""
    allowed = {"names": 0, "codes": set(), "left": set(), "added": set(), "notdef": False, "metrics": 0}
    for line in lines:
        if line.startswith("The .notdef glyph had no outline"):
            allowed["notdef"] = True
        m = re.match(r"(\d+) glyphs? written CID-keyed, without", line)
        if m:
            allowed["names"] = int(m.group(1))
        m = re.match(r"(\d+) composite glyphs? written without USE_MY_METRICS", line)
        if m:
            allowed["metrics"] = int(m.group(1))
        m = re.match(r"(\d+) glyph names replaced", line)
        if m:
            allowed["names"] = int(m.group(1))
        m = re.match(r"(\d+) control characters", line)
        if m:
            allowed["codes"] = {int(c, 16) for c in re.findall(r"U\+([0-9A-F]{4,6})", line)}
            if len(allowed["codes"]) != int(m.group(1)):
                allowed["codes"] = {"count mismatch"}
        m = re.match(r"(\d+) tables? (left out|added): (.*)", line)
        if m:
            tags = {t.strip() for t in m.group(3).split(",")}
            tags = {t if len(t) == 4 else t.ljust(4) for t in tags}
            if len(tags) != int(m.group(1)):
                tags.add("(count mismatch)")
            allowed["left" if m.group(2) == "left out" else "added"] |= tags
    return allowed


def corpus(font, excluded):
    cmap = font.getBestCmap() or {}
    groups = {}
    for cp in sorted(cmap):
        if cp < 0x20 or 0x7F <= cp < 0xA0 or cp in SEPARATORS:
            continue
        script = unicodedata.script(cp)
        if script in excluded:
            continue
        groups.setdefault(script, []).append(cp)
    lines = []
    for script in sorted(groups):
        cps = groups[script]
        # At most 48 characters spread over the script.
        step = max(1, len(cps) // 48)
        chosen = cps[::step][:48]
        lines += ["".join(map(chr, chosen[i:i + 24])) for i in range(0, len(chosen), 24)]
        letters = [c for c in cps if unicodedata.category(chr(c)).startswith("L")][:3]
        marks = [c for c in cps if unicodedata.category(chr(c)) == "Mn"][:12]
        if letters and marks:
            lines.append(" ".join(chr(letter) + chr(mark) for letter in letters for mark in marks))
    # The common marks after a base of each script.
    inherited = [c for c in cmap if unicodedata.script(c) == "Zinh" and "Zinh" not in excluded][:8]
    if inherited and ord("a") in cmap:
        lines.append(" ".join("a" + chr(c) for c in inherited))
    return lines + SAMPLES


def shape(path, lines):
    with tempfile.TemporaryDirectory() as tmp:
        text_file = os.path.join(tmp, "corpus.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", f"--text-file={text_file}",
                              path], capture_output=True, text=True, check=True).stdout
    result = []
    for line in out.splitlines():
        glyphs = json.loads(line)
        result.append(" ".join(f"{g['g']}@{g['cl']}:{g['ax']},{g['ay']}/{g['dx']},{g['dy']}" for g in glyphs))
    return result


def drawings(font):
    """Every glyph decomposed, by glyph index, as a digest of its drawing:
    glyf glyphs as their points place them (components resolved, without
    the shift by hmtx's side bearing less the record's xMin that fontTools'
    glyph set applies), CFF glyphs through DecomposingRecordingPen."""
    result = []
    if "glyf" in font:
        glyf = font["glyf"]
        for name in font.getGlyphOrder():
            coords, ends, flags = glyf[name].getCoordinates(glyf)
            value = (list(map(tuple, coords)), list(ends), [f & 1 for f in flags])
            result.append(hashlib.sha1(repr(value).encode()).hexdigest()[:16])
        return result
    glyphs = font.getGlyphSet()
    for name in font.getGlyphOrder():
        pen = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(pen)
        result.append(hashlib.sha1(repr(normalised(pen.value)).encode()).hexdigest()[:16])
    return result


def normalised(value):
    """A drawing with lines to the point it stands on and a closing line
    to the contour's start left out (the same shape)."""
    result, start, last = [], None, None
    for op, args in value:
        args = tuple(None if p is None else tuple(float(v) for v in p) for p in args)
        if op == "moveTo":
            start = last = args[0]
        elif op == "lineTo":
            if args[0] == last:
                continue
            last = args[0]
        elif op in ("closePath", "endPath"):
            if result and result[-1][0] == "lineTo" and result[-1][1][0] == start:
                result.pop()
        else:
            last = args[-1]
        result.append((op, args))
    return result


def components(font):
    """Every composite glyph's components (glyph index, offset, transform,
    flags), by glyph index."""
    if "glyf" not in font:
        return {}
    order = {name: i for i, name in enumerate(font.getGlyphOrder())}
    glyf = font["glyf"]
    result = {}
    for i, name in enumerate(font.getGlyphOrder()):
        glyph = glyf[name]
        if glyph.isComposite():
            result[str(i)] = [[order[c.glyphName], c.x, c.y,
                               [[round(v, 6) for v in row] for row in getattr(c, "transform", [[1, 0], [0, 1]])],
                               c.flags & FLAG_MASK] for c in glyph.components]
    return result


def cmaps(font):
    """Every Unicode subtable and (1,0) as {code: glyph index}, keyed by
    "platform,encoding"; variation sequences under "uvs"."""
    order = {name: i for i, name in enumerate(font.getGlyphOrder())}
    result = {}
    for sub in font["cmap"].tables:
        key = f"{sub.platformID},{sub.platEncID}"
        if sub.format == 14:
            result["uvs"] = sorted([vs, base, order[g] if g else -1] for vs, pairs in sub.uvsDict.items()
                                   for base, g in pairs)
        elif sub.isUnicode() or (sub.platformID, sub.platEncID) == (1, 0):
            result[key] = {str(c): order[g] for c, g in sub.cmap.items()}
    result["best"] = {str(c): order[g] for c, g in (font.getBestCmap() or {}).items()}
    return result


def summary(path, excluded):
    font = TTFont(path)
    lines = corpus(font, excluded)
    return {
        "tables": sorted(t for t in font.keys() if t != "GlyphOrder"),
        "names": font.getGlyphOrder(),
        "advances": [font["hmtx"][n][0] for n in font.getGlyphOrder()],
        "drawings": drawings(font),
        "components": components(font),
        "cmaps": cmaps(font),
        "lines": lines,
        "shape": shape(path, lines),
    }


def cached_summary(path, cache_dir, excluded):
    if not cache_dir:
        return summary(path, excluded)
    stat = os.stat(path)
    with open(__file__, "rb") as f:
        script = hashlib.sha1(f.read()).hexdigest()
    key = f"{os.path.abspath(path)}|{stat.st_size}|{stat.st_mtime_ns}|{script}|{sorted(excluded)}"
    os.makedirs(cache_dir, exist_ok=True)
    file = os.path.join(cache_dir, "round_trip-" + hashlib.sha1(key.encode()).hexdigest() + ".json")
    if os.path.exists(file):
        with open(file) as f:
            return json.load(f)
    value = summary(path, excluded)
    # A name of this process's own: two tests may fill the same entry at once.
    tmp = f"{file}.{os.getpid()}.tmp"
    with open(tmp, "w") as f:
        json.dump(value, f)
    os.replace(tmp, file)
    return value


def facts(path):
    font = TTFont(path)
    mac = any(r.platformID == 1 for r in font["name"].names) or font["cmap"].getcmap(1, 0) is not None
    print(int("CFF " in font), int(mac), int("fvar" in font), int(font["post"].formatType == 3))


def cff_summary(path):
    font = TTFont(path)
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    ros = "-".join(str(v) for v in top.ROS) if hasattr(top, "ROS") else "none"
    glyphs = font.getGlyphSet()
    drawn = True
    try:
        for name in font.getGlyphOrder():
            glyphs[name].draw(RecordingPen())
    except Exception:  # noqa: BLE001 - any failure is a finding
        drawn = False
    ots = subprocess.run(["ots-sanitize", path], capture_output=True, text=True)
    print(f"glyphs {len(font.getGlyphOrder())} ros {ros} drawn {int(drawn)} "
          f"ots {'ok' if ots.returncode == 0 else (ots.stdout + ots.stderr).strip()}")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--facts":
        return facts(sys.argv[2])
    if len(sys.argv) == 3 and sys.argv[1] == "--cff":
        return cff_summary(sys.argv[2])
    parser = argparse.ArgumentParser()
    parser.add_argument("ours")
    parser.add_argument("original")
    parser.add_argument("warnings")
    parser.add_argument("--cache")
    parser.add_argument("--no", action="append", default=[])
    args = parser.parse_args()
    with open(args.warnings, encoding="utf-8") as f:
        allowed = warned([line.strip() for line in f if line.strip()])
    theirs = cached_summary(args.original, args.cache, set(args.no))
    font = TTFont(args.ours)
    problems = []

    # Tables: exactly the warned ones left out and added.
    a, b = set(font.keys()) - {"GlyphOrder"}, set(theirs["tables"])
    if b - a != allowed["left"] or a - b != allowed["added"]:
        problems.append(f"tables: left out {sorted(b - a)} (warned {sorted(allowed['left'])}), "
                        f"added {sorted(a - b)} (warned {sorted(allowed['added'])})")

    names = font.getGlyphOrder()
    if len(names) != len(theirs["names"]):
        problems.append(f"glyph count {len(names)} != {len(theirs['names'])}")
    else:
        renamed = [(x, y) for x, y in zip(theirs["names"], names) if x != y]
        if len(renamed) != allowed["names"]:
            problems.append(f"glyph names: {len(renamed)} differ (warned {allowed['names']}), first {renamed[:4]}")
        # A .notdef given an outline may change glyph 0's drawing and width.
        first = 1 if allowed["notdef"] else 0
        advances = [font["hmtx"][n][0] for n in names]
        bad = [theirs["names"][i] for i, (x, y) in enumerate(zip(advances, theirs["advances"])) if x != y and i >= first]
        if bad:
            problems.append(f"advances: {len(bad)} glyphs differ, first {bad[:4]}")
        mine = drawings(font)
        bad = [theirs["names"][i] for i, (x, y) in enumerate(zip(mine, theirs["drawings"])) if x != y and i >= first]
        if bad:
            problems.append(f"decomposed outlines: {len(bad)} glyphs differ, first {bad[:4]}")
        mine = components(font)
        bad = sorted((int(i) for i in set(mine) | set(theirs["components"])
                      if mine.get(i) != theirs["components"].get(i)))
        # Composites warned as written without USE_MY_METRICS: exactly as
        # many glyphs differ in that flag alone, ours lacking it.
        def without_metrics(entries):
            return [c[:4] + [c[4] & ~0x0200] for c in entries or []]
        metrics_only = [i for i in bad if mine.get(str(i)) and
                        without_metrics(mine.get(str(i))) == without_metrics(theirs["components"].get(str(i))) and
                        not any(c[4] & 0x0200 for c in mine[str(i)])]
        if metrics_only and len(metrics_only) == allowed["metrics"]:
            bad = [i for i in bad if i not in metrics_only]
        if bad:
            first = bad[0]
            problems.append(f"components: {len(bad)} glyphs differ, first {theirs['names'][first]}: "
                            f"{mine.get(str(first))} != {theirs['components'].get(str(first))}")

    # Character maps: the source's subtables, with the warned control codes
    # added to the Unicode ones.
    mine = cmaps(font)
    codes = {str(c) for c in allowed["codes"]}
    for key, truth in theirs["cmaps"].items():
        got = mine.get(key)
        if got is None:
            problems.append(f"cmap {key}: missing")
            continue
        if key == "uvs":
            if got != truth:
                problems.append(f"cmap variation sequences differ: {len(got)} != {len(truth)}")
            continue
        diff = sorted(set(got.items()) ^ set(truth.items()))
        if key != "1,0":
            diff = [d for d in diff if not (d[0] in codes and d[0] not in truth)]
        if diff:
            problems.append(f"cmap {key}: {len(diff)} mappings differ, first {diff[:4]}")
    for key in mine:
        if key not in theirs["cmaps"] and key not in ("uvs",):
            # A subtable of ours the source lacks must agree with the best map.
            best = {k: v for k, v in theirs["cmaps"]["best"].items()}
            extra = [d for d in sorted(set(mine[key].items()) - set(best.items())) if d[0] not in codes]
            if key != "1,0" and extra:
                problems.append(f"cmap {key} (not in the source): {len(extra)} mappings not in the source's map")
    gained = sorted(int(c) for c in set(mine["best"]) - set(theirs["cmaps"]["best"]))
    if any(str(c) not in codes for c in gained):
        problems.append(f"best cmap gains {['U+%04X' % c for c in gained]} (warned "
                        f"{['U+%04X' % c for c in sorted(allowed['codes'])]})")
    for c in codes:
        if c not in mine["best"] and c not in theirs["cmaps"]["best"]:
            problems.append(f"warned control character U+{int(c):04X} is not mapped")

    shaped = shape(args.ours, theirs["lines"])
    expected = theirs["shape"]
    if allowed["notdef"]:
        def without_notdef(line):
            return re.sub(r"(^| )0@(\d+):\S*", r"\1 0@\2", line)
        shaped, expected = [without_notdef(x) for x in shaped], [without_notdef(x) for x in expected]
    diff = [(t, x, y) for t, x, y in zip(theirs["lines"], expected, shaped) if x != y]
    if diff or len(shaped) != len(expected):
        problems.append(f"hb-shape: {len(diff)} of {len(theirs['lines'])} lines differ")
        for text, x, y in diff[:3]:
            problems.append(f"  {text[:40]!r}\n    - {x[:160]}\n    + {y[:160]}")

    ots = subprocess.run(["ots-sanitize", args.ours], capture_output=True, text=True)
    if ots.returncode != 0:
        problems.append("ots-sanitize: " + (ots.stdout + ots.stderr).strip().replace("\n", " | "))
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    sys.exit(main())
