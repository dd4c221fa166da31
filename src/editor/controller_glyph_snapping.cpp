/*
 * Finds what lies under the pointer in the glyph editor and gathers the places a drag or resize
 * may snap to. The hit tests turn a pixel margin around the pointer into font units and compare it
 * with points, handles or guidelines. For drags, each source walks its lines or points and offers
 * candidates to the caller's TDragData with a distance in units times zoom; ResolveSnap must come
 * after the sources, because it picks the end point from what they offered. Resizing takes another
 * path: TestResizeSnapLine keeps the best distances in the caller's variables and moves the end
 * point at once. The functions keep no state between calls and work from the TSnapContext passed
 * in.
 */
#include "editor/controller_glyph_snapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/controller_glyph_geometry.h"
#include "geometry/contour.h"
#include "geometry/intersecting.h"
#include "geometry/point_selection.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc {

namespace {

// Lines generated per direction at most: bounds the walk when the visible
// area or a slanted line never leaves the canvas (a slant of 90 degrees).
constexpr int32_t kMaxGridLinesPerDirection = 4096;

// Reads the guideline's rectangle as two end points, top-left first; for a sloping line the
// rectangle's corners are the ends of the line, not an area.
TLineDouble LineOf(const TGuideline& aGuideline) {
  const TDoubleRect line = aGuideline.GetLine();
  return {line.TopLeft(), line.BottomRight()};
}

// The reverse of LineOf: packs two end points into the rectangle form that CalcCrossPoint takes,
// without sorting them, so the slope of the line survives.
TDoubleRect RectOfLine(const TLineDouble& aLine) { return {aLine[0].X, aLine[0].Y, aLine[1].X, aLine[1].Y}; }

int64_t DivTrunc(int64_t a, int64_t b) { return a / b; }  // C++ division truncates toward zero

// The project is tested before its settings are read, so callers may dereference Project once this
// returns true. Lines that are shown but not set to snap, or set to snap but hidden, give false.
bool GuidelinesSnap(const TSnapContext& aContext) {
  if (!aContext.Project || aContext.AltHeld()) return false;
  TGuideLineSettings& settings = aContext.Project->GuideLines();
  return settings.ShowGuideLines() && settings.SnapGuideLines();
}

// The grid counterpart of GuidelinesSnap. A true result also guarantees the non-null project that
// GridStep and ForEachGridLine need.
bool GridSnaps(const TSnapContext& aContext) {
  if (!aContext.Project || aContext.AltHeld()) return false;
  TGridSettings& grid = aContext.Project->Grid();
  return grid.Visible() && grid.SnapToGrid();
}

// Calls aVisit with every project guideline: horizontal, vertical, diagonal.
template <class F>
void ForEachProjectGuideline(TVellumcraftProject& aProject, F&& aVisit) {
  // The order matters to TestResizeSnapLine: it accepts only a strictly smaller distance, so of
  // two equally near lines of one kind the one visited first wins.
  TGuideLineSettings& settings = aProject.GuideLines();
  for (int32_t i = 0; i < settings.GuidelinesHorizontal().Count(); ++i) aVisit(settings.GuidelinesHorizontal().Get(i));
  for (int32_t i = 0; i < settings.GuidelinesVertical().Count(); ++i) aVisit(settings.GuidelinesVertical().Get(i));
  for (int32_t i = 0; i < settings.GuidelinesDiagonal().Count(); ++i) aVisit(settings.GuidelinesDiagonal().Get(i));
}

// The visible canvas in units, normalised.
TDoubleRect VisibleUnits(const IGlyphEditView& aView) {
  TDoubleRect r{aView.CanvasXToUnits(0), aView.CanvasYToUnits(0),
                aView.CanvasXToUnits(static_cast<float>(aView.GetCanvasWidth())),
                aView.CanvasYToUnits(static_cast<float>(aView.GetCanvasHeight()))};
  // Canvas y grows downwards while units grow upwards, so canvas y 0 yields the larger unit y.
  // Sorting the edges gives the clipping of slanted lines a regular rectangle.
  r.NormalizeRect();
  return r;
}

// Calls aVisit with each grid line around the visible canvas as a
// temporary guideline: the horizontal lines first (upwards from the
// centre, then downwards), then the vertical or slanted ones (rightwards,
// then leftwards). Nothing is allocated.
template <class F>
void ForEachGridLine(const TSnapContext& aContext, F&& aVisit) {
  const IGlyphEditView& view = *aContext.View;
  const int64_t g = GridStep(aContext);
  const int32_t width = view.GetCanvasWidth(), height = view.GetCanvasHeight();
  const int64_t cx = RoundToInt(view.CanvasXToUnits(static_cast<float>(width / 2)));
  const int64_t cy = RoundToInt(view.CanvasYToUnits(static_cast<float>(height / 2)));
  // The walk starts at the multiple of the step next to the canvas centre, on the side of zero.
  // With a step of 50, a centre of 357 gives 350 and a centre of -130 gives -100.
  const int64_t x0 = g * DivTrunc(cx, g), y0 = g * DivTrunc(cy, g);

  // One line object is reused for the whole walk, so a visitor must copy the values it wants to
  // keep and not hold on to the reference.
  TGuidelineHorizontal horizontal(nullptr);
  auto horizontalAt = [&](int64_t y) {
    horizontal.SetYValue(static_cast<int32_t>(y));
    aVisit(static_cast<const TGuideline&>(horizontal));
    return view.UnitsYToCanvas(static_cast<float>(y));
  };
  // The line is visited before its position is tested, so the first line past the edge is still
  // handed out. Larger y means smaller canvas y, hence the upward walk ends below 0 and the
  // downward one beyond the height.
  int32_t n = 0;
  for (int64_t y = y0; n < kMaxGridLinesPerDirection; y += g, ++n)
    if (horizontalAt(y) < 0) break;
  n = 0;
  // Starts one step below y0, because the upward walk has already visited y0; the vertical and
  // slanted walks divide x0 in the same way.
  for (int64_t y = y0 - g; n < kMaxGridLinesPerDirection; y -= g, ++n)
    if (horizontalAt(y) > height) break;

  if (!aContext.Project->Grid().Slanted()) {
    TGuidelineVertical vertical(nullptr);
    auto verticalAt = [&](int64_t x) {
      vertical.SetXValue(static_cast<int32_t>(x));
      aVisit(static_cast<const TGuideline&>(vertical));
      return view.UnitsXToCanvas(static_cast<float>(x));
    };
    n = 0;
    for (int64_t x = x0; n < kMaxGridLinesPerDirection; x += g, ++n)
      if (verticalAt(x) > width) break;
    n = 0;
    for (int64_t x = x0 - g; n < kMaxGridLinesPerDirection; x -= g, ++n)
      if (verticalAt(x) < 0) break;
    return;
  }
  const TDoubleRect visible = VisibleUnits(view);
  TGuidelineDiagonal slanted(nullptr);
  // The slanted lines share one direction, so the angle is set once and only the first point moves
  // with x. An italic angle of 0 gives a line at 90 degrees.
  slanted.SetAngle(aContext.ItalicAngle + 90);
  // The canvas x of both ends of the slanted line through (x, 0), clipped
  // to the visible area.
  auto slantedAt = [&](int64_t x, float& aLeft, float& aRight) {
    slanted.SetPoint1({static_cast<int32_t>(x), 0});
    aVisit(static_cast<const TGuideline&>(slanted));
    const TLineDouble segment = TIntersecting::GetDiagonalGuidelineSegment(visible, LineOf(slanted));
    const float a = view.UnitsXToCanvas(static_cast<float>(segment[0].X));
    const float b = view.UnitsXToCanvas(static_cast<float>(segment[1].X));
    aLeft = std::min(a, b);
    aRight = std::max(a, b);
  };
  // A slanted line can cross the canvas with one end already outside it. The rightward walk
  // therefore stops only when even its left end is past the width, and the leftward walk when even
  // its right end is below 0.
  float left = 0, right = 0;
  n = 0;
  for (int64_t x = x0; n < kMaxGridLinesPerDirection; x += g, ++n) {
    slantedAt(x, left, right);
    if (left > width) break;
  }
  n = 0;
  for (int64_t x = x0 - g; n < kMaxGridLinesPerDirection; x -= g, ++n) {
    slantedAt(x, left, right);
    if (right < 0) break;
  }
}

// Calls aVisit(contour, element index) for each path of the outline.
template <class F>
void ForEachPath(TOutlineBase& aOutline, F&& aVisit) {
  // The index passed on counts elements of all types, since point selections use the same
  // numbering. With another kind of element at 0 and a path at 1, the path is visited with index
  // 1.
  const TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineElement* element = elements[i];
    if (element->ElementType() == TElementType::etPath)
      aVisit(static_cast<const TOutlinePath*>(element)->Contour(), i);
  }
}

