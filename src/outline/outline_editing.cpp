// Point hit tests and point editing of an element list: points in a
// rectangle or contour, the point a click picks, moving points (with the
// closing and joining of open contours and the move record), deleting points
// (with the deletion record), splitting and dragging segments and splicing
// contours at corner marks.

#include <limits>

#include "fontdata/font_stream_helpers.h"
#include "geometry/intersecting.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// A point goes into the move record when it carries at least one of these flags. DoMovePoints
// tests them after the prepare step, so besides the selected points the record also takes
// unselected ones that carry one of the other flags.
constexpr TTrueTypePointFlags kMoveRecordFlags = {TTrueTypePointFlag::ttpfSelected, TTrueTypePointFlag::ttpfG1,
                                                  TTrueTypePointFlag::ttpfC1,       TTrueTypePointFlag::ttpfC1BS,
                                                  TTrueTypePointFlag::ttpfG1BS,     TTrueTypePointFlag::ttpfAlign};

bool IsSelectedPoint(const TTrueTypePoint& aPoint) { return aPoint.Flags.Contains(TTrueTypePointFlag::ttpfSelected); }

// The square root is left out because callers only compare results with each other: offsets of 3
// and 4 give 25, not 5. A margin in plain units can't be compared with this value.
double SquaredDistance(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

// Appends a point with the same node id, coordinate, kind and flags.
void AppendSameNode(TContour& aDest, const TTrueTypePoint& aPoint) {
  auto* p = new TTrueTypePoint();
  p->Assign(aPoint);
  aDest.Add(p);
}

}  // namespace

// ---------------------------------------------------------------- hit tests

bool TOutlineElements::PointsInRectangle(const TDoubleRect& aRect, TPointSelection& aSelection) {
  // The work is done on a copy because the caller's rectangle is const. aSelection is added to and
  // not cleared first, and the result tells whether a point lay inside, on-curve or off-curve.
  TDoubleRect rect = aRect;
  rect.NormalizeRect();
  ForceValidIndexes();
  bool added = false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath();
    if (!p) continue;
    const TContour& c = p->Contour();
    for (int32_t k = 0; k < c.Count(); ++k)
      if (rect.Contains(c[k]->Coordinate)) {
        aSelection.AddSelection(i, k);
        added = true;
      }
  }
  return added;
}

bool TOutlineElements::PointsInContour(const TContour& aContour, TPointSelection& aSelection) {
  // Positions are stored in the selection as element and point index pairs, so the indexes are
  // brought up to date before the loop. The test contour may enclose points of several paths;
  // elements that are not paths are skipped.
  ForceValidIndexes();
  bool added = false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath();
    if (!p) continue;
    const TContour& c = p->Contour();
    for (int32_t k = 0; k < c.Count(); ++k)
      if (aContour.PointInContour(c[k]->Coordinate, 0)) {
        aSelection.AddSelection(i, k);
        added = true;
      }
  }
  return added;
}

bool TOutlineElements::PointOnOutline(const TCoordinatePoint& aPos, double aMargin) const {
  bool any = false;
  for (const auto& e : fItems)
    if (const TOutlinePath* p = e->AsPath())
      if (p->Contour().PointOnOutline(aPos, aMargin)) any = true;
  return any;
}

bool TOutlineElements::BestPointInRectangle(const TDoubleRect& aRect, const TPointSelection* aPreferredSelection,
                                            TBestPointOptions aOptions, int32_t& aElementIndex,
                                            int32_t& aPointIndex, TTrueTypePoint*& aNode) {
  aElementIndex = -1;
  aPointIndex = -1;
  aNode = nullptr;
  TDoubleRect rect = aRect;
  rect.NormalizeRect();
  const TCoordinatePoint centre = rect.CenterPoint();

  // One search over all paths for the point nearest the centre. Each pass resets the three
  // outputs, so a failed pass leaves -1, -1 and null behind. The strict comparison keeps the
  // earlier point on a tie. With aSelectedOnly and no preferred selection, nothing can match.
  auto pass = [&](bool aSelectedOnly, bool aOnCurveOnly) {
    ForceValidIndexes();
    aElementIndex = -1;
    aPointIndex = -1;
    aNode = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < Count(); ++i) {
      const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath();
      if (!p) continue;
      const TContour& c = p->Contour();
      for (int32_t k = 0; k < c.Count(); ++k) {
        TTrueTypePoint* pt = c[k];
        if (!rect.Contains(pt->Coordinate)) continue;
        if (aSelectedOnly && (!aPreferredSelection || !aPreferredSelection->PointSelectionExists(i, k))) continue;
        if (!pt->OnCurve && (aOptions.IgnoreOffCurve || aOnCurveOnly)) continue;
        const double d = SquaredDistance(pt->Coordinate, centre);
        if (d < best) {
          best = d;
          aElementIndex = i;
          aPointIndex = k;
          aNode = pt;
        }
      }
    }
    return aNode != nullptr;
  };

  // The passes run from the narrowest wish to the widest, and the first hit wins even if a later
  // pass would find a nearer point. With PreferSelected and PreferOnCurve the order is selected
  // on-curve, selected of either kind, on-curve, then whatever is left. IgnoreOffCurve counts as
  // on-curve first and drops the passes that admit off-curve points, which could find nothing
  // more.
  const bool onCurveFirst = aOptions.PreferOnCurve || aOptions.IgnoreOffCurve;
  if (aOptions.PreferSelected) {
    if (onCurveFirst && pass(true, true)) return true;
    if (!aOptions.IgnoreOffCurve && pass(true, false)) return true;
  }
  if (onCurveFirst && pass(false, true)) return true;
  if (aOptions.IgnoreOffCurve) return false;
  return pass(false, false);
}

bool TOutlineElements::FindPointByNodeId(int64_t aNodeId, int32_t& aElementIndex, int32_t& aPointIndex,
                                         TTrueTypePoint*& aNode) const {
  aElementIndex = -1;
  aPointIndex = -1;
  aNode = nullptr;
  // An id of 0 is never looked up, so points whose id is 0 cannot be found this way.
  if (aNodeId == 0) return false;
  for (const auto& e : fItems) {
    const TOutlinePath* p = e->AsPath();
    if (!p) continue;
    const TContour& c = p->Contour();
    for (int32_t k = 0; k < c.Count(); ++k)
      if (c[k]->GetNodeId() == aNodeId) {
        aElementIndex = e->ElementIndex();
        aPointIndex = k;
        aNode = c[k];
        return true;
      }
  }
  return false;
}

// ---------------------------------------------------------------- moving points

