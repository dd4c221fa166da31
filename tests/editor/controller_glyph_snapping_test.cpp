// Hit tests and snap sources of the glyph editor on one fixture: the box
// glyph, a glyph whose component comes before its path, the project's
// guidelines of each kind and a 10-unit grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/controller_glyph_geometry.h"
#include "editor/controller_glyph_snapping.h"
#include "editor/editor_test_support.h"
#include "geometry/composite_member.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"

namespace vc::testing {
namespace {

constexpr TShiftState kShift = ShiftBit(TShiftStateItem::ssShift);
constexpr TShiftState kAlt = ShiftBit(TShiftStateItem::ssAlt);
constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);

class SnappingTest : public EditorFixture {
protected:
  void SetUp() override {
    EditorFixture::SetUp();
    fDrag.InitSnapDistance(fContext.SnapDist);
  }
  // A drag from aStart whose pointer is now at aEnd (units).
  void Drag(TCoordinatePoint aStart, TCoordinatePoint aEnd) {
    fDrag.StartFrom(aStart);
    fDrag.UpdateShift(fContext.ShiftLast);
    fDrag.MoveTo(aEnd);
  }
  bool AnyCandidate() const {
    return fDrag.SnapDataPoint().Available() || fDrag.SnapHorizontal().Available() ||
           fDrag.SnapVertical().Available() || fDrag.SnapDiagonal().Available();
  }
  // Every snap source of the pointer drags.
  void OfferEverything() {
    SnapToGuidelines(fContext, fDrag);
    SnapToOutlinePoints(fContext, fDrag);
    SnapToGridLines(fContext, fDrag);
    SnapBoxToGuidelines(fContext, fDrag, {100, 0, 300, 200});
    SnapBoxToGrid(fContext, fDrag, {100, 0, 300, 200});
    SnapPointsForGuideline(fContext, fDrag);
  }
  void ExpectEnd(double x, double y) {
    EXPECT_NEAR(fDrag.PointEndUnits().X, x, 1e-9);
    EXPECT_NEAR(fDrag.PointEndUnits().Y, y, 1e-9);
  }

