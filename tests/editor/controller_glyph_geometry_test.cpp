// The selection box and its handles, the resize, rotation and skew drags,
// the rubber band and lasso, the transform preview and the pen tool.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/controller_glyph_geometry.h"
#include "editor/editor_test_support.h"
#include "geometry/point_selection.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"

namespace vc::testing {
namespace {

// Modifier keys travel as a bit mask, so a plain 0 in the tests below means that no key is held.
constexpr TShiftState kShift = ShiftBit(TShiftStateItem::ssShift);
constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

// Gives each test an editor context and a drag state without any real mouse input. SelectedPath
// puts a contour on the active layer and selects it, and Resize then plays one press and one move
// on a handle of that selection's box. The results are read from the records in fState, because
// the drag updates leave the outline alone until PreviewTransform applies them. The canvas shows
// one pixel per unit with y 800 at row 0, so unit y 100 lies on row 700.
class GeometryTest : public EditorFixture {
protected:
  // The base SetUp must run first, since the other steps use the context it builds. Guidelines are
  // hidden so that no drag is pulled onto one; the tests about snapping turn them on again.
  void SetUp() override {
    EditorFixture::SetUp();
    HideGuidelines();
    fDrag.InitSnapDistance(fContext.SnapDist);
  }
  // A glyph with one path and its layer active, in element mode with the
  // path selected.
  TGlyphLayerMaster& SelectedPath(std::unique_ptr<TContour> aContour) {
    // Naming the glyph after the current glyph count keeps the names distinct when a test calls
    // this helper several times.
    TGlyphLayerMaster& layer = LayerOf(AddGlyph("g" + std::to_string(fFont.Count())));
    layer.Outline().Elements().AddPath(std::move(aContour));
    layer.SetSelectionMode(TElementSelectionMode::smElement);
    layer.GetSelection().AddElementSelection(0);
    // The boxes depend on the selection, so they are invalidated once it is complete. The control
    // point is reset after that, so that it belongs to the new box; the tests expect it at the
    // box's centre.
    layer.InvalidateSelectionBoundingBoxes();
    layer.SelectionBoundingBoxes().ResetControlPointContour();
    fContext.ActiveLayer = &layer;
    return layer;
  }
  // Presses handle aHandle of the element box and drags it to aTo (units).
  void Resize(TWorkingPoint aHandle, TCoordinatePoint aTo, TShiftState aShift) {
    // The box is taken from the untransformed outline, so several calls in a row each scale from
    // the original size and do not build on one another.
    const TDoubleRect box = fContext.ActiveLayer->SelectionBoundingBoxes().Elements();
    fState = {};
    fState.fActiveWorkingPoint = aHandle;
    const TCoordinatePoint press = WorkingPointOfRect(box, aHandle);
    // The press is placed exactly on the handle, so the pointer's travel equals the handle's
    // travel and the expected factors can be worked out from the box alone.
    fState.StartPointObsolete = fView.Pixel(press.X, press.Y);
    BeginResizeDrag(fContext, fState, aShift, fState.StartPointObsolete.X, fState.StartPointObsolete.Y, true);
    const TPoint to = fView.Pixel(aTo.X, aTo.Y);
    UpdateResizeDrag(fContext, fState, aShift, to.X, to.Y);
  }

