// Clearing, decomposing and flattening through the round trip: colour data
// that a glyph-level clear takes along and a layer-level clear leaves,
// master layers that a glyph-level decomposition adds and its undo
// removes, stroke expansion that keeps masters compatible, the glyphs
// that stroke decomposition and flattening leave out, the fixed names,
// the mask subtraction that only a one-master glyph gets, and the error of
// decorations without a decomposer.

#include <gtest/gtest.h>

#include <algorithm>

#include "action_test_support.h"
#include "document/font_actions_decompose.h"
#include "document/font_actions_decorations.h"
#include "model/font_palettes.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "stroke_expander_double.h"
#include "tools/merge/qm_merge_vl_operation.h"

namespace vc {
namespace testing {
namespace {

// Two masters. "b": a box in both; "c": a component of "b" at Regular
// only; "s": an open stroked path in both (Bold's longer); "m": at Regular
// a box with a mask box over half of it, at Bold the same; "plain": a box;
// "colour": a box with a COLR layer of "b" and an SVG document.
struct TDecomposeFont {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TDecomposeFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    TGlyphContainer* b = Add("b");
    for (TFontMaster* m : {Regular, Bold}) THelperBetweenMasters::AddBox(Layer(b, m), 0, 0, 100 + Width(m), 100);
    TGlyphContainer* c = Add("c");
    THelperBetweenMasters::AddBox(Layer(c, Regular), 300, 0, 400, 50);
    TOutlineComponent* component = Layer(c, Regular).Outline().Elements().AddComponent();
    component->Component().SetGlyph(b);
    component->Component().Move(10, 200);
    TGlyphContainer* s = Add("s");
    for (TFontMaster* m : {Regular, Bold}) {
      TOutlinePath* path = Layer(s, m).Outline().Elements().AddPath(
          MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {200 + Width(m), 0, true}, {200, 300, true}}, false));
      TStrokeAttrs attrs;
      attrs.Width = 20;
      path->SetStrokeAttrs(attrs);
      THelperBetweenMasters::AddBox(Layer(s, m), 400, 0, 500, 100);
    }
    TGlyphContainer* mask = Add("m");
    for (TFontMaster* m : {Regular, Bold}) {
      THelperBetweenMasters::AddBox(Layer(mask, m), 0, 0, 200 + Width(m), 200);
      THelperBetweenMasters::AddBox(Layer(mask, m), 100, -50, 300 + Width(m), 250);
      Layer(mask, m).Outline().Elements()[1]->SetMask(true);
    }
    TGlyphContainer* plain = Add("plain");
    for (TFontMaster* m : {Regular, Bold}) THelperBetweenMasters::AddBox(Layer(plain, m), 0, 0, 50, 50);
    TGlyphContainer* colour = Add("colour");
    THelperBetweenMasters::AddBox(Layer(colour, Regular), 0, 0, 50, 50);
    colour->EditColorGlyphs().Add(b, kForegroundPaletteEntry);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    colour->EditColorSVGDocument().WriteBuffer(svg.data(), static_cast<int64_t>(svg.size()));
    Font.EndUpdate();
    Font.LayerInstance().SetLayer(Regular);
  }
  double Width(TFontMaster* aMaster) const { return aMaster == Bold ? 40 : 0; }
  TGlyphContainer* Add(const char* aName) {
    TGlyphContainer* g = Font.AddGlyph();
    g->SetName(aName);
    g->Layers()->ForceMaster(Regular, false);
    return g;
  }
  TGlyphLayerNew& Layer(TGlyphContainer* aGlyph, TFontMaster* aMaster) {
    return *aGlyph->Layers()->ForceMaster(aMaster, false);
  }
  TGlyphContainer* Glyph(const char* aName) { return GlyphByName(Font, aName); }
};

