#pragma once
// What the designer's visual glyph view decides without drawing: the
// font-to-pixel mapping over the shared viewport, the grid step, the drag
// threshold, which drag a press starts on the single, pair and mark pages
// (from what lies under the pointer and which value fields the page has
// enabled), and the values a running drag writes. Qt-free, so the view's
// behaviour is tested before the pages that fill the masks exist.
//
// Rounding is to the nearest integer, halves to even.

#include <cstdint>

#include "designer/opentypedesigner_zoom.h"

namespace vc {

// The drag in progress. A "Start" member is a pressed button that has not
// moved past the threshold yet; its "Started" successor is a running drag.
// The mark page's glyph drag uses the left placement members.
enum class TUserActionKerning : uint8_t {
  UA_KerningNone,
  UA_KerningMoveLeftAdvanceStart,
  UA_KerningMoveLeftAdvanceStarted,
  UA_KerningMoveLeftPlacementStart,
  UA_KerningMoveLeftPlacementStarted,
  UA_KerningMoveRightAdvanceStart,
  UA_KerningMoveRightAdvanceStarted,
  UA_KerningMoveRightPlacementStart,
  UA_KerningMoveRightPlacementStarted,
  UA_MarkMoveAnchorStart,
  UA_MarkMoveAnchorStarted,
  UA_Kerning_Bla,
};

// The "Started" successor of a "Start" member; others unchanged.
TUserActionKerning StartedAction(TUserActionKerning aAction);
bool IsStarted(TUserActionKerning aAction);

// The value fields of one value record that its page lets the user edit.
struct TKerningValueMask {
  bool XAdvance = false;
  bool XPlacement = false;
  bool YPlacement = false;
  bool AnyPlacement() const { return XPlacement || YPlacement; }
};

struct TViewPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TViewPoint&) const = default;
};

// Font units to canvas pixels over aViewport, and a pixel back to a
// glyph's own units relative to a drawn origin.
int32_t FontToCanvasX(const TDesignerViewport& aViewport, double aX);
int32_t FontToCanvasY(const TDesignerViewport& aViewport, double aY);
void CanvasToGlyph(const TDesignerViewport& aViewport, int32_t aX, int32_t aY, TViewPoint aOrigin, double& aGlyphX,
                   double& aGlyphY);

// The grid step in pixels: 25 units (scaled to aPPI) at aZoom, at least 1,
// doubled while below 10 pixels (scaled).
double GridStep(int32_t aPPI, double aZoom);
// The drag threshold: 4 pixels scaled to aPPI.
int32_t DragDistance(int32_t aPPI);
// The pointer has moved past aDistance on either axis.
bool PastDragDistance(TViewPoint aStart, TViewPoint aNow, int32_t aDistance);
// The drag in font units: each axis rounded from pixels / zoom; with Shift
// only the dominant axis counts (dy only when strictly larger).
TViewPoint DragDelta(TViewPoint aStart, TViewPoint aNow, double aZoom, bool aShift);

// The single page's press: nothing unless the record is valid at a master
// with a glyph layer and the pointer is on the glyph; then with Ctrl and a
// placement field enabled a placement drag, else an advance drag when the
// X advance is enabled.
struct TSingleHit {
  bool Valid = false;
  bool AtMaster = false;
  bool HasLayer = false;
  bool OnGlyph = false;
  bool Ctrl = false;
  TKerningValueMask Mask;
};
TUserActionKerning HitTestSingle(const TSingleHit& aHit);

// The pair page's press (see the view's unit for the order of the rules):
// a basic subtable drags the kerning anywhere (Ctrl ignored).
struct TPairHit {
  bool Valid = false;
  bool AtMaster = false;
  bool Selected = false;
  bool Basic = false;
  bool RightToLeft = false;
  bool OnFirst = false;
  bool HasSecondLayer = false;
  bool OnSecond = false;
  bool Ctrl = false;
  TKerningValueMask First;
  TKerningValueMask Second;
};
TUserActionKerning HitTestPair(const TPairHit& aHit);

// The mark page's press: the second glyph when its Lock box is clear and
// the pointer is on it, else the anchor marker when the first Lock box is
// clear and the pointer is in its hit box.
struct TMarkHit {
  bool AtMaster = false;
  bool AnchorsSet = false;
  bool LockFirst = false;
  bool LockSecond = false;
  bool HasSecondLayer = false;
  bool OnSecond = false;
  bool OnAnchor = false;
};
TUserActionKerning HitTestMark(const TMarkHit& aHit);

// One value record's four coordinates.
struct TKerningValues {
  int32_t XAdvance = 0;
  int32_t YAdvance = 0;
  int32_t XPlacement = 0;
  int32_t YPlacement = 0;
  bool operator==(const TKerningValues&) const = default;
};

// The record a running advance or placement drag writes: aCurrent with the
// dragged fields set from aInitial (the advances or the placements at the
// press) and the delta. An advance drag sets XAdvance (and, right to left,
// XPlacement too); a placement drag sets XPlacement and YPlacement (y grows
// upwards), each only when enabled in aMask.
TKerningValues AdvanceDragValues(TKerningValues aCurrent, TViewPoint aInitial, TViewPoint aDelta, bool aRightToLeft);
TKerningValues PlacementDragValues(TKerningValues aCurrent, TViewPoint aInitial, TViewPoint aDelta,
                                   const TKerningValueMask& aMask);

// The anchors a running mark-page drag writes from the anchors at the
// press: moving the second glyph changes only the second anchor; moving
// the anchor marker moves the first anchor and, with the second Lock box
// clear, the second anchor by the same distance.
struct TMarkDragAnchors {
  TViewPoint First;
  TViewPoint Second;
  bool WriteFirst = false;
  bool WriteSecond = false;
};
TMarkDragAnchors MarkDragAnchors(TUserActionKerning aAction, TViewPoint aFirst, TViewPoint aSecond, TViewPoint aDelta,
                                 bool aLockSecond);

}  // namespace vc
