// The match collectors of the curve intersections.

#include <algorithm>
#include <cmath>

#include "geometry/intersecting.h"

namespace vc {

namespace {
// The bound is inclusive, and a NaN on either side gives false.
bool Within(double a, double b, double e) { return std::fabs(a - b) <= e; }

bool IsHeadOrTail(double t) { return SameValueE7(t, 0) || SameValueE7(t, 1); }

// Compares points only, so every match at an excluded point goes, whatever its curve parameter.
// The others keep their order.
template <typename M>
void ExcludeMatches(std::vector<M>& aMatches, const TCoordinateList& aExcludes) {
  if (aExcludes.Empty()) return;
  aMatches.erase(std::remove_if(aMatches.begin(), aMatches.end(),
                                [&](const M& m) {
                                  return std::any_of(aExcludes.begin(), aExcludes.end(),
                                                     [&](const TCoordinatePoint& p) {
                                                       return TIntersecting::SamePointEx(m.CrossPoint, p);
                                                     });
                                }),
                 aMatches.end());
}

// Walking down from the second-to-last match: of two neighbours less than 0.5
// apart, the second goes when the first one's key is below aHalf, else the
// first goes.
template <typename M, typename Key>
void MergeNeighbours(std::vector<M>& aMatches, Key aKey, double aHalf) {
  // The signed index lets lists of zero or one match skip the loop, where an unsigned size minus 2
  // would wrap round.
  for (int i = static_cast<int>(aMatches.size()) - 2; i >= 0; --i) {
    if (static_cast<size_t>(i + 1) >= aMatches.size()) continue;
    // Only neighbours are compared, so the caller sorts by the key first.
    if (TIntersecting::DistanceBetweenPoints(aMatches[i].CrossPoint, aMatches[i + 1].CrossPoint) < 0.5) {
      // The survivor is the one nearer its end of the key range. With aHalf 0.5, keys 0.20 and
      // 0.21 leave 0.20, while 0.80 and 0.81 leave 0.81.
      if (aKey(aMatches[i]) < aHalf)
        aMatches.erase(aMatches.begin() + i + 1);
      else
        aMatches.erase(aMatches.begin() + i);
    }
  }
}
}  // namespace

bool TIntersectingMatchLineBezier::IsEqual(const TIntersectingMatchLineBezier& aOther) const {
  return Within(CrossT, aOther.CrossT, 0.01) && TIntersecting::SamePoint(CrossPoint, aOther.CrossPoint, 0.01);
}

bool TIntersectingMatchBeziers::IsEqual(const TIntersectingMatchBeziers& aOther) const {
  return Within(CrossT1, aOther.CrossT1, 0.01) && Within(CrossT2, aOther.CrossT2, 0.01) &&
         TIntersecting::SamePoint(CrossPoint, aOther.CrossPoint, 0.01);
}

// ---------------------------------------------------------------------------

bool TIntersectingLineBezier::Exists(double aCrossT, const TCoordinatePoint& aCrossPoint) const {
  // A curve that passes through one point at t 0.2 and again at 0.8 has two different crossings,
  // so the point alone does not decide.
  return std::any_of(Match.begin(), Match.end(), [&](const TIntersectingMatchLineBezier& m) {
    return Within(m.CrossT, aCrossT, 0.01) && TIntersecting::SamePointEx(m.CrossPoint, aCrossPoint);
  });
}

// Keeps at most three matches, in rising order of CrossT. The equality test runs only while one
// match is held; later near-duplicates are left for Consolidate to merge.
void TIntersectingLineBezier::AddMatch(double aCrossT, const TCoordinatePoint& aCrossPoint) {
  const TIntersectingMatchLineBezier n{aCrossPoint, aCrossT};
  switch (Match.size()) {
    case 0:
      Match.push_back(n);
      break;
    case 1:
      // For example, a new 0.30 replaces a held 0.305, and a new 0.80 replaces 0.795, but a new
      // 0.30 leaves 0.295 in place.
      if (Exists(aCrossT, aCrossPoint)) {
        // Of two equal crossings keep the one nearer the curve end that t is closer to.
        if ((aCrossT > 0.5) != (Match[0].CrossT > aCrossT)) Match[0] = n;
      } else if (Match[0].CrossT > aCrossT) {
        Match.insert(Match.begin(), n);
      } else {
        Match.push_back(n);
      }
      break;
    case 2:
      if (Match[0].CrossT > aCrossT)
        Match.insert(Match.begin(), n);
      else if (aCrossT > Match[1].CrossT)
        Match.push_back(n);
      else
        Match.insert(Match.begin() + 1, n);
      break;
    // With 0.2, 0.5 and 0.8 held, 0.1 replaces 0.2 and 0.9 replaces 0.8, while 0.6 is dropped.
    default:
      if (Match[0].CrossT > aCrossT)
        Match[0] = n;
      else if (aCrossT > Match[2].CrossT)
        Match[2] = n;
      break;
  }
}

void TIntersectingLineBezier::Exclude(const TCoordinateList& aExcludes) { ExcludeMatches(Match, aExcludes); }

void TIntersectingLineBezier::Consolidate(bool aOnlyHeadOrTail) {
  // A sole match stays even when aOnlyHeadOrTail is set and it lies inside the curve.
  if (Match.size() <= 1) return;
  if (aOnlyHeadOrTail)
    Match.erase(std::remove_if(Match.begin(), Match.end(),
                               [](const TIntersectingMatchLineBezier& m) { return !IsHeadOrTail(m.CrossT); }),
                Match.end());
  if (Match.size() > 1)
    std::stable_sort(Match.begin(), Match.end(),
                     [](const TIntersectingMatchLineBezier& a, const TIntersectingMatchLineBezier& b) {
                       return a.CrossT < b.CrossT;
                     });
  MergeNeighbours(Match, [](const TIntersectingMatchLineBezier& m) { return m.CrossT; }, 0.5);
}

// ---------------------------------------------------------------------------

bool TIntersectingBeziers::Exists(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint) const {
  return std::any_of(Match.begin(), Match.end(), [&](const TIntersectingMatchBeziers& m) {
    return Within(m.CrossT1, aCrossT1, 0.01) && Within(m.CrossT2, aCrossT2, 0.01) &&
           TIntersecting::SamePointEx(m.CrossPoint, aCrossPoint);
  });
}

// There is no limit and no equality test here. The product of the parameters becomes the sort key,
// so 0.5 and 0.4 give 0.2.
void TIntersectingBeziers::AddMatch(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint) {
  Match.push_back(TIntersectingMatchBeziers{aCrossPoint, aCrossT1, aCrossT2, aCrossT1 * aCrossT2});
}

void TIntersectingBeziers::Exclude(const TCoordinateList& aExcludes) { ExcludeMatches(Match, aExcludes); }

void TIntersectingBeziers::Consolidate(bool aOnlyHeadOrTail) {
  if (aOnlyHeadOrTail)
    Match.erase(std::remove_if(Match.begin(), Match.end(),
                               [](const TIntersectingMatchBeziers& m) {
                                 // One end on either curve is enough to stay. Unlike in the line
                                 // collector, this filter also applies to a sole match.
                                 return !IsHeadOrTail(m.CrossT1) && !IsHeadOrTail(m.CrossT2);
                               }),
                Match.end());
  if (Match.size() > 1)
    std::stable_sort(Match.begin(), Match.end(),
                     [](const TIntersectingMatchBeziers& a, const TIntersectingMatchBeziers& b) {
                       // Different places can share a Score, such as 0.2 with 0.8 and 0.8 with
                       // 0.2. They can end up side by side, and the distance test then keeps them
                       // apart.
                       return a.Score < b.Score;
                     });
  // 0.25 is the Score where both parameters are 0.5.
  MergeNeighbours(Match, [](const TIntersectingMatchBeziers& m) { return m.Score; }, 0.25);
}

}  // namespace vc
