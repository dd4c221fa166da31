// The knife: cuts contours along a straight line into closed pieces whose new
// edges run along the line.

#include <cstdlib>
#include <memory>
#include <utility>

#include "geometry/contour.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/outline_contours.h"

namespace vc {

namespace {

// A piece that grows beyond this many points is dropped.
constexpr int32_t kMaxPiecePoints = 20500;

bool HasConnections(const TTrueTypePointMSI* p) { return p->CrossContourPointList.Count() > 0; }

// Removes redundant points and contours that enclose nothing.
void CleanUpPieces(TOutlineContours& aContours) {
  // Removing points can leave a contour with fewer than three, so the loop comes second; it runs
  // backwards to keep the remaining indices valid.
  aContours.RemoveRedundantPoints(false, false, 0, 0);
  for (int32_t i = aContours.Count() - 1; i >= 0; --i) {
    if (aContours.Items(i)->Count() < 3) aContours.Delete(i);
  }
}

}  // namespace

// Inside a hole the sum cancels: a clockwise outer contour gives 1 and a counter-clockwise hole
// -1, so the point reads 0, unfilled, and the knife puts no edge there.
int32_t TContourMSIList::GetLocationUnitedDirection(const TCoordinatePoint& TheLocation) const {
  int32_t result = 0;
  for (TContourMSI* c : ContourList) {
    if (c->Count() == 0) continue;
    if (c->PointInContour(TheLocation.X, TheLocation.Y)) result += DirectionWinding(c->ContourDirection());
  }
  return result;
}

TCutThroughResult TContourMSIList::PerformCutThroughContours(const TLineDouble& TheCutLine,
                                                             TContourMSIList& TheNewContourMSIList) {
  TCutThroughResult result = TCutThroughResult::ccrNoIntersection;
  auto cut = std::make_unique<TContourMSI>(TBezierCurve::bcQuadraticTTF);
  cut->Add(new TTrueTypePointMSI(TheCutLine[0], true));
  cut->Add(new TTrueTypePointMSI(TheCutLine[1], true));
  TContourMSI* k = cut.get();

  // Every contour is joined to the line before the first is cut, because a walk along the line can
  // change to another contour. The limit uses the count before insertion: a contour of 4 points
  // may grow to 8.
  for (int32_t b = Count() - 1; b >= 0; --b) {
    TContourMSI* contour = Get(b);
    if (!PrepairConnectionsBetweenTwoContours(k, contour, 2 * contour->Count(), true)) {
      return TCutThroughResult::ccrInternalFailure;
    }
  }

  for (int32_t i = Count() - 1; i >= 0; --i) {
    for (int32_t j = 0; j < i; ++j) {
      TContourMSI* ci = Get(i);
      TContourMSI* cj = Get(j);
      // Only pairs in which both contours meet the line count; overlaps away from the line do not
      // stop the cut.
      if (ci->NumberOfConnectionsWithContour(k) > 0 && cj->NumberOfConnectionsWithContour(k) > 0 &&
          ci->OverlapStatus(*cj) == TOverlapStatus::osOverlapping) {
        return TCutThroughResult::ccrOverlappingContours;
      }
    }
  }

  // Line ends outside every contour are trimmed, so the line starts and ends
  // at crossings unless an end lies inside a contour.
  if (k->Count() > 1) {
    // The last point goes first, so at least one point remains for the second test. A line that
    // meets nothing loses both ends, and the contours are then copied whole.
    if (!HasConnections(k->Last())) k->Delete(k->Count() - 1);
    if (!HasConnections(k->First())) k->Delete(0);
  }

  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (CutThroughContour(i, k, TheNewContourMSIList)) result = TCutThroughResult::ccrCutPerformed;
  }
  return result;
}