  TDragData fDrag;
};

TEST_F(SnappingTest, AltOffersNothing) {
  ShowGrid(true);
  fProject.SetElementsSnapTo(true);
  fProject.SetBackgroundSnapTo(true);
  fContext.ShowBackground = true;
  BoxLayer().Background()->Outline().Elements().AddPath(BoxContour(0, 0, 10, 10));
  fContext.Mode = TGlyphMode::GM_GuidelineHorizontalStarted;
  // Near a point, a guideline and grid lines; first without Alt.
  Drag({0, 0}, {101, 498});
  OfferEverything();
  EXPECT_TRUE(AnyCandidate());
  fContext.ShiftLast = kAlt;
  Drag({0, 0}, {101, 498});
  OfferEverything();
  SnapToContourPoints(fContext, fDrag, *PolygonContour({{101, 498}}), 0, nullptr);
  EXPECT_FALSE(AnyCandidate());
  ResolveSnap(fContext, fDrag);
  ExpectEnd(101, 498);
}

TEST_F(SnappingTest, ShownGridWithoutSnappingOffersNothing) {
  ShowGrid(false);
  fProject.SetElementsSnapTo(true);
  // Near the grid line x = 420 only.
  Drag({0, 0}, {421, 403});
  SnapPointsDrag(fContext, fDrag);
  ExpectEnd(421, 403);
  // Near the guideline y = 500.
  Drag({0, 0}, {421, 497});
  SnapPointsDrag(fContext, fDrag);
  ExpectEnd(421, 500);
  // Near a corner of the box: the point wins.
  Drag({0, 0}, {298, 203});
  SnapPointsDrag(fContext, fDrag);
  ExpectEnd(300, 200);
  // Once the grid snaps, the grid line is taken.
  ShowGrid(true);
  Drag({0, 0}, {421, 403});
  SnapPointsDrag(fContext, fDrag);
  ExpectEnd(420, 400);
}

TEST_F(SnappingTest, ShiftOffersOnlyTheCrossingsWithTheAxesThroughTheStart) {
  // Start (0, 450), pointer (2, 497): the guideline y = 500 is offered at its
  // point nearest the pointer without Shift, at (0, 500) with it.
  Drag({0, 450}, {2, 497});
  SnapToGuidelines(fContext, fDrag);
  ASSERT_TRUE(fDrag.SnapVertical().Available());
  EXPECT_DOUBLE_EQ(fDrag.SnapVertical().PointUnits().X, 2);
  EXPECT_FALSE(fDrag.SnapDiagonal().Available());

  fContext.ShiftLast = kShift;
  Drag({0, 450}, {2, 497});
  SnapToGuidelines(fContext, fDrag);
  EXPECT_FALSE(fDrag.SnapVertical().Available());
  EXPECT_FALSE(fDrag.SnapHorizontal().Available());
  ASSERT_TRUE(fDrag.SnapDiagonal().Available());
  EXPECT_DOUBLE_EQ(fDrag.SnapDiagonal().PointUnits().X, 0);
  EXPECT_DOUBLE_EQ(fDrag.SnapDiagonal().PointUnits().Y, 500);
  EXPECT_NEAR(fDrag.SnapDiagonal().Dist(), std::sqrt(4.0 + 9.0), 1e-9);
  ResolveSnap(fContext, fDrag);
  ExpectEnd(0, 500);

  // The diagonal guideline y = x crossed by the horizontal through the
  // start (300, 303) at (303, 303), by the vertical at (300, 300).
  Drag({300, 303}, {302, 304});
  SnapToGuidelines(fContext, fDrag);
  EXPECT_TRUE(fDrag.SnapDiagonal().Available());
  ResolveSnap(fContext, fDrag);
  // (303, 303) is 1.4 pixels away, (300, 300) 4.5: the nearer one, then
  // constrained to the horizontal through the start.
  ExpectEnd(303, 303);
}

TEST_F(SnappingTest, GrabbedPointStartIsATargetButOtherSelectedPointsAreNot) {
  fProject.SetElementsSnapTo(true);
  TGlyphLayerMaster& layer = BoxLayer();
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  layer.GetSelection().AddPointSelection(0, 0);  // (100, 0)
  layer.GetSelection().AddPointSelection(0, 1);  // (100, 200)
  TTrueTypePoint* grabbed = nullptr;
  ASSERT_TRUE(layer.Outline().Elements().GetNode(0, 0, grabbed));

  // Back near its own start: snaps exactly there.
  Drag({101, 1}, {102, -2});
  fDrag.SnapSelectedPoint(grabbed);
  SnapPointsDrag(fContext, fDrag);
  ExpectEnd(100, 0);
  EXPECT_EQ(fDrag.DiffUnits(), (TPoint{0, 0}));

  // Near the other selected point (100, 200): neither it nor its alignment
  // lines are targets; the unselected (300, 200) still aligns in y.
  Drag({101, 1}, {103, 202});
  fDrag.SnapSelectedPoint(grabbed);
  SnapPointsDrag(fContext, fDrag);
  EXPECT_FALSE(fDrag.SnapDataPoint().Available());
  ExpectEnd(103, 200);
  ASSERT_EQ(fDrag.SnapSources().size(), 1u);
  EXPECT_DOUBLE_EQ(fDrag.SnapSources()[0]->TTPoint->Coordinate.X, 300);
}

TEST_F(SnappingTest, MixedOutlineMatchesTheSelectionByElementIndex) {
  // Component first (element 0), then a path (element 1, contour 0).
  TGlyphContainer* mixed = AddGlyph("mixed");
  TGlyphLayerMaster& layer = LayerOf(mixed);
  layer.Outline().Elements().AddComponent()->Component().SetGlyph(fBox);
  layer.Outline().Elements().AddPath(BoxContour(400, 0, 600, 200));
  fContext.ActiveLayer = &layer;
  fProject.SetElementsSnapTo(true);
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  layer.GetSelection().AddPointSelection(1, 0);  // (400, 0)
  layer.GetSelection().AddPointSelection(1, 1);  // (400, 200)
  TTrueTypePoint* grabbed = nullptr;
  ASSERT_TRUE(layer.Outline().Elements().GetNode(1, 0, grabbed));
  // Dragging both points up by 198: the second one is being dragged too and
  // must not pull the drag onto itself.
  Drag({400, 0}, {402, 198});
  fDrag.SnapSelectedPoint(grabbed);
  SnapPointsDrag(fContext, fDrag);
  EXPECT_FALSE(fDrag.SnapDataPoint().Available());
  ExpectEnd(402, 200);  // aligned with (600, 200), which is not selected
}

TEST_F(SnappingTest, NewObjectToolIgnoresShift) {
  ShowGrid(true);
  fContext.ShiftLast = kShift;
  fContext.Mode = TGlyphMode::GM_NewObjectStarted;
  Drag({0, 0}, {121, 33});
  SnapDragToGuides(fContext, fDrag);
  // The nearest grid lines, unconstrained.
  ExpectEnd(120, 30);
  // In another mode Shift constrains.
  fContext.Mode = TGlyphMode::GM_MovePointsStarted;
  Drag({0, 0}, {121, 33});
  SnapDragToGuides(fContext, fDrag);
  EXPECT_DOUBLE_EQ(fDrag.PointEndUnits().Y, 0);
}

TEST_F(SnappingTest, GridStepDoublesToTheMinimumSpacing) {
  fProject.Grid().SetMinGridUnits(1);
  fProject.Grid().SetMinGridPixel(8);
  struct Case {
    double Zoom;
    int32_t PPI;
    int32_t Step;
  } cases[] = {{8, 96, 1}, {4, 96, 2}, {2, 96, 4}, {1, 96, 8}, {0.9, 96, 16}, {1, 144, 16}, {3, 192, 8}};
  for (const Case& c : cases) {
    fView.Zoom = c.Zoom;
    fView.PPI = c.PPI;
    EXPECT_EQ(GridStep(fContext), c.Step) << "zoom " << c.Zoom << " at " << c.PPI << " PPI";
  }
}

TEST_F(SnappingTest, GridLinesCoverTheCanvasAndOneLineBeyond) {
  ShowGrid(true);
  fProject.Grid().SetMinGridPixel(40);  // step 40 at zoom 1
  fView.ShowFrom(-15, -25);             // x -15 .. 985, y -25 .. 775
  TGuidelinesHorizontal horizontal;
  TGuidelinesVertical vertical;
  TGuidelinesDiagonal diagonal;
  BuildGridLines(fContext, horizontal, vertical, diagonal);
  auto values = [](const auto& aList) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < aList.Count(); ++i) v.push_back(aList.Get(i).Value());
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<int32_t> xs = values(vertical), ys = values(horizontal);
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs.front(), -40);
  EXPECT_EQ(xs.back(), 1000);
  EXPECT_EQ(xs.size(), 27u);
  EXPECT_EQ(ys.front(), -40);
  EXPECT_EQ(ys.back(), 800);
  EXPECT_EQ(diagonal.Count(), 0);

  // Slanted: the vertical lines become lines at the italic angle + 90.
  fProject.Grid().SetSlanted(true);
  fContext.ItalicAngle = -10;
  TGuidelinesHorizontal h2;
  TGuidelinesVertical v2;
  TGuidelinesDiagonal d2;
  BuildGridLines(fContext, h2, v2, d2);
  EXPECT_EQ(v2.Count(), 0);
  EXPECT_EQ(h2.Count(), horizontal.Count());
  ASSERT_GT(static_cast<size_t>(d2.Count()), xs.size());  // slanted lines reach in from beyond the sides
  EXPECT_DOUBLE_EQ(d2.Get(0).Angle(), 80);
  EXPECT_EQ(d2.Get(0).Point1().Y, 0);
}

