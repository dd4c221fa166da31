// Contour edits, segment edits, the knife and the boolean operations, each
// checked after the perform, undone and round-tripped; the knife on real
// Cantarell glyphs keeps their area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "document/font_actions_contours.h"
#include "outline_edit_test_support.h"
#include "runtime/kbl_dialogs.h"

namespace vc {
namespace testing {
namespace {

using BC = TBezierCurve;
using TSel = std::vector<std::pair<int32_t, int32_t>>;

std::vector<TP> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

const std::vector<TP> kSeven = {{0, 0}, {0, 100}, {50, 150}, {100, 100}, {100, 0}, {70, -20}, {30, -20}};

// The point-selection part of a first-point record of the active layer
// (after the included byte).
TSel RecordedPoints(const TActionRecord& aRecord) {
  TBytesStream s(aRecord.Data);
  s.SetPosition(1);
  TPointSelection recorded;
  recorded.LoadFromStream(s);
  return Points(recorded);
}

class ContourEdits : public ActionTest {};

TEST_F(ContourEdits, FirstPoint) {
  struct TCase {
    const char* Name;
    TSel Selected;
    int32_t First;
    TSel Recorded;
  };
  const TCase cases[] = {
      {"two points: the lower one", {{0, 5}, {0, 3}}, 3, {{0, 4}}},
      {"the first point itself", {{0, 0}}, 0, {{0, 7}}},
      {"a point that does not exist", {{0, 9}}, 0, {{0, 9}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) { AddPath(l, BC::bcQuadraticTTF, kSeven); });
    TActionOutlineChangeFirstPoint action(&f.Font, TActionType::atOutlineFirstPoint, TSelectionTarget::stActiveLayer);
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(g->GlyphIndex(), true);
    TGlyphLayerNew& layer = f.Layer(g);
    for (auto [e, p] : c.Selected) layer.GetSelection().AddPointSelection(e, p);
    const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
    const TActionSteps::TPerformed done = driver.Perform(action);
    ASSERT_TRUE(done.Recorded);
    std::vector<TP> rotated = kSeven;
    std::rotate(rotated.begin(), rotated.begin() + c.First, rotated.end());
    EXPECT_EQ(Paths(layer)[0], rotated);
    EXPECT_EQ(RecordedPoints(done.Record), c.Recorded);
    const TActionRecord undo = driver.Replay(done.Record);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
    // The undo selects the chosen point again at its old place.
    EXPECT_EQ(Points(layer.GetSelection().PointSelection()), (TSel{c.Selected.size() == 2 ? c.Selected[1] : c.Selected[0]}));
    driver.Replay(undo);
    EXPECT_EQ(Paths(layer)[0], rotated);
    layer.GetSelection().ClearSelections();
  }
}

TEST_F(ContourEdits, ToggleInPointModeWithNothingSelectedTogglesEveryContour) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
    AddPath(l, BC::bcQuadraticTTF, Box(200, 0, 300, 100), false);
  });
  TActionOutlineToggleOpenContours action(&f.Font, TActionType::atOutlineToggleOpenContours,
                                          TSelectionTarget::stAllLayers);
  CheckedRoundTrip(
      f.Font, g, action, [](TGlyphLayerNew& l) { l.SetSelectionMode(TElementSelectionMode::smPoint); },
      [&](const TActionSteps::TPerformed&) {
        const auto& contours = f.Layer(g).Outline().Elements().OutlineContours();
        EXPECT_FALSE(contours[0]->Closed());
        EXPECT_TRUE(contours[1]->Closed());
      });
}

TEST_F(ContourEdits, DirectionReversesTheSelectedContours) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
    AddPath(l, BC::bcQuadraticTTF, Box(200, 0, 300, 100));
  });
  TActionOutlineContoursDirection action(&f.Font, TActionType::atOutlineContoursDirection,
                                         TSelectionTarget::stAllLayers);
  CheckedRoundTrip(
      f.Font, g, action, [](TGlyphLayerNew& l) { l.GetSelection().AddElementSelection(1); },
      [&](const TActionSteps::TPerformed&) {
        const auto& contours = f.Layer(g).Outline().Elements().OutlineContours();
        EXPECT_LT(Area2(*contours[0]), 0);
        EXPECT_GT(Area2(*contours[1]), 0);
      });
}