// Walks forward from a crossing, turns onto the line where the contour meets it and leaves it at a
// later crossing, until the start is reached again. A square crossed at X and Y gets one piece
// from each start.
bool TContourMSIList::CutThroughContour(int32_t Index, TContourMSI* TheCutContour,
                                        TContourMSIList& TheNewContourMSIList) {
  TContourMSI* c = Get(Index);
  if (c->Count() == 0) return false;
  TContourMSI* k = TheCutContour;

  // Settled before the walks: a contour whose pieces are all dropped still counts as cut and is
  // not copied whole at the end.
  bool isCut = false;
  for (const TTrueTypePointMSI* p : *c) {
    if (HasConnections(p)) isCut = true;
  }
  // A start is a crossing point not yet walked twice per connection.
  const auto findStart = [c](int32_t aFrom) {
    for (int32_t s = aFrom; s < c->Count(); ++s) {
      const TTrueTypePointMSI* p = c->Items(s);
      if (HasConnections(p) && p->AlreadyWalked < 2 * p->CrossContourPointList.Count()) return s;
    }
    return -1;
  };

  for (int32_t s = findStart(0); s >= 0; s = findStart(s + 1)) {
    auto pieceOwner = std::make_unique<TContourMSI>(c->BezierCurve());
    TContourMSI* piece = pieceOwner.get();
    TheNewContourMSIList.Add(pieceOwner.release());

    TContourMSI* w = c;
    int32_t i = s;
    bool backward = false;
    int32_t insideCrossings = 0;
    int32_t crossings = 0;
    int32_t lastCut = -1;
    bool closed = false;
    for (;;) {
      TTrueTypePointMSI* p = w->Items(i);
      piece->Add(p);
      ++p->AlreadyWalked;
      if (piece->Count() > 1 && HasConnections(p)) {
        const TCrossPointList& connections = p->CrossContourPointList;
        const TCrossContourPointItem* item = connections.Get(connections.Count() - 1);
        // Where several contours meet the line in one point, the contour being cut wins, so the
        // walk can close; otherwise the last connection is taken.
        for (int32_t q = 0; q < connections.Count(); ++q) {
          if (connections.Get(q)->Contour == c) {
            item = connections.Get(q);
            break;
          }
        }
        TContourMSI* e = item->Contour;
        const int32_t at = e->IndexOf(item->Point);
        ++crossings;
        if (at >= 0 && e == k) {
          // On the contour, meeting the line: follow the line towards the
          // side where the contours fill.
          const int32_t lastIndex = k->Count() - 1;
          const bool hasBefore = at != 0;
          const bool hasAfter = at != lastIndex;
          // A line end has no segment beyond it; that side keeps winding 0 and is never chosen.
          const TCoordinatePoint before = hasBefore ? k->HalfWayAfterPoint(at - 1) : TCoordinatePoint{};
          const TCoordinatePoint after = hasAfter ? k->HalfWayAfterPoint(at) : TCoordinatePoint{};
          const int32_t w1 = hasBefore ? GetLocationUnitedDirection(before) : 0;
          const int32_t w2 = hasAfter ? GetLocationUnitedDirection(after) : 0;
          // With four line points, leaving the line at index 2 and meeting its end 3 as the third
          // crossing gives a distance of 1 and an odd count, so the walk stays on the contour.
          const bool skipCrossing = crossings > 1 && (at == 0 || at == lastIndex) && lastCut != at &&
                                    std::abs(lastCut - at) == 1 && crossings % 2 == 1;
          if (!skipCrossing) {
            bool move = false;
            // Both sides are filled, perhaps by another contour, so the inside of the contour
            // being cut decides; if both sides lie in it, the later test wins and the walk goes
            // forward.
            if (w1 != 0 && w2 != 0) {
              if (c->PointInContour(before.X, before.Y)) {
                move = true;
                backward = true;
              }
              if (c->PointInContour(after.X, after.Y)) {
                move = true;
                backward = false;
              }
            } else if (w1 != 0) {
              move = true;
              backward = true;
            } else if (w2 != 0) {
              move = true;
              backward = false;
            }
            if (move) {
              w = k;
              i = at;
            }
          }
          if (piece->First()->IsEqual(*p)) closed = true;
          lastCut = at;
        } else if (at >= 0) {
          // On the line, meeting a contour.
          const bool lineEnd = i == 0 || i == k->Count() - 1;
          // Another contour met inside this one, such as a hole, is passed by and counted. A walk
          // that starts on the hole does turn there, since the outer contour's crossings do not
          // lie inside the hole.
          if (e == c || closed || !(c->PointInContour(p->Coordinate.X, p->Coordinate.Y) && !lineEnd)) {
            w = e;
            i = at;
            backward = false;
          } else {
            ++insideCrossings;
          }
        }
        // The point at the walk's position (on the new contour after a move).
        ++w->Items(i)->AlreadyWalked;
      }
      i = backward ? w->PreviousIndex(i) : w->NextIndex(i);
      if (piece->Count() > kMaxPiecePoints) insideCrossings = 2;
      if (insideCrossings > 1) break;
      if (piece->Count() >= 2 && piece->First()->IsEqual(*p) && w == c) break;
      if (w == k) lastCut = i;
    }
    // With line points X, H1, H2, Y through a ring, the walk from the outer contour passes H1 and
    // H2 and is dropped; the walk from the hole yields the piece.
    if (insideCrossings > 1) TheNewContourMSIList.Delete(TheNewContourMSIList.IndexOf(piece));
  }

  if (!isCut) {
    auto copy = std::make_unique<TContourMSI>(c->BezierCurve());
    copy->ListCopy(*c);
    TheNewContourMSIList.Add(copy.release());
  }
  return isCut;
}

// True tells only that the contour still had more than one point; the outcome of the cut is not
// passed on. The source itself loses its redundant points.
bool TContourMSIManager::CutThroughContour(TContour& aSource, const TLineDouble& aCutLine) {
  if (aSource.Count() <= 1) return false;
  aSource.RemoveRedundantPoints(false, false, 0, 0);
  if (aSource.Count() <= 1) return false;
  auto contours = NewList();
  contours->Add(aSource);
  auto pieces = NewList();
  contours->PerformCutThroughContours(aCutLine, *pieces);
  pieces->AddToContours(*fOutlineContours);
  CleanUpPieces(*fOutlineContours);
  return true;
}

TCutThroughResult TContourMSIManager::CutThroughContours(TOutlineContours& aSource, const TLineDouble& aCutLine) {
  if (aSource.Count() == 0) return TCutThroughResult::ccrNoIntersection;
  aSource.RemoveRedundantPoints(false, false, 0, 0);
  auto contours = NewList();
  for (int32_t i = 0; i < aSource.Count(); ++i) {
    const TContour* source = aSource.Items(i);
    if (source->Count() == 0) continue;
    auto contour = std::make_unique<TContourMSI>(source->BezierCurve());
    contour->Assign(*source);
    if (contour->Count() > 0) contours->Add(contour.release());
  }
  auto pieces = NewList();
  const TCutThroughResult result = contours->PerformCutThroughContours(aCutLine, *pieces);
  // After overlapping contours or a failed search there are no pieces, so nothing is added.
  pieces->AddToContours(*fOutlineContours);
  CleanUpPieces(*fOutlineContours);
  return result;
}

}  // namespace vc