TEST_F(SnappingTest, FindGuidelineAtSkipsLockedAndHiddenGuidelines) {
  TGuidelineHit hit;
  const TPoint onHorizontal = fView.Pixel(250, 502);
  ASSERT_TRUE(FindGuidelineAt(fContext, onHorizontal.X, onHorizontal.Y, hit));
  EXPECT_EQ(hit.Horizontal, 0);
  const TPoint onVertical = fView.Pixel(697, 100);
  ASSERT_TRUE(FindGuidelineAt(fContext, onVertical.X, onVertical.Y, hit));
  EXPECT_EQ(hit.Horizontal, -1);
  EXPECT_EQ(hit.Vertical, 0);
  const TPoint onDiagonal = fView.Pixel(302, 300);
  ASSERT_TRUE(FindGuidelineAt(fContext, onDiagonal.X, onDiagonal.Y, hit));
  EXPECT_EQ(hit.Diagonal, 0);
  EXPECT_NEAR(hit.DiagonalCrossPoint.X, 301, 1e-6);
  EXPECT_NEAR(hit.DiagonalCrossPoint.Y, 301, 1e-6);
  const TPoint nowhere = fView.Pixel(250, 300);
  EXPECT_FALSE(FindGuidelineAt(fContext, nowhere.X, nowhere.Y, hit));

  fProject.GuideLines().SetLockGuideLines(true);
  EXPECT_FALSE(FindGuidelineAt(fContext, onHorizontal.X, onHorizontal.Y, hit));
  EXPECT_FALSE(hit.Found());
  // Locked guidelines still snap, and so does the grid.
  ShowGrid(true);
  Drag({0, 0}, {251, 498});
  SnapDragToGuides(fContext, fDrag);
  ExpectEnd(250, 500);
  fProject.GuideLines().SetLockGuideLines(false);
  HideGuidelines();
  EXPECT_FALSE(FindGuidelineAt(fContext, onHorizontal.X, onHorizontal.Y, hit));
}

