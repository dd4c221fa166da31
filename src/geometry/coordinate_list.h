#pragma once
// A growable list of coordinate points with duplicate-aware adding, perimeter
// length, even resampling along the closed polyline, sorting and extremes.

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

class TCoordinateList {
public:
  using const_iterator = std::vector<TCoordinatePoint>::const_iterator;
  using iterator = std::vector<TCoordinatePoint>::iterator;

  TCoordinateList() = default;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  const TCoordinatePoint& operator[](int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  TCoordinatePoint& operator[](int32_t aIndex) { return fItems.at(static_cast<size_t>(aIndex)); }
  const TCoordinatePoint& First() const { return fItems.at(0); }
  const TCoordinatePoint& Last() const { return fItems.at(fItems.size() - 1); }
  int32_t Add(const TCoordinatePoint& aPoint) {
    fItems.push_back(aPoint);
    return Count() - 1;
  }
  void Insert(int32_t aIndex, const TCoordinatePoint& aPoint);
  void Delete(int32_t aIndex);
  void Clear() { fItems.clear(); }
  const std::vector<TCoordinatePoint>& Items() const { return fItems; }

  iterator begin() { return fItems.begin(); }
  iterator end() { return fItems.end(); }
  const_iterator begin() const { return fItems.begin(); }
  const_iterator end() const { return fItems.end(); }

  // Appends unless the last point lies within 0.1 of aPoint in both x and y.
  void AddCoordinateSpecial(const TCoordinatePoint& aPoint);
  // Appends unless a point with bit-for-bit the same x and y is present.
  void AddCoordinateUnique(const TCoordinatePoint& aPoint);
  // Some point equals aPoint within 1e-7 per coordinate.
  bool HasEqual(const TCoordinatePoint& aPoint) const;
  // Perimeter of the closed polyline (closing edge included); 0 when empty.
  double PointLength() const;
  // Appends aCount points spaced evenly by length along the closed polyline
  // to aTarget (with AddCoordinateSpecial).
  void AddPointsByLength(TCoordinateList& aTarget, int32_t aCount) const;
  void SortHorizontal();  // by x, then y
  void SortVertical();    // by y, then x
  TCoordinatePoint PointMostLeft();
  TCoordinatePoint PointMostRight();
  TCoordinatePoint PointMostTop();
  TCoordinatePoint PointCenterLeft();
  // With more than one point: drops the last when it lies within 0.1 of the first.
  void RemoveLastIfEqualToFirst();

private:
  std::vector<TCoordinatePoint> fItems;
};

}  // namespace vc
