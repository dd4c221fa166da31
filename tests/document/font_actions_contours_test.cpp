// Contour edits, segment edits, the knife and the boolean operations, each
// checked after the perform, undone and round-tripped; the knife on real
// Cantarell glyphs keeps their area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "document/font_actions_contours.h"
#include "outline_edit_test_support.h"
#include "runtime/kbl_dialogs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

using BC = TBezierCurve;
using TSel = std::vector<std::pair<int32_t, int32_t>>;

// The corners run from (x0, y0) up the left side and back down the right, clockwise with y
// pointing up, so Area2 of an untouched box is negative. The direction test reads the sign to tell
// a reversed contour from an unreversed one, so changing the order here would turn its
// expectations around.
std::vector<TP> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Seven distinct on-curve points, so a rotated copy matches the original only at a rotation of
// zero and a wrong starting index can't pass unnoticed.
const std::vector<TP> kSeven = {{0, 0}, {0, 100}, {50, 150}, {100, 100}, {100, 0}, {70, -20}, {30, -20}};

// The point-selection part of a first-point record of the active layer
// (after the included byte).
TSel RecordedPoints(const TActionRecord& aRecord) {
  // The stream begins with the included byte, so reading starts at position 1; from position 0
  // that byte would be taken as part of the selection.
  TBytesStream s(aRecord.Data);
  s.SetPosition(1);
  TPointSelection recorded;
  recorded.LoadFromStream(s);
  return Points(recorded);
}

// Adds nothing to the base fixture and serves as the suite name. The later namespace blocks reopen
// the same unnamed namespace, which is why their tests can use it too.
class ContourEdits : public ActionTest {};

// The record holds the step that turns the contour back, counted in the rotated contour. With
// seven points and point 3 made first, the old first point lands at 7 - 3 = 4, so {0, 4} is
// recorded. Choosing point 0 gives 7 - 0 = 7, one past the last index, and the contour stays as it
// was. An index that doesn't exist, 9 here, is recorded unchanged and rotates nothing.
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
    // The expected contour is computed by rotating kSeven independently of the action: with First
    // = 3 it starts at (100, 100) and the old start (0, 0) follows at index 4.
    std::vector<TP> rotated = kSeven;
    std::rotate(rotated.begin(), rotated.begin() + c.First, rotated.end());
    EXPECT_EQ(Paths(layer)[0], rotated);
    EXPECT_EQ(RecordedPoints(done.Record), c.Recorded);
    const TActionRecord undo = driver.Replay(done.Record);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
    // The undo selects the chosen point again at its old place.
    const std::pair<int32_t, int32_t> chosen = c.Selected.size() == 2 ? c.Selected[1] : c.Selected[0];
    EXPECT_EQ(Points(layer.GetSelection().PointSelection()), (TSel{chosen}));
    driver.Replay(undo);
    EXPECT_EQ(Paths(layer)[0], rotated);
    layer.GetSelection().ClearSelections();
  }
}

TEST_F(ContourEdits, ToggleInPointModeWithNothingSelectedTogglesEveryContour) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100));
    // The last argument makes this contour open while the first is closed. Having one of each
    // shows that the states are flipped one by one, since setting both to the same state would
    // fail one of the two checks.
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

// Only element 1 is selected, so contour 0 serves as the control: it keeps the negative Area2 that
// Box gives, while the reversed contour 1 becomes positive.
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

// Each row runs through the same generic action, and its Type decides between adding points and
// extending a corner. Some rows pair a valid selection with an index outside the contour, such as
// {0, 40} on a four-point box, to show that the missing point is passed over without stopping the
// work on the valid one.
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
  // One cubic segment with control points (0, 100) and (100, 100). Splitting it puts the on-curve
  // point (50, 100) halfway between them, and each half needs two control points of its own, so
  // both old ones appear twice and four points become seven. The selection ends on indices 2, 3
  // and 5.
  const std::vector<TP> cubic = {{0, 0}, {0, 100, false}, {100, 100, false}, {100, 0}};
  // The second row covers the wrap-around: the segment after point 3 of a closed box runs from
  // (100, 0) back to (0, 0), so its middle (50, 0) is appended at index 4 and not inserted between
  // existing points.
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
          // Sorted so that the comparison depends on which points are selected and not on the
          // order in which the selection lists them.
          TSel selected = Points(layer.GetSelection().PointSelection());
          std::sort(selected.begin(), selected.end());
          EXPECT_EQ(selected, c.SelectedAfter);
        });
  }
}

