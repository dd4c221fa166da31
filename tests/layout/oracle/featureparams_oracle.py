"""FeatureParams tables as fontTools builds and reads them.

  featureparams_oracle.py build
      Compiles a small font with feaLib whose GPOS has a size feature
      (design size, subfamily, range, names in two languages), ss01 (names
      in two languages) in GSUB and cv01 (label, tooltip, sample text, three
      parameter labels, characters including one above U+FFFF). Prints
        feature <tag> <FeatureParams bytes as hex>
        name <nameID> <languageID> <UTF-8 text as hex>     (Windows records)
        table <GSUB|GPOS> <the compiled table as hex>
        field <tag> <field> <value>                        (decompiled)
  featureparams_oracle.py decode <tag> <hex>
      Decompiles FeatureParams bytes of that feature tag with fontTools and
      prints the same field lines.
"""

import io
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import otTables

FEATURES = r"""
languagesystem DFLT dflt;
languagesystem latn dflt;

feature size {
  parameters 10.0 3 80 139;
  sizemenuname "Caption";
  sizemenuname 3 1 0x0407 "Beschriftung";
} size;

feature ss01 {
  featureNames {
    name "Alternate a";
    name 3 1 0x0407 "Alternatives a";
  };
  sub a by a.alt;
} ss01;

feature cv01 {
  cvParameters {
    FeatUILabelNameID { name "Single-storey a"; name 3 1 0x0407 "Einstoeckiges a"; };
    FeatUITooltipTextNameID { name "Use the single-storey a"; };
    SampleTextNameID { name "banana"; };
    ParamUILabelNameID { name "Plain"; };
    ParamUILabelNameID { name "Tailed"; };
    ParamUILabelNameID { name "Hooked"; name 3 1 0x0407 "Gehakt"; };
    Character 0x61;
    Character 0x1D41A;
  };
  sub a by a.alt;
} cv01;
"""


def build_font():
    glyphs = [".notdef", "a", "a.alt"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap({0x61: "a"})
    pen = TTGlyphPen(None)
    empty = pen.glyph()
    fb.setupGlyf({g: empty for g in glyphs})
    fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Params", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, FEATURES)
    buf = io.BytesIO()
    fb.font.save(buf)
    buf.seek(0)
    from fontTools.ttLib import TTFont
    return TTFont(buf)


def params_class(tag):
    if tag == "size":
        return otTables.FeatureParamsSize
    if tag.startswith("ss"):
        return otTables.FeatureParamsStylisticSet
    return otTables.FeatureParamsCharacterVariants


def fields(tag, params):
    out = []
    if tag == "size":
        for f in ("DesignSize", "SubfamilyID", "SubfamilyNameID", "RangeStart", "RangeEnd"):
            out.append((f, getattr(params, f)))
    elif tag.startswith("ss"):
        out.append(("Version", params.Version))
        out.append(("UINameID", params.UINameID))
    else:
        for f in ("Format", "FeatUILabelNameID", "FeatUITooltipTextNameID", "SampleTextNameID",
                  "NumNamedParameters", "FirstParamUILabelNameID", "CharCount"):
            out.append((f, getattr(params, f)))
        out.append(("Character", " ".join("%X" % c for c in params.Character)))
    for name, value in out:
        print("field %s %s %s" % (tag, name, value))


def decode(tag, data):
    font = build_font()
    params = params_class(tag)()
    from fontTools.ttLib.tables.otBase import OTTableReader
    reader = OTTableReader(data, localState={"FeatureTag": tag}, tableTag="GSUB")
    params.decompile(reader, font)
    fields(tag, params)


def build():
    font = build_font()
    writer_font = font
    seen = set()
    records = []
    for table in ("GPOS", "GSUB"):
        if table in font:
            records += font[table].table.FeatureList.FeatureRecord
    for record in records:
        tag = record.FeatureTag
        params = record.Feature.FeatureParams
        if params is None or tag in seen:
            continue
        seen.add(tag)
        from fontTools.ttLib.tables.otBase import OTTableWriter
        w = OTTableWriter(tableTag="GSUB")
        w.localState = {"FeatureTag": tag}
        params.compile(w, writer_font)
        print("feature %s %s" % (tag, w.getAllData().hex()))
        fields(tag, params)
    for table in ("GSUB", "GPOS"):
        print("table %s %s" % (table, font.getTableData(table).hex()))
    for rec in font["name"].names:
        if rec.platformID == 3:
            print("name %d %d %s" % (rec.nameID, rec.langID, rec.toUnicode().encode("utf-8").hex()))


if __name__ == "__main__":
    if sys.argv[1] == "build":
        build()
    else:
        decode(sys.argv[2], bytes.fromhex(sys.argv[3]))
