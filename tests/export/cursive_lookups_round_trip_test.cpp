// Cursive lookups that give one glyph different anchors
// (tests/data/export/cursive-lookups.ttf, made by
// tests/export/oracle/cursive_lookups.py): the import keeps each lookup's
// anchors apart, lookups with the same anchors share them, and the export
// (straight, after the project stream and after an undo snapshot) writes
// every cursive lookup as the source has it (ttx-equal) and shapes as the
// source does under hb-shape. VC_KEEP_EXPORTS=<folder> keeps the project
// file (a seed of the project fuzzer).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

const std::string kFixture = std::string(VC_TEST_DATA_DIR) + "/export/cursive-lookups.ttf";

class CursiveLookupsRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  }

  // Imported as read, glyph names too.
  static void Import(TFontContainer& aFont, const std::string& aPath = kFixture) {
    TOpenTypeImporter importer(&aFont);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
  }

  // The cursive subtable of the lookup named aName: the font's lookups are
  // arabCurs, latnCurs and latnAgain, in this order.
  static TGPOSCursiveLookupSub& SubTableOf(TFontContainer& aFont, const std::string& aName) {
    const std::vector<std::string> names{"arabCurs", "latnCurs", "latnAgain"};
    const auto at = std::find(names.begin(), names.end(), aName);
    TFeatureSetLookupList& lookups = aFont.FeatureSet().Lookups();
    const int32_t index = static_cast<int32_t>(at - names.begin());
    if (at == names.end() || index >= lookups.Count() || !lookups[index] || lookups[index]->SubTables().Count() != 1)
      throw Exception("no cursive lookup " + aName);
    auto* sub = dynamic_cast<TGPOSCursiveLookupSub*>(lookups[index]->SubTables()[0]);
    if (!sub) throw Exception("no cursive lookup " + aName);
    return *sub;
  }

  // The entry (exit) anchor of aGlyph in the subtable's class.
  static std::pair<int, int> AnchorOf(TFontContainer& aFont, const std::string& aLookup, const std::string& aGlyph,
                                      bool aEntry) {
    TGlyphContainer* glyph = nullptr;
    if (!aFont.GlyphByName(aGlyph, glyph) || !glyph) throw Exception("no glyph " + aGlyph);
    const TOTGPOSAnchor* anchor = aFont.FeatureSet().Anchors().FindAnchor(
        glyph, SubTableOf(aFont, aLookup).AnchorClass(), aEntry, 0, nullptr);
    if (!TOTGPOSAnchor::IsSet(anchor)) return {-9999, -9999};
    return {anchor->XCoord(), anchor->YCoord()};
  }

  // Exports aFont and answers what the comparison with aSource printed.
  std::string ExportAndCompare(TFontContainer& aFont, const std::string& aName,
                               const std::string& aSource = kFixture) {
    TCustomTTFExportOptions options;
    options.ExcludeUnusedGlyphs = false;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    TOpenTypeExporter exporter(aFont, options, nullptr);
    const std::string file = out.Path() + "/" + aName + ".ttf";
    exporter.ExportToFile(file);
    const auto check = testing::RunOracle("export/oracle/cursive_lookups.py", {"--compare", aSource, file});
    EXPECT_EQ(check.Status, 0);
    return check.Output;
  }

  testing::TTempFolder home{"vc-cursive-home"};
  testing::TTempFolder out{"vc-cursive-out"};
};