// Two selections have to survive here: point 2 chosen beforehand and the new point that the split
// selects in its place. The undo must bring back the first and the redo the second, so both are
// compared explicitly next to the snapshot.
TEST_F(ContourEdits, SplitSegmentSelectionsBeforeAndAfter) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) { AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100)); });
  TGlyphLayerNew& layer = f.Layer(g);
  TActionOutlineContourSplitSegment action(&f.Font, TActionType::atOutlineContourSplitSegment,
                                           TSelectionTarget::stActiveLayer);
  // The position lies on the left side of the box, between (0, 0) and (0, 100), so the split adds
  // a fifth point at exactly (0, 40). The margin is set along with it, and both must be filled in
  // before the perform.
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
  // The new point is looked up through the selection, so the test doesn't depend on the index at
  // which it was inserted, only on the selected point being the one at the split position.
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
    // The first segment is a straight cubic up the left side. At its halfway parameter y is 0.375
    // * 30 + 0.375 * 70 + 0.125 * 100 = 50, so the drag starts exactly on the curve at (0, 50) and
    // pulls it 40 units to the left.
    AddPath(l, BC::bcCubicCFF, {{0, 0}, {0, 30, false}, {0, 70, false}, {0, 100}, {100, 100}, {100, 0}});
  });
  TActionOutlineContourMoveSegment action(&f.Font, TActionType::atOutlineContourMoveSegment,
                                          TSelectionTarget::stActiveLayer);
  action.fPosStart = {0, 50};
  action.fPosEnd = {-40, 50};
  action.fMargin = 3;
  // Copied before the round trip, because the check runs after the perform, when the layer already
  // holds the bent segment.
  const std::vector<std::vector<TP>> before = Paths(f.Layer(g));
  CheckedRoundTrip(f.Font, g, action, nullptr,
                   [&](const TActionSteps::TPerformed&) { EXPECT_NE(Paths(f.Layer(g)), before); });
}

// ---- knife ----------------------------------------------------------------

// Records the messages shown while in scope.
struct TShownMessages {
  std::vector<std::string> Texts;
  // The handler captures this, so the object must stay where it was built while the handler is
  // installed. It answers 1 to each message without showing a dialog, which lets the performs run
  // unattended.
  TShownMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Texts.push_back(aMessage);
      return 1;
    });
  }
  // Installs an empty function and not the one that was set before, so a second recorder inside
  // the scope of a first would leave the outer one without messages.
  ~TShownMessages() { SetMessageDlgFunction({}); }
};

