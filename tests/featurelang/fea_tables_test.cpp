// The table blocks of feature files compiled through the front door into
// the glyph set font (given a weight axis): each case compares what the
// compile records, how the font differs once the record is applied (the
// lines of a dump of the fields the blocks reach that changed), the
// ligature carets of the compiled set and the messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "featurelang/fea/fea_compiler.h"
#include "layout/otlf_featureset_scripts.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "model/font_name_lists.h"
#include "runtime/utils_format.h"
#include "support/export_check.h"
#include "support/fea_harness.h"
#include "support/model_bytes.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using K = TCompilerFontChangeKind;

// Each pair starts with a blank, so the result can be appended straight to a line and an empty
// list adds nothing. One name in language 1033 gives " 1033:Bold".
std::string Names(const TCompilerNames& aNames) {
  std::string out;
  for (const auto& [language, text] : aNames) out += SafeFormat(" %d:%s", {int64_t{language}, text});
  return out;
}

// %g drops trailing zeros, so 400.0 prints as "400" and 12.5 as "12.5". The expected texts rely on
// that short form.
std::string Number(double aValue) { return SafeFormat("%g", {aValue}); }

// One line per entry of the record (the glyph types of a GlyphClassDef by
// glyph name).
std::string Entries(const TCompilerFontChanges& aChanges) {
  // Lines keep the order of the record and repeated entries are not merged, so a statement given
  // three times shows as three lines even when the last one alone decides the font's value.
  std::string out;
  for (const TCompilerFontChange& c : aChanges.Entries()) {
    // The list is printed in hex for the kinds that use it. The Panose value 11 therefore reads
    // "B" here, while FontFields prints the same value as 11.
    std::string numbers;
    for (uint32_t n : c.Numbers) numbers += SafeFormat(" %x", {int64_t{n}});
    switch (c.Kind) {
      case K::fcGlyphType:
        out += "type " + c.Glyph->Name() + " " + std::string(GlyphOpenTypeTypeCaptions[c.Value]) + "\n";
        break;
      case K::fcGlyphTypesAuto: out += "types auto\n"; break;
      case K::fcMetric:
        // A metric entry belongs to one master. A value such as (880 wght=900u:900) gives two
        // lines, "metric 26 880 Regular" and "metric 26 900 Black".
        out += SafeFormat("metric %d %d ", {int64_t{c.Metric}, int64_t{c.Value}}) + c.Master->Name() + "\n";
        break;
      // The revision is a 16.16 fixed number, so 1.5 is 1.5 * 65536 = 0x18000. The cast to
      // uint32_t comes before the widening to 64 bits: -1.5 prints as FFFE8000, where a direct
      // widening would carry the sign into the upper half.
      case K::fcFontRevision: out += SafeFormat("revision %x\n", {int64_t{static_cast<uint32_t>(c.Value)}}); break;
      case K::fcFontEmbedding: out += SafeFormat("fsType %d\n", {int64_t{c.Value}}); break;
      case K::fcUnicodeRange: out += "unicode" + numbers + "\n"; break;
      case K::fcCodePageRange: out += "codepage" + numbers + "\n"; break;
      case K::fcVendor: out += "vendor '" + c.Text + "'\n"; break;
      case K::fcWeightClass: out += SafeFormat("weight %d\n", {int64_t{c.Value}}); break;
      case K::fcWidthClass: out += SafeFormat("width %d\n", {int64_t{c.Value}}); break;
      case K::fcFamilyClass: out += SafeFormat("family %d\n", {int64_t{c.Value}}); break;
      case K::fcPanose: out += "panose" + numbers + "\n"; break;
      case K::fcNamingRecord:
        // The order is name id, language, text: "name 9 1033 Ann" is id 9 in language 1033.
        out += SafeFormat("name %d %d %s\n", {int64_t{c.Id}, int64_t{c.Value}, c.Text});
        break;
      case K::fcStatClearValues: out += "stat clear\n"; break;
      case K::fcStatAxis: out += SafeFormat("axis %s %d", {c.Text, int64_t{c.Value}}) + Names(c.Names) + "\n"; break;
      case K::fcElidedFallbackNames: out += SafeFormat("elided %d", {int64_t{c.Value}}) + Names(c.Names) + "\n"; break;
      case K::fcStatAxisValue: {
        // This kind keeps its data in a separate object, and which of its fields count depends on
        // the format. The range is printed for format 2 and the linked value for format 3, so that
        // fields without meaning in a format do not reach the expected texts.
        const TCompilerStatAxisValue& v = *c.AxisValue;
        out += SafeFormat("value f%d flags %d", {int64_t{v.Format}, int64_t{v.Flags}});
        for (const auto& [tag, number] : v.Pairs) out += " " + tag + "=" + Number(number);
        if (v.Format == 2) out += " [" + Number(v.RangeMin) + " " + Number(v.RangeMax) + "]";
        if (v.Format == 3) out += " linked " + Number(v.Linked);
        out += Names(v.Names) + "\n";
        break;
      }
      // A kind that has no case above still leaves a line, so an unexpected entry makes the
      // comparison fail instead of passing unnoticed.
      default: out += "other\n"; break;
    }
  }
  return out;
}

// Has the same shape as Names, so that the names in the record and the names the font ends up with
// can be compared by eye.
std::string NameList(const TSingleNameList& aList) {
  std::string out;
  for (int i = 0; i < aList.Count(); ++i)
    out += SafeFormat(" %d:%s", {int64_t{aList.Items(i).Language}, aList.Items(i).Value});
  return out;
}