bool TOutlineElements::DoMovePoints(const TPointSelection& aPointSelection, double aOffsetX, double aOffsetY,
                                    TPointActions aActions, double aJoinMargin, TStream* aUndoStream) {
  // The undo stream starts with the selection, followed by a count and that many entries of
  // element index, point index and point. A reader must take them in this order.
  if (aUndoStream) aPointSelection.SaveToStream(*aUndoStream);
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) p->Contour().InitFlags();
  // The selection is turned into flags on the points, which the contour steps and both join
  // methods below work from. Items for which GetNode finds no node are passed over.
  for (const TPointSelectionItem& item : aPointSelection.Items()) {
    TTrueTypePoint* node;
    if (GetNode(item, node)) node->Flags.Include(TTrueTypePointFlag::ttpfSelected);
  }
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) p->Contour().TransformSelectedPointsPrepare(aActions);

  if (aUndoStream) {
    TStream& s = *aUndoStream;
    // The number of entries is known only after the loop, so a zero holds its place and is
    // overwritten afterwards. The position then returns to the end, or the next write would land
    // on top of the first entry. The points are saved before the perform step, while they still
    // have their old coordinates.
    const int64_t countPos = s.Position();
    WriteInt32(s, 0);
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i) {
      const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath();
      if (!p) continue;
      const TContour& c = p->Contour();
      for (int32_t k = 0; k < c.Count(); ++k) {
        if ((c[k]->Flags * kMoveRecordFlags).Empty()) continue;
        WriteInt32(s, i);
        WriteInt32(s, k);
        c[k]->SaveToStream(s);
        ++count;
      }
    }
    const int64_t endPos = s.Position();
    s.SetPosition(countPos);
    WriteInt32(s, count);
    s.SetPosition(endPos);
  }

  // Joining is kept from the contours and done here once all of them have moved, since it can
  // involve two paths and delete an element.
  TPointActions moveActions = aActions;
  moveActions.Exclude(TPointAction::paJoin);
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) {
      p->Contour().TransformSelectedPointsPerform(aOffsetX, aOffsetY, moveActions);
      p->InvalidateCachedExpansion();
    }

  bool joined = false;
  // At most one join happens per call: if a contour closes on itself, the search for two open
  // contours is skipped. The result reports only the join, so a move without one returns false.
  if (aActions.Contains(TPointAction::paJoin)) joined = CloseJoinedContour(aJoinMargin) || JoinOpenContours(aJoinMargin);
  Changed();
  return joined;
}

bool TOutlineElements::CloseJoinedContour(double aJoinMargin) {
  for (const auto& e : fItems) {
    TOutlinePath* p = e->AsPath();
    if (!p) continue;
    TContour& c = p->Contour();
    if (c.Closed() || c.Count() < 2) continue;
    TTrueTypePoint* first = c.First();
    TTrueTypePoint* last = c.Last();
    if (!first->OnCurve || !last->OnCurve) continue;
    // The margin is inclusive: ends exactly aJoinMargin apart still close. At least one of them
    // must be selected, so a contour whose ends merely lie close together is left open.
    if (TIntersecting::DistanceBetweenPoints(first->Coordinate, last->Coordinate) > aJoinMargin) continue;
    if (!IsSelectedPoint(*first) && !IsSelectedPoint(*last)) continue;
    // The two ends become one point, and a selected end is the one that stays. If only the last is
    // selected, the first goes; if the first or both are selected, the last goes.
    if (IsSelectedPoint(*last) && !IsSelectedPoint(*first))
      c.Delete(0);
    else
      c.Delete(c.Count() - 1);
    c.SetClosed(true);
    p->InvalidateCachedExpansion();
    return true;
  }
  return false;
}

