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
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "tools/path_decoration_decomposer_v2.h"
#include "variation/font_masters.h"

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
  // A duplicate knot on the box's right edge, a two-point contour, two
  // crossing boxes and a curve whose top lies between its on-curve points.
  TGlyphContainer* g = Glyph("issues", {});
  TOutlineElements& elements = g->MainOutline()->Elements();
  elements.AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{100, 0}, {100, 200}, {300, 200}, {300, 100}, {300, 100}, {300, 0}}));
  elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF, {{500, 0}, {500, 200}}));
  elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF, {{600, 0}, {600, 200}, {800, 200}, {800, 0}}));
  elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF, {{700, 100}, {700, 300}, {900, 300}, {900, 100}}));
  elements.AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{1000, 0}, {1100, 400}, {1200, 0}}, {true, false, true}));
  Show(g);
  fSettings.EnableGlyphProblemDetection = true;
  struct Case {
    int OpenContours;  // the project's setting: 1 exclude, 2 single stroke
    bool Hidden;       // intersections and short contours
  };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.OpenContours);
    fProject.ExportSettings().WriteInteger("options.ttf", "opencontours", c.OpenContours);
    LayerOf(g).InvalidateValidationIssues();
    fSettings.ShowWarningPoints = false;
    fSettings.ShowIntersections = false;
    const QImage off = PaintFrame().copy();
    fSettings.ShowWarningPoints = true;
    fSettings.ShowIntersections = true;
    const QImage& on = PaintFrame();
    SaveFrame(on, "vc-overlay-warnings.png");
    EXPECT_GT(Changed(off, on, Pixel(300, 100), 6), 0);   // the duplicate knot
    EXPECT_GT(Changed(off, on, Pixel(1100, 200), 6), 0);  // the extreme
    for (const auto& [x, y] : {std::pair{500, 0}, std::pair{500, 200}, std::pair{800, 100}, std::pair{700, 200}})
      EXPECT_EQ(Changed(off, on, Pixel(x, y), 6) > 0, !c.Hidden) << x << "," << y;
    EXPECT_EQ(Changed(off, on, Pixel(600, 0), 6), 0);  // a plain corner
  }
  // The two kinds have their own icons: an extreme is an issue, a
  // duplicate knot a warning.
  const QImage& on = PaintFrame();
  const QPoint knot = Pixel(300, 100), extreme = Pixel(1100, 200);
  EXPECT_NE(on.copy(knot.x() - 8, knot.y() - 8, 16, 16), on.copy(extreme.x() - 8, extreme.y() - 8, 16, 16));
}

class PainterOverlayDecorations : public PainterOverlayPoints {
protected:
  void SetUp() override {
    PainterOverlayPoints::SetUp();
    SetPathDecorationHook(
        {&TPathDecorationDecomposerV2::DecomposeInto, &TPathDecorationDecomposerV2::ComputeHitContoursIn});
  }
  void TearDown() override {
    SetPathDecorationHook({});
    PainterOverlayPoints::TearDown();
  }
  // An open corner piece with the anchors the corner placement reads.
  TGlyphContainer* CornerPiece() {
    TGlyphContainer* g = Glyph("corner", {});
    g->MainOutline()->Elements().AddPath(
        MakeContour(TBezierCurve::bcQuadraticTTF, {{-20, 0}, {-5, 5}, {0, 20}}, {true, false, true}, false));
    for (const auto& [name, x, y] : {std::tuple{"origin", 0, 0}, std::tuple{"left", -20, 0}, std::tuple{"right", 0, 20}}) {
      TAnchorClass* c = fFont.FeatureSet().AnchorClasses().ForceClass(name);
      TOTGPOSAnchor* a = fFont.FeatureSet().Anchors().ForceAnchor(g, c, false, 0, fFont.FontMasters().DefaultMaster());
      a->SetXCoord(static_cast<int16_t>(x));
      a->SetYCoord(static_cast<int16_t>(y));
    }
    return g;
  }
  void Decorate(TGlyphContainer* aPiece, int32_t aElement, int32_t aNode) {
    TOutlinePath* path = nullptr;
    ASSERT_TRUE(LayerOf(fBox).Outline().Elements().ElementAsPath(aElement, path));
    TPathDecoration* d = LayerOf(fBox).EditPathDecorations().Add();
    d->DecorationType = TPathDecorationType::pdCorner;
    d->Glyph = aPiece;
    d->SetGlyphName(aPiece->Name());
    d->NodeId = path->Contour()[aNode]->NodeId();
  }
};

TEST_F(PainterOverlayDecorations, MarkersHitContoursAndTheHoveredDecoration) {
  // A second box far right of the view.
  LayerOf(fBox).Outline().Elements().AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{5000, 0}, {5000, 200}, {5200, 200}, {5200, 0}}));
  TGlyphContainer* piece = CornerPiece();
  const QImage plain = PaintFrame().copy();
  Decorate(piece, 0, 1);  // (100, 200): pixel (60, 210)
  Decorate(piece, 1, 1);  // outside the view
  const QImage marked = PaintFrame().copy();
  SaveFrame(marked, "vc-overlay-decorations.png");
  // The diamond (half-size 5) in the corner colour over the node.
  EXPECT_GT(CountNear(marked, QPoint(58, 208), 1, 0xFF4DA6E6, 40), 0);
  EXPECT_GT(Changed(plain, marked, QPoint(60, 210), 5), 0);
  // No marker outside the view, but both hit contours.
  ASSERT_TRUE(fPainter->fDecorationHitContours);
  ASSERT_EQ(fPainter->fDecorationHitContours->Count(), 2);
  int shown = -1;
  for (int i = 0; i < 2; ++i)
    if (fPainter->fDecorationHitContours->Items(i).ContourIndex == 0) shown = i;
  ASSERT_GE(shown, 0);
  const TDecorationHitContourV2& hit = fPainter->fDecorationHitContours->Items(shown);
  ASSERT_GE(hit.Contour->Count(), 2);
  EXPECT_EQ(hit.GlyphName, "corner");

  fPainter->fHoverDecorationIndex = shown;
  const QImage hovered = PaintFrame().copy();
  SaveFrame(hovered, "vc-overlay-decoration-hover.png");
  // The placed piece is traced along its points, and the piece's name is
  // written right of the node.
  const TCoordinatePoint mid = (*hit.Contour)[hit.Contour->Count() / 2]->Coordinate;
  EXPECT_GT(Changed(marked, hovered, Pixel(mid.X, mid.Y), 2), 0);
  int label = 0;
  for (int x = 66; x < 110; ++x) label += Changed(marked, hovered, QPoint(x, 195), 3);
  EXPECT_GT(label, 10);
  // An index outside the list draws nothing more.
  fPainter->fHoverDecorationIndex = 7;
  EXPECT_EQ(PaintFrame(), marked);
  // Without decorations the list is emptied, not dropped.
  LayerOf(fBox).EditPathDecorations().Clear();
  PaintFrame();
  ASSERT_TRUE(fPainter->fDecorationHitContours);
  EXPECT_EQ(fPainter->fDecorationHitContours->Count(), 0);
}

}  // namespace
}  // namespace vc::testing
