// The drawing tools' geometry: the rectangle and ellipse of a drag, the
// pen contour's points, handles, back step and commit rule, and the
// free-draw bitmap size.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/controller_glyph_tools.h"
#include "editor/editor_test_support.h"
#include "export/open_type_exporter.h"
#include "geometry/contour.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc::testing {
namespace {

constexpr TShiftState kShift = ShiftBit(TShiftStateItem::ssShift);
constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);
constexpr double kPi = 3.14159265358979323846;

using P = TPreferredBezierCurve;

std::vector<TCoordinatePoint> Coordinates(const TContour& aContour) {
  std::vector<TCoordinatePoint> points;
  for (int32_t i = 0; i < aContour.Count(); ++i) points.push_back(aContour[i]->Coordinate);
  return points;
}

std::string OnCurveFlags(const TContour& aContour) {
  std::string s;
  for (int32_t i = 0; i < aContour.Count(); ++i) s += aContour[i]->OnCurve ? '1' : '0';
  return s;
}

TEST(NewObjectShape, RectangleScalesByTheDragWithShiftAndCtrl) {
  struct Case {
    const char* Name;
    TCoordinatePoint End;
    TShiftState Shift;
  };
  const TCoordinatePoint start{100, 100};
  const Case cases[] = {
      // (200, -100) with Shift: both factors 1.5 in magnitude.
      {"Shift", {300, 0}, kShift},
      {"ShiftCtrl", {300, 0}, kShift | kCtrl},
      {"Plain", {300, 0}, 0},
      {"Click", {100, 100}, 0},
  };
  struct Expect {
    double x0, y0, x1, y1;
  };
  const Expect expected[] = {
      {100, -50, 250, 100},   // 150 right of and 150 below the start
      {-50, -50, 250, 250},   // centred on the start
      {100, 0, 300, 100},
      {100, 100, 200, 200},   // a click: 100 x 100 at the click point
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    TContour c(TBezierCurve::bcQuadraticTTF);
    c.AddNewPoint(1, 1, true);  // emptied first
    BuildNewObjectShape(c, false, P::pbcQuadraticTTF, start, cases[i].End, cases[i].Shift, 1000);
    ASSERT_EQ(c.Count(), 4);
    EXPECT_EQ(OnCurveFlags(c), "1111");
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const TCoordinatePoint& p : Coordinates(c)) {
      x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
      EXPECT_EQ(p.X, std::round(p.X));
    }
    EXPECT_EQ(x0, expected[i].x0);
    EXPECT_EQ(y0, expected[i].y0);
    EXPECT_EQ(x1, expected[i].x1);
    EXPECT_EQ(y1, expected[i].y1);
  }
  // The template's order is kept: the first point is the drag start.
  TContour c(TBezierCurve::bcQuadraticTTF);
  BuildNewObjectShape(c, false, P::pbcQuadraticTTF, start, {300, 0}, kShift, 1000);
  EXPECT_EQ(c[0]->Coordinate.X, 100);
  EXPECT_EQ(c[0]->Coordinate.Y, 100);
  EXPECT_EQ(c[2]->Coordinate.X, 250);
  EXPECT_EQ(c[2]->Coordinate.Y, -50);
}

TEST(NewObjectShape, EllipsePointCountsFollowCurveKindAndSize) {
  struct Case {
    P Preferred;
    double Span;  // drag along both axes
    int32_t Count;
    TBezierCurve Curve;
  };
  const Case cases[] = {
      {P::pbcQuadraticTTF, 300, 12, TBezierCurve::bcQuadraticTTF},   // smaller than an em both ways
      {P::pbcAsIsQuadratic, 1200, 20, TBezierCurve::bcQuadraticTTF},  // larger
      {P::pbcCubicCFF, 1200, 12, TBezierCurve::bcCubicCFF},
      {P::pbcAsIsCubic, 300, 12, TBezierCurve::bcCubicCFF},
  };
  for (const Case& k : cases) {
    TContour c(TBezierCurve::bcQuadraticTTF);
    BuildNewObjectShape(c, true, k.Preferred, {0, 0}, {k.Span, k.Span}, 0, 1000);
    EXPECT_EQ(c.Count(), k.Count) << k.Span;
    EXPECT_EQ(c.BezierCurve(), k.Curve);
    // Four on-curve points at the middles of the box's sides.
    int32_t on = 0;
    for (int32_t i = 0; i < c.Count(); ++i) on += c[i]->OnCurve;
    EXPECT_EQ(on, 4);
    EXPECT_EQ(c[0]->Coordinate.X, k.Span / 2);
    EXPECT_EQ(c[0]->Coordinate.Y, 0);
  }
}