TEST_F(SnappingTest, GuidelineDragStartsOnTheFoundLine) {
  TGuidelineHit hit;
  const TPoint onDiagonal = fView.Pixel(302, 300);
  ASSERT_TRUE(FindGuidelineAt(fContext, onDiagonal.X, onDiagonal.Y, hit));
  TCoordinatePoint start{302, 300};
  EXPECT_EQ(GuidelineDragStart(fContext, hit, false, start), &fProject.GuideLines().GuidelinesDiagonal().Get(0));
  EXPECT_NEAR(start.X, 301, 1e-6);  // the crossing point under the pointer
  // With Shift: the point nearest the canvas centre (500, 400).
  EXPECT_NE(GuidelineDragStart(fContext, hit, true, start), nullptr);
  EXPECT_NEAR(start.X, 450, 1e-6);
  EXPECT_NEAR(start.Y, 450, 1e-6);
  // A horizontal one without Shift keeps the press.
  const TPoint onHorizontal = fView.Pixel(250, 502);
  ASSERT_TRUE(FindGuidelineAt(fContext, onHorizontal.X, onHorizontal.Y, hit));
  start = {250, 502};
  EXPECT_EQ(GuidelineDragStart(fContext, hit, false, start), &fProject.GuideLines().GuidelinesHorizontal().Get(0));
  EXPECT_DOUBLE_EQ(start.Y, 502);
  EXPECT_EQ(GuidelineDragStart(fContext, TGuidelineHit{}, false, start), nullptr);
}

TEST_F(SnappingTest, HoverPointPrefersSelectedPoints) {
  TGlyphContainer* g = AddGlyph("hover");
  TGlyphLayerMaster& layer = LayerOf(g);
  layer.Outline().Elements().AddPath(PolygonContour({{100, 100}, {102, 100}}));
  fContext.ActiveLayer = &layer;
  int64_t id = -1;
  const TPoint p = fView.Pixel(101.7, 100);
  EXPECT_FALSE(HoverPointAt(fContext, p.X, p.Y, id));  // element mode
  EXPECT_EQ(id, 0);
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  TTrueTypePoint *first = nullptr, *second = nullptr;
  ASSERT_TRUE(layer.Outline().Elements().GetNode(0, 0, first));
  ASSERT_TRUE(layer.Outline().Elements().GetNode(0, 1, second));
  ASSERT_TRUE(HoverPointAt(fContext, p.X, p.Y, id));
  EXPECT_EQ(id, second->NodeId());  // the nearer one
  layer.GetSelection().AddPointSelection(0, 0);
  ASSERT_TRUE(HoverPointAt(fContext, p.X, p.Y, id));
  EXPECT_EQ(id, first->NodeId());  // the selected one
  const TPoint far = fView.Pixel(200, 200);
  EXPECT_FALSE(HoverPointAt(fContext, far.X, far.Y, id));
}