bool IsHorizontalLine(const TGuideline& aLine) { return aLine.GuideType() == TGuideType::gtHorizontal; }
bool IsVerticalLine(const TGuideline& aLine) { return aLine.GuideType() == TGuideType::gtVertical; }

// Offers the drag end that would bring each of two opposite box edges onto the line. Diagonal
// lines match neither branch and offer nothing.
void SnapBoxToLine(const TSnapContext& aContext, TDragData& aDragData, const TDoubleRect& aBox,
                   const TGuideline& aLine) {
  const double zoom = aContext.Zoom();
  const TCoordinatePoint& start = aDragData.PointStartUnits();
  const TCoordinatePoint end = aDragData.PointEndUnits();
  if (IsHorizontalLine(aLine)) {
    const double g = static_cast<const TGuidelineHorizontal&>(aLine).YValue();
    const TLineDouble line = LineOf(aLine);
    for (double edge : {aBox.Bottom, aBox.Top}) {
      // The box moves by end minus start, so an edge reaches g when the end is at g - edge +
      // start. With start.Y 100, an edge at 20 and a line at 50, the target is 130: a drag of 30
      // carries 20 to 50. X stays that of the current end, as a horizontal line says nothing about
      // it.
      const TCoordinatePoint t{end.X, g - edge + start.Y};
      aDragData.SnapLine(t, zoom * std::fabs(t.Y - end.Y), line, nullptr);
    }
  } else if (IsVerticalLine(aLine)) {
    const double g = static_cast<const TGuidelineVertical&>(aLine).XValue();
    const TLineDouble line = LineOf(aLine);
    for (double edge : {aBox.Left, aBox.Right}) {
      const TCoordinatePoint t{g - edge + start.X, end.Y};
      aDragData.SnapLine(t, zoom * std::fabs(t.X - end.X), line, nullptr);
    }
  }
}

}  // namespace

