// The pointer state machine's rules: drag transitions and their threshold
// kinds, cursors of modes and handles, the marquee zoom factor, the
// metric-line hit test and the Tab stepping through elements and points.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>

#include "editor/controller_glyph_pointer.h"
#include "editor/editor_cursor_numbers.h"
#include "editor/editor_test_support.h"
#include "geometry/point_selection.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"
#include "outline/path_decorations.h"

namespace vc::testing {
namespace {

using M = TGlyphMode;
using W = TWorkingPoint;
constexpr TShiftState kAlt = ShiftBit(TShiftStateItem::ssAlt);

TEST(PointerRules, DragTransitions) {
  struct Case {
    M Mode;
    bool Drags;
    int32_t Kind;
    M Started;
  };
  const Case cases[] = {
      {M::GM_None, true, 1, M::GM_RectangleSelectionStarted},
      {M::GM_MovePointsStart, true, 4, M::GM_MovePointsStarted},
      {M::GM_MovePointsAlreadySelectedStart, true, 4, M::GM_MovePointsStarted},
      {M::GM_MoveElementsAlreadySelectedStart, true, 4, M::GM_MoveElementsStarted},
      {M::GM_MoveBearingTopStart, true, 3, M::GM_MoveBearingTopStarted},
      {M::GM_MoveGuidelineHorizontalAngleStart, true, 2, M::GM_MoveGuidelineDiagonalAngleStarted},
      {M::GM_GuidelineVerticalStart, true, 2, M::GM_GuidelineVerticalStarted},
      {M::GM_MoveAnchorStart, true, 5, M::GM_MoveAnchorStarted},
      {M::GM_ArtworkRotateStart, true, 1, M::GM_ArtworkRotateStarted},
      {M::GM_NewObjectStart, true, 4, M::GM_NewObjectStarted},
      // Started values, the click-only states and tools that start on the press.
      {M::GM_MovePointsStarted, false, 0, M::GM_None},
      {M::GM_DUMMY, false, 0, M::GM_None},
      {M::GM_KnifeStart, false, 0, M::GM_None},
      {M::GM_UserDefinedContour, false, 0, M::GM_None},
      {M::GM_PaintBucket, false, 0, M::GM_None},
  };
  for (const Case& k : cases) {
    TDragTransition t;
    EXPECT_EQ(DragTransitionOf(k.Mode, t), k.Drags) << int(k.Mode);
    if (!k.Drags) continue;
    EXPECT_EQ(t.ThresholdKind, k.Kind) << int(k.Mode);
    EXPECT_EQ(t.Started, k.Started) << int(k.Mode);
  }
}

TEST(PointerRules, Cursors) {
  // The zoom tool: Alt xor the zoom-out default; the marquee zoom only the default.
  EXPECT_EQ(ModeDefaultCursor(M::GM_ZoomInStart, 0, false, false), cursors::crZoomIn);
  EXPECT_EQ(ModeDefaultCursor(M::GM_ZoomInStart, kAlt, false, false), cursors::crZoomOut);
  EXPECT_EQ(ModeDefaultCursor(M::GM_ZoomInStarted, kAlt, true, false), cursors::crZoomIn);
  EXPECT_EQ(ModeDefaultCursor(M::GM_MarqueeZoomStart, kAlt, false, false), cursors::crZoomIn);
  EXPECT_EQ(ModeDefaultCursor(M::GM_MarqueeZoomStarted, 0, true, false), cursors::crZoomOut);
  EXPECT_EQ(ModeDefaultCursor(M::GM_NewObjectStarted, 0, false, true), cursors::crNewEllipse);
  EXPECT_EQ(ModeDefaultCursor(M::GM_NewObjectStart, 0, false, false), cursors::crNewRectangle);
  EXPECT_EQ(ModeDefaultCursor(M::GM_FreeDrawStarted, 0, false, false), cursors::crFreeDrawBusy);
  EXPECT_EQ(ModeDefaultCursor(M::GM_FreeDrawRestart, 0, false, false), cursors::crFreeDraw);
  EXPECT_EQ(ModeDefaultCursor(M::GM_HandStarted, 0, false, false), cursors::crHandPoint);
  EXPECT_EQ(ModeDefaultCursor(M::GM_MovePointsStarted, 0, false, false), 0);

  struct Handle {
    W Point;
    int32_t Scale;
    int32_t RotateSkew;
  };
  const Handle handles[] = {
      {W::wpTop, cursors::crSizeNS, cursors::crSizeWE},          {W::wpBottom, cursors::crSizeNS, cursors::crSizeWE},
      {W::wpLeft, cursors::crSizeWE, cursors::crSizeNS},         {W::wpRight, cursors::crSizeWE, cursors::crSizeNS},
      {W::wpRightTop, cursors::crSizeNWSE, cursors::crRotate},  {W::wpLeftBottom, cursors::crSizeNWSE, cursors::crRotate},
      {W::wpLeftTop, cursors::crSizeNESW, cursors::crRotate},   {W::wpRightBottom, cursors::crSizeNESW, cursors::crRotate},
      {W::wpControlPoint, 0, cursors::crSizeAll},               {W::wpCenter, 0, 0},
      {W::wpNone, 0, 0},
  };
  for (const Handle& h : handles) {
    EXPECT_EQ(ScaleHandleCursor(h.Point), h.Scale) << int(h.Point);
    EXPECT_EQ(RotateSkewHandleCursor(h.Point), h.RotateSkew) << int(h.Point);
  }
}

TEST(PointerRules, MarqueeZoomFactor) {
  // 200 x 50 on a usable 800 x 600 canvas: the width decides, 4 times.
  EXPECT_DOUBLE_EQ(MarqueeZoomFactor({100, 100}, {300, 150}, 800, 600, 0, 1, false, false), 4);
  // The ruler is taken off both sides; the height decides here.
  EXPECT_DOUBLE_EQ(MarqueeZoomFactor({300, 150}, {320, 250}, 820, 620, 20, 0.5, false, false), 3);
  // The temporary marquee zoom: a degenerate span gives 100000, inverted
  // for zoom out.
  EXPECT_DOUBLE_EQ(MarqueeZoomFactor({10, 10}, {10, 10}, 800, 600, 0, 1, true, false), 100000);
  EXPECT_DOUBLE_EQ(MarqueeZoomFactor({100, 100}, {300, 150}, 800, 600, 0, 1, true, true), 0.25);
  EXPECT_DOUBLE_EQ(MarqueeZoomFactor({10, 10}, {10, 10}, 800, 600, 0, 1, true, true), 1e-5);
  // The zoom tool's marquee never divides by a zero span.
  EXPECT_DOUBLE_EQ(MarqueeZoomFactor({10, 10}, {10, 10}, 800, 600, 0, 1, false, false), 100000);
}

TEST(PointerRules, TurnedGuidelineStatusText) {
  // The press on a guideline at (200.4, 499.6) turned towards (300, 600).
  TDragData drag;
  drag.StartFrom({200.4, 499.6});
  drag.SetGuidelinePos({200.4, 499.6});
  drag.MoveTo({300, 600});
  EXPECT_EQ(DiagonalGuidelineStatusText(drag), "Diagonal guideline: point 1 (200, 500) angle 45.000 degrees");
}

class MetricLines : public EditorFixture {};

TEST_F(MetricLines, HitWithinTheMarginOfEachLine) {
  fView.Zoom = 2;
  fView.ShowFrom(-100, -300);
  TMetricLineHitData d;
  d.ShowLeft = d.ShowRight = d.ShowTop = d.ShowBottom = true;
  d.LeftX = 0;
  d.RightX = 500;
  d.VerticalOffset = 880.4;  // rounded to 880
  d.AdvanceHeight = 1000;    // bottom at -120
  const int32_t margin = 4;  // pixels: 2 units at zoom 2
  const TPoint left = fView.Pixel(0, 100);
  EXPECT_TRUE(HitMetricLine(fView, d, left, 1, margin));
  EXPECT_TRUE(HitMetricLine(fView, d, {left.X + 4, left.Y}, 1, margin));
  EXPECT_FALSE(HitMetricLine(fView, d, {left.X + 5, left.Y}, 1, margin));
  EXPECT_FALSE(HitMetricLine(fView, d, left, 2, margin));
  EXPECT_TRUE(HitMetricLine(fView, d, fView.Pixel(501.5, -50), 2, margin));
  EXPECT_TRUE(HitMetricLine(fView, d, fView.Pixel(200, 881), 3, margin));
  EXPECT_FALSE(HitMetricLine(fView, d, fView.Pixel(200, 883), 3, margin));
  EXPECT_TRUE(HitMetricLine(fView, d, fView.Pixel(-50, -121), 4, margin));
  EXPECT_FALSE(HitMetricLine(fView, d, left, 5, margin));
  // A line that is not shown is never hit.
  d.ShowLeft = false;
  EXPECT_FALSE(HitMetricLine(fView, d, left, 1, margin));
  // Italic: the side-bearing line leans by the angle; 200 units up it has
  // moved tan(12 degrees) * 200 = 42.5 units to the left.
  d.ShowLeft = true;
  d.ItalicAngle = 12;
  EXPECT_TRUE(HitMetricLine(fView, d, fView.Pixel(-42.5, 200), 1, margin));
  EXPECT_FALSE(HitMetricLine(fView, d, fView.Pixel(0, 200), 1, margin));
}

class StepSelection : public EditorFixture {
protected:
  void SetUp() override {
    EditorFixture::SetUp();
    TOutlineElements& e = BoxLayer().Outline().Elements();
    e.AddPath(BoxContour(400, 0, 500, 100));
    e.AddComponent();
  }
  TOutlineElements& Elements() { return BoxLayer().Outline().Elements(); }
  TGlyphLayerSelection& Selection() { return BoxLayer().GetSelection(); }
};

TEST_F(StepSelection, ElementsCycleAndReplaceOrAdd) {
  using S = TElementSelectionMode;
  TGlyphLayerSelection& s = Selection();
  s.SetContourSelectionModeForw(TContourSelectionMode::csmRotateAndSkew);
  ASSERT_TRUE(StepSelectedItem(Elements(), s, S::smElement, true, true));
  ASSERT_EQ(s.ElementSelection().Count(), 1);
  EXPECT_EQ(s.ElementSelection()[0].ElementIndex, 0);
  EXPECT_EQ(s.ContourSelectionModeForw(), TContourSelectionMode::csmResize);
  // Backwards from 0 comes the last element (the component).
  StepSelectedItem(Elements(), s, S::smElement, false, true);
  EXPECT_EQ(s.ElementSelection()[0].ElementIndex, 2);
  // Forwards from the last comes 0; without replacing, the old stays behind.
  StepSelectedItem(Elements(), s, S::smElement, true, false);
  ASSERT_EQ(s.ElementSelection().Count(), 2);
  EXPECT_EQ(s.ElementSelection()[0].ElementIndex, 0);
  EXPECT_EQ(s.ElementSelection()[1].ElementIndex, 2);
  // Other selection kinds step nothing.
  EXPECT_FALSE(StepSelectedItem(Elements(), s, S::smColorCOLR, true, true));
}

TEST_F(StepSelection, PointsCycleOnTheirContour) {
  using S = TElementSelectionMode;
  TGlyphLayerSelection& s = Selection();
  ASSERT_TRUE(StepSelectedItem(Elements(), s, S::smPoint, true, true));
  ASSERT_EQ(s.PointSelection().Count(), 1);
  EXPECT_EQ(s.PointSelection()[0], (TPointSelectionItem{0, 0}));
  StepSelectedItem(Elements(), s, S::smPoint, false, true);
  EXPECT_EQ(s.PointSelection()[0], (TPointSelectionItem{0, 3}));
  // On the second contour, stepping stays on it.
  s.ClearPointSelection();
  s.AddPointSelection(1, 3);
  StepSelectedItem(Elements(), s, S::smPoint, true, false);
  ASSERT_EQ(s.PointSelection().Count(), 2);
  EXPECT_EQ(s.PointSelection()[0], (TPointSelectionItem{1, 0}));
  EXPECT_EQ(s.PointSelection()[1], (TPointSelectionItem{1, 3}));
  // A component's point does not step.
  s.ClearPointSelection();
  s.AddPointSelection(2, 0);
  EXPECT_FALSE(StepSelectedItem(Elements(), s, S::smPoint, true, true));
  EXPECT_EQ(s.PointSelection()[0], (TPointSelectionItem{2, 0}));
}

// Placed decorations are hit along their open contours, the first record
// that passes near winning; nothing far away or without a list.
TEST(PointerRules, DecorationHitAlongThePlacedContours) {
  TDecorationHitContoursV2 list;
  auto piece = [](std::initializer_list<std::array<double, 2>> aPoints) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const auto& p : aPoints) c->AddNewPointDouble(p[0], p[1], true);
    c->SetClosed(false);
    return c;
  };
  list.Add(0, 2, "a_corner.one", piece({{0, 0}, {100, 0}, {100, 100}}));
  list.Add(1, 0, "a_corner.two", piece({{50, -10}, {50, 10}}));  // crosses the first
  struct Row {
    double X, Y, Distance;
    int32_t Hit;
  };
  const Row rows[] = {
      {50, 2, 3, 0},     // on the first one's bottom edge: the first record wins
      {50, -8, 3, 1},    // below it, on the second
      {102, 50, 3, 0},   // beside the right edge within the distance
      {105, 50, 3, -1},  // beyond it
      {50, 50, 3, -1},   // inside the open corner: the missing closing edge is not hit
      {50, 50, 80, 0},   // a wide hit distance reaches the edges
  };
  for (const Row& r : rows)
    EXPECT_EQ(DecorationHitAt(&list, {r.X, r.Y}, r.Distance), r.Hit) << r.X << " " << r.Y;
  EXPECT_EQ(DecorationHitAt(nullptr, {50, 0}, 3), -1);
}

}  // namespace
}  // namespace vc::testing
