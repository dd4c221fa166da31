#pragma once
// The numbers behind a glyph window's context panels, Qt-free: the scale
// of a smart component's axis slider, and the stroke panel's state for a
// selection of paths with the attributes it writes back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outline/outline_element.h"

namespace vc {

// ---- smart component sliders

// A slider's integer range for an axis [aMin, aMax] and the scale between
// axis values and slider positions (round(1000 / (max - min)), computed in
// double and at most 10^6; 1 for an empty or inverted range or a scale
// that comes out at most 0). The bounds are clamped to the int range.
struct TSmartSliderRange {
  int32_t Min = 0;
  int32_t Max = 0;
  double Scale = 1;
};
TSmartSliderRange SmartSliderRange(double aMin, double aMax);
// round(Scale * aValue), clamped to the slider's range.
int32_t SmartSliderPosition(const TSmartSliderRange& aRange, double aValue);
// The axis value of a slider position: aMin + (position - Min) / (Max - Min)
// * (aMax - aMin); aMin for a slider of one point.
double SmartSliderValue(const TSmartSliderRange& aRange, int32_t aPosition, double aMin, double aMax);
// "name [min - max] (default)", numbers without decimals.
std::string SmartSliderCaption(const std::string& aName, double aMin, double aMax, double aDefault);

// ---- the stroke panel

enum class TCheckState : uint8_t { csUnchecked, csChecked, csGrey };

// What the panel shows for the selected paths; an empty optional is a
// control without a value ("Multiple").
struct TStrokePanelState {
  TCheckState Stroked = TCheckState::csUnchecked;
  bool StrokedGreyAllowed = false;
  std::optional<double> Width, Height;
  // 0 "Left", 1 "Center", 2 "Right".
  std::optional<int32_t> PosItem;
  // The user picked a position since the panel was filled.
  bool PosEdited = false;
  std::optional<TCapKind> CapStart, CapEnd;
  TCheckState Fill = TCheckState::csUnchecked;
  bool FillGreyAllowed = false;
  // Width, height, position, caps and fill are editable.
  bool DetailsEnabled() const { return Stroked != TCheckState::csUnchecked; }
};

// The panel for the paths' attributes (the first decides where all agree).
TStrokePanelState StrokePanelOf(const std::vector<TStrokeAttrs>& aAttrs);
// The position list's item of a Pos value (1 left, 0 centre, -1 right;
// any other value shows "Center") and back.
int32_t StrokePosItem(int32_t aPos);
int32_t StrokePosOfItem(int32_t aItem);
// "Stroked" clicked into aChecked: the grey state is gone; checked with a
// width of at most 0 makes it 50, and a height of at most 0 makes it 50.
void StrokedClicked(TStrokePanelState& aState, bool aChecked);
// The attributes of one path from its attributes before the edit.
TStrokeAttrs BuildStrokeAttrs(const TStrokeAttrs& aOriginal, const TStrokePanelState& aState);

}  // namespace vc
