#include "model/selected_glyph_list.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/streams_stream.h"

namespace vc {

void TSelectedGlyphList::EnsureSorted() const {
  if (fSorted) return;
  fIntegerList.Sort();
  fSorted = true;
}

bool TSelectedGlyphList::Find(int32_t aGlyphIndex, int32_t& aPosition) const {
  EnsureSorted();
  const std::vector<int32_t>& items = fIntegerList.Items();
  const auto it = std::lower_bound(items.begin(), items.end(), aGlyphIndex);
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
  for (int32_t glyphIndex : aSource.fIntegerList.Items()) SetSelected(glyphIndex, false);
}

void TSelectedGlyphList::DeleteLast(int32_t aCount) {
  if (aCount <= 0) return;
  if (aCount >= Count()) {
    Clear();
    return;
  }
  for (int32_t i = 0; i < aCount; ++i) fIntegerList.Delete(Count() - 1);
}

void TSelectedGlyphList::Assign(const TSelectedGlyphList& aSource) {
  if (&aSource == this) return;
  fIntegerList.Assign(aSource.fIntegerList);
  fSorted = false;
}

void TSelectedGlyphList::LoadFromStream(TStream& aStream) {
  TIntegerList stored;
  stored.LoadFromStream(aStream);
  TIntegerList unique;
  std::unordered_set<int32_t> seen;
  for (int32_t glyphIndex : stored.Items())
    if (seen.insert(glyphIndex).second) unique.Add(glyphIndex);
  fIntegerList.Assign(unique);
  fSorted = false;
}

void TSelectedGlyphList::SaveToStream(TStream& aStream) const { fIntegerList.SaveToStream(aStream); }

}  // namespace vc
