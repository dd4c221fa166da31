// The painter's editing overlays on small fixtures: the selection frame
// and its handles for flat, single-point, zero-size, small and rotated
// selections, the slanted zoom marquee, the hover ring, a snap dot, the
// information texts and the italic caret, probed against frames painted
// without the overlay.

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

#include "editor/glyphedit_common.h"
#include "editor_qt/overlay_test_support.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc::testing {
namespace {

constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);

// Where a handle at working point c shows: a little to the right of and
// above c, clear of the dashed frame line and of the glyph's outline.
QPoint HandleProbe(QPointF c) { return QPoint(static_cast<int>(c.x()) + 3, static_cast<int>(c.y()) - 4); }

// The eight working points of a pixel rectangle by ordinal (0 lower left,
// anticlockwise on screen through the edge middles).
std::vector<QPointF> WorkingPoints(const QRect& r) {
  const int l = r.left(), t = r.top(), rr = l + r.width(), b = t + r.height();
  const int mx = (l + rr) / 2, my = (t + b) / 2;
  return {{double(l), double(b)}, {double(mx), double(b)}, {double(rr), double(b)}, {double(rr), double(my)},
          {double(rr), double(t)}, {double(mx), double(t)}, {double(l), double(t)}, {double(l), double(my)}};
}

class PainterOverlayEditing : public OverlayFixture {};

