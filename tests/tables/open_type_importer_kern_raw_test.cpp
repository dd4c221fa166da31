// The importer's hand-over of raw and hinting tables and gasp ranges to the
// font, and its conversion of kern tables into GPOS kerning, against
// fontTools on DejaVu Sans and a kern-only subset of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "../support/oracle.h"
#include "../support/temp_folder.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "model/table_stream.h"
#include "open_type_importer_test_support.h"
#include "tables/kern_converter.h"
#include "tables/table_kern.h"
#include "variation/font_masters.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::FileBytes;
using testing::TImport;

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Gives two lowercase digits for each byte, with a leading zero, so 0x0A becomes "0a". The result
// is compared as plain text with the oracle's hex, so case and padding both matter. The buffer
// holds the two digits and the terminating null.
std::string Hex(const TMemoryStream& aStream) {
  std::string text;
  char buffer[3];
  for (uint8_t b : aStream.Bytes()) {
    std::snprintf(buffer, sizeof buffer, "%02x", b);
    text += buffer;
  }
  return text;
}

// The oracle's "t TAG HEX" lines by tag, and its gasp lines.
struct TRawDump {
  std::map<std::string, std::string> Tables;
  // (largest ppem, behavior) in the order of the oracle's lines, which the test compares index by
  // index.
  std::vector<std::pair<int, int>> Gasp;
};

// Runs the dump script for the given tags and sorts its lines by their first word; lines of
// another kind are ignored. A failing script is reported with EXPECT, since ASSERT can't be used
// in a function that returns a value. The caller still gets a result, perhaps an empty one, and
// has to check that the tables it needs are there.
TRawDump RawDump(const std::string& aFont, const std::vector<std::string>& aTags) {
  std::vector<std::string> args = {aFont};
  args.insert(args.end(), aTags.begin(), aTags.end());
  const auto dump = testing::RunOracleCached("tables/oracle/raw_tables_dump.py", args);
  EXPECT_EQ(dump.Status, 0) << dump.Output;
  TRawDump result;
  for (const std::string& line : dump.Lines()) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "t") {
      // Reading with >> stops at white space, so a tag loses its padding here: the cvt table is
      // stored under "cvt", not "cvt ".
      std::string tag, hex;
      in >> tag >> hex;
      result.Tables[tag] = hex;
    } else if (kind == "g") {
      int ppem = 0, behavior = 0;
      in >> ppem >> behavior;
      result.Gasp.emplace_back(ppem, behavior);
    }
  }
  return result;
}

// The kern-only subset of DejaVu Sans, made once per test run.
std::string KernOnlyFont() {
  // Both objects are static: the folder is constructed before the file is made in it and lives
  // until the program ends, so the path stays good for every later test. The lambda runs on the
  // first call only, so a failing script is reported in the test that called first.
  static testing::TTempFolder folder;
  static const std::string file = [] {
    const std::string path = folder.Path() + "/kern-only.ttf";
    // The script is run for the file it writes at path, not for its output, so a remembered output
    // would not do here.
    const auto made = testing::RunOracle("tables/oracle/kern_only_subset.py", {kDejaVuSans, path});
    EXPECT_EQ(made.Status, 0) << made.Output;
    return path;
  }();
  return file;
}

