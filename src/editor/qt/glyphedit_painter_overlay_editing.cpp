// The painter's editing overlays: the phase-E order of all marks, the
// information texts, the hover ring, snap lines, the zoom marquee, the
// selection frame and its handles, the frame of a selected reference
// image, the lasso, the measuring line, the new-object preview, the sketch
// with its brush and the text caret.

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "editor/glyphedit_common.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/glyphedit_painter.h"
#include "geometry/contour.h"
#include "geometry/intersecting.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/layerspanel_persistence.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Draws the marks that lie over the glyph while it is edited. PaintOverlays runs the passes in a
// fixed order, later ones covering earlier ones, and the passes test the mode, drag data and
// selection themselves and return early when they have nothing to show. Positions come in font
// units and go through UnitsToCanvas, except mouse points, which are already pixels. The passes
// share the stroke state, so style and thickness must be set before a drawing helper is called.
// PaintTextCaret stands apart and is not part of that sequence.
QPointF ToQ(const TPoint& p) { return QPointF(p.X, p.Y); }

// Font-unit Y grows upward and pixel Y downward, so a converted box can arrive with its corners
// swapped. Corners (10, 50) and (30, 20) give left 10, top 20, right 30, bottom 50.
TRect Normalized(const TPoint& a, const TPoint& b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Working point aIndex (the ordinals of TWorkingPoint) of a canvas
// rectangle: 0 is the lower left corner, counting anticlockwise on screen
// through the edge middles, 8 the centre.
QPointF WorkingPointOf(const TRect& r, int aIndex) {
  // Even indices are corners and odd ones edge middles; the handle mask in PaintSelectionFrame and
  // the loops in DrawRotateSkewHandles rely on this numbering. Middles are whole pixels: left 10
  // and right 15 give 12.
  const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
  switch (aIndex) {
    case 0: return QPointF(r.Left, r.Bottom);
    case 1: return QPointF(mx, r.Bottom);
    case 2: return QPointF(r.Right, r.Bottom);
    case 3: return QPointF(r.Right, my);
    case 4: return QPointF(r.Right, r.Top);
    case 5: return QPointF(mx, r.Top);
    case 6: return QPointF(r.Left, r.Top);
    case 7: return QPointF(r.Left, my);
    default: return QPointF(mx, my);
  }
}

// Widens [aLow, aHigh] symmetrically to at least aMin.
void Widen(int32_t& aLow, int32_t& aHigh, int32_t aMin) {
  // For [10, 14] and a minimum of 12, d is 4 and the result is [6, 18]. A range that is already
  // wide enough is left alone.
  const int32_t size = aHigh - aLow;
  if (size >= aMin) return;
  const int32_t d = (aMin - size) / 2;
  aLow -= d;
  aHigh += d;
}

bool IsFreeDraw(TGlyphMode m) {
  return m == TGlyphMode::GM_FreeDrawStart || m == TGlyphMode::GM_FreeDrawStarted || m == TGlyphMode::GM_FreeDrawRestart;
}

}  // namespace

// ---- the order of phase E

void TGlyphEditPainterBase::PaintOverlays(TOutlineDrawOptions& aOptions) {
  // With fShowAll off, the passes after this block still run, so an object or sketch being drawn
  // remains visible.
  if (fShowAll) {
    const bool colour = IsColorMode(), artwork = IsArtworkSelected();
    PaintInformationTexts();
    PaintSelectedColorMembers(aOptions);
    PaintSelectedElements(aOptions);
    if (!colour && !artwork) {
      PaintIntersections();
      PaintWarningPoints();
    }
    if (TBaseGlyphLayer* layer = PointsLayer())
      PaintPoints(layer->Outline().Elements(), layer->GetSelection().SelectionModeForw(), false);
    if (!colour && !artwork) {
      PaintPathDecorations();
      PaintCurvatureComb();
    }
    PaintHoverRing();
    if (!artwork) PaintAnchors();
    PaintGuidelineDrag();
    PaintBearingDrag();
    PaintSnapLines();
    PaintSelectionFrame();
    PaintArtworkFrame();
    PaintFreehandOutline(aOptions);
    PaintMeasureLine();
  }
  // aOptions is passed on by reference. PaintNewObject presets it and then changes fill and line
  // colour, so whatever runs after it receives those values.
  PaintUserDefinedContour(aOptions);
  PaintNewObject(aOptions);
  PaintNewObjectStart(aOptions);
  PaintFreeDraw();
}

