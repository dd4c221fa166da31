// The entries of a glyph run live in slots of the run's store: a run shaped
// again takes no slot anew and shapes the same, and the entries freed while
// a run is shaped (ligature components, a glyph substituted by several,
// marks composed into their base), cleared with the run or freed with it
// leave no link to them behind, in the smart text or in the run. Freed
// slots are poisoned in the sanitizer build, so that a link left behind is
// reported where it is followed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "fontdata/smart_text.h"
#include "layout/otlf_featureset.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "open_type_importer_test_support.h"
#include "run_layout_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/fixture_files.h"
#include "support/requires.h"
#include "variation/font_masters.h"
#include "views/preview_layout.h"

namespace vc {
namespace {

struct TStoreCase {
  const char* Name;
  const char* Font;  // a fixture's file name, or a path under /usr/share/fonts/truetype/
  bool Fixture;
  const char* Text;
  // Above 1: the text repeated as the lines of a page, given as plain text
  // (a smart text holds fewer items), large enough to be shaped on threads.
  int Lines;
};

const TStoreCase kCases[] = {
    // A four-component ligature with a mark on it.
    {"LigatureWithAMark", "ligmark.ttf", true, "abcd\xCC\x81 abcd ab\xCC\x81" "cd", 1},
    // 'rlig' replaces a lam by two glyphs, 'liga' joins the four.
    {"SplitLamInALigature", "ligmark.ttf", true, "\xD8\xA7\xD9\x84\xD9\x84\xD9\x8E", 1},
    // A nested multiple substitution adds a glyph.
    {"MultipleSubstitution", "nestedmatch.ttf", true, "ebc abcd ebc", 1},
    // Marks composed into their base, ligatures, kerning, mark attachment.
    {"ComposedMarksAndLigatures", "dejavu/DejaVuSans.ttf", false,
     "e\xCC\x81 office affluent AVAT x\xCC\xA3\xCC\x81 \xD9\x84\xD8\xA7\n", 1},
    // Cursive chains.
    {"CursiveChains", "noto/NotoNastaliqUrdu-Regular.ttf", false,
     "\xD8\xA7\xD8\xB1\xD8\xAF\xD9\x88 \xD8\xA8\xDB\x8C\xD8\xA8\xDB\x92 \xD9\x86\xD8\xB3\xD8\xAA\xD8\xB9\xD9\x84\xDB\x8C"
     "\xD9\x82\n",
     1},
    // A page whose segments take their slots on threads.
    {"ThreadedPage", "dejavu/DejaVuSans.ttf", false,
     "Office affluent WAVE, x\xCC\xA3\xCC\x81 AVAT Typography \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
     "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 fi \xD7\xA9\xD7\x81\xD6\xB8\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D "
     "LTAV\n",
     48},
};

class ShapingEntryStore : public ::testing::TestWithParam<TStoreCase> {
protected:
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  TFontContainer* Load(const TStoreCase& aCase) {
    std::string path;
    if (aCase.Fixture) {
      path = testing::OracleFixtureFolder("tables/oracle/shaping_match_fixtures.py", "shaping-match-fixtures") + "/" +
             aCase.Font;
    } else {
      path = std::string("/usr/share/fonts/truetype/") + aCase.Font;
      if (!std::filesystem::exists(path)) return nullptr;
    }
    if (fImport.Run(testing::FileBytes(path)) != "") return nullptr;
    return &fImport.Font;
  }

  // The case's smart text (none for a page) and the run's text.
  static void Fill(const TStoreCase& aCase, TFontContainer& aFont, TGlyphRun& aRun, TSmartText& aText) {
    TBaseLayer* layer = aFont.FontMasters().DefaultMaster();
    if (aCase.Lines <= 1) {
      if (aText.Count() == 0) aText.SetText(aCase.Text);
      aRun.AddSmartText(aText, layer);
      return;
    }
    std::string page;
    for (int i = 0; i < aCase.Lines; ++i) page += aCase.Text;
    aRun.AddText(page, nullptr, layer);
  }

  // The case's text into aRun (cleared first), shaped as the preview shapes
  // (on threads where the run is large) and laid out as one line.
  static std::string Shape(const TStoreCase& aCase, TFontContainer& aFont, TGlyphRun& aRun, TSmartText& aText) {
    aRun.ClearAndInit(false);
    Fill(aCase, aFont, aRun, aText);
    aRun.Prepare(0);
    ShapePreviewRun(aFont.FeatureSet(), aRun, {}, nullptr, 0, true, SIZE_MAX);
    testing::LayOutSingleLine(aRun);
    return testing::RunDump(aRun);
  }

  static std::set<const TGlyphPositioning*> Entries(const TGlyphRun& aRun) {
    std::set<const TGlyphPositioning*> entries;
    for (int32_t s = 0; s < aRun.Count(); ++s)
      for (int32_t i = 0; i < aRun.Items(s)->Count(); ++i) entries.insert(aRun.Items(s)->Items(i));
    return entries;
  }

