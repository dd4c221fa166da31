#pragma once
// Turning merged polygons back into curves. The boolean operation returns
// integer polygons with many short edges where curves used to be. For each
// polygon vertex the rebuild finds the input segments and parameters it lies
// on (by position, through the provenance store); consecutive edges that run
// along one input curve become the piece of that curve between the run's
// first and last vertex, cut from the input segment itself. Every other edge
// stays a line.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "tools/merge/qm_merge_model.h"
#include "tools/merge/qm_merge_provenance.h"

namespace vc::merge {

struct TSegRef {
  bool Valid = false;
  int32_t ContourId = -1;
  int32_t SegmentIndex = -1;
  double T = -1.0;
};
TSegRef MakeSegRef(int32_t aContourId, int32_t aSegmentIndex, double aT);
inline constexpr TSegRef InvalidSegRef{false, -1, -1, -1.0};

// What is known about one polygon vertex: the input positions it lies on.
struct TPointAttribution {
  TMergePoint Point;
  bool Matched = false;
  int32_t RefCount = 0;
  std::vector<TSegRef> Refs;  // only the first RefCount count
  // Ignores an invalid reference and one already held (same contour and
  // segment, T within 1e-9).
  void AddRef(const TSegRef& aRef);
};

// A stored vertex by its X, for the bisection search of the rebuild.
struct TVertexXEntry {
  double X = 0;
  int32_t VIdx = 0;
};

struct TEdgeInfo {
  bool IsCurve = false;          // both ends on one quadratic or cubic input segment
  bool IsReversedCurve = false;  // IsCurve and running against the segment
  int32_t ContourId = -1;
  int32_t SegmentIndex = -1;
  double T0 = -1.0, T1 = -1.0;
};

// The input contours of a merge run, found by Id (the first with that Id).
class TSourceContours {
public:
  explicit TSourceContours(const TContourList& aContours);
  const TContour* FindById(int32_t aId) const;
  // False when the contour is missing or the index is out of range.
  bool TryGetSourceSegment(int32_t aContourId, int32_t aSegmentIndex, TCurveSegment& aSegment) const;

private:
  std::unordered_map<int32_t, const TContour*> fById;
};

const TContour* FindContourById(const TContourList& aContours, int32_t aId);

// The stored edges near a point: a band index over the edges' boxes grown by
// a margin. Visits exactly the edges whose grown box holds the point, in
// store order.
class TEdgeBandIndex {
public:
  TEdgeBandIndex(const TPreparedMetaStore& aStore, double aMargin);
  // Edge positions whose grown box holds aPoint, ascending.
  void Candidates(const TMergePoint& aPoint, std::vector<int32_t>& aOut) const;

private:
  double fMargin = 0;
  double fMinY = 0, fBandHeight = 1;
  int32_t fBands = 0;
  std::vector<TMergeRect> fBoxes;     // grown boxes by edge position
  std::vector<int32_t> fBandStart;    // CSR offsets, fBands + 1 entries
  std::vector<int32_t> fBandEdges;
};

class TCurveRebuilder {
public:
  TCurveRebuilder() = delete;
  // One closed contour per polygon of three or more vertices, Id 1, 2, ...
  // by polygon position. aScale is the factor from merge to polygon units.
  static TContourList RebuildContours(const ClipperLib::Paths& aPaths, const TPreparedMetaStore& aStore,
                                      const TContourList& aSourceContours, double aScale);
  // The references of a vertex: stored vertices within the tolerance square,
  // else the nearest stored edge (curve chords preferred unless a line is
  // closer by more than the tolerance). aEdges, when given, limits the edge
  // search to the edges near the point (same answer).
  static TPointAttribution AttributePoint(const TMergePoint& aPoint, int64_t aZValue,
                                          const TPreparedMetaStore& aStore, const std::vector<TVertexXEntry>& aXIndex,
                                          double aTolerance, const TEdgeBandIndex* aEdges = nullptr);
  // A reference at the end (start) of a segment also names the start (end)
  // of the next (previous) one, across degenerate segments.
  static void ExtendEndpointRefs(std::vector<TPointAttribution>& aAttributions, const TSourceContours& aSources);
  static TEdgeInfo ResolveEdge(const TPointAttribution& aA, const TPointAttribution& aB,
                               const TSourceContours& aSources);
  static bool MatchSegRefs(const TSegRef& aA, const TSegRef& aB, const TSourceContours& aSources, TEdgeInfo& aEdge);
  // Forward curve > line > reversed curve.
  static bool IsBetterEdgeMatch(const TEdgeInfo& aCandidate, const TEdgeInfo& aBest);
  // The store's vertices sorted by X (stable).
  static std::vector<TVertexXEntry> BuildXIndex(const TPreparedMetaStore& aStore);
};

}  // namespace vc::merge
