/*
 * Converts between font values and the integers, optionals and check states that panel controls
 * hold; nothing is kept between calls. For sliders, SmartSliderRange runs first and its result
 * feeds SmartSliderPosition and SmartSliderValue, which needs the same axis bounds again. For
 * strokes, StrokePanelOf folds the selection into one state, StrokedClicked changes that state,
 * and BuildStrokeAttrs applies it to one path at a time, so a mixed field can leave each path's
 * own value alone.
 */
#include "views/glyph_window_panels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/utils_format.h"

namespace vc {

namespace {

int32_t ClampToInt(double aValue) {
  // std::clamp would pass NaN through, and casting NaN to int32_t is undefined, so it is caught
  // first.
  if (std::isnan(aValue)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(aValue, lo, hi));
}

constexpr double kMaxSliderScale = 1e6;

}  // namespace

TSmartSliderRange SmartSliderRange(double aMin, double aMax) {
  TSmartSliderRange r;
  // An axis 0..100 gets scale 10 and range 0..1000. An axis 0..3000 gives round(0.33) = 0, which
  // the next line raises to 1.
  double s = aMax > aMin ? std::round(1000.0 / (aMax - aMin)) : 1;
  if (!(s > 0)) s = 1;
  r.Scale = std::min(s, kMaxSliderScale);
  r.Min = ClampToInt(std::floor(r.Scale * aMin));
  r.Max = ClampToInt(std::ceil(r.Scale * aMax));
  if (r.Max < r.Min) r.Max = r.Min;
  return r;
}

int32_t SmartSliderPosition(const TSmartSliderRange& aRange, double aValue) {
  return std::clamp(ClampToInt(std::round(aRange.Scale * aValue)), aRange.Min, aRange.Max);
}

double SmartSliderValue(const TSmartSliderRange& aRange, int32_t aPosition, double aMin, double aMax) {
  if (aRange.Max <= aRange.Min) return aMin;
  // Interpolates over the integer range instead of dividing by Scale, so both ends land on the
  // axis bounds. For 0..0.3 the scale is 3333 and Max is 1000: position 1000 gives 0.3, while 1000
  // / 3333 would overshoot.
  return aMin + static_cast<double>(aPosition - aRange.Min) / (static_cast<double>(aRange.Max) - aRange.Min) *
                    (aMax - aMin);
}

std::string SmartSliderCaption(const std::string& aName, double aMin, double aMax, double aDefault) {
  return SafeFormat("%s [%.0f - %.0f] (%.0f)", {aName, aMin, aMax, aDefault});
}

int32_t StrokePosItem(int32_t aPos) {
  switch (aPos) {
    case 1: return 0;
    case -1: return 2;
    default: return 1;
  }
}

int32_t StrokePosOfItem(int32_t aItem) {
  switch (aItem) {
    case 0: return 1;
    case 2: return -1;
    default: return 0;
  }
}

TStrokePanelState StrokePanelOf(const std::vector<TStrokeAttrs>& aAttrs) {
  TStrokePanelState s;
  if (aAttrs.empty()) return s;
  const TStrokeAttrs& first = aAttrs.front();
  bool stroked = false, width = false, height = false, pos = false, capStart = false, capEnd = false, fill = false;
  for (const TStrokeAttrs& a : aAttrs) {
    // Compares only whether a stroke exists: widths 10 and 20 show a checked box with an empty
    // Width, widths 0 and 20 a grey one.
    stroked |= (a.Width > 0) != (first.Width > 0);
    width |= a.Width != first.Width;
    height |= a.Height != first.Height;
    pos |= a.Pos != first.Pos;
    capStart |= a.CapStart != first.CapStart;
    capEnd |= a.CapEnd != first.CapEnd;
    fill |= a.Fill != first.Fill;
  }
  s.StrokedGreyAllowed = stroked;
  s.Stroked = stroked ? TCheckState::csGrey : first.Width > 0 ? TCheckState::csChecked : TCheckState::csUnchecked;
  if (!width) s.Width = first.Width;
  if (!height) s.Height = first.Height;
  if (!pos) s.PosItem = StrokePosItem(first.Pos);
  if (!capStart) s.CapStart = first.CapStart;
  if (!capEnd) s.CapEnd = first.CapEnd;
  s.FillGreyAllowed = fill;
  s.Fill = fill ? TCheckState::csGrey : first.Fill ? TCheckState::csChecked : TCheckState::csUnchecked;
  return s;
}

void StrokedClicked(TStrokePanelState& aState, bool aChecked) {
  aState.StrokedGreyAllowed = false;
  aState.Stroked = aChecked ? TCheckState::csChecked : TCheckState::csUnchecked;
  if (!aChecked) return;
  // An empty Width, from mixed paths, is left alone; BuildStrokeAttrs then gives 50 to just the
  // paths whose own width is at most 0.
  if (aState.Width && *aState.Width <= 0) {
    aState.Width = 50;
    if (aState.Height && *aState.Height <= 0) aState.Height = 50;
  }
}

TStrokeAttrs BuildStrokeAttrs(const TStrokeAttrs& aOriginal, const TStrokePanelState& aState) {
  TStrokeAttrs a = aOriginal;
  if (aState.Width && !std::isnan(*aState.Width)) a.Width = *aState.Width;
  if (aState.Height && !std::isnan(*aState.Height)) a.Height = *aState.Height;
  // A Pos other than 1 or -1 shows as item 1, which maps back to 0, so it is written only after an
  // edit.
  if (aState.PosItem && aState.PosEdited) a.Pos = StrokePosOfItem(*aState.PosItem);
  if (aState.CapStart) a.CapStart = *aState.CapStart;
  if (aState.CapEnd) a.CapEnd = *aState.CapEnd;
  if (aState.Fill != TCheckState::csGrey) a.Fill = aState.Fill == TCheckState::csChecked;
  if (aState.Stroked == TCheckState::csUnchecked)
    a.Width = 0;
  else if (aState.Stroked == TCheckState::csChecked && a.Width <= 0)
    a.Width = 50;
  // Comes last because the width may only just have become 50 above.
  if (a.Width > 0 && a.Height <= 0) a.Height = a.Width;
  return a;
}

}  // namespace vc
