#include "views/glyph_list_view_sorter.h"

#include <algorithm>
#include <numeric>
#include <typeinfo>

#include "views/resultset.h"

namespace vc {

namespace {

int32_t Sign(int64_t aValue) { return aValue < 0 ? -1 : (aValue > 0 ? 1 : 0); }

int32_t MetricOf(const TRow& aRow, TGroupColumn aColumn) {
  switch (aColumn) {
    case TGroupColumn::gcAdvanceWidth: return aRow.Width();
    case TGroupColumn::gcLeftSideBearing: return aRow.LSB();
    case TGroupColumn::gcRightSideBearing: return aRow.RSB();
    default: return 0;
  }
}

int32_t CompareTextIgnoringAsciiCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}

}  // namespace

int32_t MetricBucket(int32_t aValue) {
  return aValue >= 0 ? aValue / 10 : -((-static_cast<int64_t>(aValue) + 9) / 10);
}

// ---------------------------------------------------------------- grouped set

TGroupedVirtualResultSet::TGroupedVirtualResultSet(TResultSet* aResultSet) : fResultSet(aResultSet) {}
TGroupedVirtualResultSet::~TGroupedVirtualResultSet() = default;

int32_t TGroupedVirtualResultSet::GroupCount() const { return fResultSet->Groups().Count(); }
bool TGroupedVirtualResultSet::HasGrouping() const { return fResultSet->Groups().HasGrouping(); }
const std::string& TGroupedVirtualResultSet::Name() const { return fResultSet->Groups().Name(); }

void TGroupedVirtualResultSet::GroupBy(TGroupColumn aColumn) {
  fGroupColumn = aColumn;
  fGroups.clear();
  if (!fResultSet || fResultSet->Count() == 0) return;
  std::unique_ptr<TVirtualResultSet> work = TVirtualResultSet::CreateFrom(*fResultSet);
  const std::vector<TRow*>& rows = work->List();
  auto newGroup = [this] {
    fGroups.push_back(std::make_unique<TVirtualResultSet>());
    return fGroups.back().get();
  };
  switch (aColumn) {
    case TGroupColumn::gcNone: {
      TVirtualResultSet* g = newGroup();
      g->Reserve(rows.size());
      for (TRow* row : rows) g->AddReference(row);
      break;
    }
    case TGroupColumn::gcDefaultGroup: {
      work->SortByGroupId();
      TVirtualResultSet* g = nullptr;
      int32_t last = 0;
      for (TRow* row : work->List()) {
        if (!g || row->GroupId() != last) g = newGroup();
        last = row->GroupId();
        g->AddReference(row);
      }
      break;
    }
    case TGroupColumn::gcAdvanceWidth:
    case TGroupColumn::gcLeftSideBearing:
    case TGroupColumn::gcRightSideBearing: {
      // The values are read once: a row's metrics come from its glyph's layer.
      struct TKeyed {
        int32_t Value, GlyphIndex;
        TRow* Row;
      };
      std::vector<TKeyed> keyed;
      keyed.reserve(rows.size());
      for (TRow* row : rows) keyed.push_back({MetricOf(*row, aColumn), row->GlyphIndex(), row});
      std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        if (a.Value != b.Value) return a.Value < b.Value;
        return a.GlyphIndex < b.GlyphIndex;
      });
      TVirtualResultSet* g = nullptr;
      int32_t last = 0;
      for (const TKeyed& k : keyed) {
        int32_t bucket = MetricBucket(k.Value);
        if (!g || bucket != last) g = newGroup();
        last = bucket;
        g->AddReference(k.Row);
      }
      break;
    }
  }
}

std::string TGroupedVirtualResultSet::GetGroupCaption(int32_t aGroupIndex) const {
  const TVirtualResultSet& group = Items(aGroupIndex);
  auto range = [&](const char* aPrefix) {
    int64_t k = MetricBucket(MetricOf(*group.Items(0), fGroupColumn));
    return std::string(aPrefix) + std::to_string(k * 10) + " - " + std::to_string(k * 10 + 9);
  };
  switch (fGroupColumn) {
    case TGroupColumn::gcNone:
      return fResultSet->Caption() + ", " + std::to_string(group.Count()) + (group.Count() == 1 ? " item" : " items");
    case TGroupColumn::gcDefaultGroup: return group.Items(0)->GroupName();
    case TGroupColumn::gcAdvanceWidth: return range("Width ");
    case TGroupColumn::gcLeftSideBearing: return range("Left side bearing ");
    case TGroupColumn::gcRightSideBearing: return range("Right side bearing ");
  }
  return {};
}

// ---------------------------------------------------------------- comparers

int32_t TAbstractGlyphListViewSortComparer::CompareRows(const TRow&, const TRow&) const { return 0; }
int32_t TAbstractGlyphListViewSortComparer::CompareGroupRows(const TRow&, const TRow&) const { return 0; }

int32_t TAbstractGlyphListViewSortComparer::GroupCompare(const TEasyGroupUnicodeBlock& aGroup1,
                                                         const TEasyGroupUnicodeBlock& aGroup2) const {
  if (!aGroup1.Data || !aGroup2.Data) return 0;
  return CompareGroupRows(*aGroup1.Data, *aGroup2.Data);
}

