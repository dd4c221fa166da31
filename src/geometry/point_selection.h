#pragma once
// The point selection of an outline: (element index, point index) pairs in
// selection order with the point transform mode.

#include <cstdint>
#include <functional>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

class TStream;

struct TPointSelectionItem {
  int32_t ElementIndex = 0;
  int32_t PointIndex = 0;
  friend bool operator==(const TPointSelectionItem&, const TPointSelectionItem&) = default;
};

class TPointSelection {
public:
  TPointSelection() = default;
  TPointSelection(const TPointSelection&) = delete;
  TPointSelection& operator=(const TPointSelection&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TPointSelectionItem& operator[](int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  const std::vector<TPointSelectionItem>& Items() const { return fItems; }

  TPointSelectionMode PointSelectionMode() const { return fPointSelectionMode; }
  void SetPointSelectionMode(TPointSelectionMode aMode) { fPointSelectionMode = aMode; }

  // Called after every insertion or removal of an item.
  std::function<void()> OnChange;

  // Appends unless the pair is selected already.
  void AddSelection(int32_t aElementIndex, int32_t aPointIndex);
  // Removes an equal item, then inserts the pair at position 0.
  void AddFirstSelection(int32_t aElementIndex, int32_t aPointIndex);
  void RemoveSelection(int32_t aElementIndex, int32_t aPointIndex);
  void ToggleSelection(int32_t aElementIndex, int32_t aPointIndex);
  bool PointSelectionExists(int32_t aElementIndex, int32_t aPointIndex) const;
  // Position of the first item that aOther holds too; -1 when none.
  int32_t FindFirst(const TPointSelection& aOther) const;
  // By element index, then point index.
  void SortByIndex();
  void Clear();
  void Assign(const TPointSelection& aSource);
  // Point mode (1 byte), count (32-bit), then element and point index (32-bit each), little-endian.
  void SaveToStream(TStream& aStream) const;
  void LoadFromStream(TStream& aStream);
  // After a point was inserted at aPointIndex of aElementIndex.
  void PointInserted(int32_t aElementIndex, int32_t aPointIndex);
  // Keeps for each element only its item with the lowest point index.
  void RestrictOnePerElement();

private:
  int32_t IndexOf(int32_t aElementIndex, int32_t aPointIndex) const;
  void Changed() {
    if (OnChange) OnChange();
  }

  std::vector<TPointSelectionItem> fItems;
  TPointSelectionMode fPointSelectionMode = TPointSelectionMode::psmMove;
};

}  // namespace vc
