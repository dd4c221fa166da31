/*
 * Writes GPOS and GDEF tables from small hand-built feature sets and checks them in two ways:
 * offsets read straight from the bytes where sharing or layout matters, and the lines of an
 * outside decoder where content matters. The helpers add lookups, features and language systems to
 * the set that Set() returns, and WriteTable prepares that set before it writes. Lookup, feature
 * and filter class numbers in the expected lines are list positions, so the order in which a test
 * adds them counts. Where both tables are needed, GPOS is written first, because that can extend
 * the filter classes that GDEF lists.
 */
#include "layout/binary/otlf_featureset_writer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/binary/otlf_gdef_writer.h"
#include "layout/lookups/lookup_writer_fixture.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "variation/item_variation_store.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

constexpr uint32_t T(const char* aTag) { return MakeOTTag(std::string_view(aTag)); }

// Big-endian, as OpenType tables are. at() throws on a position outside the table, so a wrong
// offset ends the test instead of yielding stray data.
int U16(const std::vector<uint8_t>& aBytes, size_t aAt) { return (aBytes.at(aAt) << 8) | aBytes.at(aAt + 1); }

std::vector<std::string> Filter(const std::vector<std::string>& aLines, const std::string& aPrefix) {
  std::vector<std::string> kept;
  for (const std::string& line : aLines)
    if (line.rfind(aPrefix, 0) == 0) kept.push_back(line);
  return kept;
}

class WriterTest : public testing::LookupWriterTest {
protected:
  // A pair lookup with one subtable kerning each first glyph against each
  // second glyph, values that differ pair by pair unless aValue is given.
  TGPOSPairLookup* PairLookup(const std::vector<int>& aFirsts, const std::vector<int>& aSeconds, int aValue = 0) {
    auto* lookup = static_cast<TGPOSPairLookup*>(Set().AddLookup(lkGPOSPairAdjustment));
    auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup->AddSubTable());
    for (const int first : aFirsts)
      for (const int second : aSeconds) {
        auto* pair = new TGPOSPair(&Set(), Glyph(first), Glyph(second));
        // The formula gives -1 to -97 and never 0; glyphs 1 and 2 give -1 - 33 = -34. An aValue of
        // 0 means that none was given, so a kerning of 0 cannot be asked for.
        SetValue(pair->LayersFirst(), aValue ? aValue : -1 - (first * 7 + second * 13) % 97);
        sub.Items().Add(pair);
      }
    return lookup;
  }
  TOpenTypeFeature* Feature(const char* aTag, std::vector<TAbstractFeatureSetLookup*> aLookups) {
    TOpenTypeFeature* feature = Set().AddFeature(T(aTag), false);
    for (TAbstractFeatureSetLookup* lookup : aLookups) feature->Lookups().Add(lookup);
    return feature;
  }
  // The language system aLanguage ("dflt": the default one) of aScript.
  void Language(const char* aScript, const char* aLanguage, std::vector<TOpenTypeFeature*> aFeatures) {
    // Looks for the script first, so repeated calls with one script tag add languages to the same
    // record. The default language system goes under tag 0.
    TOpenTypeFeatureScript* script = Set().Scripts().FindByTag(T(aScript));
    if (!script) script = Set().AddScript(T(aScript));
    TOpenTypeFeatureLanguage* language = script->ForceLanguage(std::string(aLanguage) == "dflt" ? 0 : T(aLanguage));
    for (TOpenTypeFeature* feature : aFeatures) language->Features().Add(feature);
  }
  // What the set's save preparation leaves for the writer: lookups ready,
  // ids at the list positions.
  void Prepare() {
    for (TAbstractFeatureSetLookup* lookup : Set().Lookups()) lookup->PrepareForFontSave();
    Set().RebuildIds();
  }
  std::vector<uint8_t> WriteTable() {
    Prepare();
    TOpenTypeFeatureSetWriter writer(&Set());
    TMemoryStream out;
    writer.SavePreparedToStream(out);
    return out.Bytes();
  }
  std::vector<uint8_t> WriteGDEF() {
    TGDEFOpenTypeFeatureSetWriter writer(&Set());
    TMemoryStream out;
    writer.SaveToStream(out);
    return out.Bytes();
  }
  std::vector<std::string> DecodeTables(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& aTables) {
    char folder[] = "/tmp/vc-writer-XXXXXX";
    if (!mkdtemp(folder)) return {"no temporary folder"};
    // The decoder gets the glyph count, then a tag and a file path for each table. The folder is
    // removed before the status is checked, so a failing script leaves no files behind.
    std::vector<std::string> args{std::to_string(fFont->Count())};
    for (const auto& [tag, bytes] : aTables) {
      const std::string path = std::string(folder) + "/" + tag;
      TBytesStream(bytes).SaveToFile(path);
      args.push_back(tag);
      args.push_back(path);
    }
    const testing::TOracleResult result = testing::RunOracle("layout/oracle/table_decode.py", args);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(result.Status, 0);
    return result.Lines();
  }
  // A used wght axis of the font.
  TVariationAxis* UsedAxis() {
    TVariationAxis* axis = fFont->VariationAxes().AddVariationAxis(-1);
    axis->InitByTag("wght");
    axis->minValue = 100;
    axis->defaultValue = 400;
    axis->maxValue = 900;
    fFont->VariationAxes().RebuildIds();
    return axis;
  }
};

