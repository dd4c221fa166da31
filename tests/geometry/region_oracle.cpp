/*
 * Provides an independent reference for testing region operations on outlines. Contours are
 * flattened to polygons, and a grid of sample points then compares the winding numbers of input
 * and result, leaving out points close to an edge. A second reference runs the same rules through
 * the Clipper library on scaled integer coordinates, and seeded random contours supply input.
 * Throughout, a flat polygon is closed implicitly, winding sums count clockwise as positive with y
 * up, and a nonzero sum means filled.
 */
#include "geometry/region_oracle.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace vc::oracle {

namespace {

using P = TCoordinatePoint;

P Mid(const P& a, const P& b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }
double Len(const P& v) { return std::hypot(v.X, v.Y); }

// Drops exact repeats of the previous point, which would become zero-length edges. A last point
// equal to the first is left for FlattenContour to remove.
void Push(TFlatPolygon& aOut, const P& p) {
  if (!aOut.empty() && aOut.back().X == p.X && aOut.back().Y == p.Y) return;
  aOut.push_back(p);
}

// Uniform steps in t whose chord error stays under the flatness: for a curve
// with second derivative bounded by D, the error of n equal steps is at most
// D / (8 n^2).
int StepsFor(double aSecondDerivativeBound, double aFlatness) {
  // The negated test also catches NaN. A bound of 80 with flatness 0.1 gives sqrt(80 / 0.8) = 10
  // steps. At the cap of 20000 the flatness is no longer guaranteed.
  if (!(aSecondDerivativeBound > 0)) return 1;
  const double n = std::ceil(std::sqrt(aSecondDerivativeBound / (8 * aFlatness)));
  return static_cast<int>(std::clamp(n, 1.0, 20000.0));
}

void AddQuadratic(TFlatPolygon& aOut, const P& a, const P& c, const P& b, double aFlatness) {
  // The second derivative of a quadratic is constant, 2 * (a - 2c + b). For (0, 0), (50, 100),
  // (100, 0) its length is 400, so a flatness of 0.25 takes ceil(14.14) = 15 steps.
  const double d = 2 * Len({a.X - 2 * c.X + b.X, a.Y - 2 * c.Y + b.Y});
  const int n = StepsFor(d, aFlatness);
  // k starts at 1 because the caller has already pushed a. At k = n, t is exactly 1, so the curve
  // ends exactly on b and FlattenContour can test for closure by equality.
  for (int k = 1; k <= n; ++k) {
    const double t = double(k) / n, u = 1 - t;
    Push(aOut, {u * u * a.X + 2 * u * t * c.X + t * t * b.X, u * u * a.Y + 2 * u * t * c.Y + t * t * b.Y});
  }
}

void AddCubic(TFlatPolygon& aOut, const P& a, const P& c1, const P& c2, const P& b, double aFlatness) {
  // The second derivative of a cubic runs linearly from 6 * (a - 2c1 + c2) to 6 * (c1 - 2c2 + b),
  // so the larger of the two ends bounds it.
  const double d1 = Len({a.X - 2 * c1.X + c2.X, a.Y - 2 * c1.Y + c2.Y});
  const double d2 = Len({c1.X - 2 * c2.X + b.X, c1.Y - 2 * c2.Y + b.Y});
  const int n = StepsFor(6 * std::max(d1, d2), aFlatness);
  for (int k = 1; k <= n; ++k) {
    const double t = double(k) / n, u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    Push(aOut, {w0 * a.X + w1 * c1.X + w2 * c2.X + w3 * b.X, w0 * a.Y + w1 * c1.Y + w2 * c2.Y + w3 * b.Y});
  }
}

struct TEdge {
  P A, B;
};

std::vector<TEdge> EdgesOf(const TFlatShape& aShape) {
  std::vector<TEdge> edges;
  for (const auto& poly : aShape) {
    // A single point has no edge. A two-point polygon yields an edge and its reverse, whose
    // windings cancel. The modulo below adds the closing edge.
    if (poly.size() < 2) continue;
    for (size_t i = 0; i < poly.size(); ++i) edges.push_back({poly[i], poly[(i + 1) % poly.size()]});
  }
  return edges;
}

double SegmentDistance(const P& p, const P& a, const P& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double l2 = dx * dx + dy * dy;
  // For a zero-length edge t stays 0, which avoids a division by zero and measures to a. Clamping
  // makes points beyond an end measure to that end.
  double t = l2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

// Winding of one edge for the ray from p towards +x, counter-clockwise = +1.
int EdgeWindingCcw(const TEdge& e, const P& p) {
  // cross is positive when p lies left of the edge. The lower end counts and the upper one does
  // not, so a ray through a vertex shared by two rising edges counts once, and a horizontal edge
  // adds nothing. For the edge (10, 0) to (10, 10) and p = (5, 5), cross is 50 and the result is
  // +1.
  const double cross = (e.B.X - e.A.X) * (p.Y - e.A.Y) - (p.X - e.A.X) * (e.B.Y - e.A.Y);
  if (e.A.Y <= p.Y && p.Y < e.B.Y && cross > 0) return 1;
  if (e.B.Y <= p.Y && p.Y < e.A.Y && cross < 0) return -1;
  return 0;
}

// Winding sums and boundary distances of many points of one row, with edges
// pre-selected by their vertical extent.
class TRowSampler {
public:
  explicit TRowSampler(const TFlatShape& aShape) : fEdges(EdgesOf(aShape)) {}

  // Must run before Winding and NearBoundary, which then answer only for points with this y and
  // for margins up to aMargin. fRow may include edges that merely touch the row; EdgeWindingCcw
  // applies the half-open rule.
  void SetRow(double aY, double aMargin) {
    fRow.clear();
    fNear.clear();
    for (const auto& e : fEdges) {
      const double lo = std::min(e.A.Y, e.B.Y), hi = std::max(e.A.Y, e.B.Y);
      if (lo <= aY && aY <= hi) fRow.push_back(&e);
      if (lo - aMargin <= aY && aY <= hi + aMargin) fNear.push_back(&e);
    }
  }
  int Winding(const P& p) const {
    int ccw = 0;
    for (const TEdge* e : fRow) ccw += EdgeWindingCcw(*e, p);
    // Edges are summed counter-clockwise and negated here, so a clockwise contour gives +1, as in
    // WindingSum.
    return -ccw;
  }
  bool NearBoundary(const P& p, double aMargin) const {
    for (const TEdge* e : fNear) {
      if (std::min(e->A.X, e->B.X) - aMargin > p.X || std::max(e->A.X, e->B.X) + aMargin < p.X) continue;
      if (SegmentDistance(p, e->A, e->B) < aMargin) return true;
    }
    return false;
  }

private:
  std::vector<TEdge> fEdges;
  // These pointers lead into fEdges, so fEdges must not change after construction, and a copied
  // sampler needs a new SetRow before use.
  std::vector<const TEdge*> fRow;
  std::vector<const TEdge*> fNear;
};

TDoubleRect Merge(const TDoubleRect& a, bool aHasA, const TDoubleRect& b, bool aHasB) {
  // The bounds of a shape without points mean nothing, so the flags decide which box counts;
  // otherwise a meaningless box could stretch the result.
  if (!aHasA) return b;
  if (!aHasB) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

bool HasPoints(const TFlatShape& s) {
  return std::any_of(s.begin(), s.end(), [](const TFlatPolygon& p) { return !p.empty(); });
}

template <class Expected>
TRegionReport SampleGrid(const TFlatShape& aA, const TFlatShape& aB, const TGridOptions& aOptions,
                         const Expected& aExpected) {
  TRegionReport report;
  const bool hasA = HasPoints(aA), hasB = HasPoints(aB);
  if (!hasA && !hasB) return report;
  // The box covers both shapes, so area that one has and the other lacks is sampled. Padding adds
  // a ring that should be outside both.
  TDoubleRect box = Merge(ShapeBounds(aA), hasA, ShapeBounds(aB), hasB);
  box.Left -= aOptions.Padding;
  box.Top -= aOptions.Padding;
  box.Right += aOptions.Padding;
  box.Bottom += aOptions.Padding;
  const int n = std::max(aOptions.Steps, 2);
  TRowSampler a(aA), b(aB);
  for (int r = 0; r < n; ++r) {
    // Cell centres, nudged off the integer lattice fonts are drawn on.
    const double y = box.Top + (r + 0.5) * (box.Bottom - box.Top) / n + 1.0e-3;
    a.SetRow(y, aOptions.Margin);
    b.SetRow(y, aOptions.Margin);
    for (int c = 0; c < n; ++c) {
      const P p{box.Left + (c + 0.5) * (box.Right - box.Left) / n + 0.7e-3, y};
      // Flattening and rounding shift edges slightly, so near a boundary the two shapes can differ
      // without a real error. The margin has to be larger than those shifts.
      if (a.NearBoundary(p, aOptions.Margin) || b.NearBoundary(p, aOptions.Margin)) {
        ++report.Skipped;
        continue;
      }
      ++report.Sampled;
      const int wa = a.Winding(p);
      const bool expected = aExpected(wa);
      const bool actual = b.Winding(p) != 0;
      if (expected != actual) report.Mismatches.push_back({p, wa, expected, actual});
    }
  }
  return report;
}

// ---- Clipper

ClipperLib::Paths ToClipper(const TFlatShape& aShape, double aScale) {
  ClipperLib::Paths paths;
  for (const auto& poly : aShape) {
    if (poly.size() < 3) continue;
    ClipperLib::Path path;
    for (const P& p : poly)
      path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.X * aScale)),
                        static_cast<ClipperLib::cInt>(std::llround(p.Y * aScale)));
    paths.push_back(std::move(path));
  }
  return paths;
}