int32_t TGlyphEditPainterBase::CanvasTextHeight() const {
  // Measures a fixed sample with tall letters and descenders, so the line height depends on the
  // canvas font alone and not on the text being shown.
  return static_cast<int32_t>(std::lround(QFontMetricsF(fCanvasFont).boundingRect(QStringLiteral("WinYAJpg-H")).height()));
}

// ---- texts

void TGlyphEditPainterBase::PaintInformationTexts() {
  if (!fShowAll || IsColorMode() || !fActiveLayer) return;
  const int32_t lineHeight = CanvasTextHeight() + DPIValue4;
  double y = fRulerSize + DPIValue8;
  const double x = fRulerSize + DPIValue8;
  const TAlphaColor saved = fFillColor;
  fFillColor = 0xFF000080;
  // Draws at the current y and then moves it down, so a text that does not apply leaves no gap.
  auto line = [&](const std::string& aText) {
    DrawTextInBox(aText, QRectF(QPointF(x, y), QPointF(fRect.Right, fRect.Bottom)),
                  static_cast<float>(fCanvasFont.pixelSize()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, 1.0,
                  false);
    y += lineHeight;
  };
  if (!fActiveLayer->IsMaster()) line("Interpolated");
  if (fGlyph && fGlyph->AutoAttach()) line("Auto Attach");
  int quadratic = 0, cubic = 0;
  const TOutlineElements& elements = fActiveLayer->Outline().Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    TOutlinePath* path = nullptr;
    // Elements that are not paths have no curve type of their own and are not counted.
    if (!elements.ElementAsPath(e, path) || !path) continue;
    (path->Contour().BezierCurve() == TBezierCurve::bcQuadraticTTF ? quadratic : cubic)++;
  }
  // Shown only when both kinds occur: two quadratic paths and one cubic give "Mixed contours: 2
  // quadratic, 1 cubic", three quadratic ones give nothing.
  if (quadratic > 0 && cubic > 0)
    line("Mixed contours: " + std::to_string(quadratic) + " quadratic, " + std::to_string(cubic) + " cubic");
  fFillColor = saved;
}

// ---- hover ring and snap lines

void TGlyphEditPainterBase::PaintHoverRing() {
  using M = TGlyphMode;
  if (!fHoverPointVisible || !fActiveLayer) return;
  if (fGlyphMode == M::GM_MovePointsStart || fGlyphMode == M::GM_MovePointsAlreadySelectedStart ||
      fGlyphMode == M::GM_MovePointsStarted || fGlyphMode == M::GM_PointWorkingPointStarted ||
      fGlyphMode == M::GM_FreehandStarted)
    return;
  const TOutlineElements& elements = PointsLayer()->Outline().Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    TOutlinePath* path = nullptr;
    if (!elements.ElementAsPath(e, path) || !path) continue;
    const TContour& contour = path->Contour();
    for (int32_t j = 0; j < contour.Count(); ++j) {
      // The hovered point is remembered by node id and searched for at each paint, so no pointer
      // into the outline has to survive an edit. The first match ends the search, even when it is
      // out of view.
      if (contour[j]->NodeId() != fHoverPointNodeId) continue;
      const TPoint c = UnitsToCanvas(contour[j]->Coordinate.X, contour[j]->Coordinate.Y);
      if (c.X < fRect.Left || c.X >= fRect.Right || c.Y < fRect.Top || c.Y >= fRect.Bottom) return;
      // The first point of a contour gets a wider ring while contour direction is shown; a contour
      // of one point does not.
      const bool start = j == 0 && contour.Count() > 1 && ShowContourDirection;
      const double r = DPIValue2 + (start ? DPIValue10 : fIndicatorSizeDiv2);
      SetStrokeStyle(TGuideLineStyle::glsLine, 0xFF2090E0);
      SetStrokeThickness(static_cast<float>(DPIValue2 + 1));
      QPainter& p = P();
      p.save();
      p.setOpacity(0.7);
      p.setPen(fStroke);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(OffsetRectByHalfPen(QRectF(c.X - r, c.Y - r, 2 * r, 2 * r), static_cast<float>(fStroke.widthF())));
      p.restore();
      return;
    }
  }
}

