// The painter's marks on the edited outline: the red outlines of what is
// selected, the point markers with the start arrow and the handle lines,
// the intersection and warning indicators, the path-decoration markers
// with the hovered decoration, the curvature comb, and the previews of the
// pen and new-object tools.

#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/glyphedit_painter_overlay.h"
#include "geometry/contour.h"
#include "geometry/coordinate_list.h"
#include "model/font_palettes.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_issues.h"
#include "outline/path_decorations.h"
#include "runtime/qt/dm_unit.h"

namespace vc {

namespace {

bool IsStroked(TOpenContours aValue) {
  return aValue == TOpenContours::ocSingleStroke || aValue == TOpenContours::ocDoubleStroke;
}

// Right and bottom are exclusive, so a point exactly on those edges counts as outside.
bool Inside(const TRect& r, const TPoint& p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

QPointF ToQ(const TPoint& p) { return QPointF(p.X, p.Y); }

TAlphaColor DecorationColor(TPathDecorationType aType) {
  switch (aType) {
    case TPathDecorationType::pdCap: return 0xFF20B050;
    case TPathDecorationType::pdSegment: return 0xFFB07020;
    // Types other than cap and segment share the blue that PaintHoverDecoration uses.
    default: return 0xFF2090E0;
  }
}

// The decorations a layer shows: its own, else (for a layer of a stack)
// the default master's.
TPathDecorations* ShownDecorations(TGlyphLayerNew& aLayer) {
  // One entry of its own is enough for a layer to hide the master's decorations; the two lists are
  // not merged. The returned pointer is borrowed from the layer that owns the list.
  if (aLayer.PathDecorations().Count() > 0) return aLayer.GetPathDecorations();
  if (ILayerStack* stack = aLayer.Owner())
    if (auto* master = dynamic_cast<TGlyphLayerNew*>(stack->DefaultMasterGlyphLayer()))
      if (master->PathDecorations().Count() > 0) return master->GetPathDecorations();
  return nullptr;
}

}  // namespace

TGlyphLayerSelection* TGlyphEditPainterBase::CurrentSelection() const {
  // A selection set on the painter takes precedence over the layer's own. The result is null when
  // there is neither, so callers have to check.
  if (fSelection) return fSelection;
  return fActiveLayer ? &fActiveLayer->GetSelection() : nullptr;
}

// ---- selection outlines

void TGlyphEditPainterBase::PaintSelectedColorMembers(TOutlineDrawOptions& aOptions) {
  if (!fActiveLayer || !fGlyph || ActiveSelectionMode() != TElementSelectionMode::smColorCOLR) return;
  TElementSelection& members = fActiveLayer->GetSelection().ColorGlyphSelection();
  if (members.Count() == 0) return;
  // The caller's options are changed in place and not restored, so whatever is drawn with them
  // afterwards has to set its own values.
  aOptions.FillOutline = false;
  aOptions.DrawLine = true;
  aOptions.LineColor = 0xFFFF0000;
  aOptions.GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  const TColorGlyphs& colors = fGlyph->ColorGlyphs();
  for (const TElementSelectionItem& item : members.Items()) {
    // The selection holds plain indices into the colour glyph list. One that no longer fits the
    // list is skipped.
    if (!colors.ValidIndex(item.ElementIndex)) continue;
    TGlyphContainer* glyph = colors.Items(item.ElementIndex).fGlyph;
    if (!glyph || !glyph->Layers()) continue;
    // The instance owns the layer that is drawn, so it has to live until DrawOnBitmap returns.
    std::unique_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(fLayer);
    if (instance && instance->Layer()) DrawOnBitmap(*instance->Layer(), *fCanvas, aOptions, fOutlinePositionScaleTransformData);
  }
}

void TGlyphEditPainterBase::PaintSelectedElements(TOutlineDrawOptions& aOptions) {
  if (!fActiveLayer || IsColorMode() || ActiveSelectionMode() != TElementSelectionMode::smElement) return;
  TGlyphLayerSelection* selection = CurrentSelection();
  if (!selection || selection->ElementSelection().Count() == 0) return;
  aOptions.FillOutline = false;
  aOptions.DrawLine = true;
  aOptions.LineColor = 0xFFFF0000;
  // The selected indices are applied to the elements of PointsLayer(), the same layer whose
  // outline the curvature comb follows.
  DrawSelectedElements(*fCanvas, PointsLayer()->Outline().Elements(), selection->ElementSelection(), aOptions,
                       fOutlinePositionScaleTransformData);
}

// ---- validation indicators

void TGlyphEditPainterBase::PaintIntersections() {
  if (!fActiveLayer || !ShowIntersections || !EnableGlyphProblemDetection) return;
  // Stroked open contours get no intersection marks, and neither does an outline that doesn't
  // allow validation.
  if (IsStroked(OpenContours) || !fActiveLayer->Outline().AllowValidation()) return;
  TOutlineIssues& issues = fActiveLayer->Issues();
  for (const TCoordinateList* list : {&issues.IntersectingComponentsPoints(), &issues.IntersectingContoursPoints()})
    for (int32_t i = 0; i < list->Count(); ++i)
      DrawIssueIndicator(ToQ(UnitsToCanvas((*list)[i].X, (*list)[i].Y)));
}

void TGlyphEditPainterBase::PaintWarningPoints() {
  if (!fActiveLayer || !ShowWarningPoints || !EnableGlyphProblemDetection ||
      !fActiveLayer->Outline().AllowValidation())
    return;
  TOutlineIssues& issues = fActiveLayer->Issues();
  const TOutlineElements& elements = fActiveLayer->Outline().Elements();
  // Marks a point given in units, unless it falls outside the view.
  auto warning = [&](const TCoordinatePoint& c) {
    const TPoint p = UnitsToCanvas(c.X, c.Y);
    if (Inside(fRect, p)) DrawIndicator(indicators::kPointWarning, ToQ(p), 1.0);
  };
  // The issue lists name points by index. An index that doesn't lead to a point in the current
  // outline is passed over.
  auto nodes = [&](const TPointSelection& aPoints) {
    for (const TPointSelectionItem& item : aPoints.Items()) {
      TTrueTypePoint* node = nullptr;
      if (elements.GetNode(item, node) && node) warning(node->Coordinate);
    }
  };
  nodes(issues.DuplicateKnots());
  const TCoordinateList& extremes = issues.OffCurveExtremePoints();
  for (int32_t i = 0; i < extremes.Count(); ++i) DrawIssueIndicator(ToQ(UnitsToCanvas(extremes[i].X, extremes[i].Y)));
  nodes(issues.RedundantPoints());
  nodes(issues.SuspiciousPoints());
  // Contours of one or two points count as a problem only when outlines are not stroked, so this
  // last check is skipped for strokes. The point warnings above apply in both cases.
  if (IsStroked(OpenContours)) return;
  for (const TElementSelectionItem& item : issues.OneAndTwoPointsContours().Items()) {
    TOutlinePath* path = nullptr;
    if (!elements.ElementAsPath(item.ElementIndex, path) || !path) continue;
    const TContour& contour = path->Contour();
    // Such a contour is marked at each of its points, since no single one is at fault.
    for (int32_t j = 0; j < contour.Count(); ++j) warning(contour[j]->Coordinate);
  }
}

// ---- point markers

void TGlyphEditPainterBase::PaintPoints(TOutlineElements& aElements, TElementSelectionMode aMode, bool aForce) {
  if (IsColorMode()) return;
  // aForce overrides the selection mode but not the colour mode above. The tool previews use it to
  // show their points in whatever mode is active.
  if (aMode != TElementSelectionMode::smPoint && !aForce) return;
  const TGlyphLayerSelection* selection = CurrentSelection();
  for (int32_t e = 0; e < aElements.Count(); ++e) {
    TOutlinePath* path = nullptr;
    if (!aElements.ElementAsPath(e, path) || !path) continue;
    const TContour& contour = path->Contour();
    for (int32_t j = 0; j < contour.Count(); ++j) {
      const bool selected = selection && selection->PointSelectionExists(e, j);
      // The arrow replaces the marker of the first point. It needs a second point for its
      // direction, so a contour with a single point gets an ordinary marker.
      if (j == 0 && ShowContourDirection && contour.Count() >= 2) {
        PaintStartPointArrow(contour, selected, false);
        continue;
      }
      const TPointInfo info = contour.GetPointInfo(j);
      DrawPointIndicator(ToQ(UnitsToCanvas(info.Coordinate.X, info.Coordinate.Y)), info.OnCurve, selected,
                         info.IsSmooth, false);
    }
  }
  if (!ShowConnectionsBetweenPoints) return;
  // Sets fStroke, which PaintSegmentConnections uses as its pen, so this has to come before the
  // segments are visited.
  SetStrokeStyle(TGuideLineStyle::glsLine, 0xFF808080);
  TOutlineContours& contours = aElements.OutlineContours();
  for (int32_t c = 0; c < contours.Count(); ++c)
    contours.Items(c)->IterateSegments(
        [this](const TContourSegment& aSegment, void*, bool&) { PaintSegmentConnections(aSegment); }, nullptr);
}

void TGlyphEditPainterBase::PaintSegmentConnections(const TContourSegment& aSegment) {
  auto line = [this](const TCoordinatePoint& a, const TCoordinatePoint& b) {
    QPainter& p = P();
    p.save();
    p.setPen(fStroke);
    p.drawLine(ToQ(UnitsToCanvas(a.X, a.Y)), ToQ(UnitsToCanvas(b.X, b.Y)));
    p.restore();
  };
  // A quadratic segment has one control point, joined to both ends. A cubic one has two, each
  // joined only to its own end, so the leg between the handles is left out. Other segment types
  // have no handles and draw nothing.
  if (aSegment.SegmentType == TSegmentType::stQuadratic) {
    line(aSegment.fPoint1, aSegment.fPoint2);
    line(aSegment.fPoint2, aSegment.fPoint3);
  } else if (aSegment.SegmentType == TSegmentType::stCubic) {
    line(aSegment.fPoint1, aSegment.fPoint2);
    line(aSegment.fPoint3, aSegment.fPoint4);
  }
}

void TGlyphEditPainterBase::PaintStartPointArrow(const TContour& aContour, bool aSelected, bool aFaded) {
  if (aContour.Count() < 2) return;
  const TCoordinatePoint p0 = aContour[0]->Coordinate, p1 = aContour[1]->Coordinate;
  const TPoint start = UnitsToCanvas(p0.X, p0.Y);
  if (!Inside(fRect, start)) return;
  const double dx = p1.X - p0.X, dy = p1.Y - p0.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Two points in the same place give no direction, and the division by len below would have no
  // meaning.
  if (len < 0.001) return;
  // d points along the path and n across it, both with length 1 in canvas space. The sign of dy is
  // turned because canvas y runs downward: from (0,0) to (0,100) d is (0,-1), which is up on the
  // screen, and n is (1,0).
  const QPointF d(dx / len, -dy / len), n(dy / len, dx / len), c = ToQ(start);
  // The tip lies s ahead of the point, the base 0.6 s behind it and 0.6 s to either side. With s =
  // 10 that is 10 forward, 6 back and 12 across.
  auto triangle = [&](double s) {
    QPainterPath path;
    path.moveTo(c + s * d);
    path.lineTo(c - 0.6 * s * d + 0.6 * s * n);
    path.lineTo(c - 0.6 * s * d - 0.6 * s * n);
    path.closeSubpath();
    return path;
  };
  const double opacity = aFaded ? 0.7 : 1.0;
  QPainter& p = P();
  p.save();
  p.setOpacity(opacity);
  p.setBrush(Qt::NoBrush);
  QPen pen(ToQColor(0xC0FFFFFF), DPIValueS1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  p.setPen(pen);
  // The larger, partly transparent white outline goes first, so that the grey arrow stands out
  // against a dark fill.
  p.drawPath(triangle(DPIValue8 + DPIValue2));
  const QPainterPath inner = triangle(DPIValue8);
  pen.setColor(ToQColor(0xFF6B6B6B));
  p.setPen(pen);
  p.drawPath(inner);
  // The inside is filled only for a selected or faded arrow; otherwise the outline beneath stays
  // visible through it.
  if (aSelected || aFaded) p.fillPath(inner, ToQColor(0xFF325BFF));
  p.restore();
}

// ---- path decorations

void TGlyphEditPainterBase::PaintPathDecorations() {
  auto* layer = dynamic_cast<TGlyphLayerNew*>(fActiveLayer);
  TPathDecorations* decorations = layer ? ShownDecorations(*layer) : nullptr;
  if (!decorations) {
    // The hit contours of the previously shown layer are dropped, so that nothing can be hovered
    // where no decoration is shown.
    if (fDecorationHitContours) fDecorationHitContours->Clear();
    return;
  }
  const int32_t h = DPIValue4 + 1;
  QPainter& p = P();
  for (int32_t i = 0; i < decorations->Count(); ++i) {
    const TPathDecoration* decoration = decorations->Items(i);
    TContour* contour = nullptr;
    int32_t contourIndex = -1, nodeIndex = -1;
    // The decoration may come from the default master, so its node is looked up in the layer on
    // display. If there is no match, the marker is skipped.
    if (!TPathDecorations::Resolve(decoration, layer, contour, contourIndex, nodeIndex) || !contour) continue;
    const TCoordinatePoint node = (*contour)[nodeIndex]->Coordinate;
    const TPoint c = UnitsToCanvas(node.X, node.Y);
    if (!Inside(fRect, c)) continue;
    QPainterPath diamond;
    // The diamond is built directly in pixels around the node, so its size doesn't change with the
    // zoom.
    diamond.moveTo(c.X, c.Y - h);
    diamond.lineTo(c.X + h, c.Y);
    diamond.lineTo(c.X, c.Y + h);
    diamond.lineTo(c.X - h, c.Y);
    diamond.closeSubpath();
    p.save();
    p.setOpacity(0.8);
    p.fillPath(diamond, ToQColor(DecorationColor(decoration->DecorationType)));
    p.setOpacity(0.6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ToQColor(0xFF000000), DPIValueS1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(diamond);
    p.restore();
  }
  // The hit contours are rebuilt before the hover is painted, because fHoverDecorationIndex is an
  // index into them. They are computed from the whole list, including decorations whose marker
  // lies outside the view.
  UpdateDecorationHitContours(*layer, *decorations);
  PaintHoverDecoration();
}

void TGlyphEditPainterBase::UpdateDecorationHitContours(TGlyphLayerNew& aLayer, TPathDecorations& aDecorations) {
  // The list is created on first use and then refilled in place, so holders of the shared pointer
  // see the new contents.
  if (!fDecorationHitContours) fDecorationHitContours = std::make_shared<TDecorationHitContoursV2>();
  // Without a hook to compute them, the old contours are cleared rather than left to describe an
  // earlier outline.
  if (!HasPathDecorationHook() || !PathDecorationHook().ComputeHitContours) {
    fDecorationHitContours->Clear();
    return;
  }
  try {
    PathDecorationHook().ComputeHitContours(aLayer, aLayer.Outline().Elements(), aDecorations,
                                            *fDecorationHitContours);
  } catch (const Exception&) {
    // A piece that cannot be read at this location places nothing to hit.
    fDecorationHitContours->Clear();
  }
}

void TGlyphEditPainterBase::PaintHoverDecoration() {
  // The hover index is kept apart from the list, which may have been rebuilt shorter since, so it
  // is checked against the current count.
  if (!fDecorationHitContours || fHoverDecorationIndex < 0 ||
      fHoverDecorationIndex >= fDecorationHitContours->Count())
    return;
  const TDecorationHitContourV2& record = fDecorationHitContours->Items(fHoverDecorationIndex);
  if (!record.Contour || record.Contour->Count() < 2) return;
  // The contour's points are joined by straight lines and the shape is not closed. That is enough
  // to point out the decoration.
  QPolygonF line;
  for (int32_t i = 0; i < record.Contour->Count(); ++i) {
    const TCoordinatePoint c = (*record.Contour)[i]->Coordinate;
    line << ToQ(UnitsToCanvas(c.X, c.Y));
  }
  QPainter& p = P();
  p.save();
  p.setOpacity(0.7);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ToQColor(0xFF2090E0), DPIValue2 + 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.drawPolyline(line);
  p.restore();
  auto* layer = dynamic_cast<TGlyphLayerNew*>(fActiveLayer);
  if (!layer || record.GlyphName.empty()) return;
  TOutlinePath* path = nullptr;
  // The contour and node numbers in the record are checked against the current outline before they
  // are used. If they don't fit, the highlight stays and only the name is left out.
  if (!layer->Outline().Elements().ElementAsPath(record.ContourIndex, path) || !path ||
      path->Contour().Count() <= record.NodeIndex || record.NodeIndex < 0)
    return;
  const TCoordinatePoint node = path->Contour()[record.NodeIndex]->Coordinate;
  const TPoint n = UnitsToCanvas(node.X, node.Y);
  const TAlphaColor saved = fFillColor;
  fFillColor = 0xFF2090E0;
  // The name stands above and to the right of the node. With DPIValue6 = 6 and DPIValue12 = 12 the
  // box runs from 18 to 6 pixels above it.
  DrawTextInBox(record.GlyphName,
                QRectF(QPointF(n.X + DPIValue6, n.Y - DPIValue12 - DPIValue6), QPointF(n.X + DPIValue6 + 200, n.Y - DPIValue6)),
                static_cast<float>(fCanvasFont.pixelSize()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                0.9, false);
  fFillColor = saved;
}

// ---- curvature comb

std::vector<TCombTooth> CurvatureCombTeeth(const TContourSegment& aSegment) {
  std::vector<TCombTooth> teeth;
  const bool quadratic = aSegment.SegmentType == TSegmentType::stQuadratic;
  // Only curves have teeth. Any other segment returns an empty list, and the polygon built from it
  // is empty too.
  if (!quadratic && aSegment.SegmentType != TSegmentType::stCubic) return teeth;
  const TCoordinatePoint P0 = aSegment.fPoint1, P1 = aSegment.fPoint2, P2 = aSegment.fPoint3, P3 = aSegment.fPoint4;
  teeth.reserve(25);
  // Samples the curve at 25 evenly spaced parameters, both ends included. b is the position, d the
  // first derivative and dd the second.
  for (int k = 0; k <= 24; ++k) {
    const double t = k / 24.0, u = 1 - t;
    double bx, by, dx, dy, ddx, ddy;
    if (quadratic) {
      bx = u * u * P0.X + 2 * t * u * P1.X + t * t * P2.X;
      by = u * u * P0.Y + 2 * t * u * P1.Y + t * t * P2.Y;
      dx = 2 * (u * (P1.X - P0.X) + t * (P2.X - P1.X));
      dy = 2 * (u * (P1.Y - P0.Y) + t * (P2.Y - P1.Y));
      ddx = 2 * (P0.X - 2 * P1.X + P2.X);
      ddy = 2 * (P0.Y - 2 * P1.Y + P2.Y);
    } else {
      bx = u * u * u * P0.X + 3 * u * u * t * P1.X + 3 * u * t * t * P2.X + t * t * t * P3.X;
      by = u * u * u * P0.Y + 3 * u * u * t * P1.Y + 3 * u * t * t * P2.Y + t * t * t * P3.Y;
      dx = 3 * u * u * (P1.X - P0.X) + 6 * u * t * (P2.X - P1.X) + 3 * t * t * (P3.X - P2.X);
      dy = 3 * u * u * (P1.Y - P0.Y) + 6 * u * t * (P2.Y - P1.Y) + 3 * t * t * (P3.Y - P2.Y);
      ddx = 6 * u * (P0.X - 2 * P1.X + P2.X) + 6 * t * (P1.X - 2 * P2.X + P3.X);
      ddy = 6 * u * (P0.Y - 2 * P1.Y + P2.Y) + 6 * t * (P1.Y - 2 * P2.Y + P3.Y);
    }
    const double speed = std::hypot(dx, dy);
    // Where the curve has almost no speed, as at an end whose handle lies on the point, the
    // direction is undefined and the division below would blow up. The tooth is dropped, so there
    // can be fewer than 25.
    if (speed < 0.001) continue;
    // This is the signed curvature, positive where the path bends to the left. For the quadratic
    // (0,0), (100,0), (100,100) at t = 0, d is (200,0) and dd is (-200,200), so kappa is 40000 /
    // 8000000 = 0.005.
    const double kappa = (dx * ddy - dy * ddx) / (speed * speed * speed);
    // The minus sign puts the teeth on the outer side of the bend, since (mx, my) points to the
    // left of the path. In the example the length is -50 and the tip lies at (0,-50). The limit of
    // 200 units, reached at a radius of 50, keeps sharp bends from filling the view.
    const double length = std::clamp(-10000 * kappa, -200.0, 200.0);
    const double mx = -dy / speed, my = dx / speed;
    teeth.push_back({{bx, by}, {bx + length * mx, by + length * my}});
  }
  return teeth;
}

std::vector<QPointF> CurvatureCombPolygon(const TContourSegment& aSegment, double aScale, const TPointF& aOrigin) {
  const std::vector<TCombTooth> teeth = CurvatureCombTeeth(aSegment);
  std::vector<QPointF> polygon;
  // A single tooth encloses no area.
  if (teeth.size() < 2) return polygon;
  auto pixel = [&](const TCoordinatePoint& c) {
    // Units are turned into whole pixels, with y subtracted because the canvas runs downward. With
    // the origin at (100,400) and a scale of 0.5, the point (200,300) lands on (200,250).
    return QPointF(std::round(aOrigin.X + c.X * aScale), std::round(aOrigin.Y - c.Y * aScale));
  };
  polygon.reserve(2 * teeth.size());
  for (const TCombTooth& tooth : teeth) polygon.push_back(pixel(tooth.Base));
  // The bases run forward and the tips backward, so that the polygon goes out along the curve and
  // returns along the comb without crossing itself at the ends.
  for (auto it = teeth.rbegin(); it != teeth.rend(); ++it) polygon.push_back(pixel(it->Tip));
  return polygon;
}

void TGlyphEditPainterBase::PaintCurvatureComb() {
  if (!ShowCurvatureComb || !fActiveLayer || IsColorMode()) return;
  QPainter& p = P();
  p.save();
  p.setOpacity(1.0);
  p.setPen(QPen(ToQColor(0x804080FF), DPIValueS1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(ToQColor(0x304080FF));
  const TPointF origin = fOutlinePositionScaleTransformData.Origin;
  const double scale = fOutlinePositionScaleTransformData.Scale;
  TOutlineContours& contours = PointsLayer()->Outline().Elements().OutlineContours();
  for (int32_t c = 0; c < contours.Count(); ++c)
    contours.Items(c)->IterateSegments(
        [&](const TContourSegment& aSegment, void*, bool&) {
          // Each segment gets its own polygon, so a jump in curvature between two segments shows
          // as a step.
          const std::vector<QPointF> polygon = CurvatureCombPolygon(aSegment, scale, origin);
          if (!polygon.empty()) p.drawPolygon(polygon.data(), static_cast<int>(polygon.size()));
        },
        nullptr);
  p.restore();
}

// ---- tool previews

void TGlyphEditPainterBase::PaintUserDefinedContour(TOutlineDrawOptions& aOptions) {
  // The range test depends on the drawing modes lying together in the enum, between the First and
  // Last markers.
  if (fGlyphMode < TGlyphMode::GM_UserDefinedContour_First || fGlyphMode > TGlyphMode::GM_UserDefinedContour_Last ||
      !fUserDefinedContour)
    return;
  ActiveLayerPreset(aOptions);
  if (IsStroked(OpenContours)) {
    fUserDefinedContour->SetClosed(false);
  } else {
    // The line colour depends on whether the preset fills the outline, so it has to be chosen
    // before filling is switched off on the next line. A fill with an alpha above 240 gets a grey
    // line, anything else the text colour.
    aOptions.LineColor = aOptions.FillOutline && GlyphFillAlpha > 240 ? 0xFF808080 : fColorText;
    aOptions.FillOutline = false;
  }
  if (fUserDefinedContourOpen) {
    aOptions.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_OpenContours;
    aOptions.OpenContourMode = TOpenContourMode::ocmOpen;
    // This opens the painter's contour itself, not a copy, and has to happen before it is copied
    // below.
    fUserDefinedContour->SetClosed(false);
  }
  // The preview is built in a temporary list. The pending point under construction can thus be
  // added at the end without becoming part of fUserDefinedContour.
  TOutlineElements elements(nullptr);
  TOutlinePath* path = elements.AddPath(TBezierCurve::bcQuadraticTTF);
  path->Contour().Assign(*fUserDefinedContour);
  if (fUserDefinedContourPoint)
    path->Contour().Add(new TTrueTypePoint(fUserDefinedContourPoint->Coordinate, true));
  DrawElementsOnCanvas(*fCanvas, elements, aOptions, fOutlinePositionScaleTransformData);
  // Forced, so that the points of the preview show even when the editor is not in point selection
  // mode.
  PaintPoints(elements, TElementSelectionMode::smPoint, true);
}

void TGlyphEditPainterBase::PaintNewObjectStart(TOutlineDrawOptions& aOptions) {
  if (fGlyphMode != TGlyphMode::GM_NewObjectStart || !fDragData) return;
  ActiveLayerPreset(aOptions);
  TOutlineElements elements(nullptr);
  TOutlinePath* path = elements.AddPath(TBezierCurve::bcQuadraticTTF);
  // The contour has this one point only, so PaintPoints shows an ordinary on-curve marker at the
  // start of the drag and no arrow.
  path->Contour().Add(new TTrueTypePoint(fDragData->PointStartUnits(), true));
  PaintPoints(elements, TElementSelectionMode::smPoint, true);
}

}  // namespace vc
