#pragma once
// The transform panel's arithmetic, free of widgets: which reference point
// the nine position buttons stand for, the aspect-ratio lock and the value
// of a box that accepts a formula.
//
// A rectangle in font units has its Top field at the lower edge, so the
// buttons, named after where they sit on screen, map crosswise: the lower
// left button is wpLeftTop, the upper left one wpLeftBottom.

#include <array>
#include <optional>
#include <string>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

// The nine buttons, numbered so that button k stands for TWorkingPoint k.
enum class TPositionButton : uint8_t {
  pbLeftBottom, pbBottom, pbRightBottom, pbRight, pbRightTop, pbTop, pbLeftTop, pbLeft, pbMiddle
};
constexpr int kPositionButtonCount = 9;
using TPositionButtonStates = std::array<bool, kPositionButtonCount>;

// The reference point of the checked buttons. The buttons are read in a
// fixed order and a later match wins: right, upper right, top, upper left
// (the first checked one), then lower left, bottom, lower right (the first
// checked one), then left, then the middle; nothing checked is wpCenter.
TWorkingPoint WorkingPointOfButtons(const TPositionButtonStates& aChecked);
// The button of a reference point; none for wpNone and wpControlPoint.
std::optional<TPositionButton> ButtonOfWorkingPoint(TWorkingPoint aPoint);

// The locked partner of an edited value: aEdited scaled by the proportion
// aShownOther / aShownEdited of the selection as last shown (aShownOther
// itself when aShownEdited is 0).
double LockedPartner(double aEdited, double aShownEdited, double aShownOther);

// The value of a box that accepts a formula: numbers, + - * /, parentheses,
// min, max, abs and round, rounded to an integer (halves to even). An empty
// text gives aCurrent; a text that is no valid formula gives nothing.
std::optional<double> EvaluateNumberText(const std::string& aText, double aCurrent);

}  // namespace vc
