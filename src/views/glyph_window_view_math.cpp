/*
 * Keeps a view as a zoom plus two bar positions in pixels and derives unit coordinates from them
 * on demand. Scrolling and centring end in a bar's SetPosition, so the bar's range can limit where
 * a request lands. The ranges depend on zoom and canvas size: SetZoom refreshes them through
 * UpdateRanges, and SetCanvasSize does so when asked. The free functions only compute limits,
 * wheel actions and steps, and leave applying an action to the caller.
 */
#include "views/glyph_window_view_math.h"

#include <algorithm>
#include <cmath>

namespace vc {

double GlyphZoomValue(double aValue) {
  double v = static_cast<float>(aValue);
  // The negated test also catches NaN, which becomes the lower limit.
  if (!(v >= static_cast<float>(kMinGlyphZoom))) v = static_cast<float>(kMinGlyphZoom);
  if (v > kMaxGlyphZoom) v = kMaxGlyphZoom;
  return v;
}

void TGlyphScrollBarState::SetPosition(int64_t aValue) {
  // The value is limited in 64 bits before it is narrowed, so a large sum cannot wrap. Min must
  // not exceed Max, as std::clamp requires.
  Position = static_cast<int32_t>(std::clamp<int64_t>(aValue, Min, Max));
}

void SetGlyphScrollRange(TGlyphScrollBarState& aBar, int32_t aExtent, double aZoom) {
  // An extent of 800 gives a margin of 300. At zoom 0.2 the range is -2977..2977; at zoom 0.01 it
  // would run from 136 to -136, so the bar is disabled.
  const int32_t margin = aExtent * 3 / 8;
  const int64_t lo = RoundToInt(-16384 * aZoom + margin);
  const int64_t hi = RoundToInt(16383 * aZoom - margin);
  if (lo < hi) {
    aBar.Min = static_cast<int32_t>(lo);
    aBar.Max = static_cast<int32_t>(hi);
    aBar.Enabled = true;
    // The old position may lie outside the new range.
    aBar.SetPosition(aBar.Position);
  } else {
    aBar.Min = 0;
    aBar.Max = 1;
    aBar.Position = 0;
    aBar.Enabled = false;
  }
}

TGlyphWheelAction GlyphWheelAction(bool aDown, TShiftState aShift, int32_t aMouseX, int32_t aMouseY, int32_t aWidth,
                                   int32_t aHeight, double aZoom) {
  constexpr TShiftState kKeys = ShiftBit(TShiftStateItem::ssShift) | ShiftBit(TShiftStateItem::ssAlt) |
                                ShiftBit(TShiftStateItem::ssCtrl);
  const int32_t step = kGlyphScrollLargeChange / 3;
  TGlyphWheelAction action;
  // Other bits in aShift are dropped so that they cannot spoil the exact Shift test. Shift with
  // Alt fails that test and scrolls vertically.
  const TShiftState keys = aShift & kKeys;
  if (keys == ShiftBit(TShiftStateItem::ssShift)) {
    action.Kind = TGlyphWheelAction::wkScrollHorizontal;
    action.Delta = aDown ? -step : step;
  } else if (keys & ShiftBit(TShiftStateItem::ssCtrl)) {
    action.Kind = TGlyphWheelAction::wkZoom;
    const int32_t cx = aWidth / 2, cy = aHeight / 2;
    if (aDown) {
      action.Zoom = aZoom * 0.8;
      // The unit point under the mouse stays put if the centre moves by (mouse - centre) * (1 -
      // old zoom / new zoom): a factor of -0.25 here and 0.2 when zooming in. With the centre at
      // 400 and the mouse at 600, the points are 350 and 440. They are pixels at the old zoom, so
      // they must be converted to units before the zoom changes.
      action.ZoomPoint = {static_cast<int32_t>(cx - RoundToInt((aMouseX - cx) * 0.25)),
                          static_cast<int32_t>(cy - RoundToInt((aMouseY - cy) * 0.25))};
    } else {
      action.Zoom = aZoom / 0.8;
      action.ZoomPoint = {static_cast<int32_t>(cx + RoundToInt((aMouseX - cx) * 0.2)),
                          static_cast<int32_t>(cy + RoundToInt((aMouseY - cy) * 0.2))};
    }
  } else {
    action.Kind = TGlyphWheelAction::wkScrollVertical;
    action.Delta = aDown ? step : -step;
  }
  return action;
}

TPoint GlyphAutoScrollStep(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight) {
  TPoint step{0, 0};
  if (aX >= 0 && aX < aWidth && aY >= 0 && aY < aHeight) return step;
  if (aX < 0) step.X = -kGlyphScrollSmallChange;
  if (aX > aWidth) step.X = kGlyphScrollSmallChange;
  if (aY < 0) step.Y = -kGlyphScrollSmallChange;
  if (aY > aHeight) step.Y = kGlyphScrollSmallChange;
  return step;
}

bool GlyphAutoScrollIdle(TGlyphMode aMode) {
  // The guideline modes are tested as a range, so a mode inserted between GM_Guideline_First and
  // GM_Guideline_Last becomes idle too.
  return aMode == TGlyphMode::GM_None || aMode == TGlyphMode::GM_TextToolStart ||
         (aMode >= TGlyphMode::GM_Guideline_First && aMode <= TGlyphMode::GM_Guideline_Last);
}

void TGlyphWindowView::SetCanvasSize(int32_t aWidth, int32_t aHeight, bool aUpdateRanges) {
  fWidth = aWidth;
  fHeight = aHeight;
  if (aUpdateRanges) UpdateRanges();
}

void TGlyphWindowView::UpdateRanges() {
  // Without a height the ranges stay as they were, and SetPosition goes on limiting to them.
  if (!BarsVisible || fHeight <= 0) return;
  SetGlyphScrollRange(fV, fHeight, fZoom);
  SetGlyphScrollRange(fH, fWidth, fZoom);
}

bool TGlyphWindowView::SetZoom(double aValue) {
  if (aValue == fZoom) return false;
  const double v = GlyphZoomValue(aValue);
  // Needs the old zoom, so it is taken before fZoom changes. Positions are pixels and scale with
  // it: 400 at zoom 0.2 and 800 at 0.4 are both 2000 units. When zooming in, the wider ranges must
  // be set first or the scaled position would be cut off.
  const double ratio = v / fZoom;
  fZoom = v;
  UpdateRanges();
  fH.SetPosition(RoundToInt(fH.Position * ratio));
  fV.SetPosition(RoundToInt(fV.Position * ratio));
  return true;
}

// Dividing by 2.0 keeps the half pixel of an odd width. The setters invert this but round to whole
// pixels, so a value read back can differ slightly.
double TGlyphWindowView::ScrollXUnits() const { return (fH.Position - fWidth / 2.0) / fZoom; }
double TGlyphWindowView::ScrollYUnits() const { return (fV.Position - fHeight / 2.0) / fZoom; }
void TGlyphWindowView::SetScrollXUnits(double aValue) { fH.SetPosition(RoundToInt(aValue * fZoom + fWidth / 2.0)); }
void TGlyphWindowView::SetScrollYUnits(double aValue) { fV.SetPosition(RoundToInt(aValue * fZoom + fHeight / 2.0)); }

float TGlyphWindowView::PixelToUnitX(float aX) const { return static_cast<float>(aX / fZoom + ScrollXUnits()); }
// Pixels grow downwards and units upwards, hence the signs. With height 600, position 0 and zoom
// 0.2, pixel 0 is 1500 units and pixel 300 is 0.
float TGlyphWindowView::PixelToUnitY(float aY) const { return static_cast<float>(-aY / fZoom - ScrollYUnits()); }
float TGlyphWindowView::UnitToPixelX(float aX) const { return static_cast<float>((aX - ScrollXUnits()) * fZoom); }
float TGlyphWindowView::UnitToPixelY(float aY) const { return static_cast<float>(-(aY + ScrollYUnits()) * fZoom); }

void TGlyphWindowView::MovePixelToCentre(const TPointF& aPixel) {
  const double cx = PixelToUnitX(fWidth / 2.0f), cy = PixelToUnitY(fHeight / 2.0f);
  const double qx = PixelToUnitX(aPixel.X), qy = PixelToUnitY(aPixel.Y);
  const double sx = ScrollXUnits(), sy = ScrollYUnits();
  SetScrollXUnits(sx - cx + qx);
  // The vertical scroll value is negated, so the shift has the opposite sign to the horizontal
  // one.
  SetScrollYUnits(sy + cy - qy);
}

void TGlyphWindowView::CenterCoordinate(const TPointF& aPointUnits, int32_t aRuler) {
  // The middle of the area beside the ruler: width 820 with a ruler of 20 gives pixel 420.
  const double px = PixelToUnitX(static_cast<float>(aRuler + (fWidth - aRuler) / 2.0));
  const double py = PixelToUnitY(static_cast<float>(aRuler + (fHeight - aRuler) / 2.0));
  const double sx = ScrollXUnits(), sy = ScrollYUnits();
  SetScrollXUnits(sx - px + aPointUnits.X);
  SetScrollYUnits(sy + py - aPointUnits.Y);
}

void TGlyphWindowView::ScrollByUnits(float aDX, float aDY) {
  if (std::fabs(aDX) > 1e-7f) SetScrollXUnits(ScrollXUnits() + aDX);
  if (std::fabs(aDY) > 1e-7f) SetScrollYUnits(ScrollYUnits() + aDY);
}

void TGlyphWindowView::ScrollByPixels(int32_t aDX, int32_t aDY) {
  // Widened first so that the addition cannot overflow before SetPosition limits it.
  if (aDX != 0) fH.SetPosition(static_cast<int64_t>(fH.Position) + aDX);
  if (aDY != 0) fV.SetPosition(static_cast<int64_t>(fV.Position) + aDY);
}

}  // namespace vc
