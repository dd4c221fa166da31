// The painter's measuring aids: the project grid, the shading outside the
// usable coordinates, the guidelines, the metric lines with their
// captions, the guideline and side bearing being dragged, and the two
// rulers with their corner.

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/glyphedit_painter_overlay.h"
#include "fontdata/color_utils.h"
#include "geometry/intersecting.h"
#include "model/fontcontainer.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_metrics.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

using L = TMetricReferenceLine;

// The button highlight of the system colours.
constexpr TColor kBtnHighlight = kSystemColorFlag | 20;

bool IsFreeDraw(TGlyphMode m) {
  return m == TGlyphMode::GM_FreeDrawStart || m == TGlyphMode::GM_FreeDrawStarted || m == TGlyphMode::GM_FreeDrawRestart;
}

// The stored number is clamped before the cast, so a setting outside the enum still gives a usable
// style: -1 becomes the style numbered 0, and anything too large becomes glsCompSelectedPoint.
TGuideLineStyle StyleOf(int32_t aValue) {
  return static_cast<TGuideLineStyle>(std::clamp(aValue, 0, static_cast<int32_t>(TGuideLineStyle::glsCompSelectedPoint)));
}

// The rectangle only carries two end points here. Left and Top are the first point, Right and
// Bottom the second, and they are not sorted, because swapping one pair would change the slope of
// the line.
TLineDouble LineOf(const TDoubleRect& r) { return {TCoordinatePoint{r.Left, r.Top}, TCoordinatePoint{r.Right, r.Bottom}}; }

}  // namespace

// ---- values

double RulerStep(double aSpanPixels, double aScaleFactor) {
  // The pixel span is turned into units and reduced to a mantissa t below 10 and a power of ten m.
  // With a span of 60 and a scale of 0.5, t is 120, which becomes 1.2 with m = 100.
  double t = aSpanPixels / aScaleFactor, m = 1;
  while (t >= 10) {
    t /= 10;
    m *= 10;
  }
  // The mantissa is rounded up, never down, to 1, 2, 2.5, 5 or 10, so a step covers at least the
  // requested pixels. In the example 1.2 becomes 2, giving 200 units or 100 pixels. The floor of
  // 10 units keeps each of the ten ticks drawn per step at one unit or more.
  const double n = t > 5 ? 10 : t > 2.5 ? 5 : t > 2 ? 2.5 : t > 1 ? 2 : 1;
  return std::max(n * m, 10.0);
}

int64_t RulerIndex(double aValue, double aStep) {
  // Both numbers are scaled by ten and rounded, so that the division is done on integers. It
  // truncates toward zero: -150 with a step of 100 gives -1500 / 1000 = -1, not -2. Callers
  // therefore widen the index range on both sides. A step that rounds to zero yields index 0
  // instead of a division by zero.
  const auto divisor = static_cast<int64_t>(std::nearbyint(10 * aStep));
  return divisor == 0 ? 0 : static_cast<int64_t>(std::nearbyint(10 * aValue)) / divisor;
}

void TLineCaptions::AddCaption(int32_t aYOrg, int32_t aYCanvas, const std::string& aCaption) {
  // Lines at the same height in units share one caption, for example "WinAscent & TypoAscender",
  // so that their texts don't print over each other. The canvas position of the first caption is
  // kept.
  if (TLineCaption* same = ByY(aYOrg))
    same->vCaption += " & " + aCaption;
  else
    fItems.push_back(std::make_unique<TLineCaption>(aYOrg, aYCanvas, aCaption));
}

TLineCaption* TLineCaptions::ByY(int32_t aYOrg) const {
  // The returned pointer stays owned by the list. Since the items are held by unique_ptr, it
  // remains valid when the vector grows or is sorted.
  for (const auto& item : fItems)
    if (item->vYOrg == aYOrg) return item.get();
  return nullptr;
}

void TLineCaptions::SortM() {
  // Highest units come first, which on the canvas is top to bottom. PaintMetrics compares each
  // caption with the one before it and depends on this order.
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->vYOrg > b->vYOrg; });
}