TEST_F(ContourEdits, AddPointsAndExtendCorner) {
  struct TCase {
    const char* Name;
    TActionType Type;
    BC Curve;
    std::vector<TP> Contour;
    TSel Selected;
    std::vector<TP> Expected;  // empty: only the point count grows
    TSel SelectedAfter;
  };
  const std::vector<TP> cubic = {{0, 0}, {0, 100, false}, {100, 100, false}, {100, 0}};
  const TCase cases[] = {
      {"cubic segment keeps two control points", TActionType::atOutlineAddPoints, BC::bcCubicCFF, cubic, {{0, 1}},
       {{0, 0}, {0, 100, false}, {0, 100, false}, {50, 100}, {100, 100, false}, {100, 100, false}, {100, 0}},
       {{0, 2}, {0, 3}, {0, 5}}},
      {"after the last point of a closed contour", TActionType::atOutlineAddPoints, BC::bcQuadraticTTF,
       Box(0, 0, 100, 100), {{0, 3}}, {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, 0}}, {{0, 4}}},
      {"a missing point adds nothing", TActionType::atOutlineAddPoints, BC::bcQuadraticTTF, Box(0, 0, 100, 100),
       {{0, 30}}, Box(0, 0, 100, 100), {}},
      {"extend corner ignores off-curve points", TActionType::atOutlineExtendCorner, BC::bcQuadraticTTF,
       {{0, 0}, {0, 100}, {50, 150, false}, {100, 100}, {100, 0}}, {{0, 2}},
       {{0, 0}, {0, 100}, {50, 150, false}, {100, 100}, {100, 0}}, {}},
      {"extend corner at an on-curve corner", TActionType::atOutlineExtendCorner, BC::bcQuadraticTTF,
       Box(0, 0, 100, 100), {{0, 1}, {0, 40}}, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) { AddPath(l, c.Curve, c.Contour); });
    TActionOutlineAddPointsGeneric action(&f.Font, c.Type, TSelectionTarget::stAllLayers);
    CheckedRoundTrip(
        f.Font, g, action,
        [&](TGlyphLayerNew& l) {
          for (auto [e, p] : c.Selected) l.GetSelection().AddPointSelection(e, p);
        },
        [&](const TActionSteps::TPerformed&) {
          TGlyphLayerNew& layer = f.Layer(g);
          if (c.Expected.empty())
            EXPECT_GT(Paths(layer)[0].size(), c.Contour.size());
          else
            EXPECT_EQ(Paths(layer)[0], c.Expected);
          TSel selected = Points(layer.GetSelection().PointSelection());
          std::sort(selected.begin(), selected.end());
          EXPECT_EQ(selected, c.SelectedAfter);
        });
  }
}

TEST_F(ContourEdits, SplitSegmentSelectionsBeforeAndAfter) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) { AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100)); });
  TGlyphLayerNew& layer = f.Layer(g);
  TActionOutlineContourSplitSegment action(&f.Font, TActionType::atOutlineContourSplitSegment,
                                           TSelectionTarget::stActiveLayer);
  action.fPos = {0, 40};
  action.fMargin = 3;
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(g->GlyphIndex(), true);
  layer.GetSelection().AddPointSelection(0, 2);
  const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
  const TActionSteps::TPerformed done = driver.Perform(action);
  ASSERT_TRUE(done.Recorded);
  ASSERT_EQ(Paths(layer)[0].size(), 5u);
  const TSel after = Points(layer.GetSelection().PointSelection());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(Paths(layer)[0][size_t(after[0].second)], (TP{0, 40}));
  const TActionRecord undo = driver.Replay(done.Record);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  EXPECT_EQ(Points(layer.GetSelection().PointSelection()), (TSel{{0, 2}}));
  driver.Replay(undo);
  EXPECT_EQ(Points(layer.GetSelection().PointSelection()), after);
  EXPECT_EQ(Paths(layer)[0].size(), 5u);
}