TEST_F(WriterTest, EqualLookupsScriptsAndLanguagesShareTheirTables) {
  // kern and same are separate objects with equal content, other differs in glyphs and value.
  // Their list positions are 0, 1 and 2.
  TGPOSPairLookup* kern = PairLookup({1, 2}, {3, 4}, -50);
  TGPOSPairLookup* same = PairLookup({1, 2}, {3, 4}, -50);
  TGPOSPairLookup* other = PairLookup({1, 2}, {5}, -20);
  TOpenTypeFeature* f0 = Feature("kern", {kern, other});
  TOpenTypeFeature* f1 = Feature("dist", {same});
  Language("latn", "dflt", {f0, f1});
  Language("latn", "TRK ", {f0, f1});  // as the default: no record
  Language("cyrl", "dflt", {f0, f1});  // as latn: one Script table
  Language("grek", "dflt", {f0});
  Language("grek", "ELL ", {f0, f1});  // as latn's default: one LangSys table
  const std::vector<uint8_t> table = WriteTable();

  // LookupList: the first two entries point to one Lookup table.
  const size_t lookupList = U16(table, 8);
  // Sharing works by equal offsets: the list still counts three lookups, so the indexes that
  // features hold stay valid.
  EXPECT_EQ(U16(table, lookupList), 3);
  EXPECT_EQ(U16(table, lookupList + 2), U16(table, lookupList + 4));
  EXPECT_NE(U16(table, lookupList + 2), U16(table, lookupList + 6));
  // ScriptList, records sorted as the set holds them: cyrl, grek, latn.
  const size_t scriptList = U16(table, 4);
  ASSERT_EQ(U16(table, scriptList), 3);
  // A script record is a four-byte tag and a two-byte offset, so after the two-byte count the
  // offsets lie at 6, 12 and 18.
  const size_t cyrl = scriptList + U16(table, scriptList + 6);
  const size_t grek = scriptList + U16(table, scriptList + 12);
  const size_t latn = scriptList + U16(table, scriptList + 18);
  EXPECT_EQ(cyrl, latn);
  EXPECT_EQ(U16(table, latn + 2), 0);  // langSysCount
  ASSERT_EQ(U16(table, grek + 2), 1);
  // Language system offsets count from their own Script table, so the two are compared as
  // positions in the whole table.
  EXPECT_EQ(grek + U16(table, grek + 8), latn + U16(table, latn));

  const std::vector<std::string> lines = DecodeTables({{"GPOS", table}});
  EXPECT_EQ(Filter(lines, "GPOS script"),
            (std::vector<std::string>{"GPOS script cyrl default=0,1 req=65535", "GPOS script grek default=0 req=65535",
                                      "GPOS script latn default=0,1 req=65535"}));
  // TRK has no line, having been dropped as equal to the default. A req of 65535 means that there
  // is no required feature.
  EXPECT_EQ(Filter(lines, "GPOS lang"), (std::vector<std::string>{"GPOS lang grek ELL  0,1 req=65535"}));
  // kern names lookups 0 and 2 and dist names 1, not 0, although 0 and 1 are one table.
  EXPECT_EQ(Filter(lines, "GPOS feature"),
            (std::vector<std::string>{"GPOS feature 0 kern 0,2 params=0", "GPOS feature 1 dist 1 params=0"}));
  EXPECT_EQ(Filter(lines, "GPOS pairs"), (std::vector<std::string>{"GPOS pairs 0 4", "GPOS pairs 1 4", "GPOS pairs 2 2"}));
}

