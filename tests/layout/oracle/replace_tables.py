"""Checks GSUB, GPOS and GDEF tables we wrote against the font they came from.

Usage: replace_tables.py FONT FACE CACHEDIR GSUB GPOS GDEF [VARIATIONS...] [no:SCRIPT...]
                         [pairs:FIRST:SECOND] [words:RANGE:LENGTH]

GSUB, GPOS and GDEF are files holding our tables (an empty file: the table
is left out; "-": the font's own table stays). A copy of face FACE of FONT gets them as raw bytes (fontTools
does not compile them again) and is checked:
  ots OK|FAIL ...            ots-sanitize on the copy (an original that
                             ots refuses itself gives "ots ORIGINAL-FAILS")
  shape SAME|DIFF N LINES    hb-shape JSON (glyphs, clusters, advances and
                             offsets) over a corpus: the cmap's characters
                             in runs of 24 per script, plus samples; once
                             per VARIATIONS setting (hb-shape --variations)
                             and once without; "no:Nkoo" leaves the
                             characters of that script (ISO 15924 code) out;
                             "pairs:4E00-4E02:4E03-4E05" adds a line per
                             character of the first range that puts it before
                             each character of the second (hex code points);
                             "words:61-68:3" adds every word of one to three
                             characters of the range, so each context rule
                             meets every glyph sequence that short
  dump SAME|DIFF ...         the canonical layout dump (layout_dump.py) of
                             both fonts (a variable font's adjustments also
                             at each end of each axis), lookups named by
                             their content
                             (nested lookups too), mark glyph sets and
                             attachment classes left out (lookups carry
                             their filter glyphs)
A few lines of each difference follow. The original's shaping and dump are
kept in CACHEDIR keyed by the font file and this script.
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

from fontTools import unicodedata
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = [
    "office affine fluffy AVATAR Ta Te Yo LT", "Ünïcödé àçcéñts ŁŻŚĆ ǅ",
    "بسم الله الرحمن الرحيم", "اردو زبان میں خوش آمدید", "हिन्दी क्षत्रिय द्वार श्रृंगार",
    "日本語のテキスト", "Ελληνικά Кириллица",
]
SEPARATORS = {0x85, 0x2028, 0x2029}


def pair_lines(spec):
    def cps(text):
        low, _, high = text.partition("-")
        return range(int(low, 16), int(high or low, 16) + 1)
    _, first, second = spec.split(":")
    return ["".join(chr(a) + chr(b) for b in cps(second)) for a in cps(first)]


def word_lines(spec):
    _, span, length = spec.split(":")
    low, _, high = span.partition("-")
    letters = [chr(cp) for cp in range(int(low, 16), int(high or low, 16) + 1)]
    words = [""]
    lines = []
    for _ in range(int(length)):
        words = [w + c for w in words for c in letters]
        lines += words
    return lines


def corpus(font, excluded):
    cmap = font.getBestCmap() or {}
    groups = {}
    for cp in sorted(cmap):
        if cp < 0x20 or 0x7F <= cp < 0xA0 or cp in SEPARATORS or unicodedata.script(cp) in excluded:
            continue
        groups.setdefault(unicodedata.script(cp), []).append(chr(cp))
    lines = []
    for script in sorted(groups):
        chars = groups[script]
        lines += ["".join(chars[i:i + 24]) for i in range(0, len(chars), 24)]
    return lines + SAMPLES


def shape(path, face, text_file, variation):
    args = ["hb-shape", "--output-format=json", "--no-glyph-names", f"--face-index={face}",
            f"--text-file={text_file}", path]
    if variation:
        args.insert(1, f"--variations={variation}")
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    result = []
    for line in out.splitlines():
        glyphs = json.loads(line)
        result.append(" ".join(f"{g['g']}@{g['cl']}:{g['ax']},{g['ay']}/{g['dx']},{g['dy']}" for g in glyphs))
    return result


def axis_extremes(font):
    """Normalised locations of a variable font's axis ends, one axis at a
    time ("-1,0;1,0;0,-1" for wght 100...400...900 and slnt -10...0), so the
    dump holds every adjustment's value there too; "" for a static font."""
    axes = font["fvar"].axes if "fvar" in font else []
    locations = []
    for i, axis in enumerate(axes):
        for end, value in ((-1, axis.minValue), (1, axis.maxValue)):
            if value != axis.defaultValue:
                locations.append(",".join(str(end if j == i else 0) for j in range(len(axes))))
    return ";".join(locations)


def dump(path, face, at=""):
    args = [sys.executable, os.path.join(HERE, "layout_dump.py"), path, str(face)] + (["--at", at] if at else [])
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    return out.splitlines()


LOOKUP_REF = re.compile(r"([GP]\d+)")