TEST(OpenTypeImporterRawTables, HintingTablesAndGaspAgainstFontTools) {
  for (const char* font : {kDejaVuSans, kDejaVuSansMono}) {
    // A font that is not installed is passed over rather than ending the test, so the other one is
    // still checked.
    if (!::vc::testing::Installed(font)) continue;
    SCOPED_TRACE(font);
    const TRawDump dump = RawDump(font, {"cvt", "fpgm", "prep"});
    // Without this, a table absent from the dump would simply drop out of the loop over
    // dump.Tables and go unchecked.
    ASSERT_EQ(dump.Tables.size(), 3u);
    TImport import;
    ASSERT_EQ(import.Run(FileBytes(font)), "");
    THintingTables& hinting = import.Font.HintingTables();
    ASSERT_EQ(hinting.Count(), 3);
    // Handed over from the last table to the first: prep, fpgm, cvt.
    EXPECT_EQ(TagToString(hinting[0].TableTag()), "prep");
    EXPECT_EQ(TagToString(hinting[2].TableTag()), "cvt ");
    for (const auto& [tag, hex] : dump.Tables) {
      // The key may be the unpadded "cvt", so this lookup relies on TTag giving it the same tag as
      // the padded form seen above.
      const TTableHinting* table = hinting.TableByTag(TTag(tag));
      ASSERT_NE(table, nullptr) << tag;
      EXPECT_EQ(Hex(table->MemoryStream()), hex) << tag;
      // The table has moved to the font: the importer no longer returns one for this tag.
      EXPECT_EQ(import.Importer.FontTable(TTag(tag)), nullptr) << tag;
    }

    TGaspRanges& gasp = import.Font.GaspRanges();
    ASSERT_EQ(gasp.Count(), static_cast<int>(dump.Gasp.size()));
    for (int i = 0; i < gasp.Count(); ++i) {
      EXPECT_EQ(gasp[i].RangeMaxPPEM, dump.Gasp[static_cast<size_t>(i)].first) << i;
      EXPECT_EQ(gasp[i].RangeGaspBehavior, dump.Gasp[static_cast<size_t>(i)].second) << i;
    }
  }
}

TEST(OpenTypeImporterRawTables, UnknownTablesKeptOnlyWhenAllowed) {
  const std::string font = KernOnlyFont();
  const TRawDump dump = RawDump(font, {"MATH"});
  ASSERT_EQ(dump.Tables.count("MATH"), 1u);
  {
    TImport import;
    ASSERT_EQ(import.Run(FileBytes(font)), "");
    // MATH is the only table of the subset expected here; a count of one also shows that the
    // tables the importer does handle are not kept a second time as unknown ones.
    ASSERT_EQ(import.Font.UnknownTables().Count(), 1);
    EXPECT_EQ(Hex(import.Font.UnknownTables().TableByTag(TTag("MATH"))->MemoryStream()), dump.Tables.at("MATH"));
  }
  {
    TImport import;
    import.Importer.SetOptionAllowUnknownTables(false);
    ASSERT_EQ(import.Run(FileBytes(font)), "");
    EXPECT_EQ(import.Font.UnknownTables().Count(), 0);
    // The option drops only the unknown tables; the hinting tables still arrive.
    EXPECT_EQ(import.Font.HintingTables().Count(), 3);
  }
  // An old project's font block keeps its hinting and gasp as well.
  TImport project;
  project.Importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  project.Importer.SetAllowNonZeroOffset(true);
  ASSERT_EQ(project.Run(FileBytes(font), TImportContext::FromProject), "");
  EXPECT_EQ(project.Font.HintingTables().Count(), 3);
  EXPECT_EQ(project.Font.GaspRanges().Count(), 2);
}

// (left glyph, right glyph, XAdvance of the first value) of every pair of
// the lookup; the second values must be empty.
std::set<std::tuple<int, int, int>> PairsOf(const TAbstractFeatureSetLookup& aLookup) {
  // Collects into a set, so neither the order of the pairs nor an exact repeat shows in the
  // result. Subtables of another type are skipped, and each class is expected to hold one glyph
  // because only its first is read. The value comes from the default master's layer.
  std::set<std::tuple<int, int, int>> pairs;
  for (const TAbstractFeatureSetLookupSub* sub : aLookup.SubTables()) {
    const auto* pairSub = dynamic_cast<const TGPOSPairLookupSub*>(sub);
    if (!pairSub) continue;
    for (const TGPOSPair* pair : pairSub->Items()) {
      EXPECT_EQ(pair->ClassFirst()->Glyphs().Count(), 1);
      EXPECT_EQ(pair->ClassSecond()->Glyphs().Count(), 1);
      EXPECT_TRUE(pair->LayersSecond().AllEmpty());
      pairs.emplace(pair->ClassFirst()->Glyphs()[0]->GlyphIndex(), pair->ClassSecond()->Glyphs()[0]->GlyphIndex(),
                    pair->LayersFirst().DefaultMaster()->Value().XAdvance());
    }
  }
  return pairs;
}