TEST_F(WriterTest, HeaderVersionFollowsTheFontAndItsVariations) {
  struct Case {
    bool Variable;
    bool WithVariation;
    int Minor;
    int ScriptListOffset;
  };
  // Version 1.1 needs both a variable font and a variation in the set. Its header has a four-byte
  // offset more than the 10 bytes of 1.0, which moves the script list to 14.
  const Case cases[] = {{false, true, 0, 10}, {true, false, 0, 10}, {true, true, 1, 14}};
  for (const Case& c : cases) {
    MakeFont(16);
    TVariationAxes freeAxes;
    TVariationAxis* axis = nullptr;
    if (c.Variable) {
      axis = UsedAxis();
    } else {
      // The condition below needs an axis, so the static font borrows one from a separate list and
      // stays without axes of its own.
      axis = freeAxes.AddVariationAxis(-1);
      axis->InitByTag("wght");
      axis->minValue = 100;
      axis->defaultValue = 400;
      axis->maxValue = 900;
    }
    TGPOSPairLookup* light = PairLookup({1}, {2}, -10);
    TGPOSPairLookup* bold = PairLookup({1}, {2}, -30);
    TOpenTypeFeature* kern = Feature("kern", {light});
    Language("latn", "dflt", {kern});
    if (c.WithVariation) {
      // heavy takes the place of kern where wght is 600 to 900. It is added to no language system
      // here and is reached through the substitution.
      TOpenTypeFeature* heavy = Set().AddVarFeature(T("kern"));
      heavy->Lookups().Add(bold);
      TOpenTypeFeatureVariation* variation = Set().Variations().AddVariation();
      variation->Conditions().AddConditionUser(axis, 600, 900);
      variation->Substitutions().AddSubstitution(kern, heavy);
    }
    const std::vector<uint8_t> table = WriteTable();
    SCOPED_TRACE(c.Variable * 2 + c.WithVariation);
    EXPECT_EQ(U16(table, 2), c.Minor);
    EXPECT_EQ(U16(table, 4), c.ScriptListOffset);
    const std::vector<std::string> lines = DecodeTables({{"GPOS", table}});
    EXPECT_EQ(Filter(lines, "GPOS version"), (std::vector<std::string>{"GPOS version 1." + std::to_string(c.Minor)}));
    EXPECT_EQ(Filter(lines, "GPOS variations"),
              c.Minor ? std::vector<std::string>{"GPOS variations 1"} : std::vector<std::string>{});
  }
}

TEST_F(WriterTest, FilterClassesAreAppendedOnceAndIndexed) {
  TGlyphClass* known = Class("known", {6, 7});
  TGlyphClass* fresh = Class("fresh", {8});
  // known takes position 0 beforehand. fresh is used by two lookups and must be added once, at
  // position 1.
  Set().FilterClasses().Add(known);
  TGPOSPairLookup* a = PairLookup({1}, {2}, -10);
  a->SetFlags(0x0300 | lfIgnoreLigatures);  // an attachment type is not written
  a->SetFilterClass(fresh);
  TGPOSPairLookup* b = PairLookup({1}, {3}, -10);
  b->SetFilterClass(known);
  TGPOSPairLookup* c = PairLookup({1}, {4}, -10);
  c->SetFilterClass(fresh);
  Language("latn", "dflt", {Feature("kern", {a, b, c})});
  const std::vector<uint8_t> table = WriteTable();

  ASSERT_EQ(Set().FilterClasses().Count(), 2);
  EXPECT_EQ(Set().FilterClasses().Get(1), fresh);
  const std::vector<std::string> lines = DecodeTables({{"GDEF", WriteGDEF()}, {"GPOS", table}});
  // 20 is 16 for the mark filtering set plus 4 for ignoring ligatures; the 0x0300 of the first
  // lookup is gone. mfs is the position in the filter classes, the same number that the GDEF mark
  // sets carry.
  EXPECT_EQ(Filter(lines, "GPOS lookup"),
            (std::vector<std::string>{"GPOS lookup 0 2 ext=0 flags=20 mfs=1 subtables=1",
                                      "GPOS lookup 1 2 ext=0 flags=16 mfs=0 subtables=1",
                                      "GPOS lookup 2 2 ext=0 flags=16 mfs=1 subtables=1"}));
  EXPECT_EQ(Filter(lines, "GDEF markset"), (std::vector<std::string>{"GDEF markset 0 g6 g7", "GDEF markset 1 g8"}));
}

