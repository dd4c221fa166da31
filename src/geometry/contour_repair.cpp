#include "geometry/contour_repair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/intersecting.h"

namespace vc {

namespace {

// Distance of K, the middle of the joined curve, from the nearer of the two
// old pieces; only searches that find a point within their margin count.
TJoinResult RateQuadraticJoin(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                              const TCoordinatePoint& C2, const TCoordinatePoint& P4, const TCoordinatePoint& M) {
  TJoinResult result;
  const TCoordinatePoint K = MidPoint(MidPoint(P0, P4), M);
  for (const TBezierQuadratic& piece : {TBezierQuadratic{P0, C1, N}, TBezierQuadratic{N, C2, P4}}) {
    const TNearestPointOnBezierQuadraticResult r =
        TIntersecting::FindNearestPointOnBezier(piece, K, 0, 1, TNearestPointOnBezierQuadraticResult{});
    if (!r.Found) continue;
    result.Error = result.Found ? std::min(result.Error, r.Distance) : r.Distance;
    result.Found = true;
  }
  if (result.Found) result.Control1 = M;
  return result;
}

bool InGrownBox(const TCoordinatePoint& P0, const TCoordinatePoint& P4, const TCoordinatePoint& M) {
  return TIntersecting::PointInRectMargin(TIntersecting::MakeBoundingBox(P0, P4), M, 0.1);
}

}  // namespace

TJoinResult QuadraticJoinTest(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                              const TCoordinatePoint& C2, const TCoordinatePoint& P4, bool aUseTangents) {
  TJoinResult result;
  const double d1 = PointDistance(C1, N);
  const double d2 = PointDistance(N, C2);
  if (d1 > 0 && d2 > 0) {
    const double r = d2 / d1;
    const TCoordinatePoint A{(1 + r) * C1.X - r * P0.X, (1 + r) * C1.Y - r * P0.Y};
    const TCoordinatePoint B{((1 + r) * C2.X - P4.X) / r, ((1 + r) * C2.Y - P4.Y) / r};
    if (PointDistance(A, B) < 1) {
      const TCoordinatePoint M = MidPoint(A, B);
      if (InGrownBox(P0, P4, M)) result = RateQuadraticJoin(P0, C1, N, C2, P4, M);
    }
  }
  if (!result.Found && aUseTangents) result = QuadraticTangentJoin(P0, C1, N, C2, P4);
  return result;
}

TJoinResult QuadraticTangentJoin(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                                 const TCoordinatePoint& C2, const TCoordinatePoint& P4) {
  if (!(std::fabs(AngleDifference(PointAngle(N, C1), PointAngle(N, C2))) <= 20)) return {};
  if (!(TIntersecting::DistancePointToLine(N, TLineDouble{C1, C2}) < 2)) return {};
  TCoordinatePoint X;
  if (!TIntersecting::IntersectingFullLines(TLineDouble{P0, C1}, TLineDouble{P4, C2}, X)) return {};
  if (!std::isfinite(X.X) || !std::isfinite(X.Y) || !InGrownBox(P0, P4, X)) return {};
  return RateQuadraticJoin(P0, C1, N, C2, P4, X);
}

// ---------------------------------------------------------------------------
// Point-pattern repairs on the point list of a contour

namespace {

TTrueTypePoint* NewPoint(const TCoordinatePoint& aCoordinate, bool aOnCurve, TTrueTypePointFlags aFlags = {}) {
  auto* p = new TTrueTypePoint(aCoordinate, aOnCurve);
  p->Flags = aFlags;
  return p;
}

TTrueTypePoint* Near(const TOutlinePointList& aList, int32_t aIndex, int32_t aOffset) {
  return aList.RealPoint(static_cast<int64_t>(aIndex) + aOffset);
}

TCoordinatePoint MaybeRounded(const TCoordinatePoint& p, bool aRounded) { return aRounded ? p.Round() : p; }

bool Quadratic(const TOutlinePointList& aList) { return aList.BezierCurve() == TBezierCurve::bcQuadraticTTF; }

void DeletePoint(TOutlinePointList& aList, const TTrueTypePoint* aPoint) {
  const int32_t i = aList.IndexOf(aPoint);
  if (i >= 0) aList.Delete(i);
}

}  // namespace

int32_t NextOnCurveIndex(const TOutlinePointList& aList, int32_t aIndex) {
  const int32_t count = aList.Count();
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = aList.RealIndex(static_cast<int64_t>(aIndex) + k);
    if (aList[i]->OnCurve) return i;
  }
  return -1;
}

