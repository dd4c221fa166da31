// Emptying the font's glyph list and taking single glyphs out of it through
// the list's own calls: nothing the font keeps (character map, variation
// sequences, glyph anchors, name look-up) may go on pointing at a glyph that
// left. Under ASan a stale pointer shows as a use after free in the look-ups
// below or when the font is freed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

class FontContainerClear : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    for (const char* name : {".notdef", "A", "B", "acutecomb"}) fFont->AddGlyph()->SetName(name);
    fFont->AddCharacter(0x41, 1);
    fFont->AddCharacter(0x391, 1);
    fFont->AddCharacter(0x42, 2);
    fFont->AddCharacter(0x301, 3);
    fFont->UniVarSequences().AddSequence(0x41, 0xFE00, fFont->Items(1));
    TAnchorClass* top = fFont->FeatureSet().AnchorClasses().ForceClass("top");
    fFont->FeatureSet().Anchors().ForceAnchorSet(fFont->Items(1), top, false);
    fFont->FeatureSet().Anchors().ForceAnchorSet(fFont->Items(3), top, true);
    fFont->EndUpdate(false);
  }
  void TearDown() override {
    fFont.reset();  // frees the map: must not reach a freed glyph
    TGarbageCollector::SetActive(true);
  }

  // Every character, sequence and anchor set refers to a glyph still listed.
  void ExpectOnlyLiveGlyphs() {
    auto listed = [&](const TGlyphContainer* g) { return fFont->IndexOf(g) >= 0; };
    for (int32_t i = 0; i < fFont->Characters().Count(); ++i) {
      TCharacterContainer* c = fFont->Characters().GetItem(i);
      EXPECT_TRUE(listed(c->Glyph())) << "character U+" << std::hex << c->Codepoint();
    }
    for (int32_t i = 0; i < fFont->UniVarSequences().Count(); ++i)
      EXPECT_TRUE(listed(fFont->UniVarSequences().Items(i).Glyph)) << "sequence " << i;
    TGlyphAnchors& anchors = fFont->FeatureSet().Anchors();
    for (int i = 0; i < anchors.Count(); ++i) EXPECT_TRUE(listed(anchors.Items(i).Glyph())) << "anchors " << i;
  }

  std::unique_ptr<TFontContainer> fFont;
};

TEST_F(FontContainerClear, GlyphsLeaveTheListWithEverythingThatRefersToThem) {
  struct Case {
    const char* Path;
    std::function<void(TFontContainer&, std::unique_ptr<TGlyphContainer>&)> Remove;
    bool InBracket;
    std::vector<std::string> GlyphsLeft;
    std::vector<int64_t> CodepointsLeft;  // in map order
    int32_t SequencesLeft;
    int AnchorSetsLeft;
  };
  const std::vector<Case> cases = {
      {"Clear", [](TFontContainer& f, auto&) { f.Clear(); }, false, {}, {}, 0, 0},
      {"Clear in a bracket", [](TFontContainer& f, auto&) { f.Clear(); }, true, {}, {}, 0, 0},
      {"Delete A", [](TFontContainer& f, auto&) { f.Delete(1); }, false, {".notdef", "B", "acutecomb"},
       {0x42, 0x301}, 0, 1},
      {"Delete acutecomb", [](TFontContainer& f, auto&) { f.Delete(3); }, true, {".notdef", "A", "B"},
       {0x41, 0x42, 0x391}, 1, 1},
      {"Extract A", [](TFontContainer& f, auto& out) { out.reset(f.Extract(1)); }, false,
       {".notdef", "B", "acutecomb"}, {0x42, 0x301}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    TearDown();
    SetUp();
    std::unique_ptr<TGlyphContainer> extracted;
    if (c.InBracket) fFont->BeginUpdate();
    c.Remove(*fFont, extracted);
    if (c.InBracket) fFont->EndUpdate(false);

    std::vector<std::string> names;
    for (TGlyphContainer* g : fFont->List()) names.push_back(g->Name());
    EXPECT_EQ(names, c.GlyphsLeft);
    std::vector<int64_t> codepoints;
    for (int32_t i = 0; i < fFont->Characters().Count(); ++i)
      codepoints.push_back(fFont->Characters().GetItem(i)->Codepoint());
    EXPECT_EQ(codepoints, c.CodepointsLeft);
    EXPECT_EQ(fFont->UniVarSequences().Count(), c.SequencesLeft);
    EXPECT_EQ(fFont->FeatureSet().Anchors().Count(), c.AnchorSetsLeft);
    ExpectOnlyLiveGlyphs();

    // Look-ups by code point and name answer only with listed glyphs.
    TGlyphContainer* glyph = nullptr;
    EXPECT_EQ(fFont->GlyphByCodepoint(0x41, glyph), c.CodepointsLeft.size() == 3);
    EXPECT_EQ(fFont->CharacterByCodepoint(0x391) != nullptr, c.CodepointsLeft.size() == 3);
    EXPECT_EQ(fFont->GlyphIndexByName("A"), c.GlyphsLeft.size() == 3 && c.GlyphsLeft[1] == "A" ? 1 : -1);
    if (extracted) {
      EXPECT_EQ(extracted->Name(), "A");
      EXPECT_TRUE(extracted->CodePoints().IsEmpty()) << "a glyph handed out keeps no code points of the font";
    }
  }
}

TEST_F(FontContainerClear, ClearInsideAFastNameSearchForgetsTheNames) {
  fFont->BeginFastGlyphNameSearch();
  EXPECT_EQ(fFont->GlyphIndexByName("B"), 2);
  fFont->Clear();
  TGlyphContainer* glyph = nullptr;
  EXPECT_FALSE(fFont->GlyphByName("B", glyph));
  EXPECT_EQ(glyph, nullptr);
  fFont->EndFastGlyphNameSearch();
}

TEST_F(FontContainerClear, AClearedFontTakesNewGlyphsAndCharacters) {
  fFont->Clear();
  fFont->BeginUpdate();
  fFont->AddGlyph()->SetName("C");
  fFont->AddCharacter(0x43, 0);
  fFont->EndUpdate(false);
  TGlyphContainer* glyph = nullptr;
  ASSERT_TRUE(fFont->GlyphByCodepoint(0x43, glyph));
  EXPECT_EQ(glyph->Name(), "C");
  EXPECT_FALSE(fFont->GlyphByCodepoint(0x41, glyph));
}

}  // namespace
}  // namespace vc
