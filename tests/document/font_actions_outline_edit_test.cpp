// Converting curves, transforming and deleting elements and points: each
// case checks the result, undoes it and runs the round trip; the
// transform's non-invertible record restores elements and anchors from
// data and leaves auto-attached anchors alone; the conversion's names.

#include <gtest/gtest.h>

#include "document/font_actions_outline_edit.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "outline_edit_test_support.h"

namespace vc {
namespace testing {
namespace {

using BC = TBezierCurve;

std::vector<TP> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

class OutlineEdit : public ActionTest {};

TEST_F(OutlineEdit, TransformByAScaleOfZeroRestoresElementsAndAnchorsFromData) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(100, 0, 300, 500));
    AddPath(l, BC::bcQuadraticTTF, Box(400, 0, 600, 500));
  });
  TAnchorClass* top = f.Font.FeatureSet().AnchorClasses().ForceClass("top");
  TAnchorClass* bottom = f.Font.FeatureSet().AnchorClasses().ForceClass("bottom");
  TGlyphAnchors& anchors = f.Font.FeatureSet().Anchors();
  TOTGPOSAnchor* topAnchor = anchors.ForceAnchor(g, top, false, 0, f.Regular);
  topAnchor->SetXCoord(200);
  topAnchor->SetYCoord(700);
  TOTGPOSAnchor* inherited = anchors.ForceAnchor(g, bottom, false, 0, f.Regular);
  inherited->SetXCoord(200);
  inherited->SetYCoord(10);
  struct TCase {
    const char* Name;
    TCM Matrix;
    bool Invertible;
  };
  const TCase cases[] = {
      {"scale 0 in y", {1, 0, 0, 0, 0, 0, 0, 0, 1}, false},
      {"scale 2", {2, 0, 0, 0, 2, 0, 0, 0, 1}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TActionOutlineTransformElements action(&f.Font, TActionType::atOutlineTransformElements,
                                           TSelectionTarget::stActiveLayer);
    action.fMatrix = c.Matrix;
    const std::vector<std::vector<TP>> before = Paths(f.Layer(g));
    CheckedRoundTrip(
        f.Font, g, action,
        [&](TGlyphLayerNew& l) {
          // The font's update passes turn the mark into a past one.
          anchors.FindAnchor(g, bottom, false, 0, f.Regular)->AutoAttached();
          l.GetSelection().AddElementSelection(1);
          l.AnchorSelection().AddSelection(top->Id(), false, 0);
          l.AnchorSelection().AddSelection(bottom->Id(), false, 0);
        },
        [&](const TActionSteps::TPerformed& aDone) {
          // Layer level: included, two left edges, then the invertible byte.
          ASSERT_GT(aDone.Record.Data.size(), 18u);
          EXPECT_EQ(aDone.Record.Data[17], c.Invertible ? 1 : 0);
          const std::vector<std::vector<TP>> after = Paths(f.Layer(g));
          EXPECT_EQ(after[0], before[0]);
          EXPECT_NE(after[1], before[1]);
          TOTGPOSAnchor* a = anchors.FindAnchor(g, top, false, 0, f.Regular);
          EXPECT_EQ(a->YCoord(), c.Invertible ? 1400 : 0);
          TOTGPOSAnchor* b = anchors.FindAnchor(g, bottom, false, 0, f.Regular);
          EXPECT_EQ(b->XCoord(), 200);
          EXPECT_EQ(b->YCoord(), 10);
        });
    EXPECT_EQ(Paths(f.Layer(g)), before);
    EXPECT_EQ(anchors.FindAnchor(g, top, false, 0, f.Regular)->YCoord(), 700);
    f.Layer(g).AnchorSelection().Clear();
  }
}

TEST_F(OutlineEdit, DeletedElementsAreRecordedInIndexOrderAndComeBackInPlace) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    for (int i = 0; i < 7; ++i) AddPath(l, BC::bcQuadraticTTF, Box(100 * i, 0, 100 * i + 50, 50 + i));
  });
  const std::vector<std::vector<TP>> before = Paths(f.Layer(g));
  TActionOutlineDeleteElements action(&f.Font, TActionType::atOutlineDeleteElements, TSelectionTarget::stAllLayers);
  CheckedRoundTrip(
      f.Font, g, action,
      [](TGlyphLayerNew& l) {
        l.GetSelection().AddElementSelection(5);
        l.GetSelection().AddElementSelection(2);
        l.GetSelection().AddElementSelection(40);
      },
      [&](const TActionSteps::TPerformed& aDone) {
        TBytesStream s(aDone.Record.Data);
        s.SetPosition(2 + 16);
        TElementSelection recorded;
        recorded.LoadFromStream(s);
        EXPECT_EQ(Elements(recorded), (std::vector<int32_t>{2, 5}));
        EXPECT_EQ(Paths(f.Layer(g)), (std::vector<std::vector<TP>>{before[0], before[1], before[3], before[4],
                                                                     before[6]}));
      });
  // An undo selects the restored elements.
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(g->GlyphIndex(), true);
  f.Layer(g).GetSelection().AddElementSelection(5);
  f.Layer(g).GetSelection().AddElementSelection(2);
  driver.Replay(driver.Perform(action).Record);
  EXPECT_EQ(Paths(f.Layer(g)), before);
  EXPECT_EQ(Elements(f.Layer(g).GetSelection().ElementSelection()), (std::vector<int32_t>{2, 5}));
}