// The fields the blocks reach, one "key value" line each.
std::map<std::string, std::string> FontFields(TFontContainer& aFont) {
  // A sorted map fixes the order of the lines in Changed. Keys sort as texts, which is why
  // "name.10" and "name.16" come before "name.9" in the expected results.
  std::map<std::string, std::string> f;
  const TGlobalMetrics& g = aFont.GlobalMetrics();
  // Cast to unsigned for the same reason as in Entries: a negative revision must print as eight
  // hex digits.
  f["head.revision"] = SafeFormat("%x", {int64_t{static_cast<uint32_t>(g.fFontRevision.AsInt32())}});
  f["os2.fsType"] = std::to_string(g.fFontEmbedding);
  // The four words hold 128 bits, the lowest first: bit n is bit n % 32 of word n / 32. Bit 127
  // shows as 80000000 in the last word.
  f["os2.unicode"] = SafeFormat("%x %x %x %x", {int64_t{g.fUnicodeRange1}, int64_t{g.fUnicodeRange2},
                                                int64_t{g.fUnicodeRange3}, int64_t{g.fUnicodeRange4}});
  f["os2.codepage"] = SafeFormat("%x %x", {int64_t{g.fCodePageRange1}, int64_t{g.fCodePageRange2}});
  std::string vendor;
  for (size_t i = 0; i < g.fVendID.Length(); ++i) vendor += g.fVendID[i];
  f["os2.vendor"] = "'" + vendor + "'";
  // The weight, width, family and Panose fields are read from the default instance, not from the
  // global metrics. A case with a variable font therefore shows no change in them.
  const TVarInstance& instance = aFont.GetDefaultVarInstance();
  f["os2.weight"] = std::to_string(instance.WeightClass);
  f["os2.width"] = std::to_string(instance.WidthClass);
  f["os2.family"] = std::to_string(instance.FamilyClass);
  const TPanose& p = instance.Panose;
  f["os2.panose"] = SafeFormat("%d %d %d %d %d %d %d %d %d %d",
                               {int64_t{p.FamilyType}, int64_t{p.SerifStyle}, int64_t{p.Weight}, int64_t{p.Proportion},
                                int64_t{p.Contrast}, int64_t{p.StrokeVariation}, int64_t{p.ArmStyle},
                                int64_t{p.Letterform}, int64_t{p.Midline}, int64_t{p.XHeight}});
  // An id for which the font returns no list gets no key, and an id with an empty list gets an
  // empty value. Changed prints the first as "-" and the second as nothing, as in "name.9:  ->
  // 1033:Ann".
  for (int32_t id = 0; id <= kLastModelNameID; ++id)
    if (TSingleNameList* list = aFont.GetSingleNameListByNameID(id)) f[SafeFormat("name.%d", {int64_t{id}})] = NameList(*list);
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    TGlyphContainer* glyph = aFont.Items(i);
    // Every glyph gets a key, so a type set on a glyph the text did not mean to touch would show
    // up as well.
    f["type." + glyph->Name()] = std::string(GlyphOpenTypeTypeCaptions[static_cast<size_t>(glyph->OTType())]);
  }
  // Keyed by tag rather than by index, so an axis added by a DesignAxis statement appears as one
  // new line, "axis.wdth: - -> ...", and does not shift the others.
  TVariationAxes& axes = aFont.VariationAxes();
  for (int i = 0; i < axes.Count(); ++i)
    f["axis." + TagToString(axes[i].AxisTag)] = SafeFormat("order %d used %d", {int64_t{axes[i].axisOrdering},
                                                                                 int64_t{axes[i].axisUsed}}) +
                                                 NameList(axes[i].Names);
  TStyleAttributes& style = aFont.StyleAttributes();
  // Axis values have no name of their own and are keyed by position. Their order is thus part of
  // what the cases compare.
  for (int i = 0; i < style.StatAxisValues.Count(); ++i) {
    const TStatAxisValue& v = style.StatAxisValues.Items(i);
    std::string line = SafeFormat("f%d flags %d", {int64_t{v.format}, int64_t{v.Flags()}});
    for (int k = 0; k < v.axisCombinations.Count(); ++k)
      line += " " + TagToString(v.axisCombinations.Items(k).axis->AxisTag) + "=" +
              Number(v.axisCombinations.Items(k).value);
    // The same rule as in Entries: a range for format 2, a linked value for format 3, and for the
    // other formats just the axis and value pairs.
    if (v.format == 2) line += " [" + Number(v.rangeMinValue.GetValue()) + " " + Number(v.rangeMaxValue.GetValue()) + "]";
    if (v.format == 3) line += " linked " + Number(v.linkedValue);
    f[SafeFormat("stat.%d", {int64_t{i}})] = line + NameList(v.ValueNames);
  }
  f["stat.elided"] = NameList(style.ElidedFallbackNames);
  // The default master's metric fields the blocks reach.
  if (const TFontMaster* master = aFont.FontMasters().DefaultMaster()) {
    const TVariationMetrics& m = master->Metrics();
    const TMetricsExtended& e = master->MetricsEx();
    // The hhea ascender, descender and line gap come from the extended metrics, the remaining
    // fields from the variation metrics. The values are shown as the model stores them: winDescent
    // is negative there, so "winDescent 250" in the text is expected as -250.
    const std::pair<const char*, int32_t> metrics[] = {
        {"hhea.caretOffset", m.f_hcof}, {"hhea.ascender", e.Ascender()}, {"hhea.descender", e.Descender()},
        {"hhea.lineGap", e.LineGap()},  {"os2.typoAscender", m.f_hasc},  {"os2.typoDescender", m.f_hdsc},
        {"os2.typoLineGap", m.f_hlgp},  {"os2.winAscent", m.f_hcla},     {"os2.winDescent", m.f_hcld},
        {"os2.xHeight", m.f_xhgt},      {"os2.capHeight", m.f_cpht},     {"vhea.ascender", m.f_vasc},
        {"vhea.descender", m.f_vdsc},   {"vhea.lineGap", m.f_vlgp},
    };
    for (const auto& [key, value] : metrics) f[key] = std::to_string(value);
  }
  return f;
}

// The lines that differ ("key before -> after").
std::string Changed(const std::map<std::string, std::string>& aBefore, const std::map<std::string, std::string>& aAfter) {
  // Equal values are skipped, so an empty result means that none of the fields in FontFields
  // differ. A key missing on one side is shown as "-".
  std::string out;
  for (const auto& [key, value] : aAfter) {
    const auto it = aBefore.find(key);
    const std::string old = it == aBefore.end() ? "-" : it->second;
    if (old != value) out += key + ": " + old + " -> " + value + "\n";
  }
  // The first loop walks the later map and cannot see keys that disappeared. They are collected
  // here and follow after the changed and added ones.
  for (const auto& [key, value] : aBefore)
    if (!aAfter.count(key)) out += key + ": " + value + " -> -\n";
  return out;
}

