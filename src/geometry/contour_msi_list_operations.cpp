// The steps of the boolean operations that work on a whole list: the split of
// self-crossing contours, the classification and filtering of candidates, and
// the merge of contours along shared edges.

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/contour_msi_crossings.h"
#include "geometry/contour_msi_list.h"

namespace vc {

namespace {

// Longest trace along shared edges, and the most steps a trace may take
// beyond the length of what it has traced.
constexpr int32_t kMaxTraceSteps = 20500;
constexpr int32_t kTraceSlack = 100;

int Sign(int32_t aValue) { return aValue > 0 ? 1 : (aValue < 0 ? -1 : 0); }

// The edge aIndex1 -> aIndex2 of a contour of aCount points is its edge
// aIndex2 -> aIndex1 run backwards: aIndex2 directly precedes aIndex1.
bool RunsBackwards(int32_t aCount, int32_t aIndex1, int32_t aIndex2) {
  return aCount > 0 && (aCount + aIndex1 - aIndex2) % aCount == 1;
}

// The points of one contour sorted by X, to find the first point equal to a
// given one as TContourMSI::GetIndexOfEqualPoint does, without a scan. Valid
// while the contour's points, their order and their coordinates stay.
class TEqualPointIndex {
public:
  explicit TEqualPointIndex(const TContourMSI& aContour) : fContour(aContour) {
    for (int32_t i = 0; i < aContour.Count(); ++i) {
      const double x = aContour.Items(i)->Coordinate.X;
      if (!std::isnan(x)) fByX.emplace_back(x, i);  // a NaN coordinate equals nothing
    }
    std::sort(fByX.begin(), fByX.end());
  }

  // The indexed contour's GetIndexOfEqualPoint(aOther, aIndex, aOnlyOncurve).
  int32_t Find(const TContourMSI& aOther, int32_t aIndex, bool aOnlyOncurve) const {
    if (!aOther.ValidIndex(aIndex)) return -1;
    const TTrueTypePointMSI* point = aOther[aIndex];
    if (aOnlyOncurve && !point->OnCurve) return -1;
    const double x = point->Coordinate.X;
    if (std::isnan(x)) return -1;
    // Equal points differ by at most 1e-7 in X; the window is wider.
    int32_t first = -1;
    for (auto it = std::lower_bound(fByX.begin(), fByX.end(), std::make_pair(x - 1e-6, INT32_MIN));
         it != fByX.end() && it->first <= x + 1e-6; ++it) {
      const int32_t i = it->second;
      if (&aOther == &fContour && i == aIndex) continue;
      if ((first < 0 || i < first) && fContour.Items(i)->IsEqual(*point)) first = i;
    }
    return first;
  }

private:
  const TContourMSI& fContour;
  std::vector<std::pair<double, int32_t>> fByX;
};

// The two contours have no point within 1e-7 of each other in both
// coordinates: their boxes lie further apart. A contour with a coordinate
// that is not finite is never taken as apart.
bool NoEqualPoints(const TContourMSI& a, const TContourMSI& b) {
  auto box = [](const TContourMSI& c, double (&r)[4]) {
    r[0] = r[1] = INFINITY;
    r[2] = r[3] = -INFINITY;
    for (const TTrueTypePointMSI* p : c) {
      const TCoordinatePoint& q = p->Coordinate;
      if (!std::isfinite(q.X) || !std::isfinite(q.Y)) return false;
      r[0] = std::min(r[0], q.X);
      r[1] = std::min(r[1], q.Y);
      r[2] = std::max(r[2], q.X);
      r[3] = std::max(r[3], q.Y);
    }
    return c.Count() > 0;
  };
  double ra[4], rb[4];
  if (!box(a, ra) || !box(b, rb)) return false;
  const double m = 1e-6;
  return ra[2] + m < rb[0] || rb[2] + m < ra[0] || ra[3] + m < rb[1] || rb[3] + m < ra[1];
}

// Moves the points aFrom..aTo-1 (cyclically) of aSource into a new contour of
// its curve kind (points shared).
std::unique_ptr<TContourMSI> CyclicRange(const TContourMSI& aSource, int32_t aFrom, int32_t aTo) {
  auto piece = std::make_unique<TContourMSI>(aSource.BezierCurve());
  const int32_t n = aSource.Count();
  for (int32_t i = aFrom; i != aTo; i = (i + 1) % n) piece->Add(aSource.Items(i));
  return piece;
}

}  // namespace

// ---------------------------------------------------------------- crossings

bool TContourMSIList::PrepairConnectionsBetweenTwoContours(TContourMSI* aContourA, TContourMSI* aContourB,
                                                           int32_t aMaxCount, bool aOpen) {
  return vc::PrepairConnectionsBetweenTwoContours(*aContourA, *aContourB, aMaxCount, aOpen,
                                                  [this] { CheckTimeLimit(); });
}

// ---------------------------------------------------------------- splitting

bool TContourMSIList::SplitSelfIntersectingContours() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (!SplitSelfIntersectingContour(i)) return false;
  }
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (Get(i)->Count() < 3) Delete(i);
  }
  // The pieces keep the crossing points, shared; their self-connections go.
  for (TContourMSI* c : ContourList) c->ClearConnections();
  return true;
}