// ---- hit tests

TDoubleRect MarginRectUnits(const TSnapContext& aContext, int32_t aX, int32_t aY) {
  const IGlyphEditView& view = *aContext.View;
  const float m = static_cast<float>(aContext.SelectionMargin);
  return {view.CanvasXToUnits(aX - m), view.CanvasYToUnits(aY - m), view.CanvasXToUnits(aX + m),
          view.CanvasYToUnits(aY + m)};
}

bool WithinDistance(const TPoint& aA, const TPoint& aB, double aDistance) {
  // Converting to double before subtracting avoids integer overflow, and comparing squares avoids
  // a root. Offsets of 3 and 4 give 25, which is not within a distance of 5; a distance of 0
  // matches nothing, not even the same point.
  const double dx = double(aB.X) - aA.X, dy = double(aB.Y) - aA.Y;
  return aDistance * aDistance > dx * dx + dy * dy;
}

bool PointsUnderCursor(const TSnapContext& aContext, int32_t aX, int32_t aY) {
  if (!aContext.ActiveLayer) return false;
  TPointSelection found;
  return aContext.ActiveLayer->Outline().PointsInRectangle(MarginRectUnits(aContext, aX, aY), found);
}

TWorkingPoint SelectionHandleAt(const TSnapContext& aContext, int32_t aX, int32_t aY) {
  TWorkingPoints handles;
  TRect box, handleArea;
  TPoint controlPoint;
  if (!SelectionBoxGeometry(aContext, handles, box, handleArea, controlPoint)) return TWorkingPoint::wpNone;
  const TPoint pointer{aX, aY};
  // The control point is tested before the box handles, so it wins where both lie within the
  // margin.
  if (aContext.ActiveLayer->GetSelection().UserSelector() == TUserSelector::usRotateAndSkew &&
      WithinDistance(controlPoint, pointer, aContext.SelectionMargin))
    return TWorkingPoint::wpControlPoint;
  // Handles are tried in the order of their enum values, and the first one within the margin wins,
  // not the nearest. This decides the result on a small box whose handles crowd together. Values
  // above wpLeft are passed over.
  for (int i = 0; i < 16; ++i) {
    const auto wp = static_cast<TWorkingPoint>(i);
    if (i > static_cast<int>(TWorkingPoint::wpLeft) || !handles.Contains(wp)) continue;
    if (WithinDistance(WorkingPointOfScreenRect(handleArea, wp), pointer, aContext.SelectionMargin)) return wp;
  }
  return TWorkingPoint::wpNone;
}