void TGlyphEditPainterBase::DrawSnapDot(QPointF aCenter) {
  QPainter& p = P();
  p.save();
  p.setOpacity(0.8);
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(0xFFFF0000));
  const double r = fWorkingPointHalfSize;
  p.drawEllipse(aCenter, r, r);
  p.restore();
}

void TGlyphEditPainterBase::DrawClippedLine(const TLineDouble& aLine, double aOpacity) {
  // Clips in font units against the visible area before converting, so the line drawn runs across
  // the view however close together its two defining points are.
  const TLineDouble s = TIntersecting::GetDiagonalGuidelineSegment(fRectUnits, aLine);
  DrawLine(ToQ(UnitsToCanvas(s[0].X, s[0].Y)), ToQ(UnitsToCanvas(s[1].X, s[1].Y)), aOpacity);
}

void TGlyphEditPainterBase::PaintSnapLines() {
  if (!fDragData) return;
  // Without a project there is no guideline style to follow, and a plain line is used.
  const TGuideLineStyle style =
      fVellumcraftProject ? fVellumcraftProject->GuideLines().GuideLineStyle() : TGuideLineStyle::glsLine;
  for (const TSnapSource* source : fDragData->SnapSources()) {
    if (!source) continue;
    switch (source->SnapElement) {
      case TSnapElement::seLine:
      // Lines and segments are drawn alike, right across the view. A source that also names an
      // outline point gets a dot on it.
      case TSnapElement::seLineSegment:
        SetStrokeStyle(style, fColorText);
        SetStrokeThickness(2);
        DrawClippedLine({source->Point1, source->Point2}, 1.0);
        if (source->TTPoint) DrawSnapDot(ToQ(UnitsToCanvas(source->TTPoint->Coordinate.X, source->TTPoint->Coordinate.Y)));
        break;
      case TSnapElement::sePoint: DrawSnapDot(ToQ(UnitsToCanvas(source->Point1.X, source->Point1.Y))); break;
      default: break;
    }
  }
}

// ---- handles

void TGlyphEditPainterBase::DrawSquareHandle(QPointF aCenter) {
  const double h = fWorkingPointHalfSize;
  DrawSkewHandle(aCenter, static_cast<int32_t>(h), static_cast<int32_t>(h));
}

void TGlyphEditPainterBase::DrawSkewHandle(QPointF aCenter, int32_t aHalfWidth, int32_t aHalfHeight) {
  // The style has to be set first, because the rectangle below is shifted by half the width of the
  // pen it selects.
  SetStrokeStyle(TGuideLineStyle::glsWorkPoint);
  const QRectF r = OffsetRectByHalfPen(
      QRectF(aCenter.x() - aHalfWidth, aCenter.y() - aHalfHeight, 2.0 * aHalfWidth, 2.0 * aHalfHeight),
      static_cast<float>(fStroke.widthF()));
  QPainter& p = P();
  p.save();
  // The white fill lets a little of the glyph show through while the outline is fully opaque.
  // Opacity belongs to the painter, so fill and outline are separate steps.
  p.setOpacity(0.8);
  p.fillRect(r, ToQColor(0xFFFFFFFF));
  p.setOpacity(1.0);
  p.setPen(fStroke);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  p.restore();
}