bool TContourMSIList::SplitSelfIntersectingContour(int32_t Index) {
  // A split appends its two pieces and deletes the contour; the second piece
  // is split first, then the first. Pieces sit at the end of the list, so the
  // index of a piece waiting here stays valid while later ones are split.
  std::vector<int32_t> pending{Index};
  bool outermost = true;
  while (!pending.empty()) {
    const int32_t index = pending.back();
    pending.pop_back();
    const bool first = outermost;
    outermost = false;

    TContourMSI* k = Get(index);
    if (!PrepairConnectionsBetweenTwoContours(k, k, 2 * k->Count(), false)) {
      if (first) return false;
      continue;
    }
    int32_t a = -1;
    int32_t b = -1;
    for (int32_t i = 0; i < k->Count(); ++i) {
      const int32_t j = k->GetIndexOfEqualPoint(*k, i, true);
      if (j >= 0) {
        a = i;
        b = j;
        break;
      }
    }
    if (a < 0) continue;

    auto pieceA = CyclicRange(*k, a, b);
    auto pieceB = CyclicRange(*k, b, a);
    pieceA->InsertVirtualOnCurvePoints();
    pieceB->InsertVirtualOnCurvePoints();
    Add(pieceA.release());
    Add(pieceB.release());
    Delete(index);
    const int32_t n = Count();
    pending.push_back(n - 2);
    pending.push_back(n - 1);
  }
  return true;
}

// ---------------------------------------------------------------- candidates

void TContourMSIList::RemoveEqualContours() {
  if (Count() < 2) return;
  for (int32_t a = Count() - 1; a >= 1; --a) {
    int32_t b = 0;
    while (b < a) {
      if (Get(b)->IsEqual(*Get(a))) {
        Delete(b);
        --a;
      } else {
        ++b;
      }
    }
  }
}

void TContourMSIList::RemoveDuplicates() {
  if (Count() < 2) return;
  for (int32_t a = Count() - 1; a >= 1; --a) {
    int32_t b = 0;
    while (b < a) {
      if (Get(b)->IsEqualSameDirection(*Get(a))) {
        Delete(b);
        --a;
      } else {
        ++b;
      }
    }
  }
}

namespace {

// The vertical span of every point of a contour, control points included;
// Known is false where a coordinate is not finite or beyond 1e7, as the box
// rejections of the location tests then are off too.
struct TVerticalSpan {
  bool Known = false;
  double MinY = 0;
  double MaxY = 0;
};

TVerticalSpan VerticalSpan(const TContourMSI& aContour) {
  TVerticalSpan span;
  if (aContour.Count() == 0) return span;
  span.MinY = span.MaxY = aContour.Items(0)->Coordinate.Y;
  for (const TTrueTypePointMSI* p : aContour) {
    const TCoordinatePoint& c = p->Coordinate;
    if (!(std::fabs(c.X) <= 1e7 && std::fabs(c.Y) <= 1e7)) return span;
    span.MinY = std::min(span.MinY, c.Y);
    span.MaxY = std::max(span.MaxY, c.Y);
  }
  span.Known = true;
  return span;
}

// Two contours whose spans lie this far apart vertically share no point, and
// the midpoints of either's segments lie beyond the margins of every location
// test on the other: TContourMSI::OverlapStatus answers osNotOverlapping.
bool ApartVertically(const TVerticalSpan& a, const TVerticalSpan& b) {
  constexpr double kGap = 2e-3;
  return a.Known && b.Known && (a.MaxY + kGap < b.MinY || b.MaxY + kGap < a.MinY);
}

}  // namespace

