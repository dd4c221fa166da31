// The generic outline operations: joining, splitting and breaking contours
// on made outlines (each result checked, then undone and round-tripped),
// the layers join and split leave out, "Decompose with Mask" with and
// without a merge, and "Correct Contour Directions" on real glyphs whose
// contours were all reversed.

#include <gtest/gtest.h>

#include <cmath>

#include "document/font_actions_outline_generic.h"
#include "outline_edit_test_support.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

using BC = TBezierCurve;

// A closed ten-point contour: 0 .. 4 along the bottom, 5 .. 9 back along
// the top; aLift moves point 8 up, aOff makes those points off-curve.
std::vector<TP> Ten(double aLift = 0, std::vector<int> aOff = {}) {
  std::vector<TP> p = {{0, 0},     {100, 0},   {200, 0},   {300, 0},   {400, 0},
                       {400, 100}, {300, 100}, {200, 100}, {100, 100}, {0, 100}};
  p[8].Y += aLift;
  for (int i : aOff) p[size_t(i)].On = false;
  return p;
}

std::vector<TP> Pick(const std::vector<TP>& aPoints, std::initializer_list<int> aIndexes) {
  std::vector<TP> result;
  for (int i : aIndexes) result.push_back(aPoints[size_t(i)]);
  return result;
}

struct TGenericCase {
  const char* Name;
  TActionType Type;
  std::vector<TP> Contour;
  bool Closed;
  std::vector<std::pair<int32_t, int32_t>> Selected;
  // The paths after the operation; empty: the outline is unchanged.
  std::vector<std::vector<TP>> Expected;
  std::vector<int32_t> SelectedElements;
  std::vector<std::pair<int32_t, int32_t>> SelectedPoints;
};

const std::vector<TP> kTen = Ten();
const std::vector<TP> kLifted = Ten(200);

const TGenericCase kCases[] = {
    {"join on one contour, after-a/before-b closer", TActionType::atOutlineJoinContours, kLifted, true,
     {{0, 7}, {0, 2}}, {Pick(kLifted, {0, 1, 2, 7, 8, 9}), Pick(kLifted, {3, 4, 5, 6})}, {1}, {}},
    {"join with equal distances pairs before-a/after-b", TActionType::atOutlineJoinContours, kTen, true,
     {{0, 2}, {0, 7}}, {Pick(kTen, {0, 1, 8, 9}), Pick(kTen, {2, 3, 4, 5, 6, 7})}, {1}, {}},
    {"join with all four neighbours off-curve", TActionType::atOutlineJoinContours, Ten(0, {1, 3, 6, 8}), true,
     {{0, 2}, {0, 7}}, {}, {}, {{0, 2}, {0, 7}}},
    {"split at adjacent points", TActionType::atOutlineSplitContours, kTen, true, {{0, 4}, {0, 3}},
     {kTen, Pick(kTen, {3, 4})}, {0, 1}, {}},
    {"split between points 2 and 7", TActionType::atOutlineSplitContours, kTen, true, {{0, 2}, {0, 7}},
     {Pick(kTen, {0, 1, 2, 7, 8, 9}), Pick(kTen, {2, 3, 4, 5, 6, 7})}, {0, 1}, {}},
    {"break a closed contour", TActionType::atOutlineBreakAtSelectedPoint, kTen, true, {{0, 3}},
     {Pick(kTen, {3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3})}, {}, {{0, 0}}},
    {"break an open contour inside", TActionType::atOutlineBreakAtSelectedPoint, kTen, false, {{0, 3}},
     {Pick(kTen, {0, 1, 2, 3}), Pick(kTen, {3, 4, 5, 6, 7, 8, 9})}, {}, {{0, 3}}},
    {"break an open contour at its first point", TActionType::atOutlineBreakAtSelectedPoint, kTen, false, {{0, 0}},
     {}, {}, {{0, 0}}},
    {"break at an off-curve point", TActionType::atOutlineBreakAtSelectedPoint, Ten(0, {3}), true, {{0, 3}}, {}, {},
     {{0, 3}}},
    {"break at a point that does not exist", TActionType::atOutlineBreakAtSelectedPoint, kTen, true, {{0, 40}}, {},
     {}, {{0, 40}}},
};

class GenericOutline : public ActionTest {};

