// The feature-set optimizer after a real font's layout tables were read:
// the anchor classes the reader made per mark class merge and take the
// conventional names while every attachment stays as fontTools reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "layout/binary/otlf_reader.h"
#include "layout/lookups/attach_test_support.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphanchors.h"
#include "open_type_importer_test_support.h"
#include "support/oracle.h"
#include "tables/otlf_reader_gdef.h"
#include "tables/otlf_split.h"
#include "support/requires.h"

namespace vc {
namespace {

const char* const kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

// The attachment dump of attach_dump.py over the GPOS lookups (P<index>
// in the reader's list) still in the set.
std::vector<std::string> AttachmentsOf(TOpenTypeFeatureSet& aSet,
                                       const std::vector<const TAbstractFeatureSetLookup*>& aLookups) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < aLookups.size(); ++i) {
    const TAbstractFeatureSetLookup* lookup = aLookups[i];
    if (!lookup || !aSet.Lookups().Contains(lookup) || attachtest::LookupType(*lookup) == 0) continue;
    const std::string id = "P" + std::to_string(i);
    lines.push_back("lookup " + id + " " + std::to_string(attachtest::LookupType(*lookup)) + " " +
                    std::to_string(lookup->Flags() & ~lfUseMarkFilteringSet));
    for (int32_t k = 0; k < lookup->SubTables().Count(); ++k)
      attachtest::DumpSubTable(aSet, id, k, *lookup->SubTables().Get(k), lines);
  }
  return lines;
}

// A font imported with the importer, whose layout model is then read again
// as the importer reads it, keeping the GPOS reader's lookup list.
struct TReadFont {
  testing::TImport Import;
  std::vector<const TAbstractFeatureSetLookup*> GposLookups;

  explicit TReadFont(const std::string& aPath) {
    const std::vector<uint8_t> file = testing::FileBytes(aPath);
    EXPECT_EQ(Import.Run(file), "");
    TOpenTypeFeatureSet& set = Import.Font.FeatureSet();
    set.Clear(true);
    TMemoryStream gdef;
    attachtest::Fill(gdef, attachtest::TableBytes(file, "GDEF"));
    TGDEFOpenTypeFeatureSetReader(set).LoadFromStream(gdef);
    for (const char* tag : {"GSUB", "GPOS"}) {
      TOpenTypeFeatureFontStream stream;
      attachtest::Fill(stream, attachtest::TableBytes(file, tag));
      if (std::string(tag) == "GSUB") {
        TGSUBOpenTypeFeatureSetReader(set).LoadFromStream(stream);
        continue;
      }
      TGPOSOpenTypeFeatureSetReader reader(set);
      reader.LoadFromStream(stream);
      for (int32_t i = 0; i < reader.LookupList().Count(); ++i)
        GposLookups.push_back(reader.LookupList().Get(i).Lookup);
    }
  }
  TOpenTypeFeatureSet& Set() { return Import.Font.FeatureSet(); }

  std::vector<std::string> Attachments() { return AttachmentsOf(Set(), GposLookups); }

  // The names of the classes of the glyph's mark anchor sets.
  std::set<std::string> MarkClassesOf(int32_t aCodePoint) {
    std::set<std::string> names;
    TGlyphContainer* glyph = nullptr;
    if (!Import.Font.GlyphByCodepoint(aCodePoint, glyph)) return names;
    TVarAnchorSetList* sets = nullptr;
    if (!Set().Anchors().FindByGlyph(glyph, sets)) return names;
    for (int i = 0; i < sets->Count(); ++i)
      if (sets->Items(i).Mark()) names.insert(sets->Items(i).AnchorClass()->Name());
    return names;
  }
};

std::vector<std::string> WithoutGlyphsAndAxes(const std::vector<std::string>& aLines) {
  std::vector<std::string> rest;
  for (const std::string& line : aLines)
    if (line.rfind("glyph ", 0) != 0 && line.rfind("axis ", 0) != 0) rest.push_back(line);
  return rest;
}