TEST_F(PainterOverlayEditing, SelectionFrameAndHandles) {
  using S = TElementSelectionMode;
  struct Case {
    const char* Name;
    S Mode;
    bool Rotate;                               // csmRotateAndSkew / psmRotateAndSkew
    std::vector<std::pair<double, double>> Box;  // the contour (on-curve points)
    std::vector<int> Points;                   // selected points (point mode), else the element
    double Left, Bottom, Right, Top;           // the selection box in units
    std::vector<int> Handles;                  // working points with a handle
    bool CentreSquare;
  };
  const std::vector<Case> cases = {
      {"flat points", S::smPoint, false, {{100, 0}, {100, 200}, {300, 200}, {300, 0}}, {0, 3}, 100, 0, 300, 0, {3, 7},
       false},
      {"element", S::smElement, false, {{100, 0}, {100, 200}, {300, 200}, {300, 0}}, {}, 100, 0, 300, 200,
       {0, 1, 2, 3, 4, 5, 6, 7}, false},
      {"zero-size element", S::smElement, false, {{200, 100}}, {}, 200, 100, 200, 100, {}, true},
      {"small element", S::smElement, false, {{100, 0}, {100, 50}, {150, 50}, {150, 0}}, {}, 100, 0, 150, 50,
       {0, 1, 2, 3, 4, 5, 6, 7}, false},
      {"rotate and skew", S::smElement, true, {{100, 0}, {100, 200}, {300, 200}, {300, 0}}, {}, 100, 0, 300, 200,
       {0, 1, 2, 3, 4, 5, 6, 7}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::unique_ptr<TContour>> contours;
    auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const auto& [x, y] : c.Box) contour->AddNewPointDouble(x, y, true);
    contours.push_back(std::move(contour));
    TGlyphContainer* g = Glyph("g" + std::to_string(n++), std::move(contours));
    Show(g);
    TGlyphLayerSelection& selection = LayerOf(g).GetSelection();
    selection.SetSelectionModeForw(c.Mode);
    if (c.Mode == S::smPoint)
      selection.SetPointSelectionMode(c.Rotate ? TPointSelectionMode::psmRotateAndSkew : TPointSelectionMode::psmResize);
    else
      selection.SetContourSelectionModeForw(c.Rotate ? TContourSelectionMode::csmRotateAndSkew
                                                     : TContourSelectionMode::csmResize);
    if (c.Mode == S::smPoint)
      for (int p : c.Points) selection.AddPointSelection(0, p);
    else
      selection.AddElementSelection(0);
    LayerOf(g).InvalidateSelectionBoundingBoxes();
    LayerOf(g).SelectionBoundingBoxes().ResetControlPointContour();
    // While points move no frame shows; everything else stays.
    fPainter->fGlyphMode = TGlyphMode::GM_MovePointsStarted;
    const QImage without = PaintFrame().copy();
    fPainter->fGlyphMode = TGlyphMode::GM_None;
    const QImage with = PaintFrame().copy();
    SaveFrame(with, std::string("vc-overlay-frame-") + std::to_string(n) + ".png");

    const QPoint a = Pixel(c.Left, c.Top), b = Pixel(c.Right, c.Bottom);
    QRect frame(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
    // The handles sit on the frame widened to 20 pixels each way.
    QRect outer = frame;
    const int w = std::max(0, frame.width()), h = std::max(0, frame.height());
    if (w < 20) outer.adjust(-(20 - w) / 2, 0, (20 - w) / 2, 0);
    if (h < 20) outer.adjust(0, -(20 - h) / 2, 0, (20 - h) / 2);
    const std::vector<QPointF> points = WorkingPoints(outer);
    const QPoint centre((frame.left() + frame.left() + w) / 2, (frame.top() + frame.top() + h) / 2);
    for (int i = 0; i < 8; ++i) {
      // (The centre square covers the edge middles of a tiny frame.)
      if (c.CentreSquare && (HandleProbe(points[i]) - centre).manhattanLength() < 12) continue;
      const bool expected = std::find(c.Handles.begin(), c.Handles.end(), i) != c.Handles.end();
      EXPECT_EQ(Changed(without, with, HandleProbe(points[i]), 2) > 0, expected) << "working point " << i;
    }
    if (c.CentreSquare) {
      EXPECT_GT(Changed(without, with, HandleProbe(centre), 2), 0);
    }
    if (c.Rotate) {
      EXPECT_GT(Changed(without, with, centre, 1), 0);  // the centre handle's cross
    }
    if (!c.Handles.empty()) {
      // The dashed outline keeps the true size: along the top edge, outside
      // the handles.
      int dashes = 0;
      for (int x = frame.left() + (w > 30 ? 6 : 2); x < frame.left() + w - (w > 30 ? 6 : 2); ++x) dashes += Changed(without, with, QPoint(x, frame.top() - 1), 0);
      EXPECT_GT(dashes, 0);
    }
  }
}

TEST_F(PainterOverlayEditing, OneSelectedPointHasNoFrame) {
  TGlyphContainer* g = Glyph("box", {});
  g->MainOutline()->Elements().AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{100, 0}, {100, 200}, {300, 200}, {300, 0}}));
  Show(g);
  TGlyphLayerSelection& selection = LayerOf(g).GetSelection();
  selection.SetSelectionModeForw(TElementSelectionMode::smPoint);
  selection.AddPointSelection(0, 0);
  // The move tool never shows a frame: the resize tool must look the same.
  selection.SetPointSelectionMode(TPointSelectionMode::psmMove);
  const QImage moving = PaintFrame().copy();
  selection.SetPointSelectionMode(TPointSelectionMode::psmResize);
  LayerOf(g).InvalidateSelectionBoundingBoxes();
  EXPECT_EQ(PaintFrame(), moving);
}

TEST_F(PainterOverlayEditing, SlantedMarqueeAtHalfZoom) {
  TGlyphContainer* g = Glyph("empty", {});
  ShowGlyph(g, 0.5, 40, 250);
  const QImage without = PaintFrame().copy();
  TDragData drag;
  drag.StartFrom({100, 300});
  drag.UpdateShift(kCtrl);
  drag.MoveTo({200, 300});  // the slant width freezes at 100 units
  drag.MoveTo({400, 100});
  ASSERT_DOUBLE_EQ(drag.SlantWidth(), 100);
  fPainter->fDragData = &drag;
  fPainter->fGlyphMode = TGlyphMode::GM_ZoomInStarted;
  const QImage& with = PaintFrame();
  SaveFrame(with, "vc-overlay-marquee.png");
  // S = (90, 100), E = (240, 200); the horizontal edges are 50 pixels long.
  auto extent = [&](int aRow) {
    int first = -1, last = -1;
    for (int x = 0; x < 400; ++x)
      if (Changed(without, with, QPoint(x, aRow), 0) > 0) {
        if (first < 0) first = x;
        last = x;
      }
    return std::pair{first, last};
  };
  const auto top = extent(100), bottom = extent(199);
  EXPECT_NEAR(top.first, 90, 1);
  EXPECT_NEAR(top.second - top.first, 50, 2);
  EXPECT_NEAR(bottom.second, 240, 1);
  EXPECT_NEAR(bottom.second - bottom.first, 50, 2);
  // Filled inside, nothing left of the slanted edge.
  EXPECT_GT(CountNear(with, QPoint(165, 150), 0, 0xFFC9E4F9, 40), 0);
  EXPECT_EQ(Changed(without, with, QPoint(100, 190), 2), 0);
}

