/*
 * Keeps the list of contour relations, answers queries about it by scanning linearly, and refines
 * or removes entries. Removal takes two steps: pairs are marked first and erased together by
 * RemoveMarked.
 */
#include "geometry/contour_pairs.h"

namespace vc {

TContourPair* TContourPairs::AddPair(const TContour* aContour1, const TContour* aContour2, TContourMatch aMatch) {
  // Pairs are allocated singly, so the returned pointer survives growth of the vector.
  fPairs.push_back(std::make_unique<TContourPair>(aContour1, aContour2, aMatch));
  return fPairs.back().get();
}

TContourPairCount TContourPairs::CountAsContour1(const TContour* aContour) const {
  TContourPairCount count;
  for (const auto& p : fPairs) {
    if (p->fContour1 != aContour) continue;
    if (p->fContourMatch == TContourMatch::cmThroughMaybe)
      ++count.CountMaybe;
    else
      ++count.CountSure;
  }
  return count;
}

// Without any cmInside pair, each cmThroughDir pair is lowered to cmThroughMaybe. Otherwise it
// stays, and relations are chained: cmThroughDir (A,B) with cmInside (B,C) turns a cmThroughMaybe
// (A,C) into cmThroughFine.
void TContourPairs::FixCertains() {
  for (const auto& p : fPairs) {
    if (p->fContourMatch != TContourMatch::cmThroughDir) continue;
    TContourMatch verdict = TContourMatch::cmThroughMaybe;
    for (const auto& q : fPairs) {
      if (q->fContourMatch != TContourMatch::cmInside) continue;
      verdict = TContourMatch::cmThroughDir;
      if (p->fContour2 == q->fContour1)
        for (const auto& r : fPairs)
          if (r->fContourMatch == TContourMatch::cmThroughMaybe && r->fContour1 == p->fContour1 &&
              r->fContour2 == q->fContour2)
            r->fContourMatch = TContourMatch::cmThroughFine;
    }
    p->fContourMatch = verdict;
  }
}

void TContourPairs::MarkForRemovalFirstContains(const TContour* aContour) {
  for (const auto& p : fPairs)
    if (p->fContour1 == aContour) p->MarkForRemoval();
}

void TContourPairs::RemoveMarked() {
  // Going backward, an erase shifts only entries already visited.
  for (size_t i = fPairs.size(); i-- > 0;)
    if (fPairs[i]->fMarkedForRemoval) fPairs.erase(fPairs.begin() + static_cast<std::ptrdiff_t>(i));
}

bool TContourPairs::SecondContains(const TContour* aContour) const {
  for (const auto& p : fPairs)
    if (p->fContour2 == aContour) return true;
  return false;
}

}  // namespace vc
