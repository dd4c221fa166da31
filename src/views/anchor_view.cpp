/*
 * Flattens the anchors of a glyph's anchor sets into self-contained rows, then derives cell text,
 * icon, editability and edited position from a row alone. BuildAnchorRows is the one step that
 * touches the font data; the other functions take its rows or entries by reference and change
 * nothing. An edit therefore comes back as a new point for the caller to apply, and rows built
 * earlier keep their old values until they are built again.
 */
#include "views/anchor_view.h"

#include <charconv>

#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "variation/base_layer.h"

namespace vc {

std::vector<TAnchorViewRow> BuildAnchorRows(const TVarAnchorSetList& aSets, TBaseLayer& aLayer) {
  std::vector<TAnchorViewRow> rows;
  for (int s = 0; s < aSets.Count(); ++s) {
    const TVarAnchorSet& set = aSets.Items(s);
    if (set.AnchorsLayers().IsNull()) continue;
    // The instance lives for this iteration only and the anchors are reached through it, so the
    // rows below take copies of the values and keep no pointers.
    const std::unique_ptr<TVarAnchorLayerInstance> instance = set.AnchorsLayers().InstanceNeededEx(aLayer);
    if (!instance) continue;
    TOTGPOSAnchorList& anchors = instance->Anchors();
    for (int a = 0; a < anchors.Count(); ++a) {
      const TOTGPOSAnchor* anchor = &anchors.Items(a);
      if (!TOTGPOSAnchor::IsSet(anchor)) continue;
      TAnchorViewRow row;
      // The slot number is kept although unset slots are skipped: with slots 0 and 2 set, the rows
      // carry component indexes 0 and 2, not 0 and 1.
      row.Entry = {set.AnchorClass() ? set.AnchorClass()->Id() : -1, set.Mark(), a};
      row.Found = true;
      row.ClassName = set.AnchorClass() ? set.AnchorClass()->Name() : std::string();
      row.TypeName = set.AnchorClassTypeName();
      row.Interpolated = instance->OwnsLayer();
      row.AutoAttach = anchor->AutoAttach();
      row.RefCount = anchor->RefCount();
      row.X = anchor->XCoord();
      row.Y = anchor->YCoord();
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::string AnchorCellText(const TAnchorViewRow& aRow, int aColumn) {
  if (!aRow.Found) return {};
  switch (aColumn) {
    case 0: {
      std::string name = aRow.ClassName;
      // Slot 0 gets no number: class "top" reads "top" for slot 0 and "top 2" for slot 2, or "top
      // 2 (+)" when interpolated.
      if (aRow.Entry.ComponentIndex > 0) name += " " + std::to_string(aRow.Entry.ComponentIndex);
      if (aRow.Interpolated) name += " (+)";
      return name;
    }
    case 1: return aRow.TypeName;
    case 2: return std::to_string(aRow.X);
    case 3: return std::to_string(aRow.Y);
    default: return {};
  }
}

int AnchorRowIcon(const TAnchorViewRow& aRow) {
  if (!aRow.Found) return kAnchorIconMissing;
  const bool referenced = aRow.RefCount > 0;
  if (aRow.AutoAttach) return referenced ? kAnchorIconAutoReferenced : kAnchorIconAutoFree;
  return referenced ? kAnchorIconReferenced : kAnchorIconFree;
}

bool AnchorCellEditable(const TAnchorViewRow& aRow, int aColumn, bool aMasterLayer) {
  return (aColumn == 2 || aColumn == 3) && aMasterLayer && aRow.Found && !aRow.AutoAttach;
}

std::optional<TPoint> AnchorCellEdit(const TAnchorViewRow& aRow, int aColumn, const std::string& aText) {
  if (aColumn != 2 && aColumn != 3) return std::nullopt;
  // Text that is blank, malformed or out of range leaves this value in place, which ends as "no
  // change" below.
  const int32_t current = aColumn == 2 ? aRow.X : aRow.Y;
  int32_t value = current;
  const auto first = aText.find_first_not_of(' ');
  const auto last = aText.find_last_not_of(' ');
  if (first != std::string::npos) {
    const char* begin = aText.data() + first;
    const char* end = aText.data() + last + 1;
    if (*begin == '+') ++begin;
    int32_t parsed = 0;
    const auto [ptr, error] = std::from_chars(begin, end, parsed);
    // The number must use up the trimmed text and fit 16 signed bits: " +120 " gives 120, while
    // "12.5" stops at the dot and 40000 exceeds 32767, so both keep the current value.
    if (error == std::errc() && ptr == end && parsed >= -32768 && parsed <= 32767) value = parsed;
  }
  TPoint point{aRow.X, aRow.Y};
  (aColumn == 2 ? point.X : point.Y) = value;
  if (point.X == aRow.X && point.Y == aRow.Y) return std::nullopt;
  return point;
}

int CompareAnchorEntries(const TAnchorViewEntry& a, const TAnchorViewEntry& b) {
  if (a.AnchorClassIndex != b.AnchorClassIndex) return a.AnchorClassIndex < b.AnchorClassIndex ? -1 : 1;
  // At equal class index, the entry without the mark flag sorts first.
  if (a.Mark != b.Mark) return a.Mark ? 1 : -1;
  if (a.ComponentIndex != b.ComponentIndex) return a.ComponentIndex < b.ComponentIndex ? -1 : 1;
  return 0;
}

}  // namespace vc