void TGlyphEditPainterBase::DrawRoundHandle(QPointF aCenter) {
  SetStrokeStyle(TGuideLineStyle::glsWorkPoint);
  const double h = fWorkingPointHalfSize;
  const QRectF r =
      OffsetRectByHalfPen(QRectF(aCenter.x() - h, aCenter.y() - h, 2 * h, 2 * h), static_cast<float>(fStroke.widthF()));
  QPainter& p = P();
  p.save();
  p.setOpacity(0.8);
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(0xFFFFFFFF));
  p.drawEllipse(r);
  p.setOpacity(1.0);
  p.setPen(fStroke);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r);
  p.restore();
}

void TGlyphEditPainterBase::DrawCentreHandle(QPointF aCenter) {
  SetStrokeStyle(TGuideLineStyle::glsWorkPoint);
  const double h = fWorkingPointHalfSize;
  const QRectF r =
      OffsetRectByHalfPen(QRectF(aCenter.x() - h, aCenter.y() - h, 2 * h, 2 * h), static_cast<float>(fStroke.widthF()));
  QPainter& p = P();
  p.save();
  p.setOpacity(0.8);
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(0xFFFFFFFF));
  p.drawEllipse(r);
  p.setOpacity(1.0);
  p.setPen(fStroke);
  // The cross joins the corners of the square around the disc, so its arms stick out: with half
  // size 5 they reach about 7.1 pixels from the centre, the disc 5.
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
  p.restore();
}

void TGlyphEditPainterBase::DrawRotateSkewHandles(const TRect& aFrame) {
  // Round handles go on the corners. Those on the edge middles are stretched along their edge:
  // wide at the bottom and top (1, 5), tall at the right and left (3, 7).
  for (int corner : {0, 2, 4, 6}) DrawRoundHandle(WorkingPointOf(aFrame, corner));
  const int32_t small = fWorkingPointSkewHalfSizeSmall, large = fWorkingPointSkewHalfSizeLarge;
  DrawSkewHandle(WorkingPointOf(aFrame, 1), large, small);
  DrawSkewHandle(WorkingPointOf(aFrame, 5), large, small);
  DrawSkewHandle(WorkingPointOf(aFrame, 3), small, large);
  DrawSkewHandle(WorkingPointOf(aFrame, 7), small, large);
}

// ---- zoom marquee and selection frame

