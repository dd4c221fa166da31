"""Compares a font we exported with the font it was imported from, table by
table, apart from the fields the export recomputes.

    table_compare.py ours original [TAG,TAG,...] [--cache DIR] [--no SCRIPT]...
                     [--renamed]

The listed tags are tables of the original the export does not write (for
example layout tables cleared from the model). Prints "ok", else one line
per difference. ots-sanitize must accept ours.

GSUB and GPOS are compared as decoded content: the canonical layout dump of
tests/layout/oracle (lookups named by their content, a lookup's filter
glyphs in place of mark sets and attachment classes), and by shaping a
corpus with hb-shape --no-glyph-names (the original's characters per script
and sample texts in Latin, Greek, Cyrillic, Arabic and Thai). GDEF is
compared by its glyph classes and ligature carets. "--no SCRIPT" (ISO 15924)
leaves a script's characters out of the corpus. --renamed: the export
gave the glyphs release names (CFF, or release names asked for), so glyphs
are matched by index, not by name. With --cache, the original's
dump and shaping are kept in DIR keyed by the font file and these scripts.
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

from fontTools.pens.recordingPen import RecordingPen
from fontTools.otlLib.maxContextCalc import maxCtxFont
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUT_ORACLE = os.path.join(HERE, "..", "..", "layout", "oracle")
sys.path.insert(0, LAYOUT_ORACLE)
import replace_tables  # noqa: E402  (canonical layout dump, corpus, hb-shape)

SAMPLES = [
    "The quick brown fox jumps over the lazy dog. office fluffy AVATAR Ta Te Yo",
    "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. Ἀθῆναι",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Ѓ ѓ ў",
    "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر ومغلف بجلد أزرق",
    "เป็นมนุษย์สุดประเสริฐเลิศคุณค่า กว่าบรรดาฝูงสัตว์เดรัจฉาน ก่ำ ปู่ ฟ้ ญู ฐู",
]

# Tables the importer does not keep, so an export never has them.
NOT_IMPORTED = {
    "FFTM": "font-forge timestamp, not imported",
    "hdmx": "device metrics, not imported",
    "LTSH": "linear thresholds, not imported",
    "VDMX": "device metrics, not imported",
    "PCLT": "PCL data, not imported",
    "VORG": "CFF vertical origins, not imported",
    "cvar": "CVT variations, not imported",
    "kern": "turned into GPOS or dropped",
    "DSIG": "written only beside GSUB or GPOS, by the options",
    "HVAR": "TrueType variable fonts get none: advances vary through gvar's phantom points",
}

# MVAR tags a variable export may add: the caret offsets the slanted masters
# get from their italic angle.
CARET_MVAR_TAGS = {"hcof", "hcrs", "hcrn"}

# Fields the export computes again, one reason each.
RECOMPUTED = {
    "head": {
        "checkSumAdjustment": "the whole-file checksum of the new file",
        "flags": "bits 0 and 1 set, bit 3 only with the hinting tables kept",
        "indexToLocFormat": "chosen from the new glyf lengths",
        "modified": "set when eacModified asks for it",
        "macStyle": "bold and italic follow fsSelection, recomputed from the style name (an Oblique style is not italic)",
        "lowestRecPPEM": "raised to 7 at least",
        "xMin": "the box of the outlines' points, recomputed",
        "yMin": "the box of the outlines' points, recomputed",
        "xMax": "the box of the outlines' points, recomputed",
        "yMax": "the box of the outlines' points, recomputed",
    },
    "hhea": {
        "numberOfHMetrics": "trailing equal advances folded again",
        "caretOffset": "recomputed for italics",
        "minLeftSideBearing": "from the recomputed side bearings",
        "minRightSideBearing": "from the recomputed side bearings",
        "xMaxExtent": "from the recomputed side bearings",
    },
    "maxp": {
        "maxZones": "the hinting limits of the model",
        "maxTwilightPoints": "the hinting limits of the model",
        "maxStorage": "the hinting limits of the model",
        "maxFunctionDefs": "the hinting limits of the model",
        "maxInstructionDefs": "the hinting limits of the model",
        "maxStackElements": "the hinting limits of the model",
        "maxSizeOfInstructions": "the largest glyph program of the model",
        "maxComponentDepth": "counted again from the components",
        "maxComponentElements": "counted again from the components",
        "maxCompositePoints": "counted again from the components",
        "maxCompositeContours": "counted again from the components",
        "maxPoints": "counted again from the outlines",
        "maxContours": "counted again from the outlines",
    },
    "OS/2": {
        "version": "the version we write",
        "xAvgCharWidth": "averaged again over the advances",
        "usFirstCharIndex": "from the character map",
        "usLastCharIndex": "from the character map",
        "usDefaultChar": "a field the source's version may lack",
        "usBreakChar": "from the character map",
        "fsSelection": "bits recomputed from the style name",
        "usMaxContext": "from the layout tables written: compared with fontTools' count over the source's",
        "sxHeight": "a field the source's version may lack",
        "sCapHeight": "a field the source's version may lack",
        "usLowerOpticalPointSize": "a field of version 5 only",
        "usUpperOpticalPointSize": "a field of version 5 only",
        "ulCodePageRange1": "a field the source's version may lack",
        "ulCodePageRange2": "a field the source's version may lack",
    },
    "post": {
        "formatType": "2 with names, 3 without",
        "mapping": "glyph names are compared through the glyph order",
        "extraNames": "glyph names are compared through the glyph order",
        "data": "glyph names are compared through the glyph order",
        "glyphOrder": "glyph names are compared through the glyph order",
    },
}


def fields(table, skip):
    return {k: v for k, v in vars(table).items() if k not in skip and not k.startswith("_") and k != "tableTag"}


def compare_fields(tag, ours, theirs, problems):
    skip = set(RECOMPUTED.get(tag, {}))
    a, b = fields(ours[tag], skip), fields(theirs[tag], skip)
    for key in sorted(set(a) | set(b)):
        if key in ("panose",):
            if vars(a[key]) != vars(b[key]):
                problems.append(f"{tag}.{key}: {vars(a[key])} != {vars(b[key])}")
            continue
        # A field the source's OS/2 version lacks is written by ours.
        if tag == "OS/2" and key not in b:
            continue
        if a.get(key) != b.get(key):
            problems.append(f"{tag}.{key}: {a.get(key)!r} != {b.get(key)!r}")


def contours(font, name, rename=None):
    """The glyph's drawing with zero-length lines and lines closing a contour
    at its start left out (same shape), without the hmtx side-bearing shift
    fontTools applies to glyf glyphs."""
    glyphs = font.getGlyphSet()
    if "glyf" in font:
        glyph = font["glyf"][name]
        if glyph.isComposite():
            return [("component", (rename or {}).get(c.glyphName, c.glyphName), c.x, c.y,
                     getattr(c, "transform", None)) for c in glyph.components]
        coords, ends, flags = glyph.getCoordinates(font["glyf"])
        return [list(coords), list(ends), [f & 1 for f in flags]]
    pen = RecordingPen()
    glyphs[name].draw(pen)
    result, start, last = [], None, None
    for op, args in pen.value:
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


def point_xmin(font, name):
    glyph = font["glyf"][name]
    coords = glyph.getCoordinates(font["glyf"])[0]
    return min((x for x, _ in coords), default=None)


def digest(paths):
    h = hashlib.sha1()
    for path in paths:
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def original_layout(theirs_path, lines, cache_dir, excluded):
    """The original's canonical layout dump and its shaping of lines,
    cached by the font file and the scripts that make them."""
    def make():
        with tempfile.TemporaryDirectory() as tmp:
            text_file = os.path.join(tmp, "corpus.txt")
            with open(text_file, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            at = replace_tables.axis_extremes(TTFont(theirs_path))
            return {"dump": replace_tables.canonical(replace_tables.dump(theirs_path, 0, at)),
                    "shape": replace_tables.shape(theirs_path, 0, text_file, "")}
    if not cache_dir:
        return make()
    stat = os.stat(theirs_path)
    scripts = [__file__, replace_tables.__file__, os.path.join(LAYOUT_ORACLE, "layout_dump.py")]
    key = f"{os.path.abspath(theirs_path)}|{stat.st_size}|{stat.st_mtime_ns}|{digest(scripts)}|{sorted(excluded)}"
    os.makedirs(cache_dir, exist_ok=True)
    path = os.path.join(cache_dir, "table_compare-" + hashlib.sha1(key.encode()).hexdigest() + ".json")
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


def gdef_content(font, rename):
    if "GDEF" not in font:
        return {}, {}
    table = font["GDEF"].table
    classes = {rename.get(g, g): c for g, c in table.GlyphClassDef.classDefs.items()} if table.GlyphClassDef else {}
    carets = {}
    if table.LigCaretList:
        for glyph, ligature in zip(table.LigCaretList.Coverage.glyphs, table.LigCaretList.LigGlyph):
            carets[rename.get(glyph, glyph)] = [(c.Format, getattr(c, "Coordinate", None), getattr(c, "CaretValuePoint", None))
                             for c in ligature.CaretValue]
    return classes, carets


def param_names(font):
    """The strings the feature parameters of GSUB and GPOS refer to, by
    feature tag and role."""
    strings = {}
    for r in font["name"].names:
        strings.setdefault(r.nameID, {})[(r.platformID, r.platEncID, r.langID)] = r.toUnicode()
    result = {}
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        for record in font[tag].table.FeatureList.FeatureRecord:
            params = record.Feature.FeatureParams
            if params is None:
                continue
            roles = {}
            for field in ("UINameID", "FeatUILabelNameID", "FeatUITooltipTextNameID", "SampleTextNameID",
                          "SubfamilyNameID"):
                if getattr(params, field, 0):
                    roles[field] = strings.get(getattr(params, field))
            first = getattr(params, "FirstParamUILabelNameID", 0)
            for k in range(getattr(params, "NumNamedParameters", 0)):
                roles[f"label{k}"] = strings.get(first + k)
            if hasattr(params, "Character"):
                roles["characters"] = list(params.Character)
            result[record.FeatureTag] = roles
    return result


def renamed_back(lines, rename):
    """Dump lines of ours with every renamed glyph under the source's name."""
    back = {b: a for a, b in rename.items() if a != b}
    if not back:
        return lines
    pattern = re.compile(r"(?<![\w.])(" + "|".join(re.escape(n) for n in sorted(back, key=len, reverse=True)) +
                         r")(?![\w.])")
    return [pattern.sub(lambda m: back[m.group(1)], line) for line in lines]


