#pragma once
// What lies under the pointer in the glyph editor and where a drag snaps
// to: the hit rectangle, the point, handle and guideline hit tests, the
// temporary grid lines, and the snap sources that offer candidates to the
// drag data (TDragData keeps the best per direction and resolves them).
//
// The glyph editor controller calls these with a TSnapContext it fills per
// call from its own state: the window (conversions, zoom, canvas size), the
// shift state of the last pointer event, the editing mode, the active layer
// and the project (guideline, grid and metric-line settings). Pointer
// positions are canvas pixels, everything else font units; the distance of
// a candidate is its distance in units times the zoom.
//
// The pointer-drag snapping sequence is SnapToGuidelines,
// SnapToOutlinePoints, SnapToGridLines, ResolveSnap. Alt held means no
// candidates at all; hidden guidelines, grid or snapping settings mean none
// from that source. Nothing here raises or changes the font.

#include <cstdint>

#include "editor/glyph_edit_view.h"
#include "editor/glyphedit_common.h"
#include "fontdata/font_data_types.h"
#include "geometry/contour_editing.h"
#include "runtime/kbl_system.h"

namespace vc {

class TContour;
class TGlyphLayerNew;
class TGuideline;
class TGuidelinesDiagonal;
class TGuidelinesHorizontal;
class TGuidelinesVertical;
class TPointSelection;
class TVellumcraftProject;

struct TSnapContext {
  const IGlyphEditView* View = nullptr;
  // Shift state of the last pointer event.
  TShiftState ShiftLast = 0;
  TGlyphMode Mode = TGlyphMode::GM_None;
  // The layer being edited, or null.
  TGlyphLayerNew* ActiveLayer = nullptr;
  // Guideline, grid and metric-line settings and the snap options; null
  // means none of them apply.
  TVellumcraftProject* Project = nullptr;
  // The application's "show background" setting.
  bool ShowBackground = false;
  // Italic angle of the shown layer, degrees (slanted grid lines).
  double ItalicAngle = 0;
  // Distance values in canvas pixels (scaled to the screen).
  int32_t SelectionMargin = 4;
  int32_t SnapDist = 6;
  int32_t WorkDist = 20;

