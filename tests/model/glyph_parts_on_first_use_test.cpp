// The parts most glyphs of a font never have (colour layers, SVG document,
// reference images, formulas, note, sort name, a layer's own selection) are
// made on first use: a glyph that never had them reads empty ones, and the
// operations on it report the same changes as on a glyph that has them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using GS = TGlyphContainerState;
using LS = TLayerState;

class GlyphPartsOnFirstUse : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    fFont.GlobalMetrics().fUnitsPerEm = 1000;
    fFont.ForceDefaultInstance();
    fFont.BeginUpdate();
    fPlain = fFont.AddGlyph();
    fPlain->SetName("plain");
    fOther = fFont.AddGlyph();
    fOther->SetName("other");
    // A glyph whose rare parts were made and emptied again: the reference
    // for what a glyph without them must do.
    fEmptied = fFont.AddGlyph();
    fEmptied->SetName("emptied");
    fEmptied->EditColorGlyphs().Add(fOther, 0);
    fEmptied->EditColorGlyphs().Clear();
    fEmptied->EditColorSVGDocument().Clear();
    fEmptied->SetGlyphNote("n");
    fEmptied->SetGlyphNote("");
    NextBracket();
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  void NextBracket() {
    fFont.EndUpdate(false);
    fFont.BeginUpdate();
  }

  TFontContainer fFont;
  TGlyphContainer* fPlain = nullptr;
  TGlyphContainer* fOther = nullptr;
  TGlyphContainer* fEmptied = nullptr;
};

TEST_F(GlyphPartsOnFirstUse, AGlyphWithoutThemReadsEmptyOnes) {
  const TGlyphContainer& plain = *fPlain;
  EXPECT_EQ(plain.ColorGlyphs().Count(), 0);
  EXPECT_TRUE(plain.ColorSVGDocument().Bytes().empty());
  EXPECT_EQ(plain.ReferenceArtwork().Count(), 0);
  EXPECT_FALSE(plain.HasColor());
  EXPECT_FALSE(plain.UsesColor(0));
  EXPECT_EQ(plain.HostColorLayerCount(), 0);
  for (int32_t metric = -1; metric <= 6; ++metric) EXPECT_EQ(plain.HostExpression(metric), "") << metric;
  EXPECT_EQ(plain.GlyphNote(), "");
  EXPECT_EQ(plain.SortName(), "");

  // Parts made for one glyph are its own.
  fOther->EditColorGlyphs().Add(fPlain, 1);
  fOther->SetExpressionRSB("  plain ");
  fOther->SetSortName("s");
  EXPECT_EQ(plain.ColorGlyphs().Count(), 0);
  EXPECT_EQ(plain.ExpressionRSB(), "");
  EXPECT_EQ(fOther->ExpressionRSB(), "plain");
  EXPECT_EQ(fOther->HostExpression(TOutlineMetrics::mRSB), "plain");
  EXPECT_EQ(fOther->SortName(), "s");
  EXPECT_TRUE(fOther->UsesColor(1));
  fOther->ClearExpressions();
  EXPECT_EQ(fOther->ExpressionRSB(), "");
}

// Each operation runs on the glyph without parts and on the one whose parts
// were emptied: the states entered and the parts read afterwards agree.
TEST_F(GlyphPartsOnFirstUse, OperationsReportAsOnAGlyphThatHasThem) {
  struct TCase {
    const char* Name;
    std::function<void(TGlyphContainer&)> Run;
  };
  const std::vector<TCase> cases = {
      {"clear colour layers", [](TGlyphContainer& g) { g.ClearColorGlyphs(); }},
      {"clear colour", [](TGlyphContainer& g) { g.ClearColor(); }},
      {"empty SVG document read",
       [](TGlyphContainer& g) {
         TMemoryStream s;
         WriteUInt32BE(s, 0);
         s.SetPosition(0);
         g.ColorSVGDocumentFromStreamEx(s);
       }},
      {"empty colour list read",
       [](TGlyphContainer& g) {
         TMemoryStream s;
         WriteInt32(s, 0);
         s.SetPosition(0);
         g.LoadColorDataFromStream(s);
       }},
      {"colour layer selected", [](TGlyphContainer& g) { g.HostColorSelection().AddSelection(0); }},
      {"empty formula set", [](TGlyphContainer& g) { g.SetExpressionAW(" "); }},
      {"sort name emptied", [](TGlyphContainer& g) { g.SetSortName(""); }},
      {"colour layer added", [this](TGlyphContainer& g) { g.EditColorGlyphs().Add(fOther, 0); }},
  };
  fFont.UpdateIndexes();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> seen;
    for (TGlyphContainer* glyph : {fPlain, fEmptied}) {
      NextBracket();
      c.Run(*glyph);
      const TGlyphContainer& g = *glyph;
      std::string text;
      text += g.States().Contains(GS::gsPropertyChanged) ? "property " : "";
      text += g.ColorGlyphs().States().Contains(LS::lsSelectionChanged) ? "colour-selection " : "";
      text += "layers " + std::to_string(g.ColorGlyphs().Count());
      text += " svg " + std::to_string(g.ColorSVGDocument().Bytes().size());
      text += " aw '" + g.ExpressionAW() + "'";
      seen.push_back(text);
    }
    EXPECT_EQ(seen[0], seen[1]);
  }
}

// A layer's own selection is made when something is selected in it; until
// then, clearing it (a new outline read, layers copied) empties only the
// glyph's colour-layer and anchor selections, as clearing a made one does.
TEST_F(GlyphPartsOnFirstUse, LayerSelectionClearedBeforeItWasMade) {
  TGlyphLayerMaster* layer = fPlain->Layers()->DefaultMaster();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->OwnSelectionIfMade(), nullptr);
  fPlain->AnchorSelection().AddSelection(0, true, 0);
  fPlain->HostColorSelection().AddSelection(0);
  layer->ClearOwnSelection();
  EXPECT_EQ(layer->OwnSelectionIfMade(), nullptr);
  EXPECT_EQ(fPlain->AnchorSelection().Count(), 0);
  EXPECT_EQ(fPlain->HostColorSelection().Count(), 0);
  layer->PreventSelectionOutOfBounds();
  EXPECT_EQ(layer->OwnSelectionIfMade(), nullptr);

  // Made on first use, it keeps its items and reports its changes as a
  // layer state.
  NextBracket();
  layer->GetSelection().AddElementSelection(0);
  ASSERT_NE(layer->OwnSelectionIfMade(), nullptr);
  EXPECT_TRUE(layer->States().Contains(LS::lsSelectionChanged));
  EXPECT_EQ(layer->GetSelection().ElementSelection().Count(), 1);
  fPlain->AnchorSelection().AddSelection(1, false, 0);
  layer->ClearOwnSelection();
  EXPECT_EQ(layer->GetSelection().ElementSelection().Count(), 0);
  EXPECT_EQ(fPlain->AnchorSelection().Count(), 0);
}

}  // namespace
}  // namespace vc