void TContourMSIList::ClassifyElementaryContours(const TContourMSIList& TheInitialContours) {
  auto work = NewWorkingList();
  work->ListCopy(*this);
  for (TContourMSI* c : work->ContourList) c->IsValidElementaryContour = false;
  // Neither list's points change below.
  std::vector<TVerticalSpan> initialSpans;
  for (int32_t li = 0; li < TheInitialContours.Count(); ++li)
    initialSpans.push_back(VerticalSpan(*TheInitialContours.Get(li)));
  std::vector<TVerticalSpan> spans;
  for (int32_t si = 0; si < work->Count(); ++si) spans.push_back(VerticalSpan(*work->Get(si)));

  int32_t depth = 1;
  bool changed = true;
  auto fixed = std::make_unique<TContourMSIPointsFixed>();  // until the deletions below
  while (changed) {
    changed = false;
    for (int32_t si = work->Count() - 1; si >= 0; --si) {
      TContourMSI* s = work->Get(si);
      if (s->IsValidElementaryContour) continue;
      int32_t winding = 0;
      bool apart = true;
      bool contained = false;
      int32_t equalIndex = -1;
      for (int32_t li = 0; li < TheInitialContours.Count(); ++li) {
        CheckTimeLimit();
        if (ApartVertically(spans[static_cast<size_t>(si)], initialSpans[static_cast<size_t>(li)])) continue;
        TContourMSI* l = TheInitialContours.Get(li);
        const TOverlapStatus st = s->OverlapStatus(*l);
        if (st == TOverlapStatus::osEqual || st == TOverlapStatus::osInside) {
          contained = true;
          if (st == TOverlapStatus::osEqual) equalIndex = li;
          winding += DirectionWinding(l->ContourDirection());
        }
        if (st != TOverlapStatus::osNotOverlapping) apart = false;
      }
      if (apart || contained) {
        if (equalIndex >= 0) {
          TContourMSI* l = TheInitialContours.Get(equalIndex);
          l->IsValidElementaryContour = true;
          l->ElementDepth = depth;
        }
        s->UnitedDirection = winding;
        s->ElementDepth = depth;
        changed = true;
      }
      s->IsValidElementaryContour = apart || contained;
    }
    ++depth;
  }
  fixed.reset();
  for (int32_t i = work->Count() - 1; i >= 0; --i) {
    if (!work->Get(i)->IsValidElementaryContour) work->Delete(i);
  }
  ListCopy(*work);
}

void TContourMSIList::CalculateElementDepth2() {
  const TContourMSIPointsFixed fixed;  // only questions below
  std::vector<TVerticalSpan> spans;
  for (const TContourMSI* c : ContourList) spans.push_back(VerticalSpan(*c));
  for (size_t ci = 0; ci < ContourList.size(); ++ci) {
    TContourMSI* c = ContourList[ci];
    int32_t depth = 0;
    for (size_t oi = 0; oi < ContourList.size(); ++oi) {
      const TContourMSI* o = ContourList[oi];
      if (o == c || ApartVertically(spans[ci], spans[oi])) continue;
      const TOverlapStatus st = c->OverlapStatus(*o);
      if (st == TOverlapStatus::osEqual || st == TOverlapStatus::osInside) ++depth;
    }
    c->ElementDepth2 = depth;
  }
}

TContourMSI* TContourMSIList::GetParentContour(const TContourMSI* TheContour) const {
  TContourMSI* found = nullptr;
  for (int32_t k = Count() - 1; k >= 0; --k) {
    TContourMSI* o = Get(k);
    if (o == TheContour) continue;
    if (TheContour->OverlapStatus(*o) != TOverlapStatus::osInside) continue;
    if (found == nullptr || o->OverlapStatus(*found) == TOverlapStatus::osInside) found = o;
  }
  return found;
}

int32_t TContourMSIList::MaxElementDepth2() const {
  int32_t result = 0;
  for (const TContourMSI* c : ContourList) result = std::max(result, c->ElementDepth2);
  return result;
}