TFlatShape FromClipper(const ClipperLib::Paths& aPaths, double aScale) {
  TFlatShape shape;
  for (const auto& path : aPaths) {
    TFlatPolygon poly;
    for (const auto& ip : path) poly.push_back({double(ip.X) / aScale, double(ip.Y) / aScale});
    shape.push_back(std::move(poly));
  }
  return shape;
}

ClipperLib::Paths ClipperRun(const ClipperLib::Paths& aSubject, const ClipperLib::Paths& aClip,
                             ClipperLib::ClipType aType, ClipperLib::PolyFillType aFill) {
  // An empty subject returns at once, so for a union or exclusion with a non-empty clip the caller
  // must pass the clip as subject, as ClipperBinaryRegion does.
  if (aSubject.empty()) return {};
  ClipperLib::Clipper clipper;
  clipper.AddPaths(aSubject, ClipperLib::ptSubject, true);
  if (!aClip.empty()) clipper.AddPaths(aClip, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  if (!clipper.Execute(aType, out, aFill, aFill)) throw std::runtime_error("Clipper failed");
  return out;
}

// |w| >= 2 through Clipper's positive and negative fills: a frame around
// everything that adds one winding in Clipper's counting moves the threshold.
ClipperLib::Paths ClipperDoubleCover(const ClipperLib::Paths& aInputs) {
  if (aInputs.empty()) return {};
  ClipperLib::IntRect r = {std::numeric_limits<ClipperLib::cInt>::max(), std::numeric_limits<ClipperLib::cInt>::max(),
                           std::numeric_limits<ClipperLib::cInt>::min(), std::numeric_limits<ClipperLib::cInt>::min()};
  for (const auto& path : aInputs)
    for (const auto& ip : path) {
      r.left = std::min(r.left, ip.X);
      r.right = std::max(r.right, ip.X);
      r.top = std::min(r.top, ip.Y);
      r.bottom = std::max(r.bottom, ip.Y);
    }
  // The gap keeps the frame clear of the input edges, so its extra winding reaches all of the
  // input area.
  const ClipperLib::cInt g = 64;
  ClipperLib::Path frame{{r.left - g, r.top - g}, {r.right + g, r.top - g}, {r.right + g, r.bottom + g},
                         {r.left - g, r.bottom + g}};
  if (!ClipperLib::Orientation(frame)) ClipperLib::ReversePath(frame);
  ClipperLib::Path reversed = frame;
  ClipperLib::ReversePath(reversed);
  // The frame with positive area counts +1 in Clipper's windings: w + 1 < 0 is w <= -2,
  // and with the reversed frame w - 1 > 0 is w >= 2.
  ClipperLib::Paths low = aInputs, high = aInputs;
  // An input winding of -2 becomes -1 here and is kept by the negative fill, while -1 becomes 0
  // and 1 becomes 2, so both drop out. With the reversed frame 2 becomes 1 and is kept, while
  // empty space inside the frame becomes -1 and drops out.
  low.push_back(frame);
  high.push_back(reversed);
  const ClipperLib::Paths lowRegion = ClipperRun(low, {}, ClipperLib::ctUnion, ClipperLib::pftNegative);
  const ClipperLib::Paths highRegion = ClipperRun(high, {}, ClipperLib::ctUnion, ClipperLib::pftPositive);
  ClipperLib::Paths both = lowRegion;
  both.insert(both.end(), highRegion.begin(), highRegion.end());
  return ClipperRun(both, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero);
}

// ---- random contours

bool SegmentsCross(const P& a, const P& b, const P& c, const P& d) {
  auto orient = [](const P& p, const P& q, const P& r) {
    const double v = (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  // Different sides for both pairs mean that the segments meet. Orientation 0 marks collinear
  // points, and the onSeg tests below then tell touching or overlap from mere alignment.
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o1 != o2 && o3 != o4) return true;
  auto onSeg = [](const P& p, const P& q, const P& r) {  // r on p..q, given collinear
    return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
           r.Y <= std::max(p.Y, q.Y);
  };
  return (o1 == 0 && onSeg(a, b, c)) || (o2 == 0 && onSeg(a, b, d)) || (o3 == 0 && onSeg(c, d, a)) ||
         (o4 == 0 && onSeg(c, d, b));
}

// No two non-adjacent edges meet and adjacent edges meet only at their shared point.
bool IsSimplePolygon(const TFlatPolygon& poly) {
  const size_t n = poly.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const P& a = poly[i];
    const P& b = poly[(i + 1) % n];
    for (size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a vertex, so SegmentsCross would report them in any polygon. The
      // last edge is also a neighbour of the first.
      const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
      if (adjacent) continue;
      if (SegmentsCross(a, b, poly[j], poly[(j + 1) % n])) return false;
    }
  }
  return true;
}

}  // namespace