// The carets of the compiled set, per glyph: "caret f_i 0:300 1:600 (Black 0:310)".
std::string Carets(TOpenTypeFeatureSet& aSet) {
  // A set in which no caret was compiled has no such anchor class and gives an empty text, which
  // matches the default of TCase::Carets.
  const TAnchorClass* caret = aSet.AnchorClasses().FindClass("caret");
  if (!caret) return "";
  std::string out;
  TFontContainer& font = *aSet.FontContainer();
  // Glyphs are visited in font order, not in the order of the text. This is why "caret a" comes
  // before "caret f_i" although the text names f_i first.
  for (int32_t i = 0; i < font.Count(); ++i) {
    TGlyphContainer* glyph = font.Items(i);
    const TVarAnchorSet* set = aSet.Anchors().FindAnchorSet(glyph, caret, false);
    if (!set) continue;
    out += "caret " + glyph->Name();
    const TVarAnchorLayers& layers = set->AnchorsLayers();
    for (int l = 0; l < layers.Count(); ++l) {
      const TVarAnchorLayerPrimary& layer = layers.Items(l);
      // The default master's layer is recognised by address and printed bare. The others are put
      // in brackets with the master's name, so (280 @black:310) becomes "0:280 (Black 0:310)".
      const bool other = &layer != layers.DefaultMaster();
      if (other) out += " (" + layer.Master()->Name();
      for (int k = 0; k < layer.Anchors().Count(); ++k)
        out += SafeFormat(" %d:%d", {int64_t{k}, int64_t{layer.Anchors()[k].XCoord()}});
      if (other) out += ")";
    }
    out += "\n";
  }
  return out;
}

// What one compile left behind, as texts, so that a failed comparison prints readable lines. The
// carets come from the compiled set and the changed fields from the font after the record was
// applied.
struct TRun {
  TCompileStatus Status;
  std::string Entries;
  std::string Changed;
  std::string Carets;
  std::string Reports;
};

// aVariable: the font gets a weight axis and a second master (its default
// instance is then no longer found, so the instance fields stay).
TRun Compile(const std::string& aText, bool aWithFont = true, bool aVariable = false) {
  // A new font for each call keeps the changes applied by one case out of the next one's starting
  // values. The compiler holds a pointer into it, so the font has to be declared first and outlive
  // the compiler.
  test::TOpenedFont font;
  // This comes before the compile because axis tags and locations in the text are resolved against
  // the font's axes and masters: wght is found and given the limits 400 to 900, while opsz is
  // reported as missing.
  if (aVariable) test::MakeWeightVariable(*font);
  TOpenTypeCompiler compiler(&font->FeatureSet());
  // The feature set still belongs to a font when this is null. That is the difference the test
  // without a font looks at: GDEF goes on working, while head, name, OS/2 and STAT record nothing.
  compiler.FontContainer = aWithFont ? font.get() : nullptr;
  test::TMessageCapture capture;
  // The handler has to be in place before the compile, as the reports compared later are the ones
  // captured while it runs.
  compiler.Output().SetOnMessage(capture.Handler());
  std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, aText);
  // The initialisers follow the order of the fields in TRun. Changed stays empty here because it
  // needs the font after Apply, and the carets are skipped when no set was returned.
  TRun run{compiler.Status(), Entries(compiler.FontChanges()), {}, set ? Carets(*set) : std::string(),
           test::FEAReports(capture)};
  // Taken after the compile, so the difference shows the effect of Apply alone. That the compile
  // itself leaves the font untouched is checked in NothingReachesTheFontBeforeSuccess.
  const auto before = FontFields(*font);
  // Applied after a failed compile too: the record is then expected to be empty, and the case
  // expects no changed fields.
  compiler.FontChanges().Apply(*font);
  run.Changed = Changed(before, FontFields(*font));
  return run;
}

// One feature text and the exact texts expected from it. Carets comes last and has a default, so
// cases without ligature carets can leave it out and still be checked for having none.
struct TCase {
  const char* Text;
  const char* Entries;  // the record (empty for a failed compile)
  const char* Changed;  // the font's changed fields after applying it
  const char* Reports;
  const char* Carets = "";
};

void RunCases(const std::vector<TCase>& aCases, bool aWithFont = true, bool aVariable = false) {
  for (const TCase& c : aCases) {
    // The comparisons below are EXPECTs with the feature text attached, so one failing case names
    // itself and the remaining ones still run.
    const TRun run = Compile(c.Text, aWithFont, aVariable);
    EXPECT_EQ(run.Entries, c.Entries) << c.Text;
    EXPECT_EQ(run.Changed, c.Changed) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
    EXPECT_EQ(run.Carets, c.Carets) << c.Text;
    // The expected status is derived from the expected reports: one "[Error]" in them means a
    // failed compile, while warnings alone, or no messages, mean success. A case therefore cannot
    // state a status that contradicts its messages.
    EXPECT_EQ(run.Status, *c.Reports && std::string(c.Reports).find("[Error]") != std::string::npos
                              ? TCompileStatus::csFailed
                              : TCompileStatus::csSucceeded)
        << c.Text;
  }
}