void CollectMetricCaptions(TLineCaptions& aCaptions, TMetricReferenceLines aLines, const TVariationMetrics& aMetrics,
                           const TGlyphMetrics* aGlyph, const std::function<int32_t(int32_t)>& aCanvasY) {
  // The units value serves as the key for merging and as the number printed, while the canvas
  // value only places the text.
  auto add = [&](int32_t aY, const std::string& aText) { aCaptions.AddCaption(aY, aCanvasY(aY), aText); };
  if (aLines.Contains(L::mrlWinAscent)) add(aMetrics.f_hcla, "WinAscent");
  if (aLines.Contains(L::mrlWinDescent)) add(aMetrics.f_hcld, "WinDescent");
  if (aLines.Contains(L::mrlTypoAscender)) add(aMetrics.f_hasc, "TypoAscender");
  if (aLines.Contains(L::mrlTypoDescender)) add(aMetrics.f_hdsc, "TypoDescender");
  // Handles a height that the glyph may override. The glyph's own value gets its suffix in the
  // caption, and the font's value is added under the plain name only where it differs. With an own
  // cap height of 700, suffix "sc" and a font value of 720, the result is "CapHeight.sc" at 700
  // and "CapHeight" at 720; with 700 in both, only the first appears.
  auto pair = [&](L aLine, TMetricsOrigin aOrigin, const char* aName, int32_t aOwn, int32_t aFont) {
    if (!aLines.Contains(aLine)) return;
    const bool own = aGlyph && aGlyph->fMetricsOrigin.Contains(aOrigin);
    if (own) add(aOwn, std::string(aName) + (aGlyph->Suffix.empty() ? "" : "." + aGlyph->Suffix));
    // Without an own value aOwn means nothing and is not compared, so the font's caption is added
    // in any case.
    if (!own || aOwn != aFont) add(aFont, aName);
  };
  pair(L::mrlCapHeight, TMetricsOrigin::moSuffixCap, "CapHeight", aGlyph ? aGlyph->CapHeightR : 0, aMetrics.f_cpht);
  pair(L::mrlXHeight, TMetricsOrigin::moSuffixX, "x-Height", aGlyph ? aGlyph->xHeightR : 0, aMetrics.f_xhgt);
  // The font's baseline is zero by definition here, so only the glyph's BaseR can add a second
  // height.
  pair(L::mrlBaseLine, TMetricsOrigin::moSuffixBase, "Baseline", aGlyph ? aGlyph->BaseR : 0, 0);
}

// ---- phase A

void TGlyphEditPainterBase::PaintMeasuringAids() {
  // The order is the stacking order. The shading is opaque and covers the grid outside the usable
  // range, whereas guidelines and metric lines come later and stay visible on top of it.
  PaintGrid();
  PaintOutOfRange();
  PaintGuidelines();
  PaintMetrics();
}