def canonical(lines):
    """The dump with every lookup named by a digest of its content."""
    head, content, langs, subst = {}, {}, [], {}
    for line in lines:
        kind, _, rest = line.partition(" ")
        if kind == "subst":
            # Substitutions by input glyph, the first subtable that has the
            # glyph deciding: large lookups are split into subtables at other
            # places than the font's own.
            ident, _, text = rest.partition(" ")
            mapping = subst.setdefault(ident, {})
            for item in text.split(" ")[1:]:
                mapping.setdefault(item.partition(">")[0], item)
            continue
        if kind == "lookup":
            ident, _, text = rest.partition(" ")
            # A mark attachment type and a mark filtering set of the same
            # marks filter alike: the flags are compared without the type.
            # Context lookups are written as chained context ones.
            kind_, flags, *filt = text.split(" ")
            kind_ = {("G", "5"): "6", ("P", "7"): "8"}.get((ident[0], kind_), kind_)
            head[ident] = " ".join([kind_, str(int(flags) & 0xFF)] + filt)
        elif kind in ("rule", "rev", "liga", "single", "kern"):
            ident, _, text = rest.partition(" ")
            _, _, text = text.partition(" ")  # the subtable number
            content.setdefault(ident, set()).add(kind + " " + text)
        elif kind == "lang":
            langs.append(rest)
    for ident, mapping in subst.items():
        content.setdefault(ident, set()).add("subst " + " ".join(sorted(mapping.values())))
    names = {}

    def name(ident, depth=0):
        if ident in names:
            return names[ident]
        if depth > 32:
            return "cycle"
        body = [head.get(ident, "?")]
        for text in sorted(content.get(ident, ())):
            body.append(LOOKUP_REF.sub(lambda m: name(m.group(1), depth + 1), text.split(" R:")[0]) +
                        (" R:" + LOOKUP_REF.sub(lambda m: name(m.group(1), depth + 1), text.split(" R:")[1])
                         if " R:" in text else ""))
        names[ident] = ident[0] + hashlib.sha1("\n".join(body).encode()).hexdigest()[:12]
        return names[ident]

    result = []
    for rest in langs:
        parts = rest.split(" ")
        feats = []
        for feat in parts[2:]:
            tag, _, ids = feat.partition(":")
            # Lookups of equal content are one lookup once prepared for
            # saving: a feature lists such a lookup once.
            named = []
            for i in ids.split(","):
                if i and name(i) not in named:
                    named.append(name(i))
            feats.append(tag + ":" + ",".join(named))
        result.append(" ".join(parts[:2] + sorted(feats)))
    for ident in sorted(head, key=lambda i: (i[0], int(i[1:]))):
        result.append("lookup " + name(ident) + " " + head[ident])
    return sorted(set(result))


def cached(cache_dir, key, make):
    os.makedirs(cache_dir, exist_ok=True)
    path = os.path.join(cache_dir, "replace_tables-" + hashlib.sha1(key.encode()).hexdigest() + ".json")
    if os.path.exists(path):
        with open(path) as f:
            return json.load(f)
    value = make()
    # A name of this process's own: two tests may fill the same entry at once.
    tmp = f"{path}.{os.getpid()}.tmp"
    with open(tmp, "w") as f:
        json.dump(value, f)
    os.replace(tmp, path)
    return value


def differences(a, b, limit=6):
    only_a = [x for x in a if x not in set(b)]
    only_b = [x for x in b if x not in set(a)]
    return ["  - " + x[:300] for x in only_a[:limit]] + ["  + " + x[:300] for x in only_b[:limit]]


def main():
    font_path, face, cache_dir = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    ours = dict(zip(("GSUB", "GPOS", "GDEF"), sys.argv[4:7]))
    variations = [""] + [a for a in sys.argv[7:] if not a.startswith(("no:", "pairs:", "words:"))]
    pairs = [line for a in sys.argv[7:] if a.startswith("pairs:") for line in pair_lines(a)]
    pairs += [line for a in sys.argv[7:] if a.startswith("words:") for line in word_lines(a)]
    excluded = {a[3:] for a in sys.argv[7:] if a.startswith("no:")}
    with open(__file__, "rb") as f:
        script_digest = hashlib.sha1(f.read()).hexdigest()
    stat = os.stat(font_path)
    key = f"{font_path}|{face}|{stat.st_size}|{stat.st_mtime_ns}|{script_digest}|{' '.join(sys.argv[7:])}"

    with tempfile.TemporaryDirectory() as tmp:
        font = TTFont(font_path, fontNumber=face, lazy=False)
        lines = corpus(font, excluded) + pairs
        at = axis_extremes(font)
        text_file = os.path.join(tmp, "corpus.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        original_copy = os.path.join(tmp, "original.ttf")
        font.save(original_copy)

        def original_data():
            return {"shape": [shape(font_path, face, text_file, v) for v in variations],
                    "dump": canonical(dump(font_path, face, at)),
                    "ots": subprocess.run(["ots-sanitize", original_copy], capture_output=True).returncode}
        original = cached(cache_dir, key, original_data)

        for tag, path in ours.items():
            if path == "-":
                continue
            with open(path, "rb") as f:
                data = f.read()
            if not data:
                if tag in font:
                    del font[tag]
                continue
            table = DefaultTable(tag)
            table.data = data
            font[tag] = table
        copy = os.path.join(tmp, "ours.ttf")
        font.save(copy)

        ots = subprocess.run(["ots-sanitize", copy], capture_output=True, text=True)
        if ots.returncode == 0:
            print("ots OK")
        elif original["ots"] != 0:
            print("ots ORIGINAL-FAILS")
        else:
            print("ots FAIL", (ots.stdout + ots.stderr).strip().replace("\n", " | ")[:500])

        diff = []
        for v, expected in zip(variations, original["shape"]):
            got = shape(copy, 0, text_file, v)
            for text, a, b in zip(lines, expected, got):
                if a != b:
                    diff.append(f"[{v}] {text}\n    - {a[:300]}\n    + {b[:300]}")
        print("shape SAME" if not diff else f"shape DIFF {len(diff)} LINES")
        for line in diff[:6]:
            print("  " + line)

        ours_dump = canonical(dump(copy, 0, at))
        if ours_dump == original["dump"]:
            print("dump SAME")
        else:
            print("dump DIFF")
            for line in differences(original["dump"], ours_dump):
                print(line)


if __name__ == "__main__":
    main()