def compare_layout(ours_path, theirs_path, ours, theirs, cache_dir, excluded, rename, problems):
    if not any(tag in theirs for tag in ("GSUB", "GPOS")):
        return
    lines = replace_tables.corpus(theirs, excluded) + SAMPLES
    original = original_layout(theirs_path, lines, cache_dir, excluded)
    # A variable font's adjustments are dumped at each axis end too.
    at = replace_tables.axis_extremes(theirs)
    mine = replace_tables.canonical(renamed_back(replace_tables.dump(ours_path, 0, at), rename))
    if mine != original["dump"]:
        problems.append("layout dump differs:")
        problems.extend(replace_tables.differences(original["dump"], mine))
    with tempfile.TemporaryDirectory() as tmp:
        text_file = os.path.join(tmp, "corpus.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        shaped = replace_tables.shape(ours_path, 0, text_file, "")
    diff = [(text, a, b) for text, a, b in zip(lines, original["shape"], shaped) if a != b]
    if diff or len(shaped) != len(original["shape"]):
        problems.append(f"hb-shape: {len(diff)} of {len(lines)} lines differ")
        for text, a, b in diff[:4]:
            problems.append(f"  {text[:60]}\n    - {a[:200]}\n    + {b[:200]}")
    a_classes, a_carets = gdef_content(ours, {})
    b_classes, b_carets = gdef_content(theirs, rename)
    if a_classes != b_classes:
        changed = sorted(g for g in set(a_classes) | set(b_classes) if a_classes.get(g) != b_classes.get(g))
        problems.append(f"GDEF glyph classes: {len(changed)} glyphs differ, first {changed[:3]}")
    if a_carets != b_carets:
        changed = sorted(g for g in set(a_carets) | set(b_carets) if a_carets.get(g) != b_carets.get(g))
        problems.append(f"GDEF ligature carets: {len(changed)} glyphs differ, first {changed[:3]}")


def name_string(font, name_id):
    """The default (Windows English, else first) string of a name ID."""
    if name_id in (None, 0xFFFF):
        return None
    name = font["name"]
    record = name.getName(name_id, 3, 1, 0x409) or next((r for r in name.names if r.nameID == name_id), None)
    return record.toUnicode() if record else None


def fvar_content(font):
    if "fvar" not in font:
        return None
    fvar = font["fvar"]
    axes = [(a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags, name_string(font, a.axisNameID))
            for a in fvar.axes]
    instances = sorted((tuple(sorted(i.coordinates.items())), name_string(font, i.subfamilyNameID),
                        name_string(font, getattr(i, "postscriptNameID", 0xFFFF)), i.flags)
                       for i in fvar.instances)
    return {"axes": axes, "instances": instances}


def avar_content(font):
    if "avar" not in font:
        return None
    return {tag: sorted((round(k, 4), round(v, 4)) for k, v in segments.items())
            for tag, segments in font["avar"].segments.items()
            if any(round(k, 4) != round(v, 4) for k, v in segments.items())} or None


def stat_content(font):
    if "STAT" not in font:
        return None
    table = font["STAT"].table
    axes = [(a.AxisTag, name_string(font, a.AxisNameID), a.AxisOrdering) for a in table.DesignAxisRecord.Axis]
    values = []
    for v in (table.AxisValueArray.AxisValue if table.AxisValueArray else []):
        record = {"format": v.Format, "flags": v.Flags, "name": name_string(font, v.ValueNameID)}
        if v.Format == 4:
            record["values"] = sorted((axes[r.AxisIndex][0], r.Value) for r in v.AxisValueRecord)
        else:
            record["axis"] = axes[v.AxisIndex][0]
            record["value"] = v.Value
            for field in ("NominalValue", "RangeMinValue", "RangeMaxValue", "LinkedValue"):
                if hasattr(v, field):
                    record[field] = getattr(v, field)
        values.append(json.dumps(record, sort_keys=True))
    return {"axes": axes, "values": sorted(values),
            "elided": name_string(font, getattr(table, "ElidedFallbackNameID", None))}


def locations(font):
    """The default, every axis end and every fourth named instance (drawing
    every glyph takes about a second per location), in user coordinates."""
    axes = font["fvar"].axes
    result = [{a.axisTag: a.defaultValue for a in axes}]
    result += [dict(i.coordinates) for i in font["fvar"].instances[::4]]
    for axis in axes:
        for value in (axis.minValue, axis.maxValue):
            location = {a.axisTag: a.defaultValue for a in axes}
            location[axis.axisTag] = value
            result.append(location)
    unique = []
    for location in result:
        if location not in unique:
            unique.append(location)
    return unique


def points_at(font, location, rename):
    """Every glyph's drawing (components as placed) and advance at the
    location, by the source's glyph names."""
    glyphs = font.getGlyphSet(location=location)
    back = {b: a for a, b in rename.items()}
    result = {}
    for name in font.getGlyphOrder():
        pen = RecordingPen()
        # Without HVAR the advance comes from the phantom points, known
        # once the glyph is drawn.
        glyph = glyphs[name]
        glyph.draw(pen)
        result[back.get(name, name)] = (glyph.width, [
            (op, [tuple(p) if not isinstance(p, str) else back.get(p, p) for p in args]) for op, args in pen.value])
    return result


def close_drawings(a, b, tolerance):
    if abs(a[0] - b[0]) > tolerance or len(a[1]) != len(b[1]):
        return False
    for (op_a, args_a), (op_b, args_b) in zip(a[1], b[1]):
        if op_a != op_b or len(args_a) != len(args_b):
            return False
        for p, q in zip(args_a, args_b):
            if isinstance(p, str) or isinstance(q, str):
                if p != q:
                    return False
            elif len(p) != len(q) or any(abs(x - y) > tolerance for x, y in zip(p, q)):
                return False
    return True


def compare_variations(ours_path, theirs_path, ours, theirs, cache_dir, excluded, rename, problems):
    """fvar, avar and STAT decoded with their names as strings; MVAR only
    with caret values; the outlines and advances at every location; the
    layout's shaping at every named instance."""
    for what, content in (("fvar", fvar_content), ("avar", avar_content), ("STAT", stat_content)):
        a, b = content(ours), content(theirs)
        if a != b:
            problems.append(f"{what}: {a} != {b}")
    if "MVAR" in ours and "MVAR" not in theirs:
        extra = {r.ValueTag for r in ours["MVAR"].table.ValueRecord} - CARET_MVAR_TAGS
        if extra:
            problems.append(f"MVAR: tags {sorted(extra)} the source does not vary")
    if "fvar" not in theirs or "fvar" not in ours:
        return
    for location in locations(theirs):
        mine, truth = points_at(ours, location, rename), points_at(theirs, location, {})
        # Deltas the source leaves to be inferred are written explicitly:
        # rounding may move such a point by up to half a unit.
        bad = [n for n in truth if n not in mine or not close_drawings(mine[n], truth[n], 0.5)]
        if bad:
            problems.append(f"outlines at {location}: {len(bad)} glyphs differ, first {bad[:3]}")
    if not any(tag in theirs for tag in ("GSUB", "GPOS")):
        return
    lines = replace_tables.corpus(theirs, excluded) + SAMPLES
    with tempfile.TemporaryDirectory() as tmp:
        text_file = os.path.join(tmp, "corpus.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        for instance in theirs["fvar"].instances:
            variation = ",".join(f"{tag}={value:g}" for tag, value in instance.coordinates.items())
            a = replace_tables.shape(theirs_path, 0, text_file, variation)
            b = replace_tables.shape(ours_path, 0, text_file, variation)
            diff = [(text, x, y) for text, x, y in zip(lines, a, b) if x != y]
            if diff or len(a) != len(b):
                problems.append(f"hb-shape at {variation}: {len(diff)} of {len(lines)} lines differ")
                for text, x, y in diff[:2]:
                    problems.append(f"  {text[:60]}\n    - {x[:200]}\n    + {y[:200]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ours")
    parser.add_argument("original")
    parser.add_argument("absent", nargs="?", default="")
    parser.add_argument("--cache")
    parser.add_argument("--no", action="append", default=[])
    parser.add_argument("--renamed", action="store_true")
    args = parser.parse_args()
    ours_path, theirs_path = args.ours, args.original
    absent = set(args.absent.split(",")) if args.absent else set()
    problems = []
    ours, theirs = TTFont(ours_path), TTFont(theirs_path)
    expected = set(theirs.keys()) - set(NOT_IMPORTED) - absent - {"GlyphOrder"}
    # DSIG is written by the options, whatever the source had.
    got = set(ours.keys()) - {"GlyphOrder", "DSIG"}
    # The caret offsets of slanted masters vary through an MVAR of their own
    # (checked with the variation tables).
    if "MVAR" in ours and "MVAR" not in theirs:
        got.discard("MVAR")
    # A TrueType font whose GPOS has latn gets a GSUB with latn too (without
    # lookups), for shapers that look for the script in GSUB first.
    if "GSUB" in ours and "GSUB" not in theirs and "glyf" in ours:
        gsub = ours["GSUB"].table
        scripts = [r.ScriptTag for r in gsub.ScriptList.ScriptRecord]
        if "latn" in scripts and not gsub.LookupList.LookupCount:
            got.discard("GSUB")
    if got != expected:
        problems.append(f"tables: missing {sorted(expected - got)}, extra {sorted(got - expected)}")
    # The source's glyph names as ours: equal, or by index when renamed.
    if len(ours.getGlyphOrder()) != len(theirs.getGlyphOrder()):
        problems.append("glyph count differs")
    rename = dict(zip(theirs.getGlyphOrder(), ours.getGlyphOrder())) if args.renamed else {}
    if not args.renamed and ours.getGlyphOrder() != theirs.getGlyphOrder():
        problems.append("glyph order differs")
    for tag in ("head", "hhea", "maxp", "OS/2", "post", "vhea"):
        if tag in ours and tag in theirs:
            compare_fields(tag, ours, theirs, problems)
    # Some sources store a usMaxContext their layout does not have (0 in
    # several Noto fonts): ours is compared with the count over their layout.
    if "OS/2" in ours and ours["OS/2"].version >= 2 and ours["OS/2"].usMaxContext != maxCtxFont(theirs):
        problems.append(f"OS/2.usMaxContext: {ours['OS/2'].usMaxContext} != {maxCtxFont(theirs)} (source layout)")
    # hmtx: advances as in the source; a left side bearing as in the source
    # unless the source's disagrees with its own glyf points, where ours is
    # the points' minimum.
    bad = []
    for name, (advance, lsb) in theirs["hmtx"].metrics.items():
        mine = ours["hmtx"].metrics.get(rename.get(name, name))
        if mine is None or mine[0] != advance:
            bad.append(name)
            continue
        if "glyf" in theirs and theirs["glyf"][name].numberOfContours != 0:
            truth = point_xmin(theirs, name)
            if truth is not None and lsb != truth and not theirs["glyf"][name].isComposite():
                lsb = truth
        if mine[1] != lsb and not ("glyf" in theirs and theirs["glyf"][name].isComposite()):
            bad.append(name)
    if bad:
        problems.append(f"hmtx: {len(bad)} glyphs differ, first {bad[:3]}")
    # Hinting and raw tables are copied as bytes; gasp is written again from
    # its ranges, to the same bytes.
    for tag in ("fpgm", "prep", "cvt ", "gasp", "MATH"):
        if tag in theirs.reader and tag in ours.reader and ours.reader[tag] != theirs.reader[tag]:
            problems.append(f"{tag}: bytes differ")
    # cmap: every Unicode subtable decoded, per (platform, encoding).
    for sub in theirs["cmap"].tables:
        if not sub.isUnicode() or sub.format == 14:
            continue
        mine = ours["cmap"].getcmap(sub.platformID, sub.platEncID)
        theirs_map = {c: rename.get(g, g) for c, g in sub.cmap.items()}
        if mine is None:
            problems.append(f"cmap: no ({sub.platformID},{sub.platEncID}) subtable")
        elif mine.cmap != theirs_map:
            # Characters the source maps only in its Macintosh subtable are
            # characters of the model, written to every subtable.
            mac = theirs["cmap"].getcmap(1, 0)
            gained = {(c, rename.get(g, g)) for c, g in mac.cmap.items()} if mac else set()
            diff = sorted((set(mine.cmap.items()) ^ set(theirs_map.items())) - gained)
        if mine is not None and mine.cmap != theirs_map and diff:
            problems.append(f"cmap ({sub.platformID},{sub.platEncID}): {len(diff)} mappings differ, first {diff[:3]}")
    # name: by (ID, platform, encoding, language).
    def names(font):
        return {(r.nameID, r.platformID, r.platEncID, r.langID): r.toUnicode() for r in font["name"].names}
    a, b = names(ours), names(theirs)
    # Font-specific names (256 and up) get fresh IDs: compared through the
    # feature parameters that refer to them (names nothing refers to are
    # not kept).
    if param_names(ours) != param_names(theirs):
        problems.append(f"feature parameter names: {param_names(ours)} != {param_names(theirs)}")
    # Without legacy data (ExcludeLegacyFontData) no Macintosh name is
    # written.
    mac_excluded = not any(key[1] == 1 for key in a)
    for key in sorted(set(a) | set(b)):
        if key[0] >= 256 or (mac_excluded and key[1] == 1):
            continue
        # A typographic family or subfamily equal to name 1 or 2 is not
        # written again.
        if key[0] in (16, 17) and key not in a and b[key] == b.get((key[0] - 15,) + key[1:]):
            continue
        # The compatible full name and the CID findfont name are Macintosh
        # names (OpenType): not written to the Windows platform.
        if key[0] in (18, 20) and key[1] == 3 and key not in a:
            continue
        if a.get(key) != b.get(key):
            problems.append(f"name {key}: {a.get(key)!r} != {b.get(key)!r}")
    # Outlines: points and components as stored, CFF drawings normalised.
    bad = [n for n in theirs.getGlyphOrder() if contours(ours, rename.get(n, n)) != contours(theirs, n, rename)]
    if bad:
        problems.append(f"outlines: {len(bad)} glyphs differ, first {bad[:3]}")
    if "glyf" in theirs and "glyf" in ours:
        for name in theirs.getGlyphOrder():
            g, h = ours["glyf"][rename.get(name, name)], theirs["glyf"][name]
            if getattr(g, "program", None) is not None or getattr(h, "program", None) is not None:
                pa = g.program.getBytecode() if hasattr(g, "program") else b""
                pb = h.program.getBytecode() if hasattr(h, "program") else b""
                if pa != pb:
                    problems.append(f"glyf {name}: instructions differ")
                    break
    if "fvar" in theirs:
        compare_variations(ours_path, theirs_path, ours, theirs, args.cache, set(args.no), rename, problems)
    if not {"GSUB", "GPOS"} & absent:
        compare_layout(ours_path, theirs_path, ours, theirs, args.cache, set(args.no), rename, problems)
    ots = subprocess.run(["ots-sanitize", ours_path], capture_output=True, text=True)
    if ots.returncode != 0:
        problems.append("ots-sanitize: " + (ots.stdout + ots.stderr).strip().replace("\n", " | "))
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    main()