// An unsupported table such as BASE or vmtx gives a warning and the following blocks are still
// compiled. A syntax error fails the whole compile, and the expected record is then empty even if
// valid statements came before it.
TEST(FEATables, DispatchHeadNameAndOS2) {
  // Numbers in the text may be decimal, hex or octal: nameid 0x10 is 16, 012 is 10 and language
  // 0x40C is 1036. A name without a platform goes to language 1033. Bits are spread over 32 bit
  // words: CodePageRange 0 63 sets bit 0 of the first word and bit 31 of the second, "1 80000000";
  // UnicodeRange 96 127 sets bits 0 and 31 of the fourth, "80000001".
  RunCases({
      {"table BASE { HorizAxis.BaseTagList ideo romn; } BASE;\ntable head { FontRevision 2; } head;",
       "revision 20000\n", "head.revision: 10000 -> 20000\n",
       "[Warning] (1: 1): Table \"BASE\" not supported\n"},
      {"table vmtx { VertOriginY a 800; } vmtx;", "", "", "[Warning] (1: 1): Table \"vmtx\" not supported\n"},
      {"table hhea { Ascender 800; } head;", "", "",
       "[Error] (1: 30): Syntax error: Table tag mismatch \"hhea\" \"head\"\n"},
      {"table hhea { Ascender 800; } hhea;", "metric 20 800 Regular\n", "", ""},
      {"table head { FontRevision 1.5; } hhea;", "", "",
       "[Error] (1: 34): Syntax error: Table tag mismatch \"head\" \"hhea\"\n"},
      {"table OS/2x { } OS/2x;", "", "",
       "[Error] (1: 7): Syntax error: \"\"OS/2x\" is not a valid table tag\" expected but \"OS/2x\" found\n"},
      {"table head { FontRevision 1.5; } head;", "revision 18000\n", "head.revision: 10000 -> 18000\n", ""},
      {"table head { FontRevision -1.5; } head;", "revision FFFE8000\n", "head.revision: 10000 -> FFFE8000\n", ""},
      {"table head { FontRevision 32768; } head;", "", "",
       "[Error] (1: 27): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"table head { Revision 1; } head;", "", "", "[Error] (1: 14): Syntax error: Unexpected \"Revision\"\n"},
      {"table name { nameid 2 \"Bold\"; nameid 9 \"Ann\"; nameid 256 \"Feature\"; nameid 9 1 0 0 \"Mac\";"
       " nameid 40000 \"x\"; nameid 0x10 \"Fam\"; nameid 012 3 1 0x40C \"Texte\"; } name;",
       "name 9 1033 Ann\nname 16 1033 Fam\nname 10 1036 Texte\n",
       "name.10:  ->  1036:Texte\nname.16:  1033:Fixture ->  1033:Fam\nname.9:  ->  1033:Ann\n",
       "[Warning] (1: 21): Name id 2 cannot be set from the feature file. Ignoring record.\n"
       "[Warning] (1: 54): Name id 256 is not kept by the font; ignoring record.\n"
       "[Warning] (1: 78): Ignoring obsolete name platform; only Windows platform (3) is used\n"
       "[Warning] (1: 98): Name id out of range.\n"},
      {"table name { nameid 65536 \"x\"; } name;", "", "",
       "[Error] (1: 21): Syntax error: Value out of bounds (0..65535)\n"},
      {"table name { FontName \"x\"; } name;", "", "", "[Error] (1: 14): Syntax error: Unexpected \"FontName\"\n"},
      {"table OS/2 { FSType 8; WeightClass 700; WidthClass 3; FamilyClass -2; Vendor \"AB\";"
       " Panose 2 11 6 3 5 4 2 2 4 0; UnicodeRange 0 1 2; CodePageRange 0 63; } OS/2;",
       "fsType 8\nweight 700\nwidth 3\nfamily -2\nvendor 'AB'\npanose 2 B 6 3 5 4 2 2 4 0\nunicode 7 0 0 0\n"
       "codepage 1 80000000\n",
       "os2.codepage: 0 0 -> 1 80000000\nos2.family: 0 -> -2\nos2.fsType: 4 -> 8\n"
       "os2.panose: 0 0 0 0 0 0 0 0 0 0 -> 2 11 6 3 5 4 2 2 4 0\nos2.unicode: 41 40000000 0 0 -> 7 0 0 0\n"
       "os2.vendor: '?\?\?\?' -> 'AB'\nos2.weight: 400 -> 700\nos2.width: 5 -> 3\n",
       ""},
      {"table OS/2 { UnicodeRange 96 127; } OS/2;", "unicode 0 0 0 80000001\n",
       "os2.unicode: 41 40000000 0 0 -> 0 0 0 80000001\n", ""},
      {"table OS/2 { UnicodeRange 128; } OS/2;", "", "",
       "[Error] (1: 27): Syntax error: Bit number out of range: 128\n"},
      {"table OS/2 { CodePageRange 64; } OS/2;", "", "", "[Error] (1: 28): Syntax error: Bit number out of range: 64\n"},
      {"table OS/2 { Panose 2 11 6 3 5 4 2 2 4; } OS/2;", "", "", "[Error] (1: 39): Syntax error: Unexpected \";\"\n"},
      {"table OS/2 { Panose 2 11 6 3 5 4 2 2 4 256; } OS/2;", "", "",
       "[Error] (1: 40): Syntax error: Value out of bounds (0..255)\n"},
      {"table OS/2 { WeightClass 65536; } OS/2;", "", "",
       "[Error] (1: 26): Syntax error: Value out of bounds (0..65535)\n"},
      {"table OS/2 { FamilyClass -32769; } OS/2;", "", "",
       "[Error] (1: 26): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"table OS/2 { Vendor \"ABCDE\"; } OS/2;", "", "",
       "[Error] (1: 21): Syntax error: \"\"ABCDE\" is not a valid vendor ID\" expected but \"\"ABCDE\"\" found\n"},
      // The names an earlier name block set; 0x11, 021 and 17 are one id,
      // and an id without names (256) changes nothing.
      {"table name { nameid 17 \"Book\"; } name;\n"
       "table STAT { ElidedFallbackNameID 0x11; ElidedFallbackNameID 021; ElidedFallbackNameID 17;"
       " ElidedFallbackNameID 256; } STAT;",
       "name 17 1033 Book\nstat clear\nelided 1 1033:Regular 1033:Book\nelided 1 1033:Regular 1033:Book\n"
       "elided 1 1033:Regular 1033:Book\n",
       "name.17:  1033:Regular ->  1033:Book\nstat.elided:  ->  1033:Book\n", ""},
      {"table OS/2 { winDescent 250; } OS/2;", "metric 4 250 Regular\n", "os2.winDescent: -200 -> -250\n", ""},
      {"table OS/2 { Foo 1; } OS/2;", "", "", "[Error] (1: 14): Syntax error: Unexpected \"Foo\"\n"},
  });
}

// GlyphClassDef takes four classes in the order base, ligature, mark, component. A place may be
// empty or NULL, but the three commas are required: "[a],,[f_i];" fails at the semicolon. A glyph
// listed twice keeps its first type, so a stays Base and the later Mark is reported.
TEST(FEATables, GDEF) {
  // These cases run on the variable font because one caret has a value for the Black master. The
  // "types auto" entry leads each recorded class definition; it changes no field here since the
  // fixture's glyphs are already Automatic. A caret on a, which is no ligature, is warned about
  // and still compiled.
  RunCases({
      {"@BASE = [a b];\n@LIGA = [f_i f_l];\n@COMP = [zero];\n"
       "table GDEF { GlyphClassDef @BASE, @LIGA, , @COMP; } GDEF;",
       "types auto\ntype a Base\ntype b Base\ntype f_i Ligature\ntype f_l Ligature\ntype zero Component\n",
       "type.a: Automatic -> Base\ntype.b: Automatic -> Base\ntype.f_i: Automatic -> Ligature\n"
       "type.f_l: Automatic -> Ligature\ntype.zero: Automatic -> Component\n",
       ""},
      {"table GDEF { GlyphClassDef [a b], , [a gravemark], ; } GDEF;",
       "types auto\ntype a Base\ntype b Base\ntype gravemark Mark\n",
       "type.a: Automatic -> Base\ntype.b: Automatic -> Base\ntype.gravemark: Automatic -> Mark\n",
       "[Warning] (1: 14): Can not assign Glyph \"a\" to Mark as it is already assigned to Base\n"},
      {"table GDEF { GlyphClassDef NULL, f_i, NULL, NULL; } GDEF;", "types auto\ntype f_i Ligature\n",
       "type.f_i: Automatic -> Ligature\n", ""},
      {"table GDEF { GlyphClassDef , [f_i f_l], , ;\n LigatureCaretByPos f_i 300 600;\n"
       " LigatureCaretByPos [f_l a] 250; } GDEF;",
       "types auto\ntype f_i Ligature\ntype f_l Ligature\n",
       "type.f_i: Automatic -> Ligature\ntype.f_l: Automatic -> Ligature\n",
       "[Warning] (3: 2): Unexpected ligature caret for a\n",
       "caret a 0:250\ncaret f_i 0:300 1:600\ncaret f_l 0:250\n"},
      {"locationDef wght=900u @black;\n"
       "table GDEF { GlyphClassDef , f_i, , ; LigatureCaretByPos f_i (280 @black:310); } GDEF;",
       "types auto\ntype f_i Ligature\n", "type.f_i: Automatic -> Ligature\n", "",
       "caret f_i 0:280 (Black 0:310)\n"},
      {"table GDEF { Attach a 1 2; LigatureCaretByIndex f_i 3; } GDEF;", "", "",
       "[Warning] (1: 14): Ignore unsupported Attach\n[Warning] (1: 28): Ignore unsupported LigatureCaretByIndex\n"},
      {"table GDEF { GlyphClassDef [a],,[f_i]; } GDEF;", "", "",
       "[Error] (1: 38): Syntax error: \",\" expected but \";\" found\n"},
      {"table GDEF { MarkAttachClass a 1; } GDEF;", "", "",
       "[Error] (1: 14): Syntax error: Unexpected \"MarkAttachClass\"\n"},
      {"table GDEF { pos a 10; } GDEF;", "", "", "[Error] (1: 14): Syntax error: Unexpected keyword \"pos\"\n"},
  }, true, true);
}

// The shape of the location picks the format. One number gives format 1; "700 600 800" is a value
// with its range, format 2; "400 700" is a value and its linked value, format 3; two location
// statements give format 4. The flags add up as bits, 1 for OlderSiblingFontAttribute and 2 for
// ElidableAxisValueName.
TEST(FEATables, STAT) {
  // A value on an unknown axis is dropped with a warning. One outside the axis limits, such as 950
  // with a maximum of 900, is warned about and kept. 40000 gets the same warning and then fails,
  // being outside -32768..32767. The wght axis is recorded but not listed as changed, because it
  // already had that order and name.
  RunCases({
      {"table STAT {\n ElidedFallbackName { name \"Regular\"; name 3 1 0x407 \"Standard\"; };\n"
       " DesignAxis wght 0 { name \"Weight\"; };\n DesignAxis wdth 1 { name \"Width\"; name 1 0 0 \"W\"; };\n"
       " AxisValue { location wght 400; name \"Regular\"; flag ElidableAxisValueName; };\n"
       " AxisValue { location wght 700 600 800; name \"Bold\"; flag OlderSiblingFontAttribute Foo; };\n"
       " AxisValue { location wght 400 700; name \"Regular\"; };\n"
       " AxisValue { location wght 700; location wdth 75; name \"Bold Condensed\"; };\n} STAT;",
       "stat clear\nelided 0 1033:Regular 1031:Standard\naxis wght 0 1033:Weight\naxis wdth 1 1033:Width\n"
       "value f1 flags 2 wght=400 1033:Regular\nvalue f2 flags 1 wght=700 [600 800] 1033:Bold\n"
       "value f3 flags 0 wght=400 linked 700 1033:Regular\nvalue f4 flags 0 wght=700 wdth=75 1033:Bold Condensed\n",
       "axis.wdth: - -> order 1 used 0 1033:Width\nstat.0: - -> f1 flags 2 wght=400 1033:Regular\n"
       "stat.1: - -> f2 flags 1 wght=700 [600 800] 1033:Bold\nstat.2: - -> f3 flags 0 wght=400 linked 700 1033:Regular\n"
       "stat.3: - -> f4 flags 0 wght=700 wdth=75 1033:Bold Condensed\n"
       "stat.elided:  ->  1033:Regular 1031:Standard\n",
       "[Warning] (4: 41): Ignoring obsolete name platform; only Windows platform (3) is used\n"
       "[Warning] (6: 85): axis flag value \"Foo\" is not supported\n"},
      {"table STAT { ElidedFallbackNameID 65536; } STAT;", "", "",
       "[Error] (1: 35): Syntax error: Value out of bounds (0..65535)\n"},
      {"table STAT { ElidedFallbackNameID 2 3; } STAT;", "", "",
       "[Error] (1: 37): Syntax error: \";\" expected but \"3\" found\n"},
      {"table STAT { AxisValue { location opsz 12; name \"Text\"; }; AxisValue { location wght 950; }; } STAT;",
       "stat clear\nvalue f1 flags 0 wght=950\n", "stat.0: - -> f1 flags 0 wght=950\n",
       "[Warning] (1: 35): Axis opsz not found\n"
       "[Warning] (1: 86): Value (950.00) out of bounds (400.00..900.00)\n"},
      {"table STAT { AxisValue { location wght 40000; }; } STAT;", "", "",
       "[Warning] (1: 40): Value (40000.00) out of bounds (400.00..900.00)\n"
       "[Error] (1: 40): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"table STAT { Foo 1; } STAT;", "", "", "[Error] (1: 14): Syntax error: Unexpected \"Foo\"\n"},
      {"table vhea { VertTypoAscender (880 wght=900u:900); } vhea;", "metric 26 880 Regular\nmetric 26 900 Black\n",
       "vhea.ascender: 500 -> 880\n", ""},
      {"table vhea { Ascender 880; } vhea;", "", "", "[Error] (1: 14): Syntax error: Unexpected \"Ascender\"\n"},
  }, true, true);
}

// The blocks are still parsed in full without a font, so a bit number out of range remains an
// error that fails the compile. STAT is passed over without a message, the other three tables with
// one warning per block.
TEST(FEATables, WithoutAFontTheBlocksAreReadAndChangeNothing) {
  RunCases(
      {
          {"table OS/2 { FSType 0; } OS/2;", "", "", "[Warning] (1: 1): [Only supported on loading UFO] table OS/2\n"},
          {"table name { nameid 9 \"Ann\"; } name;\ntable head { FontRevision 3; } head;", "", "",
           "[Warning] (1: 1): [Only supported on loading UFO] table name\n"
           "[Warning] (2: 1): [Only supported on loading UFO] table head\n"},
          {"table STAT { DesignAxis wdth 1 { name \"Width\"; }; AxisValue { location wght 400; name \"R\"; };"
           " ElidedFallbackNameID 2; } STAT;",
           "", "", ""},
          {"table OS/2 { UnicodeRange 128; } OS/2;", "", "",
           "[Warning] (1: 1): [Only supported on loading UFO] table OS/2\n"
           "[Error] (1: 27): Syntax error: Bit number out of range: 128\n"},
          // GDEF works on the feature set's font in any case.
          {"table GDEF { GlyphClassDef , [f_i], , ; } GDEF;", "types auto\ntype f_i Ligature\n",
           "type.f_i: Automatic -> Ligature\n", ""},
      },
      false);
}

// A file that cannot be opened gives an empty text rather than an error, which is why the tests
// check the result for being empty before relying on it.
std::string ReadText(const std::string& aPath) {
  std::ifstream in(aPath);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string BlocksPath() { return std::string(VC_TEST_DATA_DIR) + "/featurelang/tables/blocks.fea"; }

// A syntax check and a failed compile leave the font's project section
// byte for byte as it was and keep no record; a successful compile,
// applied, changes exactly the fields the blocks name.
TEST(FEATables, NothingReachesTheFontBeforeSuccess) {
  const std::string text = ReadText(BlocksPath());
  ASSERT_FALSE(text.empty());
  test::TOpenedFont font;
  // The bytes cover more than the fields in FontFields, so they also catch a change in a part of
  // the project section that the dump does not print.
  const std::vector<uint8_t> before = test::FontBytes(*font);
  const auto fieldsBefore = FontFields(*font);
  TOpenTypeCompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  // A syntax check of valid blocks succeeds and still has to end with an empty record: there must
  // be nothing that a later Apply could carry into the font.
  compiler.SyntaxCheckFeatureSet(TOpenTypeCompilerType::dcFEA, text);
  EXPECT_EQ(compiler.Status(), TCompileStatus::csSucceeded);
  EXPECT_TRUE(compiler.FontChanges().Empty());
  EXPECT_EQ(test::FontBytes(*font), before);
  // Two ways to fail late. The first text breaks in an extra block after all the good ones have
  // been read; the second breaks inside a block, where FSType 1 was accepted before Panose ran out
  // of numbers. In both, what had been gathered up to then has to be dropped.
  for (const std::string& broken : {text + "\ntable head { FontRevision x; } head;",
                                   text.substr(0, text.find("table STAT")) + "table OS/2 { FSType 1; Panose 2; } OS/2;"}) {
    compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, broken);
    EXPECT_EQ(compiler.Status(), TCompileStatus::csFailed);
    EXPECT_TRUE(compiler.FontChanges().Empty());
    // Applying the record of a failed compile must do nothing, so a caller that skips the status
    // check does not write half of a feature file.
    compiler.FontChanges().Apply(*font);
    EXPECT_EQ(test::FontBytes(*font), before);
  }
  // The same compiler object is used again after a syntax check and two failures, so this also
  // shows that nothing left from them disturbs a successful run.
  std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, text);
  ASSERT_EQ(compiler.Status(), TCompileStatus::csSucceeded);
  // Success alone does not write to the font either; the change comes with Apply, which is why the
  // bytes are compared on both sides of that call.
  EXPECT_EQ(test::FontBytes(*font), before);
  compiler.FontChanges().Apply(*font);
  EXPECT_NE(test::FontBytes(*font), before);
  const std::string changed = Changed(fieldsBefore, FontFields(*font));
  // The list is complete, so an extra changed field fails the test just as a missing one does. The
  // revision 28000 is 2.5 in 16.16, and the Unicode words "7 10000000 0 4000000" are bits 0, 1, 2,
  // 60 and 122.
  EXPECT_EQ(changed,
            "axis.ital: - -> order 1 used 0 1033:Italic\naxis.wght: - -> order 0 used 0 1033:Weight\n"
            "head.revision: 10000 -> 28000\nhhea.ascender: 800 -> 810\nhhea.caretOffset: 0 -> 5\n"
            "hhea.descender: -200 -> -190\nhhea.lineGap: 0 -> 30\nname.10:  ->  1033:A font for tests\n"
            "name.12:  ->  1033:https://example.com/ann\n"
            "name.9:  ->  1033:Ann Designer\nos2.panose: 0 0 0 0 0 0 0 0 0 0 -> 2 11 6 3 5 4 2 2 4 0\n"
            "os2.typoAscender: 800 -> 780\nos2.typoDescender: -200 -> -220\nos2.typoLineGap: 0 -> 60\n"
            "os2.unicode: 41 40000000 0 0 -> 7 10000000 0 4000000\nos2.vendor: '?\?\?\?' -> 'AB'\nos2.weight: 400 -> 600\n"
            "os2.width: 5 -> 4\nos2.winAscent: 800 -> 950\nos2.winDescent: -200 -> -250\nos2.xHeight: 500 -> 510\n"
            "stat.0: - -> f1 flags 2 wght=400 1033:Regular\n"
            "stat.1: - -> f2 flags 0 wght=700 [600 800] 1033:Bold\nstat.2: - -> f3 flags 0 wght=300 linked 400 1033:Light\n"
            "stat.3: - -> f4 flags 0 wght=700 ital=1 1033:Bold Italic\nstat.elided:  ->  1033:Regular\n"
            "type.a: Automatic -> Base\ntype.acutemark: Automatic -> Mark\ntype.b: Automatic -> Base\n"
            "type.c: Automatic -> Base\ntype.f_i: Automatic -> Ligature\ntype.f_l: Automatic -> Ligature\n"
            "type.gravemark: Automatic -> Mark\nvhea.lineGap: 0 -> 40\n");
}