TEST(OpenTypeImporterKern, KernTableOnlyBecomesTheKernFeature) {
  const std::string font = KernOnlyFont();
  const auto oracle = testing::RunOracleCached("tables/oracle/kern_oracle.py", {"pairs", font});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  std::set<std::tuple<int, int, int>> expected;
  for (const std::string& line : oracle.Lines()) {
    int left = 0, right = 0, value = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d", &left, &right, &value), 3) << line;
    expected.emplace(left, right, value);
  }
  // Guards the comparison below: if the oracle printed no pairs, an import that converted nothing
  // would match it.
  ASSERT_GT(expected.size(), 20u);

  TImport import;
  ASSERT_EQ(import.Run(FileBytes(font)), "");
  EXPECT_TRUE(import.Importer.LegacyKern());
  TOpenTypeFeatureSet& fs = import.Font.FeatureSet();
  TAbstractFeatureSetLookup* lookup = fs.Lookups().FindByName("KerningFromKernTable");
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->GetLookupKind(), lkGPOSPairAdjustment);
  EXPECT_EQ(lookup->SubTables().Count(), 1);
  EXPECT_EQ(PairsOf(*lookup), expected);

  // A lookup in the list has no effect until a feature runs it, so the test follows the whole
  // path: script, default language, kern feature, lookup.
  TOpenTypeFeatureScript* latin = fs.Scripts().FindByTag(TOpenTypeScriptTag(MakeOTTag("latn")));
  ASSERT_NE(latin, nullptr);
  ASSERT_NE(latin->DefaultLanguage(), nullptr);
  TOpenTypeFeature* kern = latin->DefaultLanguage()->Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag("kern")));
  ASSERT_NE(kern, nullptr);
  EXPECT_EQ(kern->Name(), "KerningFromKernTable");
  ASSERT_EQ(kern->Lookups().Count(), 1);
  // Compares pointers: the feature must refer to the very lookup in the feature set's list, not to
  // an equal one.
  EXPECT_EQ(kern->Lookups()[0], lookup);

  // The font block of an old project keeps kerning from its own features.
  TImport project;
  ASSERT_EQ(project.Run(FileBytes(font), TImportContext::FromProject), "");
  EXPECT_EQ(project.Font.FeatureSet().Lookups().FindByName("KerningFromKernTable"), nullptr);
}

TEST(OpenTypeImporterKern, GPOSKerningWinsOverTheKernTable) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TImport import;
  ASSERT_EQ(import.Run(FileBytes(kDejaVuSans)), "");
  // The flag is true here although nothing is converted: it tells that the font has a kern table,
  // not that its pairs were used.
  EXPECT_TRUE(import.Importer.LegacyKern());
  TOpenTypeFeatureSet& fs = import.Font.FeatureSet();
  EXPECT_EQ(fs.Lookups().FindByName("KerningFromKernTable"), nullptr);
  // The converter gives its feature the same name as its lookup, so the features are searched by
  // that name too.
  for (const TOpenTypeFeature* feature : fs.Features()) EXPECT_NE(feature->Name(), "KerningFromKernTable");

  // A font without a kern table has no legacy kerning.
  TImport mono;
  ASSERT_EQ(mono.Run(FileBytes(kDejaVuSansMono)), "");
  EXPECT_FALSE(mono.Importer.LegacyKern());
}

// The table's pairs as (left, right, value).
std::set<std::tuple<int, int, int>> PairsOf(const TTableKern& aTable) {
  // Gives the same tuples as the overload for lookups, so either side can be compared with the
  // oracle. A repeated pair with the same value disappears in the set; only Count() would show it.
  std::set<std::tuple<int, int, int>> pairs;
  for (int i = 0; i < aTable.Count(); ++i) pairs.emplace(aTable.Get(i)->Left, aTable.Get(i)->Right, aTable.Get(i)->Value);
  return pairs;
}