TEST_F(PainterOverlayEditing, HoverRingIsLargerOnAStartPoint) {
  TGlyphContainer* g = Glyph("box", {});
  g->MainOutline()->Elements().AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{100, 0}, {100, 200}, {300, 200}, {300, 0}}));
  Show(g);
  const TContour& contour = *LayerOf(g).Outline().Elements().OutlineContours().Items(0);
  const QImage without = PaintFrame().copy();
  fPainter->fHoverPointVisible = true;
  // (60, 250) on the canvas; the ring is 3 pixels wide, moved up-left by
  // half of it, radius 12 on a start point with the direction shown, else 10.
  struct Case {
    int Point;
    bool Direction;
    bool Large;
  };
  for (const Case& c : {Case{0, true, true}, Case{0, false, false}, Case{1, true, false}}) {
    SCOPED_TRACE(c.Point * 10 + c.Direction);
    fSettings.ShowContourDirection = c.Direction;
    fPainter->fHoverPointNodeId = contour[c.Point]->NodeId();
    const QImage& with = PaintFrame();
    const QPoint centre = Pixel(contour[c.Point]->Coordinate.X, contour[c.Point]->Coordinate.Y);
    const QPoint outerRim(centre.x() - 14, centre.y() - 2), innerRim(centre.x() - 11, centre.y() - 2);
    EXPECT_EQ(Changed(without, with, outerRim, 0) > 0, c.Large);
    EXPECT_EQ(Changed(without, with, innerRim, 0) > 0, !c.Large);
  }
  fPainter->fHoverPointNodeId = -12345;  // not in the outline: no ring
  EXPECT_EQ(PaintFrame(), without);
}

TEST_F(PainterOverlayEditing, SnapPointDot) {
  TGlyphContainer* g = Glyph("empty", {});
  Show(g);
  const QImage without = PaintFrame().copy();
  TDragData drag;
  drag.InitSnapDistance(6);
  drag.StartFrom({0, 0});
  drag.MoveTo({200, 100});
  drag.SnapPoint({200, 100}, 1, {250, 150});
  drag.CalculateBestEndPoint(false);
  ASSERT_EQ(drag.SnapSources().size(), 1u);
  fPainter->fDragData = &drag;
  const QImage& with = PaintFrame();
  const QPoint dot = Pixel(250, 150);  // (90, 220)
  EXPECT_GT(CountNear(with, dot, 1, 0xFFFF3333, 60), 4);
  EXPECT_EQ(Changed(without, with, dot + QPoint(8, 0), 1), 0);
}

