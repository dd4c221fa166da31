#include "geometry/contour_msi_crossings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "geometry/intersecting.h"
#include "runtime/utils_exceptions.h"

namespace vc {

namespace {

constexpr const char* kCannotCombine = "Cannot combine cubic with quadratic curves";

bool IsCurve(const TContourMSISegment& s) {
  return s.SegmentType == TSegmentType::stQuadratic || s.SegmentType == TSegmentType::stCubic;
}

// The box of a segment's points, or of a contour's; Valid only when every
// coordinate is finite.
struct TBox {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  bool Valid = false;

  void Add(const TCoordinatePoint& p) {
    if (!Valid) {
      MinX = MaxX = p.X;
      MinY = MaxY = p.Y;
      Valid = true;
    } else {
      MinX = std::min(MinX, p.X);
      MaxX = std::max(MaxX, p.X);
      MinY = std::min(MinY, p.Y);
      MaxY = std::max(MaxY, p.Y);
    }
  }
};

// Every crossing or touch the searches below find lies within 1e-4 of both
// segments' boxes (the curve searches only halve pieces whose boxes meet and
// cross the chords of the pieces), and equal end points are within 1e-7. So
// boxes farther apart than this have nothing to find.
constexpr double kApart = 1e-2;

bool Apart(const TBox& a, const TBox& b) {
  return a.Valid && b.Valid &&
         (a.MaxX + kApart < b.MinX || b.MaxX + kApart < a.MinX || a.MaxY + kApart < b.MinY || b.MaxY + kApart < a.MinY);
}

bool FiniteBoxPoint(const TCoordinatePoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

TBox SegmentBox(const TContourMSISegment& s) {
  const TCoordinatePoint pts[4] = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
  const int used = s.SegmentType == TSegmentType::stCubic ? 4 : s.SegmentType == TSegmentType::stQuadratic ? 3 : 2;
  TBox box;
  for (int i = 0; i < used; ++i) {
    if (!FiniteBoxPoint(pts[i])) return TBox{};
    box.Add(pts[i]);
  }
  return box;
}

TBox ContourBox(const TContourMSI& c) {
  TBox box;
  for (const TTrueTypePointMSI* p : c) {
    if (!FiniteBoxPoint(p->Coordinate)) return TBox{};
    box.Add(p->Coordinate);
  }
  return box;
}

// The points before, at and after aCross on one segment; none when the
// crossing lies inside a curve.
std::optional<TCrossArea> CrossAreaOf(const TCoordinatePoint& aCross, const TContourMSISegment& s) {
  if (s.SegmentType == TSegmentType::stLine) {
    if (s.PointIsFirst(aCross)) return TCrossArea{s.GetPrevSegment().PointCloseToEnd(), aCross, s.GetPoint2()};
    if (s.PointIsLast(aCross)) return TCrossArea{s.PointCloseToEnd(), aCross, s.GetNextSegment().PointCloseToStart()};
    return TCrossArea{s.GetPoint1(), aCross, s.GetPoint2()};
  }
  if (IsCurve(s)) {
    if (s.PointIsFirst(aCross)) return TCrossArea{s.GetPrevSegment().PointCloseToEnd(), aCross, s.PointCloseToStart()};
    if (s.PointIsLast(aCross)) return TCrossArea{s.PointCloseToEnd(), aCross, s.GetNextSegment().PointCloseToStart()};
  }
  return std::nullopt;
}

TTrueTypePointMSI* InsertAfter(TContourMSI& aContour, int32_t aIndex, const TCoordinatePoint& aPoint, bool aOnCurve) {
  auto p = std::make_unique<TTrueTypePointMSI>(aPoint, aOnCurve);
  aContour.Insert(aIndex + 1, p.get());
  return p.release();
}

void MarkEndsReal(const TContourMSISegment& s) {
  if (s.PointMSIFirst) s.PointMSIFirst->MarkReal();
  if (s.PointMSILast) s.PointMSILast->MarkReal();
}

// The point object at aCross on a line segment: its end point when the
// crossing is there, else a new on-curve point after its start.
TTrueTypePointMSI* PointOnLine(const TContourMSISegment& s, const TCoordinatePoint& aCross) {
  if (s.PointMSILast && TIntersecting::SamePointEx(aCross, s.PointMSILast->Coordinate)) {
    s.PointMSILast->MarkReal();
    return s.PointMSILast;
  }
  const int32_t first = s.PointMSIFirst ? s.Source->IndexOf(s.PointMSIFirst) : -1;
  if (first < 0) return nullptr;
  return InsertAfter(*s.Source, first, aCross, true);
}

// The same on a quadratic: the curve is split at aT so that its shape stays;
// the new node sits at aCross. aLooseEnd compares the end point within 0.001
// instead of 1e-7.
TTrueTypePointMSI* PointOnQuadratic(const TContourMSISegment& s, const TCoordinatePoint& aCross, double aT,
                                    bool aLooseEnd) {
  if (s.PointMSILast) {
    const bool atEnd = aLooseEnd ? TIntersecting::SamePointEx(aCross, s.PointMSILast->Coordinate)
                                 : aCross.IsEqual(s.PointMSILast->Coordinate);
    if (atEnd) {
      s.PointMSILast->MarkReal();
      return s.PointMSILast;
    }
  }
  const int32_t first = s.PointMSIFirst ? s.Source->IndexOf(s.PointMSIFirst) : -1;
  if (first < 0) return nullptr;  // a computed start has no object to insert after
  MarkEndsReal(s);
  const std::array<TCoordinatePoint, 5> split = SplitQuadraticAt(s.ToBezierRecQuadratic(), aT);
  s.Source->RealPoint(static_cast<int64_t>(first) + 1)->Coordinate = split[3];
  InsertAfter(*s.Source, first, split[1], false);
  return InsertAfter(*s.Source, first + 1, aCross, true);
}

TTrueTypePointMSI* PointOnCubic(const TContourMSISegment& s, const TCoordinatePoint& aCross, double aT) {
  if (s.PointMSILast && TIntersecting::SamePointEx(aCross, s.PointMSILast->Coordinate)) {
    s.PointMSILast->MarkReal();
    return s.PointMSILast;
  }
  const int32_t first = s.PointMSIFirst ? s.Source->IndexOf(s.PointMSIFirst) : -1;
  if (first < 0) return nullptr;
  MarkEndsReal(s);
  const std::array<TCoordinatePoint, 7> split = SplitCubicAt(s.ToBezierRecCubic(), aT);
  s.Source->RealPoint(static_cast<int64_t>(first) + 1)->Coordinate = split[4];
  s.Source->RealPoint(static_cast<int64_t>(first) + 2)->Coordinate = split[5];
  InsertAfter(*s.Source, first, split[1], false);
  InsertAfter(*s.Source, first + 1, split[2], false);
  return InsertAfter(*s.Source, first + 2, aCross, true);
}

// Connects the two point objects at one meeting and records it, unless they
// are connected already.
void Connect(TContourMSIIterationIntersecting& aState, const TCoordinatePoint& aCross, TTrueTypePointMSI* aPoint1,
             const TContourMSISegment& aSegment1, TTrueTypePointMSI* aPoint2, const TContourMSISegment& aSegment2) {
  if (!aPoint1 || !aPoint2 || aPoint1->IsConnectedWithPoint(aPoint2)) return;
  aPoint1->ConnectToOtherContour(aSegment2.Source, aPoint2);
  aPoint2->ConnectToOtherContour(aSegment1.Source, aPoint1);
  aState.ProcessMatch(aCross, aSegment1, aSegment2);
}

void LineLine(TContourMSIIterationIntersecting& aState, const TContourMSISegment& S1, const TContourMSISegment& S2,
              const TCoordinateList& aExcludes) {
  TCoordinatePoint cross;
  if (!TIntersecting::IntersectingLines(S1.ToLine(), S2.ToLine(), aExcludes, cross)) return;
  TTrueTypePointMSI* p1 = PointOnLine(S1, cross);
  TTrueTypePointMSI* p2 = PointOnLine(S2, cross);
  Connect(aState, cross, p1, S1, p2, S2);
}

void LineCurve(TContourMSIIterationIntersecting& aState, const TContourMSISegment& aLine,
               const TContourMSISegment& aCurve, const TCoordinateList& aExcludes) {
  TIntersectingLineBezier found;
  TCoordinateList unused;
  if (aCurve.SegmentType == TSegmentType::stQuadratic)
    TIntersecting::IntersectingBezierWithDoubleLine(aCurve.ToBezierRecQuadratic(), aLine.ToLine(), aExcludes, unused,
                                                    found);
  else
    TIntersecting::IntersectingBezierCubicWithDoubleLine(aCurve.ToBezierRecCubic(), aLine.ToLine(), aExcludes, unused,
                                                         found);
  if (!found.FoundIt()) return;
  const TIntersectingMatchLineBezier m = found.Match[0];
  TTrueTypePointMSI* pLine = PointOnLine(aLine, m.CrossPoint);
  TTrueTypePointMSI* pCurve = aCurve.SegmentType == TSegmentType::stQuadratic
                                  ? PointOnQuadratic(aCurve, m.CrossPoint, m.CrossT, false)
                                  : PointOnCubic(aCurve, m.CrossPoint, m.CrossT);
  Connect(aState, m.CrossPoint, pLine, aLine, pCurve, aCurve);
}

void CurveCurve(TContourMSIIterationIntersecting& aState, const TContourMSISegment& S1, const TContourMSISegment& S2,
                const TCoordinateList& aExcludes) {
  TIntersectingBeziers found;
  TCoordinateList unused;
  const bool quadratic = S1.SegmentType == TSegmentType::stQuadratic;
  if (quadratic)
    TIntersecting::IntersectingBeziers(S1.ToBezierRecQuadratic(), S2.ToBezierRecQuadratic(), aExcludes, unused, found);
  else
    TIntersecting::IntersectingBeziersCubic(S1.ToBezierRecCubic(), S2.ToBezierRecCubic(), aExcludes, unused, found);
  if (!found.FoundIt()) return;
  const TIntersectingMatchBeziers m = found.Match[0];
  TTrueTypePointMSI* p1 = quadratic ? PointOnQuadratic(S1, m.CrossPoint, m.CrossT1, true)
                                    : PointOnCubic(S1, m.CrossPoint, m.CrossT1);
  TTrueTypePointMSI* p2 = quadratic ? PointOnQuadratic(S2, m.CrossPoint, m.CrossT2, true)
                                    : PointOnCubic(S2, m.CrossPoint, m.CrossT2);
  Connect(aState, m.CrossPoint, p1, S1, p2, S2);
}

// The search of one segment of B against the state's segment of A, whose
// box is aBox1.
void SearchPair(TContourMSIIterationIntersecting& state, const TBox& aBox1, const TContourMSISegment& S2,
                bool& Abort) {
  const TContourMSISegment& S1 = state.Segment;
  TCoordinateList excludes;
  if (S1.Source == S2.Source) {
    if (S1.FirstIndex == S2.FirstIndex) return;
    if (S1.FirstIndex == S2.LastIndex) excludes.AddCoordinateUnique(S1.GetPoint1());
    if (S1.LastIndex == S2.FirstIndex) excludes.AddCoordinateUnique(S1.LastPoint());
  }
  // Far apart, the pair neither meets nor shares an end; a pair of curves of
  // two kinds still goes on to be refused below.
  const bool mixedCurves = IsCurve(S1) && IsCurve(S2) && S1.SegmentType != S2.SegmentType;
  if (!mixedCurves && Apart(aBox1, SegmentBox(S2))) return;
  state.EqualUnconnected(S2);
  if (S1.PointMSIFirst) excludes.AddCoordinateUnique(S1.PointMSIFirst->Coordinate);
  if (S2.PointMSIFirst) excludes.AddCoordinateUnique(S2.PointMSIFirst->Coordinate);
  const bool line1 = S1.SegmentType == TSegmentType::stLine;
  const bool line2 = S2.SegmentType == TSegmentType::stLine;
  if (line1 && line2)
    LineLine(state, S1, S2, excludes);
  else if (line1 && IsCurve(S2))
    LineCurve(state, S1, S2, excludes);
  else if (line2 && IsCurve(S1))
    LineCurve(state, S2, S1, excludes);
  else if (IsCurve(S1) && IsCurve(S2)) {
    if (S1.SegmentType != S2.SegmentType) throw Exception(kCannotCombine);
    CurveCurve(state, S1, S2, excludes);
  }
  Abort = state.Intersecting;
}

}  // namespace

void TContourMSIIterationIntersecting::Init() {
  TheIntersectingPoints.Clear();
  TouchingPoints.Clear();
  Intersecting = false;
  SimilarCurve = false;
}

bool TContourMSIIterationIntersecting::EqualUnconnected(const TContourMSISegment& aSegment) {
  TTrueTypePointMSI* const mine[2] = {Segment.PointMSIFirst, Segment.PointMSILast};
  TTrueTypePointMSI* const theirs[2] = {aSegment.PointMSIFirst, aSegment.PointMSILast};
  for (TTrueTypePointMSI* a : mine)
    for (TTrueTypePointMSI* b : theirs) {
      if (!a || !b || !a->IsEqual(*b) || a->IsConnectedWithPoint(b)) continue;
      a->ConnectToOtherContour(aSegment.Source, b);
      b->ConnectToOtherContour(Segment.Source, a);
    }
  return true;
}

void TContourMSIIterationIntersecting::ProcessMatch(const TCoordinatePoint& aCrossPoint,
                                                    const TContourMSISegment& aSegment1,
                                                    const TContourMSISegment& aSegment2) {
  const std::optional<TCrossArea> a1 = CrossAreaOf(aCrossPoint, aSegment1);
  const std::optional<TCrossArea> a2 = a1 ? CrossAreaOf(aCrossPoint, aSegment2) : std::nullopt;
  if (a1 && a2 && TIntersecting::TouchingCrossAreas(*a1, *a2)) {
    TouchingPoints.AddCoordinateUnique(aCrossPoint);
    return;
  }
  Intersecting = true;
  TheIntersectingPoints.AddCoordinateUnique(aCrossPoint);
}

bool PrepairConnectionsBetweenTwoContours(TContourMSI& aContourA, TContourMSI& aContourB, int32_t aMaxCount,
                                          bool aOpen, const std::function<void()>& aCheckTimeLimit,
                                          TContourMSIIterationIntersecting* aState) {
  // Contours of one curve kind far apart have no meeting to insert: only the
  // time checks remain, one per segment of aContourA (a caller that reads the
  // search state gets the full search).
  if (aState == nullptr && &aContourA != &aContourB && aContourA.BezierCurve() == aContourB.BezierCurve() &&
      aContourB.Count() <= aMaxCount && Apart(ContourBox(aContourA), ContourBox(aContourB))) {
    int32_t i = 0;
    while (i < aContourA.Count()) {
      if (aCheckTimeLimit) aCheckTimeLimit();
      aContourA.GetSegment(i);
    }
    return true;
  }
  TContourMSIIterationIntersecting ownState;
  TContourMSIIterationIntersecting& state = aState ? *aState : ownState;
  // A segment of aContourA whose box lies apart from aContourB's box lies
  // apart from every segment of aContourB, which is searched for nothing
  // then. aContourB's points change only where a meeting inserts points
  // into it; its box is taken again when its point count changed.
  const bool boxSkips = aState == nullptr && &aContourA != &aContourB &&
                        aContourA.BezierCurve() == aContourB.BezierCurve();
  TBox boxB;
  int32_t boxBCount = -1;
  int32_t i = 0;
  while (i < aContourA.Count()) {
    if (aCheckTimeLimit) aCheckTimeLimit();
    const int32_t start = i;
    const TContourMSISegment segment = aContourA.GetSegment(i);
    if (aOpen && i >= aContourA.Count()) break;
    if (segment.SegmentType == TSegmentType::stLine || IsCurve(segment)) {
      state.Init();
      state.Segment = segment;
      const TBox box1 = SegmentBox(segment);
      if (boxSkips) {
        if (boxBCount != aContourB.Count()) {
          boxB = ContourBox(aContourB);
          boxBCount = aContourB.Count();
        }
        if (Apart(box1, boxB)) {
          if (aContourB.Count() > aMaxCount) return false;
          continue;
        }
      }
      // Every segment of aContourB as its count of points was at the start,
      // until a crossing is found.
      const int32_t last = aContourB.Count() - 1;
      bool abort = false;
      for (int32_t j = 0; j <= last && !abort;) {
        const TContourMSISegment s2 = aContourB.GetSegment(j);
        if (s2.SegmentType != TSegmentType::stUndefined) SearchPair(state, box1, s2, abort);
      }
      if (state.Intersecting) i = start;
    }
    if (aContourB.Count() > aMaxCount) return false;
  }
  return true;
}

}  // namespace vc