TEST_F(OutlineEdit, DeletingAWholeContourAndPartOfAnother) {
  TEditFont f;
  const std::vector<TP> first = {{0, 0}, {0, 100}, {50, 150}, {100, 100}, {100, 0}};
  TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(-300, 0, -200, 100));
    AddPath(l, BC::bcQuadraticTTF, first);
    AddPath(l, BC::bcQuadraticTTF, Box(300, 0, 400, 100));
  });
  for (bool smart : {false, true}) {
    SCOPED_TRACE(smart ? "smart" : "plain");
    TActionOutlineDeletePoints action(&f.Font, TActionType::atOutlineDeletePoints, TSelectionTarget::stAllLayers);
    action.fSmart = smart;
    CheckedRoundTrip(
        f.Font, g, action,
        [](TGlyphLayerNew& l) {
          for (int i = 0; i < 4; ++i) l.GetSelection().AddPointSelection(0, i);
          l.GetSelection().AddPointSelection(1, 2);
        },
        [&](const TActionSteps::TPerformed&) {
          const std::vector<std::vector<TP>> after = Paths(f.Layer(g));
          ASSERT_EQ(after.size(), 2u);
          EXPECT_EQ(after[0].size(), 4u);
          EXPECT_EQ(after[1], Box(300, 0, 400, 100));
          EXPECT_EQ(f.Layer(g).GetSelection().PointSelection().Count(), 0);
        });
  }
}

TEST_F(OutlineEdit, CurveConversionAtAllLayersTakesTheSelectionAtGlyphsEveryCurve) {
  struct TCase {
    TSelectionTarget Target;
    bool EditAcrossLayers;
    std::vector<BC> Kinds;
  };
  const TCase cases[] = {
      {TSelectionTarget::stAllLayers, false, {BC::bcCubicCFF, BC::bcQuadraticTTF}},
      {TSelectionTarget::stAllLayers, true, {BC::bcCubicCFF, BC::bcQuadraticTTF}},
      {TSelectionTarget::stGlyphs, false, {BC::bcCubicCFF, BC::bcCubicCFF}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Target) * 10 + c.EditAcrossLayers);
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
      AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {0, 100, false}, {100, 100}, {100, 0, false}});
      AddPath(l, BC::bcQuadraticTTF, {{200, 0}, {200, 100, false}, {300, 100}, {300, 0, false}});
    });
    TActionOutlineConvertCurves action(&f.Font, TActionType::atOutlineConvertCurves, c.Target);
    action.fConvertTo = BC::bcCubicCFF;
    TActionSteps driver(f.Font);
    driver.EditAcrossLayers = c.EditAcrossLayers;
    driver.Selection.SetSelected(g->GlyphIndex(), true);
    f.Layer(g).GetSelection().AddElementSelection(0);
    const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
    const TActionSteps::TPerformed done = driver.Perform(action);
    ASSERT_TRUE(done.Recorded);
    const auto& contours = f.Layer(g).Outline().Elements().OutlineContours();
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(contours[i]->BezierCurve(), c.Kinds[size_t(i)]) << i;
    driver.Replay(done.Record);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
    f.Layer(g).GetSelection().AddElementSelection(0);
    RoundTrip(driver, f.Font, action);
  }
}

TEST_F(OutlineEdit, CurveConversionNamesItselfAfterTheCurveKind) {
  TActionOutlineConvertCurves action(nullptr, TActionType::atOutlineConvertCurves, TSelectionTarget::stGlyphs);
  action.SetName("Whatever");
  action.fConvertTo = BC::bcCubicCFF;
  EXPECT_EQ(action.GetName(), "Curves to Cubic");
  action.fConvertTo = BC::bcQuadraticTTF;
  EXPECT_EQ(action.GetName(), "Curves to Quadratic");
}

TEST_F(OutlineEdit, AnElementListReadsOneElementBackAtAnIndex) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 10, 10));
    AddPath(l, BC::bcCubicCFF, Box(20, 0, 30, 10));
  });
  TOutlineElements& elements = f.Layer(g).Outline().Elements();
  TMemoryStream record;
  elements.SaveElementToStream(record, 1);
  record.SetPosition(0);
  EXPECT_THROW(elements.LoadElementFromStream(record, 27, 3), EListError);
  EXPECT_EQ(elements.Count(), 2);
  record.SetPosition(0);
  TOutlineElement* back = elements.LoadElementFromStream(record, 27, 0);
  ASSERT_EQ(elements.Count(), 3);
  EXPECT_EQ(elements[0], back);
  EXPECT_EQ(back->AsPath()->Contour().BezierCurve(), BC::bcCubicCFF);
  TMemoryStream cut;
  cut.WriteBuffer(record.Bytes().data(), 5);
  cut.SetPosition(0);
  EXPECT_THROW(elements.LoadElementFromStream(cut, 27, 0), EReadException);
  EXPECT_EQ(elements.Count(), 3);
}

}  // namespace
}  // namespace testing
}  // namespace vc
