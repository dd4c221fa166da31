// Arranging: the stacking orders with their selections, aligning elements
// and points, distributing with too few items or a missing point; each
// through the perform check, the undo and the round trip.

#include <gtest/gtest.h>

#include "document/font_actions_arrange.h"
#include "outline_edit_test_support.h"

namespace vc {
namespace testing {
namespace {

using BC = TBezierCurve;

// The corners start at the bottom left and go by the top left: point 0 carries the left edge and
// point 1 the top. Order reads the height from point 1 and the distribution test reads X from
// point 0, so the order of the corners must stay.
std::vector<TP> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Element k is a box whose height is 10 + k: the order reads back as
// letters.
std::string Order(TGlyphLayerNew& aLayer) {
  // The height gives the letter: a top at Y 12 is 'A' + 2, so 'C'. This works only while the boxes
  // stand on Y 0 and the action leaves Y alone.
  std::string result;
  for (const auto& path : Paths(aLayer)) result += static_cast<char>('A' + (path[1].Y - 10));
  return result;
}

class Arrange : public ActionTest {};

TEST_F(Arrange, ElementOrders) {
  using OA = TOrderAction;
  // Both strings list the elements from index 0 up. Selected is in the order in which the elements
  // are added to the selection, and SelectedAfter is compared in order too.
  struct TCase {
    const char* Start;
    std::vector<int32_t> Selected;
    OA Action;
    const char* Order;
    std::vector<int32_t> SelectedAfter;
  };
  // Front is index 0. Bringing B and D of ABCDE to the front gives BDACE, with the two at 0 and 1
  // in their old relative order. One step forward takes BC of ABCD past A, which gives BCAD.
  // Elements already at the end they move towards stay put, and oaUp and oaDown leave the stack as
  // it is.
  const TCase cases[] = {
      {"ABCDE", {1, 3}, OA::oaBringToFront, "BDACE", {0, 1}},
      {"ABCDE", {3, 1}, OA::oaSendToBack, "ACEDB", {4, 3}},
      {"ABCD", {1, 2}, OA::oaSendBackward, "ADBC", {2, 3}},
      {"ABCD", {1, 2}, OA::oaBringForward, "BCAD", {0, 1}},
      {"ABCD", {0}, OA::oaBringForward, "ABCD", {0}},
      {"ABCD", {3}, OA::oaSendBackward, "ABCD", {3}},
      {"ABCD", {0, 1}, OA::oaBringForward, "ABCD", {0, 1}},
      {"ABCD", {1, 2}, OA::oaUp, "ABCD", {1, 2}},
      {"ABCD", {1, 2}, OA::oaDown, "ABCD", {1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Start) + " " + OrderActionToString(c.Action));
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) {
      // The loop runs to the end of the start string, so its length sets the number of boxes. Box
      // k starts at X 100 * k and is 50 wide, so the boxes do not overlap.
      for (int k = 0; c.Start[k]; ++k) AddPath(l, BC::bcQuadraticTTF, Box(100 * k, 0, 100 * k + 50, 10 + k));
    });
    TActionOutlineElementsOrder action(&f.Font, TActionType::atOutlineElementsOrder, TSelectionTarget::stAllLayers);
    action.fOrderAction = c.Action;
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(g->GlyphIndex(), true);
    TGlyphLayerNew& layer = f.Layer(g);
    for (int32_t e : c.Selected) layer.GetSelection().AddElementSelection(e);
    const TActionSteps::TPerformed done = driver.Perform(action);
    // This holds for the cases that keep the order as well: a move without effect is still
    // expected to leave a record.
    ASSERT_TRUE(done.Recorded);
    EXPECT_EQ(Order(layer), c.Order);
    EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), c.SelectedAfter);
    // Replaying the perform's record undoes it and hands back the record that redoes it.
    const TActionRecord redo = driver.Replay(done.Record);
    EXPECT_EQ(Order(layer), c.Start);
    // The undo brings the selection back in ascending order, whatever order it was made in:
    // elements added as 3, 1 come back as 1, 3.
    std::vector<int32_t> sorted = c.Selected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), sorted);
    driver.Replay(redo);
    EXPECT_EQ(Order(layer), c.Order);
    EXPECT_EQ(Elements(layer.GetSelection().ElementSelection()), c.SelectedAfter);
    // The redo left the moved positions selected, so the selection is rebuilt before the round
    // trip. The elements are still in the order after the move, so the trip starts from that order
    // and not from Start.
    layer.GetSelection().ClearSelections();
    for (int32_t e : c.Selected) layer.GetSelection().AddElementSelection(e);
    RoundTrip(driver, f.Font, action);
  }
}

TEST_F(Arrange, AlignTopMovesTheLowerElementUp) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, Box(0, 0, 100, 700));
    AddPath(l, BC::bcQuadraticTTF, Box(200, 0, 300, 650));
  });
  TActionOutlineElementsAlign action(&f.Font, TActionType::atOutlineElementsAlign, TSelectionTarget::stAllLayers);
  action.fAlignAction = TAlignAction::aaAlignTop;
  // The name comes from the align action set just above, so it is checked after that assignment.
  EXPECT_EQ(action.GetName(), "Align Top");
  // The first callback makes the selection in the layer, the second checks the state after the
  // perform.
  CheckedRoundTrip(
      f.Font, g, action,
      [](TGlyphLayerNew& l) {
        l.GetSelection().AddElementSelection(0);
        l.GetSelection().AddElementSelection(1);
      },
      [&](const TActionSteps::TPerformed&) {
        // The higher top, 700, is the target. The box that ends at 650 moves up by 50, so its
        // bottom goes from 0 to 50: it is shifted, not stretched, and X is untouched.
        EXPECT_EQ(Paths(f.Layer(g))[0], Box(0, 0, 100, 700));
        EXPECT_EQ(Paths(f.Layer(g))[1], Box(200, 50, 300, 700));
      });
}

