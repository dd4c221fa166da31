/*
 * Keeps an ordered list of points that several methods read as a closed polygon, with an edge from
 * the last point back to the first. Perimeter, even spacing and closing-point removal depend on
 * that order, whereas the extreme-point queries sort the list in place and destroy it. Anything
 * that needs the outline must therefore run before them.
 */
#include "geometry/coordinate_list.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vc {

namespace {
bool Within01(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return std::fabs(a.X - b.X) <= 0.1 && std::fabs(a.Y - b.Y) <= 0.1;
}
}  // namespace

void TCoordinateList::Insert(int32_t aIndex, const TCoordinatePoint& aPoint) {
  // An index equal to Count() is allowed and appends; Delete refuses it.
  if (aIndex < 0 || aIndex > Count()) throw std::out_of_range("coordinate list insert index out of range");
  fItems.insert(fItems.begin() + aIndex, aPoint);
}

void TCoordinateList::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw std::out_of_range("coordinate list index out of range");
  fItems.erase(fItems.begin() + aIndex);
}

void TCoordinateList::AddCoordinateSpecial(const TCoordinatePoint& aPoint) {
  // Only the last stored point is compared. After (5, 5), a point at (5.05, 5) is dropped, and one
  // at (5.15, 5) is then kept because it is measured from 5, not from 5.05.
  if (!fItems.empty() && Within01(fItems.back(), aPoint)) return;
  fItems.push_back(aPoint);
}

void TCoordinateList::AddCoordinateUnique(const TCoordinatePoint& aPoint) {
  for (const TCoordinatePoint& p : fItems)
    if (p.X == aPoint.X && p.Y == aPoint.Y) return;
  fItems.push_back(aPoint);
}

bool TCoordinateList::HasEqual(const TCoordinatePoint& aPoint) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const TCoordinatePoint& p) { return p.IsEqual(aPoint); });
}

double TCoordinateList::PointLength() const {
  if (fItems.empty()) return 0;
  double len = 0;
  for (size_t i = 1; i < fItems.size(); ++i) len += PointDistance(fItems[i - 1], fItems[i]);
  // Adds the closing edge, so two points count their distance twice and a single point gives 0.
  return len + PointDistance(fItems.back(), fItems.front());
}

// aTarget must be another list, since appending to this one could invalidate the references a and
// b.
void TCoordinateList::AddPointsByLength(TCoordinateList& aTarget, int32_t aCount) const {
  if (fItems.empty() || aCount <= 0) return;
  const double total = PointLength();
  // An infinite or undefined perimeter would never let the walk below end.
  if (!std::isfinite(total)) return;
  const double step = total / aCount;
  aTarget.AddCoordinateSpecial(fItems.front());
  double target = step;
  double walked = 0;
  const size_t n = fItems.size();
  for (size_t e = 1; e <= n; ++e) {
    const TCoordinatePoint& a = fItems[e - 1];
    const TCoordinatePoint& b = fItems[e % n];
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    if (len2 > 1e-10) {
      while (true) {
        // target and walked are both measured from the first point. On a square of side 10 with
        // aCount 4, step is 10 and each edge yields its far corner, so the start can appear again
        // at the end.
        const double r = target - walked;
        if (r > len) break;
        const double f = r / len;
        aTarget.AddCoordinateSpecial(CoordinatePoint(a.X + f * dx, a.Y + f * dy));
        target += step;
      }
    }
    // Edges too short to divide by still count, keeping walked in line with the perimeter.
    walked += len;
  }
}

void TCoordinateList::SortHorizontal() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const TCoordinatePoint& a, const TCoordinatePoint& b) {
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
  });
}

void TCoordinateList::SortVertical() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const TCoordinatePoint& a, const TCoordinatePoint& b) {
    return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
  });
}

TCoordinatePoint TCoordinateList::PointMostLeft() {
  if (fItems.empty()) return TCoordinatePoint{};
  // Sorts the list itself. Among equal X the lowest Y comes first, so that point wins here, while
  // PointMostRight gets the highest.
  SortHorizontal();
  return fItems.front();
}

TCoordinatePoint TCoordinateList::PointMostRight() {
  if (fItems.empty()) return TCoordinatePoint{};
  SortHorizontal();
  return fItems.back();
}

TCoordinatePoint TCoordinateList::PointMostTop() {
  if (fItems.empty()) return TCoordinatePoint{};
  SortVertical();
  return fItems.back();
}

TCoordinatePoint TCoordinateList::PointCenterLeft() {
  if (fItems.empty()) return TCoordinatePoint{};
  SortHorizontal();
  if (fItems.size() == 1) return fItems.front();
  // The midpoint of the two leftmost points, whatever their distance from each other.
  return CoordinatePoint((fItems[0].X + fItems[1].X) / 2, (fItems[0].Y + fItems[1].Y) / 2);
}

void TCoordinateList::RemoveLastIfEqualToFirst() {
  // Removes at most one point and never the only one.
  if (fItems.size() > 1 && Within01(fItems.back(), fItems.front())) fItems.pop_back();
}

}  // namespace vc
