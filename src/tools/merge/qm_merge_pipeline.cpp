/*
 * Runs the path merge from input contours to rebuilt curves. RunMergePipeline drives the other
 * functions in a fixed order and collects their results in one snapshot that the caller then owns.
 * Curves become polylines whose vertices and edges are logged in PreparedMeta, the polylines
 * become integer paths for Clipper, and the trimmed solution goes back through TCurveRebuilder,
 * which needs that log and the original contours. Contour ids tie the stages together: a prepared
 * contour keeps the id of its source, and that id decides whether its path is subject or clip.
 */
#include "tools/merge/qm_merge_pipeline.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "fontdata/font_stream_helpers.h"
#include "runtime/utils_format.h"
#include "tools/merge/qm_merge_curve_rebuild.h"

namespace vc::merge {

namespace {

// Uses the steady clock, so a change of the system time cannot distort a reading. Milliseconds are
// truncated (1.9 ms reads as 1), so the step times can add up to less than the total.
class TStopwatch {
public:
  TStopwatch() : fStart(std::chrono::steady_clock::now()) {}
  void Restart() { fStart = std::chrono::steady_clock::now(); }
  int64_t ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - fStart).count();
  }

private:
  std::chrono::steady_clock::time_point fStart;
};

// A Bezier curve lies within the hull of its control points, so bounding those also bounds the
// flattened points. At the default scale of 1000 the limit becomes 1,000,000,000 on the integer
// grid.
void CheckRange(const TContourRefs& aContours) {
  auto check = [](double v) {
    // Exactly 1000000 passes. NaN and infinity are let through here as well; ContourToPath64 drops
    // such points later.
    if (std::isfinite(v) && std::fabs(v) > kMergeMaxCoordinate)
      throw FontException("The path merge refuses a coordinate beyond 1000000 units");
  };
  for (const TContour* c : aContours)
    for (const TCurveSegment& s : c->Segments())
      for (const TMergePoint* p : {&s.P0, &s.P1, &s.P2, &s.P3}) {
        check(p->X);
        check(p->Y);
      }
}

}  // namespace

std::string TPipelineTiming::Summary() const {
  return Format("Filter=%dms  SplitCurves=%dms  BuildPrepared=%dms  Clipper=%dms  Rebuild=%dms  Reorder=%dms  Total=%dms",
                {FilterMs, SplitCurvesMs, BuildPreparedMs, ClipperMs, RebuildMs, ReorderMs, TotalMs});
}

// The result borrows the caller's pointers. Null entries end here, which the later steps rely on
// because they dereference each pointer unchecked.
TContourRefs FilterMergeableContours(const TContourRefs& aList) {
  TContourRefs result;
  for (const TContour* c : aList)
    if (c != nullptr && c->Closed() && c->SegmentCount() > 0) result.push_back(c);
  return result;
}

TContourList CloneContours(const TContourRefs& aList) {
  TContourList result;
  result.reserve(aList.size());
  for (const TContour* c : aList) result.push_back(c->Clone());
  return result;
}

TContourRefs ContourRefs(const TContourList& aList) {
  TContourRefs result;
  result.reserve(aList.size());
  for (const auto& c : aList) result.push_back(c.get());
  return result;
}

bool HasCurvedContours(const TContourRefs& aList) {
  for (const TContour* c : aList)
    if (!c->IsLineOnly()) return true;
  return false;
}

// With a scale of 1000, 12.3456 becomes 12346, and 0.0625 becomes 62 because 62.5 rounds to the
// even neighbour.
ClipperLib::Path ContourToPath64(const TLineContour& aContour, double aScale) {
  ClipperLib::Path path;
  const std::vector<TMergePoint> points = aContour.Points();
  path.reserve(points.size());
  for (const TMergePoint& p : points) {
    // Converting a NaN or infinite double to an integer is undefined, so the test must precede the
    // casts. The neighbours of a skipped point become adjacent in the path.
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    path.emplace_back(static_cast<ClipperLib::cInt>(std::nearbyint(p.X * aScale)),
                      static_cast<ClipperLib::cInt>(std::nearbyint(p.Y * aScale)));
  }
  return path;
}

