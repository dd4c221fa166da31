/*
 * Turns a press and its pointer movement into kerning or anchor values without keeping any state:
 * the caller holds the action, the start point and the values at the press. A hit test yields a
 * Start action, StartedAction its running form, and DragDelta the movement in font units that the
 * value functions apply. Canvas y grows downwards and font y upwards, so a delta keeps the canvas
 * direction until those functions flip it.
 */
#include "designer/visual_glyph_view_drag.h"

#include <cmath>
#include <cstdlib>

#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// Nearest integer, halves to even (the default rounding mode).
int32_t RoundEven(double aValue) { return static_cast<int32_t>(std::nearbyint(aValue)); }

}  // namespace

TUserActionKerning StartedAction(TUserActionKerning aAction) {
  using A = TUserActionKerning;
  switch (aAction) {
    case A::UA_KerningMoveLeftAdvanceStart: return A::UA_KerningMoveLeftAdvanceStarted;
    case A::UA_KerningMoveLeftPlacementStart: return A::UA_KerningMoveLeftPlacementStarted;
    case A::UA_KerningMoveRightAdvanceStart: return A::UA_KerningMoveRightAdvanceStarted;
    case A::UA_KerningMoveRightPlacementStart: return A::UA_KerningMoveRightPlacementStarted;
    case A::UA_MarkMoveAnchorStart: return A::UA_MarkMoveAnchorStarted;
    default: return aAction;
  }
}

bool IsStarted(TUserActionKerning aAction) {
  using A = TUserActionKerning;
  return aAction == A::UA_KerningMoveLeftAdvanceStarted || aAction == A::UA_KerningMoveLeftPlacementStarted ||
         aAction == A::UA_KerningMoveRightAdvanceStarted || aAction == A::UA_KerningMoveRightPlacementStarted ||
         aAction == A::UA_MarkMoveAnchorStarted;
}

int32_t FontToCanvasX(const TDesignerViewport& aViewport, double aX) {
  return RoundEven((aX - aViewport.ViewOffsetX()) * aViewport.Zoom());
}

int32_t FontToCanvasY(const TDesignerViewport& aViewport, double aY) {
  return -RoundEven((aY + aViewport.ViewOffsetY()) * aViewport.Zoom());
}

// The drawn origin already contains the view offsets, so only the zoom is undone. The result stays
// fractional, and the zoom must not be zero.
void CanvasToGlyph(const TDesignerViewport& aViewport, int32_t aX, int32_t aY, TViewPoint aOrigin, double& aGlyphX,
                   double& aGlyphY) {
  aGlyphX = (aX - aOrigin.X) / aViewport.Zoom();
  aGlyphY = -(aY - aOrigin.Y) / aViewport.Zoom();
}

double GridStep(int32_t aPPI, double aZoom) {
  double step = ScaleToPPI(25, aPPI) * aZoom;
  // The floor also guarantees that the doubling below ends, since a step of 0 would never grow.
  if (step <= 1) step = 1;
  const int32_t least = ScaleToPPI(10, aPPI);
  while (step < least) step *= 2;
  return step;
}

int32_t DragDistance(int32_t aPPI) { return ScaleToPPI(4, aPPI); }

// Each axis is compared by itself and strictly: with a distance of 4, moving 4 pixels is not yet a
// drag, 5 is.
bool PastDragDistance(TViewPoint aStart, TViewPoint aNow, int32_t aDistance) {
  return std::abs(aNow.X - aStart.X) > aDistance || std::abs(aNow.Y - aStart.Y) > aDistance;
}

// At zoom 0.5 a move of (6, -10) pixels gives (12, -20) units, and Shift reduces that to (0, -20).
// A tie keeps x.
TViewPoint DragDelta(TViewPoint aStart, TViewPoint aNow, double aZoom, bool aShift) {
  TViewPoint d{RoundEven((aNow.X - aStart.X) / aZoom), RoundEven((aNow.Y - aStart.Y) / aZoom)};
  if (aShift) {
    if (std::abs(d.Y) > std::abs(d.X))
      d.X = 0;
    else
      d.Y = 0;
  }
  return d;
}