  // Every link of the text and the run names a live entry of the run or an
  // item of the text; following them reads nothing freed.
  static void ExpectNoLinkBehind(const TGlyphRun& aRun, const TSmartText& aText) {
    const std::set<const TGlyphPositioning*> entries = Entries(aRun);
    std::set<const TSmartChar*> items;
    for (int k = 0; k < aText.Count(); ++k) items.insert(aText.Items(k));
    const auto live = [&](const TSmartTextDestination* aGlyph) {
      return !aGlyph || entries.count(static_cast<const TGlyphPositioning*>(aGlyph)) > 0;
    };
    for (int k = 0; k < aText.Count(); ++k) {
      const TSmartChar* item = aText.Items(k);
      EXPECT_TRUE(live(item->Destination())) << "item " << k;
      for (const TSmartTextDestination* glyph : item->SourceOf()) EXPECT_TRUE(live(glyph)) << "item " << k;
    }
    for (const TGlyphPositioning* glyph : entries) {
      for (const TGlyphPositioning* link :
           {glyph->fPlacementGlyphMarkPos, glyph->fCursiveParent, glyph->fPlacementGlyphAdjkPos})
        EXPECT_TRUE(live(link)) << glyph->GlyphName();
      EXPECT_TRUE(!glyph->SourceItem() || items.count(glyph->SourceItem())) << glyph->GlyphName();
      for (const TSmartChar* item : glyph->DestinationItems()) EXPECT_TRUE(items.count(item)) << glyph->GlyphName();
      if (glyph->SourceItem()) {
        EXPECT_FALSE(glyph->GetGlyphsOfSource().empty()) << glyph->GlyphName();
      }
    }
  }

  static void ExpectTextUnlinked(const TSmartText& aText) {
    for (int k = 0; k < aText.Count(); ++k) {
      EXPECT_EQ(aText.Items(k)->Destination(), nullptr) << "item " << k;
      EXPECT_TRUE(aText.Items(k)->SourceOf().empty()) << "item " << k;
    }
  }

  testing::TImport fImport;
};

TEST_P(ShapingEntryStore, ASecondShapingTakesNoSlotAnewAndShapesTheSame) {
  const TStoreCase& c = GetParam();
  TFontContainer* font = Load(c);
  VC_REQUIRE(font, ::vc::testing::DebianPackageOf(std::string("/usr/share/fonts/truetype/") + c.Font), c.Font);
  TSmartText text;
  if (c.Lines > 1) {
    TGlyphRun page(font);
    Fill(c, *font, page, text);
    page.Prepare(0);
    EXPECT_TRUE(SettleRunForThreadedShaping(font->FeatureSet(), page, 0)) << "the page is shaped on one thread";
  }
  TGlyphRun run(font);
  const std::string first = Shape(c, *font, run, text);
  const size_t slots = run.EntrySlotCount(), chunks = run.EntryChunkCount();
  ASSERT_GT(slots, 0u);
  ExpectNoLinkBehind(run, text);
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(Shape(c, *font, run, text), first) << "shaping " << again + 2;
    EXPECT_EQ(run.EntrySlotCount(), slots) << "shaping " << again + 2;
    EXPECT_EQ(run.EntryChunkCount(), chunks) << "shaping " << again + 2;
    ExpectNoLinkBehind(run, text);
  }
  // A fresh run shapes what the reused one did.
  TGlyphRun fresh(font);
  EXPECT_EQ(Shape(c, *font, fresh, text), first);
}

TEST_P(ShapingEntryStore, FreedEntriesLeaveNoLinkBehind) {
  const TStoreCase& c = GetParam();
  TFontContainer* font = Load(c);
  VC_REQUIRE(font, ::vc::testing::DebianPackageOf(std::string("/usr/share/fonts/truetype/") + c.Font), c.Font);
  TSmartText text;
  auto run = std::make_unique<TGlyphRun>(font);
  // The entries the text made, before shaping frees some of them.
  Fill(c, *font, *run, text);
  const std::set<const TGlyphPositioning*> made = Entries(*run);
  run->Prepare(0);
  ShapePreviewRun(font->FeatureSet(), *run, {}, nullptr, 0, true, SIZE_MAX);
  testing::LayOutSingleLine(*run);
  ExpectNoLinkBehind(*run, text);
  const std::set<const TGlyphPositioning*> left = Entries(*run);
  size_t freed = 0;
  for (const TGlyphPositioning* glyph : made)
    if (!left.count(glyph)) {
      ++freed;
#if defined(__SANITIZE_ADDRESS__)
      EXPECT_TRUE(__asan_address_is_poisoned(glyph)) << "a freed entry's slot is open";
#endif
    }
  EXPECT_GT(freed, 0u) << "shaping freed no entry of the text";
  // Cleared while the text lives: the text keeps no destination.
  run->ClearAndInit(false);
  ExpectTextUnlinked(text);
  // Shaped again and freed with the run.
  Shape(c, *font, *run, text);
  ExpectNoLinkBehind(*run, text);
  run.reset();
  ExpectTextUnlinked(text);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ShapingEntryStore, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TStoreCase>& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace vc