void TGlyphEditPainterBase::PaintSelectionFrame() {
  using M = TGlyphMode;
  QPainter& p = P();
  // This block does not return, so a selection frame can still be drawn after the marquee.
  if (fGlyphMode == M::GM_ZoomInStarted || fGlyphMode == M::GM_MarqueeZoomStarted) {
    const QPointF s = ToQ(fStartPoint), e = ToQ(fEndPoint);
    const double slant = fDragData ? fDragData->SlantWidth() : 0;
    QPainterPath path;
    path.moveTo(s);
    // A slant turns the rectangle into a parallelogram with level top and bottom. With a slant of
    // 40 units at scale 0.5, w is 20, and a drag from (100, 100) to (300, 200) has the corners
    // (100, 100), (120, 100), (300, 200) and (280, 200).
    if (fGlyphMode == M::GM_ZoomInStarted && std::abs(slant) > 0.0001) {
      const double w = slant * fScaleFactor;
      path.lineTo(s.x() + w, s.y());
      path.lineTo(e);
      path.lineTo(e.x() - w, e.y());
    } else {
      path.lineTo(s.x(), e.y());
      path.lineTo(e);
      path.lineTo(e.x(), s.y());
    }
    path.closeSubpath();
    SetStrokeStyle(TGuideLineStyle::glsLine, 0xFF0000FF);
    SetStrokeThickness(DPIValueS1);
    p.save();
    p.setOpacity(1.0);
    p.setPen(fStroke);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.fillPath(path, ToQColor(0x408DBFF4));
    p.restore();
  }
  if (fGlyphMode == M::GM_MovePointsStarted || fGlyphMode == M::GM_MoveElementsStarted ||
      fGlyphMode == M::GM_PointWorkingPointStarted || fGlyphMode == M::GM_ContourWorkingPointStarted)
    return;
  if (!fActiveLayer) return;
  SetStrokeStyle(TGuideLineStyle::glsSelect);
  const TElementSelectionMode mode = ActiveSelectionMode();
  // Selected colour layers get a frame without handles, taken from the active layer's own boxes.
  if (mode == TElementSelectionMode::smColorCOLR) {
    if (fActiveLayer->GetSelection().ColorGlyphSelection().Count() == 0) return;
    const TDoubleRect& box = fActiveLayer->SelectionBoundingBoxes().ColorGlyph();
    const TRect r = Normalized(UnitsToCanvas(box.Left, box.Top), UnitsToCanvas(box.Right, box.Bottom));
    DrawRect(QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)));
    return;
  }
  if (fActiveLayer->Outline().Elements().Count() == 0) return;
  TGlyphLayerSelection* selection = CurrentSelection();
  if (!selection) return;
  if (mode == TElementSelectionMode::smElement) {
    if (selection->ElementSelection().Count() == 0) return;
  } else if (mode == TElementSelectionMode::smPoint) {
    if (selection->PointSelection().Count() == 0) return;
  } else {
    return;
  }
  TBaseGlyphLayer& layer = *PointsLayer();
  TSelectionBoundingBoxes& boxes = layer.SelectionBoundingBoxes();
  const TCoordinatePoint control = boxes.ControlPoint();
  const TPoint controlPixel = UnitsToCanvas(control.X, control.Y);
  // Stays empty for points in psmMove mode, which makes the mask 0 and so suppresses both the
  // frame and the resize handles.
  TDoubleRect box{};
  if (mode == TElementSelectionMode::smElement)
    box = boxes.Elements();
  else if (selection->PointSelectionMode() != TPointSelectionMode::psmMove)
    box = boxes.Point();
  const bool wide = box.GetWidth() > 0.1, tall = box.GetHeight() > 0.1;
  uint32_t mask = 0;
  if (wide) mask |= (1u << 3) | (1u << 7);
  if (tall) mask |= (1u << 1) | (1u << 5);
  if (wide && tall) mask = 0xFF;
  const TRect frame = Normalized(UnitsToCanvas(box.Left, box.Top), UnitsToCanvas(box.Right, box.Bottom));
  // The frame shows the true box, while the handles sit on a widened copy so that they do not pile
  // up on a small selection. A frame 4 pixels wide with fWorkDist 20 gets handles 20 pixels apart.
  TRect outer = frame;
  Widen(outer.Left, outer.Right, fWorkDist);
  Widen(outer.Top, outer.Bottom, fWorkDist);
  if (mask != 0)
    DrawRect(QRectF(QPointF(frame.Left, frame.Top), QPointF(frame.Right, frame.Bottom)));
  else if (mode == TElementSelectionMode::smElement)
    DrawSquareHandle(WorkingPointOf(frame, 8));
  switch (selection->UserSelector()) {
    case TUserSelector::usResize:
      for (int i = 0; i < 8; ++i)
        if (mask & (1u << i)) DrawSquareHandle(WorkingPointOf(outer, i));
      break;
    case TUserSelector::usRotateAndSkew:
      // Drawn at the control point, which need not be the middle of the frame.
      DrawCentreHandle(ToQ(controlPixel));
      DrawRotateSkewHandles(outer);
      break;
    default: break;
  }
}

// ---- reference image frame