TEST_F(GenericOutline, JoinSplitAndBreakTable) {
  for (const TGenericCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) { AddPath(l, BC::bcQuadraticTTF, c.Contour, c.Closed); });
    TGlyphLayerNew& layer = f.Layer(g);
    const std::vector<std::vector<TP>> before = Paths(layer);
    TActionOutlineGeneric action(&f.Font, c.Type, TSelectionTarget::stAllLayers);
    CheckedRoundTrip(
        f.Font, g, action,
        [&](TGlyphLayerNew& l) {
          for (auto [e, p] : c.Selected) l.GetSelection().AddPointSelection(e, p);
        },
        [&](const TActionSteps::TPerformed& aDone) {
          // Layer level: the level byte, then the included byte.
          ASSERT_GE(aDone.Record.Data.size(), 2u);
          EXPECT_EQ(aDone.Record.Data[1], 1) << "the layer is recorded";
          if (c.Expected.empty()) {
            EXPECT_EQ(Paths(layer), before);
          } else {
            EXPECT_EQ(Paths(layer), c.Expected);
            for (const auto& e : layer.Outline().Elements())
              EXPECT_EQ(e->AsPath()->Contour().Closed(), c.Type != TActionType::atOutlineBreakAtSelectedPoint);
          }
          if (!c.Expected.empty()) {
            EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), c.SelectedElements);
            EXPECT_EQ(Points(layer.GetSelection().PointSelection()), c.SelectedPoints);
          }
        });
  }
}

TEST_F(GenericOutline, JoinOfTwoContoursMakesOne) {
  TEditFont f;
  const std::vector<TP> left = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const std::vector<TP> right = {{200, 0}, {200, 100}, {300, 100}, {300, 0}};
  TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, left);
    AddPath(l, BC::bcQuadraticTTF, right);
  });
  TActionOutlineGeneric action(&f.Font, TActionType::atOutlineJoinContours, TSelectionTarget::stAllLayers);
  CheckedRoundTrip(
      f.Font, g, action,
      [](TGlyphLayerNew& l) {
        l.GetSelection().AddPointSelection(0, 3);
        l.GetSelection().AddPointSelection(1, 0);
      },
      [&](const TActionSteps::TPerformed&) {
        // After a (3) comes 0 at (0, 0); before b (0) is 3 at (300, 0): 300
        // apart. Before a is (100, 100), after b (200, 100): 100 apart, so
        // the cut edges are 2-3 and 0-1.
        EXPECT_EQ(Paths(f.Layer(g)),
                  (std::vector<std::vector<TP>>{{left[0], left[1], left[2], right[1], right[2], right[3], right[0],
                                                 left[3]}}));
      });
}

TEST_F(GenericOutline, SplitSelfIntersectingContoursSelectsThePieces) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, {{500, 0}, {500, 100}, {600, 100}, {600, 0}});
    AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {100, 100}, {100, 0}, {0, 100}});
  });
  TActionOutlineGeneric action(&f.Font, TActionType::atOutlineSplitSelfIntersectingContours,
                               TSelectionTarget::stActiveLayer);
  CheckedRoundTrip(
      f.Font, g, action, [](TGlyphLayerNew& l) { l.GetSelection().AddElementSelection(1); },
      [&](const TActionSteps::TPerformed&) {
        TGlyphLayerNew& layer = f.Layer(g);
        const std::vector<std::vector<TP>> paths = Paths(layer);
        ASSERT_EQ(paths.size(), 3u);
        EXPECT_EQ(paths[0], (std::vector<TP>{{500, 0}, {500, 100}, {600, 100}, {600, 0}}));
        EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), (std::vector<int32_t>{1, 2}));
        // Two triangles of 2500 square units each.
        for (int32_t i = 1; i < 3; ++i)
          EXPECT_NEAR(std::fabs(Area2(*layer.Outline().Elements().OutlineContours()[i])), 5000, 1e-6);
      });
}

TEST_F(GenericOutline, DecomposeComponentsReplacesTheSelectedOnes) {
  TEditFont f;
  TGlyphContainer* placed = f.Glyph("placed", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {0, 50}, {50, 50}, {50, 0}});
    AddPath(l, BC::bcQuadraticTTF, {{100, 0}, {100, 50}, {150, 50}, {150, 0}});
  });
  TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) {
    l.Outline().Elements().AddComponent()->Component().SetGlyph(placed);
    AddPath(l, BC::bcQuadraticTTF, {{500, 0}, {500, 100}, {600, 100}, {600, 0}});
    l.Outline().Elements().AddComponent()->Component().SetGlyph(placed);
  });
  TActionOutlineGeneric action(&f.Font, TActionType::atOutlineDecomposeComponents, TSelectionTarget::stAllLayers);
  CheckedRoundTrip(
      f.Font, g, action, [](TGlyphLayerNew& l) { l.GetSelection().AddElementSelection(2); },
      [&](const TActionSteps::TPerformed&) {
        TGlyphLayerNew& layer = f.Layer(g);
        TOutlineElements& elements = layer.Outline().Elements();
        ASSERT_EQ(elements.Count(), 4);
        EXPECT_NE(elements[0]->AsComponent(), nullptr);
        for (int32_t i = 1; i < 4; ++i) EXPECT_NE(elements[i]->AsPath(), nullptr);
        EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), (std::vector<int32_t>{2, 3}));
      });
}