// Every text cut at each character either compiles or fails with a
// positioned error; the damaged files fail where reading stopped.
TEST(FEATables, CutAndDamagedTexts) {
  // (The cuts start after the fixture's first comment.)
  const std::string blocks = ReadText(BlocksPath());
  // The second text covers what the first may not: nested braces in a skipped table, an empty
  // unsupported table, a negative number, an octal name id (0400 is 256) and a location with a
  // range.
  const std::string texts[] = {
      blocks.substr(blocks.find('@')),
      "table BASE { a { b } } BASE;\ntable vmtx { } vmtx;\ntable OS/2 { FamilyClass -2; CodePageRange 0 63; "
      "WidthClass 3; } OS/2;\ntable STAT { ElidedFallbackNameID 0400; AxisValue { location wght 1 2 3; }; } STAT;",
  };
  // One font serves all the cuts, since nothing is applied in the loop and a compile by itself
  // does not change the font.
  test::TOpenedFont font;
  for (const std::string& text : texts) {
    ASSERT_FALSE(text.empty());
    // Runs over the proper, non-empty prefixes of the text, from one character up to all but the
    // last.
    for (size_t cut = 1; cut < text.size(); ++cut) {
      // A new compiler for each cut keeps the status and the record of one prefix from being
      // mistaken for those of the next.
      TOpenTypeCompiler compiler(&font->FeatureSet());
      compiler.FontContainer = font.get();
      test::TMessageCapture capture;
      compiler.Output().SetOnMessage(capture.Handler());
      compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, text.substr(0, cut));
      const TCompileStatus status = compiler.Status();
      // A compile must end in one of these two states. Any other would mean it stopped halfway,
      // and the assertion then names the length of the prefix.
      ASSERT_TRUE(status == TCompileStatus::csSucceeded || status == TCompileStatus::csFailed) << cut;
      // A cut between two blocks or after a complete statement can leave valid text, so success is
      // accepted and has nothing more to check here.
      if (status != TCompileStatus::csFailed) continue;
      EXPECT_TRUE(compiler.FontChanges().Empty());
      // One error with a line number is enough; further messages, such as warnings about
      // unsupported tables, may stand beside it.
      bool positioned = false;
      for (const test::TCapturedMessage& m : capture.Messages)
        positioned = positioned || (m.Level == TCompilerMessageLevel::cmlError && m.Line > 0);
      EXPECT_TRUE(positioned) << text.substr(0, cut) << "\n" << test::FEAReports(capture);
    }
  }
  const std::vector<uint8_t> before = test::FontBytes(*font);
  // Pairs of a damaged file and the full text of its reports. As the whole text is compared, a
  // second follow-up error after the first would fail the case.
  const std::pair<const char*, const char*> damaged[] = {
      {"os2-panose-cut.fea", "[Error] (3: 16): Syntax error: Declaration expected but end of file found\n"},
      {"name-string-cut.fea", "[Error] (2: 12): Syntax error: Unterminated string\n"},
      {"stat-axis-cut.fea", "[Error] (2: 22): Syntax error: Declaration expected but end of file found\n"},
      {"gdef-class-cut.fea", "[Error] (1: 37): Syntax error: Declaration expected but end of file found\n"},
  };
  for (const auto& [file, reports] : damaged) {
    const std::string text = ReadText(std::string(VC_TEST_DATA_DIR) + "/featurelang/damaged/" + file);
    ASSERT_FALSE(text.empty()) << file;
    const TRun run = Compile(text);
    EXPECT_EQ(run.Status, TCompileStatus::csFailed) << file;
    EXPECT_EQ(run.Reports, reports) << file;
    EXPECT_EQ(run.Entries, "") << file;
  }
  EXPECT_EQ(test::FontBytes(*font), before);
}