// The kern table of the kern-only subset, turned into GPOS kerning by the
// import and back into a table: fontTools' pairs again (every kerned glyph
// of the subset is encoded).
TEST(KerningConverter, GPOSToKernGivesBackTheImportedKernTable) {
  const std::string font = KernOnlyFont();
  const auto oracle = testing::RunOracleCached("tables/oracle/kern_oracle.py", {"pairs", font});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  std::set<std::tuple<int, int, int>> expected;
  for (const std::string& line : oracle.Lines()) {
    int left = 0, right = 0, value = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d", &left, &right, &value), 3) << line;
    expected.emplace(left, right, value);
  }
  TImport import;
  ASSERT_EQ(import.Run(FileBytes(font)), "");
  TTableKern kern;
  // Planted to show that the conversion empties the table first: a leftover (1, 1, 5) would be one
  // pair too many in the comparison.
  kern.AddKerningPairNew(1, 1, 5);  // replaced
  TKerningConverter().GPOSToKern(import.Font.FeatureSet(), kern);
  EXPECT_EQ(PairsOf(kern), expected);
}

// Which kerning reaches the table: pairs of a lookup some feature runs
// (reached from two languages, taken once), from subtables adjusting only
// the first advance, with a value, between encoded glyphs; classes expand
// to every glyph pair; of two pairs of the same glyphs the first stays.
TEST(KerningConverter, GPOSToKernTakesPlainKerningOfEncodedGlyphs) {
  TFontContainer font;
  font.BeginUpdate();
  for (int i = 0; i < 10; ++i) font.AddGlyph()->SetName("g" + std::to_string(i));
  font.EndUpdate(false);
  // The default master has to exist before its pointer is taken below, because every pair's values
  // are stored in that master's layer.
  font.FontMasters().AddDefault();
  // Code points 0x41 to 0x48 go to glyphs 1 to 8, so glyph 0 has none either.
  for (int i = 1; i <= 8; ++i) font.AddCharacter(0x40 + i, i);  // glyph 9 stays unencoded
  TOpenTypeFeatureSet& fs = font.FeatureSet();
  TFontMaster* master = font.FontMasters().DefaultMaster();
  TGlyphClassList& classes = fs.GlyphClasses();
  // The new class belongs to the caller until release() passes it to the list, so it is filled
  // first and its raw pointer is kept for building pairs.
  const auto userClass = [&](const std::string& aName, const std::vector<int>& aIds) {
    std::unique_ptr<TGlyphClass> cls = classes.AddGlyphClass(TGlyphClassSource::gcsUser, aName);
    for (const int id : aIds) cls->Glyphs().Add(font.Items(id));
    TGlyphClass* result = cls.get();
    classes.Add(cls.release());
    return result;
  };
  // Adds one pair with the given first value; the second value gets a layer but no adjustment. The
  // cast to the pair subtable is unchecked, so aSub must come from a pair adjustment lookup, and
  // the advances must fit 16 signed bits.
  const auto addPair = [&](TAbstractFeatureSetLookupSub* aSub, TGlyphClass* aFirst, TGlyphClass* aSecond, int aXAdv,
                           int aXPla = 0) {
    auto* pair = new TGPOSPair(&fs, aFirst, aSecond);
    TOTGPOSValue& value = pair->LayersFirst().AddMaster(master)->Value();
    value.SetXAdvance(static_cast<int16_t>(aXAdv));
    value.SetXPlacement(static_cast<int16_t>(aXPla));
    pair->LayersSecond().AddMaster(master);
    static_cast<TGPOSPairLookupSub*>(aSub)->Items().Add(pair);
  };

  TAbstractFeatureSetLookup* kerning = fs.AddLookup(lkGPOSPairAdjustment);
  TAbstractFeatureSetLookupSub* plain = kerning->AddSubTable();
  addPair(plain, userClass("left", {1, 2, 3}), userClass("right", {4, 5, 6, 7}), -30);
  addPair(plain, classes.ForceByGlyphId(1), classes.ForceByGlyphId(9), -5);  // glyph 9 unencoded
  addPair(plain, classes.ForceByGlyphId(2), classes.ForceByGlyphId(8), 0);   // no value
  TAbstractFeatureSetLookupSub* placing = kerning->AddSubTable();
  addPair(placing, classes.ForceByGlyphId(8), classes.ForceByGlyphId(2), -40, 10);  // also places
  TAbstractFeatureSetLookupSub* later = kerning->AddSubTable();
  addPair(later, classes.ForceByGlyphId(1), classes.ForceByGlyphId(4), -99);  // 1/4 again
  // Shows that the later subtable is still read: only its repeated pair 1/4 is dropped, not the
  // subtable.
  addPair(later, classes.ForceByGlyphId(8), classes.ForceByGlyphId(8), 15);
  TAbstractFeatureSetLookup* unused = fs.AddLookup(lkGPOSPairAdjustment);
  addPair(unused->AddSubTable(), classes.ForceByGlyphId(5), classes.ForceByGlyphId(5), -7);  // no feature

  TOpenTypeFeature* feature = fs.AddFeature(MakeOTTag("kern"), false);
  feature->Lookups().Add(kerning);
  TOpenTypeFeatureScript* latin = fs.Scripts().ForceByEnum(TOpenTypeScriptTag(MakeOTTag("latn")));
  // The same feature is put under two languages, so a walk through the scripts meets the kerning
  // lookup twice.
  latin->ForceLanguage(TOpenTypeLanguageTag(0))->Features().Add(feature);
  latin->ForceLanguage(TOpenTypeLanguageTag(MakeOTTag("TRK ")))->Features().Add(feature);

  TTableKern kern;
  TKerningConverter().GPOSToKern(fs, kern);
  // What is left of the pairs above: 8/8 from the last subtable and the 3 x 4 class pairs at -30.
  // Gone are 1/9 (unencoded), 2/8 (zero), 8/2 (also places), the second 1/4 (-99) and 5/5 (its
  // lookup has no feature).
  std::set<std::tuple<int, int, int>> expected = {{8, 8, 15}};
  for (const int left : {1, 2, 3})
    for (const int right : {4, 5, 6, 7}) expected.emplace(left, right, -30);
  EXPECT_EQ(PairsOf(kern), expected);
  // 12 class pairs and 8/8. The set would hide a pair written once per language; the count does
  // not.
  EXPECT_EQ(kern.Count(), 13);
}

