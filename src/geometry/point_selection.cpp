/*
 * Keeps (element, point) pairs in selection order and reports each insertion or removal through
 * OnChange. The add, remove and toggle calls look a pair up with the linear search in IndexOf,
 * which is how adding keeps pairs unique. Assign copies by way of the stream format, so
 * SaveToStream and LoadFromStream must stay in step field by field. Sorting and the index shift
 * after a point insertion change items in place and do not notify.
 */
#include "geometry/point_selection.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"

namespace vc {

int32_t TPointSelection::IndexOf(int32_t aElementIndex, int32_t aPointIndex) const {
  const TPointSelectionItem item{aElementIndex, aPointIndex};
  const auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

void TPointSelection::AddSelection(int32_t aElementIndex, int32_t aPointIndex) {
  if (IndexOf(aElementIndex, aPointIndex) >= 0) return;
  fItems.push_back({aElementIndex, aPointIndex});
  Changed();
}

void TPointSelection::AddFirstSelection(int32_t aElementIndex, int32_t aPointIndex) {
  // Removing first moves an already selected pair to the front instead of duplicating it. OnChange
  // then fires twice, against once for a new pair.
  RemoveSelection(aElementIndex, aPointIndex);
  fItems.insert(fItems.begin(), TPointSelectionItem{aElementIndex, aPointIndex});
  Changed();
}

void TPointSelection::RemoveSelection(int32_t aElementIndex, int32_t aPointIndex) {
  const int32_t i = IndexOf(aElementIndex, aPointIndex);
  if (i < 0) return;
  fItems.erase(fItems.begin() + i);
  Changed();
}

void TPointSelection::ToggleSelection(int32_t aElementIndex, int32_t aPointIndex) {
  if (IndexOf(aElementIndex, aPointIndex) >= 0)
    RemoveSelection(aElementIndex, aPointIndex);
  else
    AddSelection(aElementIndex, aPointIndex);
}

bool TPointSelection::PointSelectionExists(int32_t aElementIndex, int32_t aPointIndex) const {
  return IndexOf(aElementIndex, aPointIndex) >= 0;
}

int32_t TPointSelection::FindFirst(const TPointSelection& aOther) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (aOther.PointSelectionExists(fItems[static_cast<size_t>(i)].ElementIndex,
                                    fItems[static_cast<size_t>(i)].PointIndex))
      return i;
  return -1;
}

void TPointSelection::SortByIndex() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const TPointSelectionItem& a, const TPointSelectionItem& b) {
    return a.ElementIndex < b.ElementIndex || (a.ElementIndex == b.ElementIndex && a.PointIndex < b.PointIndex);
  });
}

void TPointSelection::Clear() {
  // Items go one at a time from the back, so OnChange fires once per item and sees the count
  // shrink: 3 items give calls at counts 2, 1 and 0.
  while (!fItems.empty()) {
    fItems.pop_back();
    Changed();
  }
}

void TPointSelection::Assign(const TPointSelection& aSource) {
  if (&aSource == this) return;
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TPointSelection::SaveToStream(TStream& aStream) const {
  WriteUInt8(aStream, static_cast<int64_t>(fPointSelectionMode));
  WriteCardinal(aStream, Count());
  for (const TPointSelectionItem& item : fItems) {
    WriteInt32(aStream, item.ElementIndex);
    WriteInt32(aStream, item.PointIndex);
  }
}

void TPointSelection::LoadFromStream(TStream& aStream) {
  Clear();
  const uint8_t mode = ReadUInt8(aStream);
  // The old items are gone by now, so a rejected mode leaves an empty selection that still has its
  // previous mode.
  if (mode > static_cast<uint8_t>(TPointSelectionMode::psmRotateAndSkew))
    throw EReadException(Format("Invalid point selection mode %d", {static_cast<int>(mode)}));
  fPointSelectionMode = static_cast<TPointSelectionMode>(mode);
  const uint32_t count = ReadCardinal(aStream);
  // The count is widened to 64 bits before the multiplication, because 8 bytes per item overflow
  // 32 bits from 536870912 items on.
  aStream.CheckRemaining(static_cast<int64_t>(count) * 8);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t element = ReadInt32(aStream);
    const int32_t point = ReadInt32(aStream);
    fItems.push_back({element, point});
    Changed();
  }
}

void TPointSelection::PointInserted(int32_t aElementIndex, int32_t aPointIndex) {
  // Points at or behind the new one move up: after an insertion at 3, a selected point 3 becomes 4
  // and point 2 stays.
  for (TPointSelectionItem& item : fItems)
    if (item.ElementIndex == aElementIndex && item.PointIndex >= aPointIndex) ++item.PointIndex;
}

void TPointSelection::RestrictOnePerElement() {
  if (fItems.size() < 2) return;
  // Sorting puts the lowest point index of each element first, and the loop keeps that one: (2,5),
  // (1,3), (2,1) becomes (1,3), (2,1).
  SortByIndex();
  std::vector<TPointSelectionItem> kept;
  for (const TPointSelectionItem& item : fItems)
    if (kept.empty() || kept.back().ElementIndex != item.ElementIndex) kept.push_back(item);
  const size_t removed = fItems.size() - kept.size();
  fItems = std::move(kept);
  // The list is already replaced here, so each of these calls sees the final items.
  for (size_t i = 0; i < removed; ++i) Changed();
}

}  // namespace vc