// Undoes the scaling but not the rounding: 12.3456 comes back as 12.346. Clipper paths do not
// repeat their first point, so the contour is built as closed and TLineContour supplies the last
// line.
std::unique_ptr<TLineContour> Path64ToLineContour(const ClipperLib::Path& aPath, double aScale, int32_t aId) {
  std::vector<TMergePoint> points;
  points.reserve(aPath.size());
  for (const ClipperLib::IntPoint& v : aPath)
    points.push_back({static_cast<double>(v.X) / aScale, static_cast<double>(v.Y) / aScale});
  return std::make_unique<TLineContour>(aId, points, true);
}

ClipperLib::ClipType OperationToClipType(TMergeOperation aOperation) {
  switch (aOperation) {
    case TMergeOperation::moIntersection:
      return ClipperLib::ctIntersection;
    case TMergeOperation::moDifference:
      return ClipperLib::ctDifference;
    case TMergeOperation::moXor:
      return ClipperLib::ctXor;
    default:
      return ClipperLib::ctUnion;
  }
}

ClipperLib::PolyFillType FillRuleToClipper(TMergeFillRule aFillRule) {
  return aFillRule == TMergeFillRule::mfrEvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

// In (0,0), (5,0), (10,0), (10,10), (0,10) the second vertex gives 5*0 - 0*5 = 0 and goes, leaving
// the four corners.
ClipperLib::Path TrimCollinear(const ClipperLib::Path& aPath) {
  const size_t n = aPath.size();
  if (n < 3) return {};
  // A ring of the vertices; a vertex whose neighbours make a zero cross product
  // with it (a duplicate, a straight continuation or a spike) is removed and
  // its neighbours are looked at again.
  std::vector<size_t> prev(n), next(n);
  for (size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  std::vector<char> alive(n, 1);
  std::vector<size_t> work(n);
  for (size_t i = 0; i < n; ++i) work[i] = n - 1 - i;  // popped in path order
  size_t count = n;
  // Tests the turn at b on the way from a to c. The cast comes before the subtraction, so neither
  // the differences nor the products are confined to 64 bits.
  auto collinear = [&aPath](size_t a, size_t b, size_t c) {
    const __int128 ux = static_cast<__int128>(aPath[b].X) - aPath[a].X;
    const __int128 uy = static_cast<__int128>(aPath[b].Y) - aPath[a].Y;
    const __int128 vx = static_cast<__int128>(aPath[c].X) - aPath[b].X;
    const __int128 vy = static_cast<__int128>(aPath[c].Y) - aPath[b].Y;
    return ux * vy - uy * vx == 0;
  };
  while (!work.empty() && count > 2) {
    const size_t i = work.back();
    work.pop_back();
    // A vertex can be on the stack more than once, so an entry may refer to one already removed.
    // Entries are added only after a removal, two at a time, which bounds the loop.
    if (!alive[i]) continue;
    const size_t a = prev[i], c = next[i];
    if (!collinear(a, i, c)) continue;
    alive[i] = 0;
    next[a] = c;
    prev[c] = a;
    --count;
    // Removal gives both neighbours a new partner, which can make them collinear in turn. For
    // (0,0), (10,0), (20,0), (10,0), (10,10), (0,10), dropping the first (10,0) exposes (20,0) as
    // the tip of a spike; it goes next, and the second (10,0) stays as a true corner.
    work.push_back(c);
    work.push_back(a);
  }
  if (count <= 2) return {};
  ClipperLib::Path result;
  result.reserve(count);
  for (size_t i = 0; i < n; ++i)
    if (alive[i]) result.push_back(aPath[i]);
  return result;
}

// Compares only the first start point of a source, but with every segment start of the rebuilt
// contour, since the rebuilt one may begin anywhere on its ring. The strict comparison keeps the
// earlier source on a tie. The result is an index into aSources, not a contour id.
int32_t MatchSourceContour(const TContour& aRebuilt, const TContourList& aSources) {
  double best = std::numeric_limits<double>::max();
  int32_t result = 0;
  for (size_t k = 0; k < aSources.size(); ++k) {
    if (aSources[k]->SegmentCount() == 0) continue;
    const TMergePoint q = aSources[k]->Segments().front().P0;
    for (const TCurveSegment& s : aRebuilt.Segments()) {
      const double d = MergeDistanceSquared(s.P0, q);
      if (d < best) {
        best = d;
        result = static_cast<int32_t>(k);
      }
    }
  }
  return result;
}

// Only the order of the segments changes. With four segments and the nearest start at index 2, the
// order becomes 2, 3, 0, 1. This suits closed contours, where the last segment leads back into the
// first. The caller gets a new contour in every case, and on a tie the lower index wins.
std::unique_ptr<TContour> RotateToNearestStart(const TContour& aRebuilt, const TMergePoint& aTarget) {
  const std::vector<TCurveSegment>& segs = aRebuilt.Segments();
  if (segs.empty()) return aRebuilt.Clone();
  size_t best = 0;
  double bestD = MergeDistanceSquared(segs[0].P0, aTarget);
  for (size_t i = 1; i < segs.size(); ++i) {
    const double d = MergeDistanceSquared(segs[i].P0, aTarget);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  if (best == 0) return aRebuilt.Clone();
  std::vector<TCurveSegment> rotated;
  rotated.reserve(segs.size());
  for (size_t i = 0; i < segs.size(); ++i) rotated.push_back(segs[(best + i) % segs.size()]);
  return std::make_unique<TContour>(aRebuilt.Id(), std::move(rotated), aRebuilt.Closed());
}

// Walks the segments of each contour, turning samples into vertices and the chords between them
// into edge records. Vertices that repeat a neighbour are dropped while their chords are still
// recorded, so vertex and edge indices of one contour need not run in step.
void BuildPreparedContours(const TContourRefs& aContours, const TMergeOptions& aOptions,
                           TMergeDebugSnapshot& aSnapshot) {
  aSnapshot.PreparedContours.clear();
  TPreparedMetaStore& store = aSnapshot.PreparedMeta;
  store.Clear();
  for (const TContour* c : aContours) {
    std::vector<TMergePoint> pts;
    int32_t edgeCounter = 0;
    const std::vector<TCurveSegment>& segs = c->Segments();
    const int32_t segCount = c->SegmentCount();
    for (int32_t i = 0; i < segCount; ++i) {
      const TCurveSegment& seg = segs[static_cast<size_t>(i)];
      const std::vector<TCurveSamplePoint> samples = seg.FlattenSamples(aOptions.FlattenTolerance);
      if (samples.size() < 2) continue;
      const bool mapped = seg.OriginalSegmentIndex >= 0;
      const int32_t sourceSeg = mapped ? seg.OriginalSegmentIndex : i;
      // Maps a parameter of a cut piece back to the input segment. For a piece covering 0.25 to
      // 0.75, the local 0.5 gives 0.25 + 0.5 * 0.5 = 0.5. A segment without provenance stands for
      // itself, so its own index and parameter are used.
      auto sourceT = [&seg, mapped](double t) {
        return mapped ? seg.OriginalT0 + t * (seg.OriginalT1 - seg.OriginalT0) : t;
      };
      const bool lastSeg = c->Closed() && i == segCount - 1;
      for (size_t j = 0; j < samples.size(); ++j) {
        const TMergePoint& p = samples[j].Point;
        const bool lastSample = j + 1 == samples.size();
        // The first sample of a later segment is the joint that the previous segment already added
        // as its last sample.
        if (i >= 1 && j == 0) continue;
        // The end of a closed contour falls on its first vertex. TLineContour closes the ring
        // itself, so keeping this point would add a zero-length line.
        if (lastSeg && lastSample && !pts.empty() && MergeSamePoint(p, pts.front(), 1e-9)) continue;
        if (!pts.empty() && MergeSamePoint(p, pts.back(), 1e-9)) continue;
        pts.push_back(p);
        const int32_t v = static_cast<int32_t>(pts.size() - 1);
        TPreparedVertexInfo info;
        info.PreparedContourId = c->Id();
        info.SourceContourId = c->Id();
        info.PreparedVertexIndex = v;
        info.SourceSegmentIndex = sourceSeg;
        info.SourceT = sourceT(samples[j].T);
        info.Point = p;
        // Joints between segments and the very first vertex count as original points; inner
        // samples keep a SourceVertexIndex of -1.
        if (v == 0 || lastSample) {
          info.Flags.Include(TPreparedVertexFlag::pvfOriginal);
          info.SourceVertexIndex = v == 0 ? 0 : (i + 1) % segCount;
        }
        if (v == 0) {
          info.Flags.Include(TPreparedVertexFlag::pvfStartVertex);
          info.Flags.Include(TPreparedVertexFlag::pvfPreferredStartAnchor);
        }
        store.AddVertex(info);
      }
      if (pts.empty()) continue;
      // Runs over all chords, including the last one, whose end vertex may have been dropped
      // above, so the closing edge has its record too.
      for (size_t j = 0; j + 1 < samples.size(); ++j) {
        TPreparedEdgeInfo e;
        e.PreparedContourId = c->Id();
        e.SourceContourId = c->Id();
        e.PreparedEdgeIndex = edgeCounter++;
        e.SourceSegmentIndex = sourceSeg;
        e.SourceT0 = sourceT(samples[j].T);
        e.SourceT1 = sourceT(samples[j + 1].T);
        e.StartPoint = samples[j].Point;
        e.EndPoint = samples[j + 1].Point;
        e.Flags.Include(TPreparedEdgeFlag::pefOriginalApprox);
        if (seg.Kind != TSegmentKind::skLine) e.Flags.Include(TPreparedEdgeFlag::pefCurveDerived);
        if (lastSeg && j + 2 == samples.size()) {
          e.Flags.Include(TPreparedEdgeFlag::pefClosingEdge);
          // Within the tolerance the end may still differ from the first vertex in its last bits;
          // copying that vertex makes the closing edge end exactly on it.
          if (MergeSamePoint(e.EndPoint, pts.front(), 1e-9)) e.EndPoint = pts.front();
        }
        store.AddEdge(e);
      }
    }
    aSnapshot.PreparedContours.push_back(std::make_unique<TLineContour>(c->Id(), pts, c->Closed()));
  }
}

std::unique_ptr<TMergeDebugSnapshot> RunMergePipeline(const TContourRefs& aSubject, const TContourRefs* aClip,
                                                      const TMergeOptions& aOptions) {
  auto snapshot = std::make_unique<TMergeDebugSnapshot>();
  TMergeDebugSnapshot& snap = *snapshot;
  const TStopwatch total;
  TStopwatch step;

  const TContourRefs subjectSet = FilterMergeableContours(aSubject);
  const TContourRefs clipSet = aClip != nullptr ? FilterMergeableContours(*aClip) : TContourRefs{};
  snap.Timing.FilterMs = step.ElapsedMs();
  // Only contours that passed the filter are checked, so an open or empty contour with huge
  // coordinates does not stop the run.
  CheckRange(subjectSet);
  CheckRange(clipSet);

  // The snapshot holds clones, so it stays valid after the caller releases the inputs.
  // OriginalContours lists subjects before clips, and the reordering at the end follows that
  // order.
  snap.OriginalSubjectContours = CloneContours(subjectSet);
  snap.OriginalClipContours = CloneContours(clipSet);
  snap.OriginalContours = CloneContours(subjectSet);
  for (auto& c : CloneContours(clipSet)) snap.OriginalContours.push_back(std::move(c));
  // The prepared contours form one list in which only the id tells subject from clip, so an id
  // used in both lists would send the clip contour to the subject side.
  std::unordered_set<int32_t> subjectIds;
  for (const TContour* c : subjectSet) subjectIds.insert(c->Id());

  step.Restart();
  // Subject and clip contours are cut in one call, so that crossings between the two lists can be
  // found as well as those within one.
  TContourRefs all = subjectSet;
  all.insert(all.end(), clipSet.begin(), clipSet.end());
  TContourList prepared = aOptions.SplitCurves && (HasCurvedContours(subjectSet) || HasCurvedContours(clipSet))
                              ? TCurvePrepare::SplitCurves(all, aOptions.CurvePrepare)
                              : CloneContours(all);
  snap.Timing.SplitCurvesMs = step.ElapsedMs();

  step.Restart();
  BuildPreparedContours(ContourRefs(prepared), aOptions, snap);
  prepared.clear();
  snap.Timing.BuildPreparedMs = step.ElapsedMs();

  ClipperLib::Paths subjectPaths, clipPaths;
  for (const auto& c : snap.PreparedContours) {
    // The cast holds because BuildPreparedContours stores nothing but TLineContour objects in this
    // list.
    ClipperLib::Path path = ContourToPath64(static_cast<const TLineContour&>(*c), aOptions.Scale);
    (subjectIds.count(c->Id()) != 0 ? subjectPaths : clipPaths).push_back(std::move(path));
  }

  step.Restart();
  ClipperLib::Paths solution;
  try {
    ClipperLib::Clipper clipper;
    // AddPaths is false when no path of the list is a polygon; then there is
    // nothing to combine and Execute would report that as a failure too.
    bool accepted = clipper.AddPaths(subjectPaths, ClipperLib::ptSubject, true);
    // AddPaths stands to the left of the || so that it runs even when the subject was accepted;
    // the other way round, the clip paths would be skipped.
    accepted = clipper.AddPaths(clipPaths, ClipperLib::ptClip, true) || accepted;
    const ClipperLib::PolyFillType rule = FillRuleToClipper(aOptions.FillRule);
    if (accepted && !clipper.Execute(OperationToClipType(aOptions.Operation), solution, rule, rule))
      throw FontException("The boolean operation on the outlines failed");
  } catch (const ClipperLib::clipperException& e) {
    throw FontException(std::string("The boolean operation on the outlines failed: ") + e.what());
  }
  snap.Timing.ClipperMs = step.ElapsedMs();

  ClipperLib::Paths kept;
  kept.reserve(solution.size());
  for (size_t i = 0; i < solution.size(); ++i) {
    ClipperLib::Path trimmed = TrimCollinear(solution[i]);
    if (trimmed.size() <= 2) continue;
    // Ids follow the position in the solution, so they have gaps where a polygon vanished in
    // trimming. The stored contours and the paths in kept stay parallel.
    snap.RawClipperContours.push_back(Path64ToLineContour(trimmed, aOptions.Scale, static_cast<int32_t>(i + 1)));
    kept.push_back(std::move(trimmed));
  }

  step.Restart();
  TContourList rebuilt = TCurveRebuilder::RebuildContours(kept, snap.PreparedMeta, snap.OriginalContours, aOptions.Scale);
  snap.Timing.RebuildMs = step.ElapsedMs();

  step.Restart();
  // Each rebuilt contour gets one source index and is therefore output once. With groups 1, 0, 1
  // the output order is contour 1, then 0 and 2. Contours of the same source keep their rebuilt
  // order.
  std::vector<int32_t> group(rebuilt.size());
  for (size_t r = 0; r < rebuilt.size(); ++r) group[r] = MatchSourceContour(*rebuilt[r], snap.OriginalContours);
  for (size_t k = 0; k < snap.OriginalContours.size(); ++k) {
    const TContour& source = *snap.OriginalContours[k];
    const TMergePoint target = source.SegmentCount() > 0 ? source.Segments().front().P0 : TMergePoint{0, 0};
    for (size_t r = 0; r < rebuilt.size(); ++r)
      if (group[r] == static_cast<int32_t>(k)) snap.RebuiltContours.push_back(RotateToNearestStart(*rebuilt[r], target));
  }
  snap.Timing.ReorderMs = step.ElapsedMs();
  snap.Timing.TotalMs = total.ElapsedMs();
  return snapshot;
}

}  // namespace vc::merge