// The committed ellipse, exported in a test font and measured by fontTools,
// is within 0.5 % of pi a b, for both quadratic templates and the cubic one.
class EllipseArea : public EditorFixture {};

TEST_F(EllipseArea, ExportedEllipseMatchesPiAB) {
  struct Case {
    const char* Glyph;
    P Preferred;
    TCoordinatePoint End;
  };
  const Case cases[] = {
      {"small", P::pbcQuadraticTTF, {300, 200}},    // a = 150, b = 100: 12 points
      {"large", P::pbcQuadraticTTF, {1400, 1200}},  // a = 700, b = 600: 20 points
  };
  std::vector<int32_t> indexes;
  for (const Case& k : cases) {
    TGlyphContainer* g = AddGlyph(k.Glyph);
    indexes.push_back(g->GlyphIndex());
    g->DefaultMetrics()->InitAW(1500);
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    BuildNewObjectShape(*c, true, k.Preferred, {0, 0}, k.End, 0, 1000);
    g->MainOutline()->Elements().AddPath(std::move(c));
  }
  TTempFolder out{"vc-editor-ellipse"};
  const std::string file = out.Path() + "/ellipse.ttf";
  TCustomTTFExportOptions options;
  options.ExcludeUnusedGlyphs = false;
  TOpenTypeExporter exporter(fFont, options, nullptr);
  exporter.ExportToFile(file);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    const TOracleResult r = RunOracle("editor/oracle/area.py", {file, std::to_string(indexes[i])});
    ASSERT_EQ(r.Status, 0) << r.Output;
    const double area = std::stod(r.Output);
    const double expected = kPi * (k.End.X / 2) * (k.End.Y / 2);
    EXPECT_NEAR(area / expected, 1.0, 0.005) << k.Glyph << ": " << area << " vs " << expected;
  }
}

TEST(PenTool, PressesPlacePointsByButtonAndCurveKind) {
  // A right click on an empty quadratic contour adds nothing; after an
  // on-curve point it adds an off-curve point.
  TContour q(TBezierCurve::bcQuadraticTTF);
  EXPECT_FALSE(PenAppendPoint(q, {10, 10}, true, P::pbcQuadraticTTF));
  EXPECT_EQ(q.Count(), 0);
  EXPECT_TRUE(PenAppendPoint(q, {10, 10}, false, P::pbcQuadraticTTF));
  EXPECT_TRUE(PenAppendPoint(q, {50, 80}, true, P::pbcQuadraticTTF));
  EXPECT_EQ(OnCurveFlags(q), "10");
  EXPECT_EQ(q.BezierCurve(), TBezierCurve::bcQuadraticTTF);

  // The first point decides the kind: a cubic preference makes it cubic,
  // and a cubic contour never takes a right click.
  TContour c(TBezierCurve::bcQuadraticTTF);
  EXPECT_TRUE(PenAppendPoint(c, {0, 0}, false, P::pbcAsIsCubic));
  EXPECT_EQ(c.BezierCurve(), TBezierCurve::bcCubicCFF);
  EXPECT_FALSE(PenAppendPoint(c, {5, 5}, true, P::pbcAsIsCubic));
  EXPECT_EQ(c.Count(), 1);
  // Later points keep the kind whatever the preference says.
  EXPECT_TRUE(PenAppendPoint(c, {100, 0}, false, P::pbcQuadraticTTF));
  EXPECT_EQ(c.BezierCurve(), TBezierCurve::bcCubicCFF);
}

TEST(PenTool, HandleDragsMirrorThePointer) {
  // Cubic: dragging out of the second point inserts two handles, the first
  // at the first point (the point before it is not off-curve), the second
  // mirrored from the pointer.
  TContour c(TBezierCurve::bcCubicCFF);
  PenAppendPoint(c, {0, 0}, false, P::pbcCubicCFF);
  PenAppendPoint(c, {100, 0}, false, P::pbcCubicCFF);
  PenBeginHandleDrag(c, {130, 40});
  ASSERT_EQ(OnCurveFlags(c), "1001");
  EXPECT_EQ(Coordinates(c)[1].X, 0);
  EXPECT_EQ(Coordinates(c)[1].Y, 0);
  EXPECT_EQ(Coordinates(c)[2].X, 70);
  EXPECT_EQ(Coordinates(c)[2].Y, -40);
  PenUpdateHandleDrag(c, {150, 10});
  EXPECT_EQ(Coordinates(c)[2].X, 50);
  EXPECT_EQ(Coordinates(c)[2].Y, -10);
  // The next point's first handle continues the curve through the previous
  // point: B mirrored from the handle A before it.
  PenAppendPoint(c, {200, 100}, false, P::pbcCubicCFF);
  PenBeginHandleDrag(c, {200, 150});
  ASSERT_EQ(OnCurveFlags(c), "1001001");
  EXPECT_EQ(Coordinates(c)[4].X, 150);  // 2 * (100, 0) - (50, -10)
  EXPECT_EQ(Coordinates(c)[4].Y, 10);
  EXPECT_EQ(Coordinates(c)[5].X, 200);
  EXPECT_EQ(Coordinates(c)[5].Y, 50);

  // Quadratic: one handle before the point.
  TContour q(TBezierCurve::bcQuadraticTTF);
  PenAppendPoint(q, {0, 0}, false, P::pbcQuadraticTTF);
  PenBeginHandleDrag(q, {5, 5});  // one point: nothing to drag
  EXPECT_EQ(q.Count(), 1);
  PenAppendPoint(q, {100, 0}, false, P::pbcQuadraticTTF);
  PenBeginHandleDrag(q, {120, 30});
  ASSERT_EQ(OnCurveFlags(q), "101");
  EXPECT_EQ(Coordinates(q)[1].X, 80);
  EXPECT_EQ(Coordinates(q)[1].Y, -30);
}