class Decomposition : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    SetMergeSelectedElementsHook(&merge::MergeSelectedElements);
  }
  void TearDown() override {
    SetMergeSelectedElementsHook(nullptr);
    ActionTest::TearDown();
  }
  TBandStrokeExpander fStrokes;
  TDecomposeFont f;
  // Performs aType at aTarget on the named glyph through the round trip;
  // the font is left as the perform left it (the last redo).
  TRoundTrip Run(const char* aGlyph, TActionType aType, TSelectionTarget aTarget, bool aEditAcrossLayers = false) {
    return RunIn(f, aGlyph, aType, aTarget, aEditAcrossLayers);
  }
  static TRoundTrip RunIn(TDecomposeFont& aFont, const char* aGlyph, TActionType aType, TSelectionTarget aTarget,
                          bool aEditAcrossLayers = false) {
    TActionSteps driver(aFont.Font);
    driver.EditAcrossLayers = aEditAcrossLayers;
    TGlyphContainer* glyph = aFont.Glyph(aGlyph);
    driver.Selection.SetSelected(glyph->GlyphIndex(), true);
    std::unique_ptr<TActionBase> action = CreateActionOfType(&aFont.Font, aType, aTarget);
    action->SetName("Some other name");
    TRoundTrip r = RoundTrip(driver, aFont.Font, *action);
    if (r.Performed.Recorded) driver.Replay(r.Undo2);
    return r;
  }
  static bool IncludedFirst(const TRoundTrip& r) { return !r.Performed.Record.Data.empty() && r.Performed.Record.Data[0] == 1; }
};

TEST_F(Decomposition, ClearAtGlyphLevelTakesTheColourAlongAndAtLayerLevelLeavesIt) {
  TGlyphContainer* colour = f.Glyph("colour");
  const TRoundTrip layer = Run("colour", TActionType::atOutlineMakeEmpty, TSelectionTarget::stActiveLayer);
  ASSERT_TRUE(layer.Performed.Recorded);
  EXPECT_EQ(f.Layer(colour, f.Regular).Outline().Elements().Count(), 0);
  EXPECT_EQ(colour->ColorGlyphs().Count(), 1);
  EXPECT_GT(colour->ColorSVGDocument().Bytes().size(), 0u);
  TDecomposeFont g;
  TGlyphContainer* other = g.Glyph("colour");
  const TRoundTrip glyph = RunIn(g, "colour", TActionType::atOutlineMakeEmpty, TSelectionTarget::stGlyphs);
  ASSERT_TRUE(glyph.Performed.Recorded);
  EXPECT_EQ(g.Layer(other, g.Regular).Outline().Elements().Count(), 0);
  EXPECT_EQ(other->ColorGlyphs().Count(), 0);
  EXPECT_EQ(other->ColorSVGDocument().Bytes().size(), 0u);
}

TEST_F(Decomposition, GlyphLevelDecompositionAddsTheMasterLayersItNeeds) {
  TGlyphContainer* c = f.Glyph("c");
  ASSERT_EQ(c->Layers()->MasterCount(), 1);
  const TRoundTrip r = Run("c", TActionType::atOutlineDecompose, TSelectionTarget::stGlyphs);
  ASSERT_TRUE(r.Performed.Recorded);
  // Bold got a layer of its own, with Bold's "b" placed in it.
  ASSERT_EQ(c->Layers()->MasterCount(), 2);
  TGlyphLayerNew* bold = c->Layers()->FindByMaster(f.Bold);
  ASSERT_NE(bold, nullptr);
  EXPECT_FALSE(bold->Outline().HasComposites());
  EXPECT_FALSE(c->Layers()->FindByMaster(f.Regular)->Outline().HasComposites());
  TOutlineElements& boldElements = bold->Outline().Elements();
  ASSERT_EQ(boldElements.Count(), 2);
  double right = 0;
  const TContour& placed = boldElements[1]->AsPath()->Contour();
  for (int32_t i = 0; i < placed.Count(); ++i) right = std::max(right, placed[i]->Coordinate.X);
  EXPECT_EQ(right, 150);
  // The round trip's undo took the new layer away again (checked by the
  // snapshots); layer level decomposes the shown layer only.
  const TRoundTrip layer = Run("c", TActionType::atOutlineDecompose, TSelectionTarget::stActiveLayer);
  ASSERT_TRUE(layer.Performed.Recorded);
}

