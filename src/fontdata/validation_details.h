#pragma once
// Findings attached to a validation problem: where in the glyph the problem
// lies (a component or contour, one point of a contour, or a coordinate),
// each with a caption for the validation panel.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TValidationDetail : public TObjectEx {
public:
  TValidationDetailTypes DetailTypes() const { return fDetailTypes; }
  const TCoordinatePoint& Coordinate() const { return fCoordinatePoint; }
  int32_t ElementIndex() const { return fElementIndex; }
  int32_t PointIndex() const { return fPointIndex; }

  // Adds the element kind; the other kinds stay.
  void StoreComponent(int32_t aElementIndex);
  // The finding points at a contour (a point kind is dropped).
  void StoreContour(int32_t aElementIndex);
  // The finding points at one point of a contour (an element kind is dropped).
  void StorePoint(int32_t aContourIndex, int32_t aPointIndex);
  void StoreCoordinate(const TCoordinatePoint& aCoordinatePoint);

  std::string TheCaption;

private:
  TValidationDetailTypes fDetailTypes;
  TCoordinatePoint fCoordinatePoint;
  int32_t fElementIndex = 0;
  int32_t fPointIndex = 0;
};

class TValidationDetails : public TObjectEx {
public:
  int Count() const { return static_cast<int>(TheList.size()); }
  // Raises EListError for an index outside 0 ... Count - 1.
  TValidationDetail* Get(int aIndex) const;

  TValidationDetail* Add(const std::string& aCaption);
  TValidationDetail* AddComponent(int32_t aElementIndex);
  TValidationDetail* AddContour(const std::string& aCaption, int32_t aContourIndex);
  // Caption "(x, y)" with one decimal, each at least four characters wide.
  void AddPoint(const TCoordinatePoint& aCoordinatePoint);
  // The coordinate is not stored: the finding points at the contour point.
  void AddPoint2(int32_t aContourIndex, int32_t aPointIndex, const TCoordinatePoint& aCoordinatePoint);
  void Clear() { TheList.clear(); }

private:
  std::vector<std::unique_ptr<TValidationDetail>> TheList;
};

}  // namespace vc
