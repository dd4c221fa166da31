// The parts most glyphs of a font never have (colour layers, SVG document,
// reference images, formulas, note, sort name, tag, a layer's own selection,
// an outline's instructions) are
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

namespace vc {
namespace {

using GS = TGlyphContainerState;
using LS = TLayerState;

TOutlineBase& MainOutline(TGlyphContainer& aGlyph) { return aGlyph.Layers()->DefaultMaster()->Outline(); }

class GlyphPartsOnFirstUse : public ::testing::Test {
protected:
  void SetUp() override {
    testing::OpenTestFont(fFont);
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
    fEmptied->EditTagObject().SetTagIndex(2);
    fEmptied->EditTagObject().SetTagIndex(-1);
    fEmptied->EditTagObject().SetTagColor(0);
    fEmptied->EditTagObject().SetTagType(TTagType::ttNone);
    fEmptied->Layers()->DefaultMaster()->Outline().EditInstructionStream().Clear();
    NextBracket();
  }
  void TearDown() override {
    testing::CloseTestFont(fFont);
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
  EXPECT_TRUE(plain.TagObject().IsUntagged());
  EXPECT_FALSE(plain.TagObject().Available());
  const TOutlineBase& outline = plain.Layers()->DefaultMaster()->Outline();
  EXPECT_TRUE(outline.InstructionStream().Bytes().empty());
  EXPECT_FALSE(outline.HasHintingData());
  EXPECT_TRUE(outline.IsEmptyRecord());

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
  fOther->EditTagObject().SetTagIndex(1);
  fOther->Layers()->DefaultMaster()->Outline().EditInstructionStream().WriteBuffer("\x01", 1);
  EXPECT_TRUE(plain.TagObject().IsUntagged());
  EXPECT_EQ(fOther->TagObject().TagIndex(), 1);
  EXPECT_TRUE(outline.InstructionStream().Bytes().empty());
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
      {"selections cleared through the layer",
       [](TGlyphContainer& g) { g.Layers()->DefaultMaster()->GetSelection().ClearSelections(); }},
      {"layer's own selection cleared", [](TGlyphContainer& g) { g.Layers()->DefaultMaster()->ClearOwnSelection(); }},
      {"anchor selection cleared", [](TGlyphContainer& g) { g.ClearAnchorSelection(); }},
      {"colour selection cleared", [](TGlyphContainer& g) { g.ClearColorSelection(); }},
      {"colour layer selected", [](TGlyphContainer& g) { g.HostColorSelection().AddSelection(0); }},
      {"anchor selected", [](TGlyphContainer& g) { g.EditAnchorSelection().AddSelection(0, false, 0); }},
      {"anchor selected through the layer",
       [](TGlyphContainer& g) { g.Layers()->DefaultMaster()->GetSelection().AnchorSelection().AddSelection(1, true, 0); }},
      {"selections cleared through the layer once made",
       [](TGlyphContainer& g) { g.Layers()->DefaultMaster()->GetSelection().ClearSelections(); }},
      {"empty formula set", [](TGlyphContainer& g) { g.SetExpressionAW(" "); }},
      {"sort name emptied", [](TGlyphContainer& g) { g.SetSortName(""); }},
      {"colour layer added", [this](TGlyphContainer& g) { g.EditColorGlyphs().Add(fOther, 0); }},
      {"untagged tag assigned", [](TGlyphContainer& g) { g.AssignTag(TTagObject(nullptr)); }},
      {"untagged tag record read",
       [](TGlyphContainer& g) {
         TMemoryStream s;
         TTagObject(nullptr).SaveToStream(s);
         s.SetPosition(0);
         g.LoadTagFromStream(s);
       }},
      {"tag record read",
       [](TGlyphContainer& g) {
         TTagObject tag(nullptr);
         tag.SetTagIndex(3);
         TMemoryStream s;
         tag.SaveToStream(s);
         s.SetPosition(0);
         g.LoadTagFromStream(s);
       }},
      {"tag set", [](TGlyphContainer& g) { g.EditTagObject().SetTagColor(0xFF102030); }},
      {"instructions removed", [](TGlyphContainer& g) { MainOutline(g).RemoveHintingData(); }},
      {"empty instruction block read",
       [](TGlyphContainer& g) {
         TMemoryStream s;
         WriteUInt32BE(s, 0);
         s.SetPosition(0);
         MainOutline(g).LoadHintingDataFromStream(s);
       }},
      {"instructions appended",
       [](TGlyphContainer& g) {
         TMemoryStream s;
         s.WriteBuffer("\x05\x06", 2);
         s.SetPosition(0);
         MainOutline(g).HintingDataCopyFrom(s, 2);
       }},
      {"outline copied from a plain glyph", [this](TGlyphContainer& g) { MainOutline(g).CopyFromEx(MainOutline(*fOther)); }},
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
      text += g.States().Contains(GS::gsAnchorSelectionChanged) ? "anchor-selection " : "";
      text += "selected " + std::to_string(g.ColorSelection().Count()) + "/" + std::to_string(g.AnchorSelection().Count());
      text += "layers " + std::to_string(g.ColorGlyphs().Count());
      text += " svg " + std::to_string(g.ColorSVGDocument().Bytes().size());
      text += " aw '" + g.ExpressionAW() + "'";
      text += " states " + std::to_string(g.States().Bits());
      text += " tag " + std::to_string(int(g.TagObject().TagType())) + "/" + std::to_string(g.TagObject().TagData());
      TMemoryStream record;
      MainOutline(*glyph).PreciseSaveToStreamEx(record);
      text += " outline record " + std::to_string(record.Size());
      text += " instructions " + std::to_string(MainOutline(*glyph).SizeOfInstructions());
      seen.push_back(text);
    }
    EXPECT_EQ(seen[0], seen[1]);
  }
}

// The anchor and colour-layer selections live in the glyph's extras: reading
// or emptying them (directly, through a layer's selection, font-wide) makes
// nothing; the first selection makes them and reports as before.
TEST_F(GlyphPartsOnFirstUse, SelectionsMadeOnlyWhenSomethingIsSelected) {
  fFont.UpdateIndexes();
  TGlyphLayerMaster* layer = fPlain->Layers()->DefaultMaster();
  const TGlyphContainer& plain = *fPlain;
  EXPECT_EQ(plain.AnchorSelection().Count(), 0);
  EXPECT_EQ(plain.ColorSelection().Count(), 0);
  fPlain->ClearAnchorSelection();
  fPlain->ClearColorSelection();
  layer->ClearOwnSelection();
  layer->GetSelection().ClearSelections();
  layer->GetSelection().ClearColorGlyphSelection();
  fFont.ClearAnchorSelections();
  EXPECT_FALSE(plain.ExtrasMade());
  EXPECT_FALSE(plain.States().Contains(GS::gsAnchorSelectionChanged));

  fPlain->EditAnchorSelection().AddSelection(2, true, 1);
  ASSERT_TRUE(plain.ExtrasMade());
  EXPECT_TRUE(plain.States().Contains(GS::gsAnchorSelectionChanged));
  // The layer's view of the glyph's selection is the same list.
  EXPECT_EQ(&layer->GetSelection().AnchorSelection(), &plain.AnchorSelection());
  layer->GetSelection().AddColorGlyphSelection(0);
  EXPECT_EQ(plain.ColorSelection().Count(), 1);
  EXPECT_TRUE(plain.ColorGlyphs().States().Contains(LS::lsSelectionChanged));
  fFont.ClearAnchorSelections();
  EXPECT_EQ(plain.AnchorSelection().Count(), 0);
  EXPECT_EQ(plain.ColorSelection().Count(), 1);
  EXPECT_EQ(fOther->AnchorSelection().Count(), 0);
  EXPECT_FALSE(fOther->ExtrasMade());
}

// A layer's own selection is made when something is selected in it; until
// then, clearing it (a new outline read, layers copied) empties only the
// glyph's colour-layer and anchor selections, as clearing a made one does.
TEST_F(GlyphPartsOnFirstUse, LayerSelectionClearedBeforeItWasMade) {
  TGlyphLayerMaster* layer = fPlain->Layers()->DefaultMaster();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->OwnSelectionIfMade(), nullptr);
  fPlain->EditAnchorSelection().AddSelection(0, true, 0);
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
  fPlain->EditAnchorSelection().AddSelection(1, false, 0);
  layer->ClearOwnSelection();
  EXPECT_EQ(layer->GetSelection().ElementSelection().Count(), 0);
  EXPECT_EQ(fPlain->AnchorSelection().Count(), 0);
}

}  // namespace
}  // namespace vc