TEST(FeatureSetOptimizerFonts, NotoSansAnchorClassesMergeWithEveryAttachmentKept) {
  VC_REQUIRE(!testing::FileBytes(kNotoSans).empty(), "fonts-noto-core", "Noto Sans");
  const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/attach_dump.py", {kNotoSans});
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> expected = WithoutGlyphsAndAxes(oracle.Lines());
  TReadFont font(kNotoSans);
  // The dump names glyphs as fontTools does.
  int32_t index = 0;
  for (const std::string& line : oracle.Lines())
    if (line.rfind("glyph ", 0) == 0) font.Import.Font.Items(index++)->SetName(line.substr(6));
  attachtest::ExpectSameLines(font.Attachments(), expected);
  const int classesBefore = font.Set().AnchorClasses().Count();

  font.Set().PrepareAfterLoad();
  attachtest::ExpectSameLines(font.Attachments(), expected);
  TAnchorClassList& classes = font.Set().AnchorClasses();
  EXPECT_LT(classes.Count(), classesBefore / 2);
  // Every anchor set and every mark subtable names a listed class.
  const auto listed = [&](const TAnchorClass* aClass) {
    return aClass == classes.EntryExitClass() || classes.IndexOf(aClass) >= 0;
  };
  for (int c = 0; c < font.Set().Anchors().Count(); ++c) {
    const TVarAnchorSetList& sets = font.Set().Anchors().Items(c).VarAnchorSetList();
    for (int i = 0; i < sets.Count(); ++i) EXPECT_TRUE(listed(sets.Items(i).AnchorClass()));
  }
  for (const TAbstractFeatureSetLookup* lookup : font.Set().Lookups())
    for (const TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
      if (const auto* mark = dynamic_cast<const TGPOSMarkToXXXLookupSub*>(sub)) {
        for (const TMarkBaseSetAnchorPair* pair : mark->Pairs()) EXPECT_TRUE(listed(pair->AnchorClass()));
      }

  // Noto Sans attaches cedilla and ogonek at "bottom" and the hook above
  // at "top"; the horn shares the class of U+0315, whose name the second
  // naming gives last. The carets keep their class.
  std::vector<std::string> names;
  for (const TAnchorClass* cls : classes.List()) names.push_back(cls->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"caret", "bottom", "stroke", "top", "caronslovak"}));
  const std::vector<std::pair<int32_t, std::set<std::string>>> marks = {
      {0x0301, {"top"}},    {0x030C, {"top"}},         {0x0309, {"top"}},         {0x0323, {"bottom"}},
      {0x0326, {"bottom"}}, {0x0327, {"bottom"}},      {0x0328, {"bottom"}},      {0x0338, {"stroke"}},
      {0x0335, {"stroke"}}, {0x0315, {"caronslovak"}}, {0x031B, {"caronslovak"}},
  };
  for (const auto& [codePoint, classNames] : marks) EXPECT_EQ(font.MarkClassesOf(codePoint), classNames) << codePoint;
}

// Fonts with ligature anchors (DejaVu Sans, the Arabic fonts), cursive
// attachment (Noto Nastaliq Urdu) and anchors that vary over masters
// (Inter): after the merge every mark still attaches where it did. The
// GPOS table alone is read into a font of the file's glyph order and axes,
// as the attachment reading tests do, so Inter keeps its master layers.
TEST(FeatureSetOptimizerFonts, MergedAnchorClassesKeepEveryAttachment) {
  for (const std::string path :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
        "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
        "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = attachtest::ReadFile(path);
    if (file.empty()) continue;
    const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/attach_dump.py", {path});
    ASSERT_EQ(oracle.Status, 0);
    attachtest::TAttachFont font;
    const std::vector<std::string> expected = attachtest::SetUpFromDump(font, oracle.Lines());
    font.LoadGdefStore(attachtest::TableBytes(file, "GDEF"));
    TGPOSOpenTypeFeatureSetReader reader(font.Set());
    TOpenTypeFeatureFontStream stream;
    attachtest::Fill(stream, attachtest::TableBytes(file, "GPOS"));
    ASSERT_NO_THROW(reader.LoadFromStream(stream));
    std::vector<const TAbstractFeatureSetLookup*> lookups;
    for (int32_t i = 0; i < reader.LookupList().Count(); ++i) lookups.push_back(reader.LookupList().Get(i).Lookup);
    const int classesBefore = font.Set().AnchorClasses().Count();

    font.Set().PrepareAfterLoad();
    attachtest::ExpectSameLines(AttachmentsOf(font.Set(), lookups), expected);
    EXPECT_LE(font.Set().AnchorClasses().Count(), classesBefore);
  }
}