const char* RegionRuleName(TRegionRule aRule) {
  switch (aRule) {
    case TRegionRule::Union: return "union";
    case TRegionRule::Intersection: return "intersection";
    case TRegionRule::Exclusion: return "exclusion";
  }
  return "?";
}

bool RuleKeeps(TRegionRule aRule, int aWinding) {
  switch (aRule) {
    case TRegionRule::Union: return aWinding != 0;
    // Two overlapping clockwise contours give winding 2 and their overlap is kept. With opposite
    // directions they cancel to 0, which none of the three rules keeps.
    case TRegionRule::Intersection: return std::abs(aWinding) >= 2;
    // This is not a parity test: a winding of 3 is left out.
    case TRegionRule::Exclusion: return std::abs(aWinding) == 1;
  }
  return false;
}

TFlatPolygon FlattenContour(const TContour& aContour, double aFlatness) {
  if (!(aFlatness > 0)) throw std::invalid_argument("flatness must be positive");
  const int n = aContour.Count();
  TFlatPolygon out;
  if (n == 0) return out;
  std::vector<P> pt(static_cast<size_t>(n));
  std::vector<bool> on(static_cast<size_t>(n));
  int first = -1;
  for (int i = 0; i < n; ++i) {
    pt[size_t(i)] = aContour.Items(i)->Coordinate;
    on[size_t(i)] = aContour.Items(i)->OnCurve;
    // The walk starts at an on-curve point if there is one, so a run of controls that wraps past
    // the last index is not cut in two.
    if (first < 0 && on[size_t(i)]) first = i;
  }
  auto at = [&](int i) { return size_t(((i % n) + n) % n); };

  if (aContour.BezierCurve() == TBezierCurve::bcQuadraticTTF) {
    P start, cur;
    int from;
    if (first >= 0) {
      start = pt[size_t(first)];
      from = first + 1;
    } else {
      // Without on-curve points, the implied point between the last and the first control becomes
      // the start. For four controls the loop then emits three curves, and the call after it adds
      // the fourth, back to the start.
      start = Mid(pt[size_t(n - 1)], pt[0]);
      from = 0;
    }
    cur = start;
    Push(out, start);
    bool haveCtrl = false;
    P ctrl;
    // With an on-curve start the walk makes one full turn and visits that point again, which draws
    // the closing segment.
    const int to = first >= 0 ? first + n : n - 1;
    for (int i = from; i <= to; ++i) {
      const P& p = pt[at(i)];
      if (on[at(i)]) {
        if (haveCtrl) AddQuadratic(out, cur, ctrl, p, aFlatness);
        else Push(out, p);
        cur = p;
        haveCtrl = false;
      } else if (haveCtrl) {
        const P m = Mid(ctrl, p);
        AddQuadratic(out, cur, ctrl, m, aFlatness);
        cur = m;
        ctrl = p;
      } else {
        ctrl = p;
        haveCtrl = true;
      }
    }
    if (first < 0 && haveCtrl) AddQuadratic(out, cur, ctrl, start, aFlatness);
  } else {
    if (first < 0) throw std::invalid_argument("cubic contour without on-curve points");
    P cur = pt[size_t(first)];
    Push(out, cur);
    std::vector<P> offs;
    for (int i = first + 1; i <= first + n; ++i) {
      const P& p = pt[at(i)];
      if (!on[at(i)]) {
        // Controls wait here until the next on-curve point, when their number decides between a
        // line, a quadratic and a cubic; more than two raise an exception.
        offs.push_back(p);
        continue;
      }
      if (offs.empty()) Push(out, p);
      else if (offs.size() == 1) AddQuadratic(out, cur, offs[0], p, aFlatness);
      else if (offs.size() == 2) AddCubic(out, cur, offs[0], offs[1], p, aFlatness);
      else throw std::invalid_argument("cubic contour with more than two off-curve points in a row");
      offs.clear();
      cur = p;
    }
  }
  // The walk ends where it began: the closing edge is implicit.
  if (out.size() > 1 && out.back().X == out.front().X && out.back().Y == out.front().Y) out.pop_back();
  return out;
}