bool TOutlineElements::JoinOpenContours(double aJoinMargin) {
  // Only open, non-empty paths qualify, which is what makes the First and Last calls below valid.
  auto openPath = [](const TOutlineElement& aElement) -> TOutlinePath* {
    TOutlinePath* p = const_cast<TOutlineElement&>(aElement).AsPath();
    return p && !p->Contour().Closed() && p->Contour().Count() > 0 ? p : nullptr;
  };
  for (int32_t a = 0; a < Count(); ++a) {
    TOutlinePath* pa = openPath(*fItems[static_cast<size_t>(a)]);
    if (!pa) continue;
    TContour& ca = pa->Contour();
    for (const bool aAtEnd : {false, true}) {
      const TTrueTypePoint* endA = aAtEnd ? ca.Last() : ca.First();
      // Only end A has to be selected; end B may be a point that was not moved. Since every path
      // takes the role of A in turn, a pair is found whichever of the two holds the selected end.
      if (!endA->OnCurve || !IsSelectedPoint(*endA)) continue;
      for (int32_t b = 0; b < Count(); ++b) {
        if (b == a) continue;
        TOutlinePath* pb = openPath(*fItems[static_cast<size_t>(b)]);
        if (!pb || pb->Contour().BezierCurve() != ca.BezierCurve()) continue;
        TContour& cb = pb->Contour();
        for (const bool bAtEnd : {false, true}) {
          const TTrueTypePoint* endB = bAtEnd ? cb.Last() : cb.First();
          if (!endB->OnCurve) continue;
          if (TIntersecting::DistanceBetweenPoints(endA->Coordinate, endB->Coordinate) > aJoinMargin) continue;
          TContour joined(ca.BezierCurve());
          const int32_t na = ca.Count(), nb = cb.Count();
          // Each branch orders the points so that the touching ends meet in the middle, and leaves
          // out one of them. With A = a0 a1 and B = b0 b1, a1 touching b0 gives a0 a1 b1, while a1
          // touching b1 runs B backwards and gives a0 a1 b0.
          if (aAtEnd && !bAtEnd) {
            for (int32_t k = 0; k < na; ++k) AppendSameNode(joined, *ca[k]);
            for (int32_t k = 1; k < nb; ++k) AppendSameNode(joined, *cb[k]);
          } else if (!aAtEnd && !bAtEnd) {
            for (int32_t k = na - 1; k >= 0; --k) AppendSameNode(joined, *ca[k]);
            for (int32_t k = 1; k < nb; ++k) AppendSameNode(joined, *cb[k]);
          } else if (!aAtEnd && bAtEnd) {
            for (int32_t k = 0; k < nb; ++k) AppendSameNode(joined, *cb[k]);
            for (int32_t k = 1; k < na; ++k) AppendSameNode(joined, *ca[k]);
          } else {
            for (int32_t k = 0; k < na; ++k) AppendSameNode(joined, *ca[k]);
            for (int32_t k = nb - 2; k >= 0; --k) AppendSameNode(joined, *cb[k]);
          }
          joined.SetClosed(false);
          joined.ForceValidCurve();
          // The joined points are complete copies by now, so A can be overwritten and B deleted.
          // Deleting shifts the element positions, so the method returns at once instead of
          // continuing its loops.
          ca.Assign(joined);
          pa->InvalidateCachedExpansion();
          Delete(b);
          return true;
        }
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------- deleting points

void TOutlineElements::DoDeletePoints(const TPointSelection& aPointSelection, bool aSmart, double aMargin,
                                      TStream* aUndoStream) {
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) p->Contour().InitFlags();
  for (const TPointSelectionItem& item : aPointSelection.Items()) {
    TTrueTypePoint* node;
    if (GetNode(item, node)) node->MarkForDeletion();
  }
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) p->Contour().DeleteSelectedPointsPrepare();

  // An empty contour counts as wholly deleted, so it is removed along with the fully selected ones
  // even if no point of it was selected.
  auto stateOf = [](const TOutlinePath& aPath) {
    const TContour& c = aPath.Contour();
    return c.Count() == 0 ? TContourDeletionState::cdsAll : c.ContourDeletionState();
  };
  // Old marks are cleared first, because DeleteMarkedElements would otherwise also take elements
  // marked for some other reason.
  ClearMarks();
  if (aUndoStream) {
    TStream& s = *aUndoStream;
    // The record holds the element count and then one state byte per element, followed by the
    // contour when the state is not cdsNone. Non-path elements write cdsNone too, which keeps the
    // entries in step with the element positions. It has to be written before elements are removed
    // below, as those contours and positions would be gone.
    WriteInt32(s, Count());
    for (const auto& e : fItems) {
      const TOutlinePath* p = e->AsPath();
      const TContourDeletionState state = p ? stateOf(*p) : TContourDeletionState::cdsNone;
      WriteUInt8(s, static_cast<int64_t>(state));
      if (state != TContourDeletionState::cdsNone) p->Contour().SaveToStream(s);
    }
  }
  bool removed = false;
  for (const auto& e : fItems)
    if (const TOutlinePath* p = e->AsPath(); p && stateOf(*p) == TContourDeletionState::cdsAll) {
      e->MarkForDeletion();
      removed = true;
    }
  // Whole contours go first, so the point deletion below only meets paths that keep some of their
  // points.
  if (removed) DeleteMarkedElements();

  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) {
      p->Contour().DeleteSelectedPointsPerform(aSmart, aMargin);
      p->InvalidateCachedExpansion();
    }
  Changed();
}

// ---------------------------------------------------------------- segments

void TOutlineElements::SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin,
                                                TPointSelection& aPointSelection) {
  // The selection ends up holding just the new point, or nothing if no segment was hit. The first
  // path that accepts the split ends the search, so where contours overlap only one of them is
  // split.
  aPointSelection.Clear();
  ForceValidIndexes();
  for (int32_t i = 0; i < Count(); ++i) {
    TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath();
    if (!p) continue;
    int32_t newIndex = -1;
    if (!p->Contour().SplitContourSegmentAtPos(aPos, aMargin, newIndex)) continue;
    aPointSelection.AddSelection(i, newIndex);
    p->Changed();
    return;
  }
}

