/*
 * Builds the captioned findings of a validation problem. Each adding method first appends an empty
 * detail with its caption through Add and then lets one of the Store methods set the kind flags
 * together with the fields those flags describe. The list owns the details, and the pointers it
 * hands out stay good while further details are added, until the list is cleared or destroyed.
 */
#include "fontdata/validation_details.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

void TValidationDetail::StoreComponent(int32_t aElementIndex) {
  fDetailTypes.Include(TValidationDetailType::dtElement);
  fElementIndex = aElementIndex;
}

void TValidationDetail::StoreContour(int32_t aElementIndex) {
  // A coordinate kind stored earlier survives this, and fPointIndex keeps its old number, so
  // DetailTypes has to be asked before an index is used.
  fDetailTypes.Exclude(TValidationDetailType::dtElement).Exclude(TValidationDetailType::dtPoint);
  fDetailTypes.Include(TValidationDetailType::dtElement);
  fElementIndex = aElementIndex;
}

void TValidationDetail::StorePoint(int32_t aContourIndex, int32_t aPointIndex) {
  fDetailTypes.Exclude(TValidationDetailType::dtElement).Exclude(TValidationDetailType::dtPoint);
  fDetailTypes.Include(TValidationDetailType::dtPoint);
  fElementIndex = aContourIndex;
  fPointIndex = aPointIndex;
}

void TValidationDetail::StoreCoordinate(const TCoordinatePoint& aCoordinatePoint) {
  fDetailTypes.Include(TValidationDetailType::dtCoordinate);
  fCoordinatePoint = aCoordinatePoint;
}

TValidationDetail* TValidationDetails::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return TheList[static_cast<size_t>(aIndex)].get();
}

TValidationDetail* TValidationDetails::Add(const std::string& aCaption) {
  TheList.push_back(std::make_unique<TValidationDetail>());
  TheList.back()->TheCaption = aCaption;
  return TheList.back().get();
}

TValidationDetail* TValidationDetails::AddComponent(int32_t aElementIndex) {
  TValidationDetail* detail = Add(SafeFormat("Component index %d", {aElementIndex}));
  detail->StoreComponent(aElementIndex);
  return detail;
}

TValidationDetail* TValidationDetails::AddContour(const std::string& aCaption, int32_t aContourIndex) {
  TValidationDetail* detail = Add(aCaption);
  detail->StoreContour(aContourIndex);
  return detail;
}

void TValidationDetails::AddPoint(const TCoordinatePoint& aCoordinatePoint) {
  // Shown to the user: the user's decimal separator.
  std::string caption = SafeFormat("(%4.1f, %4.1f)", {aCoordinatePoint.X, aCoordinatePoint.Y});
  const char separator = UserDecimalSeparator();
  // Replacing every point is right because the format text itself holds none: 12.5 and 3 give
  // "(12.5,  3.0)", which becomes "(12,5,  3,0)" for a decimal comma.
  if (separator != '.') std::replace(caption.begin(), caption.end(), '.', separator);
  Add(caption)->StoreCoordinate(aCoordinatePoint);
}

void TValidationDetails::AddPoint2(int32_t aContourIndex, int32_t aPointIndex, const TCoordinatePoint&) {
  Add(SafeFormat("Contour index %d; point index %d", {aContourIndex, aPointIndex}))
      ->StorePoint(aContourIndex, aPointIndex);
}

}  // namespace vc