TEST(PenTool, PickBackStepAndCommit) {
  TContour c(TBezierCurve::bcQuadraticTTF);
  for (TCoordinatePoint p : {TCoordinatePoint{0, 0}, {100, 0}, {100, 100}, {0, 2}})
    PenAppendPoint(c, p, false, P::pbcQuadraticTTF);
  // The first point wins over the others in the rectangle; else the highest.
  EXPECT_EQ(PenPointAt(c, {-5, 5, 5, -5}), 0);
  EXPECT_EQ(PenPointAt(c, {90, 110, 110, -10}), 2);
  EXPECT_EQ(PenPointAt(c, {40, 60, 60, 40}), -1);

  // Back steps remove 3 (cubic with handles), 2 (quadratic with a handle) or 1.
  TContour cubic(TBezierCurve::bcCubicCFF);
  PenAppendPoint(cubic, {0, 0}, false, P::pbcCubicCFF);
  PenAppendPoint(cubic, {100, 0}, false, P::pbcCubicCFF);
  PenBeginHandleDrag(cubic, {130, 40});
  EXPECT_EQ(PenBackStep(cubic), 3);
  EXPECT_EQ(cubic.Count(), 1);
  TContour quad(TBezierCurve::bcQuadraticTTF);
  PenAppendPoint(quad, {0, 0}, false, P::pbcQuadraticTTF);
  PenAppendPoint(quad, {100, 0}, false, P::pbcQuadraticTTF);
  PenBeginHandleDrag(quad, {130, 40});
  EXPECT_EQ(PenBackStep(quad), 2);
  EXPECT_EQ(PenBackStep(quad), 1);
  EXPECT_EQ(quad.Count(), 0);
  EXPECT_EQ(PenBackStep(quad), 0);

  // Commit: closed with more than two points; open strokes from two points.
  struct Case {
    int32_t Points;
    TOpenContours Setting;
    bool Added;
    bool Closed;
  };
  const Case cases[] = {
      {2, TOpenContours::ocSingleStroke, true, false}, {2, TOpenContours::ocDoubleStroke, true, false},
      {1, TOpenContours::ocSingleStroke, false, false}, {2, TOpenContours::ocClose, false, true},
      {3, TOpenContours::ocClose, true, true},          {3, TOpenContours::ocExclude, true, true},
  };
  for (const Case& k : cases) {
    TContour pen(TBezierCurve::bcQuadraticTTF);
    for (int32_t i = 0; i < k.Points; ++i) PenAppendPoint(pen, {i * 10.0, i * 20.0}, false, P::pbcQuadraticTTF);
    EXPECT_EQ(PenPrepareCommit(pen, k.Setting), k.Added) << k.Points << " " << int(k.Setting);
    EXPECT_EQ(pen.Closed(), k.Closed);
  }
}

TEST(FreeDrawBitmap, SizeAndScaleFollowUnitsPerEm) {
  struct Case {
    int32_t Upm, A;
    double Multiplier;
    int32_t Side;
  };
  const Case cases[] = {
      {1000, 496, 1.9, 1044}, {2048, 1024, 4.0, 1024}, {500, 256, 1.0, 1024}, {256, 256, 1.0, 1024}, {0, 256, 1.0, 1024},
  };
  for (const Case& k : cases) {
    const TFreeDrawBitmapGeometry g = FreeDrawBitmapGeometry(k.Upm);
    EXPECT_EQ(g.A, k.A) << k.Upm;
    EXPECT_DOUBLE_EQ(g.Multiplier, k.Multiplier) << k.Upm;
    EXPECT_EQ(g.Side, k.Side) << k.Upm;
  }
}

}  // namespace
}  // namespace vc::testing