TEST_F(Arrange, AlignPoints) {
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, BC::bcQuadraticTTF, {{0, 0}, {30, 200}, {100, 120}, {90, 10}});
  });
  TActionOutlinePointsAlign action(&f.Font, TActionType::atOutlinePointsAlign, TSelectionTarget::stAllLayers);
  action.fAlignAction = TAlignAction::aaAlignMiddle;
  CheckedRoundTrip(
      f.Font, g, action,
      [](TGlyphLayerNew& l) {
        l.GetSelection().AddPointSelection(0, 1);
        l.GetSelection().AddPointSelection(0, 3);
        // The contour has points 0 to 3, so point 9 does not exist. Aligning passes over it and
        // still moves the other two, whereas a missing point makes distributing do nothing.
        l.GetSelection().AddPointSelection(0, 9);
      },
      [&](const TActionSteps::TPerformed&) {
        // The middle lies between the selected points alone: (200 + 10) / 2 = 105. Both keep their
        // X, and the unselected points 0 and 2 stay where they were.
        EXPECT_EQ(Paths(f.Layer(g))[0], (std::vector<TP>{{0, 0}, {30, 105}, {100, 120}, {90, 105}}));
      });
}

TEST_F(Arrange, Distribution) {
  struct TCase {
    const char* Name;
    bool Points;
    std::vector<double> Xs;  // points at (x, 0) of one contour, or boxes from x
    std::vector<int32_t> Selected;
    std::vector<double> XsAfter;
    // The number expected in the record after the selection: 1 in the cases that move something, 0
    // in those that leave the layer alone.
    int32_t M;
  };
  // The outer two stay and the middle one goes halfway: 0, 10, 100 becomes 0, 50, 100. The middle
  // is found by position, not by selection order: with X values 100, 0, 10 it is point 2 that
  // moves to 50. The boxes are equally wide, so 0, 30, 300 becomes 0, 150, 300.
  const TCase cases[] = {
      {"three points", true, {0, 10, 100}, {0, 1, 2}, {0, 50, 100}, 1},
      {"three points selected out of order", true, {100, 0, 10}, {0, 2, 1}, {100, 0, 50}, 1},
      {"two points", true, {0, 10, 100}, {0, 2}, {0, 10, 100}, 0},
      {"one point", true, {0, 10, 100}, {1}, {0, 10, 100}, 0},
      {"a missing point", true, {0, 10, 100}, {0, 1, 2, 40}, {0, 10, 100}, 0},
      {"three elements", false, {0, 30, 300}, {0, 1, 2}, {0, 150, 300}, 1},
      {"two elements", false, {0, 30, 300}, {2, 0}, {0, 30, 300}, 0},
      {"a missing element", false, {0, 30, 300}, {0, 1, 2, 9}, {0, 30, 300}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) {
      if (c.Points) {
        std::vector<TP> points;
        for (double x : c.Xs) points.push_back({x, 0});
        // This extra point keeps the contour from being a flat line. It is not in any case's
        // selection, and the check below leaves it out.
        points.push_back({50, 500});
        AddPath(l, BC::bcQuadraticTTF, points);
      } else {
        for (double x : c.Xs) AddPath(l, BC::bcQuadraticTTF, Box(x, 0, x + 20, 20));
      }
    });
    // The two actions share a base class, so the direction and the round trip below are written
    // once for points and elements.
    std::unique_ptr<TActionOutlineDistributeBase> action;
    if (c.Points)
      action = std::make_unique<TActionOutlinePointsDistribute>(&f.Font, TActionType::atOutlinePointsDistribute,
                                                                TSelectionTarget::stAllLayers);
    else
      action = std::make_unique<TActionOutlineElementsDistribute>(&f.Font, TActionType::atOutlineElementsDistribute,
                                                                  TSelectionTarget::stAllLayers);
    action->fDistributeAction = TDistributeAction::daHorizontally;
    CheckedRoundTrip(
        f.Font, g, *action,
        [&](TGlyphLayerNew& l) {
          for (int32_t i : c.Selected)
            if (c.Points)
              l.GetSelection().AddPointSelection(0, i);
            else
              l.GetSelection().AddElementSelection(i);
        },
        [&](const TActionSteps::TPerformed& aDone) {
          std::vector<double> xs;
          for (const auto& path : Paths(f.Layer(g)))
            if (c.Points)
              for (size_t i = 0; i + 1 < path.size(); ++i) xs.push_back(path[i].X);
            else
              xs.push_back(path[0].X);
          EXPECT_EQ(xs, c.XsAfter);
          // m follows the layer's selection in the record.
          TBytesStream s(aDone.Record.Data);
          // The selection starts after two leading bytes. It is loaded just to bring the stream to
          // m, so its type must match the kind of action, or ReadInt32 would start at the wrong
          // byte.
          s.SetPosition(2);
          if (c.Points) {
            TPointSelection recorded;
            recorded.LoadFromStream(s);
          } else {
            TElementSelection recorded;
            recorded.LoadFromStream(s);
          }
          EXPECT_EQ(ReadInt32(s), c.M);
        });
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
