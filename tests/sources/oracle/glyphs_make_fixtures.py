#!/usr/bin/python3
"""Makes the .glyphs fixtures of the import tests from real fonts.

    glyphs_make_fixtures.py OUTDIR

For DejaVu Sans (its first 200 glyphs), Noto Sans Arabic (its first 150)
and a master pair of Inter (weights 100 and 900 instantiated from
Inter.var, cut to the glyphs of a short text) a UFO is drawn with
make_ufo.py (the fonts' own points and components), then glyphsLib's
to_glyphs turns the UFOs (for Inter, a designspace of the two) into a
GSFont, written as format 2 (NAME-v2.glyphs) and format 3 (NAME-v3.glyphs).
Debian's glyphsLib does not write packages, so NAME.glyphspackage is made
here from the format-3 file with openstep_plist: fontinfo.plist (the font
without its glyphs), order.plist (the glyph names) and glyphs/ with one
file per glyph, named as our reader names them.

Noto Sans Arabic also gets the letters of ARABIC_TEXT and its right-to-left
kerning: the font kerns reh and zain against the letter that follows them
with contextual single adjustments (one glyph behind, one adjusted); each
such rule between two glyphs of the fixture is one glyph pair of
kerningRTL in the format-3 file (in reading order, as Glyphs 3 keeps it).
Format 2 has no right-to-left dictionary, so the v2 file carries none.
The Inter pair gets three instances (Thin, Regular, Black) and only its
weight axis.

The fonts are subset so the committed files stay small.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import uuid

import glyphsLib
import openstep_plist
import ufoLib2
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, InstanceDescriptor, SourceDescriptor
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_UFO = os.path.join(HERE, "make_ufo.py")
INTER_SUBSET = os.path.join(HERE, "inter_subset.py")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NOTO_ARABIC = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"
INTER = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"
INTER_TEXT = "AHOVaenos"
# DejaVu Sans gets the kerning of these letters' pairs.
KERN_LETTERS = "AVTWYLo"
# reh, zain and their final and isolated forms; dal, feh, meem, heh, teh
# marbuta and initial forms of ain, feh, meem, heh.
ARABIC_TEXT = "\u0631\u0632\ufeae\ufead\ufeb0\u062f\u0641\u0645\u0647\u0629\ufecb\ufed3\ufee3\ufeeb"

RESERVED = {"CON", "PRN", "AUX", "CLOCK$", "NUL", "A:-Z:", "COM1", "LPT1", "LPT2", "LPT3", "COM2", "COM3", "COM4"}


def glyph_file_name(name):
    """The package file name of a glyph (without ".glyph")."""
    name = name.strip()
    if not name:
        return ""
    if name[0] == ".":
        name = "_" + name[1:]
    parts = []
    for part in name.split("."):
        if part.upper() in RESERVED:
            part = "_" + part
        parts.append(part)
    joined = ".".join(parts)
    out = []
    for c in joined[:248]:
        if ord(c) < 32 or ord(c) == 127 or c in "\"*+/:<>?[\\]|":
            out.append("_")
        else:
            out.append(c)
            if "A" <= c <= "Z":
                out.append("_")
    return "".join(out)


def make_ufo(font, ufo, count=0, text=None):
    args = ["/usr/bin/python3", MAKE_UFO, font, ufo, str(count)]
    if text:
        args += ["--text", text]
    subprocess.run(args, check=True)


def set_metrics(ufo, font_path, style):
    """The vertical metrics of the font, so the sources state them."""
    font = TTFont(font_path)
    ufo.info.ascender = font["hhea"].ascent
    ufo.info.descender = font["hhea"].descent
    os2 = font["OS/2"]
    ufo.info.xHeight = getattr(os2, "sxHeight", 0) or round(font["head"].unitsPerEm * 0.5)
    ufo.info.capHeight = getattr(os2, "sCapHeight", 0) or round(font["head"].unitsPerEm * 0.7)
    ufo.info.styleName = style


def save(gsfont, out, name):
    # glyphsLib numbers masters with random ids; the files get ids made from
    # the fixture and master names, so a new run changes only what changed.
    ids = {m.id: str(uuid.uuid5(uuid.NAMESPACE_URL, "vellumcraft-fixture/%s/%s" % (name, m.name))).upper()
           for m in gsfont.masters}
    for version in (2, 3):
        gsfont.format_version = version
        path = os.path.join(out, "%s-v%d.glyphs" % (name, version))
        gsfont.save(path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for old, new in ids.items():
            text = text.replace(old, new)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def dump_plist(value, path):
    """openstep_plist's text, with real line breaks inside strings as the
    app writes them (openstep_plist writes them as \\n escapes)."""
    text = openstep_plist.dumps(value, indent=0)
    text = re.sub(r"(?<!\\)((?:\\\\)*)\\n", lambda m: m.group(1) + "\n", text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def make_package(out, name):
    with open(os.path.join(out, name + "-v3.glyphs"), encoding="utf-8") as f:
        root = openstep_plist.load(f, use_numbers=True)
    package = os.path.join(out, name + ".glyphspackage")
    os.makedirs(os.path.join(package, "glyphs"), exist_ok=True)
    glyphs = root.pop("glyphs")
    dump_plist(root, os.path.join(package, "fontinfo.plist"))
    dump_plist([g["glyphname"] for g in glyphs], os.path.join(package, "order.plist"))
    for glyph in glyphs:
        dump_plist(glyph, os.path.join(package, "glyphs", glyph_file_name(str(glyph["glyphname"])) + ".glyph"))


def shaped_advances(font, text, features):
    out = subprocess.run(["/usr/bin/hb-shape", "--output-format=json", "--features=" + features, font, text],
                         check=True, capture_output=True, text=True).stdout
    return [(g["g"], g["ax"]) for g in json.loads(out)]


def add_kerning(ufo, font, letters):
    """Glyph pairs of the letters as the font kerns them (hb-shape with and
    without its kern feature), for the glyphs the UFO has."""
    for left in letters:
        for right in letters:
            kerned = shaped_advances(font, left + right, "kern")
            plain = shaped_advances(font, left + right, "-kern")
            (name, advance), (right_name, _) = kerned[0], kerned[1]
            if name in ufo and right_name in ufo and advance != plain[0][1]:
                ufo.kerning[(name, right_name)] = advance - plain[0][1]


def contextual_rtl_pairs(font_path, names):
    """(behind, adjusted) -> value of the kern feature's contextual rules of
    one glyph behind and one adjusted glyph with a single X advance, for the
    glyphs in names; the first rule of a pair wins, as in the font."""
    font = TTFont(font_path)
    gpos = font["GPOS"].table
    lookups = gpos.LookupList.Lookup
    pairs = {}
    kern = sorted({i for r in gpos.FeatureList.FeatureRecord if r.FeatureTag == "kern"
                   for i in r.Feature.LookupListIndex})
    for index in kern:
        lookup = lookups[index]
        if lookup.LookupType != 8:
            continue
        for sub in lookup.SubTable:
            if (sub.Format != 3 or len(sub.BacktrackCoverage) != 1 or len(sub.InputCoverage) != 1
                    or sub.LookAheadCoverage or len(sub.PosLookupRecord) != 1):
                continue
            target = lookups[sub.PosLookupRecord[0].LookupListIndex]
            values = {}
            for single_sub in target.SubTable:
                if single_sub.Format == 1:
                    for g in single_sub.Coverage.glyphs:
                        values.setdefault(g, single_sub.Value)
                else:
                    for g, v in zip(single_sub.Coverage.glyphs, single_sub.Value):
                        values.setdefault(g, v)
            for behind in sub.BacktrackCoverage[0].glyphs:
                for adjusted in sub.InputCoverage[0].glyphs:
                    value = getattr(values.get(adjusted), "XAdvance", 0)
                    if behind in names and adjusted in names and value:
                        pairs.setdefault((behind, adjusted), value)
    return pairs


def single(font, count, out, name, tmp, kern_letters="", text=None, rtl_kerning=False):
    ufo_path = os.path.join(tmp, name + ".ufo")
    make_ufo(font, ufo_path, count, text)
    ufo = ufoLib2.Font.open(ufo_path)
    set_metrics(ufo, font, "Regular")
    if kern_letters:
        add_kerning(ufo, font, kern_letters)
    gsfont = glyphsLib.to_glyphs([ufo], minimize_ufo_diffs=True)
    if rtl_kerning:
        master = gsfont.masters[0].id
        for (first, second), value in sorted(contextual_rtl_pairs(font, set(ufo.keys())).items()):
            gsfont.setKerningForPair(master, first, second, value, direction=glyphsLib.classes.RTL)
    save(gsfont, out, name)
    make_package(out, name)


def inter_pair(out, tmp):
    cut = os.path.join(tmp, "inter-cut.ttf")
    subprocess.run(["/usr/bin/python3", INTER_SUBSET, INTER, cut, INTER_TEXT], check=True)
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.name, axis.tag, axis.minimum, axis.default, axis.maximum = "Weight", "wght", 100, 100, 900
    doc.addAxis(axis)
    for weight, style in ((100, "Thin"), (900, "Black")):
        static = instancer.instantiateVariableFont(TTFont(cut), {"wght": weight, "slnt": 0} if "slnt" in
                                                   [a.axisTag for a in TTFont(cut)["fvar"].axes] else {"wght": weight})
        ttf = os.path.join(tmp, "inter-%s.ttf" % style)
        static.save(ttf)
        ufo_path = os.path.join(tmp, "Inter-%s.ufo" % style)
        make_ufo(ttf, ufo_path, 0)
        ufo = ufoLib2.Font.open(ufo_path)
        set_metrics(ufo, ttf, style)
        ufo.info.familyName = "Inter Pair"
        ufo.save(ufo_path, overwrite=True)
        source = SourceDescriptor()
        source.path, source.name, source.location = ufo_path, style, {"Weight": weight}
        source.familyName, source.styleName = "Inter Pair", style
        source.font = ufo
        doc.addSource(source)
    for weight, style in ((100, "Thin"), (400, "Regular"), (900, "Black")):
        instance = InstanceDescriptor()
        instance.name, instance.familyName, instance.styleName = style, "Inter Pair", style
        instance.location = {"Weight": weight}
        doc.addInstance(instance)
    gsfont = glyphsLib.to_glyphs(doc, minimize_ufo_diffs=True)
    # glyphsLib adds a Width axis on which nothing varies; the pair has one.
    keep = [i for i, a in enumerate(gsfont.axes) if a.axisTag == "wght"]
    gsfont.axes = [gsfont.axes[i] for i in keep]
    for item in list(gsfont.masters) + list(gsfont.instances):
        item.axes = [item.axes[i] for i in keep]
    save(gsfont, out, "inter-pair")
    make_package(out, "inter-pair")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        single(DEJAVU, 200, out, "dejavu-sans", tmp, KERN_LETTERS)
        single(NOTO_ARABIC, 150, out, "noto-sans-arabic", tmp, text=ARABIC_TEXT, rtl_kerning=True)
        inter_pair(out, tmp)


if __name__ == "__main__":
    main()