TEST_F(CursiveLookupsRoundTrip, EachLookupKeepsItsAnchorsAndLookupsThatAgreeShareThem) {
  TFontContainer font;
  Import(font);
  const TAnchorClassList& classes = font.FeatureSet().AnchorClasses();
  // arabCurs in the entry/exit class, latnCurs in a class of its own that
  // latnAgain (the same anchors for b and c) shares.
  ASSERT_EQ(classes.CursiveCount(), 2);
  EXPECT_EQ(SubTableOf(font, "arabCurs").AnchorClass(), classes.EntryExitClass());
  EXPECT_EQ(SubTableOf(font, "latnCurs").AnchorClass(), classes.CursiveClass(1));
  EXPECT_EQ(SubTableOf(font, "latnAgain").AnchorClass(), classes.CursiveClass(1));
  struct TCase {
    const char* Lookup;
    const char* Glyph;
    bool Entry;
    std::pair<int, int> Anchor;
  };
  const TCase cases[] = {
      {"arabCurs", "a", false, {500, 100}}, {"latnCurs", "a", false, {452, 500}},
      {"arabCurs", "b", true, {0, 100}},    {"latnCurs", "b", true, {10, 480}},
      {"arabCurs", "b", false, {600, 120}}, {"latnCurs", "b", false, {580, -40}},
      {"arabCurs", "c", true, {20, 120}},   {"latnAgain", "c", true, {-30, 10}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(AnchorOf(font, c.Lookup, c.Glyph, c.Entry), c.Anchor) << c.Lookup << " " << c.Glyph;
  EXPECT_EQ(ExportAndCompare(font, "imported"), "ok\n");
}

TEST_F(CursiveLookupsRoundTrip, ProjectStreamAndUndoSnapshotKeepTheAnchorsPerLookup) {
  TFontContainer font;
  Import(font);
  TMemoryStream project;
  font.FeatureSet().SaveToProjectStreamEx(project);

  // Read into a font of the same glyphs whose own feature set is replaced.
  TFontContainer loaded;
  Import(loaded);
  project.SetPosition(0);
  loaded.FeatureSet().LoadFromProjectStreamEx(project);
  ASSERT_EQ(loaded.FeatureSet().AnchorClasses().CursiveCount(), 2);
  EXPECT_EQ(AnchorOf(loaded, "latnCurs", "b", true), std::make_pair(10, 480));
  EXPECT_EQ(AnchorOf(loaded, "arabCurs", "b", true), std::make_pair(0, 100));
  EXPECT_EQ(ExportAndCompare(loaded, "project"), "ok\n");

  // A project file, opened into a new font.
  const std::string file = out.Path() + "/cursive-lookups.vlp";
  {
    TVellumcraftProject saving;
    saving.SetFontContainer(&font);
    saving.SetFileName(file);
    ASSERT_TRUE(saving.SaveToFile());
    saving.SetFontContainer(nullptr);
  }
  if (const char* keep = getenv("VC_KEEP_EXPORTS"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / "cursive-lookups.vlp",
                               std::filesystem::copy_options::overwrite_existing);
  TFontContainer opened;
  TVellumcraftProject opening;
  opening.SetFontContainer(&opened);
  opening.SetFileName(file);
  opening.LoadFromFile();
  opening.SetFontContainer(nullptr);
  ASSERT_EQ(opened.FeatureSet().AnchorClasses().CursiveCount(), 2);
  EXPECT_EQ(ExportAndCompare(opened, "opened"), "ok\n");

  // The snapshot an undo of the feature set restores.
  TMemoryStream snapshot;
  font.FeatureSet().SaveToProjectStreamRecent(snapshot);
  font.FeatureSet().Clear(true);
  snapshot.SetPosition(0);
  font.FeatureSet().LoadSnapshot(snapshot);
  EXPECT_EQ(ExportAndCompare(font, "snapshot"), "ok\n");
}

// Installed fonts with several cursive lookups export them as read.
TEST_F(CursiveLookupsRoundTrip, RealFontsExportTheirCursiveLookupsAsRead) {
  for (const std::string path : {"/usr/share/fonts/truetype/noto/NotoSansNewa-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansIndicSiyaqNumbers-Regular.ttf"}) {
    if (!std::filesystem::exists(path)) continue;
    TFontContainer font;
    Import(font, path);
    EXPECT_EQ(ExportAndCompare(font, std::filesystem::path(path).stem().string(), path), "ok\n") << path;
  }
}

TEST_F(CursiveLookupsRoundTrip, DamagedCursiveRecordsAreRefused) {
  TFontContainer font;
  Import(font);
  TMemoryStream project;
  font.FeatureSet().SaveToProjectStreamRecent(project);
  // The tag before the further classes, then the one before the subtables'
  // records (count, then lookup, subtable and class id per record).
  std::string bytes(static_cast<size_t>(project.Size()), '\0');
  project.SetPosition(0);
  project.ReadBuffer(bytes.data(), project.Size());
  const std::string tag = "sruc";
  const size_t first = bytes.find(tag);
  const size_t second = first == std::string::npos ? first : bytes.find(tag, first + 4);
  ASSERT_NE(second, std::string::npos);
  struct TCase {
    const char* What;
    size_t At;
    int32_t Value;
  };
  const TCase cases[] = {
      {"a class id naming no class", second + 16, -7},
      {"a class id of a mark class", second + 16, 0},
      {"a subtable index past the lookup's", second + 12, 5},
      {"a negative class count", first + 4, -1},
  };
  for (const TCase& c : cases) {
    TMemoryStream damaged;
    damaged.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    damaged.SetPosition(static_cast<int64_t>(c.At));
    damaged.WriteBuffer(&c.Value, 4);
    damaged.SetPosition(0);
    TFontContainer other;
    Import(other);
    EXPECT_THROW(other.FeatureSet().LoadFromProjectStreamRecent(damaged, 12), EReadException) << c.What;
  }
}

}  // namespace
}  // namespace vc
