/*
 * Turns contours into integer polygons or bounds, and simplifies contours by merging neighbouring
 * curves. For flattening, Walk steps through a contour, LineStep, CurveStep and Subdivide produce
 * device points, and Emit either stores them or widens the bounds, depending on the walk mode. For
 * simplifying, TContour::OptimizeContour starts an optimiser that prepares the contour, cuts it
 * into runs of copied points, merges curve pairs inside each run and writes the runs back.
 * Neighbouring runs share their joint point, and the cutting, merging and rebuilding code all
 * depend on that.
 */
#include "geometry/poly_poly_gon_unit.h"

#include <algorithm>
#include <cmath>

#include "geometry/bezier_records.h"
#include "geometry/contour.h"
#include "geometry/contour_repair.h"
#include "geometry/intersecting.h"
#include "runtime/utils_performancemanager.h"

namespace vc {

namespace {

// Growth step of the vertex buffer.
constexpr int32_t kPolyBufferStep = 5000;
// Two chords whose directions differ by less than this are one straight piece.
constexpr double kFlatAngle = 0.003;
// The bounds walk subdivides down to this parameter step.
constexpr double kBoundsMinStep = 1e-4;
// Safety net for the recursive halving (non-finite or absurd input).
constexpr int32_t kMaxFlattenDepth = 48;

// Converting a double outside the int32 range is undefined in C++, so large values saturate and
// NaN or infinity becomes 0. In the default rounding mode nearbyint takes halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundDevice(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

TPolyPolyGon::TPolyPolyGon() = default;

TPolyPolyGon::~TPolyPolyGon() { Clear(); }

// FBufferSize has to drop to 0 together with PolysArray, because StoreVertex relies on it alone to
// decide when to grow. The transform fields and the bounds keep their values.
void TPolyPolyGon::Clear() {
  NumberOfPoints = 0;
  NumberOfContours = 0;
  tmpNumberOfPoints = 0;
  PolysArray.clear();
  PolyCountsArray.clear();
  FBufferSize = 0;
}

TCoordinatePoint TPolyPolyGon::DevicePoint(const TCoordinatePoint& aPoint) const {
  double x = aPoint.X;
  double y = aPoint.Y;
  if (!CalculateExactBounding) {
    x = static_cast<double>(RoundToInt(x));
    y = static_cast<double>(RoundToInt(y));
  }
  // With both cross terms set, x and y trade places: scale01 = 1 and scale10 = -1 turn (10, 20)
  // into (-20, 10). The scales and offsets below then apply to the swapped values.
  if (scale01 != 0 && scale10 != 0) {
    const double sx = scale10 * y;
    const double sy = scale01 * x;
    x = sx;
    y = sy;
  }
  x = x * xscale + OffsetX;
  y = y * yscale + OffsetY;
  // Device y grows downward, hence the minus sign: with Origin 0 and Scale 1, a height of 20 lands
  // at -20.
  return {Origin.X + Scale * x, Origin.Y - Scale * y};
}

void TPolyPolyGon::StoreVertex(const TPoint& aPoint) {
  // PolysArray is sized in whole steps, so its size is the capacity in use; NumberOfPoints tells
  // how many entries are real vertices.
  if (NumberOfPoints >= FBufferSize) {
    FBufferSize += kPolyBufferStep;
    PolysArray.resize(static_cast<size_t>(FBufferSize));
  }
  PolysArray[static_cast<size_t>(NumberOfPoints)] = aPoint;
  ++NumberOfPoints;
  ++tmpNumberOfPoints;
}

void TPolyPolyGon::Emit(const TCoordinatePoint& aDevicePoint, TWalkMode aMode) {
  if (aMode == TWalkMode::wmStore) {
    StoreVertex({RoundDevice(aDevicePoint.X), RoundDevice(aDevicePoint.Y)});
    return;
  }
  // The first point sets all four limits, so values left by an earlier contour cannot widen the
  // new bounds.
  if (StartCalculateBoundingRect) {
    MinX = MaxX = aDevicePoint.X;
    MinY = MaxY = aDevicePoint.Y;
    StartCalculateBoundingRect = false;
    return;
  }
  MinX = std::min(MinX, aDevicePoint.X);
  MaxX = std::max(MaxX, aDevicePoint.X);
  MinY = std::min(MinY, aDevicePoint.Y);
  MaxY = std::max(MaxY, aDevicePoint.Y);
}

// Emits the start of the line, not its end. The end becomes PreviousPoint and is emitted by the
// step that follows, so joints are not stored twice.
void TPolyPolyGon::LineStep(const TCoordinatePoint& aTo, TWalkMode aMode) {
  Emit(DevicePoint(PreviousPoint), aMode);
  PreviousPoint = aTo;
}

void TPolyPolyGon::CurveStep(const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd, double aFactor,
                             TWalkMode aMode) {
  const TCoordinatePoint P0 = DevicePoint(PreviousPoint);
  const TCoordinatePoint P1 = DevicePoint(aControl);
  const TCoordinatePoint P2 = DevicePoint(aEnd);
  Emit(P0, aMode);
  // The curve is split only when its chord is longer than 1 / aFactor device units; with a factor
  // of 2, a chord of 0.4 yields just the start point. The first split is at t = 0.5, and the next
  // ones lie 0.25 to either side.
  if (aFactor * PointDistance(P0, P2) > 1) Subdivide(P0, P1, P2, 0.5, 0.25, P0, P2, aFactor, aMode, 0);
  PreviousPoint = aEnd;
}

// Recursive halving between A and B, where C is the curve point at t. Left half, C, right half is
// the order that makes points come out along the curve; emitting C earlier would scramble the
// polygon. A side is refined only while its chord exceeds 1 / aFactor.
void TPolyPolyGon::Subdivide(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                             double t, double aStep, const TCoordinatePoint& A, const TCoordinatePoint& B,
                             double aFactor, TWalkMode aMode, int32_t aDepth) {
  if (aDepth >= kMaxFlattenDepth) return;
  const TCoordinatePoint C = QuadraticBezierPoint(P0, P1, P2, t);
  bool goLeft = aFactor * PointDistance(A, C) > 1;
  bool goRight = aFactor * PointDistance(C, B) > 1;
  if (aMode == TWalkMode::wmStore) {
    // Both angles point backwards along the curve, from C to A and from B to C, so equal angles
    // mean a straight piece. C is then left out and neither side is refined.
    const double a1 = std::atan2(A.Y - C.Y, A.X - C.X);
    const double a2 = std::atan2(C.Y - B.Y, C.X - B.X);
    // Bounds skip the flatness test, since even a shallow bulge can hold the extreme. The step
    // limit ends the descent instead: 0.25 halves to about 0.00006 at depth 12, where C is still
    // emitted but not split further.
    if (std::fabs(a1 - a2) < kFlatAngle) return;
  } else if (aStep <= kBoundsMinStep) {
    goLeft = goRight = false;
  }
  if (goLeft) Subdivide(P0, P1, P2, t - aStep, aStep / 2, A, C, aFactor, aMode, aDepth + 1);
  Emit(C, aMode);
  if (goRight) Subdivide(P0, P1, P2, t + aStep, aStep / 2, C, B, aFactor, aMode, aDepth + 1);
}

// Goes once round the contour as a closed ring. Because steps emit their start point, a triangle
// of on-curve points 0, 1, 2 yields exactly three vertices, the last of them from the closing line
// back to 0.
void TPolyPolyGon::Walk(const TOutlinePointList& aContour, double aFactor, TWalkMode aMode) {
  const int32_t count = aContour.Count();
  if (count < 2) return;
  tmpNumberOfPoints = 0;
  const TTrueTypePoint* first = aContour[0];
  const TTrueTypePoint* last = aContour[count - 1];
  int32_t i = 0;
  // A walk must start on the curve: at the first point, else at the last one, else at the midpoint
  // that two neighbouring controls imply. Only in the first case is index 0 already used up.
  if (first->OnCurve) {
    PreviousPoint = first->Coordinate;
    i = 1;
  } else if (last->OnCurve) {
    PreviousPoint = last->Coordinate;
  } else {
    PreviousPoint = MidPoint(first->Coordinate, last->Coordinate);
  }
  while (i < count) {
    const TTrueTypePoint* p = aContour[i];
    if (p->OnCurve) {
      LineStep(p->Coordinate, aMode);
      if (i == count - 1) LineStep(first->Coordinate, aMode);
      ++i;
      continue;
    }
    const int32_t nextIndex = (i + 1 < count) ? i + 1 : 0;
    const TTrueTypePoint* next = aContour[nextIndex];
    if (next->OnCurve) {
      CurveStep(p->Coordinate, next->Coordinate, aFactor, aMode);
      // The curve has consumed the last point, which gets no turn of its own because i moves by 2,
      // so the closing line is issued here. If next wrapped to index 0, the curve itself closed
      // the ring.
      if (nextIndex == count - 1) LineStep(first->Coordinate, aMode);
      i += 2;
    } else {
      // Two controls in a row imply an on-curve point halfway between them: (0, 10) and (20, 10)
      // meet at (10, 10). Moving by one lets next serve as the control of the following curve.
      CurveStep(p->Coordinate, MidPoint(p->Coordinate, next->Coordinate), aFactor, aMode);
      ++i;
    }
  }
}

void TPolyPolyGon::AddOutlines(const TOutlinePointList& aContour, double aDensity) {
  if (aContour.Count() < 2) return;
  tmpNumberOfPoints = 0;
  Walk(aContour, std::max(aDensity, MinScale), TWalkMode::wmStore);
  // A point followed by one control ends where it starts and gives a single vertex. Lowering
  // NumberOfPoints takes such vertices back, and the next contour overwrites their slots.
  if (tmpNumberOfPoints < 2) {
    NumberOfPoints -= tmpNumberOfPoints;
    tmpNumberOfPoints = 0;
    return;
  }
  ++NumberOfContours;
  PolyCountsArray.push_back(tmpNumberOfPoints);
}

void TPolyPolyGon::CloseOutline() {
  if (NumberOfPoints <= 0 || PolyCountsArray.empty()) return;
  // Taken as a copy because StoreVertex may resize PolysArray, which would leave a reference into
  // it dangling.
  const TPoint firstPoint = PolysArray[0];
  StoreVertex(firstPoint);
  // The counts must add up to NumberOfPoints, or a reader of the arrays would split the polygons
  // at the wrong vertices.
  ++PolyCountsArray.back();
}

TDoubleRect TPolyPolyGon::CalculateBoundingRect(const TOutlinePointList& aContour) {
  // Both flags must be set before the walk: this one makes DevicePoint use unrounded coordinates,
  // the next one lets the first point start the bounds.
  CalculateExactBounding = true;
  StartCalculateBoundingRect = true;
  Walk(aContour, 1.0, TWalkMode::wmBounds);
  // Negating y swaps the two limits: device values from -20 to -5 come back as 5 to 20.
  return {MinX, -MaxY, MaxX, -MinY};
}

// ---------------------------------------------------------------------------
// Runs of the outline optimiser

namespace {

constexpr double kMinOptimizeTolerance = 0.25;
constexpr double kMaxOptimizeTolerance = 500;

// Equal within the resolution of a double.
bool SameFloat(double a, double b) {
  // The 1.0 makes the limit absolute for small values; for larger ones it grows with them, to 2e-9
  // at 2000.
  return std::fabs(a - b) <= 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

// The comparisons are strict, so a point level with a neighbour is no extreme on that axis.
bool IsOutlineExtreme(const TCoordinatePoint& A, const TCoordinatePoint& C, const TCoordinatePoint& E) {
  return (C.X > A.X && C.X > E.X) || (C.X < A.X && C.X < E.X) || (C.Y > A.Y && C.Y > E.Y) ||
         (C.Y < A.Y && C.Y < E.Y);
}

bool IsOutlineBreakPoint(const TCoordinatePoint& A, const TCoordinatePoint& C, const TCoordinatePoint& E) {
  if (IsOutlineExtreme(A, C, E)) return true;
  if (TIntersecting::SamePoint(C, A, 0.1) || TIntersecting::SamePoint(C, E, 0.1)) return true;
  // Level with one neighbour only means that a vertical or horizontal piece ends at C; merging
  // across it would tilt that piece.
  if (SameFloat(A.X, C.X) != SameFloat(E.X, C.X)) return true;
  if (SameFloat(A.Y, C.Y) != SameFloat(E.Y, C.Y)) return true;
  const double ac = PointDistance(A, C);
  const double ce = PointDistance(C, E);
  // Lengths of 5 and 60 break the run, while 5 and 40 do not.
  return ac > 0 && ce > 0 && (ac > 10 * ce || ce > 10 * ac);
}

TOutlineSegment::TOutlineSegment(TBezierCurve aBezierCurve) : fBezierCurve(aBezierCurve) {}

// The remainder of a negative number is negative in C++, hence the added n: offset -2 from index 0
// in a run of 5 gives 3. The run must not be empty, as n is the divisor.
TTrueTypePoint& TOutlineSegment::PointNear(int32_t aIndex, int32_t aOffset) const {
  const int64_t n = Count();
  const int64_t i = ((static_cast<int64_t>(aIndex) + aOffset) % n + n) % n;
  return *Points[static_cast<size_t>(i)];
}

void TOutlineSegment::AddPoint(const TTrueTypePoint& aPoint) {
  auto copy = std::make_unique<TTrueTypePoint>();
  copy->Assign(aPoint);
  Points.push_back(std::move(copy));
}

void TOutlineSegment::AddFirst() {
  if (!Points.empty()) AddPoint(*Points.front());
}

void TOutlineSegment::AddSegment(const TOutlineSegment& aSegment) {
  for (const auto& p : aSegment.Points) AddPoint(*p);
}

// The last point is left out because the next run starts with a copy of it; writing both would
// double every joint.
void TOutlineSegment::AddToContour(TOutlinePointList& aContour) const {
  for (size_t i = 0; i + 1 < Points.size(); ++i) {
    auto* copy = new TTrueTypePoint();
    copy->Assign(*Points[i]);
    aContour.Add(copy);
  }
}

void TOutlineSegment::Assign(const TOutlineSegment& aSegment) {
  // Without this test, clearing Points would also empty the source.
  if (&aSegment == this) return;
  Points.clear();
  fBezierCurve = aSegment.fBezierCurve;
  AddSegment(aSegment);
}

void TOutlineSegment::Reverse() { std::reverse(Points.begin(), Points.end()); }

void TOutlineSegment::RemovePoints(std::initializer_list<const TTrueTypePoint*> aPoints) {
  // Pointers stay valid while erasing shifts the indices, since the vector holds the points
  // through unique_ptr. It also works when the points wrap round the end of the run.
  for (const TTrueTypePoint* p : aPoints) {
    auto it = std::find_if(Points.begin(), Points.end(), [p](const auto& q) { return q.get() == p; });
    if (it != Points.end()) Points.erase(it);
  }
}

// Looks for on, off, on, off, on and replaces the two curves by one from p0 to p4 with a new
// control, so 5 points become 3. A window that wraps past the end has the run's last and first
// points side by side; when both are on-curve the pattern fails, so the ends of the run stay.
bool TOutlineSegment::MergeQuadraticPairs(double aTolerance) {
  bool merged = false;
  for (int32_t i = 0; i < Count(); ++i) {
    if (Count() < 5) break;
    TTrueTypePoint& p0 = PointNear(i, 0);
    TTrueTypePoint& p1 = PointNear(i, 1);
    TTrueTypePoint& p2 = PointNear(i, 2);
    TTrueTypePoint& p3 = PointNear(i, 3);
    TTrueTypePoint& p4 = PointNear(i, 4);
    if (!(p0.OnCurve && !p1.OnCurve && p2.OnCurve && !p3.OnCurve && p4.OnCurve)) continue;
    if (IsOutlineBreakPoint(p0.Coordinate, p2.Coordinate, p4.Coordinate)) continue;
    if (TIntersecting::IsInflection(p0.Coordinate, p1.Coordinate, p2.Coordinate, p3.Coordinate, p4.Coordinate))
      continue;
    const TJoinResult join =
        QuadraticJoinTest(p0.Coordinate, p1.Coordinate, p2.Coordinate, p3.Coordinate, p4.Coordinate, true);
    // Written as a negated comparison so that a NaN error is rejected as well.
    if (!join.Found || !(join.Error < aTolerance)) continue;
    p1.Coordinate = join.Control1;
    RemovePoints({&p2, &p3});
    merged = true;
  }
  return merged;
}

// Cubic counterpart over seven points: two curves that meet in p[3] become one, with both controls
// replaced.
bool TOutlineSegment::MergeCubicPairs(double aTolerance) {
  bool merged = false;
  int32_t i = 0;
  while (i < Count()) {
    if (Count() < 7) break;
    TTrueTypePoint* p[7];
    for (int32_t k = 0; k < 7; ++k) p[k] = &PointNear(i, k);
    const bool pattern = p[0]->OnCurve && !p[1]->OnCurve && !p[2]->OnCurve && p[3]->OnCurve && !p[4]->OnCurve &&
                         !p[5]->OnCurve && p[6]->OnCurve;
    if (pattern && !IsOutlineExtreme(p[0]->Coordinate, p[3]->Coordinate, p[6]->Coordinate)) {
      const TJoinResult join =
          GetJoinBezierCubic(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, p[3]->Coordinate,
                             p[4]->Coordinate, p[5]->Coordinate, p[6]->Coordinate, false, aTolerance);
      if (join.Found && join.Error <= aTolerance) {
        p[1]->Coordinate = join.Control1;
        p[1]->MarkReal();
        p[2]->Coordinate = join.Control2;
        p[2]->MarkReal();
        RemovePoints({p[3], p[4], p[5]});
        merged = true;
        // The index stays, so the merged curve is tried at once with the one behind it: 10 points
        // can shrink to 7 and then to 4. It ends because each merge removes three points.
        continue;
      }
    }
    ++i;
  }
  return merged;
}

bool TOutlineSegment::MergeCurvePairs(double aTolerance) {
  return fBezierCurve == TBezierCurve::bcCubicCFF ? MergeCubicPairs(aTolerance) : MergeQuadraticPairs(aTolerance);
}

// Works from the back so that erasing leaves the indices still to be visited unchanged. The first
// and last points are not touched, as they are the joints to the neighbouring runs.
void TOutlineSegment::CleanUp() {
  if (fBezierCurve != TBezierCurve::bcQuadraticTTF) return;
  for (int32_t i = Count() - 2; i >= 1; --i) {
    if (i >= Count() - 1) continue;
    const TTrueTypePoint& prev = PointAt(i - 1);
    const TTrueTypePoint& cur = PointAt(i);
    const TTrueTypePoint& next = PointAt(i + 1);
    // The distance is measured to the middle of the chord, not to its line. Between (0, 0) and
    // (10, 0) a control at (5, 0.5) is dropped, but one at (2, 0) stays although it lies on the
    // line.
    if (prev.OnCurve && !cur.OnCurve && next.OnCurve &&
        PointDistance(cur.Coordinate, MidPoint(prev.Coordinate, next.Coordinate)) < 0.75)
      Points.erase(Points.begin() + i);
  }
  for (int32_t i = Count() - 2; i >= 1; --i) {
    if (i >= Count() - 1 || Count() < 3) continue;
    if (TIntersecting::IsRedundantOnBetweenOffs(PointNear(i, -2), PointNear(i, -1), PointNear(i, 0),
                                                PointNear(i, 1), PointNear(i, 2)))
      Points.erase(Points.begin() + i);
  }
}

// Tries the merge on a copy, first from the far end, then forwards at half the tolerance if that
// merged something. The run is cleaned up too before the comparison, so the copy wins only if
// merging itself saved points; on a tie the original curves stay.
void TOutlineSegment::OptimizeSegment(double aTolerance) {
  TPerformanceManager::StartTimer("OptimizeSegment", "");
  // The destructor pauses the timer on every way out, the early return for short runs included.
  struct TTimerPause {
    ~TTimerPause() { TPerformanceManager::PauseTimer("OptimizeSegment"); }
  } pause;
  if (Count() < 5) return;
  const double tolerance = std::clamp(aTolerance, kMinOptimizeTolerance, kMaxOptimizeTolerance);
  TOutlineSegment copy(fBezierCurve);
  copy.Assign(*this);
  copy.Reverse();
  const bool merged = copy.MergeCurvePairs(tolerance);
  copy.Reverse();
  if (merged) copy.MergeCurvePairs(tolerance / 2);
  copy.CleanUp();
  CleanUp();
  if (copy.Count() < Count()) Assign(copy);
}

}  // namespace vc

// ---------------------------------------------------------------------------
// The outline optimiser

namespace vc {

TOutlineSegment& TOutlineOptimizer::CurrentRun(const TContour& aContour) {
  if (Segments.empty()) Segments.push_back(std::make_unique<TOutlineSegment>(aContour.BezierCurve()));
  return *Segments.back();
}

// Opens the next run at once, so a contour whose last segment ends in a break leaves an empty run
// at the back. RebuildFromRuns reads this as a sign that the ring needs no joining.
void TOutlineOptimizer::EndRun(const TContour& aContour) {
  Segments.push_back(std::make_unique<TOutlineSegment>(aContour.BezierCurve()));
}

void TOutlineOptimizer::CollapseStraightPieces(TContour& aContour) const {
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    if (aContour.Count() <= 4) break;
    TTrueTypePoint* p[6];
    for (int32_t k = 0; k < 6; ++k) p[k] = aContour.PointNear(i, k);
    if (!(p[0]->OnCurve && !p[1]->OnCurve && p[2]->OnCurve && p[3]->OnCurve && !p[4]->OnCurve && p[5]->OnCurve))
      continue;
    const TCoordinatePoint P0 = p[0]->Coordinate, P1 = p[1]->Coordinate, P2 = p[2]->Coordinate,
                           P3 = p[3]->Coordinate, P4 = p[4]->Coordinate, P5 = p[5]->Coordinate;
    // Each curve is extended to the far end of the straight piece and halved there. The piece may
    // go only if both of its ends lie close to the lines from these midpoints.
    const TCoordinatePoint M1 = QuadraticBezierPoint(P0, P1, P3, 0.5);
    const TCoordinatePoint M2 = QuadraticBezierPoint(P5, P4, P2, 0.5);
    const double d1 = TIntersecting::DistancePointToLine(P2, TLineDouble{M1, P3});
    const double d2 = TIntersecting::DistancePointToLine(P3, TLineDouble{M2, P2});
    if (!(d1 < Tolerance && d2 < Tolerance)) continue;
    // An exactly vertical piece is kept unless the outer points share its x, and the next test
    // does the same for horizontal ones. A flat from (100, 0) to (110, 0) stays if P0 is at (60,
    // -40).
    if (SameFloat(P2.X, P3.X) && !(SameFloat(P0.X, P2.X) && SameFloat(P5.X, P2.X))) continue;
    if (SameFloat(P2.Y, P3.Y) && !(SameFloat(P0.Y, P2.Y) && SameFloat(P5.Y, P2.Y))) continue;
    const double straight = PointDistance(P2, P3);
    const double before = PointDistance(P0, P2);
    const double after = PointDistance(P3, P5);
    if ((before > 0 && straight > 10 * before) || (after > 0 && straight > 10 * after)) continue;
    // One point halfway replaces the two ends: (10, 0) and (12, 2) become (11, 1).
    p[2]->Coordinate = MidPoint(P2, P3);
    aContour.Delete(aContour.IndexOf(p[3]));
  }
}

// Visits each segment once, starting on an on-curve point. A line forms a run of its own, and a
// curve followed by a line ends its run at C. Otherwise C is added by the next pass as its A,
// unless it is a break point; then it closes this run and also opens the next.
void TOutlineOptimizer::CutQuadraticRuns(const TContour& aContour) {
  const int32_t n = aContour.Count();
  CurrentRun(aContour);
  int32_t i = aContour[0]->OnCurve ? 0 : 1;
  while (i < n) {
    const TTrueTypePoint* A = aContour.PointNear(i, 0);
    const TTrueTypePoint* B = aContour.PointNear(i, 1);
    const TTrueTypePoint* C = aContour.PointNear(i, 2);
    const TTrueTypePoint* D = aContour.PointNear(i, 3);
    const TTrueTypePoint* E = aContour.PointNear(i, 4);
    TOutlineSegment& run = CurrentRun(aContour);
    if (B->OnCurve) {
      run.AddPoint(*A);
      run.AddPoint(*B);
      EndRun(aContour);
      i += 1;
      continue;
    }
    i += 2;
    if (D->OnCurve) {
      run.AddPoint(*A);
      run.AddPoint(*B);
      run.AddPoint(*C);
      EndRun(aContour);
      continue;
    }
    run.AddPoint(*A);
    run.AddPoint(*B);
    if (IsOutlineBreakPoint(A->Coordinate, C->Coordinate, E->Coordinate)) {
      run.AddPoint(*C);
      EndRun(aContour);
    }
  }
}

void TOutlineOptimizer::CutCubicRuns(const TContour& aContour) {
  const int32_t n = aContour.Count();
  CurrentRun(aContour);
  // A cubic segment has two controls in a row, so one of the first three points is on-curve.
  int32_t i = aContour[0]->OnCurve ? 0 : aContour[1]->OnCurve ? 1 : 2;
  while (i < n) {
    const TTrueTypePoint* A = aContour.PointNear(i, 0);
    const TTrueTypePoint* B = aContour.PointNear(i, 1);
    const TTrueTypePoint* C = aContour.PointNear(i, 2);
    const TTrueTypePoint* D = aContour.PointNear(i, 3);
    const TTrueTypePoint* E = aContour.PointNear(i, 4);
    const TTrueTypePoint* G = aContour.PointNear(i, 6);
    const int32_t indexD = aContour.RealIndex(static_cast<int64_t>(i) + 3);
    TOutlineSegment& run = CurrentRun(aContour);
    if (B->OnCurve) {
      run.AddPoint(*A);
      run.AddPoint(*B);
      EndRun(aContour);
      i += 1;
      continue;
    }
    i += 3;
    // D ends this curve and G ends the next one. Curves are kept apart at D if a line follows, if
    // D is an extreme or nearly coincides with A or G, or if the angle there is more than 10
    // degrees off 180.
    const bool breakAtD =
        E->OnCurve || IsOutlineExtreme(A->Coordinate, D->Coordinate, G->Coordinate) ||
        TIntersecting::SamePoint(D->Coordinate, A->Coordinate, 0.1) ||
        TIntersecting::SamePoint(D->Coordinate, G->Coordinate, 0.1) ||
        std::fabs(aContour.AngleAtIndex(indexD) - 180) > 10;
    run.AddPoint(*A);
    run.AddPoint(*B);
    run.AddPoint(*C);
    if (breakAtD) {
      run.AddPoint(*D);
      EndRun(aContour);
    }
  }
}

void TOutlineOptimizer::RebuildFromRuns(TContour& aContour) {
  // A single run means no break was found, so the ring is closed with a copy of its first point,
  // which AddToContour leaves out again.
  if (Segments.size() == 1) {
    Segments.front()->AddFirst();
  } else if (Segments.size() > 1 && !Segments.back()->IsEmpty() && aContour.Closed()) {
    // A last run that is not empty was cut off only by the start of the contour, so it continues
    // into the first run. Runs R0, R1, R2 become R2+R0, R1, which lets curves merge across the old
    // start.
    Segments.back()->AddSegment(*Segments.front());
    Segments.erase(Segments.begin());
    std::rotate(Segments.begin(), Segments.end() - 1, Segments.end());
  }
  for (auto& run : Segments) run->OptimizeSegment(Tolerance);
  aContour.Clear();
  for (const auto& run : Segments) run->AddToContour(aContour);
}

// The order matters: cutting and merging look for explicit on, off, on patterns, so the missing
// points are inserted first. Extremes are inserted again after the collapse because it moves
// points.
void TOutlineOptimizer::OptimizeQuadratic(TContour& aContour) {
  const TDoubleRect noBox{};
  aContour.MarkAllOrg();
  aContour.InsertOnCurveExtremePoints(true, nullptr, true, true, noBox);
  aContour.AddOnCurvesBetweenOffCurves();
  CollapseStraightPieces(aContour);
  aContour.InsertOnCurveExtremePoints(true, nullptr, true, true, noBox);
  aContour.AddOffCurvesBetweenOnCurves();
  if (aContour.Count() >= 5) {
    const bool firstOn = aContour[0]->OnCurve;
    CutQuadraticRuns(aContour);
    RebuildFromRuns(aContour);
    // For a contour that began off-curve the cut started one place late, at index 1; taking the
    // last point as the first turns the ring back by one place.
    if (aContour.Closed() && !firstOn && aContour.Count() > 0) aContour.SetFirstPoint(aContour.Count() - 1);
  }
  aContour.DeleteRedundantPoints(0.25, 0.25);
  aContour.FixDuplicateKnots();
}

void TOutlineOptimizer::OptimizeCubic(TContour& aContour) {
  if (ForceOnCurveExtremePoints) aContour.InsertOnCurveExtremePoints(true, nullptr, true, true, TDoubleRect{});
  aContour.AddOffCurvesBetweenOnCurves();
  // CutCubicRuns reads up to offset 6, so with fewer than 7 points it would meet the same point
  // twice.
  if (aContour.Count() >= 7) {
    CutCubicRuns(aContour);
    RebuildFromRuns(aContour);
  }
  aContour.DeleteRedundantPoints(0.25, 0.25);
}

void TOutlineOptimizer::OptimizeOutline(TContour& aContour) {
  if (aContour.Count() < 2 || !aContour.Closed()) return;
  // Leftover runs would be continued by CurrentRun and end up in this contour.
  Segments.clear();
  if (aContour.BezierCurve() == TBezierCurve::bcCubicCFF)
    OptimizeCubic(aContour);
  else
    OptimizeQuadratic(aContour);
  Segments.clear();
}

void TContour::OptimizeContour(double aTolerance, bool aForceOnCurveExtremePoints) {
  if (Count() < 2) return;
  TOutlineOptimizer optimizer;
  // CollapseStraightPieces uses this value as it is, while OptimizeSegment clamps it. With 0 no
  // straight piece is collapsed, yet curves still merge within 0.25.
  optimizer.Tolerance = aTolerance;
  optimizer.ForceOnCurveExtremePoints = aForceOnCurveExtremePoints;
  optimizer.OptimizeOutline(*this);
}

}  // namespace vc