TEST_F(ContourEdits, MoveSegmentBendsTheSegmentThroughTheEnd) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcCubicCFF, {{0, 0}, {0, 30, false}, {0, 70, false}, {0, 100}, {100, 100}, {100, 0}});
  });
  TActionOutlineContourMoveSegment action(&f.Font, TActionType::atOutlineContourMoveSegment,
                                          TSelectionTarget::stActiveLayer);
  action.fPosStart = {0, 50};
  action.fPosEnd = {-40, 50};
  action.fMargin = 3;
  const std::vector<std::vector<TP>> before = Paths(f.Layer(g));
  CheckedRoundTrip(f.Font, g, action, nullptr,
                   [&](const TActionSteps::TPerformed&) { EXPECT_NE(Paths(f.Layer(g)), before); });
}

// ---- knife ----------------------------------------------------------------

// Records the messages shown while in scope.
struct TShownMessages {
  std::vector<std::string> Texts;
  TShownMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Texts.push_back(aMessage);
      return 1;
    });
  }
  ~TShownMessages() { SetMessageDlgFunction({}); }
};

TEST_F(ContourEdits, Knife) {
  struct TCase {
    const char* Name;
    std::function<void(TGlyphLayerNew&, TGlyphContainer*)> Fill;
    TCoordinatePoint Start, End;
    size_t Paths;  // after the cut; 0: unchanged
    bool Overlapping;
  };
  const TCase cases[] = {
      {"a line that misses", [](TGlyphLayerNew& l, TGlyphContainer*) { AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100)); },
       {500, -50}, {500, 150}, 0, false},
      {"through a layer with a component",
       [](TGlyphLayerNew& l, TGlyphContainer* aPlaced) {
         AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
         l.Outline().Elements().AddComponent()->Component().SetGlyph(aPlaced);
       },
       {50, -50}, {50, 150}, 2, false},
      {"mixed curve kinds give quadratic pieces",
       [](TGlyphLayerNew& l, TGlyphContainer*) {
         AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
         AddPath(l, BC::bcCubicCFF, Box(200, 0, 300, 100));
       },
       {-50, 50}, {350, 50}, 4, false},
      {"overlapping contours", [](TGlyphLayerNew& l, TGlyphContainer*) {
         AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
         AddPath(l, BC::bcQuadraticTTF, Box(50, 50, 150, 150));
       },
       {75, -50}, {75, 200}, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFont f;
    TGlyphContainer* placed =
        f.Glyph("placed", [](TGlyphLayerNew& l) { AddPath(l, BC::bcQuadraticTTF, Box(500, 500, 600, 600)); });
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) { c.Fill(l, placed); });
    const std::vector<std::vector<TP>> before = Paths(f.Layer(g));
    const int32_t elementsBefore = f.Layer(g).Outline().Elements().Count();
    TActionOutlineContourKnifeOperation action(&f.Font, TActionType::atOutlineContourKnifeOperation,
                                               TSelectionTarget::stActiveLayer);
    action.fPosStart = c.Start;
    action.fPosEnd = c.End;
    TShownMessages shown;
    CheckedRoundTrip(f.Font, g, action, nullptr, [&](const TActionSteps::TPerformed&) {
      TOutlineElements& elements = f.Layer(g).Outline().Elements();
      if (c.Paths == 0) {
        EXPECT_EQ(Paths(f.Layer(g)), before);
        EXPECT_EQ(elements.Count(), elementsBefore);
      } else {
        EXPECT_EQ(Paths(f.Layer(g)).size(), c.Paths);
        EXPECT_EQ(static_cast<size_t>(elements.Count()), c.Paths) << "components leave the outline";
        for (const TContour* contour : elements.OutlineContours())
          if (std::string(c.Name).find("mixed") != std::string::npos) {
            EXPECT_EQ(contour->BezierCurve(), BC::bcQuadraticTTF);
          }
      }
    });
    if (c.Overlapping) {
      ASSERT_FALSE(shown.Texts.empty());
      EXPECT_EQ(shown.Texts[0], kKnifeOverlappingContoursMessage);
      EXPECT_EQ(shown.Texts.size(), 2u) << "each of the two performs shows it, the replays do not";
    } else {
      EXPECT_TRUE(shown.Texts.empty());
    }
  }
}