void TGlyphEditPainterBase::PaintGrid() {
  if (!fVellumcraftProject) return;
  const TGridSettings& grid = fVellumcraftProject->Grid();
  if (!grid.Visible() || grid.MinGridUnits() <= 0) return;
  // The cell is doubled until it is at least MinGridPixel wide on screen, so a 10 unit grid may
  // show as 20, 40 or 80. Doubling means that every line of the coarser grid is also a line of the
  // finer one. Measuring 100 cells and dividing keeps fractions of a pixel, and the 2^40 limit
  // ends the loop if the width never gets there.
  int64_t s = grid.MinGridUnits();
  while ((UnitsXToCanvas(100.0 * s) - UnitsXToCanvas(0)) / 100.0 < MinGridPixel && s < (int64_t{1} << 40)) s *= 2;
  const auto cx = static_cast<int64_t>(std::llround(CanvasXToUnits((fRect.Left + fRect.Right) / 2.0)));
  const auto cy = static_cast<int64_t>(std::llround(CanvasYToUnits((fRect.Top + fRect.Bottom) / 2.0)));
  // Drawing starts at a multiple of the cell near the middle of the view and works outward. The
  // division truncates toward zero, so a centre of -130 with cells of 50 starts at -100.
  const int64_t x0 = s * (cx / s), y0 = s * (cy / s);
  SetStrokeStyle(grid.LineStyle() == 0 ? TGuideLineStyle::glsLine : TGuideLineStyle::glsDots,
                 ColorToARGB(static_cast<TColor>(grid.LineColor())));
  // While the left bearing is dragged, the vertical lines follow the pointer. The shift is in
  // canvas pixels, so it is added after the conversion from units.
  const double shift = fGlyphMode == TGlyphMode::GM_MoveBearingLeftStarted ? fEndPoint.X - fStartPoint.X : 0;
  const bool slanted = grid.Slanted();
  // The italic angle is measured from the upright, the direction from the x axis. An angle of -12
  // gives 78 degrees, which leans right by about 208 units per 1000 units along the line.
  const double angle = (fItalicAngle + 90) * M_PI / 180;
  // Draws the vertical line at X and returns its two ends' pixel X.
  auto vertical = [&](double aX, double& aLow, double& aHigh) {
    QPointF a, b;
    if (slanted) {
      // The slanted line passes through aX at height 0, so the grid positions hold on the baseline
      // and drift sideways above and below it.
      const TLineDouble line{TCoordinatePoint{aX, 0}, TCoordinatePoint{aX + std::cos(angle), std::sin(angle)}};
      const TLineDouble seg = TIntersecting::GetDiagonalGuidelineSegment(fRectUnits, line);
      a = QPointF(UnitsXToCanvas(seg[0].X) + shift, UnitsYToCanvas(seg[0].Y));
      b = QPointF(UnitsXToCanvas(seg[1].X) + shift, UnitsYToCanvas(seg[1].Y));
    } else {
      const double x = UnitsXToCanvas(aX) + shift;
      a = QPointF(x, fRect.Top);
      b = QPointF(x, fRect.Bottom);
    }
    DrawLine(a, b, 1.0);
    // A slanted line covers a range of x. The loops need both ends of it, since a line whose one
    // end has left the view may still cross it with the other.
    aLow = std::min(a.x(), b.x());
    aHigh = std::max(a.x(), b.x());
  };
  // The pixel step bounds the number of lines; the cap only guards against
  // a view far larger than any window.
  constexpr int kMaxLines = 100000;
  double low = 0, high = 0;
  // Going right, the loop ends once even the leftmost end of a line is beyond the right edge. The
  // test follows the drawing, so one line outside the view may be drawn.
  for (int64_t x = x0, n = 0; n < kMaxLines; x += s, ++n) {
    vertical(static_cast<double>(x), low, high);
    if (low > fRect.Right) break;
  }
  // Starts one cell to the left because x0 was drawn by the loop above, and ends once the
  // rightmost end is past the left edge.
  for (int64_t x = x0 - s, n = 0; n < kMaxLines; x -= s, ++n) {
    vertical(static_cast<double>(x), low, high);
    if (high < fRect.Left) break;
  }
  auto horizontal = [&](double aY) {
    const double y = UnitsYToCanvas(aY);
    DrawLine(QPointF(fRect.Left, y), QPointF(fRect.Right, y), 1.0);
    return y;
  };
  // Units grow upward and canvas y grows downward, so increasing y ends at the top edge and
  // decreasing y at the bottom edge.
  for (int64_t y = y0, n = 0; n < kMaxLines; y += s, ++n)
    if (horizontal(static_cast<double>(y)) < fRect.Top) break;
  for (int64_t y = y0 - s, n = 0; n < kMaxLines; y -= s, ++n)
    if (horizontal(static_cast<double>(y)) > fRect.Bottom) break;
}