int32_t TGlyphListViewSortComparer::CompareRows(const TRow& aRow1, const TRow& aRow2) const {
  int32_t result = 0;
  switch (fSorter->SortColumn()) {
    case TSortColumn::scGlyphIndex: break;
    case TSortColumn::scCodePoint: {
      int32_t c1 = aRow1.RowData()->CodePoint(), c2 = aRow2.RowData()->CodePoint();
      if (c1 < 0 && c2 < 0) result = Sign(int64_t{aRow1.GlyphIndex()} - aRow2.GlyphIndex());
      else if (c1 < 0) result = 1;
      else if (c2 < 0) result = -1;
      else result = Sign(int64_t{c1} - c2);
      break;
    }
    case TSortColumn::scGlyphName: result = CompareTextIgnoringAsciiCase(aRow1.Name(), aRow2.Name()); break;
    case TSortColumn::scAdvanceWidth: result = Sign(int64_t{aRow1.Width()} - aRow2.Width()); break;
    case TSortColumn::scLeftSideBearing: result = Sign(int64_t{aRow1.LSB()} - aRow2.LSB()); break;
    case TSortColumn::scRightSideBearing: result = Sign(int64_t{aRow1.RSB()} - aRow2.RSB()); break;
  }
  if (result == 0) result = Sign(int64_t{aRow1.GlyphIndex()} - aRow2.GlyphIndex());
  if (result == 0) result = Sign(int64_t{aRow1.RowData()->CodePoint()} - aRow2.RowData()->CodePoint());
  return fSorter->ItemSortDirection() == TSortDirection::sdDescending ? -result : result;
}

int32_t TGlyphListViewSortComparer::CompareGroupRows(const TRow& aRow1, const TRow& aRow2) const {
  int32_t result = 0;
  switch (fSorter->GroupColumn()) {
    case TGroupColumn::gcDefaultGroup: result = Sign(int64_t{aRow1.GroupId()} - aRow2.GroupId()); break;
    case TGroupColumn::gcAdvanceWidth:
    case TGroupColumn::gcLeftSideBearing:
    case TGroupColumn::gcRightSideBearing:
      result = Sign(int64_t{MetricOf(aRow1, fSorter->GroupColumn())} - MetricOf(aRow2, fSorter->GroupColumn()));
      break;
    case TGroupColumn::gcNone: break;
  }
  return fSorter->GroupSortDirection() == TSortDirection::sdDescending ? -result : result;
}

// ---------------------------------------------------------------- sorter

TGlyphListViewSorter::TGlyphListViewSorter(IGlyphListSortTarget* aListView) : fListView(aListView) {
  if (!aListView) throw EArgumentException("aListView must be assigned!");
  SetComparer(std::make_unique<TGlyphListViewSortComparer>(this));
}

TGlyphListViewSorter::~TGlyphListViewSorter() = default;

void TGlyphListViewSorter::SetComparer(std::unique_ptr<TAbstractGlyphListViewSortComparer> aValue) {
  fComparer = std::move(aValue);
}

void TGlyphListViewSorter::SetGroupColumn(TGroupColumn aValue) {
  if (aValue == fGroupColumn) return;
  fGroupColumn = aValue;
  Rebuild();
}

void TGlyphListViewSorter::SetSortColumn(TSortColumn aValue) {
  if (aValue == fSortColumn) return;
  fSortColumn = aValue;
  SortAll();
}

void TGlyphListViewSorter::SetItemSortDirection(TSortDirection aValue) {
  if (aValue == fItemSortDirection) return;
  fItemSortDirection = aValue;
  SortAll();
}

void TGlyphListViewSorter::SetGroupSortDirection(TSortDirection aValue) {
  if (aValue == fGroupSortDirection) return;
  fGroupSortDirection = aValue;
  SortAll();
}

void TGlyphListViewSorter::Rebuild() {
  fListView->BeginUpdate();
  try {
    fListView->EasyGroups().clear();
    DoRebuild();
  } catch (...) {
    fListView->GroupsRebuilt();
    SortAll();
    fListView->EndUpdate(true);
    throw;
  }
  fListView->GroupsRebuilt();
  SortAll();
  fListView->EndUpdate(true);
}

void TGlyphListViewSorter::DoRebuild() {
  TGroupedVirtualResultSet* set = fListView->GroupSet();
  if (!set) return;
  fHasDefault = set->HasGrouping();
  TGroupColumn column = fGroupColumn;
  if (column == TGroupColumn::gcDefaultGroup && !fHasDefault) column = TGroupColumn::gcNone;
  set->GroupBy(column);
  TEasyGroups& groups = fListView->EasyGroups();
  if (set->Count() == 0) {
    auto group = std::make_unique<TEasyGroupUnicodeBlock>();
    group->Caption = set->ResultSet()->Caption() + ", 0 items";
    groups.push_back(std::move(group));
    return;
  }
  groups.reserve(static_cast<size_t>(set->Count()));
  for (int32_t i = 0; i < set->Count(); ++i) {
    const TVirtualResultSet& rows = set->Items(i);
    auto group = std::make_unique<TEasyGroupUnicodeBlock>();
    group->Data = rows.Items(0);
    group->Caption = set->GetGroupCaption(i);
    group->Items = rows.List();
    groups.push_back(std::move(group));
  }
}