  TDragData fDrag;
  TTransformDragState fState;
};

// A side of 0.05 units is too short to scale along, so the handles that would stretch it are left
// out: 100 x 0.05 keeps right and left, 0.05 x 100 keeps top and bottom. With both sides that
// short no handle remains, yet the call still returns true.
TEST_F(GeometryTest, HandlesFollowTheBoxShape) {
  struct Case {
    TDoubleRect Box;
    TWorkingPoints Handles;
  } cases[] = {
      {{0, 0, 100, 0.05}, {TWorkingPoint::wpRight, TWorkingPoint::wpLeft}},
      {{0, 0, 0.05, 100}, {TWorkingPoint::wpTop, TWorkingPoint::wpBottom}},
      {{0, 0, 0.05, 0.05}, {}},
      {{0, 0, 100, 50},
       {TWorkingPoint::wpLeftTop, TWorkingPoint::wpTop, TWorkingPoint::wpRightTop, TWorkingPoint::wpRight,
        TWorkingPoint::wpRightBottom, TWorkingPoint::wpBottom, TWorkingPoint::wpLeftBottom, TWorkingPoint::wpLeft}},
  };
  for (const Case& c : cases) {
    // Two points at opposite corners are enough to give the selection exactly the wanted bounding
    // box.
    SelectedPath(PolygonContour({{c.Box.Left, c.Box.Top}, {c.Box.Right, c.Box.Bottom}}));
    TWorkingPoints handles;
    TRect box, area;
    TPoint control;
    ASSERT_TRUE(SelectionBoxGeometry(fContext, handles, box, area, control));
    EXPECT_EQ(handles.Bits(), c.Handles.Bits()) << c.Box.Right << " x " << c.Box.Bottom;
  }
  // The 100 x 0.05 box: the canvas box and its handle area grown to 20
  // pixels of height (10 pixels each way).
  TGlyphLayerMaster& layer = SelectedPath(PolygonContour({{10, 100}, {110, 100.05}}));
  TWorkingPoints handles;
  TRect box, area;
  TPoint control;
  ASSERT_TRUE(SelectionBoxGeometry(fContext, handles, box, area, control));
  // Both edges fall on the same pixel row: 800 - 100 is 700, and 800 - 100.05 = 699.95 rounds to
  // 700. The canvas box therefore has no height, which is why the handle area has to be grown.
  EXPECT_EQ(box, (TRect{10, 700, 110, 700}));
  EXPECT_EQ(area, (TRect{10, 690, 110, 710}));
  EXPECT_EQ(control, (TPoint{60, 700}));
  // Point mode: a box in the resize tool, outputs empty but true in the move tool.
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  layer.GetSelection().AddPointSelection(0, 0);
  layer.GetSelection().AddPointSelection(0, 1);
  ASSERT_TRUE(SelectionBoxGeometry(fContext, handles, box, area, control));
  EXPECT_TRUE(handles.Empty());
  EXPECT_EQ(box, TRect{});
  layer.SetPointSelectionMode(TPointSelectionMode::psmResize);
  // The tool change alters what the box must cover, so the cached boxes are dropped before the
  // geometry is asked for again. The two points span 100 x 0.05, hence the same two handles as in
  // element mode.
  layer.InvalidateSelectionBoundingBoxes();
  ASSERT_TRUE(SelectionBoxGeometry(fContext, handles, box, area, control));
  EXPECT_EQ(handles.Bits(), (TWorkingPoints{TWorkingPoint::wpRight, TWorkingPoint::wpLeft}.Bits()));
  // Without a layer there is no box.
  fContext.ActiveLayer = nullptr;
  EXPECT_FALSE(SelectionBoxGeometry(fContext, handles, box, area, control));
}

// Without Shift both axes take the factor of smaller magnitude, and each keeps its own sign. The
// right-bottom handle sits at (100, 50) with (0, 0) fixed, so a drag to (-50, 40) gives raw
// factors -50/100 = -0.5 and 40/50 = 0.8, which become -0.5 and 0.5.
TEST_F(GeometryTest, CornerResizeKeepsProportionsUnlessShift) {
  SelectedPath(BoxContour(0, 0, 100, 50));
  struct Case {
    TCoordinatePoint To;
    TShiftState Shift;
    double ScaleX, ScaleY;
  } cases[] = {
      {{150, 60}, 0, 1.2, 1.2},      // raw 1.5 and 1.2
      {{150, 60}, kShift, 1.5, 1.2},  // Shift keeps both
      {{-50, 40}, 0, -0.5, 0.5},     // across the fixed point in x: raw -0.5 and 0.8
      {{80, 75}, 0, 0.8, 0.8},       // raw 0.8 and 1.5
  };
  for (const Case& c : cases) {
    Resize(TWorkingPoint::wpRightBottom, c.To, c.Shift);
    EXPECT_NEAR(fState.fResizeRecord.ScaleX, c.ScaleX, 1e-9) << c.To.X << "," << c.To.Y;
    EXPECT_NEAR(fState.fResizeRecord.ScaleY, c.ScaleY, 1e-9) << c.To.X << "," << c.To.Y;
  }
  // The kept proportions move the new corner too.
  Resize(TWorkingPoint::wpRightBottom, {150, 60}, 0);
  // The record stores the corner after the proportions are applied, not where the pointer is: 100
  // * 1.2 = 120 and 50 * 1.2 = 60, although the pointer is at x 150.
  EXPECT_NEAR(fState.fResizeRecord.V2PointNewTo.X, 120, 1e-9);
  EXPECT_NEAR(fState.fResizeRecord.V2PointNewTo.Y, 60, 1e-9);
  EXPECT_DOUBLE_EQ(fState.fResizeRecord.V2PointOrgFrom.X, 0);
}

TEST_F(GeometryTest, ResizeWithoutEffect) {
  SelectedPath(BoxContour(0, 0, 100, 50));
  // The pointer back at the press: 1 and 1.
  Resize(TWorkingPoint::wpRightBottom, {100, 50}, 0);
  EXPECT_EQ(fState.fResizeRecord.ScaleX, 1);
  EXPECT_EQ(fState.fResizeRecord.ScaleY, 1);
  EXPECT_EQ(fState.EndPointObsolete, fState.StartPointObsolete);
  // An edge handle scales one axis.
  Resize(TWorkingPoint::wpRight, {150, 10}, 0);
  // The fixed edge is x 0, so the factor is 150 / 100. The pointer's y also changed, but a side
  // handle ignores it.
  EXPECT_DOUBLE_EQ(fState.fResizeRecord.ScaleX, 1.5);
  EXPECT_EQ(fState.fResizeRecord.ScaleY, 1);
  // The handle moves from y 0 to y -50 while y 50 stays, so the height grows from 50 to 100 and
  // the factor is 2.
  Resize(TWorkingPoint::wpTop, {10, -50}, 0);  // Top is the lower edge (y 0): fixed at y 50
  EXPECT_DOUBLE_EQ(fState.fResizeRecord.ScaleY, 2);
  // A box 0.05 high: the top handle does nothing.
  SelectedPath(PolygonContour({{0, 0}, {100, 0.05}}));
  // Dividing by a height of 0.05 would turn this drag into a factor of about -1600. The factor
  // stays 1 instead, and the end point is put back on the start point so that the drag counts as
  // no movement.
  Resize(TWorkingPoint::wpTop, {50, 80}, 0);
  EXPECT_EQ(fState.fResizeRecord.ScaleY, 1);
  EXPECT_EQ(fState.EndPointObsolete, fState.StartPointObsolete);
}

TEST_F(GeometryTest, ResizeSnapsToAGuidelineUnlessAlt) {
  fProject.GuideLines().SetShowGuideLines(true);
  SelectedPath(BoxContour(0, 0, 100, 50));
  Resize(TWorkingPoint::wpRight, {697, 20}, 0);  // 3 pixels from x 700
  // The pointer at x 697 is pulled to the guideline at x 700, giving 700 / 100 = 7. With Alt the
  // position is used as it is: 697 / 100 = 6.97.
  EXPECT_DOUBLE_EQ(fState.fResizeRecord.ScaleX, 7);
  Resize(TWorkingPoint::wpRight, {697, 20}, ShiftBit(TShiftStateItem::ssAlt));
  EXPECT_DOUBLE_EQ(fState.fResizeRecord.ScaleX, 6.97);
}

// Snapping goes to the nearest multiple of 15 degrees and treats both directions alike, so 8 gives
// 15 and -8 gives -15. Full turns are kept and not wrapped: -353 / 15 is about -23.53 and gives
// -360, while -352 / 15 is about -23.47 and gives -345.
TEST_F(GeometryTest, RotationSnapsTo15DegreesWithShift) {
  struct Case {
    double Degrees, Snapped;
  } cases[] = {{-10, -15}, {7, 0}, {8, 15}, {-7, 0}, {-8, -15}, {22, 15}, {23, 30}, {7.4, 0}, {7.6, 15}, {0.5, 0},
               {187, 180}, {-353, -360}, {-352, -345}};
  for (const Case& c : cases) {
    const double snapped = SnapAngleTo15Degrees(c.Degrees * kDegree);
    EXPECT_NEAR(snapped, c.Snapped * kDegree, 1e-6) << c.Degrees;
    // A round trip through float must not change the result. This is also why the comparison with
    // the exact multiple allows 1e-6 and not the 1e-9 used for the scale factors.
    EXPECT_EQ(snapped, static_cast<double>(static_cast<float>(snapped)));  // single precision
  }
  // Through the drag: the control point at the centre of the box.
  SelectedPath(BoxContour(0, 0, 200, 200));
  fState = {};
  fState.StartPointObsolete = fView.Pixel(100, 300);  // straight above the centre (100, 100)
  // The target is 10 degrees round a circle of radius 200 but lands on whole pixels. One pixel at
  // that radius is about 0.005 radians, so the free angle is compared within 0.01.
  const TPoint to = fView.Pixel(100 + 200 * std::sin(10 * kDegree), 100 + 200 * std::cos(10 * kDegree));
  UpdateRotateDrag(fContext, fState, 0, to.X, to.Y);
  EXPECT_NEAR(std::fabs(fState.fRotateRecord.TheAngle), 10 * kDegree, 0.01);
  EXPECT_DOUBLE_EQ(fState.fRotateRecord.PerformPoint.X, 100);
  UpdateRotateDrag(fContext, fState, kShift, to.X, to.Y);
  // 10 degrees is nearer to 15 than to 0. The snapped angle no longer depends on pixel rounding,
  // so the tolerance can be tight.
  EXPECT_NEAR(std::fabs(fState.fRotateRecord.TheAngle), 15 * kDegree, 1e-6);
}

// The tangent of the angle is the travel along the edge divided by the signed distance from the
// opposite edge, which stays in place. For the top handle the edge at y 0 lies 100 below the pivot
// at y 100, so a travel of 50 gives 50 / -100 and the angle -atan(0.5); the bottom handle gives
// the positive angle.
TEST_F(GeometryTest, SkewAboutTheOppositeEdge) {
  SelectedPath(BoxContour(0, 0, 200, 100));
  struct Case {
    TWorkingPoint Handle;
    TCoordinatePoint Move;
    TCoordinatePoint Pivot;
    double AngleX, AngleY;
  } cases[] = {
      {TWorkingPoint::wpTop, {50, 0}, {0, 100}, -std::atan(0.5), 0},
      {TWorkingPoint::wpBottom, {50, 0}, {0, 0}, std::atan(0.5), 0},
      {TWorkingPoint::wpRight, {0, 40}, {0, 100}, 0, std::atan(0.2)},
      {TWorkingPoint::wpLeft, {0, 40}, {200, 100}, 0, -std::atan(0.2)},
  };
  for (const Case& c : cases) {
    fState = {};
    fState.fActiveWorkingPoint = c.Handle;
    // The press is nowhere near the box. The skew depends on the travel from press to pointer and
    // on the active handle, not on where the press was.
    fState.StartPointObsolete = fView.Pixel(300, 300);
    const TPoint to = fView.Pixel(300 + c.Move.X, 300 + c.Move.Y);
    UpdateSkewDrag(fContext, fState, 0, to.X, to.Y);
    EXPECT_NEAR(fState.fSkewRecord.AngleX, c.AngleX, 1e-9);
    EXPECT_NEAR(fState.fSkewRecord.AngleY, c.AngleY, 1e-9);
    EXPECT_DOUBLE_EQ(fState.fSkewRecord.PerformPoint.X, c.Pivot.X);
    EXPECT_DOUBLE_EQ(fState.fSkewRecord.PerformPoint.Y, c.Pivot.Y);
    UpdateSkewDrag(fContext, fState, kShift, to.X, to.Y);
    // Shift rounds a skew to whole degrees, unlike the 15 degree steps of a rotation: atan(0.5) is
    // about 26.57 degrees and becomes 27.
    EXPECT_NEAR(fState.fSkewRecord.AngleX, std::nearbyint(c.AngleX / kDegree) * kDegree, 1e-9);
  }
}

TEST_F(GeometryTest, SlantedRubberBandSelectsInsideTheParallelogram) {
  // Single points inside the plain rectangle (0, 0)-(100, 200).
  TGlyphLayerMaster& layer = SelectedPath(PolygonContour({{15, 5}, {10, 190}, {90, 190}, {95, 10}}));
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  TDragData drag;
  drag.StartFrom({0, 0});
  // The modifier is set before the move, so the first move with Ctrl held fixes the slant at that
  // point's x distance from the start, 20. The next move extends the band and leaves the slant
  // width as it is.
  drag.UpdateShift(kCtrl);
  drag.MoveTo({20, 50});  // Ctrl pressed 20 units to the right of the start
  drag.MoveTo({100, 200});
  ASSERT_DOUBLE_EQ(drag.SlantWidth(), 20);
  TContour lasso(TBezierCurve::bcQuadraticTTF);
  // The band's outline is written into the contour passed last. Here its corners are (0, 0), (20,
  // 200), (100, 200) and (80, 0). At y 190 the left edge is at x 19, so (10, 190) falls outside;
  // at y 10 the right edge is at x 81, so (95, 10) does too.
  ToggleItemsInRectangle(layer, layer.GetSelection(), drag, lasso);
  ASSERT_EQ(lasso.Count(), 4);
  EXPECT_DOUBLE_EQ(lasso[1]->Coordinate.X, 20);
  EXPECT_DOUBLE_EQ(lasso[3]->Coordinate.X, 80);
  EXPECT_EQ(layer.GetSelection().PointSelection().Items(),
            (std::vector<TPointSelectionItem>{{0, 0}, {0, 2}}));
  // Unslanted, the same band takes all four; toggling again drops the two.
  TDragData plain;
  plain.StartFrom({0, 0});
  plain.MoveTo({100, 200});
  ToggleItemsInRectangle(layer, layer.GetSelection(), plain, lasso);
  EXPECT_EQ(layer.GetSelection().PointSelection().Items(),
            (std::vector<TPointSelectionItem>{{0, 1}, {0, 3}}));
}

TEST_F(GeometryTest, LassoTogglesElements) {
  TGlyphLayerMaster& layer = SelectedPath(BoxContour(0, 0, 50, 50));
  layer.Outline().Elements().AddPath(BoxContour(200, 0, 250, 50));
  TContour lasso(TBezierCurve::bcQuadraticTTF);
  for (TCoordinatePoint p : {TCoordinatePoint{-10, -10}, {-10, 60}, {300, 60}, {300, -10}})
    lasso.AddNewPointDouble(p.X, p.Y, true);
  // The lasso encloses both boxes, so each element is toggled once from its own state; the lasso
  // does not replace the selection.
  ToggleItemsInLasso(layer, layer.GetSelection(), lasso);
  // Element 0 was selected: toggled off; element 1 on.
  EXPECT_FALSE(layer.GetSelection().ElementSelectionExists(0));
  EXPECT_TRUE(layer.GetSelection().ElementSelectionExists(1));
}

// The preview writes into the layer's own nodes. A node pointer fetched before a later preview
// therefore shows the new coordinates without being fetched again, which the last check relies on.
TEST_F(GeometryTest, PreviewTransformsOnlyTheSelection) {
  TGlyphLayerMaster& layer = SelectedPath(BoxContour(0, 0, 100, 50));
  layer.Outline().Elements().AddPath(BoxContour(200, 0, 300, 50));
  Resize(TWorkingPoint::wpRight, {150, 10}, 0);
  PreviewTransform(layer, fState);
  TTrueTypePoint* node = nullptr;
  ASSERT_TRUE(layer.Outline().Elements().GetNode(0, 2, node));  // (100, 50)
  EXPECT_DOUBLE_EQ(node->Coordinate.X, 150);
  ASSERT_TRUE(layer.Outline().Elements().GetNode(1, 2, node));  // (300, 50), not selected
  EXPECT_DOUBLE_EQ(node->Coordinate.X, 300);
  // The rotate-and-skew tool: the rotation for a corner, the skew for an edge.
  fState.fRotateRecord = {{0, 0}, kPi / 2};
  fState.fSkewRecord = {{0, 0}, 0.25, 0};
  fState.fActiveWorkingPoint = TWorkingPoint::wpRightTop;
  // Both records are filled in, so the active handle alone decides which matrix is returned.
  EXPECT_TRUE(SameMatrix(PreviewTransformMatrix(fState, TContourSelectionMode::csmRotateAndSkew),
                         fState.fRotateRecord.Matrix()));
  fState.fActiveWorkingPoint = TWorkingPoint::wpTop;
  EXPECT_TRUE(SameMatrix(PreviewTransformMatrix(fState, TContourSelectionMode::csmRotateAndSkew),
                         fState.fSkewRecord.Matrix()));
  // Point mode transforms only in the resize tool.
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  layer.GetSelection().AddPointSelection(1, 0);  // (200, 0)
  PreviewTransform(layer, fState);
  ASSERT_TRUE(layer.Outline().Elements().GetNode(1, 0, node));
  EXPECT_DOUBLE_EQ(node->Coordinate.X, 200);
  layer.SetPointSelectionMode(TPointSelectionMode::psmResize);
  PreviewTransform(layer, fState);
  // The resize record still holds the factor 1.5 about x 0 from the start of the test, so the
  // selected point moves from 200 to 300.
  EXPECT_DOUBLE_EQ(node->Coordinate.X, 300);
}

TEST_F(GeometryTest, CubicPenHandleMirrorsItsPartnerUnlessCtrl) {
  // on (0, 0), handle, handle, on (100, 100), handle (130, 100); open.
  auto pen = [] {
    // A fresh contour is built for each case because MovePenPoint changes the points in place.
    auto c = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
    c->AddNewPointDouble(0, 0, true);
    c->AddNewPointDouble(30, 0, false);
    c->AddNewPointDouble(70, 100, false);
    c->AddNewPointDouble(100, 100, true);
    c->AddNewPointDouble(130, 100, false);
    c->SetClosed(false);
    return c;
  };
  fContext.ActiveLayer = nullptr;
  auto contour = pen();
  const TPoint to = fView.Pixel(150, 120);
  const TCoordinatePoint preview = MovePenPoint(fContext, fDrag, *contour, 4, to.X, to.Y);
  EXPECT_DOUBLE_EQ(preview.X, 150);
  EXPECT_DOUBLE_EQ((*contour)[4]->Coordinate.X, 150);
  // The partner takes both direction and length from the moved handle: 2 * 100 - 150 = 50 and 2 *
  // 100 - 120 = 80.
  EXPECT_DOUBLE_EQ((*contour)[2]->Coordinate.X, 50);  // mirrored about (100, 100)
  EXPECT_DOUBLE_EQ((*contour)[2]->Coordinate.Y, 80);

  contour = pen();
  // MovePenPoint has no shift parameter and reads the modifier from the context. It must be set
  // before the call, and cleared again before the next case.
  fContext.ShiftLast = kCtrl;
  MovePenPoint(fContext, fDrag, *contour, 4, to.X, to.Y);
  EXPECT_DOUBLE_EQ((*contour)[2]->Coordinate.X, 70);
  EXPECT_DOUBLE_EQ((*contour)[2]->Coordinate.Y, 100);

  // An on-curve point takes its handles along.
  contour = pen();
  fContext.ShiftLast = 0;
  const TPoint node = fView.Pixel(110, 90);
  MovePenPoint(fContext, fDrag, *contour, 3, node.X, node.Y);
  // The node moves by (10, -10), and the handles on both sides of it move by the same amount: x 70
  // becomes 80 and y 100 becomes 90. Point 1 belongs to the node at (0, 0) and stays.
  EXPECT_DOUBLE_EQ((*contour)[2]->Coordinate.X, 80);
  EXPECT_DOUBLE_EQ((*contour)[4]->Coordinate.Y, 90);
  EXPECT_DOUBLE_EQ((*contour)[1]->Coordinate.X, 30);

  // Quadratic contours move only the point.
  auto quadratic = PolygonContour({{0, 0}, {100, 100}});
  (*quadratic)[1]->OnCurve = false;
  quadratic->AddNewPointDouble(200, 0, true);
  MovePenPoint(fContext, fDrag, *quadratic, 2, node.X, node.Y);
  EXPECT_DOUBLE_EQ((*quadratic)[1]->Coordinate.X, 100);
}

// The band starts at the last pen point, x 300, whatever the pointer does. The pointer at (2, 3)
// is about 3.6 units from the first pen point and jumps to it once snapping to elements is on.
TEST_F(GeometryTest, PenRubberBandRunsFromTheLastPointAndSnapsToThePen) {
  fContext.ActiveLayer = nullptr;
  auto pen = PolygonContour({{0, 0}, {300, 0}});
  pen->SetClosed(false);
  const TPoint near = fView.Pixel(2, 3);
  // Without snapping to elements, the pen's own points are not targets.
  TCoordinatePoint p = UpdatePenRubberBand(fContext, fDrag, *pen, near.X, near.Y);
  EXPECT_DOUBLE_EQ(p.X, 2);
  EXPECT_DOUBLE_EQ(fDrag.PointStartUnits().X, 300);
  fProject.SetElementsSnapTo(true);
  p = UpdatePenRubberBand(fContext, fDrag, *pen, near.X, near.Y);
  EXPECT_DOUBLE_EQ(p.X, 0);
  EXPECT_DOUBLE_EQ(p.Y, 0);
}

TEST_F(GeometryTest, StartDragAtPointerSnapsTheStart) {
  fProject.GuideLines().SetShowGuideLines(true);
  fDrag.StartFrom({0, 0});
  const TPoint p = fView.Pixel(250, 498);
  // Both ends of the drag move to the pointer and take the snapped position, so the earlier start
  // at (0, 0) is gone. The pointer at y 498 is two units from the guideline at y 500.
  StartDragAtPointer(fContext, fDrag, p.X, p.Y);
  EXPECT_DOUBLE_EQ(fDrag.PointEndUnits().Y, 500);
  EXPECT_DOUBLE_EQ(fDrag.PointStartUnits().Y, 500);
}

// The canvas covers columns 0 to Width - 1 and rows 0 to Height - 1, so with 10 x 5 the pixel (9,
// 4) is the last one inside.
TEST_F(GeometryTest, InsideTheCanvas) {
  fView.Width = 10;
  fView.Height = 5;
  struct Case {
    int32_t X, Y;
    bool Inside;
  } cases[] = {{0, 0, true}, {9, 4, true}, {10, 0, false}, {0, 5, false}, {-1, 2, false}, {3, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(IsInsideCanvas(fView, c.X, c.Y), c.Inside) << c.X << "," << c.Y;
  EXPECT_EQ(UnitsToCanvasPoint(fView, {2.5, 0}), (TPoint{2, 800}));  // halves to even
  // Here y comes to 800 + 0.5 = 800.5, which goes to the even 800; rounding halves away from zero
  // would give 801.
  EXPECT_EQ(UnitsToCanvasPoint(fView, {3.5, -0.5}), (TPoint{4, 800}));
}

}  // namespace
}  // namespace vc::testing