TEST_F(WriterTest, LookupsWithTheLargestSavingMoveToExtensionsPastSixtyFourKilobytes) {
  MakeFont(400);
  std::vector<int> firsts;
  for (int i = 0; i < 100; ++i) firsts.push_back(i);
  // About 4 bytes a pair: 8, 20, 36, 12 and 28 kB, 104 kB in all; the 36
  // and 28 kB lookups must go.
  const int seconds[] = {20, 50, 90, 30, 70};
  // The largest goes first: without the 36 kB lookup 68 kB remain, still past 65,535 bytes, and
  // without the 28 kB one about 40.
  std::vector<TAbstractFeatureSetLookup*> lookups;
  for (const int count : seconds) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(100 + i);
    lookups.push_back(PairLookup(firsts, ids));
  }
  Language("latn", "dflt", {Feature("kern", lookups)});
  const std::vector<uint8_t> table = WriteTable();
  // Extensions move data further back and drop none, so the whole table stays above the limit.
  EXPECT_GT(table.size(), 100000u);

  const std::vector<std::string> lines = DecodeTables({{"GPOS", table}});
  EXPECT_EQ(Filter(lines, "GPOS lookup"),
            (std::vector<std::string>{"GPOS lookup 0 2 ext=0 flags=0 mfs=- subtables=1",
                                      "GPOS lookup 1 2 ext=0 flags=0 mfs=- subtables=1",
                                      "GPOS lookup 2 2 ext=1 flags=0 mfs=- subtables=1",
                                      "GPOS lookup 3 2 ext=0 flags=0 mfs=- subtables=1",
                                      "GPOS lookup 4 2 ext=1 flags=0 mfs=- subtables=1"}));
  EXPECT_EQ(Filter(lines, "GPOS pairs"),
            (std::vector<std::string>{"GPOS pairs 0 2000", "GPOS pairs 1 5000", "GPOS pairs 2 9000",
                                      "GPOS pairs 3 3000", "GPOS pairs 4 7000"}));
}

TEST_F(WriterTest, AFeatureListPastSixtyFourKilobytesRaisesAndWritesNothing) {
  TGPOSPairLookup* kern = PairLookup({1}, {2}, -10);
  std::vector<TOpenTypeFeature*> features;
  // A Feature table here takes 4 + 2*1000 = 2,004 bytes and the count and records before them 2 +
  // 40*6 = 242. Counted from 0, feature 32 starts at 242 + 32*2,004 = 64,370 and fits; feature 33
  // lands at 66,374, the number in the message.
  for (int i = 0; i < 40; ++i) {
    TOpenTypeFeature* feature = Feature("kern", {});
    for (int k = 0; k < 1000; ++k) feature->Lookups().Add(kern);
    features.push_back(feature);
  }
  Language("latn", "dflt", features);
  Prepare();
  TOpenTypeFeatureSetWriter writer(&Set());
  TMemoryStream out;
  // Four bytes ahead of the table, so the size shows whether the failed save added anything.
  WriteUInt32BE(out, 0x12345678);
  try {
    writer.SavePreparedToStream(out);
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(std::string(e.what()), "GPOS FeatureList: Feature table offset 66374 exceeds 65535");
  }
  EXPECT_EQ(out.Size(), 4);
}

// ---- GDEF -----------------------------------------------------------------------------