  bool ShiftHeld() const { return (ShiftLast & ShiftBit(TShiftStateItem::ssShift)) != 0; }
  bool AltHeld() const { return (ShiftLast & ShiftBit(TShiftStateItem::ssAlt)) != 0; }
  bool CtrlHeld() const { return (ShiftLast & ShiftBit(TShiftStateItem::ssCtrl)) != 0; }
  double Zoom() const { return View->GetActualZoomFactor(); }
  // Drawing a new rectangle or ellipse: Shift keeps proportions there
  // instead of constraining the direction.
  bool InNewObjectMode() const {
    return Mode == TGlyphMode::GM_NewObjectStart || Mode == TGlyphMode::GM_NewObjectStarted;
  }
};

// The guideline found under the pointer: indexes into the project's lists
// (-1 = none) and, for a diagonal one, the point of it nearest the pointer.
struct TGuidelineHit {
  int32_t Horizontal = -1;
  int32_t Vertical = -1;
  int32_t Diagonal = -1;
  TCoordinatePoint DiagonalCrossPoint;
  bool Found() const { return Horizontal >= 0 || Vertical >= 0 || Diagonal >= 0; }
};

// ---- hit tests

// The margin square around a canvas position in units; Top holds the
// larger y (not normalised).
TDoubleRect MarginRectUnits(const TSnapContext& aContext, int32_t aX, int32_t aY);
// Strictly closer than aDistance.
bool WithinDistance(const TPoint& aA, const TPoint& aB, double aDistance);
// The active outline has a point inside the margin square.
bool PointsUnderCursor(const TSnapContext& aContext, int32_t aX, int32_t aY);
// The selection-box handle under the pointer: the control point in the
// rotate-and-skew tool, else the first handle of the box within the
// margin, else wpNone.
TWorkingPoint SelectionHandleAt(const TSnapContext& aContext, int32_t aX, int32_t aY);
// The project guideline under the pointer (horizontal, else vertical,
// else the nearest diagonal), only when guidelines are shown and not
// locked. aHit is reset first; true when one was found.
bool FindGuidelineAt(const TSnapContext& aContext, int32_t aX, int32_t aY, TGuidelineHit& aHit);

// The guideline of a hit in the project's lists, or null.
TGuideline* GuidelineOfHit(const TSnapContext& aContext, const TGuidelineHit& aHit);
// Where a drag of the hit guideline starts: with Shift (turning it) the
// point of its line nearest the canvas centre; a diagonal one without
// Shift from the point found under the pointer; otherwise aStart stays.
// Returns the guideline (null when the hit names none).
TGuideline* GuidelineDragStart(const TSnapContext& aContext, const TGuidelineHit& aHit, bool aShift,
                               TCoordinatePoint& aStart);
// The point to highlight under the pointer in point mode: the best point
// in the margin square, selected and on-curve points preferred, off-curve
// points included. False (aNodeId 0) outside point mode, without a layer
// or when none lies there.
bool HoverPointAt(const TSnapContext& aContext, int32_t aX, int32_t aY, int64_t& aNodeId);

// ---- grid lines

// The grid step in units at the current zoom: MinGridUnits doubled until
// the lines are at least MinGridPixel (scaled to the screen) apart.
int32_t GridStep(const TSnapContext& aContext);
// Fills the empty lists with the grid lines around the visible canvas, one
// line beyond each edge: vertical ones (slanted by the italic angle when
// the grid is slanted, as diagonal lines) and horizontal ones.
void BuildGridLines(const TSnapContext& aContext, TGuidelinesHorizontal& aHorizontal, TGuidelinesVertical& aVertical,
                    TGuidelinesDiagonal& aDiagonal);

// ---- snap sources

// Offers guideline aGuideline: its point nearest the drag end, or, when
// constrained, its crossings with the horizontal and the vertical line
// through the drag start. aSourcePoint is the outline point the line runs
// through, or null.
void SnapToGuideline(const TSnapContext& aContext, TDragData& aDragData, const TGuideline& aGuideline,
                     TTrueTypePoint* aSourcePoint, bool aConstrained);
void SnapToGuidelines(const TSnapContext& aContext, TDragData& aDragData);
void SnapToGridLines(const TSnapContext& aContext, TDragData& aDragData);
// Offers the points of aContour that are not selected (and the grabbed
// point itself) and the horizontal and vertical lines through its
// unselected on-curve points. aElementIndex is the contour's element index
// in its outline, as point selections count; aSelection may be null.
void SnapToContourPoints(const TSnapContext& aContext, TDragData& aDragData, const TContour& aContour,
                         int32_t aElementIndex, const TPointSelection* aSelection);
// The active outline's points (when the project snaps to elements, or in
// the knife tool) and a master's simple background outline (when shown and
// the project snaps to the background).
void SnapToOutlinePoints(const TSnapContext& aContext, TDragData& aDragData);
void ResolveSnap(const TSnapContext& aContext, TDragData& aDragData);
void SnapDragToGuides(const TSnapContext& aContext, TDragData& aDragData);
// The point-move actions of the modifier keys, after the full snapping
// sequence has run.
TPointActions PointActionsForShift(TShiftState aShift);
TPointActions SnapPointsDrag(const TSnapContext& aContext, TDragData& aDragData);
// Snaps the edges of the selected elements' box to guidelines and grid.
void SnapElementsDrag(const TSnapContext& aContext, TDragData& aDragData);
// Box-edge candidates: the end points that put an edge of aBox (where it
// was at the drag start) onto a horizontal or vertical line.
void SnapBoxToGuidelines(const TSnapContext& aContext, TDragData& aDragData, const TDoubleRect& aBox);
void SnapBoxToGrid(const TSnapContext& aContext, TDragData& aDragData, const TDoubleRect& aBox);
// A guideline being created or moved: the end rounded to whole units, then
// the on-curve points of the outline at the same y (horizontal modes) or x
// (vertical modes).
void SnapGuidelineDrag(const TSnapContext& aContext, TDragData& aDragData);
void SnapPointsForGuideline(const TSnapContext& aContext, TDragData& aDragData);

// ---- resize handles
// aSearchRect, aPointer and the best distances aDistH (horizontal lines)
// and aDistV (vertical lines) are canvas pixels; aReferenceLine and
// aEndPoint are units. A line closer than the best of its kind moves
// aEndPoint onto it (its crossing with the reference line when
// aUseCrossing, else its point nearest aEndPoint); a diagonal line must
// beat both. True when aEndPoint moved.
bool TestResizeSnapLine(const TSnapContext& aContext, const TGuideline& aLine, const TRect& aSearchRect,
                        TWorkingPoint aHandle, const TLineDouble& aReferenceLine, const TPoint& aPointer,
                        bool aUseCrossing, TCoordinatePoint& aEndPoint, double& aDistH, double& aDistV);
bool SnapResizeToGuidelines(const TSnapContext& aContext, const TRect& aSearchRect, TWorkingPoint aHandle,
                            const TLineDouble& aReferenceLine, const TPoint& aPointer, bool aUseCrossing,
                            TCoordinatePoint& aEndPoint, double& aDistH, double& aDistV);
// Over the grid lines drawn at the current zoom (the step of GridStep).
bool SnapResizeToGrid(const TSnapContext& aContext, const TRect& aSearchRect, TWorkingPoint aHandle,
                      const TLineDouble& aReferenceLine, const TPoint& aPointer, bool aUseCrossing,
                      TCoordinatePoint& aEndPoint, double& aDistH, double& aDistV);

}  // namespace vc