TRedundantRun FindStraightRun(const TOutlinePointList& aList, int32_t aStart, int32_t aStop,
                              const TRedundantAllowances& aAllow, bool aRounded) {
  TRedundantRun run;
  run.StartIndex = run.EndIndex = aStart;
  const int32_t s = NextOnCurveIndex(aList, aStart);
  if (s < 0) {
    run.Stop = true;
    return run;
  }
  run.StartIndex = s;
  int32_t e = NextOnCurveIndex(aList, aStart + 1);
  run.EndIndex = e;
  if (e == aStop) run.Stop = true;
  if (e == s) return run;
  const TCoordinatePoint S = MaybeRounded(aList[s]->Coordinate, aRounded);
  TCoordinatePoint E = MaybeRounded(aList[e]->Coordinate, aRounded);
  auto inLine = [&] {
    const TLineDouble line{S, E};
    for (int32_t k = aList.NextIndex(s); k != e; k = aList.NextIndex(k)) {
      const TTrueTypePoint* q = aList[k];
      const double d = TIntersecting::DistancePointToLine(MaybeRounded(q->Coordinate, aRounded), line);
      if (d < 0.01) continue;
      if (q->OnCurve && aAllow.AllowOnCurveDiagonals && d <= aAllow.TheMaximumRedundantOnCurvePointDistance) continue;
      if (!q->OnCurve && aAllow.AllowOffCurveDiagonals && d <= aAllow.TheMaximumRedundantOffCurvePointDistance)
        continue;
      return false;
    }
    return true;
  };
  // e visits each on-curve point once before it comes back to s.
  for (int32_t guard = 0; guard <= aList.Count() && inLine(); ++guard) {
    run.Found = true;
    run.EndIndex = e;
    if (e == aStop) run.Stop = true;
    e = NextOnCurveIndex(aList, e + 1);
    if (e == s) break;
    E = MaybeRounded(aList[e]->Coordinate, aRounded);
  }
  run.Closes = MaybeRounded(aList[run.StartIndex]->Coordinate, aRounded)
                   .IsEqual(MaybeRounded(aList[run.EndIndex]->Coordinate, aRounded));
  return run;
}

TRedundantRun ChooseStraightRun(const TOutlinePointList& aList, int32_t aStart, int32_t aStop,
                                const TRedundantAllowances& aAllow) {
  const TRedundantRun r0 = FindStraightRun(aList, aStart, aStop, aAllow, false);
  const TRedundantRun r1 = FindStraightRun(aList, aStart, aStop, aAllow, true);
  auto length = [&aList](const TRedundantRun& r) {
    return r.EndIndex >= r.StartIndex ? r.EndIndex - r.StartIndex : aList.Count() - r.StartIndex + r.EndIndex;
  };
  if (r0.Found) {
    if (r1.Found && !r0.Closes && (r1.Closes || (r0.EndIndex != r1.EndIndex && length(r1) >= length(r0))))
      return r1;
    return r0;
  }
  return r1.Found ? r1 : r0;
}

bool FindRedundantPoints(const TOutlinePointList& aList, const TRedundantAllowances& aAllow,
                         std::vector<int32_t>& aRedundant) {
  if (aList.Count() < 3) return false;
  bool result = false;
  TRedundantRun r = ChooseStraightRun(aList, 0, -1, aAllow);
  const int32_t a = r.EndIndex;
  // Every run ends at a later on-curve point, so the walk reaches `a` within
  // one round; the guard only protects against a broken invariant.
  for (int32_t guard = 0; guard <= aList.Count() + 1; ++guard) {
    r = ChooseStraightRun(aList, r.EndIndex, a, aAllow);
    if (r.Found) {
      for (int32_t b = r.StartIndex; b != r.EndIndex; b = aList.NextIndex(b)) {
        if (b == r.StartIndex && !r.Closes) continue;
        aRedundant.push_back(b);
        result = true;
      }
    }
    if (r.Stop) break;
  }
  return result;
}