void TGlyphEditPainterBase::PaintOutOfRange() {
  double low = -16384, high = 16383;
  if (IsFreeDraw(fGlyphMode)) {
    TFontContainer* font = ActiveFont();
    const int32_t upm = font && font->GlobalMetrics().fUnitsPerEm > 0 ? font->GlobalMetrics().fUnitsPerEm : 1000;
    // The free drawing area depends on the em size. The integer division comes first, so 1000
    // units per em give 16 * 31 = 496 and a range from -496 to 1488, and 2048 give -1024 to 3072.
    // A missing or non-positive em size counts as 1000, and c is at least 256.
    const int32_t c = std::max(16 * (upm / 32), 256);
    low = -c;
    high = 3.0 * c;
  }
  // The top edge comes from the high value and the bottom edge from the low one, because canvas y
  // runs downward.
  const int32_t left = UnitsXToCanvas(low), top = UnitsYToCanvas(high), right = UnitsXToCanvas(high),
                bottom = UnitsYToCanvas(low);
  QPainter& p = P();
  p.save();
  p.setOpacity(1.0);
  const QColor grey = ToQColor(0xFFC0C0C0);
  // Clips a strip to the view and fills it. Right and bottom are exclusive, while a QRect built
  // from two points includes both, hence the -1. A strip that is empty after clipping, as when the
  // limit lies outside the view, draws nothing.
  auto strip = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    l = std::max(l, fRect.Left);
    t = std::max(t, fRect.Top);
    r = std::min(r, fRect.Right);
    b = std::min(b, fRect.Bottom);
    if (l < r && t < b) p.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), grey);
  };
  // The four strips overlap in the corners. This doesn't show, because all are filled with the
  // same grey at full opacity.
  strip(fRect.Left, fRect.Top, left, fRect.Bottom);
  strip(fRect.Left, fRect.Top, fRect.Right, top);
  strip(right, fRect.Top, fRect.Right, fRect.Bottom);
  strip(fRect.Left, bottom, fRect.Right, fRect.Bottom);
  p.restore();
}

void TGlyphEditPainterBase::PaintGuidelines() {
  if (!fVellumcraftProject) return;
  TGuideLineSettings& guides = fVellumcraftProject->GuideLines();
  if (!guides.ShowGuideLines()) return;
  SetStrokeStyle(guides.GuideLineStyle(), ColorToARGB(static_cast<TColor>(guides.GuideColor())));
  const TGuideline* dragged = fDragData ? fDragData->SelectedGuideline() : nullptr;
  // The guideline being dragged is recognised by its address and drawn at half opacity in its old
  // place. PaintGuidelineDrag draws the moving copy at full opacity.
  auto opacity = [&](const TGuideline& g) { return &g == dragged ? 0.5 : 1.0; };
  for (int32_t i = 0; i < guides.GuidelinesDiagonal().Count(); ++i) {
    const TGuidelineDiagonal& g = guides.GuidelinesDiagonal().Get(i);
    // The end points are passed in units here, whereas the horizontal and vertical guidelines
    // below are converted first and span the whole view.
    DrawClippedLine(LineOf(g.GetLine()), opacity(g));
  }
  for (int32_t i = 0; i < guides.GuidelinesHorizontal().Count(); ++i) {
    const TGuidelineHorizontal& g = guides.GuidelinesHorizontal().Get(i);
    const double y = UnitsYToCanvas(g.YValue());
    DrawLine(QPointF(fRect.Left, y), QPointF(fRect.Right, y), opacity(g));
  }
  for (int32_t i = 0; i < guides.GuidelinesVertical().Count(); ++i) {
    const TGuidelineVertical& g = guides.GuidelinesVertical().Get(i);
    const double x = UnitsXToCanvas(g.XValue());
    DrawLine(QPointF(x, fRect.Top), QPointF(x, fRect.Bottom), opacity(g));
  }
}