bool FindGuidelineAt(const TSnapContext& aContext, int32_t aX, int32_t aY, TGuidelineHit& aHit) {
  aHit = TGuidelineHit{};
  if (!aContext.Project) return false;
  TGuideLineSettings& settings = aContext.Project->GuideLines();
  if (!settings.ShowGuideLines() || settings.LockGuideLines()) return false;
  const IGlyphEditView& view = *aContext.View;
  const float m = static_cast<float>(aContext.SelectionMargin);
  // aY + m comes first because the lower canvas position is the smaller y in units, which puts the
  // range in ascending order like the x range below.
  aHit.Horizontal = settings.GuidelinesHorizontal().PositionAtGuideLine(view.CanvasYToUnits(aY + m),
                                                                         view.CanvasYToUnits(aY - m));
  if (aHit.Horizontal < 0)
    aHit.Vertical =
        settings.GuidelinesVertical().PositionAtGuideLine(view.CanvasXToUnits(aX - m), view.CanvasXToUnits(aX + m));
  // A diagonal is looked for only when both other searches failed, so a hit names at most one
  // line. The margin is divided by the zoom to get units: 4 pixels at zoom 2 are 2 units. Index
  // and crossing are copied on success only, which leaves Diagonal at -1 otherwise.
  if (aHit.Horizontal < 0 && aHit.Vertical < 0) {
    int32_t index = -1;
    TCoordinatePoint cross;
    if (settings.GuidelinesDiagonal().GuidelineAtPos(CanvasToUnits(view, aX, aY), m / aContext.Zoom(), index,
                                                     cross)) {
      aHit.Diagonal = index;
      aHit.DiagonalCrossPoint = cross;
    }
  }
  return aHit.Found();
}

// Each index is checked against the current length of its list, so a hit kept after guidelines
// were removed cannot read past the end; it may then name a different line. The result points at
// the project's own entry, which the caller must not delete.
TGuideline* GuidelineOfHit(const TSnapContext& aContext, const TGuidelineHit& aHit) {
  if (!aContext.Project) return nullptr;
  TGuideLineSettings& settings = aContext.Project->GuideLines();
  if (aHit.Horizontal >= 0 && aHit.Horizontal < settings.GuidelinesHorizontal().Count())
    return &settings.GuidelinesHorizontal().Get(aHit.Horizontal);
  if (aHit.Vertical >= 0 && aHit.Vertical < settings.GuidelinesVertical().Count())
    return &settings.GuidelinesVertical().Get(aHit.Vertical);
  if (aHit.Diagonal >= 0 && aHit.Diagonal < settings.GuidelinesDiagonal().Count())
    return &settings.GuidelinesDiagonal().Get(aHit.Diagonal);
  return nullptr;
}

TGuideline* GuidelineDragStart(const TSnapContext& aContext, const TGuidelineHit& aHit, bool aShift,
                               TCoordinatePoint& aStart) {
  TGuideline* guideline = GuidelineOfHit(aContext, aHit);
  if (!guideline) return nullptr;
  const IGlyphEditView& view = *aContext.View;
  // Shift takes precedence for all three kinds of line. Without it aStart is written only for a
  // diagonal, recognised by the two other indexes being negative, so the caller must have set
  // aStart beforehand.
  if (aShift)
    aStart = guideline->NearestPointOnGuideline(CanvasToUnits(view, static_cast<float>(view.GetCanvasWidth() / 2),
                                                              static_cast<float>(view.GetCanvasHeight() / 2)));
  else if (aHit.Horizontal < 0 && aHit.Vertical < 0)
    aStart = aHit.DiagonalCrossPoint;
  return guideline;
}

bool HoverPointAt(const TSnapContext& aContext, int32_t aX, int32_t aY, int64_t& aNodeId) {
  // Cleared before the first return, so a caller that ignores the result never sees a stale id.
  aNodeId = 0;
  TGlyphLayerNew* layer = aContext.ActiveLayer;
  if (!layer || layer->SelectionMode() != TElementSelectionMode::smPoint) return false;
  TDoubleRect r = MarginRectUnits(aContext, aX, aY);
  // MarginRectUnits returns the larger y as Top; the rectangle is sorted before the search uses
  // it.
  r.NormalizeRect();
  int32_t element = -1, point = -1;
  TTrueTypePoint* node = nullptr;
  if (!layer->Outline().Elements().BestPointInRectangle(r, &layer->GetSelection().PointSelection(),
                                                        {true, true, false}, element, point, node) ||
      !node)
    return false;
  aNodeId = node->NodeId();
  return true;
}

// ---- grid lines

int32_t GridStep(const TSnapContext& aContext) {
  // Project must not be null here; the callers check it first. The result is at least 1, which the
  // divisions by the step rely on.
  const IGlyphEditView& view = *aContext.View;
  const TGridSettings& grid = aContext.Project->Grid();
  const double minimum = view.ScaleToPPI(grid.MinGridPixel());
  // A setting of 0 must be raised to 1, since doubling 0 would never widen the grid.
  int64_t g = std::max<int32_t>(1, grid.MinGridUnits());
  // Measures the pixel width of 100 steps and divides, which spreads any rounding of the canvas
  // conversion over many lines. For example, 10 units at half a pixel per unit are 5 pixels apart;
  // with a minimum of 8 the step doubles once to 20 units, or 10 pixels. The upper limit in the
  // loop ends the doubling when the spacing never reaches the minimum.
  auto spacing = [&](int64_t step) {
    return (double(view.UnitsXToCanvas(static_cast<float>(100 * step))) - view.UnitsXToCanvas(0)) / 100;
  };
  while (spacing(g) < minimum && g < (int64_t(1) << 24)) g *= 2;
  return static_cast<int32_t>(g);
}