TEST_F(GenericOutline, JoinAndSplitLeaveOutLayersWithoutTwoSelectedPoints) {
  for (TActionType type : {TActionType::atOutlineJoinContours, TActionType::atOutlineSplitContours}) {
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) { AddPath(l, BC::bcQuadraticTTF, kTen); });
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(g->GlyphIndex(), true);
    f.Layer(g).GetSelection().AddPointSelection(0, 3);
    TActionOutlineGeneric action(&f.Font, type, TSelectionTarget::stAllLayers);
    const TRoundTrip r = RoundTrip(driver, f.Font, action);
    EXPECT_EQ(r.Performed.Record.Data, (std::vector<uint8_t>{3, 0}));
  }
}

TEST_F(GenericOutline, DecomposeWithMaskNeedsTheMergeAndExpandsNoStrokeWithoutOne) {
  auto fill = [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {0, 400}, {400, 400}, {400, 0}});
    AddPath(l, BC::bcQuadraticTTF, {{200, -100}, {200, 500}, {600, 500}, {600, -100}});
    l.Outline().Elements()[1]->SetMask(true);
  };
  {
    // Without the merge: the step raises and nothing changes.
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", fill);
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(g->GlyphIndex(), true);
    const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
    TActionOutlineGeneric action(&f.Font, TActionType::atOutlineDecomposeMask, TSelectionTarget::stAllLayers);
    EXPECT_THROW(driver.Perform(action), EBooleanOperationsNotAvailable);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
    EXPECT_EQ(driver.Doc().UndoRedoRepeat().UndoCount(), 0);
  }
  TRealMerge merge;
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", fill);
  TActionOutlineGeneric action(&f.Font, TActionType::atOutlineDecomposeMask, TSelectionTarget::stAllLayers);
  CheckedRoundTrip(f.Font, g, action, nullptr, [&](const TActionSteps::TPerformed&) {
    TOutlineElements& elements = f.Layer(g).Outline().Elements();
    ASSERT_EQ(elements.Count(), 1);
    EXPECT_FALSE(elements[0]->Mask());
    // What is left of the box: x from 0 to 200.
    const TDoubleRect box = elements[0]->VisualBoundingBox();
    EXPECT_NEAR(box.Left, 0, 1e-6);
    EXPECT_NEAR(box.Right, 200, 1e-6);
  });
  // A layer without a mask is not included.
  TGlyphContainer* plain = f.Glyph("plain", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {0, 400}, {400, 400}, {400, 0}});
  });
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(plain->GlyphIndex(), true);
  EXPECT_EQ(RoundTrip(driver, f.Font, action).Performed.Record.Data, (std::vector<uint8_t>{3, 0}));
}

TEST_F(GenericOutline, AddOverlapReplacesTheFlagsOfTheSelectedCorners) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {0, 400}, {400, 400}, {400, 0}});
  });
  TActionOutlineGeneric action(&f.Font, TActionType::atOutlineAddOverlap, TSelectionTarget::stAllLayers);
  CheckedRoundTrip(
      f.Font, g, action,
      [](TGlyphLayerNew& l) {
        TTrueTypePoint* node;
        l.Outline().Elements().GetNode(0, 1, node);
        node->Flags = {TTrueTypePointFlag::ttpfG1, TTrueTypePointFlag::ttpfCustom};
        l.GetSelection().AddPointSelection(0, 1);
      },
      [&](const TActionSteps::TPerformed&) {
        // The corner grew into an overlapping loop; no point stays selected.
        EXPECT_GT(f.Layer(g).Outline().NumberOfPoints(), 4);
        EXPECT_EQ(f.Layer(g).GetSelection().PointSelection().Count(), 0);
        for (const TContour* c : f.Layer(g).Outline().Elements().OutlineContours())
          for (const TTrueTypePoint* p : *c) {
            EXPECT_FALSE(p->Flags.Contains(TTrueTypePointFlag::ttpfG1));
            EXPECT_FALSE(p->Flags.Contains(TTrueTypePointFlag::ttpfCustom));
          }
      });
}