void TGlyphEditPainterBase::PaintMetrics() {
  if (!fVellumcraftProject) return;
  const TMetricsSettings& settings = fVellumcraftProject->Metrics();
  if (!settings.Visible()) return;
  const TMetricReferenceLines lines = settings.Lines();
  SetStrokeStyle(StyleOf(settings.LineStyle()), ColorToARGB(static_cast<TColor>(settings.LineColor())));
  auto horizontal = [&](double aY) {
    // The second argument of DrawMetricLine is the kind of line: 0 for a plain one, 1 to 4 for the
    // left, right, top and bottom side bearing.
    DrawMetricLine(true, 0, QPointF(UnitsXToCanvas(0), UnitsYToCanvas(aY)), 0, false, false);
  };
  if (lines.Contains(L::mrlBaseLine)) horizontal(0);
  if (lines.Contains(L::mrlYAxis)) DrawMetricLine(false, 0, QPointF(UnitsXToCanvas(0), UnitsYToCanvas(0)), 0, false, false);
  // This offset moves only the left and right side bearings. Without active metrics it is zero.
  const double caretOffset = fActiveMetrics ? fActiveMetrics->f_hcof : 0;
  TFontContainer* font = ActiveFont();
  // Stays zeroed unless there is both a layer and a font; hasGlyph guards its later use.
  TGlyphMetrics glyph{};
  const bool hasGlyph = fActiveLayer && font;
  if (hasGlyph) {
    glyph = font->GetMetricsByGlyphName(*fActiveLayer);
    const bool locked = settings.Locked();
    const TOutlineMetrics& m = fActiveLayer->Metrics();
    if (lines.Contains(L::mrlBaseLine) && glyph.fMetricsOrigin.Contains(TMetricsOrigin::moSuffixBase))
      horizontal(glyph.BaseR);
    auto sideBearing = [&](int32_t aPos, int32_t aKind, TExpressionTarget aTarget) {
      DrawMetricLine(false, aKind, QPointF(UnitsXToCanvas(aPos + caretOffset), UnitsYToCanvas(0)), fItalicAngle, locked,
                     aTarget != TExpressionTarget::etValue);
    };
    // A bearing that is being dragged is left out here, since PaintBearingDrag draws it at its new
    // position. The other three bearings follow the same rule.
    if (lines.Contains(L::mrlLeftSideBearing) && fGlyphMode != TGlyphMode::GM_MoveBearingLeftStarted)
      sideBearing(m.PosLSB(), 1, m.TargetLSB());
    if (lines.Contains(L::mrlRightSideBearing) && fGlyphMode != TGlyphMode::GM_MoveBearingRightStarted)
      sideBearing(m.PosRSB(), 2, m.TargetRSB());
    if (fIncludesVertical) {
      auto verticalBearing = [&](int32_t aPos, int32_t aKind, TExpressionTarget aTarget) {
        DrawMetricLine(true, aKind, QPointF(UnitsXToCanvas(0), UnitsYToCanvas(aPos)), 0, locked,
                       aTarget != TExpressionTarget::etValue);
      };
      if (lines.Contains(L::mrlTopSideBearing) && fGlyphMode != TGlyphMode::GM_MoveBearingTopStarted)
        verticalBearing(m.PosTSB(), 3, m.TargetTSB());
      if (lines.Contains(L::mrlBottomSideBearing) && fGlyphMode != TGlyphMode::GM_MoveBearingBottomStarted)
        verticalBearing(m.PosBSB(), 4, m.TargetBSB());
    }
    if (lines.Contains(L::mrlCapHeight) && glyph.fMetricsOrigin.Contains(TMetricsOrigin::moSuffixCap))
      horizontal(glyph.CapHeightR);
    if (lines.Contains(L::mrlXHeight) && glyph.fMetricsOrigin.Contains(TMetricsOrigin::moSuffixX))
      horizontal(glyph.xHeightR);
  }
  // The lines drawn so far need no font metrics. Everything below does, captions included.
  if (!fActiveMetrics) return;
  const TVariationMetrics& vm = *fActiveMetrics;
  if (lines.Contains(L::mrlCapHeight)) horizontal(vm.f_cpht);
  if (lines.Contains(L::mrlXHeight)) horizontal(vm.f_xhgt);
  if (lines.Contains(L::mrlWinAscent)) horizontal(vm.f_hcla);
  if (lines.Contains(L::mrlWinDescent)) horizontal(vm.f_hcld);
  if (lines.Contains(L::mrlTypoAscender)) horizontal(vm.f_hasc);
  if (lines.Contains(L::mrlTypoDescender)) horizontal(vm.f_hdsc);

  TLineCaptions captions;
  CollectMetricCaptions(captions, lines, vm, hasGlyph ? &glyph : nullptr,
                        [this](int32_t aY) { return UnitsYToCanvas(aY); });
  captions.SortM();
  // fFillColor belongs to the painter and is only borrowed for the captions, so it is put back
  // after the loop.
  const TAlphaColor saved = fFillColor;
  fFillColor = 0xFF696969;
  for (int32_t i = 0; i < captions.Count(); ++i) {
    const TLineCaption& c = captions.Items(i);
    // A caption is centred a little above its line. If the previous line is closer than DPIValue8,
    // it is centred on its own line instead. With DPIValue8 = 8 and lines at 100 and 105, the
    // captions sit at 92 and 105 rather than at 92 and 97.
    int32_t y = c.vYCanvas - DPIValue8;
    if (i > 0 && c.vYCanvas - captions.Items(i - 1).vYCanvas < DPIValue8) y = c.vYCanvas;
    // The box reaches 200 pixels above and below y, so the vertical centring places the text
    // exactly at y. It starts to the right of the ruler.
    DrawTextInBox(c.vCaption + " " + std::to_string(c.vYOrg),
                  QRectF(QPointF(fRulerSize + DPIValue4, y - 200), QPointF(800, y + 200)),
                  static_cast<float>(fCanvasFont.pixelSize()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  1.0, false);
  }
  fFillColor = saved;
}

// ---- phase E feedback

void TGlyphEditPainterBase::PaintGuidelineDrag() {
  using M = TGlyphMode;
  const M mode = fGlyphMode;
  // Only these six modes pass, so the default case of the switch below stands for the two vertical
  // guideline modes.
  if (mode != M::GM_MoveGuidelineDiagonalStarted && mode != M::GM_MoveGuidelineDiagonalAngleStarted &&
      mode != M::GM_GuidelineHorizontalStarted && mode != M::GM_MoveGuidelineHorizontalStarted &&
      mode != M::GM_GuidelineVerticalStarted && mode != M::GM_MoveGuidelineVerticalStarted)
    return;
  if (!fVellumcraftProject || !fDragData) return;
  TGuideLineSettings& guides = fVellumcraftProject->GuideLines();
  if (!guides.ShowGuideLines()) return;
  SetStrokeStyle(guides.GuideLineStyle(), ColorToARGB(static_cast<TColor>(guides.GuideColor())));
  switch (mode) {
    case M::GM_MoveGuidelineDiagonalStarted:
      if (const TGuideline* g = fDragData->SelectedGuideline()) {
        TLineDouble line = LineOf(g->GetLine());
        // Both ends move by the same distance in units, which keeps the angle of the guideline.
        for (TCoordinatePoint& point : line) {
          point.X += fDragData->DiffUnits().X;
          point.Y += fDragData->DiffUnits().Y;
        }
        DrawClippedLine(line, 1.0);
      }
      break;
    case M::GM_MoveGuidelineDiagonalAngleStarted:
      DrawClippedLine({fDragData->PointStartUnits(), fDragData->PointEndUnits()}, 1.0);
      break;
    case M::GM_GuidelineHorizontalStarted:
    case M::GM_MoveGuidelineHorizontalStarted:
      // fEndPoint is already in canvas pixels, so no conversion is applied.
      DrawLine(QPointF(fRect.Left, fEndPoint.Y), QPointF(fRect.Right, fEndPoint.Y), 1.0);
      break;
    default: DrawLine(QPointF(fEndPoint.X, fRect.Bottom), QPointF(fEndPoint.X, fRect.Top), 1.0); break;
  }
}

void TGlyphEditPainterBase::PaintBearingDrag() {
  using M = TGlyphMode;
  if (!fActiveLayer || !fDragData || !fVellumcraftProject) return;
  const M mode = fGlyphMode;
  // Only the four bearing modes pass, which leaves top and bottom to the default case below.
  if (mode != M::GM_MoveBearingLeftStarted && mode != M::GM_MoveBearingRightStarted &&
      mode != M::GM_MoveBearingTopStarted && mode != M::GM_MoveBearingBottomStarted)
    return;
  SetStrokeStyle(TGuideLineStyle::glsLine,
                 ColorToARGB(static_cast<TColor>(fVellumcraftProject->Metrics().LineColor())));
  const TOutlineMetrics& m = fActiveLayer->Metrics();
  const double caretOffset = fActiveMetrics ? fActiveMetrics->f_hcof : 0;
  const double dx = fDragData->DiffUnits().X;
  switch (mode) {
    case M::GM_MoveBearingLeftStarted:
    case M::GM_MoveBearingRightStarted: {
      const bool left = mode == M::GM_MoveBearingLeftStarted;
      // The drag distance is added in units, before the conversion. A left bearing at 50 with no
      // caret offset, dragged by 20 units, is drawn at 70.
      const double x = (left ? m.PosLSB() : m.PosRSB()) + caretOffset + dx;
      DrawMetricLine(false, left ? 1 : 2, QPointF(UnitsXToCanvas(x), UnitsYToCanvas(0)), fItalicAngle, false, false);
      break;
    }
    default:
      // Top and bottom bearings are drawn at the pointer itself, in canvas pixels, not at the
      // stored position plus a distance.
      DrawMetricLine(true, mode == M::GM_MoveBearingTopStarted ? 3 : 4, QPointF(fEndPoint.X, fEndPoint.Y), 0, false,
                     false);
      break;
  }
}

// ---- rulers

void TGlyphEditPainterBase::PaintRulers() {
  const int32_t R = fRulerSize;
  // A ruler size of zero means that there are no rulers.
  if (R == 0) return;
  const int32_t W = fFullRect.Right - fFullRect.Left, H = fFullRect.Bottom - fFullRect.Top;
  const int32_t ppi = fCurrentPPI;
  const int32_t t4 = ScaleIntToPPI(4, ppi), t6 = ScaleIntToPPI(6, ppi), t7 = ScaleIntToPPI(7, ppi);
  const int32_t m30 = ScaleIntToPPI(30, ppi), m50 = ScaleIntToPPI(50, ppi);
  const QColor face = ToQColor(ColorToARGB(clBtnFace)), highlight = ToQColor(ColorToARGB(kBtnHighlight));
  const TAlphaColor text = ColorToARGB(clBtnText);
  QFont font = QGuiApplication::font();
  const double fontSize = 8.0 * ppi / 96;
  font.setPointSizeF(fontSize);
  // The same pixel shift as in PaintGrid, so the ruler and the vertical grid lines stay aligned
  // while the left bearing is dragged.
  const double d = fGlyphMode == TGlyphMode::GM_MoveBearingLeftStarted ? fEndPoint.X - fStartPoint.X : 0;
  QPainter& p = P();
  p.save();
  p.setOpacity(1.0);
  p.setFont(font);
  // The corners are sorted first, because a range converted from units can arrive reversed, for
  // instance when the left bearing is dragged past the right one.
  auto fill = [&](double l, double t, double r, double b, const QColor& c) {
    p.fillRect(QRectF(QPointF(std::min(l, r), std::min(t, b)), QPointF(std::max(l, r), std::max(t, b))), c);
  };
  auto label = [&](const QRectF& aRect, int aFlags, const QString& aText) {
    p.setPen(ToQColor(text));
    p.drawText(aRect, aFlags | Qt::TextSingleLine, aText);
  };
  auto baseLine = [&](QPointF a, QPointF b) {
    p.setPen(QPen(ToQColor(text), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawLine(a, b);
  };
  // Of the ten ticks in a step the first, at the labelled value, is the longest and the middle one
  // is the next longest.
  auto tickLength = [&](int k) { return k == 0 ? t7 : k == 5 ? t6 : t4; };

  // horizontal
  fill(0, 0, W, R, face);
  // Only the left edge takes the shift, so the highlighted width changes with the drag.
  if (fActiveLayer) fill(UnitsXToCanvas(fMetricsLeft) + d, 0, UnitsXToCanvas(fMetricsRight), R, highlight);
  // A step is at least 60 pixels wide, which is the width of a label box, so neighbouring labels
  // don't overlap.
  const double stepX = RulerStep(60, fScaleFactor);
  // The extra steps on both sides make up for the truncation in RulerIndex and for steps that are
  // only partly in view.
  const int64_t firstX = RulerIndex(CanvasXToUnits(30), stepX) - 2, lastX = RulerIndex(CanvasXToUnits(W - R - 30), stepX) + 1;
  baseLine(QPointF(0, R - 0.5), QPointF(W, R - 0.5));
  SetStrokeStyle(TGuideLineStyle::glsLine, text);
  for (int64_t i = firstX; i <= lastX; ++i) {
    const double x0 = UnitsXToCanvas(static_cast<double>(i) * stepX) + d;
    const double x1 = UnitsXToCanvas(static_cast<double>(i + 1) * stepX) + d;
    // Labels keep clear of the left end and of the "units" caption on the right; the ticks are
    // drawn regardless.
    if (m30 < x0 && x0 < W - m50)
      label(QRectF(QPointF(x0 - 30, 0), QPointF(x0 + 30, R - t7)), Qt::AlignCenter,
            QString::number(std::llround(stepX * static_cast<double>(i))));
    for (int k = 0; k < 10; ++k) {
      // Each tick is rounded from the start of its step, so errors don't add up along the ruler.
      // In a step of 75 pixels the tick k = 3 lies at 22.5, rounded to 23. The tick k = 10 is left
      // to the next step.
      const double x = x0 + std::lround((x1 - x0) * k / 10);
      DrawLine(QPointF(x, R), QPointF(x, R - tickLength(k)), 1.0);
    }
  }
  label(QRectF(QPointF(W - m50 - 10, 0), QPointF(W - 4, R)), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("units"));

  // vertical
  fill(0, R, R, H, face);
  if (fActiveLayer && fIncludesVertical) fill(0, UnitsYToCanvas(fMetricsTop), R, UnitsYToCanvas(fMetricsBottom), highlight);
  const double stepY = RulerStep(80, fScaleFactor);
  // The lower end of the canvas has the smaller units, so the first index is taken near the bottom
  // and the last near the top.
  const int64_t firstY = RulerIndex(CanvasYToUnits(H - R - 30), stepY) - 2, lastY = RulerIndex(CanvasYToUnits(30), stepY) + 1;
  baseLine(QPointF(R - 0.5, R), QPointF(R - 0.5, H));
  SetStrokeStyle(TGuideLineStyle::glsLine, text);
  const double rowHeight = 1.2 * fontSize;
  for (int64_t i = firstY; i <= lastY; ++i) {
    const double y0 = UnitsYToCanvas(static_cast<double>(i) * stepY);
    // The ticks run down from the labelled value, toward the next lower step.
    const double y1 = UnitsYToCanvas(static_cast<double>(i - 1) * stepY);
    if (R + m30 < y0 && y0 < H - m30) {
      const QString digits = QString::number(std::llround(stepY * static_cast<double>(i)));
      const double n = digits.size();
      for (int j = 1; j <= digits.size(); ++j) {
        // The characters are stacked, one per row, around y0. For "700" the rows start at -1.5,
        // -0.5 and 0.5 times the row pitch; a minus sign takes a row of its own.
        const double top = y0 + (j - 1 - n / 2) * rowHeight * 0.8;
        label(QRectF(QPointF(0, top), QPointF(R - t7, top + rowHeight)), Qt::AlignCenter, digits.mid(j - 1, 1));
      }
    }
    for (int k = 0; k < 10; ++k) {
      const double y = y0 + std::lround((y1 - y0) * k / 10);
      DrawLine(QPointF(R, y), QPointF(R - tickLength(k), y), 1.0);
    }
  }

  // corner
  fill(0, 0, R, R, face);
  if (fHasHinting) label(QRectF(0, 0, R, R), Qt::AlignCenter, QStringLiteral("H"));
  p.restore();
}

}  // namespace vc