void TGlyphEditPainterBase::PaintArtworkFrame() {
  if (!IsArtworkSelected()) return;
  const TReferenceArtworkItem& item = *fSelectedArtworkItem;
  // The size comes from the picture the artwork pass decoded this paint.
  auto it = fArtworkCache.find(&item);
  // The cache is keyed by the item's address, and find adds no entry for an unknown one. Without a
  // decoded picture the size is not known and there is no frame.
  if (it == fArtworkCache.end() || !it->second.Decodable) return;
  const double w = it->second.Decoded.width(), h = it->second.Decoded.height();
  const TCM& m = item.Matrix;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  // All four corners go through the matrix, since a turned or skewed picture can have its extremes
  // at any of them. For a 100 by 50 picture and the matrix 0, -1, 0, 1, 0, 0, X runs from -50 to 0
  // and Y from 0 to 100.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{w, h}, std::pair{0.0, h}}) {
    const double ux = m[0] * x + m[1] * y + m[2], uy = m[3] * x + m[4] * y + m[5];
    minX = first ? ux : std::min(minX, ux);
    maxX = first ? ux : std::max(maxX, ux);
    minY = first ? uy : std::min(minY, uy);
    maxY = first ? uy : std::max(maxY, uy);
    first = false;
  }
  // The largest font-unit Y becomes the top edge, because pixel Y grows downward.
  TRect frame{UnitsXToCanvas(minX), UnitsYToCanvas(maxY), UnitsXToCanvas(maxX), UnitsYToCanvas(minY)};
  if (fGlyphMode == TGlyphMode::GM_MoveArtworkStarted) {
    // Start and end points are canvas pixels, so the drag offset is added after the conversion.
    const int32_t dx = fEndPoint.X - fStartPoint.X, dy = fEndPoint.Y - fStartPoint.Y;
    frame = {frame.Left + dx, frame.Top + dy, frame.Right + dx, frame.Bottom + dy};
  }
  SetStrokeStyle(TGuideLineStyle::glsSelect);
  DrawRect(QRectF(QPointF(frame.Left, frame.Top), QPointF(frame.Right, frame.Bottom)));
  if (fArtworkRotateMode) {
    DrawRotateSkewHandles(frame);
  } else {
    for (int i = 0; i < 8; ++i) DrawSquareHandle(WorkingPointOf(frame, i));
  }
}

// ---- lasso, measuring line, new object

void TGlyphEditPainterBase::PaintFreehandOutline(const TOutlineDrawOptions& aOptions) {
  if ((fGlyphMode != TGlyphMode::GM_RectangleSelectionStarted && fGlyphMode != TGlyphMode::GM_FreehandStarted) ||
      !fFreehandContour)
    return;
  // The outline renderer takes elements, so the lasso is copied into a temporary path;
  // fFreehandContour itself is not touched.
  TOutlineElements elements(nullptr);
  elements.AddPath(TBezierCurve::bcQuadraticTTF)->Contour().Assign(*fFreehandContour);
  // Works on a copy, so the lasso's colours and fill do not reach the passes that use aOptions
  // afterwards.
  TOutlineDrawOptions o = aOptions;
  o.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
  o.GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  o.LineColor = 0xFF0000FF;
  o.PenWidth = DPIValueS1;
  o.FillColor = 0x408DBFF4;
  o.FillOutline = true;
  o.ShowNodes = false;
  o.SuppressDecorations = true;
  DrawElementsOnCanvas(*fCanvas, elements, o, fOutlinePositionScaleTransformData);
}

void TGlyphEditPainterBase::PaintMeasureLine() {
  if (fGlyphMode != TGlyphMode::GM_MeasureStarted && fGlyphMode != TGlyphMode::GM_KnifeStarted) return;
  SetStrokeStyle(TGuideLineStyle::glsLine);
  SetStrokeThickness(2);
  // Both ends are mouse positions in pixels and need no conversion.
  DrawLine(ToQ(fStartPoint), ToQ(fEndPoint), 1.0);
}