void BuildGridLines(const TSnapContext& aContext, TGuidelinesHorizontal& aHorizontal, TGuidelinesVertical& aVertical,
                    TGuidelinesDiagonal& aDiagonal) {
  if (!aContext.Project) return;
  // The values are read out of the visited line at once, because ForEachGridLine changes that same
  // object for the next line. The lists are only added to, never cleared.
  ForEachGridLine(aContext, [&](const TGuideline& aLine) {
    switch (aLine.GuideType()) {
      case TGuideType::gtHorizontal:
        aHorizontal.Add(static_cast<const TGuidelineHorizontal&>(aLine).YValue());
        break;
      case TGuideType::gtVertical:
        aVertical.Add(static_cast<const TGuidelineVertical&>(aLine).XValue());
        break;
      default: {
        const auto& diagonal = static_cast<const TGuidelineDiagonal&>(aLine);
        aDiagonal.Add(diagonal.Point1(), diagonal.Point2(), diagonal.Angle(), TGuideType::gtDiagonalAngle);
      }
    }
  });
}

// ---- snap sources

void SnapToGuideline(const TSnapContext& aContext, TDragData& aDragData, const TGuideline& aGuideline,
                     TTrueTypePoint* aSourcePoint, bool aConstrained) {
  const double zoom = aContext.Zoom();
  // A copy of the end point, so both constrained offers below are measured from the same position.
  const TCoordinatePoint end = aDragData.PointEndUnits();
  const TLineDouble line = LineOf(aGuideline);
  if (!aConstrained) {
    const TCoordinatePoint n = aGuideline.NearestPointOnGuideline(end);
    aDragData.SnapLine(n, zoom * PointDistance(end, n), line, aSourcePoint);
    return;
  }
  const TCoordinatePoint start = aDragData.PointStartUnits();
  TCoordinatePoint c;
  // The two axes through the start are tried separately, and an axis without a crossing offers
  // nothing. The + 1 gives the axis a length when the end has not moved along it. The offered
  // point takes its fixed coordinate from the start, so it lies exactly on the axis. From (100,
  // 100) to (148, 110), a vertical line at 150 offers (150, 100).
  if (aGuideline.CalcCrossPoint({start.X, start.Y, end.X + 1, start.Y}, c))
    aDragData.SnapLine({c.X, start.Y}, zoom * PointDistance(end, c), line, aSourcePoint);
  if (aGuideline.CalcCrossPoint({start.X, start.Y, start.X, end.Y + 1}, c))
    aDragData.SnapLine({start.X, c.Y}, zoom * PointDistance(end, c), line, aSourcePoint);
}

void SnapToGuidelines(const TSnapContext& aContext, TDragData& aDragData) {
  if (!GuidelinesSnap(aContext)) return;
  const bool constrained = aContext.ShiftHeld();
  ForEachProjectGuideline(*aContext.Project, [&](const TGuideline& aLine) {
    SnapToGuideline(aContext, aDragData, aLine, nullptr, constrained);
  });
}

void SnapToGridLines(const TSnapContext& aContext, TDragData& aDragData) {
  if (!GridSnaps(aContext)) return;
  // While a rectangle or ellipse is drawn, Shift keeps its proportions, so the grid lines then
  // offer their nearest points instead of crossings with the axes.
  const bool constrained = aContext.ShiftHeld() && !aContext.InNewObjectMode();
  ForEachGridLine(aContext, [&](const TGuideline& aLine) {
    SnapToGuideline(aContext, aDragData, aLine, nullptr, constrained);
  });
}

void SnapToContourPoints(const TSnapContext& aContext, TDragData& aDragData, const TContour& aContour,
                         int32_t aElementIndex, const TPointSelection* aSelection) {
  if (aContext.AltHeld()) return;
  const double zoom = aContext.Zoom();
  const bool constrained = aContext.ShiftHeld();
  TGuidelineVertical vertical(nullptr);
  TGuidelineHorizontal horizontal(nullptr);
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    TTrueTypePoint* p = aContour[i];
    // Without a selection all points count as unselected and so take part in both steps below.
    const bool selected = aSelection && aSelection->PointSelectionExists(aElementIndex, i);
    if (!selected || p == aDragData.SelectedPoint()) {
      const TCoordinatePoint end = aDragData.PointEndUnits();
      // The distance is the larger of the two offsets, so the reach around a point is a square:
      // offsets of 3 and 4 count as 4, not 5.
      const double d = std::max(std::fabs(end.X - p->Coordinate.X), std::fabs(end.Y - p->Coordinate.Y));
      aDragData.SnapPoint(p->Coordinate, zoom * d, p->Coordinate);
    }
    if (!selected && p->OnCurve) {
      // The alignment lines hold whole units, while the point itself is offered above at its exact
      // coordinate. A point at x 120.4 thus gives a line at 120. Passing p tells the drag data
      // which point the line belongs to.
      vertical.SetXValue(static_cast<int32_t>(RoundToInt(p->Coordinate.X)));
      SnapToGuideline(aContext, aDragData, vertical, p, constrained);
      horizontal.SetYValue(static_cast<int32_t>(RoundToInt(p->Coordinate.Y)));
      SnapToGuideline(aContext, aDragData, horizontal, p, constrained);
    }
  }
}

