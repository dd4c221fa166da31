#pragma once
// Outlines compared with what fontTools draws: contours as a start point and
// line or cubic segments, read from fontTools' recorded pen (the oracle
// scripts' "M x y ; L x y ; C ... ; Q ... ; Z" lines) or from our contours,
// sampled into polylines.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/outline_contours.h"

namespace vc::test {

// A contour as a start point and segments: a line (one point) or a cubic
// (two controls and the end); a last line back to the start is left out,
// as closing implies it.
struct TSegment {
  std::vector<TCoordinatePoint> Points;
};
struct TCanonical {
  TCoordinatePoint Start{};
  std::vector<TSegment> Segments;
};

inline void DropClosingLine(TCanonical& c) {
  if (!c.Segments.empty() && c.Segments.back().Points.size() == 1 &&
      std::hypot(c.Segments.back().Points[0].X - c.Start.X, c.Segments.back().Points[0].Y - c.Start.Y) < 1e-9)
    c.Segments.pop_back();
}

inline TCoordinatePoint End(const TCanonical& c) { return c.Segments.empty() ? c.Start : c.Segments.back().Points.back(); }

// What fontTools drew: "M x y ; L x y ; C ... ; Q ... ; Z".
inline std::vector<TCanonical> FromPen(const std::string& aText) {
  std::vector<TCanonical> result;
  std::istringstream in(aText);
  for (std::string item; std::getline(in, item, ';');) {
    std::istringstream fields(item);
    std::string kind;
    fields >> kind;
    std::vector<double> v;
    for (double x; fields >> x;) v.push_back(x);
    if (kind == "M") {
      result.push_back({{v.at(0), v.at(1)}, {}});
    } else if (kind == "L") {
      result.back().Segments.push_back({{{v.at(0), v.at(1)}}});
    } else if (kind == "C") {
      result.back().Segments.push_back({{{v.at(0), v.at(1)}, {v.at(2), v.at(3)}, {v.at(4), v.at(5)}}});
    } else if (kind == "Q") {
      const TCoordinatePoint p0 = End(result.back()), q{v.at(0), v.at(1)}, p{v.at(2), v.at(3)};
      result.back().Segments.push_back({{{p0.X + 2 * (q.X - p0.X) / 3, p0.Y + 2 * (q.Y - p0.Y) / 3},
                                         {p.X + 2 * (q.X - p.X) / 3, p.Y + 2 * (q.Y - p.Y) / 3},
                                         p}});
    }
  }
  for (TCanonical& c : result) DropClosingLine(c);
  return result;
}

// A contour of cubic curves (off-curve pairs) or of quadratic ones
// (off-curve runs with implied on-curve points between them), starting at
// its first on-curve point.
inline TCanonical FromContour(const TContour& c) {
  const int32_t n = c.Count();
  TCanonical canonical;
  int32_t first = 0;
  while (first < n && !c[first]->OnCurve) ++first;
  if (first == n) return canonical;
  auto at = [&](int32_t k) { return c[(first + k) % n]; };
  canonical.Start = at(0)->Coordinate;
  if (c.BezierCurve() == TBezierCurve::bcCubicCFF) {
    for (int32_t k = 1; k < n;) {
      if (at(k)->OnCurve) {
        canonical.Segments.push_back({{at(k)->Coordinate}});
        ++k;
      } else {
        canonical.Segments.push_back({{at(k)->Coordinate, at(k + 1)->Coordinate, at(k + 2)->Coordinate}});
        k += 3;
      }
    }
  } else {
    TCoordinatePoint from = canonical.Start;
    for (int32_t k = 1; k <= n; ++k) {
      const TTrueTypePoint* p = at(k);
      if (p->OnCurve) {
        if (k < n || p->Coordinate.X != canonical.Start.X || p->Coordinate.Y != canonical.Start.Y) canonical.Segments.push_back({{p->Coordinate}});
        from = p->Coordinate;
        continue;
      }
      const TTrueTypePoint* next = at(k + 1);
      const TCoordinatePoint q = p->Coordinate;
      const TCoordinatePoint end = next->OnCurve ? next->Coordinate
                                                 : TCoordinatePoint{(q.X + next->Coordinate.X) / 2,
                                                                    (q.Y + next->Coordinate.Y) / 2};
      canonical.Segments.push_back({{{from.X + 2 * (q.X - from.X) / 3, from.Y + 2 * (q.Y - from.Y) / 3},
                                     {end.X + 2 * (q.X - end.X) / 3, end.Y + 2 * (q.Y - end.Y) / 3},
                                     end}});
      from = end;
      if (next->OnCurve) ++k;
    }
  }
  DropClosingLine(canonical);
  return canonical;
}

inline std::vector<TCanonical> FromContours(const TOutlineContours& aContours) {
  std::vector<TCanonical> result;
  for (int32_t i = 0; i < aContours.Count(); ++i)
    if (aContours[i]->Count() > 0) result.push_back(FromContour(*aContours[i]));
  return result;
}

// Points along a contour, closed back to its start.
inline std::vector<TCoordinatePoint> Samples(const TCanonical& c) {
  std::vector<TCoordinatePoint> s{c.Start};
  TCoordinatePoint from = c.Start;
  auto add = [&](const TSegment& seg) {
    if (seg.Points.size() == 1) {
      s.push_back(seg.Points[0]);
    } else {
      for (int k = 1; k <= 16; ++k) {
        const double t = k / 16.0, u = 1 - t;
        const TCoordinatePoint &a = from, &b = seg.Points[0], &cc = seg.Points[1], &d = seg.Points[2];
        s.push_back({u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * cc.X + t * t * t * d.X,
                     u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * cc.Y + t * t * t * d.Y});
      }
    }
    from = seg.Points.back();
  };
  for (const TSegment& seg : c.Segments) add(seg);
  s.push_back(c.Start);
  return s;
}

inline double DistanceToPolyline(const TCoordinatePoint& p, const std::vector<TCoordinatePoint>& aLine) {
  double best = INFINITY;
  for (size_t i = 0; i + 1 < aLine.size(); ++i) {
    const TCoordinatePoint a = aLine[i], b = aLine[i + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = dx * dx + dy * dy;
    const double t = len == 0 ? 0 : std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len, 0.0, 1.0);
    best = std::min(best, std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy));
  }
  return best;
}

}  // namespace vc::test