TEST_F(WriterTest, GDEFVersionAndHeaderFollowWhatThereIsToWrite) {
  struct Case {
    const char* Name;
    bool FilterClass;
    bool Store;
    std::vector<std::string> Expected;
    int64_t Size;
  };
  // Version 1.0 has a 12-byte header, and 1.2 adds the two-byte mark sets offset. The 4 + 4 + 8
  // after it are the mark sets' format and count, one 32-bit offset and the Coverage of two
  // glyphs. A size of -1 is not checked.
  const std::vector<Case> cases = {
      {"nothing", false, false, {"GDEF version 1.0"}, 12},
      {"filter class", true, false, {"GDEF version 1.2", "GDEF markset 0 g3 g5"}, 14 + 4 + 4 + 8},
      {"store", false, true, {"GDEF version 1.3", "GDEF varstore 0 1"}, -1},
      {"store and class", true, true, {"GDEF version 1.3", "GDEF markset 0 g3 g5", "GDEF varstore 0 1"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeFont(8);
    if (c.FilterClass) Set().FilterClasses().Add(Class("marks", {5, 3}));
    if (c.Store) {
      UsedAxis();
      fFont->ItemVariationStore().ItemVariationDataSubtables().Add();
    }
    const std::vector<uint8_t> table = WriteGDEF();
    EXPECT_EQ(DecodeTables({{"GDEF", table}}), c.Expected);
    if (c.Size >= 0) {
      EXPECT_EQ(static_cast<int64_t>(table.size()), c.Size);
    }
    for (const size_t field : {4, 6, 8, 10}) EXPECT_EQ(U16(table, field), 0) << field;  // nothing classified
    // A 1.3 header has a place for the mark sets offset even without filter classes, and the
    // writer points it to a table with no sets instead of leaving it 0.
    if (c.Store && !c.FilterClass) {
      // An empty MarkGlyphSetsDef right after the 18-byte header.
      EXPECT_EQ(U16(table, 12), 18);
      EXPECT_EQ(U16(table, 18), 1);
      EXPECT_EQ(U16(table, 20), 0);
    }
  }
}

TEST_F(WriterTest, GDEFGlyphClassesAndCaretsInAnchorOrder) {
  const TGlyphOpenTypeType types[] = {TGlyphOpenTypeType::gotUnassigned, TGlyphOpenTypeType::gotBase,
                                      TGlyphOpenTypeType::gotLigature, TGlyphOpenTypeType::gotMark,
                                      TGlyphOpenTypeType::gziZavionent};
  // Glyph i gets types[i], so the decoded classes equal the glyph ids; the unassigned glyph 0 has
  // no entry.
  for (int i = 0; i < 5; ++i) fFont->Items(i)->SetOTType(types[i]);
  TAnchorClass* caret = Set().AnchorClasses().ForceClass("caret");
  const int xs[] = {300, 100, 200};
  // Slots 0, 1 and 2 hold 300, 100 and 200, and the carets are written by slot, not sorted by
  // position.
  for (int k = 0; k < 3; ++k) Set().Anchors().ForceAnchor(fFont->Items(2), caret, false, k, nullptr)->SetXCoord(xs[k]);
  // Glyph 7 gets no type above and no class in the output, yet its caret is written.
  Set().Anchors().ForceAnchor(fFont->Items(7), caret, false, 0, nullptr)->SetXCoord(50);
  const std::vector<uint8_t> table = WriteGDEF();
  EXPECT_EQ(DecodeTables({{"GDEF", table}}),
            (std::vector<std::string>{"GDEF version 1.0", "GDEF glyphclass g1=1 g2=2 g3=3 g4=4",
                                      "GDEF carets g2 300,100,200", "GDEF carets g7 50"}));
  // The class table follows the 12-byte header directly. The attachment list and the mark
  // attachment classes are absent, so their offsets are 0.
  EXPECT_EQ(U16(table, 4), 12);
  EXPECT_EQ(U16(table, 6), 0);
  EXPECT_EQ(U16(table, 10), 0);
}

TEST_F(WriterTest, GDEFSetGlyphClassKeepsMarksAndRefusesOtherClasses) {
  TGDEFOpenTypeFeatureSetWriter writer(&Set());
  TOTClassDef classDef;
  // What a second class does depends on the first: 1 gives way to 2, 3 stays without an error, and
  // 4 raises.
  writer.SetGlyphClass(classDef, 5, 1);
  writer.SetGlyphClass(classDef, 5, 2);  // moves
  EXPECT_EQ(classDef.ClassOf(5), 2);
  writer.SetGlyphClass(classDef, 6, 3);
  writer.SetGlyphClass(classDef, 6, 1);  // a mark stays a mark
  EXPECT_EQ(classDef.ClassOf(6), 3);
  writer.SetGlyphClass(classDef, 7, 4);
  try {
    writer.SetGlyphClass(classDef, 7, 1);
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot add glyphid \"7\" to class \"1\" because it is already defined in class \"4\"");
  }
}

}  // namespace
}  // namespace vc