// A Paths value of 0 stands for an unchanged outline and not for an empty one. The horizontal cut
// at y = 50 in the mixed row crosses two boxes and so leaves four pieces, while the overlapping
// row expects a refusal: a message and an untouched outline.
TEST_F(ContourEdits, Knife) {
  struct TCase {
    const char* Name;
    std::function<void(TGlyphLayerNew&, TGlyphContainer*)> Fill;
    TCoordinatePoint Start, End;
    size_t Paths;  // after the cut; 0: unchanged
    bool Overlapping;
  };
  const TCase cases[] = {
      {"a line that misses",
       [](TGlyphLayerNew& l, TGlyphContainer*) { AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 100)); },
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
    // The glyph must exist before g is filled, because the component row refers to it. Its box
    // starts at 500, well away from the cut at x = 50, so it adds no pieces of its own.
    TGlyphContainer* placed =
        f.Glyph("placed", [](TGlyphLayerNew& l) { AddPath(l, BC::bcQuadraticTTF, Box(500, 500, 600, 600)); });
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) { c.Fill(l, placed); });
    const std::vector<std::vector<TP>> before = Paths(f.Layer(g));
    const int32_t elementsBefore = f.Layer(g).Outline().Elements().Count();
    TActionOutlineContourKnifeOperation action(&f.Font, TActionType::atOutlineContourKnifeOperation,
                                               TSelectionTarget::stActiveLayer);
    action.fPosStart = c.Start;
    action.fPosEnd = c.End;
    // Must be in place before the round trip, since the messages are raised during its performs.
    TShownMessages shown;
    CheckedRoundTrip(f.Font, g, action, nullptr, [&](const TActionSteps::TPerformed&) {
      TOutlineElements& elements = f.Layer(g).Outline().Elements();
      if (c.Paths == 0) {
        EXPECT_EQ(Paths(f.Layer(g)), before);
        EXPECT_EQ(elements.Count(), elementsBefore);
      } else {
        EXPECT_EQ(Paths(f.Layer(g)).size(), c.Paths);
        // Elements count paths and components together. Equality with the number of pieces
        // therefore proves that the component is gone, which the path count alone would not show.
        EXPECT_EQ(static_cast<size_t>(elements.Count()), c.Paths) << "components leave the outline";
        // The curve kind is checked only for the row whose name contains "mixed", so renaming that
        // row would silently turn the check off.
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
  TFontContainer* font = ImportedFont(kCantarell);
  VC_REQUIRE(font, "fonts-cantarell", "Cantarell");
  // The action targets the active layer while the test measures the default master's layer, so the
  // two have to be the same one.
  font->LayerInstance().SetLayer(font->FontMasters().DefaultMaster());
  struct TCase {
    char32_t Character;
    size_t Pieces;
  };
  // The cut divides the ring of the "o" into a left and a right half. The "e" is open on the
  // right, so that side falls into an upper piece and a lower terminal, which makes three with the
  // left one. The halves of the "8" each hold together at the waist.
  const TCase cases[] = {{U'o', 2}, {U'e', 3}, {U'8', 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.Character));
    TGlyphContainer* glyph = font->Items(font->GlyphIndexByCodepoint(c.Character));
    ASSERT_NE(glyph, nullptr);
    TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
    // The signed values are added before the absolute value is taken, so counters running the
    // other way are subtracted from the outer contours. The result is twice the area, which does
    // no harm because it is compared only with itself.
    auto area = [&] {
      double sum = 0;
      for (const TContour* contour : layer.Outline().Elements().OutlineContours()) sum += Area2(*contour);
      return std::fabs(sum);
    };
    const double before = area();
    const TDoubleRect box = layer.Outline().BoundingBox();
    // Rounding and then adding a half always gives an x ending in .5, for instance 270.5 becomes
    // 271 and then 271.5. The cut therefore can't run through points that lie on whole units.
    const double x = std::round((box.Left + box.Right) / 2) + 0.5;
    TActionOutlineContourKnifeOperation action(font, TActionType::atOutlineContourKnifeOperation,
                                               TSelectionTarget::stActiveLayer);
    // Taking the minimum and maximum works whichever of Top and Bottom is larger, and the extra 50
    // units put both ends of the cut outside the glyph.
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
  // The first two boxes share a 50 by 50 corner, so the union covers 27500 square units in two
  // separate contours. For the intersection only that corner of 2500 remains, since the third box
  // doesn't touch the first, and the resulting contours end up selected.
  const TCase cases[] = {
      {"union unites every element", TMSIOperation::opUnion, 10000 + 10000 - 2500 + 10000, {0, 1}},
      {"intersection takes the first contour as the clip", TMSIOperation::opIntersection, 2500, {0}},
  };
  // Makes the boolean operations available while it is in scope, so it has to outlive the loop.
  // The next test leaves it out and gets the exception.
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
      // Here each contour's absolute value is added, which suits these results because none of
      // them has a hole. Area2 gives twice the area, hence the division by two below.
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
  // The exception has to come before the font is touched: the snapshot must still match, and no
  // element may be left selected, although a successful operation selects its result.
  EXPECT_THROW(driver.Perform(action), EBooleanOperationsNotAvailable);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  EXPECT_EQ(f.Layer(g).GetSelection().ElementSelection().Count(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc

// ---- the union and the intersection against a raster of their inputs -----

namespace vc::testing {
namespace {

// The pixels (one per unit, origin at aBox's corner) that the contours
// cover with the winding rule.
QImage Coverage(const std::vector<const TContour*>& aContours, const TDoubleRect& aBox) {
  // The two extra pixels leave an empty border of one pixel on each side, matching the + 1 in the
  // point offsets below. A box 100 units wide gives an image 102 pixels wide.
  const int width = static_cast<int>(std::ceil(aBox.Right - aBox.Left)) + 2;
  const int height = static_cast<int>(std::ceil(std::max(aBox.Top, aBox.Bottom) - std::min(aBox.Top, aBox.Bottom))) + 2;
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(0);
  // All contours go into one path so that their windings add up and a counter running the other
  // way stays empty; filling them one at a time would paint it over.
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  const double bottom = std::min(aBox.Top, aBox.Bottom);
  for (const TContour* contour : aContours) {
    const oracle::TFlatPolygon polygon = oracle::FlattenContour(*contour);
    QPolygonF qt;
    for (const TCoordinatePoint& p : polygon) qt << QPointF(p.X - aBox.Left + 1, p.Y - bottom + 1);
    path.addPolygon(qt);
    path.closeSubpath();
  }
  QPainter painter(&image);
  // Without antialiasing a pixel is either black or white, so the test for a value above zero in
  // Mismatches has no partly covered edge pixels to misjudge.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(path, Qt::white);
  return image;
}

// Pixels where aCombine of the inputs' coverage differs from aResult's.
int64_t Mismatches(const QImage& aResult, const QImage& aA, const QImage& aB,
                   const std::function<bool(bool, bool)>& aCombine, int64_t& aExpected) {
  // The three images must have the same size and origin, which holds when they are drawn with the
  // same box. aExpected is reset here and returns the number of pixels the combination should
  // cover, so the caller can set its tolerance in proportion.
  int64_t differ = 0;
  aExpected = 0;
  for (int y = 0; y < aResult.height(); ++y)
    for (int x = 0; x < aResult.width(); ++x) {
      const bool expected = aCombine(qGray(aA.pixel(x, y)) > 0, qGray(aB.pixel(x, y)) > 0);
      aExpected += expected;
      differ += expected != (qGray(aResult.pixel(x, y)) > 0);
    }
  return differ;
}

TEST_F(ContourEdits, UnionAndIntersectionOfDejaVuOAndItsShiftedCopyCoverTheirInputs) {
  TFontContainer* source = ImportedFont(kDejaVuSans);
  VC_REQUIRE(source, "fonts-dejavu-core", "DejaVu Sans");
  TGlyphLayerNew& o = *source->Items(source->GlyphIndexByCodepoint('O'))->Layers()->DefaultMaster();
  TRealMerge merge;
  struct TCase {
    TMSIOperation Operation;
    std::function<bool(bool, bool)> Combine;
  };
  const TCase cases[] = {
      {TMSIOperation::opUnion, [](bool a, bool b) { return a || b; }},
      {TMSIOperation::opIntersection, [](bool a, bool b) { return a && b; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Operation == TMSIOperation::opUnion ? "union" : "intersection");
    TEditFont f;
    int32_t originals = 0;
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) {
      l.Outline().Elements().Assign(o.Outline().Elements());
      // Counted before the shifted copies are appended, so indices below this value are the
      // original contours and the rest are the copies. The split into a and b and the clip
      // selection both rely on it.
      originals = l.Outline().Elements().Count();
      TCM move;
      TranslationMatrix(move, 100, 0);
      for (const TContour* contour : o.Outline().Elements().OutlineContours()) {
        auto copy = std::make_unique<TContour>(contour->BezierCurve());
        copy->Assign(*contour);
        copy->TransMatrix(move);
        l.Outline().Elements().AddPath(std::move(copy));
      }
    });
    TGlyphLayerNew& layer = f.Layer(g);
    std::vector<const TContour*> a, b;
    for (int32_t i = 0; i < layer.Outline().Elements().Count(); ++i)
      (i < originals ? a : b).push_back(&layer.Outline().Elements()[i]->AsPath()->Contour());
    // The box and both coverages are taken before the action replaces the contours that a and b
    // point to. The result is later drawn with the same box, which keeps its pixels aligned with
    // those of the inputs.
    TDoubleRect box = layer.Outline().BoundingBox();
    const QImage inA = Coverage(a, box), inB = Coverage(b, box);
    TActionOutlineContoursOperation action(&f.Font, TActionType::atOutlineOutlineContoursOperation,
                                           TSelectionTarget::stActiveLayer);
    action.fOperation = c.Operation;
    CheckedRoundTrip(
        f.Font, g, action,
        [&](TGlyphLayerNew& l) {
          // The union takes every element; the intersection clips the
          // original by the shifted copy.
          if (c.Operation != TMSIOperation::opUnion)
            for (int32_t i = originals; i < l.Outline().Elements().Count(); ++i)
              l.GetSelection().AddElementSelection(i);
        },
        [&](const TActionSteps::TPerformed&) {
          std::vector<const TContour*> result;
          for (const TContour* contour : layer.Outline().Elements().OutlineContours()) result.push_back(contour);
          int64_t expected = 0;
          const int64_t differ = Mismatches(Coverage(result, box), inA, inB, c.Combine, expected);
          ASSERT_GT(expected, 0);
          // Allows one pixel in 200, or 0.5 per cent, to differ: 5000 for an expected million. The
          // division is a whole-number one, so fewer than 200 expected pixels would allow no
          // difference at all.
          EXPECT_LE(differ, expected / 200) << differ << " of " << expected << " pixels differ";
          // The inputs drawn together cover the union too: the merged
          // contours must also no longer overlap.
          TElementSelection wrong, overlapping;
          layer.Outline().CheckContourDirection(wrong, overlapping);
          EXPECT_EQ(overlapping.Count(), 0);
        });
  }
}

}  // namespace
}  // namespace vc::testing

// ---- across compatible master layers --------------------------------------

namespace vc::testing {
namespace {

// The selection is made on the regular master alone, yet the bold one must change as well. Adding
// points after points 0 and 2 of a four-point contour gives six in both masters, while the
// direction and toggle rows select nothing and keep four.
TEST_F(ContourEdits, AcrossCompatibleLayersEveryMasterChangesAndTheHelperStays) {
  struct TCase {
    const char* Name;
    TActionType Type;
    std::function<std::unique_ptr<TActionBase>(TFontContainer*)> Make;
    std::function<void(TGlyphLayerNew&)> Select;
    size_t Points;  // of each master's contour after the step
  };
  const TCase cases[] = {
      {"direction", TActionType::atOutlineContoursDirection,
       [](TFontContainer* f) {
         return std::make_unique<TActionOutlineContoursDirection>(f, TActionType::atOutlineContoursDirection,
                                                                  TSelectionTarget::stAllLayers);
       },
       nullptr, 4},
      {"add points", TActionType::atOutlineAddPoints,
       [](TFontContainer* f) {
         return std::make_unique<TActionOutlineAddPointsGeneric>(f, TActionType::atOutlineAddPoints,
                                                                 TSelectionTarget::stAllLayers);
       },
       [](TGlyphLayerNew& l) {
         l.GetSelection().AddPointSelection(0, 0);
         l.GetSelection().AddPointSelection(0, 2);
       },
       6},
      {"toggle", TActionType::atOutlineToggleOpenContours,
       [](TFontContainer* f) {
         return std::make_unique<TActionOutlineToggleOpenContours>(f, TActionType::atOutlineToggleOpenContours,
                                                                   TSelectionTarget::stAllLayers);
       },
       nullptr, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THelperBetweenMasters f;
    f.Font.LayerInstance().SetLayer(f.Regular);
    // The precondition for editing across layers; if the masters were not compatible, the checks
    // on the bold layer would have nothing to show.
    ASSERT_TRUE(f.Glyph->Layers()->GetCompatibleLayers());
    TGlyphLayers& layers = *f.Glyph->Layers();
    TGlyphLayerNew* regular = layers.FindByMaster(f.Regular);
    TGlyphLayerNew* bold = layers.FindByMaster(f.Bold);
    TGlyphLayerNew* helper = nullptr;
    for (int32_t i = 0; i < layers.Count(); ++i)
      if (layers[i] != regular && layers[i] != bold) helper = layers[i];
    ASSERT_NE(helper, nullptr);
    const std::vector<std::vector<TP>> helperBefore = Paths(*helper);
    const std::vector<std::vector<TP>> regularBefore = Paths(*regular), boldBefore = Paths(*bold);
    TActionSteps driver(f.Font);
    driver.EditAcrossLayers = true;
    driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    regular->GetSelection().ClearSelections();
    if (c.Select) c.Select(*regular);
    std::unique_ptr<TActionBase> action = c.Make(&f.Font);
    const TActionSteps::TPerformed done = driver.Perform(*action);
    ASSERT_TRUE(done.Recorded);
    // The first byte gives the level of the record. An edit that reaches several layers has to be
    // recorded for the whole glyph, since a record of the active layer could not restore the bold
    // master.
    EXPECT_EQ(done.Record.Data[0], 2) << "glyph level";
    for (TGlyphLayerNew* master : {regular, bold}) {
      const std::vector<std::vector<TP>> after = Paths(*master);
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after[0].size(), c.Points);
      // Toggling leaves the points where they are, so comparing paths would show no change; the
      // closed state is read instead.
      if (c.Type == TActionType::atOutlineToggleOpenContours)
        EXPECT_FALSE(master->Outline().Elements().OutlineContours()[0]->Closed());
      else
        EXPECT_NE(after, master == regular ? regularBefore : boldBefore);
    }
    EXPECT_EQ(Paths(*helper), helperBefore);
    driver.Replay(done.Record);
    EXPECT_EQ(Paths(*regular), regularBefore);
    EXPECT_EQ(Paths(*bold), boldBefore);
    // The perform and the undo may have left another selection behind, so it is made again from
    // nothing before the same action goes through the full round trip.
    regular->GetSelection().ClearSelections();
    if (c.Select) c.Select(*regular);
    RoundTrip(driver, f.Font, *action);
  }
}

}  // namespace
}  // namespace vc::testing