// A vertical cut through the middle of Cantarell glyphs: the pieces cover
// the glyph's area.
TEST_F(ContourEdits, KnifeThroughCantarellGlyphsKeepsTheirArea) {
  TFontContainer* font = ImportedGlyphs(kCantarell, {'o', 'e', '8'});
  if (!font) GTEST_SKIP() << "Cantarell not installed";
  font->LayerInstance().SetLayer(font->FontMasters().DefaultMaster());
  struct TCase {
    char32_t Character;
    size_t Pieces;
  };
  const TCase cases[] = {{U'o', 2}, {U'e', 3}, {U'8', 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.Character));
    TGlyphContainer* glyph = font->Items(font->GlyphIndexByCodepoint(c.Character));
    ASSERT_NE(glyph, nullptr);
    TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
    auto area = [&] {
      double sum = 0;
      for (const TContour* contour : layer.Outline().Elements().OutlineContours()) sum += Area2(*contour);
      return std::fabs(sum);
    };
    const double before = area();
    const TDoubleRect box = layer.Outline().BoundingBox();
    const double x = std::round((box.Left + box.Right) / 2) + 0.5;
    TActionOutlineContourKnifeOperation action(font, TActionType::atOutlineContourKnifeOperation,
                                               TSelectionTarget::stActiveLayer);
    action.fPosStart = {x, std::min(box.Top, box.Bottom) - 50};
    action.fPosEnd = {x, std::max(box.Top, box.Bottom) + 50};
    CheckedRoundTrip(*font, glyph, action, nullptr, [&](const TActionSteps::TPerformed&) {
      EXPECT_EQ(static_cast<size_t>(layer.Outline().Elements().Count()), c.Pieces);
      EXPECT_NEAR(area(), before, 0.005 * before);
    });
  }
}

// ---- boolean operations -------------------------------------------------

TEST_F(ContourEdits, BooleanOperationsWithNothingSelected) {
  struct TCase {
    const char* Name;
    TMSIOperation Operation;
    double Area;  // of the result, in square units
    std::vector<int32_t> Selected;
  };
  const TCase cases[] = {
      {"union unites every element", TMSIOperation::opUnion, 10000 + 10000 - 2500 + 10000, {0, 1}},
      {"intersection takes the first contour as the clip", TMSIOperation::opIntersection, 2500, {0}},
  };
  TRealMerge merge;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
      AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
      AddPath(l, BC::bcQuadraticTTF, Box(50, 50, 150, 150));
      AddPath(l, BC::bcQuadraticTTF, Box(300, 0, 400, 100));
    });
    TActionOutlineContoursOperation action(&f.Font, TActionType::atOutlineOutlineContoursOperation,
                                           TSelectionTarget::stActiveLayer);
    action.fOperation = c.Operation;
    CheckedRoundTrip(f.Font, g, action, nullptr, [&](const TActionSteps::TPerformed&) {
      TGlyphLayerNew& layer = f.Layer(g);
      double sum = 0;
      for (const TContour* contour : layer.Outline().Elements().OutlineContours()) sum += std::fabs(Area2(*contour));
      EXPECT_NEAR(sum / 2, c.Area, 1);
      EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), c.Selected);
    });
  }
}

TEST_F(ContourEdits, BooleanOperationsWithoutAMergeChangeNothing) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
    AddPath(l, BC::bcQuadraticTTF, Box(50, 50, 150, 150));
  });
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(g->GlyphIndex(), true);
  const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
  TActionOutlineContoursOperation action(&f.Font, TActionType::atOutlineOutlineContoursOperation,
                                         TSelectionTarget::stActiveLayer);
  EXPECT_THROW(driver.Perform(action), EBooleanOperationsNotAvailable);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  EXPECT_EQ(f.Layer(g).GetSelection().ElementSelection().Count(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc
