#pragma once

#include <cstddef>

namespace vc {

// Marks repeated items of a list whose sort keys are in order: in each run
// of aCount keys for which aSameRun(aStart, i) holds, the first item not yet
// marked (ItemIndex() != -1) stays and every later one gets ItemIndex -1. A
// run of one item changes nothing. aItemAt(i) is the item of the i-th key.
template <class TSameRun, class TItemAt>
void MarkRepeatsInRuns(size_t aCount, TSameRun aSameRun, TItemAt aItemAt) {
  for (size_t start = 0; start < aCount;) {
    size_t end = start + 1;
    while (end < aCount && aSameRun(start, end)) ++end;
    bool kept = false;
    if (end - start > 1)
      for (size_t i = start; i < end; ++i) {
        auto* item = aItemAt(i);
        if (item->ItemIndex() == -1) continue;
        if (kept) item->SetItemIndex(-1);
        kept = true;
      }
    start = end;
  }
}

}  // namespace vc