// The reference compiler builds the same text into the glyph set font;
// ours, applied and exported, gives the same fields (the name records of
// the ids the text sets, the GDEF classes of the glyphs it names).
TEST(FEATables, SameFieldsAsTheReferenceCompiler) {
  testing::TTempFolder out("vc-fea-tables");
  const std::string reference = out.Path() + "/reference.ttf";
  const testing::TOracleResult built =
      testing::RunOracle("featurelang/oracle/fea_tables.py", {"build", test::GlyphSetPath(), BlocksPath(), reference});
  // Without the reference font the rest has nothing to compare with, so the test ends here.
  ASSERT_EQ(built.Output, "built\n");
  test::TOpenedFont font;
  TOpenTypeCompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  std::unique_ptr<TOpenTypeFeatureSet> set =
      compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, ReadText(BlocksPath()));
  ASSERT_EQ(compiler.Status(), TCompileStatus::csSucceeded) << test::FEAReports(capture);
  compiler.FontChanges().Apply(*font);
  // The record applied above holds the table fields and glyph types; the ligature carets are in
  // the compiled set. Both have to reach the font before the export, or the caret lines of the
  // dump would be missing.
  font->FeatureSet().AssignVL14(*set);
  // Released before the export, so that everything after this point works from the font's own
  // feature set.
  set.reset();
  // GDEF is written beside a GSUB or GPOS: a feature takes the text's
  // lookup (the reference keeps it unregistered).
  TOpenTypeFeatureSet& features = font->FeatureSet();
  TOpenTypeFeature* feature = features.AddFeature(MakeOTTag("liga"), false);
  feature->SetName("liga");
  // All lookups go into the one feature, which is then registered under a script and a language.
  // Tags have four characters, hence the blank at the end of "TRK ".
  for (TAbstractFeatureSetLookup* lookup : features.Lookups()) feature->Lookups().Add(lookup);
  features.AddLanguage(features.AddScript(MakeOTTag("latn")), MakeOTTag("TRK "))->Features().Add(feature);
  // Starts at a value that is not success, so the check for 0 also fails if the call leaves it
  // unset.
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  // The second element is a gap that the lambda below fills with the font's path. The glyph names
  // after it are the ones the dump is asked about.
  const std::vector<std::string> dump{"dump", "", "a", "b", "c", "f_i", "f_l", "gravemark", "acutemark"};
  // Both fonts go through the same filter. Of the name records only ids 9, 10 and 12 are kept, as
  // the text sets these and the others come from elsewhere. The blank after the number keeps "name
  // 10 " from matching a longer id such as 100.
  auto lines = [&](const std::string& aFont) {
    std::vector<std::string> args = dump;
    args[1] = aFont;
    std::vector<std::string> kept;
    for (const std::string& line : testing::RunOracle("featurelang/oracle/fea_tables.py", args).Lines())
      if (!line.starts_with("name ") || line.starts_with("name 9 ") || line.starts_with("name 10 ") ||
          line.starts_with("name 12 "))
        kept.push_back(line);
    return kept;
  };
  const std::vector<std::string> theirs = lines(reference);
  // Guards against a comparison of two nearly empty dumps, which would pass without having checked
  // much.
  EXPECT_GT(theirs.size(), 20u);
  // vhea is written only beside vertical metrics, which the glyph set has
  // none of (fea_tables.py lists the fields compared in the model).
  std::vector<std::string> mine;
  for (const std::string& line : lines(ours))
    if (!line.starts_with("vhea ")) mine.push_back(line);
  // The model's vhea lines where the dump puts them, after the OS/2 fields.
  const TVariationMetrics& metrics = font->FontMasters().DefaultMaster()->Metrics();
  // Searching backwards and taking base() gives the position just after the last OS/2 line. If
  // there were none, it would be the start of the list.
  auto at = std::find_if(mine.rbegin(), mine.rend(), [](const std::string& l) { return l.starts_with("OS/2 "); }).base();
  // insert returns the position of the new line, and adding 1 moves past it, so the four lines
  // stay in the order written here. Reassigning the iterator is also needed because an insertion
  // may move the vector's storage.
  for (const auto& [field, value] : {std::pair<const char*, int32_t>{"caretOffset", metrics.f_vcof},
                                     {"ascent", metrics.f_vasc}, {"descent", metrics.f_vdsc},
                                     {"lineGap", metrics.f_vlgp}})
    at = mine.insert(at, std::string("vhea ") + field + " " + std::to_string(value)) + 1;
  // Compared as texts, so that a difference shows line by line.
  const auto text = [](const std::vector<std::string>& aLines) {
    std::string joined;
    for (const std::string& line : aLines) joined += line + "\n";
    return joined;
  };
  EXPECT_EQ(text(mine), text(theirs));
  // The vendor is padded with blanks (the reference pads with zeros; the
  // dump compares it without its padding).
  EXPECT_EQ(testing::RunOracle("featurelang/oracle/fea_tables.py", {"vendor", ours}).Output, "'AB  '\n");
}

