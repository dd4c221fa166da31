#pragma once
// The curve model of the path merge: segments of three kinds (line,
// quadratic, cubic) with evaluation, de Casteljau splitting, fragment
// extraction and adaptive flattening, and contours made of such segments.
// Every merge step works on these; the outline points of glyphs are
// converted to and from them at the edges (qm_merge_vl_adapter.h).
//
// A segment cut from an input segment remembers which one
// (OriginalSegmentIndex) and the parameter range it covers there, so later
// steps can cut the input curve itself at the same places.
//
// Flattening is bounded by work: one flattening emits at most
// kMergeMaxChords chords and raises FontException on the next one, so a
// hostile curve (an infinite handle) cannot run away.

#include <cstdint>
#include <memory>
#include <vector>

#include "tools/merge/qm_merge_types.h"

namespace vc::merge {

enum class TSegmentKind : uint8_t { skLine, skQuadratic, skCubic };

inline constexpr int64_t kMergeMaxChords = int64_t{1} << 22;

struct TCurveSamplePoint {
  TMergePoint Point;
  double T = 0;  // parameter of the point on its segment
  static TCurveSamplePoint Create(const TMergePoint& aPoint, double aT) { return {aPoint, aT}; }
};

struct TCurveSegment {
  TSegmentKind Kind = TSegmentKind::skLine;
  // A line uses P0..P1, a quadratic P0..P2 (P1 the control), a cubic all four.
  // The constructors fill unused points with the end point.
  TMergePoint P0, P1, P2, P3;
  // The input segment this piece was cut from, or -1.
  int32_t OriginalSegmentIndex = -1;
  // The parameter range on that input segment (0 and 1 for an uncut segment).
  double OriginalT0 = 0;
  double OriginalT1 = 1;

  static TCurveSegment Line(const TMergePoint& aA, const TMergePoint& aB);
  static TCurveSegment Quadratic(const TMergePoint& aA, const TMergePoint& aC, const TMergePoint& aB);
  static TCurveSegment Cubic(const TMergePoint& aA, const TMergePoint& aC1, const TMergePoint& aC2,
                             const TMergePoint& aB);

  const TMergePoint& StartPoint() const { return P0; }
  const TMergePoint& EndPoint() const;
  // Sets the end point of the segment's kind (P1, P2 or P3).
  void SetEndPoint(const TMergePoint& aPoint);
  // The point at aT (not clamped); P0 for an unknown kind.
  TMergePoint Eval(double aT) const;
  // The halves at aT clamped to [0, 1]; both halves carry no provenance.
  void SplitAt(double aT, TCurveSegment& aLeft, TCurveSegment& aRight) const;
  // The piece between two parameters (clamped, taken in the segment's own
  // direction whatever their order). The whole range returns a copy with the
  // provenance; every other piece has none.
  TCurveSegment ExtractFragment(double aT0, double aT1) const;
  // The same curve backwards; the provenance fields are copied unchanged.
  TCurveSegment Reversed() const;
  // The box of the control polygon.
  TMergeRect Bounds() const;
  // Adaptive flattening at max(aTolerance, 1e-6): samples in increasing
  // parameter order, the first at 0 and the last at 1. A piece with a NaN
  // control point ends its branch at its start point. Raises FontException
  // past kMergeMaxChords chords.
  std::vector<TCurveSamplePoint> FlattenSamples(double aTolerance) const;
  std::vector<TMergePoint> Flatten(double aTolerance) const;
  // How far the control points stray from the chord (0 for a line).
  double Flatness() const;
  bool IsCurve() const { return Kind == TSegmentKind::skQuadratic || Kind == TSegmentKind::skCubic; }
};

// A contour of the merge model (not the outline contour of glyphs). The
// creator chooses Id; the merge finds inputs by it, so ids need not be dense.
class TContour {
public:
  TContour(int32_t aId, std::vector<TCurveSegment> aSegments, bool aClosed);
  virtual ~TContour() = default;
  TContour(const TContour&) = delete;
  TContour& operator=(const TContour&) = delete;

  int32_t Id() const { return fId; }
  bool Closed() const { return fClosed; }
  const std::vector<TCurveSegment>& Segments() const { return fSegments; }
  int32_t SegmentCount() const { return static_cast<int32_t>(fSegments.size()); }
  // 0 without segments, SegmentCount closed, SegmentCount + 1 open.
  int32_t PointCount() const;
  bool IsLineOnly() const;
  // The union of the segments' boxes (empty without segments).
  TMergeRect Bounds() const;

  virtual std::unique_ptr<TContour> Clone() const;
  // The segments' samples joined (shared ends once, repeats within 1e-9
  // dropped); a closed contour does not repeat its first point at the end.
  virtual std::vector<TMergePoint> FlattenToPoints(double aTolerance) const;

protected:
  int32_t fId = 0;
  bool fClosed = false;
  std::vector<TCurveSegment> fSegments;
};

// A contour of lines only, built from its points: closed, N points give N
// lines (one point gives one zero-length line); open, N - 1 lines.
class TLineContour : public TContour {
public:
  TLineContour(int32_t aId, const std::vector<TMergePoint>& aPoints, bool aClosed);
  // Every segment's start point, and for an open contour the last end point.
  std::vector<TMergePoint> Points() const;
  std::unique_ptr<TContour> Clone() const override;
};

// An owning list of merge contours and a list that only refers to them.
using TContourList = std::vector<std::unique_ptr<TContour>>;
using TContourRefs = std::vector<const TContour*>;

}  // namespace vc::merge
