// The layout sets of imported real fonts through the feature set's project
// and undo streams: format 12 written, read into a fresh set of the same
// font and written again gives the same bytes; a master's and a glyph
// deletion undone through their records restore the set exactly; every glyph of a mark
// coverage gets the mark type (fontTools lists the coverages).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "support/oracle.h"
#include "tables/open_type_importer_test_support.h"
#include "variation/font_master.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::FileBytes;
using testing::TImport;

std::vector<uint8_t> Saved(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
};

TEST(FeatureSetStreamsFonts, ImportedSetsRoundTripByteForByte) {
  for (const char* path : kFonts) {
    if (!::vc::testing::Installed(path)) continue;
    SCOPED_TRACE(path);
    TImport import;
    ASSERT_EQ(import.Run(FileBytes(path)), "");
    TOpenTypeFeatureSet& set = import.Font.FeatureSet();
    ASSERT_GT(set.Lookups().Count(), 0);
    const std::vector<uint8_t> first = Saved(set);
    TOpenTypeFeatureSet copy(&import.Font);
    TBytesStream stream(first);
    copy.LoadFromProjectStreamEx(stream);
    EXPECT_EQ(Saved(copy), first);
    EXPECT_TRUE(copy.EqualContent(set));
  }
}

TEST(FeatureSetStreamsFonts, MasterDeletionUndoneThroughItsRecord) {
  const char* path = kFonts[3];
  VC_REQUIRE_FILE(path);
  TImport import;
  ASSERT_EQ(import.Run(FileBytes(path)), "");
  TFontContainer& font = import.Font;
  TOpenTypeFeatureSet& set = font.FeatureSet();
  ASSERT_GT(font.FontMasters().Count(), 2);
  const std::vector<uint8_t> before = Saved(set);
  // The last master other than the default (Inter's kerning varies there).
  TFontMaster* master = nullptr;
  for (int m = 0; m < font.FontMasters().Count(); ++m)
    if (&font.FontMasters()[m] != font.FontMasters().DefaultMaster()) master = &font.FontMasters()[m];
  ASSERT_NE(master, nullptr);
  master->MarkForDeletion();
  TMemoryStream undo;
  set.SaveToUndoStreamMasters(undo);
  set.DeleteMaster(master);
  EXPECT_NE(Saved(set), before);
  undo.SetPosition(0);
  set.LoadFromUndoStreamMasters(undo);
  EXPECT_EQ(Saved(set), before);
}

// Deleting glyphs as the font document does (marked in a bracket, the
// set's undo record written, the glyphs removed when the bracket closes)
// and undoing it (glyphs back at their indexes, then the record read) gives
// the set as it was. The glyphs taken are the bases of kerning pairs,
// ligature components and marks where the font has them by these names,
// and every 9th glyph besides.
TEST(FeatureSetStreamsFonts, GlyphDeletionUndoneThroughItsRecord) {
  static const char* const kNamed[] = {"A", "T", "V", "f", "i", "l", "uni0301", "acutecomb", "uni0627",
                                       "uni0644", "uni064E", "alef-ar", "lam-ar", "fatha-ar"};
  int tested = 0;
  for (const char* path : kFonts) {
    if (!::vc::testing::Installed(path)) continue;
    SCOPED_TRACE(path);
    TImport import;
    ASSERT_EQ(import.Run(FileBytes(path)), "");
    TFontContainer& font = import.Font;
    const std::vector<uint8_t> before = Saved(font.FeatureSet());
    const int32_t classesBefore = font.FeatureSet().GlyphClasses().Count();
    std::set<int32_t> doomed;
    for (const char* name : kNamed) {
      TGlyphContainer* glyph = nullptr;
      if (font.GlyphByName(name, glyph)) doomed.insert(glyph->GlyphIndex());
    }
    for (int32_t i = 5; i < font.Count(); i += 9) doomed.insert(i);
    std::vector<std::string> names;
    for (const int32_t i : doomed) names.push_back(font.Items(i)->Name());

    const int32_t glyphCount = font.Count();
    TMemoryStream record;
    font.BeginUpdate();
    for (const int32_t i : doomed) font.Items(i)->MarkForDeletion();
    font.SaveOTLFMarkedForDeletion(record);
    font.EndUpdate(false);
    ASSERT_EQ(font.Count(), glyphCount - static_cast<int32_t>(doomed.size()));
    EXPECT_NE(Saved(font.FeatureSet()), before);

    font.BeginUpdate();
    size_t k = 0;
    for (const int32_t i : doomed) font.InsertGlyph(i)->SetName(names[k++]);
    font.EndUpdate(false);
    record.SetPosition(0);
    font.LoadKerningPairsUndo(record);
    EXPECT_EQ(record.Position(), record.Size());

    TOpenTypeFeatureSet expected(&font);
    TBytesStream stream(before);
    expected.LoadFromProjectStreamEx(stream);
    EXPECT_TRUE(font.FeatureSet().EqualContent(expected));
    EXPECT_EQ(Saved(font.FeatureSet()), before);
    // Writing the record and deleting split rules into per-glyph ones;
    // their new one-glyph classes do not stay.
    EXPECT_EQ(font.FeatureSet().GlyphClasses().Count(), classesBefore);
    ++tested;
  }
  VC_REQUIRE(tested > 0, "fonts-noto-core", "every font of the list");
}

// Every glyph of a MarkBasePos or MarkMarkPos mark coverage of Noto Sans
// (as fontTools reads it) is a mark once the imported set has marked the
// glyph flags (with the glyph types computed again).
TEST(FeatureSetStreamsFonts, MarkCoverageGlyphsAreMarks) {
  const char* path = kFonts[1];
  VC_REQUIRE_FILE(path);
  const testing::TOracleResult marks = testing::RunOracleCached("tables/oracle/mark_coverage_glyphs.py", {path});
  ASSERT_EQ(marks.Status, 0) << marks.Output;
  TImport import;
  ASSERT_EQ(import.Run(FileBytes(path)), "");
  import.Font.FeatureSet().MarkGlyphFlags(true);
  int checked = 0;
  for (const std::string& name : marks.Lines()) {
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(import.Font.GlyphByName(name, glyph)) << name;
    EXPECT_EQ(glyph->OTTypeCalc(), TGlyphOpenTypeType::gotMark) << name;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace vc