void TGlyphListViewSorter::SortByKeys(const std::vector<TRow*>& aItems, std::vector<int32_t>& aOrder) const {
  // The same order as TGlyphListViewSortComparer::CompareRows: the column's
  // value, then glyph index, then code point, all reversed when descending.
  struct TKey {
    int64_t Primary;
    int32_t GlyphIndex;
    int32_t CodePoint;
    const std::string* Name;
  };
  std::vector<TKey> keys(aItems.size());
  for (size_t i = 0; i < aItems.size(); ++i) {
    const TRow& row = *aItems[i];
    TKey& k = keys[i];
    k.GlyphIndex = row.GlyphIndex();
    k.CodePoint = row.RowData()->CodePoint();
    k.Name = nullptr;
    switch (fSortColumn) {
      case TSortColumn::scGlyphIndex: k.Primary = 0; break;
      // Cells without a code point after those with one, among themselves by glyph index.
      case TSortColumn::scCodePoint:
        k.Primary = k.CodePoint < 0 ? (int64_t{1} << 40) + k.GlyphIndex : k.CodePoint;
        break;
      case TSortColumn::scGlyphName: k.Primary = 0, k.Name = &row.Name(); break;
      case TSortColumn::scAdvanceWidth: k.Primary = row.Width(); break;
      case TSortColumn::scLeftSideBearing: k.Primary = row.LSB(); break;
      case TSortColumn::scRightSideBearing: k.Primary = row.RSB(); break;
    }
  }
  auto compare = [&](int32_t a, int32_t b) {
    const TKey& x = keys[static_cast<size_t>(a)];
    const TKey& y = keys[static_cast<size_t>(b)];
    int32_t c = x.Name ? CompareTextIgnoringAsciiCase(*x.Name, *y.Name) : Sign(x.Primary - y.Primary);
    if (c == 0) c = Sign(int64_t{x.GlyphIndex} - y.GlyphIndex);
    if (c == 0) c = Sign(int64_t{x.CodePoint} - y.CodePoint);
    return fItemSortDirection == TSortDirection::sdDescending ? -c : c;
  };
  auto less = [&](int32_t a, int32_t b) {
    int32_t c = compare(a, b);
    return c != 0 ? c < 0 : a < b;
  };
  // A category's rows usually come in glyph order already.
  if (!std::is_sorted(aOrder.begin(), aOrder.end(), less)) std::sort(aOrder.begin(), aOrder.end(), less);
}

void TGlyphListViewSorter::SortAll() {
  TEasyGroups& groups = fListView->EasyGroups();
  // Each cell's display position before sorting.
  std::vector<int32_t> groupStart(groups.size());
  int32_t total = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    groupStart[g] = total;
    total += static_cast<int32_t>(groups[g]->Items.size());
  }
  std::vector<size_t> groupOrder(groups.size());
  std::iota(groupOrder.begin(), groupOrder.end(), size_t{0});
  if (fComparer)
    std::stable_sort(groupOrder.begin(), groupOrder.end(), [&](size_t a, size_t b) {
      return fComparer->GroupCompare(*groups[a], *groups[b]) < 0;
    });
  std::vector<int32_t> oldPosition;
  oldPosition.reserve(static_cast<size_t>(total));
  TEasyGroups sorted;
  sorted.reserve(groups.size());
  std::vector<int32_t> cellOrder;
  // The comparer of this unit orders by values read once per cell; any other
  // comparer is asked pair by pair.
  const bool ownComparer = fComparer && typeid(*fComparer) == typeid(TGlyphListViewSortComparer);
  for (size_t g : groupOrder) {
    TEasyGroupUnicodeBlock& group = *groups[g];
    cellOrder.resize(group.Items.size());
    std::iota(cellOrder.begin(), cellOrder.end(), 0);
    if (ownComparer)
      SortByKeys(group.Items, cellOrder);
    else if (fComparer) {
      auto less = [&](int32_t a, int32_t b) {
        int32_t c = fComparer->ItemCompare(group.Items[static_cast<size_t>(a)], group.Items[static_cast<size_t>(b)]);
        return c != 0 ? c < 0 : a < b;
      };
      if (!std::is_sorted(cellOrder.begin(), cellOrder.end(), less)) std::sort(cellOrder.begin(), cellOrder.end(), less);
    }
    std::vector<TRow*> items;
    items.reserve(cellOrder.size());
    for (int32_t i : cellOrder) {
      items.push_back(group.Items[static_cast<size_t>(i)]);
      oldPosition.push_back(groupStart[g] + i);
    }
    group.Items = std::move(items);
    sorted.push_back(std::move(groups[g]));
  }
  groups = std::move(sorted);
  fListView->CellsReordered(oldPosition);
}

}  // namespace vc
