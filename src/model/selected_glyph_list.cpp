/*
 * Keeps a set of glyph indexes as an integer list that is sorted only when a lookup or a set
 * operation needs it. fSorted tells whether the list is in ascending order, and each method that
 * changes the list must keep the order or clear the flag. Lookups use binary search, and bulk
 * changes merge two sorted lists and store the result through Replace.
 */
#include "model/selected_glyph_list.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "runtime/streams_stream.h"

namespace vc {

// Runs from const methods too, so even GetSelected may reorder the stored list.
void TSelectedGlyphList::EnsureSorted() const {
  if (fSorted) return;
  fIntegerList.Sort();
  fSorted = true;
}

bool TSelectedGlyphList::Find(int32_t aGlyphIndex, int32_t& aPosition) const {
  EnsureSorted();
  const std::vector<int32_t>& items = fIntegerList.Items();
  const auto it = std::lower_bound(items.begin(), items.end(), aGlyphIndex);
  // When the index is missing, this is where it belongs: in 3, 7, 9 a search for 8 gives position
  // 2, and inserting there keeps the order.
  aPosition = static_cast<int32_t>(it - items.begin());
  return it != items.end() && *it == aGlyphIndex;
}

bool TSelectedGlyphList::GetSelected(int32_t aGlyphIndex) const {
  int32_t position = 0;
  return Find(aGlyphIndex, position);
}

void TSelectedGlyphList::SetSelected(int32_t aGlyphIndex, bool aValue) {
  int32_t position = 0;
  const bool found = Find(aGlyphIndex, position);
  if (found && !aValue)
    fIntegerList.Delete(position);
  else if (!found && aValue)
    fIntegerList.Insert(position, aGlyphIndex);
}

void TSelectedGlyphList::Include(const std::vector<int32_t>& aGlyphIndexes) {
  if (aGlyphIndexes.empty()) return;
  EnsureSorted();
  std::vector<int32_t> added(aGlyphIndexes);
  std::sort(added.begin(), added.end());
  const std::vector<int32_t>& items = fIntegerList.Items();
  std::vector<int32_t> merged;
  merged.reserve(items.size() + added.size());
  // std::unique is needed because set_union keeps repeats: 5, 5 merged with 5 would give 5 twice.
  std::set_union(items.begin(), items.end(), added.begin(), std::unique(added.begin(), added.end()),
                 std::back_inserter(merged));
  Replace(merged);
}

// The caller must pass ascending indexes without duplicates; the list is marked sorted unchecked.
void TSelectedGlyphList::Replace(const std::vector<int32_t>& aAscending) {
  TIntegerList list;
  for (int32_t glyphIndex : aAscending) list.Add(glyphIndex);
  fIntegerList.Assign(list);
  fSorted = true;
}

void TSelectedGlyphList::SelectSingleGlyph(int32_t aGlyphIndex) {
  Clear();
  SetSelected(aGlyphIndex, true);
}

void TSelectedGlyphList::Clear() {
  fIntegerList.Clear();
  fSorted = true;
}

void TSelectedGlyphList::Exclude(const TSelectedGlyphList& aSource) {
  if (&aSource == this) {
    Clear();
    return;
  }
  // One pass over both, not one search and removal for each.
  EnsureSorted();
  // set_difference needs both lists in ascending order, so the source is sorted as well.
  aSource.EnsureSorted();
  const std::vector<int32_t>& items = fIntegerList.Items();
  const std::vector<int32_t>& removed = aSource.fIntegerList.Items();
  std::vector<int32_t> kept;
  kept.reserve(items.size());
  std::set_difference(items.begin(), items.end(), removed.begin(), removed.end(), std::back_inserter(kept));
  if (kept.size() != items.size()) Replace(kept);
}

void TSelectedGlyphList::DeleteLast(int32_t aCount) {
  if (aCount <= 0) return;
  if (aCount >= Count()) {
    Clear();
    return;
  }
  // Takes entries from the end of the list as it stands, without sorting it first.
  for (int32_t i = 0; i < aCount; ++i) fIntegerList.Delete(Count() - 1);
}

void TSelectedGlyphList::Assign(const TSelectedGlyphList& aSource) {
  if (&aSource == this) return;
  fIntegerList.Assign(aSource.fIntegerList);
  // The source may not be sorted yet, so the next lookup sorts this copy.
  fSorted = false;
}

void TSelectedGlyphList::LoadFromStream(TStream& aStream) {
  TIntegerList stored;
  stored.LoadFromStream(aStream);
  TIntegerList unique;
  // The first occurrence is kept, in stored order: 7, 3, 7 becomes 7, 3. Find would otherwise
  // delete only one of two equal entries.
  std::unordered_set<int32_t> seen;
  for (int32_t glyphIndex : stored.Items())
    if (seen.insert(glyphIndex).second) unique.Add(glyphIndex);
  fIntegerList.Assign(unique);
  fSorted = false;
}

void TSelectedGlyphList::SaveToStream(TStream& aStream) const { fIntegerList.SaveToStream(aStream); }

}  // namespace vc