TEST_F(PainterOverlayEditing, InformationTexts) {
  // One quadratic and two cubic contours, shown off the canvas so that
  // only the texts draw.
  TGlyphContainer* mixed = Glyph("mixed", {});
  mixed->MainOutline()->Elements().AddPath(MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0}, {0, 100}, {100, 0}}));
  mixed->MainOutline()->Elements().AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{0, 0}, {0, 100}, {100, 0}}));
  mixed->MainOutline()->Elements().AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{0, 0}, {0, 90}, {90, 0}}));
  TGlyphContainer* plain = Glyph("plain", {});
  plain->MainOutline()->Elements().AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{0, 0}, {0, 100}, {100, 0}}));
  QFont font = QGuiApplication::font();
  font.setPixelSize(10);
  const QFontMetricsF metrics(font);
  const int lineHeight = static_cast<int>(std::lround(metrics.boundingRect("WinYAJpg-H").height())) + 4;
  // The ink of one text line: navy pixels and their horizontal extent.
  auto ink = [&](const QImage& aImage, int aLine) {
    int count = 0, right = -1;
    for (int y = 8 + aLine * lineHeight; y < 8 + (aLine + 1) * lineHeight; ++y)
      for (int x = 0; x < 400; ++x)
        if (PixelAt(aImage, x, y) != 0xFFFFFFFF) {
          ++count;
          right = std::max(right, x);
        }
    return std::pair{count, right};
  };
  struct Case {
    TGlyphContainer* Glyph;
    bool Instance;
    std::vector<std::string> Lines;
  };
  std::unique_ptr<TGlyphLayerIntermediate> instance;
  for (const Case& c : {Case{mixed, false, {"Mixed contours: 1 quadratic, 2 cubic"}}, Case{plain, false, {}},
                        Case{plain, true, {"Interpolated"}}, Case{mixed, true, {"Interpolated", "Mixed contours: 1 quadratic, 2 cubic"}}}) {
    SCOPED_TRACE(c.Lines.size() * 10 + c.Instance);
    ShowGlyph(c.Glyph, 0.2, 40, -1000);
    if (c.Instance) {
      instance = std::make_unique<TGlyphLayerIntermediate>(c.Glyph->Layers(), TVarTuple{},
                                                           fFont.FontMasters().DefaultMaster());
      instance->Outline().Elements().Assign(c.Glyph->MainOutline()->Elements());
      instance->GetSelection().SetSelectionModeForw(TElementSelectionMode::smElement);
      fPainter->fActiveLayer = instance.get();
    }
    const QImage& frame = PaintFrame();
    SaveFrame(frame, "vc-overlay-texts.png");
    for (size_t i = 0; i < 3; ++i) {
      const auto [count, right] = ink(frame, static_cast<int>(i));
      if (i < c.Lines.size()) {
        EXPECT_GT(count, 20) << i;
        EXPECT_NEAR(right, 8 + metrics.horizontalAdvance(QString::fromStdString(c.Lines[i])), 3) << i;
      } else {
        EXPECT_EQ(count, 0) << i;
      }
    }
    fPainter->fActiveLayer = nullptr;
  }
}

TEST_F(PainterOverlayEditing, CaretLeansByTheItalicAngle) {
  TFontContainer& font = SharedFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf");
  TGlyphContainer* a = GlyphNamed(font, "a");
  ShowGlyph(a, 0.1, 100, 220);
  std::unique_ptr<TMetricsInstance> metrics = font.FontMasters().MetricsNeeded(fPainter->fLayer);
  fPainter->fActiveMetrics = &metrics->Metrics();
  fPainter->fGlyphMode = TGlyphMode::GM_TextToolStarted;
  const QImage& frame = PaintFrame();
  SaveFrame(frame, "vc-overlay-caret.png");
  const double slope = std::tan(-fPainter->fItalicAngle * M_PI / 180);  // pixels right per pixel up
  ASSERT_GT(slope, 0.1);
  const TVariationMetrics& m = metrics->Metrics();
  const int x0 = static_cast<int>(std::lround(fPainter->fCursorPos.X + 0.1 * m.f_hcof));
  const int y0 = static_cast<int>(std::lround(fPainter->fCursorPos.Y));
  const int top = y0 - static_cast<int>(std::lround(0.1 * m.f_hcla));
  const int bottom = y0 - static_cast<int>(std::lround(0.1 * m.f_hcld));
  ASSERT_LT(bottom, 300);
  ASSERT_GT(top, 5);
  auto dark = [&](int aY) {
    const int x = static_cast<int>(std::lround(x0 + slope * (y0 - aY)));
    return CountNear(frame, QPoint(x, aY), 2, 0xFF000000, 120) > 0;
  };
  for (int y : {top + 3, y0 - 60, y0, bottom - 3}) EXPECT_TRUE(dark(y)) << y;
  for (int y : {top - 4, bottom + 4}) EXPECT_FALSE(dark(y)) << y;
  // The straight line through the cursor would miss it up there.
  EXPECT_EQ(CountNear(frame, QPoint(x0, top + 3), 2, 0xFF000000, 120), 0);
  fPainter->fCaretHide = true;
  EXPECT_EQ(CountOther(PaintFrame(), QRect(0, 0, 400, 300), 0xFFFFFFFF), 0);
}

}  // namespace
}  // namespace vc::testing