bool DeleteRedundantPoints(TOutlinePointList& aList, const TRedundantAllowances& aAllow) {
  std::vector<int32_t> redundant;
  const bool found = FindRedundantPoints(aList, aAllow, redundant);
  std::sort(redundant.begin(), redundant.end());
  redundant.erase(std::unique(redundant.begin(), redundant.end()), redundant.end());
  for (auto it = redundant.rbegin(); it != redundant.rend() && aList.Count() > 1; ++it)
    if (aList.ValidIndex(*it)) aList.Delete(*it);
  return found;
}

void CheckDuplicateKnots(const TOutlinePointList& aList, std::vector<int32_t>& aDuplicateKnots) {
  if (!Quadratic(aList) || aList.Count() <= 2) return;
  const int32_t count = aList.Count();
  const TTrueTypePoint* p0 = aList[count - 1];
  const TTrueTypePoint* p1 = aList[0];
  for (int32_t i = 1; i <= count; ++i) {
    const TTrueTypePoint* p2 = aList[i == count ? 0 : i];
    const bool duplicate = !p1->OnCurve && (!p0->OnCurve || !p2->OnCurve) &&
                           (TIntersecting::SameRoundedPoint(p1->Coordinate, p0->Coordinate) ||
                            TIntersecting::SameRoundedPoint(p1->Coordinate, p2->Coordinate));
    if (duplicate) aDuplicateKnots.push_back(i - 1);
    if (!duplicate) p0 = p1;
    p1 = p2;
  }
}

bool FixDuplicateKnots(TOutlinePointList& aList) {
  if (!Quadratic(aList) || aList.Count() < 3) return false;
  bool result = false;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    TTrueTypePoint* p0 = Near(aList, i, -2);
    TTrueTypePoint* p1 = Near(aList, i, -1);
    TTrueTypePoint* p2 = Near(aList, i, 0);
    const bool p0p1 = TIntersecting::SameRoundedPoint(p0->Coordinate, p1->Coordinate);
    const bool p1p2 = TIntersecting::SameRoundedPoint(p1->Coordinate, p2->Coordinate);
    auto toMiddle = [&] {
      p1->Coordinate = MidPoint(p0->Coordinate, p2->Coordinate);
      p1->OnCurve = true;
    };
    if (!p1->OnCurve && !p2->OnCurve && p1p2) {
      if (p0->OnCurve) {
        p1->OnCurve = true;
      } else {
        aList.Insert(i, NewPoint(p1->Coordinate, true));
        toMiddle();
      }
    } else if (!p0->OnCurve && !p1->OnCurve && p0p1) {
      if (p2->OnCurve) {
        p1->OnCurve = true;
      } else {
        aList.Insert(aList.IndexOf(p1), NewPoint(p1->Coordinate, true));
        toMiddle();
      }
    } else if ((!p1->OnCurve && !p2->OnCurve && p0p1) || (!p0->OnCurve && !p1->OnCurve && p1p2)) {
      toMiddle();
    } else {
      continue;
    }
    result = true;
  }
  return result;
}

void FixOffOff(TOutlinePointList& aList) {
  if (!Quadratic(aList) || aList.Count() < 2) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (cur->OnCurve || next->OnCurve) continue;
    aList.Insert(i + 1, NewPoint(MidPoint(cur->Coordinate, next->Coordinate), true,
                                 {TTrueTypePointFlag::ttpfMarkForDeletion, TTrueTypePointFlag::ttpfVirtual}));
  }
}

void ForceValidCurve(TOutlinePointList& aList) {
  if (aList.BezierCurve() != TBezierCurve::bcCubicCFF || aList.Count() < 1) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* prev = Near(aList, i, -1);
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (prev->OnCurve && !cur->OnCurve && next->OnCurve) {
      auto* twin = new TTrueTypePoint();
      twin->AssignAsCopy(*cur);
      aList.Insert(i, twin);
    } else if (!prev->OnCurve && !cur->OnCurve && !next->OnCurve) {
      aList.Insert(i, NewPoint(cur->Coordinate, true));
    }
  }
}

