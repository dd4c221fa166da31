/*
 * Computes reference points, locked values and formula results from its arguments alone; the
 * button conversions are bare ordinal casts in both directions, so TPositionButton and the first
 * nine TWorkingPoint values must keep the same order.
 */
#include "views/transform_panel_math.h"

#include "outline/basic_expression.h"

namespace vc {

namespace {
using B = TPositionButton;

std::optional<TWorkingPoint> FirstChecked(const TPositionButtonStates& aChecked, std::initializer_list<B> aButtons) {
  for (B button : aButtons)
    if (aChecked[static_cast<size_t>(button)]) return static_cast<TWorkingPoint>(button);
  return std::nullopt;
}
}  // namespace

TWorkingPoint WorkingPointOfButtons(const TPositionButtonStates& aChecked) {
  TWorkingPoint result = FirstChecked(aChecked, {B::pbRight, B::pbRightTop, B::pbTop, B::pbLeftTop})
                             .value_or(TWorkingPoint::wpCenter);
  // Each later group overwrites the result only when it has a match: with pbTop and pbLeftBottom
  // both checked, pbTop is found first and pbLeftBottom then replaces it.
  if (auto lower = FirstChecked(aChecked, {B::pbLeftBottom, B::pbBottom, B::pbRightBottom})) result = *lower;
  if (auto left = FirstChecked(aChecked, {B::pbLeft})) result = *left;
  if (auto middle = FirstChecked(aChecked, {B::pbMiddle})) result = *middle;
  return result;
}

std::optional<TPositionButton> ButtonOfWorkingPoint(TWorkingPoint aPoint) {
  const int ordinal = static_cast<int>(aPoint);
  if (ordinal < 0 || ordinal >= kPositionButtonCount) return std::nullopt;
  return static_cast<TPositionButton>(ordinal);
}

double LockedPartner(double aEdited, double aShownEdited, double aShownOther) {
  return MulDivDouble(aEdited, aShownEdited, aShownOther);
}

std::optional<double> EvaluateNumberText(const std::string& aText, double aCurrent) {
  if (aText.empty()) return aCurrent;
  TBasicExpression expression(nullptr, TExpressionDestination::edAW);
  // A failed parse returns nullopt, not 0, so that the caller can tell bad text from a typed zero.
  if (!expression.Process(aText)) return std::nullopt;
  return static_cast<double>(expression.Value());
}

}  // namespace vc