void SnapToOutlinePoints(const TSnapContext& aContext, TDragData& aDragData) {
  TGlyphLayerNew* layer = aContext.ActiveLayer;
  if (!layer || !aContext.Project) return;
  // The knife modes use the outline's points even when the project setting for snapping to
  // elements is off.
  if (aContext.Project->ElementsSnapTo() || aContext.Mode == TGlyphMode::GM_KnifeStart ||
      aContext.Mode == TGlyphMode::GM_KnifeStarted) {
    const TPointSelection& selection = layer->GetSelection().PointSelection();
    ForEachPath(layer->Outline(), [&](const TContour& aContour, int32_t aElementIndex) {
      SnapToContourPoints(aContext, aDragData, aContour, aElementIndex, &selection);
    });
  }
  // The background is tested independently of the active outline, so both may offer points in one
  // drag.
  if (dynamic_cast<TGlyphLayerMaster*>(layer) && aContext.ShowBackground && aContext.Project->BackgroundSnapTo()) {
    TBackgroundLayer* background = layer->BackgroundIfExists();
    if (background && background->Outline().GlyphType() == TGlyphType::gtSimple)
      ForEachPath(background->Outline(), [&](const TContour& aContour, int32_t aElementIndex) {
        // No selection is passed, because the indexes in the layer's selection belong to the
        // active outline and would exclude unrelated background points.
        SnapToContourPoints(aContext, aDragData, aContour, aElementIndex, nullptr);
      });
  }
}

// Call this once the sources have made their offers; a source called later has no part in this
// result. Shift constrains the direction except while a new object is drawn.
void ResolveSnap(const TSnapContext& aContext, TDragData& aDragData) {
  aDragData.CalculateBestEndPoint(aContext.ShiftHeld() && !aContext.InNewObjectMode());
}

// The sequence of SnapPointsDrag without outline points.
void SnapDragToGuides(const TSnapContext& aContext, TDragData& aDragData) {
  SnapToGuidelines(aContext, aDragData);
  SnapToGridLines(aContext, aDragData);
  ResolveSnap(aContext, aDragData);
}

TPointActions PointActionsForShift(TShiftState aShift) {
  const bool ctrl = (aShift & ShiftBit(TShiftStateItem::ssCtrl)) != 0;
  const bool alt = (aShift & ShiftBit(TShiftStateItem::ssAlt)) != 0;
  const bool shift = (aShift & ShiftBit(TShiftStateItem::ssShift)) != 0;
  // Ctrl is decided first: with Alt it gives paMoveForceC1 whether or not Shift is held, with
  // Shift paMoveForceG1, and alone an empty set. Without Ctrl, Alt gives paKeepOnInLine. Shift
  // alone gets the same pair as no key, because it acts on the direction of the drag instead.
  if (ctrl) {
    if (alt) return {TPointAction::paMoveForceC1};
    return shift ? TPointActions{TPointAction::paMoveForceG1} : TPointActions{};
  }
  if (alt) return {TPointAction::paKeepOnInLine};
  return {TPointAction::paKeepG1, TPointAction::paKeepC1};
}

TPointActions SnapPointsDrag(const TSnapContext& aContext, TDragData& aDragData) {
  // Alt acts twice here: it selects the action and also makes the three sources below return
  // without offers, so the end is then resolved without any candidates.
  const TPointActions actions = PointActionsForShift(aContext.ShiftLast);
  SnapToGuidelines(aContext, aDragData);
  SnapToOutlinePoints(aContext, aDragData);
  SnapToGridLines(aContext, aDragData);
  ResolveSnap(aContext, aDragData);
  return actions;
}

