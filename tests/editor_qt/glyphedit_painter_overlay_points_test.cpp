// The painter's point marks: the comb's teeth against the curvature the
// test measures by finite differences, the point markers only in point
// mode, the start arrow in their place, the forced marker of a new
// object, and which validation marks the single-stroke setting hides.

#include <cmath>

#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter_overlay.h"
#include "editor_qt/overlay_test_support.h"
#include "geometry/contour_segment.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_meminifileex.h"

namespace vc::testing {
namespace {

TContourSegment Segment(TSegmentType aType, std::vector<TCoordinatePoint> aPoints) {
  TContourSegment s;
  s.SegmentType = aType;
  s.fPoint1 = aPoints[0];
  s.fPoint2 = aPoints[1];
  s.fPoint3 = aPoints[2];
  if (aPoints.size() > 3) s.fPoint4 = aPoints[3];
  return s;
}

// The Bezier curve by de Casteljau, also outside [0, 1].
TCoordinatePoint Evaluate(std::vector<TCoordinatePoint> p, double t) {
  for (size_t n = p.size(); n > 1; --n)
    for (size_t i = 0; i + 1 < n; ++i) p[i] = {p[i].X + t * (p[i + 1].X - p[i].X), p[i].Y + t * (p[i + 1].Y - p[i].Y)};
  return p[0];
}

TEST(PainterOverlayComb, TeethFollowTheMeasuredCurvature) {
  // Quarter circles (the usual cubic of a circle, 0.5523 of the radius) and
  // a quadratic arc, anticlockwise about the origin, and a straight cubic.
  auto quarter = [](double r) {
    const double k = 0.5523 * r;
    return std::vector<TCoordinatePoint>{{r, 0}, {r, k}, {k, r}, {0, r}};
  };
  struct Case {
    const char* Name;
    std::vector<TCoordinatePoint> Points;
    double Length;  // expected |tooth| in the middle, -1: not checked
  };
  const std::vector<Case> cases = {
      {"cubic radius 100", quarter(100), 100},
      {"cubic radius 20 (clamped)", quarter(20), 200},
      {"quadratic arc", {{100, 0}, {100, 100}, {0, 100}}, -1},
      {"straight cubic", {{0, 0}, {10, 20}, {30, 60}, {50, 100}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TContourSegment s =
        Segment(c.Points.size() == 3 ? TSegmentType::stQuadratic : TSegmentType::stCubic, c.Points);
    const std::vector<TCombTooth> teeth = CurvatureCombTeeth(s);
    ASSERT_EQ(teeth.size(), 25u);
    for (int k = 0; k <= 24; ++k) {
      const double t = k / 24.0, h = 1e-4;
      const TCoordinatePoint a = Evaluate(c.Points, t - h), b = Evaluate(c.Points, t), d = Evaluate(c.Points, t + h);
      const double dx = (d.X - a.X) / (2 * h), dy = (d.Y - a.Y) / (2 * h);
      const double ddx = (d.X - 2 * b.X + a.X) / (h * h), ddy = (d.Y - 2 * b.Y + a.Y) / (h * h);
      const double speed = std::hypot(dx, dy);
      const double kappa = (dx * ddy - dy * ddx) / (speed * speed * speed);
      const double length = std::clamp(-10000 * kappa, -200.0, 200.0);
      const TCoordinatePoint tip{b.X - length * dy / speed, b.Y + length * dx / speed};
      EXPECT_NEAR(teeth[k].Base.X, b.X, 1e-6);
      EXPECT_NEAR(teeth[k].Base.Y, b.Y, 1e-6);
      EXPECT_NEAR(teeth[k].Tip.X, tip.X, 1e-3) << k;
      EXPECT_NEAR(teeth[k].Tip.Y, tip.Y, 1e-3) << k;
    }
    const TCombTooth& mid = teeth[12];
    const double tooth = std::hypot(mid.Tip.X - mid.Base.X, mid.Tip.Y - mid.Base.Y);
    if (c.Length >= 0) {
      EXPECT_NEAR(tooth, c.Length, c.Length * 0.01 + 1e-9);
    }
    // Away from the centre of curvature (the origin for the arcs).
    if (c.Length > 0) {
      EXPECT_GT(std::hypot(mid.Tip.X, mid.Tip.Y), std::hypot(mid.Base.X, mid.Base.Y));
    }
  }
  // The canvas polygon: bases, then the tips backwards, in rounded pixels.
  const TContourSegment s = Segment(TSegmentType::stCubic, quarter(100));
  const std::vector<QPointF> polygon = CurvatureCombPolygon(s, 0.5, TPointF{10, 300});
  const std::vector<TCombTooth> teeth = CurvatureCombTeeth(s);
  ASSERT_EQ(polygon.size(), 50u);
  EXPECT_EQ(polygon[0], QPointF(std::round(10 + 0.5 * teeth[0].Base.X), std::round(300 - 0.5 * teeth[0].Base.Y)));
  EXPECT_EQ(polygon[25], QPointF(std::round(10 + 0.5 * teeth[24].Tip.X), std::round(300 - 0.5 * teeth[24].Tip.Y)));
  // A segment that does not move, and a line, give no comb.
  EXPECT_TRUE(CurvatureCombPolygon(Segment(TSegmentType::stCubic, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}), 1, {}).empty());
  EXPECT_TRUE(CurvatureCombTeeth(Segment(TSegmentType::stLine, {{0, 0}, {5, 5}, {}})).empty());
}

class PainterOverlayPoints : public OverlayFixture {
protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    // (60, 250), (60, 210), (100, 210), (100, 250) on the canvas.
    fBox = Glyph("box", {});
    fBox->MainOutline()->Elements().AddPath(
        MakeContour(TBezierCurve::bcQuadraticTTF, {{100, 0}, {100, 200}, {300, 200}, {300, 0}}));
    Show(fBox);
  }
  TGlyphLayerSelection& Selection() { return LayerOf(fBox).GetSelection(); }
  TGlyphContainer* fBox = nullptr;
};

TEST_F(PainterOverlayPoints, MarkersOnlyInPointModeAndTheStartArrow) {
  // Below and left of the first point, outside the glyph's outline.
  const QRect corner(52, 251, 7, 6);
  fSettings.ShowContourDirection = false;
  const QImage elements = PaintFrame().copy();
  EXPECT_EQ(CountOther(elements, corner, 0xFFFFFFFF), 0);
  Selection().SetSelectionModeForw(TElementSelectionMode::smPoint);
  const QImage points = PaintFrame().copy();
  SaveFrame(points, "vc-overlay-points.png");
  EXPECT_GT(CountOther(points, corner, 0xFFFFFFFF), 0);
  for (const QPoint p : {QPoint(60, 210), QPoint(100, 210), QPoint(100, 250)})
    EXPECT_GT(Changed(elements, points, p, 6), 0) << p.x() << "," << p.y();

  // The arrow at the first point points up, towards the second point; it
  // is hollow until the point is selected.
  fSettings.ShowContourDirection = true;
  const QImage arrow = PaintFrame().copy();
  SaveFrame(arrow, "vc-overlay-arrow.png");
  EXPECT_GT(Changed(points, arrow, QPoint(60, 250), 8), 0);
  EXPECT_EQ(Changed(points, arrow, QPoint(60, 210), 6), 0);
  const QPoint inside(58, 250);
  EXPECT_EQ(CountNear(arrow, inside, 1, 0xFF325BFF, 50), 0);
  Selection().AddPointSelection(0, 0);
  const QImage selected = PaintFrame().copy();
  EXPECT_GT(CountNear(selected, inside, 1, 0xFF325BFF, 50), 0);
  // The tip: 8 pixels above the point, the halo 10.
  EXPECT_GT(Changed(points, selected, QPoint(60, 240), 1), 0);
  EXPECT_EQ(Changed(points, selected, QPoint(60, 236), 1), 0);
}

TEST_F(PainterOverlayPoints, NewObjectStartIsForcedInElementMode) {
  const QImage none = PaintFrame().copy();
  TDragData drag;
  drag.StartFrom({200, 100});  // (80, 230), inside the box
  fPainter->fDragData = &drag;
  fPainter->fGlyphMode = TGlyphMode::GM_NewObjectStart;
  const QImage& start = PaintFrame();
  EXPECT_GT(Changed(none, start, QPoint(80, 230), 5), 0);
  EXPECT_EQ(Changed(none, start, QPoint(80, 230), 12) - Changed(none, start, QPoint(80, 230), 8), 0);
}

TEST_F(PainterOverlayPoints, SingleStrokeHidesOnlyIntersectionsAndShortContours) {
  // A duplicate knot on the box's right edge and a two-point contour.
  TGlyphContainer* g = Glyph("issues", {});
  g->MainOutline()->Elements().AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{100, 0}, {100, 200}, {300, 200}, {300, 100}, {300, 100}, {300, 0}}));
  g->MainOutline()->Elements().AddPath(MakeContour(TBezierCurve::bcQuadraticTTF, {{500, 0}, {500, 200}}));
  Show(g);
  fSettings.EnableGlyphProblemDetection = true;
  struct Case {
    int OpenContours;  // the project's setting: 1 exclude, 2 single stroke
    bool ShortContour;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.OpenContours);
    fProject.ExportSettings().WriteInteger("options.ttf", "opencontours", c.OpenContours);
    LayerOf(g).InvalidateValidationIssues();
    fSettings.ShowWarningPoints = false;
    const QImage off = PaintFrame().copy();
    fSettings.ShowWarningPoints = true;
    const QImage& on = PaintFrame();
    SaveFrame(on, "vc-overlay-warnings.png");
    EXPECT_GT(Changed(off, on, Pixel(300, 100), 6), 0);  // the duplicate knot
    EXPECT_EQ(Changed(off, on, Pixel(500, 0), 6) > 0, c.ShortContour);
    EXPECT_EQ(Changed(off, on, Pixel(500, 200), 6) > 0, c.ShortContour);
  }
}

}  // namespace
}  // namespace vc::testing