void TContourMSIList::DeleteMarked() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (Get(i)->ElementDepth2 == -1) Delete(i);
  }
}

void TContourMSIList::JoinGroup(int32_t aDepth, int aSign) {
  auto group = NewWorkingList();
  for (int32_t i = 0; i < Count();) {
    TContourMSI* c = Get(i);
    if (c->ElementDepth2 == aDepth && Sign(c->UnitedDirection) == aSign) {
      group->Add(c);
      Delete(i);
    } else {
      ++i;
    }
  }
  if (group->Count() == 0) return;
  group->JoinContours();
  Append(*group);
}

namespace {

// Filled regions run clockwise for a positive winding sum and
// counter-clockwise for a negative one; a sum of 0 at this level is no region.
void SetTopLevelDirection(TContourMSI* c) {
  if (c->UnitedDirection == 0) {
    c->ElementDepth2 = -1;
    return;
  }
  const TContourDirection d = c->ContourDirection();
  if (c->UnitedDirection > 0 && d == TContourDirection::cdCounterClockwise) c->ReverseDirection();
  if (c->UnitedDirection < 0 && d == TContourDirection::cdClockwise) c->ReverseDirection();
}

}  // namespace

void TContourMSIList::ApplyOperation(const TContourMSIList& TheInitialContours, TMSIOperation aOperation) {
  (void)TheInitialContours;
  if (aOperation == TMSIOperation::opSubtraction) {
    // One list of contours has no operands to subtract from each other.
    RaiseError("Subtraction is not available for the contours of one outline");
  }
  auto work = NewWorkingList();
  work->ListCopy(*this);

  // What the operation does not keep becomes unfilled (winding 0) rather than
  // disappearing: such a candidate inside a kept one is a hole of it. What is
  // kept fills with the sign of its winding. From here on only the sign
  // counts, as for a union.
  if (aOperation != TMSIOperation::opUnion) {
    for (TContourMSI* c : work->ContourList) {
      const int32_t ud = c->UnitedDirection;
      const bool keep = aOperation == TMSIOperation::opIntersection ? (ud > 1 || ud < -1) : (ud == 1 || ud == -1);
      c->UnitedDirection = keep ? Sign(ud) : 0;
    }
  }

  work->CalculateElementDepth2();
  for (TContourMSI* c : work->ContourList) {
    if (c->ContourDirection() == TContourDirection::cdCounterClockwise) c->ReverseDirection();
  }

  for (int32_t d = work->MaxElementDepth2(); d >= 0; --d) {
    work->JoinGroup(d, -1);
    work->JoinGroup(d, 0);
    work->JoinGroup(d, 1);
  }

  for (int32_t i = 0; i < work->Count(); ++i) {
    for (int32_t j = i + 1; j < work->Count(); ++j) {
      TContourMSI* a = work->Get(i);
      TContourMSI* b = work->Get(j);
      if (a->ElementDepth2 < 0 || b->ElementDepth2 < 0) continue;
      if (!a->IsEqual(*b)) continue;
      if (b->ElementDepth2 < a->ElementDepth2) {
        b->ElementDepth2 = -1;
      } else {
        a->ElementDepth2 = -1;
      }
    }
  }
  work->DeleteMarked();

  work->CalculateElementDepth2();
  const int32_t maxDepth = work->MaxElementDepth2();

  for (TContourMSI* c : work->ContourList) {
    if (c->ElementDepth2 == 0) SetTopLevelDirection(c);
  }
  work->DeleteMarked();

  for (int32_t depth = 1; depth <= maxDepth; ++depth) {
    for (int32_t i = work->Count() - 1; i >= 0; --i) {
      TContourMSI* x = work->Get(i);
      if (x->ElementDepth2 != depth) continue;
      const TContourMSI* parent = work->GetParentContour(x);
      if (parent == nullptr || parent->UnitedDirection == 0) {
        SetTopLevelDirection(x);
      } else if (parent->UnitedDirection > 0) {
        // Inside a filled region: a sum of 0 is a hole, which runs the other way.
        if (x->UnitedDirection == 0) {
          if (x->ContourDirection() == TContourDirection::cdClockwise) x->ReverseDirection();
        } else {
          x->ElementDepth2 = -1;
        }
      } else {
        if (x->UnitedDirection == 0) {
          if (x->ContourDirection() == TContourDirection::cdCounterClockwise) x->ReverseDirection();
        } else {
          x->ElementDepth2 = -1;
        }
      }
    }
    work->DeleteMarked();
  }
  ListCopy(*work);
}