TEST_F(SnappingTest, ResizeHandleSnapsToTheNearerGuidelineOfEachKind) {
  // Added after the fixture's 500 and 700, nearer to the pointer.
  fProject.GuideLines().GuidelinesHorizontal().Add(497);
  fProject.GuideLines().GuidelinesVertical().Add(705);
  fProject.GuideLines().GuidelinesDiagonal().Clear();
  const TRect search{0, 0, 1000, 800};
  const TPoint pointer = fView.Pixel(703, 498);
  // A corner without crossing: each line's point nearest the end so far.
  TCoordinatePoint end{703, 498};
  double dh = fContext.SnapDist, dv = fContext.SnapDist;
  EXPECT_TRUE(SnapResizeToGuidelines(fContext, search, TWorkingPoint::wpRightBottom, {}, pointer, false, end, dh, dv));
  EXPECT_DOUBLE_EQ(end.X, 705);
  EXPECT_DOUBLE_EQ(end.Y, 497);
  EXPECT_DOUBLE_EQ(dh, 1);
  // With crossing: the reference line from the fixed point (0, 0) crosses
  // y 500 and x 700 at (700, 500), 2 pixels from the pointer along y; the
  // crossing with y 497 lies 1 pixel away along y, with x 705 2 along x.
  end = {703, 498};
  dh = dv = fContext.SnapDist;
  const TLineDouble reference{TCoordinatePoint{0, 0}, TCoordinatePoint{700, 500}};
  EXPECT_TRUE(
      SnapResizeToGuidelines(fContext, search, TWorkingPoint::wpRightBottom, reference, pointer, true, end, dh, dv));
  EXPECT_DOUBLE_EQ(dh, 1);
  EXPECT_DOUBLE_EQ(dv, 2);
  EXPECT_NEAR(end.X, 700, 1e-9);  // the vertical line tested last
  EXPECT_NEAR(end.Y, 500, 1e-9);
  // Hidden guidelines: nothing.
  HideGuidelines();
  end = {703, 498};
  dh = dv = fContext.SnapDist;
  EXPECT_FALSE(
      SnapResizeToGuidelines(fContext, search, TWorkingPoint::wpRightBottom, reference, pointer, true, end, dh, dv));
}

TEST_F(SnappingTest, ResizeDiagonalLineMustBeatBoth) {
  const TRect search{0, 0, 1000, 800};
  TGuidelineHorizontal horizontal(nullptr);
  horizontal.SetYValue(400);
  TGuidelineDiagonal diagonal(nullptr);
  diagonal.SetAngle(45);
  const TLineDouble none{};
  struct Case {
    TCoordinatePoint Pointer;
    bool DiagonalWins;
  } cases[] = {{{403, 401}, false}, {{401, 403}, true}};
  for (const Case& c : cases) {
    TCoordinatePoint end = c.Pointer;
    double dh = 6, dv = 6;
    const TPoint pointer = fView.Pixel(c.Pointer.X, c.Pointer.Y);
    TestResizeSnapLine(fContext, horizontal, search, TWorkingPoint::wpRightTop, none, pointer, false, end, dh, dv);
    const bool won =
        TestResizeSnapLine(fContext, diagonal, search, TWorkingPoint::wpRightTop, none, pointer, false, end, dh, dv);
    EXPECT_EQ(won, c.DiagonalWins) << c.Pointer.X << "," << c.Pointer.Y;
    if (won) {
      EXPECT_NEAR(end.X, end.Y, 1e-9);
    }
  }
  // Outside the search rectangle nothing snaps; the centre handle never.
  TCoordinatePoint end{403, 401};
  double dh = 6, dv = 6;
  EXPECT_FALSE(TestResizeSnapLine(fContext, horizontal, {0, 0, 10, 10}, TWorkingPoint::wpTop, none,
                                  fView.Pixel(403, 401), false, end, dh, dv));
  EXPECT_FALSE(TestResizeSnapLine(fContext, horizontal, search, TWorkingPoint::wpCenter, none, fView.Pixel(403, 401),
                                  false, end, dh, dv));
}