// Twice the area, positive for counter-clockwise with y up: the square (0, 0), (10, 0), (10, 10),
// (0, 10) gives 200. An empty polygon gives 0.
double SignedArea2(const TFlatPolygon& aPolygon) {
  double s = 0;
  const size_t n = aPolygon.size();
  for (size_t i = 0; i < n; ++i) {
    const P& a = aPolygon[i];
    const P& b = aPolygon[(i + 1) % n];
    s += a.X * b.Y - b.X * a.Y;
  }
  return s;
}

int WindingSum(const TFlatShape& aShape, const P& aPoint) {
  int ccw = 0;
  for (const auto& poly : aShape) {
    const size_t n = poly.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) ccw += EdgeWindingCcw({poly[i], poly[(i + 1) % n]}, aPoint);
  }
  return -ccw;
}

bool InsideShape(const TFlatShape& aShape, const P& aPoint) { return WindingSum(aShape, aPoint) != 0; }

double DistanceToBoundary(const TFlatShape& aShape, const P& aPoint) {
  double best = std::numeric_limits<double>::infinity();
  for (const auto& e : EdgesOf(aShape)) best = std::min(best, SegmentDistance(aPoint, e.A, e.B));
  for (const auto& poly : aShape)
    if (poly.size() == 1) best = std::min(best, Len({aPoint.X - poly[0].X, aPoint.Y - poly[0].Y}));
  return best;
}