// Noto Sans' own head, name and OS/2 values written as table blocks and
// compiled into the glyph set font come out of the exporter as Noto Sans
// has them.
TEST(FEATables, RealValuesOfNotoSans) {
  // The test reads an installed system font, so it depends on the font being present at this path.
  const std::string noto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  // The script turns the font's own values into feature text and prints it; that output is the
  // source compiled below.
  const testing::TOracleResult text = testing::RunOracle("featurelang/oracle/fea_tables.py", {"blocks", noto});
  ASSERT_EQ(text.Status, 0);
  test::TOpenedFont font;
  TOpenTypeCompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, text.Output);
  ASSERT_EQ(compiler.Status(), TCompileStatus::csSucceeded) << test::FEAReports(capture);
  // Success is not enough here. A warning would mean that a value was ignored, and the comparison
  // at the end could then fail for a reason that is harder to see.
  EXPECT_EQ(test::FEAReports(capture), "");
  // The text holds nothing but head, name and OS/2 blocks, so applying the record is sufficient
  // and the compiled set is not carried over.
  compiler.FontChanges().Apply(*font);
  testing::TTempFolder out("vc-fea-noto");
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  // Used for both fonts, so a line left out on one side is left out on the other as well. No glyph
  // names are passed to the dump.
  auto lines = [](const std::string& aFont) {
    std::vector<std::string> kept;
    for (const std::string& line : testing::RunOracle("featurelang/oracle/fea_tables.py", {"dump", aFont}).Lines()) {
      // Noto Sans' own carets and classes are not in the text.
      if (line.starts_with("caret ") || line.starts_with("class ")) continue;
      // Name lines are kept for id 0 and ids 7 to 14 in language 0x409: id 5 falls out as too low,
      // 16 as too high. Lines whose number cannot be read are dropped too, and lines of other
      // tables pass unchanged.
      int id = -1;
      if (line.starts_with("name ") && (std::sscanf(line.c_str(), "name %d", &id) != 1 || (id != 0 && id < 7) ||
                                        id > 14 || line.find(" 0x409 ") == std::string::npos))
        continue;
      kept.push_back(line);
    }
    return kept;
  };
  const std::vector<std::string> theirs = lines(noto);
  // As in the test above, a short dump would make the equality below say little.
  EXPECT_GT(theirs.size(), 20u);
  EXPECT_EQ(lines(ours), theirs);
}

}  // namespace
}  // namespace vc