TEST_F(SnappingTest, ResizeSnapsToTheDrawnGridAt144PPI) {
  HideGuidelines();
  ShowGrid(true);
  fProject.Grid().SetMinGridUnits(10);
  fProject.Grid().SetMinGridPixel(16);
  fView.PPI = 144;  // 24 pixels: the drawn step is 40 (20 units are 20 pixels)
  fContext.SnapDist = 9;
  TGuidelinesHorizontal horizontal;
  TGuidelinesVertical vertical;
  TGuidelinesDiagonal diagonal;
  BuildGridLines(fContext, horizontal, vertical, diagonal);
  EXPECT_NE(vertical.Find(80), nullptr);
  EXPECT_EQ(vertical.Find(60), nullptr);

  const TRect search{0, 0, 1000, 800};
  const TLineDouble reference{TCoordinatePoint{0, 100}, TCoordinatePoint{0, 100}};
  // Near 60, a line of the 20-unit grid that is not drawn: x stays.
  TCoordinatePoint end{61, 100};
  double dh = 9, dv = 9;
  SnapResizeToGrid(fContext, search, TWorkingPoint::wpRight, reference, fView.Pixel(61, 100), false, end, dh, dv);
  EXPECT_DOUBLE_EQ(end.X, 61);
  // Near the drawn line 80: onto it.
  end = {77, 100};
  dh = dv = 9;
  EXPECT_TRUE(SnapResizeToGrid(fContext, search, TWorkingPoint::wpRight, reference, fView.Pixel(77, 100), false, end,
                               dh, dv));
  EXPECT_DOUBLE_EQ(end.X, 80);
}

TEST_F(SnappingTest, PointActionsFollowTheModifiers) {
  struct Case {
    TShiftState Shift;
    TPointActions Actions;
  } cases[] = {
      {kCtrl | kAlt, {TPointAction::paMoveForceC1}},
      {kCtrl | kAlt | kShift, {TPointAction::paMoveForceC1}},
      {kCtrl | kShift, {TPointAction::paMoveForceG1}},
      {kCtrl, {}},
      {kAlt, {TPointAction::paKeepOnInLine}},
      {kAlt | kShift, {TPointAction::paKeepOnInLine}},
      {kShift, {TPointAction::paKeepG1, TPointAction::paKeepC1}},
      {0, {TPointAction::paKeepG1, TPointAction::paKeepC1}},
  };
  for (const Case& c : cases) {
    fContext.ShiftLast = c.Shift;
    Drag({0, 0}, {1, 1});
    EXPECT_EQ(SnapPointsDrag(fContext, fDrag).Bits(), c.Actions.Bits()) << "shift state " << c.Shift;
  }
}

TEST_F(SnappingTest, ElementBoxEdgesSnapToLines) {
  BoxLayer().SetSelectionMode(TElementSelectionMode::smElement);
  BoxLayer().GetSelection().AddElementSelection(0);
  BoxLayer().InvalidateSelectionBoundingBoxes();
  // Dragging the box (top edge at 200) up by 298: the top edge meets y 500.
  Drag({150, 100}, {153, 398});
  SnapElementsDrag(fContext, fDrag);
  ExpectEnd(153, 400);
  // Its right edge (300) meets x 700 at a drag of 400.
  Drag({150, 100}, {548, 0});
  SnapElementsDrag(fContext, fDrag);
  ExpectEnd(550, 0);
  // The diagonal guideline takes no part.
  fProject.GuideLines().GuidelinesHorizontal().Clear();
  fProject.GuideLines().GuidelinesVertical().Clear();
  Drag({150, 100}, {151, 101});
  SnapElementsDrag(fContext, fDrag);
  ExpectEnd(151, 101);
}