void TOutlineElements::PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd,
                                          double aMargin) {
  for (const auto& e : fItems) {
    TOutlinePath* p = e->AsPath();
    // The first path whose segment takes the move ends the search; later paths at the same place
    // stay as they are.
    if (p && p->Contour().PerformSegmentMove(aPosStart, aPosEnd, aMargin)) {
      p->Changed();
      return;
    }
  }
}

// ---------------------------------------------------------------- corner splicing

void TOutlineElements::AddOverlap() {
  constexpr TTrueTypePointFlag kMark = TTrueTypePointFlag::ttpfCornerStart;
  for (;;) {
    // The first marked point P and the nearest marked point Q after it.
    int32_t a = -1, pIndex = -1, b = -1, qIndex = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < Count(); ++i) {
      const TOutlinePath* path = fItems[static_cast<size_t>(i)]->AsPath();
      if (!path) continue;
      const TContour& c = path->Contour();
      // P and Q must lie on contours of the same curve kind, because Q's points are copied into
      // P's contour unconverted. The check starts once P is known.
      if (a >= 0 && c.BezierCurve() != fItems[static_cast<size_t>(a)]->AsPath()->Contour().BezierCurve()) continue;
      for (int32_t k = 0; k < c.Count(); ++k) {
        if (!c[k]->Flags.Contains(kMark)) continue;
        if (a < 0) {
          a = i;
          pIndex = k;
          continue;
        }
        const TTrueTypePoint& p = *fItems[static_cast<size_t>(a)]->AsPath()->Contour()[pIndex];
        const double d = SquaredDistance(p.Coordinate, c[k]->Coordinate);
        if (d < best) {
          best = d;
          b = i;
          qIndex = k;
        }
      }
    }
    if (b < 0) return;
    TOutlinePath* pa = fItems[static_cast<size_t>(a)]->AsPath();
    TOutlinePath* pb = fItems[static_cast<size_t>(b)]->AsPath();
    TContour& ca = pa->Contour();
    TContour& cb = pb->Contour();
    // Clearing both marks is what moves the outer loop on. Two marks on one contour are not
    // spliced, and if they stayed set the same pair would be found again without end.
    ca[pIndex]->Flags.Clear();
    cb[qIndex]->Flags.Clear();
    if (a == b) continue;
    const int32_t nb = cb.Count();
    // B is walked once round, starting after Q and ending with Q itself, and inserted right behind
    // P. With A = P x and B = u Q v the result is P v u Q x. The index qIndex + step runs past B's
    // last point, so the walk relies on RealPoint to wrap it.
    for (int32_t step = 1; step <= nb; ++step) {
      auto* copy = new TTrueTypePoint();
      copy->AssignAsCopy(*cb.RealPoint(qIndex + step));
      ca.Insert(pIndex + step, copy);
    }
    pa->Changed();
    // B's points now live on as copies in A, so its element is dropped. All positions are searched
    // afresh in the next round, which makes the shift harmless.
    Delete(b);
  }
}

}  // namespace vc