void SnapElementsDrag(const TSnapContext& aContext, TDragData& aDragData) {
  if (aContext.ActiveLayer) {
    // This must be the box as it was at the start of the drag, since SnapBoxToLine adds the whole
    // movement from the start to it.
    const TDoubleRect box = aContext.ActiveLayer->SelectionBoundingBoxes().Elements();
    SnapBoxToGuidelines(aContext, aDragData, box);
    SnapBoxToGrid(aContext, aDragData, box);
  }
  // Runs without a layer as well, so the drag end is resolved even when there was no box to offer.
  ResolveSnap(aContext, aDragData);
}

void SnapBoxToGuidelines(const TSnapContext& aContext, TDragData& aDragData, const TDoubleRect& aBox) {
  if (!GuidelinesSnap(aContext)) return;
  ForEachProjectGuideline(*aContext.Project,
                          [&](const TGuideline& aLine) { SnapBoxToLine(aContext, aDragData, aBox, aLine); });
}

void SnapBoxToGrid(const TSnapContext& aContext, TDragData& aDragData, const TDoubleRect& aBox) {
  if (!GridSnaps(aContext)) return;
  ForEachGridLine(aContext, [&](const TGuideline& aLine) { SnapBoxToLine(aContext, aDragData, aBox, aLine); });
}

void SnapGuidelineDrag(const TSnapContext& aContext, TDragData& aDragData) {
  // The rounding comes before the search, so the distances to the points are measured from the
  // whole-unit position.
  aDragData.MoveTo(aDragData.PointEndUnits().Round());
  SnapPointsForGuideline(aContext, aDragData);
  ResolveSnap(aContext, aDragData);
}

void SnapPointsForGuideline(const TSnapContext& aContext, TDragData& aDragData) {
  if (!aContext.ActiveLayer) return;
  const TGlyphMode mode = aContext.Mode;
  const bool horizontal =
      mode == TGlyphMode::GM_GuidelineHorizontalStarted || mode == TGlyphMode::GM_MoveGuidelineHorizontalStarted;
  const bool vertical =
      mode == TGlyphMode::GM_GuidelineVerticalStarted || mode == TGlyphMode::GM_MoveGuidelineVerticalStarted;
  // Other modes, including those of diagonal guidelines, get no candidates from points.
  if (!horizontal && !vertical) return;
  const double zoom = aContext.Zoom();
  ForEachPath(aContext.ActiveLayer->Outline(), [&](const TContour& aContour, int32_t) {
    for (int32_t i = 0; i < aContour.Count(); ++i) {
      const TTrueTypePoint* p = aContour[i];
      if (!p->OnCurve) continue;
      const TCoordinatePoint end = aDragData.PointEndUnits();
      // Only the axis on which the guideline moves counts, so a point may be far away along the
      // line and still attract it. With the end at y 698, a point at y 700.4 is taken as 700 and
      // lies 2 units away, whatever its x.
      const double d = horizontal ? std::fabs(end.Y - double(RoundToInt(p->Coordinate.Y)))
                                  : std::fabs(end.X - double(RoundToInt(p->Coordinate.X)));
      aDragData.SnapPoint(p->Coordinate, zoom * d, p->Coordinate);
    }
  });
}

// ---- resize handles

bool TestResizeSnapLine(const TSnapContext& aContext, const TGuideline& aLine, const TRect& aSearchRect,
                        TWorkingPoint aHandle, const TLineDouble& aReferenceLine, const TPoint& aPointer,
                        bool aUseCrossing, TCoordinatePoint& aEndPoint, double& aDistH, double& aDistV) {
  TCoordinatePoint c;
  if (aUseCrossing) {
    if (!aLine.CalcCrossPoint(RectOfLine(aReferenceLine), c)) return false;
  } else {
    // The nearest point is taken from aEndPoint as earlier lines left it, so two accepted lines
    // combine. From (148, 97), a vertical line at 150 gives (150, 97), and a horizontal one at 100
    // then gives (150, 100).
    c = aLine.NearestPointOnGuideline(aEndPoint);
  }
  const IGlyphEditView& view = *aContext.View;
  const double cx = view.UnitsXToCanvas(static_cast<float>(c.X));
  const double cy = view.UnitsYToCanvas(static_cast<float>(c.Y));
  // A rejected line leaves the end point and both distances untouched, here and in the tests
  // further down.
  if (cx < aSearchRect.Left || cx > aSearchRect.Right || cy < aSearchRect.Top || cy > aSearchRect.Bottom)
    return false;
  const double dx = std::fabs(aPointer.X - cx), dy = std::fabs(aPointer.Y - cy);
  double d;
  // A side handle moves along one axis, so only the offset on that axis counts. For a corner at
  // offsets 3 and 4, the distance is 3 with a crossing and 5 without.
  switch (aHandle) {
    case TWorkingPoint::wpTop:
    case TWorkingPoint::wpBottom: d = dy; break;
    case TWorkingPoint::wpRight:
    case TWorkingPoint::wpLeft: d = dx; break;
    case TWorkingPoint::wpLeftTop:
    case TWorkingPoint::wpRightTop:
    case TWorkingPoint::wpRightBottom:
    case TWorkingPoint::wpLeftBottom: d = aUseCrossing ? std::min(dx, dy) : std::sqrt(dx * dx + dy * dy); break;
    // For distances that are not negative, this value is never below either best, so other handles
    // do not snap.
    default: d = 2 * (aDistH + aDistV); break;
  }
  // Horizontal and vertical lines compete only within their own kind. A diagonal fixes both
  // coordinates, so it must beat both and then sets both, which later lines of either kind have to
  // undercut.
  switch (aLine.GuideType()) {
    case TGuideType::gtHorizontal:
      if (!(d < aDistH)) return false;
      aDistH = d;
      break;
    case TGuideType::gtVertical:
      if (!(d < aDistV)) return false;
      aDistV = d;
      break;
    default:
      if (!(d < aDistH && d < aDistV)) return false;
      aDistH = aDistV = d;
      break;
  }
  aEndPoint = c;
  return true;
}

