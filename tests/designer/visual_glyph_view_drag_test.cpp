// The visual glyph view's decisions without drawing: the pixel mapping,
// the grid step, the drag threshold and Shift, which drag a press starts
// on the single, pair and mark pages from the page's enabled fields, and
// what a running drag writes.

#include <gtest/gtest.h>

#include "designer/visual_glyph_view_drag.h"

namespace vc {
namespace {

using A = TUserActionKerning;

TEST(VisualGlyphView, FontToCanvasAndBackRoundTrip) {
  TDesignerViewport v;
  v.SetSize(640, 480);
  v.SetZoom(0.25);
  v.CentreOn(300, 200);
  for (const TViewPoint origin : {TViewPoint{0, 0}, TViewPoint{17, -33}}) {
    for (const TViewPoint font : {TViewPoint{300, 200}, TViewPoint{-120, 64}, TViewPoint{1000, -400}}) {
      // A glyph drawn with its origin at the canvas position of font point
      // 0, 0 gives back the font point.
      const TViewPoint drawn{FontToCanvasX(v, 0) + origin.X, FontToCanvasY(v, 0) + origin.Y};
      const int32_t x = FontToCanvasX(v, font.X) + origin.X;
      const int32_t y = FontToCanvasY(v, font.Y) + origin.Y;
      double gx = 0, gy = 0;
      CanvasToGlyph(v, x, y, drawn, gx, gy);
      EXPECT_NEAR(gx, font.X, 1 / v.Zoom());
      EXPECT_NEAR(gy, font.Y, 1 / v.Zoom());
    }
  }
  // The centre point lands in the middle of the canvas.
  EXPECT_EQ(FontToCanvasX(v, 300), 320);
  EXPECT_EQ(FontToCanvasY(v, 200), 240);
}

TEST(VisualGlyphView, GridStepAndDragThreshold) {
  struct TCase {
    int32_t PPI;
    double Zoom;
    double Step;
  };
  for (const TCase& c : {TCase{96, 0.04, 16}, TCase{96, 0.001, 16}, TCase{96, 0.2, 10}, TCase{96, 1.0, 25},
                         TCase{192, 0.01, 32}, TCase{144, 0.3, 22.8}}) {
    SCOPED_TRACE(testing::Message() << c.PPI << " " << c.Zoom);
    EXPECT_NEAR(GridStep(c.PPI, c.Zoom), c.Step, 1e-9);  // 25 units at 144 PPI: 37.5, to even 38
  }
  EXPECT_EQ(DragDistance(96), 4);
  EXPECT_EQ(DragDistance(144), 6);
  // Moving 4 pixels is no drag yet; 5 is.
  EXPECT_FALSE(PastDragDistance({100, 100}, {104, 96}, 4));
  EXPECT_TRUE(PastDragDistance({100, 100}, {105, 100}, 4));
  EXPECT_TRUE(PastDragDistance({100, 100}, {100, 95}, 4));
  // The first move past it applies the whole distance from the press.
  EXPECT_EQ(DragDelta({100, 100}, {105, 100}, 0.5, false), (TViewPoint{10, 0}));
}

TEST(VisualGlyphView, ShiftKeepsTheDominantAxis) {
  struct TCase {
    TViewPoint Now;
    bool Shift;
    TViewPoint Delta;
  };
  for (const TCase& c : {TCase{{30, 10}, false, {30, 10}}, TCase{{30, 10}, true, {30, 0}},
                         TCase{{10, -30}, true, {0, -30}}, TCase{{20, 20}, true, {20, 0}},
                         TCase{{-20, 20}, true, {-20, 0}}}) {
    EXPECT_EQ(DragDelta({0, 0}, c.Now, 1.0, c.Shift), c.Delta) << c.Now.X << "," << c.Now.Y;
  }
  // Rounding halves to even: 2.5 units -> 2, 3.5 -> 4.
  EXPECT_EQ(DragDelta({0, 0}, {5, 7}, 2.0, false), (TViewPoint{2, 4}));
}

TEST(VisualGlyphView, SinglePageHitTestFollowsTheEnabledFields) {
  const TKerningValueMask all{true, true, true};
  const TKerningValueMask advanceOnly{true, false, false};
  const TKerningValueMask none{};
  struct TCase {
    const char* Name;
    TSingleHit Hit;
    A Action;
  };
  const TCase cases[] = {
      {"advance", {true, true, true, true, false, all}, A::UA_KerningMoveLeftAdvanceStart},
      {"ctrl: placement", {true, true, true, true, true, all}, A::UA_KerningMoveLeftPlacementStart},
      {"ctrl without placement fields", {true, true, true, true, true, advanceOnly},
       A::UA_KerningMoveLeftAdvanceStart},
      {"no field enabled", {true, true, true, true, false, none}, A::UA_KerningNone},
      {"off the glyph", {true, true, true, false, false, all}, A::UA_KerningNone},
      {"interpolated location", {true, false, true, true, false, all}, A::UA_KerningNone},
      {"no layer", {true, true, false, true, false, all}, A::UA_KerningNone},
      {"no record", {false, true, true, true, false, all}, A::UA_KerningNone},
  };
  for (const TCase& c : cases) EXPECT_EQ(HitTestSingle(c.Hit), c.Action) << c.Name;
}

TEST(VisualGlyphView, PairPageHitTest) {
  const TKerningValueMask all{true, true, true};
  const TKerningValueMask none{};
  TPairHit base;
  base.Valid = base.AtMaster = base.Selected = base.HasSecondLayer = true;
  base.First = base.Second = all;
  struct TCase {
    const char* Name;
    void (*Set)(TPairHit&);
    A Action;
  };
  const TCase cases[] = {
      {"basic anywhere", [](TPairHit& h) { h.Basic = true; }, A::UA_KerningMoveLeftAdvanceStart},
      {"basic with ctrl", [](TPairHit& h) { h.Basic = h.Ctrl = h.OnFirst = true; }, A::UA_KerningMoveLeftAdvanceStart},
      {"basic right to left", [](TPairHit& h) { h.Basic = h.RightToLeft = true; }, A::UA_KerningMoveRightAdvanceStart},
      {"first glyph", [](TPairHit& h) { h.OnFirst = true; }, A::UA_KerningMoveLeftAdvanceStart},
      {"first glyph, ctrl", [](TPairHit& h) { h.OnFirst = h.Ctrl = true; }, A::UA_KerningMoveLeftPlacementStart},
      {"second glyph, ctrl", [](TPairHit& h) { h.OnSecond = h.Ctrl = true; }, A::UA_KerningMoveRightPlacementStart},
      {"second glyph", [](TPairHit& h) { h.OnSecond = true; }, A::UA_KerningMoveLeftAdvanceStart},
      {"second glyph right to left", [](TPairHit& h) { h.OnSecond = h.RightToLeft = true; },
       A::UA_KerningMoveRightAdvanceStart},
      {"nowhere", [](TPairHit&) {}, A::UA_KerningNone},
      {"second glyph without its layer", [](TPairHit& h) { h.OnSecond = true, h.HasSecondLayer = false; },
       A::UA_KerningNone},
      {"first advance disabled", [](TPairHit& h) { h.OnFirst = true, h.First = TKerningValueMask{}; },
       A::UA_KerningNone},
      {"interpolated", [](TPairHit& h) { h.Basic = true, h.AtMaster = false; }, A::UA_KerningNone},
      {"no selection", [](TPairHit& h) { h.Basic = true, h.Selected = false; }, A::UA_KerningNone},
  };
  for (const TCase& c : cases) {
    TPairHit hit = base;
    c.Set(hit);
    EXPECT_EQ(HitTestPair(hit), c.Action) << c.Name;
  }
  (void)none;
}

TEST(VisualGlyphView, DragsWriteTheValuesAndAnchors) {
  const TKerningValues current{100, 7, 20, 30};
  // Advance drag; right to left moves the placement with it.
  EXPECT_EQ(AdvanceDragValues(current, {100, 7}, {-80, 5}, false), (TKerningValues{20, 7, 20, 30}));
  EXPECT_EQ(AdvanceDragValues(current, {100, 7}, {-80, 5}, true), (TKerningValues{20, 7, 20, 30}));
  EXPECT_EQ(AdvanceDragValues({0, 0, 0, 0}, {0, 0}, {-80, 5}, true), (TKerningValues{-80, 0, -80, 0}));
  // Placement drag: y grows upwards; a disabled field stays.
  EXPECT_EQ(PlacementDragValues(current, {20, 30}, {10, 4}, {true, true, true}), (TKerningValues{100, 7, 30, 26}));
  EXPECT_EQ(PlacementDragValues(current, {20, 30}, {10, 4}, {true, false, true}), (TKerningValues{100, 7, 20, 26}));
  EXPECT_EQ(PlacementDragValues(current, {20, 30}, {10, 4}, {true, true, false}), (TKerningValues{100, 7, 30, 30}));

  // Mark page: the press picks the second glyph unless locked, else the
  // anchor unless locked.
  TMarkHit hit{true, true, false, false, true, true, true};
  EXPECT_EQ(HitTestMark(hit), A::UA_KerningMoveLeftPlacementStart);
  hit.LockSecond = true;
  EXPECT_EQ(HitTestMark(hit), A::UA_MarkMoveAnchorStart);
  hit.LockFirst = true;
  EXPECT_EQ(HitTestMark(hit), A::UA_KerningNone);
  hit = {false, true, false, false, true, true, true};
  EXPECT_EQ(HitTestMark(hit), A::UA_KerningNone);  // not at a master

  // Dragging the second glyph by (+30, +10) pixels at zoom 1 moves it
  // right and down: only its anchor changes.
  const TMarkDragAnchors glyph = MarkDragAnchors(A::UA_KerningMoveLeftPlacementStarted, {500, 600}, {100, 0},
                                                 {30, 10}, false);
  EXPECT_FALSE(glyph.WriteFirst);
  EXPECT_TRUE(glyph.WriteSecond);
  EXPECT_EQ(glyph.Second, (TViewPoint{70, 10}));
  // The anchor marker: with the second box ticked the glyph follows the
  // anchor (its anchor unchanged); clear, both anchors move alike.
  const TMarkDragAnchors locked = MarkDragAnchors(A::UA_MarkMoveAnchorStarted, {500, 600}, {100, 0}, {30, 10}, true);
  EXPECT_EQ(locked.First, (TViewPoint{530, 590}));
  EXPECT_FALSE(locked.WriteSecond);
  const TMarkDragAnchors both = MarkDragAnchors(A::UA_MarkMoveAnchorStarted, {500, 600}, {100, 0}, {30, 10}, false);
  EXPECT_TRUE(both.WriteSecond);
  EXPECT_EQ(both.Second, (TViewPoint{130, -10}));
  EXPECT_EQ(StartedAction(A::UA_MarkMoveAnchorStart), A::UA_MarkMoveAnchorStarted);
  EXPECT_TRUE(IsStarted(StartedAction(A::UA_KerningMoveRightPlacementStart)));
  EXPECT_EQ(StartedAction(A::UA_KerningNone), A::UA_KerningNone);
}

}  // namespace
}  // namespace vc