// ---------------------------------------------------------------- joining

void TContourMSIList::JoinContours() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TContourMSI* c = Get(i);
    auto traced = NewWorkingList();
    if (JoinPair(c, c, *traced)) {
      Delete(i);
      Append(*traced);
    }
  }

  auto aside = NewWorkingList();
  while (Count() > 1) {
    // Joins may cut contours into more pieces; the time limit bounds the passes.
    CheckTimeLimit();
    const int32_t zi = Count() - 1;
    TContourMSI* z = Get(zi);
    bool handled = false;
    for (int32_t yi = zi - 1; yi >= 0; --yi) {
      TContourMSI* y = Get(yi);
      if (z->IsEqual(*y) && z->ContourDirection() != y->ContourDirection()) {
        Delete(zi);
        handled = true;
        break;
      }
      auto traced = NewWorkingList();
      if (JoinPair(z, y, *traced)) {
        Delete(zi);
        Delete(yi);
        Append(*traced);
        handled = true;
        break;
      }
    }
    if (!handled) {
      aside->Add(z);
      Delete(zi);
    }
  }
  Append(*aside);
}

bool TContourMSIList::JoinPair(TContourMSI* x, TContourMSI* y, TContourMSIList& aTarget) {
  for (TTrueTypePointMSI* p : *x) p->AlreadyWalked = 0;
  for (TTrueTypePointMSI* p : *y) p->AlreadyWalked = 0;
  if (x->Count() < 2 || y->Count() < 2) return false;
  // Shared edges start at equal points.
  if (x != y && NoEqualPoints(*x, *y)) return false;
  const bool r1 = JoinAlongSharedEdges(x, y, aTarget);
  const bool r2 = JoinAlongSharedEdges(y, x, aTarget);
  return r1 || r2;
}

bool TContourMSIList::JoinAlongSharedEdges(TContourMSI* x, TContourMSI* y, TContourMSIList& aTarget) {
  bool result = false;
  const int32_t cy = y->Count();
  // The traces below read x and y and build new contours of their points.
  const TEqualPointIndex inY(*y);
  for (int32_t a = 0; a < x->Count(); ++a) {
    const int32_t k = inY.Find(*x, a, true);
    if (k < 0) continue;
    const int32_t k2 = inY.Find(*x, x->NextIndex(a), false);
    if (k2 < 0 || !RunsBackwards(cy, k, k2)) continue;
    if (y->Items(k)->AlreadyWalked != 0) continue;
    // Only the first edge of a run of shared edges starts a trace.
    const int32_t k0 = inY.Find(*x, x->PreviousIndex(a), false);
    if (k0 >= 0 && RunsBackwards(cy, k0, k)) continue;

    auto trace = std::make_unique<TContourMSI>(x->BezierCurve());
    trace->UnitedDirection = Sign(x->UnitedDirection);
    trace->ElementDepth = x->ElementDepth;
    trace->ElementDepth2 = x->ElementDepth2;
    if (TraceSharedEdges(y, k, x, *trace)) {
      SplitAtRepeatedPoints(std::move(trace), x, aTarget);
      result = true;
    }
  }
  return result;
}

