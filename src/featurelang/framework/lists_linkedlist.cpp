/*
 * Does the pointer work behind the owning list. An item being inserted is first unlinked, which
 * sends it through Detach of the list that holds it, so that list's ends and count are right
 * before the item is joined elsewhere. The position GetItemAt remembers is dropped when indexes
 * may shift and survives a plain append.
 */
#include "featurelang/framework/lists_linkedlist.h"

#include <cstdlib>

namespace vc {

TLinkedListItem::~TLinkedListItem() { Unlink(); }

void TLinkedListItem::Unlink() {
  if (fParent) {
    fParent->Detach(this);
  } else {
    if (fPrev) fPrev->fNext = fNext;
    if (fNext) fNext->fPrev = fPrev;
  }
  fPrev = nullptr;
  fNext = nullptr;
  fParent = nullptr;
}

TLinkedListBase::~TLinkedListBase() { Clear(); }

void TLinkedListBase::Detach(TLinkedListItem* aLink) {
  if (aLink->fPrev) aLink->fPrev->fNext = aLink->fNext;
  if (aLink->fNext) aLink->fNext->fPrev = aLink->fPrev;
  if (fFirst == aLink) fFirst = aLink->fNext;
  if (fLast == aLink) fLast = aLink->fPrev;
  --fCount;
  // The remembered item may be the one leaving, and the items behind it move down by one index, so
  // neither value can be kept.
  fCurrent = nullptr;
  fIndex = -1;
}

// Each delete runs the item's destructor, whose Unlink advances fFirst; that is what ends the
// loop.
void TLinkedListBase::Clear() {
  while (fFirst) delete fFirst;
}

void TLinkedListBase::AddItem(TLinkedListItem* aLink) {
  aLink->Unlink();
  aLink->fParent = this;
  aLink->fPrev = fLast;
  if (fLast) fLast->fNext = aLink;
  else fFirst = aLink;
  fLast = aLink;
  ++fCount;
}

void TLinkedListBase::InsertItem(TLinkedListItem* aLink) {
  aLink->Unlink();
  aLink->fParent = this;
  aLink->fNext = fFirst;
  if (fFirst) fFirst->fPrev = aLink;
  else fLast = aLink;
  fFirst = aLink;
  ++fCount;
  fCurrent = nullptr;
  fIndex = -1;
}

void TLinkedListBase::AddAfterItem(TLinkedListItem* aAfterLink, TLinkedListItem* aLink) {
  if (!aAfterLink || !fFirst) {
    InsertItem(aLink);
    return;
  }
  if (aAfterLink->fParent != this) RaiseError("AddAfter: the item to add after is not in this list");
  if (aAfterLink == aLink) return;
  // aLink may already stand right after aAfterLink, so it must leave before aAfterLink->fNext is
  // read, or it would be linked to itself.
  aLink->Unlink();
  aLink->fParent = this;
  aLink->fPrev = aAfterLink;
  aLink->fNext = aAfterLink->fNext;
  if (aAfterLink->fNext) {
    aAfterLink->fNext->fPrev = aLink;
    fCurrent = nullptr;
    fIndex = -1;
  } else {
    fLast = aLink;
  }
  aAfterLink->fNext = aLink;
  ++fCount;
}

TLinkedListItem* TLinkedListBase::ShiftItem() {
  TLinkedListItem* item = fFirst;
  if (item) item->Unlink();
  return item;
}

TLinkedListItem* TLinkedListBase::PopItem() {
  TLinkedListItem* item = fLast;
  if (item) item->Unlink();
  return item;
}

TLinkedListItem* TLinkedListBase::GetItemAt(int aIndex) {
  if (aIndex < 0 || aIndex >= fCount) RaiseError("GetItem: List index out of bounds \"%d\"", {aIndex});
  // Start from whichever known place is nearest.
  TLinkedListItem* item = fFirst;
  int pos = 0;
  if (fIndex >= 0 && std::abs(aIndex - fIndex) < aIndex) {
    item = fCurrent;
    pos = fIndex;
  }
  // With 10 items and index 6 remembered, a request for 8 first picks the remembered item, 2 steps
  // away, then switches to the last item, 1 step away.
  if (fCount - 1 - aIndex < std::abs(aIndex - pos)) {
    item = fLast;
    pos = fCount - 1;
  }
  while (pos < aIndex) {
    item = item->fNext;
    ++pos;
  }
  while (pos > aIndex) {
    item = item->fPrev;
    --pos;
  }
  fCurrent = item;
  fIndex = aIndex;
  return item;
}

}  // namespace vc