TEST_F(SnappingTest, GuidelineDragSnapsToOnCurvePointsAtItsLevel) {
  fContext.Mode = TGlyphMode::GM_MoveGuidelineHorizontalStarted;
  Drag({0, 0}, {150.4, 2.6});
  SnapGuidelineDrag(fContext, fDrag);
  ExpectEnd(100, 0);  // both (100, 0) and (300, 0) are 3 pixels away; the nearer wins
  // In the vertical mode the x distance counts.
  fContext.Mode = TGlyphMode::GM_GuidelineVerticalStarted;
  Drag({0, 0}, {296.6, 50});
  SnapGuidelineDrag(fContext, fDrag);
  ExpectEnd(300, 0);
  // Other modes: only the rounding.
  fContext.Mode = TGlyphMode::GM_MovePointsStarted;
  Drag({0, 0}, {296.6, 50});
  SnapGuidelineDrag(fContext, fDrag);
  ExpectEnd(297, 50);
}

TEST_F(SnappingTest, BackgroundPointsSnapOnlyWhenShown) {
  BoxLayer().Background()->Outline().Elements().AddPath(BoxContour(500, 500, 520, 520));
  HideGuidelines();
  fProject.SetBackgroundSnapTo(true);
  struct Case {
    bool Show;
    bool SnapTo;
    bool Snaps;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases) {
    fContext.ShowBackground = c.Show;
    fProject.SetBackgroundSnapTo(c.SnapTo);
    Drag({0, 0}, {518, 522});
    SnapToOutlinePoints(fContext, fDrag);
    EXPECT_EQ(fDrag.SnapDataPoint().Available(), c.Snaps) << c.Show << c.SnapTo;
  }
}

TEST_F(SnappingTest, HitTests) {
  // Margin 4 at zoom 2: the square of 2 units around the pointer.
  fView.Zoom = 2;
  fView.ShowFrom(0, 0);
  const TPoint corner = fView.Pixel(100, 200);
  const TDoubleRect r = MarginRectUnits(fContext, corner.X, corner.Y);
  EXPECT_NEAR(r.Left, 98, 1e-4);
  EXPECT_NEAR(r.Right, 102, 1e-4);
  EXPECT_NEAR(r.Top, 202, 1e-4);  // the larger y
  EXPECT_NEAR(r.Bottom, 198, 1e-4);
  EXPECT_TRUE(PointsUnderCursor(fContext, corner.X + 3, corner.Y));
  EXPECT_FALSE(PointsUnderCursor(fContext, corner.X + 5, corner.Y));
  EXPECT_TRUE(WithinDistance({0, 0}, {3, 4}, 5.01));
  EXPECT_FALSE(WithinDistance({0, 0}, {3, 4}, 5));
}

TEST_F(SnappingTest, SelectionHandleUnderThePointer) {
  TGlyphLayerMaster& layer = BoxLayer();
  EXPECT_EQ(SelectionHandleAt(fContext, 0, 0), TWorkingPoint::wpNone);  // nothing selected: an empty box
  layer.SetSelectionMode(TElementSelectionMode::smElement);
  layer.GetSelection().AddElementSelection(0);
  layer.InvalidateSelectionBoundingBoxes();
  struct Case {
    TCoordinatePoint At;
    TWorkingPoint Handle;
  } cases[] = {
      {{100, 0}, TWorkingPoint::wpLeftTop},    {{200, 0}, TWorkingPoint::wpTop},
      {{302, 198}, TWorkingPoint::wpRightBottom}, {{100, 100}, TWorkingPoint::wpLeft},
      {{200, 100}, TWorkingPoint::wpNone},     {{106, 0}, TWorkingPoint::wpNone},
  };
  for (const Case& c : cases) {
    const TPoint p = fView.Pixel(c.At.X, c.At.Y);
    EXPECT_EQ(SelectionHandleAt(fContext, p.X, p.Y), c.Handle) << c.At.X << "," << c.At.Y;
  }
  // The rotate-and-skew tool: the control point (the box centre) first.
  layer.SetContourSelectionMode(TContourSelectionMode::csmRotateAndSkew);
  layer.SelectionBoundingBoxes().SetControlPoint({200, 100});
  const TPoint centre = fView.Pixel(201, 101);
  EXPECT_EQ(SelectionHandleAt(fContext, centre.X, centre.Y), TWorkingPoint::wpControlPoint);
}

}  // namespace
}  // namespace vc::testing