TEST(FeatureSetOptimizerFonts, NotoSansDuplicatesAndZTagsAfterLoad) {
  VC_REQUIRE(!testing::FileBytes(kNotoSans).empty(), "fonts-noto-core", "Noto Sans");
  TReadFont font(kNotoSans);
  TOpenTypeFeatureSet& set = font.Set();
  // A copy of the first feature, listed by every language after it, and a
  // 'z' feature of the same lookups listed by a 'z' language.
  TOpenTypeFeature* first = set.Features().Get(0);
  TOpenTypeFeature* copy = set.AddFeature(first->Tag().Signature, false);
  TOpenTypeFeature* z = set.AddFeature(MakeOTTag("z123"), false);
  for (TAbstractFeatureSetLookup* lookup : first->Lookups()) {
    copy->Lookups().Insert(0, lookup);
    z->Lookups().Add(lookup);
  }
  int languages = 0;
  for (TOpenTypeFeatureScript* script : set.Scripts())
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
      aLanguage->Features().Add(copy);
      ++languages;
    });
  TOpenTypeFeatureScript* latn = set.Scripts().FindByTag(MakeOTTag("latn"));
  ASSERT_NE(latn, nullptr);
  latn->AddLanguage(MakeOTTag("z999"))->Features().Add(z);
  const int features = set.Features().Count();

  set.PrepareAfterLoad();
  EXPECT_EQ(set.Features().Count(), features - 2);
  EXPECT_EQ(set.Features().Get(0), first);
  EXPECT_FALSE(set.Features().Contains(copy));
  EXPECT_EQ(latn->Languages().FindByTag(MakeOTTag("z999")), nullptr);
  int holdingFirst = 0;
  for (TOpenTypeFeatureScript* script : set.Scripts())
    script->ForEachLanguage(
        [&](TOpenTypeFeatureLanguage* aLanguage) { holdingFirst += aLanguage->Features().Contains(first) ? 1 : 0; });
  EXPECT_EQ(holdingFirst, languages);
}

// What the exporter and the table writer do with a loaded font's set:
// prepare it, split it, and prepare each part for writing.
TEST(FeatureSetOptimizerFonts, SplitPartsPrepareForSave) {
  for (const char* path : {kNotoSans, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    SCOPED_TRACE(path);
    if (testing::FileBytes(path).empty()) continue;
    TReadFont font(path);
    TOpenTypeFeatureSet& set = font.Set();
    set.PrepareAfterLoad();
    set.PrepareBeforeSplit();
    TOpenTypeFeatureSplitter splitter(set);
    splitter.Split();
    for (TOpenTypeFeatureSet* part : {static_cast<TOpenTypeFeatureSet*>(&splitter.GSUBSet()),
                                      static_cast<TOpenTypeFeatureSet*>(&splitter.GPOSSet())}) {
      const int lookups = part->Lookups().Count();
      part->PrepareForSave();
      EXPECT_EQ(part->UpdateCount(), 0);
      EXPECT_GT(part->Features().Count(), 0);
      EXPECT_EQ(part->Lookups().Count(), lookups);
      for (int32_t i = 0; i < part->Features().Count(); ++i) {
        const TOpenTypeFeature* feature = part->Features().Get(i);
        EXPECT_EQ(feature->Id234(), i);
        if (i > 0) {
          EXPECT_LE(part->Features().Get(i - 1)->Tag().Signature, feature->Tag().Signature);
        }
        for (const TAbstractFeatureSetLookup* lookup : feature->Lookups())
          EXPECT_TRUE(part->Lookups().Contains(lookup));
      }
      for (int32_t i = 1; i < part->Scripts().Count(); ++i)
        EXPECT_LT(part->Scripts().Get(i - 1)->Tag().Signature, part->Scripts().Get(i)->Tag().Signature);
    }
  }
}

}  // namespace
}  // namespace vc