TEST_F(GenericOutline, CorrectContourDirectionsLeavesTheCorrectedContoursSelected) {
  TEditFont f;
  // An outer contour counter-clockwise (wrong for quadratic) around a hole
  // that runs counter-clockwise (right), and a separate clockwise box.
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
    AddPath(l, BC::bcQuadraticTTF, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    AddPath(l, BC::bcQuadraticTTF, {{500, 0}, {500, 400}, {900, 400}, {900, 0}});
  });
  TGlyphLayerNew& layer = f.Layer(g);
  TActionOutlineGeneric action(&f.Font, TActionType::atOutlineValidationCorrectContourDirections,
                               TSelectionTarget::stAllLayers);
  CheckedRoundTrip(f.Font, g, action, nullptr, [&](const TActionSteps::TPerformed&) {
    EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), (std::vector<int32_t>{0}));
    const auto& contours = layer.Outline().Elements().OutlineContours();
    EXPECT_LT(Area2(*contours[0]), 0);
    EXPECT_GT(Area2(*contours[1]), 0);
    EXPECT_LT(Area2(*contours[2]), 0);
  });
  // A second run starts from that selection and finds nothing to do.
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(g->GlyphIndex(), true);
  driver.Perform(action);
  const std::vector<std::vector<TP>> corrected = Paths(layer);
  EXPECT_EQ(layer.GetSelection().ElementSelection().Count(), 1);
  driver.Perform(action);
  EXPECT_EQ(Paths(layer), corrected);
  EXPECT_EQ(layer.GetSelection().ElementSelection().Count(), 0);
}

// Every contour of up to 200 glyphs without overlaps is reversed; the
// correction must give each contour the signed area it had.
void ReversedGlyphsAreCorrected(const char* aPath) {
  TFontContainer* font = ImportedFont(aPath);
  VC_REQUIRE(font, ::vc::testing::DebianPackageOf(aPath), aPath);
  font->LayerInstance().SetLayer(font->FontMasters().DefaultMaster());
  TActionSteps driver(*font);
  std::vector<std::pair<TGlyphLayerNew*, std::vector<double>>> originals;
  for (int32_t gi = 0; gi < font->Count() && originals.size() < 200; ++gi) {
    TGlyphContainer* glyph = font->Items(gi);
    TGlyphLayerNew* layer = glyph->Layers()->DefaultMaster();
    if (!layer || !layer->Outline().HasContours() || layer->Outline().HasComposites()) continue;
    TElementSelection wrong, overlapping;
    layer->Outline().CheckContourDirection(wrong, overlapping);
    if (wrong.Count() > 0 || overlapping.Count() > 0) continue;
    std::vector<double> areas;
    for (const TContour* c : layer->Outline().Elements().OutlineContours()) areas.push_back(Area2(*c));
    layer->Outline().Elements().ChangeContourDirections();
    originals.emplace_back(layer, areas);
    driver.Selection.SetSelected(gi, true);
    layer->GetSelection().ClearSelections();
  }
  ASSERT_GE(originals.size(), 150u);
  TActionOutlineGeneric action(font, TActionType::atOutlineValidationCorrectContourDirections,
                               TSelectionTarget::stAllLayers);
  const TActionSteps::TPerformed done = driver.Perform(action);
  ASSERT_TRUE(done.Recorded);
  for (const auto& [layer, areas] : originals) {
    const auto& contours = layer->Outline().Elements().OutlineContours();
    ASSERT_EQ(static_cast<size_t>(contours.Count()), areas.size());
    for (int32_t i = 0; i < contours.Count(); ++i)
      EXPECT_NEAR(Area2(*contours[i]), areas[size_t(i)], 1e-6 * std::fabs(areas[size_t(i)]) + 1e-6);
  }
  // Back to the reversed contours, then to the original ones.
  driver.Replay(done.Record);
  for (const auto& [layer, areas] : originals) {
    layer->Outline().Elements().ChangeContourDirections();
    layer->GetSelection().ClearSelections();
  }
}

TEST_F(GenericOutline, CorrectContourDirectionsOnReversedDejaVuGlyphs) { ReversedGlyphsAreCorrected(kDejaVuSans); }
TEST_F(GenericOutline, CorrectContourDirectionsOnReversedCantarellGlyphs) { ReversedGlyphsAreCorrected(kCantarell); }

}  // namespace
}  // namespace testing
}  // namespace vc