TEST(KerningConverter, PairsOfValidGlyphsInTableOrder) {
  TFontContainer font;
  // Glyph ids run from 0 to 4, so 4 is the last valid one in the pairs below.
  font.SetGlyphCount(5);
  font.ForceDefaultInstance();
  TTableKern kern;
  kern.AddKerningPairNew(1, 2, -50);
  kern.AddKerningPairNew(3, 1, 20);
  kern.AddKerningPairNew(1, 9, -10);  // no glyph 9: left out
  // The lowest 16-bit value, which must come through unchanged.
  kern.AddKerningPairNew(4, 4, -32768);
  TAbstractFeatureSetLookup* lookup = TKerningConverter().KernToGPOS(font.FeatureSet(), kern);
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->Name(), "KerningFromKernTable");
  ASSERT_EQ(lookup->SubTables().Count(), 1);
  EXPECT_EQ(lookup->SubTables()[0]->Name(), "Subtable 1");
  const auto* sub = dynamic_cast<const TGPOSPairLookupSub*>(lookup->SubTables()[0]);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->Items().Count(), 3);
  // The set comparison below ignores order, so the order is checked here: with 1/9 left out, the
  // second item is 3/1.
  EXPECT_EQ(sub->Items()[1]->ClassFirst()->Glyphs()[0]->GlyphIndex(), 3);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((PairsOf(*lookup)), (std::set<std::tuple<int, int, int>>{{1, 2, -50}, {3, 1, 20}, {4, 4, -32768}}));
  // Glyph 1 has one single class for both of its pairs.
  EXPECT_EQ(sub->Items()[0]->ClassFirst(), sub->Items()[1]->ClassSecond());
  // The conversion must not leave the class list in its fast glyph id mode when it returns.
  EXPECT_FALSE(font.FeatureSet().GlyphClasses().IsInFastGlyphId());
}

}  // namespace
}  // namespace vc