bool TContourMSIList::TraceSharedEdges(TContourMSI* aContour, int32_t aIndex, TContourMSI* aOther,
                                       TContourMSI& aTrace) {
  // Walks forward on one contour and changes to the other at the start of
  // every edge the two share running opposite ways; never changes twice in a
  // row. Succeeds when it changed contour at least once.
  TContourMSI* m = aContour;
  TContourMSI* o = aOther;
  int32_t a = aIndex;
  bool switchAllowed = false;
  bool switched = false;
  int32_t steps = 0;
  for (;;) {
    ++steps;
    if (steps > aTrace.Count() + kTraceSlack) return switched;
    if (steps > kMaxTraceSteps) RaiseError(kMsgContoursTooComplexE8137);
    TTrueTypePointMSI* p = m->Items(a);
    if (aTrace.Count() >= 2 && aTrace.Items(0)->IsEqual(*p)) return switched;
    aTrace.Add(p);
    p->AlreadyWalked = 1;
    if (switchAllowed && p->OnCurve) {
      const int32_t k = o->GetIndexOfEqualPoint(*m, a, true);
      if (k >= 0) {
        const int32_t k2 = o->GetIndexOfEqualPoint(*m, m->NextIndex(a), false);
        if (k2 >= 0 && RunsBackwards(o->Count(), k, k2)) {
          std::swap(m, o);
          a = k;
          switchAllowed = false;
          switched = true;
          continue;
        }
      }
    }
    a = m->NextIndex(a);
    switchAllowed = true;
  }
}

void TContourMSIList::SplitAtRepeatedPoints(std::unique_ptr<TContourMSI> aTrace, const TContourMSI* x,
                                            TContourMSIList& aTarget) {
  // Each cut-off piece is split the same way before the contour it was cut
  // from goes on; a stack of pieces keeps that order without recursion.
  TContourMSI* xm = const_cast<TContourMSI*>(x);
  struct TPiece {
    std::unique_ptr<TContourMSI> Contour;
    int32_t Scan = 0;
  };
  std::vector<TPiece> stack;
  stack.push_back({std::move(aTrace), 0});
  while (!stack.empty()) {
    TContourMSI* n = stack.back().Contour.get();
    int32_t i = stack.back().Scan;
    std::unique_ptr<TContourMSI> cut;
    const TEqualPointIndex inN(*n);  // n changes only where the scan stops
    for (; i < n->Count(); ++i) {
      const int32_t k = inN.Find(*n, i, true);
      if (k < 0) continue;
      // k > i: i is the first point with an equal partner.
      cut = CyclicRange(*n, k, i);
      for (int32_t d = n->Count() - 1; d >= k; --d) n->Delete(d);
      for (int32_t d = i - 1; d >= 0; --d) n->Delete(d);
      cut->UnitedDirection = n->UnitedDirection;
      cut->ElementDepth = n->ElementDepth;
      cut->ElementDepth2 = n->ElementDepth2;
      if (xm->ContourDirection() != cut->ContourDirection()) cut->UnitedDirection = x->UnitedDirection == 0 ? 1 : 0;
      break;
    }
    if (cut) {
      stack.back().Scan = 0;
      stack.push_back({std::move(cut), 0});
      continue;
    }
    TContourMSI* done = stack.back().Contour.release();
    stack.pop_back();
    aTarget.Add(done);
    const TContourDirection xd = xm->ContourDirection();
    const TContourDirection nd = done->ContourDirection();
    if (xd != TContourDirection::cdUnknown && nd != TContourDirection::cdUnknown && xd != nd) {
      done->UnitedDirection = x->UnitedDirection == 0 ? 1 : 0;
    }
  }
}

// ---------------------------------------------------------------- further operations

void TContourMSIList::MarkUnwantedContours() {
  for (int32_t i = 0; i < Count(); ++i) {
    for (int32_t j = i + 1; j < Count() && Get(i)->IsWanted; ++j) {
      if (Get(i)->NumberOfConnectionsWithContour(Get(j)) > 1) {
        Get(i)->IsWanted = false;
        Get(j)->IsWanted = false;
      }
    }
  }
}

void TContourMSIList::RemoveOverlappingContours() {
  auto known = [](TContourDirection d) {
    return d == TContourDirection::cdClockwise || d == TContourDirection::cdCounterClockwise;
  };
  for (int32_t i = 0; i < Count(); ++i) {
    for (int32_t j = i + 1; j < Count(); ++j) {
      TContourMSI* a = Get(i);
      TContourMSI* b = Get(j);
      if (a->OverlapStatus(*b) != TOverlapStatus::osOverlapping) continue;
      const TContourDirection da = a->ContourDirection();
      const TContourDirection db = b->ContourDirection();
      if (known(da) && known(db) && da != db) {
        a->IsWanted = false;
        b->IsWanted = false;
      }
    }
  }
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (!Get(i)->IsWanted) Delete(i);
  }
}

