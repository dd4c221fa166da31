/*
 * Rebuilds curves in four passes over each polygon, using lookup tables made once per call of
 * RebuildContours. AttributePoint first gives every vertex its positions on the input segments,
 * and ExtendEndpointRefs then adds the neighbouring segment at joints. ResolveEdge needs both
 * done, because it can only name an edge whose two ends share a segment. The last pass groups
 * neighbouring edges on one curve and cuts that range from the input segment. TSourceContours
 * keeps plain pointers into the input list, so that list has to outlive it.
 */
#include "tools/merge/qm_merge_curve_rebuild.h"

#include <algorithm>
#include <cmath>

namespace vc::merge {

TSegRef MakeSegRef(int32_t aContourId, int32_t aSegmentIndex, double aT) {
  return {true, aContourId, aSegmentIndex, aT};
}

// Refs is used as a buffer whose size is its capacity, so loops must stop at RefCount and not at
// Refs.size(). It grows 8, 16, 32: the ninth reference resizes it to 16 and leaves seven default
// entries behind it.
void TPointAttribution::AddRef(const TSegRef& aRef) {
  if (!aRef.Valid) return;
  for (int32_t i = 0; i < RefCount; ++i) {
    const TSegRef& r = Refs[static_cast<size_t>(i)];
    if (r.ContourId == aRef.ContourId && r.SegmentIndex == aRef.SegmentIndex && std::fabs(r.T - aRef.T) <= 1e-9)
      return;
  }
  if (Refs.size() <= static_cast<size_t>(RefCount)) Refs.resize(Refs.empty() ? 8 : Refs.size() * 2);
  Refs[static_cast<size_t>(RefCount++)] = aRef;
  Matched = true;
}

// ---- sources

TSourceContours::TSourceContours(const TContourList& aContours) {
  fById.reserve(aContours.size());
  for (const auto& c : aContours) fById.emplace(c->Id(), c.get());  // keeps the first of an Id
}

const TContour* TSourceContours::FindById(int32_t aId) const {
  const auto it = fById.find(aId);
  return it == fById.end() ? nullptr : it->second;
}

// On false aSegment is left as it was, so callers must test the result before reading it.
bool TSourceContours::TryGetSourceSegment(int32_t aContourId, int32_t aSegmentIndex, TCurveSegment& aSegment) const {
  const TContour* c = FindById(aContourId);
  if (c == nullptr || aSegmentIndex < 0 || aSegmentIndex >= c->SegmentCount()) return false;
  aSegment = c->Segments()[static_cast<size_t>(aSegmentIndex)];
  return true;
}

const TContour* FindContourById(const TContourList& aContours, int32_t aId) {
  for (const auto& c : aContours)
    if (c->Id() == aId) return c.get();
  return nullptr;
}

// ---- edge index

TEdgeBandIndex::TEdgeBandIndex(const TPreparedMetaStore& aStore, double aMargin) : fMargin(aMargin) {
  // Two passes fill the index: the first counts how many bands each grown box touches, the second
  // writes the edge numbers into one shared array.
  const std::vector<TPreparedEdgeInfo>& edges = aStore.Edges();
  fBoxes.resize(edges.size());
  double minY = INFINITY, maxY = -INFINITY;
  for (size_t i = 0; i < edges.size(); ++i) {
    TMergeRect b = TMergeRect::FromPoints(edges[i].StartPoint, edges[i].EndPoint);
    // Edges with non-finite ends can never be the nearest; they stay out.
    if (!(std::isfinite(b.Left) && std::isfinite(b.Right) && std::isfinite(b.Top) && std::isfinite(b.Bottom))) {
      fBoxes[i] = TMergeRect::Empty();
      continue;
    }
    b.Inflate(aMargin);
    fBoxes[i] = b;
    minY = std::min(minY, b.Top);
    maxY = std::max(maxY, b.Bottom);
  }
  // With no usable edge minY is still +infinity and maxY -infinity, so this test catches it. Zero
  // bands make Candidates return an empty list.
  if (!(minY <= maxY)) {
    fBands = 0;
    fBandStart.assign(1, 0);
    return;
  }
  fMinY = minY;
  // Twice the square root of the edge count: 100 edges give 20 bands. The clamp keeps at least one
  // band and at most 4096.
  fBands = std::clamp(static_cast<int32_t>(std::sqrt(static_cast<double>(edges.size())) * 2), 1, 4096);
  fBandHeight = (maxY - minY) / fBands;
  // Boxes without any height would give a band height of 0 and a division by zero below; one band
  // of height 1 holds them all.
  if (!(fBandHeight > 0)) {
    fBands = 1;
    fBandHeight = 1;
  }
  // A box bottom equal to maxY computes to fBands, one past the end; the clamp puts it in the last
  // band.
  auto band = [this](double aY) {
    return std::clamp(static_cast<int32_t>(std::floor((aY - fMinY) / fBandHeight)), 0, fBands - 1);
  };
  // Counts are stored one place to the right so that the running sum turns them into start
  // offsets: bands with 2, 0 and 3 entries become 0, 2, 2, 5.
  std::vector<int32_t> counts(static_cast<size_t>(fBands) + 1, 0);
  for (const TMergeRect& b : fBoxes) {
    if (b.IsEmpty()) continue;
    for (int32_t k = band(b.Top); k <= band(b.Bottom); ++k) ++counts[static_cast<size_t>(k) + 1];
  }
  for (int32_t k = 0; k < fBands; ++k) counts[static_cast<size_t>(k) + 1] += counts[static_cast<size_t>(k)];
  fBandStart = counts;
  fBandEdges.resize(static_cast<size_t>(counts.back()));
  // A separate write cursor per band, since fBandStart must keep the offsets. Edges are taken in
  // ascending order, so each band's list ascends too, and AttributePoint relies on that order.
  std::vector<int32_t> fill(counts.begin(), counts.end() - 1);
  for (size_t i = 0; i < fBoxes.size(); ++i) {
    const TMergeRect& b = fBoxes[i];
    if (b.IsEmpty()) continue;
    for (int32_t k = band(b.Top); k <= band(b.Bottom); ++k)
      fBandEdges[static_cast<size_t>(fill[static_cast<size_t>(k)]++)] = static_cast<int32_t>(i);
  }
}

void TEdgeBandIndex::Candidates(const TMergePoint& aPoint, std::vector<int32_t>& aOut) const {
  aOut.clear();
  if (fBands == 0 || !std::isfinite(aPoint.Y) || !std::isfinite(aPoint.X)) return;
  const double rel = (aPoint.Y - fMinY) / fBandHeight;
  // A value equal to fBands is the lower border of the last band and is still accepted; the next
  // line maps it back into that band.
  if (rel < 0 || rel > fBands) return;
  const int32_t k = std::min(static_cast<int32_t>(rel), fBands - 1);
  for (int32_t p = fBandStart[static_cast<size_t>(k)]; p < fBandStart[static_cast<size_t>(k) + 1]; ++p) {
    const int32_t e = fBandEdges[static_cast<size_t>(p)];
    const TMergeRect& b = fBoxes[static_cast<size_t>(e)];
    // The band only narrows the search, so the full box is tested here. A single band is read,
    // which means an edge stored in several bands is reported once.
    if (aPoint.X >= b.Left && aPoint.X <= b.Right && aPoint.Y >= b.Top && aPoint.Y <= b.Bottom) aOut.push_back(e);
  }
}

// ---- attribution

std::vector<TVertexXEntry> TCurveRebuilder::BuildXIndex(const TPreparedMetaStore& aStore) {
  std::vector<TVertexXEntry> index;
  index.reserve(static_cast<size_t>(aStore.VertexCount()));
  // A vertex with a non-finite coordinate matches no point; it stays out, which
  // also keeps the sort's ordering strict.
  for (int32_t i = 0; i < aStore.VertexCount(); ++i) {
    const TMergePoint& p = aStore.Vertices()[static_cast<size_t>(i)].Point;
    if (std::isfinite(p.X) && std::isfinite(p.Y)) index.push_back({p.X, i});
  }
  // Stability keeps vertices of equal X in store order. That fixes the order of the references,
  // and ResolveEdge keeps the first of equally good matches.
  std::stable_sort(index.begin(), index.end(), [](const TVertexXEntry& a, const TVertexXEntry& b) { return a.X < b.X; });
  return index;
}

// Exact knowledge comes first: a vertex found by a non-zero Z value, then stored vertices close to
// the point. The edge search runs only when both gave nothing, so a point at a stored vertex never
// gets a projected parameter.
TPointAttribution TCurveRebuilder::AttributePoint(const TMergePoint& aPoint, int64_t aZValue,
                                                  const TPreparedMetaStore& aStore,
                                                  const std::vector<TVertexXEntry>& aXIndex, double aTolerance,
                                                  const TEdgeBandIndex* aEdges) {
  TPointAttribution attr;
  attr.Point = aPoint;
  if (aZValue != 0) {
    TPreparedVertexInfo info;
    if (aStore.FindVertexByZValue(aZValue, info))
      attr.AddRef(MakeSegRef(info.SourceContourId, info.SourceSegmentIndex, info.SourceT));
  }
  // The bisection jumps to the first vertex with X in reach and the loop leaves at the first one
  // beyond it; MergeSamePoint then decides on the remaining candidates.
  const double lo = aPoint.X - aTolerance, hi = aPoint.X + aTolerance;
  auto it = std::lower_bound(aXIndex.begin(), aXIndex.end(), lo,
                             [](const TVertexXEntry& e, double x) { return e.X < x; });
  for (; it != aXIndex.end() && it->X <= hi; ++it) {
    const TPreparedVertexInfo& v = aStore.Vertices()[static_cast<size_t>(it->VIdx)];
    if (MergeSamePoint(aPoint, v.Point, aTolerance))
      attr.AddRef(MakeSegRef(v.SourceContourId, v.SourceSegmentIndex, v.SourceT));
  }
  if (attr.RefCount > 0) return attr;

  // Projection on the nearest stored edge.
  double best = 3 * aTolerance;
  // Starting as "not a curve" gives the first curve chord the bonus of one tolerance. With a
  // tolerance of 0.002 a line must be nearer than 0.006, a curve chord nearer than 0.008.
  bool bestIsCurve = false, found = false;
  TSegRef candidate = InvalidSegRef;
  const std::vector<TPreparedEdgeInfo>& edges = aStore.Edges();
  auto visit = [&](const TPreparedEdgeInfo& e) {
    const TMergePoint d = e.EndPoint - e.StartPoint;
    const double len2 = d.X * d.X + d.Y * d.Y;
    if (len2 < 1e-20) return;
    const TMergePoint w = aPoint - e.StartPoint;
    double u = (w.X * d.X + w.Y * d.Y) / len2;
    // A projection may overshoot the chord by 1 % of its length. It is then clamped, so the
    // distance is measured to the chord's end and the parameter stays in the stored range.
    if (u < -0.01 || u > 1.01) return;
    u = std::clamp(u, 0.0, 1.0);
    const double dist = MergeDistance(aPoint, e.StartPoint + d * u);
    const bool curve = e.Flags.Contains(TPreparedEdgeFlag::pefCurveDerived);
    // Within one kind the nearer edge wins; a curve may replace a line although it is up to one
    // tolerance farther. With tolerance 1, a curve at 1.9 replaces a line at 1.0, and a later line
    // at 0.8 takes over again because it gains 1.1. The outcome can depend on the visiting order,
    // so both searches below must use store order.
    const bool take = (curve == bestIsCurve && dist < best) || (curve && !bestIsCurve && dist < best + aTolerance) ||
                      (!curve && bestIsCurve && best - dist > aTolerance);
    if (!take) return;
    best = dist;
    bestIsCurve = curve;
    found = true;
    // The position on the chord is carried over to the chord's source range: u = 0.4 on a chord
    // covering 0.25 to 0.5 gives 0.35.
    candidate = MakeSegRef(e.SourceContourId, e.SourceSegmentIndex, e.SourceT0 + u * (e.SourceT1 - e.SourceT0));
  };
  if (aEdges != nullptr) {
    // One buffer per thread, reused from call to call to save allocations; Candidates clears it
    // first.
    thread_local std::vector<int32_t> near;
    aEdges->Candidates(aPoint, near);
    for (int32_t e : near) visit(edges[static_cast<size_t>(e)]);
  } else {
    for (const TPreparedEdgeInfo& e : edges) visit(e);
  }
  if (found) attr.AddRef(candidate);
  return attr;
}

// A vertex at a joint may be known only as the end of segment 3, while the edge leaving it runs
// along segment 4. Without the added reference (4, T = 0) that edge would share no segment with
// its other end and would become a line.
void TCurveRebuilder::ExtendEndpointRefs(std::vector<TPointAttribution>& aAttributions,
                                         const TSourceContours& aSources) {
  auto degenerate = [](const TContour& c, int32_t k) {
    const TCurveSegment& s = c.Segments()[static_cast<size_t>(k)];
    return MergeSamePoint(s.StartPoint(), s.EndPoint(), 1e-9);
  };
  for (TPointAttribution& attr : aAttributions) {
    // The count is taken before the loop, so references added here are not extended in turn.
    const int32_t held = attr.RefCount;
    for (int32_t r = 0; r < held; ++r) {
      // A copy, because AddRef can resize Refs and would invalidate a reference into it.
      const TSegRef ref = attr.Refs[static_cast<size_t>(r)];
      if (!ref.Valid) continue;
      const TContour* c = aSources.FindById(ref.ContourId);
      if (c == nullptr || c->SegmentCount() == 0) continue;
      const int32_t count = c->SegmentCount();
      if (std::fabs(ref.T - 1) <= 1e-9) {
        // The last segment of an open contour has no successor; in a closed one with 4 segments,
        // index 3 continues at 0.
        if (!c->Closed() && ref.SegmentIndex + 1 >= count) continue;
        int32_t k = (ref.SegmentIndex + 1) % count;
        attr.AddRef(MakeSegRef(ref.ContourId, k, 0));
        // Bounding the walk by the segment count ends it even when all segments are degenerate.
        for (int32_t visited = 1; visited < count && degenerate(*c, k); ++visited) {
          if (!c->Closed() && k + 1 >= count) break;
          k = (k + 1) % count;
          attr.AddRef(MakeSegRef(ref.ContourId, k, 0));
        }
      } else if (std::fabs(ref.T) <= 1e-9) {
        int32_t k = ref.SegmentIndex - 1;
        if (k < 0) {
          if (!c->Closed()) continue;
          k = count - 1;
        }
        attr.AddRef(MakeSegRef(ref.ContourId, k, 1));
        for (int32_t visited = 1; visited < count && degenerate(*c, k); ++visited) {
          if (k == 0) {
            if (!c->Closed()) break;
            k = count - 1;
          } else {
            --k;
          }
          attr.AddRef(MakeSegRef(ref.ContourId, k, 1));
        }
      }
    }
  }
}

bool TCurveRebuilder::MatchSegRefs(const TSegRef& aA, const TSegRef& aB, const TSourceContours& aSources,
                                   TEdgeInfo& aEdge) {
  if (!aA.Valid || !aB.Valid || aA.ContourId != aB.ContourId || aA.SegmentIndex != aB.SegmentIndex) return false;
  aEdge.ContourId = aA.ContourId;
  aEdge.SegmentIndex = aA.SegmentIndex;
  aEdge.T0 = aA.T;
  aEdge.T1 = aB.T;
  TCurveSegment seg;
  aEdge.IsCurve = aSources.TryGetSourceSegment(aA.ContourId, aA.SegmentIndex, seg) && seg.Kind != TSegmentKind::skLine;
  // Equal parameters, within 1e-9, do not count as reversed.
  aEdge.IsReversedCurve = aEdge.IsCurve && aEdge.T0 - 1e-9 > aEdge.T1;
  return true;
}

// Take a closed contour of a curve from A to B and a line back. Edge B to A matches both the
// curve, running from 1 to 0, and the line, running from 0 to 1; ranking the reversed curve lowest
// picks the line.
bool TCurveRebuilder::IsBetterEdgeMatch(const TEdgeInfo& aCandidate, const TEdgeInfo& aBest) {
  auto rank = [](const TEdgeInfo& e) { return e.IsCurve ? (e.IsReversedCurve ? 0 : 2) : 1; };
  return rank(aCandidate) > rank(aBest);
}

TEdgeInfo TCurveRebuilder::ResolveEdge(const TPointAttribution& aA, const TPointAttribution& aB,
                                       const TSourceContours& aSources) {
  TEdgeInfo best;
  if (!aA.Matched || !aB.Matched) return best;
  bool taken = false;
  for (int32_t i = 0; i < aA.RefCount; ++i)
    for (int32_t j = 0; j < aB.RefCount; ++j) {
      TEdgeInfo candidate;
      if (!MatchSegRefs(aA.Refs[static_cast<size_t>(i)], aB.Refs[static_cast<size_t>(j)], aSources, candidate))
        continue;
      // Only a strictly better candidate replaces the held one, so the first match wins a tie.
      if (!taken || IsBetterEdgeMatch(candidate, best)) {
        best = candidate;
        taken = true;
      }
    }
  return best;
}

TContourList TCurveRebuilder::RebuildContours(const ClipperLib::Paths& aPaths, const TPreparedMetaStore& aStore,
                                              const TContourList& aSourceContours, double aScale) {
  // Two polygon units expressed in merge units; a scale of 1000 gives 0.002.
  const double tolerance = 2 / aScale;
  const std::vector<TVertexXEntry> xIndex = BuildXIndex(aStore);
  const TSourceContours sources(aSourceContours);
  // Curve edges may win from 4 x tolerance away (3 x plus the curve bonus).
  const TEdgeBandIndex edgeIndex(aStore, 4 * tolerance);
  TContourList result;
  std::vector<TPointAttribution> attr;
  std::vector<TEdgeInfo> edge;
  for (size_t j = 0; j < aPaths.size(); ++j) {
    const ClipperLib::Path& path = aPaths[j];
    const size_t n = path.size();
    // A skipped polygon still uses up its number, so Ids in the result can have gaps.
    if (n <= 2) continue;
    attr.clear();
    attr.reserve(n);
    for (const ClipperLib::IntPoint& v : path)
      attr.push_back(AttributePoint({static_cast<double>(v.X) / aScale, static_cast<double>(v.Y) / aScale}, 0, aStore,
                                    xIndex, tolerance, &edgeIndex));
    ExtendEndpointRefs(attr, sources);
    edge.assign(n, TEdgeInfo{});
    for (size_t i = 0; i < n; ++i) edge[i] = ResolveEdge(attr[i], attr[(i + 1) % n], sources);
    auto continues = [&edge](size_t aCur, size_t aPrev) {
      return edge[aCur].IsCurve && edge[aPrev].IsCurve && edge[aCur].ContourId == edge[aPrev].ContourId &&
             edge[aCur].SegmentIndex == edge[aPrev].SegmentIndex;
    };
    // Begins at an edge that does not continue its predecessor, or a run across index 0 would be
    // cut in two. If edges 5, 0 and 1 of 6 lie on one curve and 2 does not, the walk starts at 2
    // and meets 5, 0, 1 in one piece.
    size_t start = 0;
    for (size_t i = 0; i < n; ++i)
      if (!continues(i, (i + n - 1) % n)) {
        start = i;
        break;
      }
    std::vector<TCurveSegment> segs;
    size_t pos = 0;
    while (pos < n) {
      const size_t c = (start + pos) % n;
      if (edge[c].IsCurve) {
        size_t k = 1;
        while (k < n - pos && continues((c + k) % n, c)) ++k;
        const size_t first = c, last = (start + pos + k - 1) % n;
        double t0 = edge[first].T0, t1 = edge[last].T1;
        if (k == n) {
          t0 = 0;
          t1 = 1;
        }
        TCurveSegment source;
        // A run without any parameter range has no piece to extract; its edges are emitted as
        // lines.
        if (std::fabs(t1 - t0) > 1e-9 && sources.TryGetSourceSegment(edge[c].ContourId, edge[c].SegmentIndex, source)) {
          // ExtractFragment returns its piece in rising parameter order, so a run from 0.8 to 0.3
          // is cut as 0.3 to 0.8 and then turned round.
          TCurveSegment piece = t1 > t0 ? source.ExtractFragment(t0, t1) : source.ExtractFragment(t1, t0).Reversed();
          // Both ends are pinned to the polygon's own vertices. The evaluated curve ends can
          // differ from them slightly, which would leave gaps to the neighbouring segments.
          piece.P0 = attr[first].Point;
          piece.SetEndPoint(attr[(last + 1) % n].Point);
          segs.push_back(piece);
        } else {
          for (size_t q = 0; q < k; ++q) {
            const size_t e = (c + q) % n;
            segs.push_back(TCurveSegment::Line(attr[e].Point, attr[(e + 1) % n].Point));
          }
        }
        pos += k;
      } else {
        segs.push_back(TCurveSegment::Line(attr[c].Point, attr[(c + 1) % n].Point));
        ++pos;
      }
    }
    result.push_back(std::make_unique<TContour>(static_cast<int32_t>(j + 1), std::move(segs), true));
  }
  return result;
}

}  // namespace vc::merge
