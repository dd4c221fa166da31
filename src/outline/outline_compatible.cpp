// Making an element list compatible with a main list for interpolation:
// components brought into the main list's order (missing ones added as
// copies, surplus ones deleted), then paths exchanged into the main order and
// each contour rotated and reversed to match its counterpart.

#include <cmath>

#include "geometry/intersecting.h"
#include "outline/outline_elements.h"

namespace vc {

namespace {

const TCompositeMember* MemberAt(const TOutlineElements& aList, int32_t aIndex) {
  if (!aList.ValidIndex(aIndex)) return nullptr;
  const TOutlineComponent* c = aList[aIndex]->AsComponent();
  return c ? &c->Component() : nullptr;
}

const TContour* ContourAt(const TOutlineElements& aList, int32_t aIndex) {
  if (!aList.ValidIndex(aIndex)) return nullptr;
  const TOutlinePath* p = aList[aIndex]->AsPath();
  return p ? &p->Contour() : nullptr;
}

double OffsetDistance(const TCompositeMember& a, const TCompositeMember& b) {
  return std::hypot(a.offsetX - b.offsetX, a.offsetY - b.offsetY);
}

TComparedContours Invalid() {
  TComparedContours r;
  r.Valid = false;
  return r;
}

}  // namespace

void TOutlineElements::PerformMakeCompatible(TOutlineElements& aMainElements) {
  MatchComponents(aMainElements);
  MatchContours(aMainElements);
  Changed();
}

void TOutlineElements::MatchComponents(TOutlineElements& aMainElements) {
  TOutlineElements& m = aMainElements;

  // Pass 1: the right glyphs at the main list's component positions.
  for (int32_t i = 0; i < m.Count(); ++i) {
    const TCompositeMember* main = MemberAt(m, i);
    if (!main) continue;
    int32_t found = -1;
    for (int32_t j = i; j < Count() && found < 0; ++j) {
      const TCompositeMember* own = MemberAt(*this, j);
      if (!own || own->GetGlyph() != main->GetGlyph()) continue;
      // A component already sitting where the main list has its glyph stays.
      const TCompositeMember* mainAtJ = MemberAt(m, j);
      if (j != i && mainAtJ && mainAtJ->GetGlyph() == own->GetGlyph()) continue;
      found = j;
    }
    if (found >= 0) {
      if (found != i) MoveEx(found, i);
    } else {
      // Beyond the end of this list the copy is appended.
      TOutlineComponent* added = InsertComponent(std::min(i, Count()));
      added->Component().AssignEx(*main);
    }
  }

  // Pass 2: repeated glyphs sorted out by their offsets.
  for (int32_t i = 0; i < m.Count(); ++i) {
    int32_t bestJ = -1;
    double bestSum = -1;
    const TCompositeMember* mi = MemberAt(m, i);
    const TCompositeMember* si = MemberAt(*this, i);
    if (!mi || !si) continue;
    for (int32_t j = i + 1; j < Count(); ++j) {
      const TCompositeMember* sj = MemberAt(*this, j);
      if (!sj) continue;
      const double d0 = OffsetDistance(*mi, *si);
      const double d1 = OffsetDistance(*mi, *sj);
      double sum = -1;
      if (j < m.Count()) {
        const TCompositeMember* mj = MemberAt(m, j);
        if (!mj || mj->GetGlyph() != mi->GetGlyph()) continue;
        const double d2 = OffsetDistance(*mj, *si);
        if (d0 > 2 * d1 && d0 > 2 * d2) sum = d1 + d2;
      } else if (sj->GetGlyph() == mi->GetGlyph() && d0 > 2 * d1) {
        // Only a surplus component of the same glyph may take the place:
        // another glyph there would undo pass 1's order.
        sum = d1 + d0;
      }
      if (sum >= 0 && sum > bestSum) {
        bestSum = sum;
        bestJ = j;
      }
    }
    // The two components change places: a move would shift the elements
    // between them out of the order pass 1 made.
    if (bestJ >= 0) {
      Exchange(i, bestJ);
      Changed();
    }
  }

  // Pass 3: components beyond the main list's count go; paths stay.
  int32_t k = 0;
  for (const auto& e : m) k += e->AsComponent() ? 1 : 0;
  ClearMarks();
  int32_t seen = 0;
  for (const auto& e : fItems)
    if (e->AsComponent() && ++seen > k) e->MarkForDeletion();
  DeleteMarkedElements();
}

void TOutlineElements::MatchContours(TOutlineElements& aMainElements) {
  TOutlineElements& m = aMainElements;
  for (int32_t i = 0; i < m.Count() && i < Count(); ++i) {
    TComparedContours r = Invalid();
    int32_t tries = 0;
    int32_t candidate;
    do {
      candidate = -1;
      double candidateScore = -1;
      r = Invalid();
      const TContour* mi = ContourAt(m, i);
      const TContour* si = ContourAt(*this, i);
      if (mi && si) {
        const TComparedContours c0 = mi->CompareEx(*si);
        r = c0;
        for (int32_t j = i + 1; j < Count(); ++j) {
          const TContour* sj = ContourAt(*this, j);
          if (!sj) continue;
          const TComparedContours c1 = mi->CompareEx(*sj);
          if (!c1.Valid) continue;
          if (!c0.Valid) {
            candidate = j;
            candidateScore = -1;
            r = c1;
          } else if (j < m.Count()) {
            const TContour* mj = ContourAt(m, j);
            if (!mj) continue;
            const TComparedContours c2 = mj->CompareEx(*si);
            const TComparedContours c3 = mj->CompareEx(*sj);
            if (!c2.Valid || !c3.Valid || !(2 * (c0.Score + c3.Score) > c1.Score + c2.Score)) continue;
            const TCoordinatePoint p = MidPoint(mi->CalcCenter(), mj->CalcCenter());
            const TCoordinatePoint q = MidPoint(si->CalcCenter(), sj->CalcCenter());
            const double e = TContour::ComparedContoursDistance(c0, *mi, *si, p, q);
            const double f = TContour::ComparedContoursDistance(c3, *mj, *sj, p, q);
            const double g = TContour::ComparedContoursDistance(c1, *mi, *sj, p, q);
            const double h = TContour::ComparedContoursDistance(c2, *mj, *si, p, q);
            const double mean = (g + h) / 2;
            if (!(e > mean && f > mean)) continue;
            if (candidate < 0) {
              candidate = j;
              candidateScore = g;
              r = c1;
            } else if (candidateScore > g) {
              candidate = j;
              candidateScore = -1;
              r = c1;
            }
          } else if (2 * c0.Score > c1.Score) {
            candidate = j;
            candidateScore = -1;
            r = c1;
          }
        }
      }
      if (candidate >= 0) Exchange(i, candidate);
      ++tries;
    } while (candidate >= 0 && tries < 6);

    // r belongs to the contour now at position i (the last exchange brought
    // it there).
    if (!r.Valid) continue;
    TOutlinePath* path = fItems[static_cast<size_t>(i)]->AsPath();
    if (!path) continue;
    if (r.StartIndex != 0) path->Contour().SetFirstPoint(r.StartIndex);
    if (!r.SameDirection) path->Contour().ChangeDirection();
    path->InvalidateCachedExpansion();
  }
}

}  // namespace vc