void TContourMSIList::RemoveUnwantedOriginals(const TContourMSIList& TheInitialContourMSIList) {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    for (const TContourMSI* l : TheInitialContourMSIList.ContourList) {
      if (!l->IsWanted && Get(i)->IsEqual(*l)) {
        Delete(i);
        break;
      }
    }
  }
}

namespace {

// +1 for a contour that turns once clockwise, -1 once counter-clockwise,
// 0 otherwise.
int TurningSign(const TContourMSI& c) {
  const double angle = c.CalcFlattenedTurningAngle();
  if (angle >= 180) return 1;
  if (angle <= -180) return -1;
  return 0;
}

}  // namespace

void TContourMSIList::RemoveUnwantedContours(TContourMSI* TheContourMSIA, TContourMSI* TheContourMSIB,
                                             TMSIOperation TheOperation) {
  const int signA = TurningSign(*TheContourMSIA);
  const int signB = TurningSign(*TheContourMSIB);
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TContourMSI* c = Get(i);
    if (c == TheContourMSIA || c == TheContourMSIB) continue;
    const bool inA = c->UnsharedEdgesInside(*TheContourMSIA);
    const bool inB = c->UnsharedEdgesInside(*TheContourMSIB);
    bool keep = false;
    switch (TheOperation) {
      case TMSIOperation::opUnion: keep = inA || inB; break;
      case TMSIOperation::opIntersection: keep = inA && inB; break;
      case TMSIOperation::opExclusion: keep = inA != inB; break;
      case TMSIOperation::opSubtraction: keep = inA && !inB; break;
    }
    if (!keep) {
      Delete(i);
      continue;
    }
    // A kept piece turns the way of the input contour it came from.
    const int want = inA ? signA : signB;
    const int have = TurningSign(*c);
    if (want != 0 && have != 0 && want != have) c->ReverseDirection();
  }
}

void TContourMSIList::PerformActualOperation(const TContourMSIList& TheInitialContourMSIList,
                                             TMSIOperation TheOperation) {
  for (TContourMSI* s : ContourList) {
    CheckTimeLimit();
    const TContourDirection d = s->ContourDirection();
    bool valid = d == TContourDirection::cdClockwise || d == TContourDirection::cdCounterClockwise;
    bool contained = false;
    int32_t winding = 0;
    for (int32_t li = 0; li < TheInitialContourMSIList.Count() && valid; ++li) {
      TContourMSI* l = TheInitialContourMSIList.Get(li);
      switch (s->OverlapStatus(*l)) {
        case TOverlapStatus::osEqual:
        case TOverlapStatus::osInside:
          contained = true;
          winding += DirectionWinding(l->ContourDirection());
          break;
        case TOverlapStatus::osOverlapping: valid = false; break;
        case TOverlapStatus::osOutside: valid = l->IsValidElementaryContour; break;
        case TOverlapStatus::osNotOverlapping: break;
      }
    }
    s->IsValidElementaryContour = valid && contained;
    s->UnitedDirection = winding;
  }
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TContourMSI* s = Get(i);
    const int32_t ud = s->UnitedDirection;
    bool keep = s->IsValidElementaryContour;
    if (TheOperation == TMSIOperation::opIntersection && ud >= -1 && ud <= 1) keep = false;
    if (TheOperation == TMSIOperation::opExclusion && (ud > 1 || ud < -1)) keep = false;
    if (!keep) Delete(i);
  }
}

void TContourMSIList::PerformOperation(const TContourMSIList& TheInitialContourMSIList) {
  (void)TheInitialContourMSIList;
  // Contours that do not turn exactly once (a figure eight, a sliver) go first.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    CheckTimeLimit();
    const double angle = Get(i)->CalcFlattenedTurningAngle();
    const bool once = (angle >= 180 && angle <= 540) || (angle >= -540 && angle <= -180);
    if (!once) Delete(i);
  }
  // Then, repeatedly, every contour whose own edges all lie inside another
  // remaining contour.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int32_t i = Count() - 1; i >= 0 && !changed; --i) {
      for (int32_t j = 0; j < Count(); ++j) {
        if (i == j) continue;
        CheckTimeLimit();
        if (Get(i)->UnsharedEdgesInside(*Get(j))) {
          Delete(i);
          changed = true;
          break;
        }
      }
    }
  }
}

}  // namespace vc
