#pragma once
// The rules of the glyph editor's pointer state machine that do not need
// the controller's state: which started mode a press mode turns into once
// the pointer has travelled past the drag threshold (and of which kind
// that threshold is), the default cursor of each mode, the cursors of the
// selection-box handles, the marquee zoom factor, the metric-line hit
// test, the keyboard stepping through elements and points, and the hit
// test of placed path decorations.
//
// The controller's MouseDown, MouseMove and MouseUp decide with these;
// cursors are the numbers of editor_cursor_numbers.h, positions canvas
// pixels (y down) unless a name says units. Nothing here changes a font.

#include <cstdint>
#include <string>

#include "editor/glyph_edit_view.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/kbl_system.h"

namespace vc {

class TDragData;

// The pointer buttons, as the window reports them.
enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
class TDecorationHitContoursV2;
class TGlyphLayerSelection;
class TOutlineElements;

// The drag step of a press mode: the pointer must travel past the drag
// threshold of ThresholdKind (1 an active layer exists, 2 always, 3 and 4
// an unlocked master, 5 an unlocked helper layer or master) to enter
// Started.
struct TDragTransition {
  int32_t ThresholdKind = 0;
  TGlyphMode Started = TGlyphMode::GM_None;
};
// False for modes that a drag does not advance (started modes, tools
// whose presses start at once, the pen, which has its own rules).
bool DragTransitionOf(TGlyphMode aMode, TDragTransition& aTransition);

// The cursor of a mode before the pointer's own tests: the zoom tool shows
// zoom out when Alt differs from aZoomOutDefault (the marquee zoom only
// follows aZoomOutDefault), the new-object tool the rectangle or ellipse;
// 0 for modes without one.
int32_t ModeDefaultCursor(TGlyphMode aMode, TShiftState aShift, bool aZoomOutDefault, bool aEllipse);
// The cursor of a scale handle (0 for the centre, the control point and
// none). Handle names follow the selection box: Top is the smaller y in
// font units, so wpLeftTop is the lower left corner on screen.
int32_t ScaleHandleCursor(TWorkingPoint aHandle);
// The cursor of a handle in the rotate-and-skew tool: corners rotate, the
// top and bottom edges skew horizontally, the sides vertically, the
// control point moves (0 for the centre and none).
int32_t RotateSkewHandleCursor(TWorkingPoint aHandle);

// The zoom factor of a marquee from aFirst to aLast on a canvas of
// aWidth x aHeight pixels less aRulerSize: the axis whose span fills the
// larger share of the usable canvas decides. aDegenerateGuard (the
// temporary marquee zoom) gives 100000 for a span under half a pixel on
// that axis; aInvert (its zoom-out variant) inverts the factor (100000
// for a factor within 1e-7 of 0). The window clamps the result.
double MarqueeZoomFactor(const TPoint& aFirst, const TPoint& aLast, int32_t aWidth, int32_t aHeight,
                         int32_t aRulerSize, double aZoom, bool aDegenerateGuard, bool aInvert);

// Whether the canvas point lies within aMarginPixels (measured in units at
// the view's zoom) of the line through aLinePointUnits at aAngleDegrees.
bool PointNearLine(const IGlyphEditView& aView, const TPoint& aCanvasPoint, const TCoordinatePoint& aLinePointUnits,
                   double aAngleDegrees, int32_t aMarginPixels);

// The metric lines of the active layer as the pointer tests them, font
// units: the side-bearing positions (caret offset included) and the
// vertical offset and advance height.
struct TMetricLineHitData {
  bool ShowLeft = false;    // the left side-bearing line is among the shown lines
  bool ShowRight = false;
  bool ShowTop = false;     // vertical metrics and the top line shown
  bool ShowBottom = false;
  double LeftX = 0;         // left side bearing + caret offset
  double RightX = 0;        // right side bearing + caret offset
  double ItalicAngle = 0;   // degrees; the side-bearing lines run at 90 + it
  double VerticalOffset = 0;
  double AdvanceHeight = 0;
};
// aLine: 1 left, 2 right, 3 top, 4 bottom; any other value false.
bool HitMetricLine(const IGlyphEditView& aView, const TMetricLineHitData& aData, const TPoint& aCanvasPoint,
                   int32_t aLine, int32_t aMarginPixels);

// The status text while a guideline is turned: its first point (the drag
// data's guideline position, rounded) and its angle in degrees.
std::string DiagonalGuidelineStatusText(const TDragData& aDrag);

// Tab-stepping: in element mode the element after (aForward) or before
// the first selected one, cyclically, or the first element when none is
// selected, the contour mode becoming csmResize; in point mode the point
// after or before the first selected point on its own contour (a
// component's point does not step), or the first point when none is
// selected. aReplace empties the selection before the new item goes to
// its front. Other modes: nothing. True when the selection changed.
bool StepSelectedItem(const TOutlineElements& aElements, TGlyphLayerSelection& aSelection,
                      TElementSelectionMode aMode, bool aForward, bool aReplace);

// The placed path decoration under a point: the index of the first record
// whose contour passes within aHitDistance units of aPointUnits, -1 for
// none (also without a list).
int32_t DecorationHitAt(const TDecorationHitContoursV2* aHitContours, const TCoordinatePoint& aPointUnits,
                        double aHitDistance);

}  // namespace vc