void TGlyphEditPainterBase::PaintNewObject(TOutlineDrawOptions& aOptions) {
  if (fGlyphMode != TGlyphMode::GM_NewObjectStarted || !fContourNewObject) return;
  TOutlineElements elements(nullptr);
  elements.AddPath(TBezierCurve::bcQuadraticTTF)->Contour().Assign(*fContourNewObject);
  // The preset must come before the two assignments, so that no fill and the text colour win over
  // whatever it sets.
  ActiveLayerPreset(aOptions);
  aOptions.FillOutline = false;
  aOptions.LineColor = fColorText;
  DrawElementsOnCanvas(*fCanvas, elements, aOptions, fOutlinePositionScaleTransformData);
  PaintPoints(elements, TElementSelectionMode::smPoint, true);
}

// ---- sketch

void TGlyphEditPainterBase::PaintFreeDraw() {
  if (!fFreeDrawLayer || !IsFreeDraw(fGlyphMode)) return;
  QPainter& p = P();
  fFreeDrawLayer->DrawFMX(p, fScrollPos, fScaleFactor, fBackgroundColor, fForegroundColor);
  // The brush circle is a preview for the time between strokes and is left out while a stroke is
  // being drawn.
  if (fGlyphMode == TGlyphMode::GM_FreeDrawStarted) return;
  // The brush width is in font units: 40 at scale 0.5 is 20 pixels across, so the radius is 10.
  const double r = fFreeDrawLayer->fBrushWidth * fScaleFactor * 0.5;
  p.save();
  p.setOpacity(0.2);
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(0xFFA9A9A9));
  p.drawEllipse(OffsetRectByHalfPen(QRectF(fEndPoint.X - r, fEndPoint.Y - r, 2 * r, 2 * r),
                                    static_cast<float>(fStroke.widthF())));
  p.restore();
}

// ---- caret

void TGlyphEditPainterBase::PaintTextCaret() {
  if (!IsTextTool() || fCaretHide || !fActiveMetrics) return;
  SetStrokeStyle(TGuideLineStyle::glsLine, fColorText);
  // The caret thickens with the zoom but does not fall below DPIValueS1; at scale 0.1 with
  // DPIValue4 = 4 the rounded width would be 0.
  SetStrokeThickness(std::max(DPIValueS1, static_cast<float>(std::lround(fScaleFactor * DPIValue4))));
  // Subtracted because pixel Y grows downward. With the cursor at Y 500, scale 0.5, f_hcla 800 and
  // f_hcld -200, the band runs from 100 to 600.
  const double top = fCursorPos.Y - std::lround(fScaleFactor * fActiveMetrics->f_hcla);
  const double bottom = fCursorPos.Y - std::lround(fScaleFactor * fActiveMetrics->f_hcld);
  TDoubleRect band{};
  band.Left = fRect.Left;
  band.Right = fRect.Right;
  band.Top = std::min(top, bottom);
  band.Bottom = std::max(top, bottom);
  // An italic angle of 0 gives 90 degrees, a vertical caret. At -12 the angle is 102 degrees,
  // whose direction in pixels points down and to the left, so the caret leans right toward the
  // top.
  const double angle = (90 - fItalicAngle) * M_PI / 180;
  const double x = std::round(fCursorPos.X) + std::lround(fScaleFactor * fActiveMetrics->f_hcof);
  const double y = std::round(fCursorPos.Y);
  // The second point lies one pixel along the slant and merely gives the direction; the length
  // comes from clipping to the band, which spans the full canvas width so that a slanted caret is
  // not cut at the sides near the cursor.
  const TLineDouble line{TCoordinatePoint{x, y}, TCoordinatePoint{x + std::cos(angle), y + std::sin(angle)}};
  const TLineDouble s = TIntersecting::GetDiagonalGuidelineSegment(band, line);
  DrawLine(QPointF(std::round(s[0].X), std::round(s[0].Y)), QPointF(std::round(s[1].X), std::round(s[1].Y)), 1.0);
}

}  // namespace vc
