/*
 * Combines the contours of one outline by cutting them at their meeting points and reassembling
 * the pieces into closed contours. OverlapAdd runs the stages in a fixed order: working copies,
 * self-intersection split, pairwise connection, enumeration, classification, filtering, output.
 * The enumeration in BuildElementaryContours calls WalkContour with one partner at a time and
 * feeds each closed walk back in as the base for further partners. The stages work on the
 * cross-point lists that the connection stage leaves on the points, so connecting has to come
 * first.
 */
#include "geometry/contour_msi_manager.h"

#include <memory>
#include <utility>

#include "geometry/contour.h"
#include "geometry/outline_contours.h"

namespace vc {

namespace {

// The most candidates waiting to be walked, and the longest walk.
constexpr int32_t kMaxPendingCandidates = 400;
constexpr int32_t kMaxWalkPoints = 20500;

// The square root is left out because the results are only compared with each other.
double SquaredDistance(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = a.X - b.X;
  const double dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

bool IsInside(TPointLocation aLocation) { return aLocation == TPointLocation::plInside; }

}  // namespace

// ---------------------------------------------------------------- list output

void TContourMSIList::AddToContours(TOutlineContours& TheOutlineContours) const {
  for (const TContourMSI* c : ContourList) {
    auto contour = std::make_unique<TContour>(c->BezierCurve());
    for (const TTrueTypePointMSI* p : *c) {
      // Virtual points exist for the calculation alone and are dropped here, so the output can
      // have fewer points than the working contour.
      if (!p->IsVirtual()) contour->AddNewCoordinatePoint(p->Coordinate, p->OnCurve);
    }
    TheOutlineContours.Add(contour.release());
  }
}

// ---------------------------------------------------------------- manager

TContourMSIManager::TContourMSIManager(TBezierCurve aBezierCurve, uint64_t aTimeout, TMillisecondClock aClock)
    : fTimeout(NormalizeOperationTimeout(aTimeout)),
      fStopwatch(std::move(aClock)),
      fBezierCurve(aBezierCurve),
      fOutlineContours(std::make_unique<TOutlineContours>()) {}

// Defined here because the header only forward-declares TOutlineContours, and unique_ptr needs the
// complete type to delete it.
TContourMSIManager::~TContourMSIManager() = default;

std::unique_ptr<TContourMSIList> TContourMSIManager::NewList() const {
  return std::make_unique<TContourMSIList>(fTimeout, fStopwatch.Clock());
}

void TContourMSIManager::CheckTimeLimit() const {
  if (fStopwatch.ElapsedMilliseconds() > fTimeout) RaiseError(kMsgOperationTooComplexE8140);
}

bool TContourMSIManager::OverlapAdd(TOutlineContours& aSource, TMSIOperation aOperation) {
  if (aSource.Count() == 0) return false;
  if (aOperation == TMSIOperation::opSubtraction) {
    // One list of contours has no operands to subtract from each other.
    RaiseError("Subtraction is not available for the contours of one outline");
  }
  aSource.RemoveRedundantPoints(false, false, 0, 0);

  auto initial = NewList();
  for (int32_t i = 0; i < aSource.Count(); ++i) {
    const TContour* source = aSource.Items(i);
    if (source->Count() < 1) continue;
    auto contour = std::make_unique<TContourMSI>(source->BezierCurve());
    contour->Assign(*source);
    contour->InsertVirtualOnCurvePoints();
    if (contour->Count() > 0) initial->Add(contour.release());
  }

  initial->SplitSelfIntersectingContours();

  // Each unordered pair is connected once: three contours give (0,1), (0,2) and (1,2). A failure
  // returns before anything has been appended to fOutlineContours, which keeps earlier results
  // intact.
  for (int32_t i = 0; i < initial->Count(); ++i) {
    for (int32_t j = i + 1; j < initial->Count(); ++j) {
      TContourMSI* a = initial->Get(i);
      TContourMSI* b = initial->Get(j);
      if (!initial->PrepairConnectionsBetweenTwoContours(a, b, a->Count() + b->Count() + 20, false)) return false;
    }
  }

  auto result = NewList();
  BuildElementaryContours(*initial, *result);
  result->RemoveEqualContours();
  result->ClassifyElementaryContours(*initial);
  result->ApplyOperation(*initial, aOperation);

  result->AddToContours(*fOutlineContours);
  fOutlineContours->RemoveRedundantPoints(false, false, 0, 0);
  // Fewer than three points enclose no area. Running from the end keeps the remaining indexes
  // valid after a Delete. The list also holds the results of earlier calls, so they pass through
  // this cleanup too.
  for (int32_t i = fOutlineContours->Count() - 1; i >= 0; --i) {
    if (fOutlineContours->Items(i)->Count() < 3) fOutlineContours->Delete(i);
  }
  return true;
}

// Works in two stages for each input contour. First a walk starts at each connection to another
// contour, and the closed ones land in pending. Then each pending contour is walked again with
// partners it has not yet absorbed; one that yields no further closed walk is final and goes to
// aResult.
void TContourMSIManager::BuildElementaryContours(TContourMSIList& aInitial, TContourMSIList& aResult) {
  // The walks only read the points of the contours they follow and collect
  // them into new contours.
  const TContourMSIPointsFixed fixed;
  for (int32_t ci = 0; ci < aInitial.Count(); ++ci) {
    TContourMSI* c = aInitial.Get(ci);
    auto pending = NewList();
    bool combined = false;
    for (int32_t a = 0; a < c->Count(); ++a) {
      const TCrossPointList& connections = c->Items(a)->CrossContourPointList;
      for (int32_t q = 0; q < connections.Count(); ++q) {
        TContourMSI* partner = connections.Get(q)->Contour;
        if (partner == c || c->TheProcessedContours().ContainsContour(partner)) continue;
        if (WalkContour(c, partner, std::make_unique<TContourMSI>(fBezierCurve), a, true, *pending)) combined = true;
      }
    }

    while (pending->Count() > 0) {
      if (pending->Count() > kMaxPendingCandidates) RaiseError(kMsgOperationTooComplexE8131);
      TContourMSI* w = pending->Get(0);
      bool walked = false;
      for (int32_t a = 0; a < w->Count(); ++a) {
        CheckTimeLimit();
        const TCrossPointList& connections = w->Items(a)->CrossContourPointList;
        if (connections.Count() == 0) continue;
        TContourMSI* partner = connections.Get(0)->Contour;
        if (partner == w || w->TheProcessedContours().ContainsContour(partner)) continue;
        if (WalkContour(w, partner, std::make_unique<TContourMSI>(fBezierCurve), a, true, *pending)) walked = true;
      }
      if (!walked) aResult.Add(w);
      pending->Delete(0);
      // The same closed contour can be found from several starting points; dropping duplicates now
      // avoids extending each of them again.
      pending->RemoveEqualContours();
    }

    // No walk closed, so the contour stands as an elementary contour itself. It is copied because
    // aInitial is still needed for the classification.
    if (!combined) {
      auto copy = std::make_unique<TContourMSI>(c->BezierCurve());
      copy->ListCopy(*c);
      aResult.Add(copy.release());
    }
  }
}

bool TContourMSIManager::WalkContour(TContourMSI* msi, TContourMSI* aPartner, std::unique_ptr<TContourMSI> aTrace,
                                     int32_t aStart, bool aStartFlag, TContourMSIList& aPending) {
  TContourMSI& msi3 = *aTrace;
  // The trace inherits the partners already used and adds the new one. As callers skip partners in
  // this list, each generation has fewer left and the pending loop runs out.
  msi3.TheProcessedContours().Append(msi->TheProcessedContours());
  msi3.TheProcessedContours().Add(aPartner);

  const auto lastButOne = [&msi3]() { return msi3.Items(msi3.Count() - 2); };
  bool backward = false;
  bool switched = false;
  bool skip = aStartFlag;
  int32_t i = aStart;
  for (;;) {
    TTrueTypePointMSI* p = msi->Items(i);
    if (msi3.Count() == 0) {
      msi3.Add(p);
    } else {
      // Running back over the point just left closes nothing.
      if (msi3.Count() > 1 && p->OnCurve && lastButOne()->IsEqual(*p)) return false;
      // A repeated on-curve point is dropped, while an off-curve one is kept even if it coincides
      // with its predecessor.
      if (msi3.Last()->IsEqual(*p)) {
        if (!p->OnCurve) msi3.Add(p);
      } else {
        msi3.Add(p);
      }
    }

    // Where the partner's pieces around this crossing lie inside msi, the walk
    // changes to the partner, in the direction of the inside piece.
    TContourMSI* other = nullptr;
    int32_t j = -1;
    bool chosen = false;
    // With skip set, the crossing at this point is ignored and the walk takes at least one step
    // along msi. This holds at the start and right after coming back from the partner.
    if (!skip) {
      const TCrossPointList& connections = p->CrossContourPointList;
      for (int32_t q = 0; q < connections.Count(); ++q) {
        const TCrossContourPointItem* item = connections.Get(q);
        if (item->Contour != aPartner) continue;
        TContourMSI* C = item->Contour;
        const int32_t k = C->IndexOf(item->Point);
        if (k < 0) continue;
        TPointLocation before, at;
        msi->PointLocationsAroundPoint(*C, k, before, at);
        const bool in1 = IsInside(before);
        const bool in2 = IsInside(at);
        // Both partner pieces lie inside, so location gives no direction. The neighbour nearer to
        // the trace's last but one point wins: squared distances of 9 to the previous and 25 to
        // the next make the walk go backward, and a tie goes forward.
        if (in1 && in2) {
          if (chosen) RaiseError(kMsgOperationTooComplexE8132);
          chosen = true;
          other = C;
          j = k;
          const TCoordinatePoint& ref = msi3.Items(msi3.RealIndex(msi3.Count() - 2))->Coordinate;
          backward = SquaredDistance(C->Items(C->PreviousIndex(k))->Coordinate, ref) <
                     SquaredDistance(C->Items(C->NextIndex(k))->Coordinate, ref);
        } else if (in1 != in2) {
          // Exactly one piece lies inside, and the walk follows it: backward if it is the one
          // before the crossing, forward otherwise. The first such connection wins.
          if (!chosen) {
            chosen = true;
            other = C;
            j = k;
            backward = in1;
          }
        } else if (chosen) {
          RaiseError(kMsgOperationTooComplexE8132);
        }
      }
    }

    if (chosen) {
      switched = true;
      bool skip2 = true;
      bool returning = false;
      // A walk on the other contour ends within one round of it; the bound
      // only guards against a contour of coinciding points.
      const int64_t maxSteps = 2 * static_cast<int64_t>(other->Count()) + 4;
      int64_t steps = 0;
      do {
        TTrueTypePointMSI* p2 = other->Items(j);
        returning = false;
        // The point where the walk entered the partner is exempt through skip2, otherwise it would
        // return at once. Elsewhere the walk leaves the partner where exactly one of its pieces
        // lies inside the connected contour, and resumes on msi at the equal point.
        if (!skip2 && msi->HasEqualPoint(*other, j, true)) {
          const TCrossPointList& connections = p2->CrossContourPointList;
          for (int32_t q = 0; q < connections.Count(); ++q) {
            const TCrossContourPointItem* item = connections.Get(q);
            const TContourMSI* D = item->Contour;
            TPointLocation before, at;
            D->PointLocationsAroundPoint(*other, j, before, at);
            const bool in1 = IsInside(before);
            const bool in2 = IsInside(at);
            if (in1 == in2) continue;
            const int32_t idx = msi->GetIndexOfEqualPointByPoint(*item->Point);
            if (idx < 0) return false;
            returning = true;
            i = idx;
          }
        }
        // Tested before p2 is added, so the starting point is not repeated at the end of the
        // closed contour.
        if (p2->IsEqual(*msi3.First())) {
          aPending.Add(aTrace.release());
          return true;
        }
        // j stays put and the direction is reset, so msi is always followed forward. The shared
        // point is added below, and the outer loop then recognises it as equal to the last one.
        if (returning) {
          backward = false;
          skip2 = true;
        } else {
          j = backward ? other->PreviousIndex(j) : other->NextIndex(j);
          skip2 = false;
        }
        if (msi3.Count() > msi->Count() + aPartner->Count()) return false;
        if (msi3.Count() > 1 && lastButOne()->IsEqual(*p2)) return false;
        if (!msi3.Last()->IsEqual(*p2)) msi3.Add(p2);
        // For a partner of 10 points the bound is 24, and the 25th step abandons the walk.
        if (++steps > maxSteps) return false;
      } while (!returning);
      skip = skip2;
    } else {
      i = backward ? msi->PreviousIndex(i) : msi->NextIndex(i);
      skip = false;
    }

    if (msi3.Count() > kMaxWalkPoints) return false;
    // Back at the start along msi. Without a switch the walk has merely gone round msi and found
    // nothing new, so the trace is discarded.
    if (msi->Items(i)->IsEqual(*msi3.First())) {
      if (switched) aPending.Add(aTrace.release());
      return switched;
    }
  }
}

}  // namespace vc