bool SnapResizeToGuidelines(const TSnapContext& aContext, const TRect& aSearchRect, TWorkingPoint aHandle,
                            const TLineDouble& aReferenceLine, const TPoint& aPointer, bool aUseCrossing,
                            TCoordinatePoint& aEndPoint, double& aDistH, double& aDistV) {
  if (!aContext.Project) return false;
  TGuideLineSettings& settings = aContext.Project->GuideLines();
  // Only the two settings decide here. The caller's starting values of aDistH and aDistV act as
  // the snap limits, and passing the same variables on to SnapResizeToGrid lets the grid compete
  // with the guidelines.
  if (!settings.ShowGuideLines() || !settings.SnapGuideLines()) return false;
  bool moved = false;
  ForEachProjectGuideline(*aContext.Project, [&](const TGuideline& aLine) {
    // The call stands on the right of |=, which does not short-circuit, so later lines are still
    // tested after one has moved the end point.
    moved |= TestResizeSnapLine(aContext, aLine, aSearchRect, aHandle, aReferenceLine, aPointer, aUseCrossing,
                                aEndPoint, aDistH, aDistV);
  });
  return moved;
}

bool SnapResizeToGrid(const TSnapContext& aContext, const TRect& aSearchRect, TWorkingPoint aHandle,
                      const TLineDouble& aReferenceLine, const TPoint& aPointer, bool aUseCrossing,
                      TCoordinatePoint& aEndPoint, double& aDistH, double& aDistV) {
  if (!aContext.Project) return false;
  const TGridSettings& grid = aContext.Project->Grid();
  if (!grid.Visible() || !grid.SnapToGrid()) return false;
  const IGlyphEditView& view = *aContext.View;
  const int64_t g = GridStep(aContext);
  const float width = static_cast<float>(view.GetCanvasWidth()), height = static_cast<float>(view.GetCanvasHeight());
  // These are line numbers, counted in steps from zero: a and b for the left and right edges, c
  // and d for the bottom and top. The canvas height goes with c because the bottom has the smaller
  // y.
  const int64_t a = DivTrunc(RoundToInt(view.CanvasXToUnits(0)), g);
  const int64_t b = DivTrunc(RoundToInt(view.CanvasXToUnits(width)), g);
  const int64_t c = DivTrunc(RoundToInt(view.CanvasYToUnits(height)), g);
  const int64_t d = DivTrunc(RoundToInt(view.CanvasYToUnits(0)), g);
  bool moved = false;
  TGuidelineVertical vertical(nullptr);
  // Starting at a - 1 makes up for the truncation toward zero at a negative edge. With a step of
  // 50, edges at -120 and 430 give a = -2 and b = 8, so the lines run from -150 to 400.
  for (int64_t x = g * (a - 1); x < g * (b + 1); x += g) {
    vertical.SetXValue(static_cast<int32_t>(x));
    moved |= TestResizeSnapLine(aContext, vertical, aSearchRect, aHandle, aReferenceLine, aPointer, aUseCrossing,
                                aEndPoint, aDistH, aDistV);
  }
  TGuidelineHorizontal horizontal(nullptr);
  // Runs after the vertical lines and continues from the end point they left, so without a
  // crossing a corner can settle on a grid intersection.
  for (int64_t y = g * (c - 1); y < g * (d + 1); y += g) {
    horizontal.SetYValue(static_cast<int32_t>(y));
    moved |= TestResizeSnapLine(aContext, horizontal, aSearchRect, aHandle, aReferenceLine, aPointer, aUseCrossing,
                                aEndPoint, aDistH, aDistV);
  }
  return moved;
}

}  // namespace vc