TDoubleRect ShapeBounds(const TFlatShape& aShape) {
  // Top takes the smallest y and Bottom the largest. Without points the result is just a default
  // rectangle, which is why the callers here ask HasPoints as well.
  TDoubleRect r;
  bool any = false;
  for (const auto& poly : aShape)
    for (const P& p : poly) {
      if (!any) {
        r = {p.X, p.Y, p.X, p.Y};
        any = true;
      } else {
        r.Left = std::min(r.Left, p.X);
        r.Right = std::max(r.Right, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Bottom = std::max(r.Bottom, p.Y);
      }
    }
  return r;
}

// Counts the cells whose centre is filled: a square from 0 to 100 with 10 steps gives 100 cells of
// 10 by 10, hence 10000.
double FilledAreaEstimate(const TFlatShape& aShape, int aSteps) {
  if (!HasPoints(aShape)) return 0;
  const TDoubleRect box = ShapeBounds(aShape);
  const int n = std::max(aSteps, 1);
  const double cw = (box.Right - box.Left) / n, ch = (box.Bottom - box.Top) / n;
  if (cw <= 0 || ch <= 0) return 0;
  TRowSampler rows(aShape);
  long filled = 0;
  for (int r = 0; r < n; ++r) {
    const double y = box.Top + (r + 0.5) * ch;
    rows.SetRow(y, 0);
    for (int c = 0; c < n; ++c)
      if (rows.Winding({box.Left + (c + 0.5) * cw, y}) != 0) ++filled;
  }
  return double(filled) * cw * ch;
}

std::string TRegionReport::Describe(size_t aMax) const {
  std::ostringstream s;
  s << Mismatches.size() << " mismatch(es) of " << Sampled << " sampled points (" << Skipped
    << " skipped near boundaries)";
  for (size_t i = 0; i < Mismatches.size() && i < aMax; ++i) {
    const auto& m = Mismatches[i];
    s << "\n  at (" << m.Point.X << ", " << m.Point.Y << "): input winding " << m.InputWinding << ", expected "
      << (m.Expected ? "inside" : "outside") << ", got " << (m.Actual ? "inside" : "outside");
  }
  if (Mismatches.size() > aMax) s << "\n  ...";
  return s.str();
}

TRegionReport CheckOperation(const TFlatShape& aInputs, const TFlatShape& aResult, TRegionRule aRule,
                             const TGridOptions& aOptions) {
  return SampleGrid(aInputs, aResult, aOptions, [aRule](int w) { return RuleKeeps(aRule, w); });
}

TRegionReport CompareShapes(const TFlatShape& aExpected, const TFlatShape& aActual, const TGridOptions& aOptions) {
  TRegionReport r = SampleGrid(aExpected, aActual, aOptions, [](int w) { return w != 0; });
  // SampleGrid stores the winding of the expected shape there, which is not an input winding, so
  // it is reset before Describe can print it as one.
  for (auto& m : r.Mismatches) m.InputWinding = 0;
  return r;
}

TFlatShape ClipperRegion(const TFlatShape& aInputs, TRegionRule aRule, double aScale) {
  if (!(aScale > 0)) throw std::invalid_argument("scale must be positive");
  const ClipperLib::Paths inputs = ToClipper(aInputs, aScale);
  if (inputs.empty()) return {};
  ClipperLib::Paths out;
  switch (aRule) {
    case TRegionRule::Union:
      out = ClipperRun(inputs, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero);
      break;
    case TRegionRule::Intersection:
      out = ClipperDoubleCover(inputs);
      break;
    case TRegionRule::Exclusion: {
      const ClipperLib::Paths any = ClipperRun(inputs, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero);
      const ClipperLib::Paths twice = ClipperDoubleCover(inputs);
      // Taking |w| >= 2 away from |w| >= 1 leaves |w| = 1. An even-odd fill would also keep |w| =
      // 3 and disagree with RuleKeeps.
      out = twice.empty() ? any : ClipperRun(any, twice, ClipperLib::ctDifference, ClipperLib::pftNonZero);
      break;
    }
  }
  return FromClipper(out, aScale);
}

const char* BinaryOperationName(TBinaryOperation aOperation) {
  switch (aOperation) {
    case TBinaryOperation::Union:
      return "union";
    case TBinaryOperation::Intersection:
      return "intersection";
    case TBinaryOperation::Difference:
      return "difference";
    case TBinaryOperation::Exclusion:
      return "exclusion";
  }
  return "?";
}

// Each operand is reduced to inside or outside first, so the direction of the subject relative to
// the clip plays no part, unlike in RuleKeeps.
bool BinaryKeeps(TBinaryOperation aOperation, bool aInSubject, bool aInClip) {
  switch (aOperation) {
    case TBinaryOperation::Union:
      return aInSubject || aInClip;
    case TBinaryOperation::Intersection:
      return aInSubject && aInClip;
    case TBinaryOperation::Difference:
      return aInSubject && !aInClip;
    case TBinaryOperation::Exclusion:
      return aInSubject != aInClip;
  }
  return false;
}

TRegionReport CheckBinaryOperation(const TFlatShape& aSubject, const TFlatShape& aClip, const TFlatShape& aResult,
                                   TBinaryOperation aOperation, const TGridOptions& aOptions) {
  TRegionReport report;
  const bool hasS = HasPoints(aSubject), hasC = HasPoints(aClip), hasR = HasPoints(aResult);
  if (!hasS && !hasC && !hasR) return report;
  // The result widens the box too, so output that lies outside both operands is sampled.
  TDoubleRect box = Merge(Merge(ShapeBounds(aSubject), hasS, ShapeBounds(aClip), hasC), hasS || hasC,
                          ShapeBounds(aResult), hasR);
  box.Left -= aOptions.Padding;
  box.Top -= aOptions.Padding;
  box.Right += aOptions.Padding;
  box.Bottom += aOptions.Padding;
  const int n = std::max(aOptions.Steps, 2);
  TRowSampler s(aSubject), c(aClip), r(aResult);
  for (int row = 0; row < n; ++row) {
    const double y = box.Top + (row + 0.5) * (box.Bottom - box.Top) / n + 1.0e-3;
    s.SetRow(y, aOptions.Margin);
    c.SetRow(y, aOptions.Margin);
    r.SetRow(y, aOptions.Margin);
    for (int col = 0; col < n; ++col) {
      const P p{box.Left + (col + 0.5) * (box.Right - box.Left) / n + 0.7e-3, y};
      if (s.NearBoundary(p, aOptions.Margin) || c.NearBoundary(p, aOptions.Margin) || r.NearBoundary(p, aOptions.Margin)) {
        ++report.Skipped;
        continue;
      }
      ++report.Sampled;
      const int ws = s.Winding(p), wc = c.Winding(p);
      const bool expected = BinaryKeeps(aOperation, ws != 0, wc != 0);
      const bool actual = r.Winding(p) != 0;
      // Packs both windings into one number: subject 1 with clip 1 gives 101, subject 1 with clip
      // -1 gives -99. It can be read back while the subject's winding stays below 50 in size.
      if (expected != actual) report.Mismatches.push_back({p, ws + 100 * wc, expected, actual});
    }
  }
  return report;
}

TFlatShape ClipperBinaryRegion(const TFlatShape& aSubject, const TFlatShape& aClip, TBinaryOperation aOperation,
                               double aScale) {
  if (!(aScale > 0)) throw std::invalid_argument("scale must be positive");
  const ClipperLib::Paths subject = ToClipper(aSubject, aScale), clip = ToClipper(aClip, aScale);
  ClipperLib::ClipType type = ClipperLib::ctUnion;
  switch (aOperation) {
    case TBinaryOperation::Union:
      type = ClipperLib::ctUnion;
      break;
    case TBinaryOperation::Intersection:
      type = ClipperLib::ctIntersection;
      break;
    case TBinaryOperation::Difference:
      type = ClipperLib::ctDifference;
      break;
    case TBinaryOperation::Exclusion:
      type = ClipperLib::ctXor;
      break;
  }
  // ClipperRun returns nothing for an empty subject, so for union and exclusion the clip goes in
  // as the subject, and the nonzero union resolves its overlaps. Intersection and difference of
  // nothing are empty.
  if (subject.empty()) {
    if (aOperation == TBinaryOperation::Union || aOperation == TBinaryOperation::Exclusion)
      return FromClipper(ClipperRun(clip, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero), aScale);
    return {};
  }
  return FromClipper(ClipperRun(subject, clip, type, ClipperLib::pftNonZero), aScale);
}

// Holes must run against their outer contour in order to subtract: a 100 by 100 square with a
// reversed 20 by 20 hole gives 9600. Overlapping polygons of equal direction are counted twice.
double ShapeArea(const TFlatShape& aShape) {
  double a2 = 0;
  for (const auto& poly : aShape) a2 += SignedArea2(poly);
  return std::fabs(a2) / 2;
}

std::unique_ptr<TContour> RandomSimpleContour(std::mt19937& aRandom, const TRandomContourOptions& aOptions) {
  const int n = std::max(aOptions.Vertices, 3);
  if (!(aOptions.MinRadius > 0) || aOptions.MaxRadius < aOptions.MinRadius)
    throw std::invalid_argument("radius range must be positive and ordered");
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double step = 2 * std::numbers::pi / n;
  // Jitter that keeps every gap between neighbouring angles under 150 degrees.
  const double jitter = std::clamp((5.0 * n / 12.0 - 1.0) / 2.0 - 0.01, 0.0, 0.4);
  const P c = aOptions.Center;
  auto polar = [&](double angle, double radius) {
    P p{c.X + radius * std::cos(angle), c.Y + radius * std::sin(angle)};
    if (aOptions.IntegerCoordinates) p = {std::round(p.X), std::round(p.Y)};
    return p;
  };

  for (int attempt = 0;; ++attempt) {
    const double base = unit(aRandom) * 2 * std::numbers::pi;
    std::vector<double> angle(static_cast<size_t>(n)), radius(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      angle[size_t(i)] = base + (i + (unit(aRandom) * 2 - 1) * jitter) * step;
      radius[size_t(i)] = aOptions.MinRadius + unit(aRandom) * (aOptions.MaxRadius - aOptions.MinRadius);
    }
    auto contour = std::make_unique<TContour>(aOptions.Curve);
    // Built counter-clockwise (increasing angle), reversed below when clockwise is asked for.
    for (int i = 0; i < n; ++i) {
      const double a0 = angle[size_t(i)];
      // The last edge ends at the first vertex one full turn further on, so a1 stays above a0 and
      // the controls fall between them.
      const double a1 = i + 1 < n ? angle[size_t(i + 1)] : angle[0] + 2 * std::numbers::pi;
      const double r0 = radius[size_t(i)], r1 = radius[size_t((i + 1) % n)];
      const P p0 = polar(a0, r0);
      contour->AddNewPointDouble(p0.X, p0.Y, true);
      if (unit(aRandom) >= aOptions.CurveShare) continue;
      const double rlo = 0.4 * std::min(r0, r1), rhi = 1.4 * std::max(r0, r1);
      auto control = [&](double lo, double hi) {
        return polar(a0 + (lo + unit(aRandom) * (hi - lo)) * (a1 - a0), rlo + unit(aRandom) * (rhi - rlo));
      };
      if (aOptions.Curve == TBezierCurve::bcCubicCFF) {
        const P q1 = control(0.15, 0.45), q2 = control(0.55, 0.85);
        contour->AddNewPointDouble(q1.X, q1.Y, false);
        contour->AddNewPointDouble(q2.X, q2.Y, false);
      } else if (unit(aRandom) < 0.5) {
        const P q = control(0.25, 0.75);
        contour->AddNewPointDouble(q.X, q.Y, false);
      } else {  // two off-curve points with an implied on-curve point between them
        const P q1 = control(0.15, 0.45), q2 = control(0.55, 0.85);
        contour->AddNewPointDouble(q1.X, q1.Y, false);
        contour->AddNewPointDouble(q2.X, q2.Y, false);
      }
    }
    if (aOptions.Clockwise) contour->ChangeDirection();
    // Rounding or a looping cubic can still spoil simplicity: draw again then.
    const TFlatPolygon flat = FlattenContour(*contour, 0.25);
    // Attempts 0 to 199 can return a contour. Reaching 200 throws, so options that cannot give a
    // simple contour end in an exception and not in an endless loop.
    if (IsSimplePolygon(flat) || attempt >= 200) {
      if (attempt >= 200) throw std::runtime_error("no simple random contour found");
      return contour;
    }
  }
}

std::vector<std::unique_ptr<TContour>> RandomContourSet(uint32_t aSeed, int aCount, double aSpread,
                                                        const TRandomContourOptions& aBase) {
  // One generator feeds the whole set, so an extra draw anywhere, such as a repeated attempt,
  // changes the contours that follow it.
  std::mt19937 random(aSeed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::unique_ptr<TContour>> set;
  for (int i = 0; i < aCount; ++i) {
    TRandomContourOptions o = aBase;
    o.Center = {aBase.Center.X + unit(random) * aSpread, aBase.Center.Y + unit(random) * aSpread};
    if (aBase.RandomDirection) o.Clockwise = unit(random) < 0.5;
    set.push_back(RandomSimpleContour(random, o));
  }
  return set;
}

}  // namespace vc::oracle