void AddOffCurvesBetweenOnCurves(TOutlinePointList& aList) {
  const bool cubic = aList.BezierCurve() == TBezierCurve::bcCubicCFF;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (!cur->OnCurve || !next->OnCurve) continue;
    const TCoordinatePoint P = cur->Coordinate;
    const TCoordinatePoint Q = next->Coordinate;
    if (cubic) {
      const TTrueTypePointFlags virt{TTrueTypePointFlag::ttpfVirtual};
      aList.Insert(i + 1, NewPoint({P.X + 2 * (Q.X - P.X) / 3, P.Y + 2 * (Q.Y - P.Y) / 3}, false, virt));
      aList.Insert(i + 1, NewPoint({P.X + (Q.X - P.X) / 3, P.Y + (Q.Y - P.Y) / 3}, false, virt));
    } else {
      aList.Insert(i + 1, NewPoint(MidPoint(P, Q), false));
    }
  }
}

void AddOnCurvesBetweenOffCurves(TOutlinePointList& aList) {
  if (!Quadratic(aList)) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (cur->OnCurve || next->OnCurve) continue;
    aList.Insert(i + 1, NewPoint(MidPoint(cur->Coordinate, next->Coordinate), true));
  }
}

void DeleteVirtualsEx(TOutlinePointList& aList) {
  if (!Quadratic(aList)) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    if (i >= aList.Count() || aList.Count() < 3) continue;
    const TTrueTypePoint* prev = Near(aList, i, -1);
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (cur->OnCurve && !prev->OnCurve && !next->OnCurve &&
        cur->Coordinate.IsEqual(MidPoint(prev->Coordinate, next->Coordinate)))
      aList.Delete(i);
  }
}

void DeleteRedundantOnBetweenOffs(TOutlinePointList& aList) {
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    if (aList.Count() < 3 || i >= aList.Count()) continue;
    if (TIntersecting::IsRedundantOnBetweenOffs(*Near(aList, i, -2), *Near(aList, i, -1), *aList[i],
                                                *Near(aList, i, 1), *Near(aList, i, 2)))
      aList.Delete(i);
  }
}

void RemoveCloseOnOffOn(TOutlinePointList& aList) {
  auto aligned = [](const TTrueTypePoint* q, const TTrueTypePoint* n) {
    return q->OnCurve &&
           (std::fabs(q->Coordinate.X - n->Coordinate.X) < 1 || std::fabs(q->Coordinate.Y - n->Coordinate.Y) < 1);
  };
  int32_t i = 0;
  while (i < aList.Count() && aList.Count() >= 3) {
    TTrueTypePoint* p = aList[i];
    TTrueTypePoint* r = Near(aList, i, 1);
    TTrueTypePoint* s = Near(aList, i, 2);
    const bool shortCurve =
        p->OnCurve && !r->OnCurve && s->OnCurve && PointDistance(p->Coordinate, r->Coordinate) < 6 &&
        PointDistance(r->Coordinate, s->Coordinate) < 6 &&
        TIntersecting::DistancePointToLine(r->Coordinate, TLineDouble{p->Coordinate, s->Coordinate}) < 1;
    if (shortCurve && !aligned(Near(aList, i, -1), p) && !aligned(Near(aList, i, 3), s)) {
      p->Coordinate = MidPoint(p->Coordinate, s->Coordinate);
      DeletePoint(aList, r);
      DeletePoint(aList, s);
      i = aList.IndexOf(p);
      continue;
    }
    ++i;
  }
}

bool EqualFirstLastOn(const TOutlinePointList& aList) {
  if (aList.Count() <= 1) return false;
  const TTrueTypePoint* first = aList[0];
  const TTrueTypePoint* last = aList[aList.Count() - 1];
  return first->OnCurve && last->OnCurve && first->Coordinate.IsEqual(last->Coordinate);
}

void DeleteLastPointIfEqualToFirst(TOutlinePointList& aList) {
  if (EqualFirstLastOn(aList)) aList.Delete(aList.Count() - 1);
}

}  // namespace vc