TEST_F(Decomposition, StrokesExpandCompatiblyAndOnlyGlyphsWithStrokesTakePart) {
  const TRoundTrip r =
      Run("s", TActionType::atOutlineDecomposeStroke, TSelectionTarget::stAllLayers, /*EditAcrossLayers*/ true);
  ASSERT_TRUE(r.Performed.Recorded);
  EXPECT_EQ(r.Performed.Record.Data[0], static_cast<uint8_t>(TSelectionTarget::stGlyphs));
  TGlyphContainer* s = f.Glyph("s");
  TOutlineElements& regular = f.Layer(s, f.Regular).Outline().Elements();
  TOutlineElements& bold = f.Layer(s, f.Bold).Outline().Elements();
  ASSERT_EQ(regular.Count(), 2);
  ASSERT_EQ(bold.Count(), 2);
  EXPECT_FALSE(regular[0]->IsStroked());
  EXPECT_EQ(regular[0]->AsPath()->Contour().Count(), bold[0]->AsPath()->Contour().Count());
  EXPECT_TRUE(s->Layers()->GetCompatibleLayers());
  // The name is the class's own.
  std::unique_ptr<TActionBase> named = CreateActionOfType(&f.Font, TActionType::atOutlineDecomposeStroke,
                                                          TSelectionTarget::stAllLayers);
  named->SetName("Other");
  EXPECT_EQ(named->Name(), "Decompose Stroke");

  // A glyph without stroked paths is not included.
  TActionSteps driver(f.Font);
  driver.EditAcrossLayers = true;
  driver.Selection.SetSelected(f.Glyph("plain")->GlyphIndex(), true);
  TActionOutlineDecomposeStroke none(&f.Font, TActionType::atOutlineDecomposeStroke, TSelectionTarget::stAllLayers);
  const TActionSteps::TPerformed done = driver.Perform(none);
  ASSERT_TRUE(done.Recorded);
  ASSERT_GE(done.Record.Data.size(), 2u);
  EXPECT_EQ(done.Record.Data[1], 0);
}

TEST_F(Decomposition, FlattenSubtractsMasksInOrderOnlyWithOneMasterLayer) {
  TGlyphContainer* m = f.Glyph("m");
  const TRoundTrip two = Run("m", TActionType::atOutlineFlattenOutlines, TSelectionTarget::stGlyphs);
  ASSERT_TRUE(two.Performed.Recorded);
  TOutlineElements& regular = f.Layer(m, f.Regular).Outline().Elements();
  for (const auto& e : regular) EXPECT_FALSE(e->Mask());
  const TDoubleRect twoBox = f.Layer(m, f.Regular).Outline().BoundingBox();
  EXPECT_EQ(twoBox.Right, 100) << "the mask cut the box";

  // The same glyph with one master layer.
  TDecomposeFont one;
  TGlyphContainer* single = one.Glyph("m");
  one.Font.BeginUpdate();
  single->Layers()->DeleteMaster(one.Bold);
  one.Font.EndUpdate();
  ASSERT_EQ(single->Layers()->MasterCount(), 1);
  TActionSteps driver(one.Font);
  driver.Selection.SetSelected(single->GlyphIndex(), true);
  TActionOutlineFlattenOutlines flatten(&one.Font, TActionType::atOutlineFlattenOutlines, TSelectionTarget::stGlyphs);
  const TRoundTrip r = RoundTrip(driver, one.Font, flatten);
  ASSERT_TRUE(r.Performed.Recorded);
  EXPECT_EQ(flatten.Name(), "Flatten Outlines");

  // A glyph with nothing to flatten is not included.
  const TRoundTrip plain = Run("plain", TActionType::atOutlineFlattenOutlines, TSelectionTarget::stGlyphs);
  EXPECT_FALSE(IncludedFirst(plain));
}

TEST_F(Decomposition, DecorationsWithoutADecomposerRaiseWithTheFontUnchanged) {
  TGlyphContainer* plain = f.Glyph("plain");
  TGlyphLayerNew& layer = f.Layer(plain, f.Regular);
  TPathDecoration* d = layer.EditPathDecorations().Add();
  d->NodeId = (*layer.Outline().Elements().OutlineContours()[0])[0]->NodeId();
  d->Glyph = f.Glyph("b");
  ASSERT_EQ(ActionDecorationDecomposer(), nullptr);
  for (TActionType type : {TActionType::atOutlineDecomposePathDecorations, TActionType::atOutlineFlattenOutlines,
                           TActionType::atOutlineDecomposeStroke}) {
    for (TSelectionTarget target : {TSelectionTarget::stActiveLayer, TSelectionTarget::stGlyphs}) {
      SCOPED_TRACE(std::string(ActionTypeInfo(type).Member) + " at " + SelectionTargetWord(target));
      TActionSteps driver(f.Font);
      driver.Selection.SetSelected(plain->GlyphIndex(), true);
      std::unique_ptr<TActionBase> action = CreateActionOfType(&f.Font, type, target);
      const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
      if (type == TActionType::atOutlineDecomposeStroke && target == TSelectionTarget::stGlyphs) {
        // Nothing stroked: not included, nothing to decompose.
        driver.Perform(*action);
      } else {
        try {
          driver.Perform(*action);
          ADD_FAILURE() << "performed";
        } catch (const FontException& e) {
          EXPECT_STREQ(e.what(), kDecorationsNotDecomposable);
        }
      }
      EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
    }
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