TUserActionKerning HitTestSingle(const TSingleHit& aHit) {
  using A = TUserActionKerning;
  if (!aHit.Valid || !aHit.AtMaster || !aHit.HasLayer || !aHit.OnGlyph) return A::UA_KerningNone;
  if (aHit.Ctrl && aHit.Mask.AnyPlacement()) return A::UA_KerningMoveLeftPlacementStart;
  return aHit.Mask.XAdvance ? A::UA_KerningMoveLeftAdvanceStart : A::UA_KerningNone;
}

TUserActionKerning HitTestPair(const TPairHit& aHit) {
  using A = TUserActionKerning;
  if (!aHit.Valid || !aHit.AtMaster || !aHit.Selected) return A::UA_KerningNone;
  if (aHit.Basic) return aHit.RightToLeft ? A::UA_KerningMoveRightAdvanceStart : A::UA_KerningMoveLeftAdvanceStart;
  // Where the glyphs overlap the first one wins. Ctrl without an enabled placement field falls
  // through to the advance drag.
  if (aHit.OnFirst) {
    if (aHit.Ctrl && aHit.First.AnyPlacement()) return A::UA_KerningMoveLeftPlacementStart;
  } else {
    if (!aHit.HasSecondLayer || !aHit.OnSecond) return A::UA_KerningNone;
    if (aHit.Ctrl && aHit.Second.AnyPlacement()) return A::UA_KerningMoveRightPlacementStart;
  }
  // The writing direction, not the glyph that was hit, decides whose advance is dragged.
  if (!aHit.RightToLeft) return aHit.First.XAdvance ? A::UA_KerningMoveLeftAdvanceStart : A::UA_KerningNone;
  return aHit.Second.XAdvance ? A::UA_KerningMoveRightAdvanceStart : A::UA_KerningNone;
}

TUserActionKerning HitTestMark(const TMarkHit& aHit) {
  using A = TUserActionKerning;
  if (!aHit.AtMaster || !aHit.AnchorsSet) return A::UA_KerningNone;
  // Tested before the marker, so an unlocked second glyph lying over the anchor takes the press.
  if (!aHit.LockSecond && aHit.HasSecondLayer && aHit.OnSecond) return A::UA_KerningMoveLeftPlacementStart;
  if (!aHit.LockFirst && aHit.OnAnchor) return A::UA_MarkMoveAnchorStart;
  return A::UA_KerningNone;
}

TKerningValues AdvanceDragValues(TKerningValues aCurrent, TViewPoint aInitial, TViewPoint aDelta, bool aRightToLeft) {
  // Built from the value at the press plus the whole delta, so repeated moves don't accumulate.
  aCurrent.XAdvance = aInitial.X + aDelta.X;
  if (aRightToLeft) aCurrent.XPlacement = aInitial.X + aDelta.X;
  return aCurrent;
}

TKerningValues PlacementDragValues(TKerningValues aCurrent, TViewPoint aInitial, TViewPoint aDelta,
                                   const TKerningValueMask& aMask) {
  // A disabled field is set back to its value at the press, not left at aCurrent's.
  aCurrent.XPlacement = aInitial.X + (aMask.XPlacement ? aDelta.X : 0);
  aCurrent.YPlacement = aInitial.Y - (aMask.YPlacement ? aDelta.Y : 0);
  return aCurrent;
}

TMarkDragAnchors MarkDragAnchors(TUserActionKerning aAction, TViewPoint aFirst, TViewPoint aSecond, TViewPoint aDelta,
                                 bool aLockSecond) {
  TMarkDragAnchors r{aFirst, aSecond};
  if (aAction == TUserActionKerning::UA_KerningMoveLeftPlacementStarted) {
    // The signs are opposite to the marker drag's: shifting the glyph right lowers its own
    // anchor's x. From (100, 50), a delta of (10, -20) gives (90, 30).
    r.Second = {aSecond.X - aDelta.X, aSecond.Y + aDelta.Y};
    r.WriteSecond = true;
  } else if (aAction == TUserActionKerning::UA_MarkMoveAnchorStarted) {
    r.First = {aFirst.X + aDelta.X, aFirst.Y - aDelta.Y};
    r.WriteFirst = true;
    // Moving both anchors equally keeps their difference, and with it the second glyph's offset
    // from the first.
    if (!aLockSecond) {
      r.Second = {aSecond.X + aDelta.X, aSecond.Y - aDelta.Y};
      r.WriteSecond = true;
    }
  }
  return r;
}

}  // namespace vc
