#pragma once
// Grouping and ordering of the glyph list's cells.
//
// TGroupedVirtualResultSet splits the rows of one result set into groups by
// a column (the set's own groups, or buckets of 10 font units of a metric);
// TGlyphListViewSorter turns those groups into the list's groups and cells
// (TEasyGroupUnicodeBlock records) and orders groups and cells with its
// comparer. The sorter works on the list through IGlyphListSortTarget, so
// grouping and sorting are the same with or without a window.
//
// The comparisons are total (ties fall back to the glyph index, then the code
// point), so any sort algorithm gives the same order. Everything runs on the
// main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TResultSet;
class TRow;
class TVirtualResultSet;

enum class TGroupColumn { gcNone, gcDefaultGroup, gcAdvanceWidth, gcLeftSideBearing, gcRightSideBearing };
enum class TSortColumn { scGlyphIndex, scCodePoint, scGlyphName, scAdvanceWidth, scLeftSideBearing, scRightSideBearing };
enum class TSortDirection { sdAscending, sdDescending };

// The rows of a result set split into groups (each a view of the set's rows).
class TGroupedVirtualResultSet : public TObjectEx {
public:
  // aResultSet must outlive this object.
  explicit TGroupedVirtualResultSet(TResultSet* aResultSet);
  ~TGroupedVirtualResultSet() override;
  TGroupedVirtualResultSet(const TGroupedVirtualResultSet&) = delete;
  TGroupedVirtualResultSet& operator=(const TGroupedVirtualResultSet&) = delete;

  TResultSet* ResultSet() const { return fResultSet; }
  TGroupColumn GroupColumn() const { return fGroupColumn; }
  // The groups made by the last GroupBy.
  int32_t Count() const { return static_cast<int32_t>(fGroups.size()); }
  TVirtualResultSet& Items(int32_t aIndex) const { return *fGroups.at(static_cast<size_t>(aIndex)); }

  // Replaces the groups: gcNone one group in the set's order; gcDefaultGroup
  // by group id (stable); a metric column ascending by the value, ties by
  // glyph index, a group per bucket floor(value / 10). No rows, no groups.
  void GroupBy(TGroupColumn aColumn);
  // The caption of group aGroupIndex for the current column.
  std::string GetGroupCaption(int32_t aGroupIndex) const;

  // The result set's own group list.
  int32_t GroupCount() const;
  bool HasGrouping() const;
  const std::string& Name() const;

private:
  TResultSet* fResultSet;  // not owned
  TGroupColumn fGroupColumn = TGroupColumn::gcNone;
  std::vector<std::unique_ptr<TVirtualResultSet>> fGroups;
};

// floor(aValue / 10), also for negative values: the bucket of a metric.
int32_t MetricBucket(int32_t aValue);

// One group of the list: its caption, its first row (the group's data, used
// to order the groups) and its cells in display order. Rows belong to the
// list's result set.
struct TEasyGroupUnicodeBlock {
  std::string Caption;
  TRow* Data = nullptr;
  std::vector<TRow*> Items;
};
using TEasyGroups = std::vector<std::unique_ptr<TEasyGroupUnicodeBlock>>;

// What the sorter needs of the list it fills.
class IGlyphListSortTarget {
public:
  virtual ~IGlyphListSortTarget() = default;
  virtual TGroupedVirtualResultSet* GroupSet() const = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate(bool aInvalidate) = 0;
  // The list's groups, which the sorter replaces and reorders.
  virtual TEasyGroups& EasyGroups() = 0;
  // The groups were replaced: cells, selection and layout start afresh.
  virtual void GroupsRebuilt() = 0;
  // The cells were reordered: aOldPosition[new display position] is the
  // cell's display position before, so selection and focus follow the cells.
  virtual void CellsReordered(const std::vector<int32_t>& aOldPosition) = 0;
};

class TGlyphListViewSorter;

// The list's compare events: rows of two cells, first rows of two groups.
class TAbstractGlyphListViewSortComparer : public TObjectEx {
public:
  explicit TAbstractGlyphListViewSortComparer(TGlyphListViewSorter* aSorter) : fSorter(aSorter) {}
  // Negative, 0 or positive; 0 in the abstract class.
  virtual int32_t CompareRows(const TRow& aRow1, const TRow& aRow2) const;
  virtual int32_t CompareGroupRows(const TRow& aRow1, const TRow& aRow2) const;
  int32_t ItemCompare(const TRow* aItem1, const TRow* aItem2) const { return CompareRows(*aItem1, *aItem2); }
  int32_t GroupCompare(const TEasyGroupUnicodeBlock& aGroup1, const TEasyGroupUnicodeBlock& aGroup2) const;

protected:
  TGlyphListViewSorter* fSorter;  // not owned
};

// Cells by the sorter's sort column, then glyph index, then code point;
// reversed entirely when descending. Groups by the group column's value.
class TGlyphListViewSortComparer : public TAbstractGlyphListViewSortComparer {
public:
  using TAbstractGlyphListViewSortComparer::TAbstractGlyphListViewSortComparer;
  int32_t CompareRows(const TRow& aRow1, const TRow& aRow2) const override;
  int32_t CompareGroupRows(const TRow& aRow1, const TRow& aRow2) const override;
};

class TGlyphListViewSorter : public TObjectEx {
public:
  // Raises EArgumentException "aListView must be assigned!" without a list.
  explicit TGlyphListViewSorter(IGlyphListSortTarget* aListView);
  ~TGlyphListViewSorter() override;

  // Rebuilds groups and cells from the list's grouped set.
  void Refresh() { Rebuild(); }

  TGroupColumn GroupColumn() const { return fGroupColumn; }
  // A different column is stored and the list rebuilt.
  void SetGroupColumn(TGroupColumn aValue);
  TSortColumn SortColumn() const { return fSortColumn; }
  // The writes below store a different value and re-sort (no rebuild).
  void SetSortColumn(TSortColumn aValue);
  TSortDirection ItemSortDirection() const { return fItemSortDirection; }
  void SetItemSortDirection(TSortDirection aValue);
  TSortDirection GroupSortDirection() const { return fGroupSortDirection; }
  void SetGroupSortDirection(TSortDirection aValue);
  // The result set had groups of its own at the last rebuild.
  bool HasDefault() const { return fHasDefault; }

  TAbstractGlyphListViewSortComparer* Comparer() const { return fComparer.get(); }
  // Frees the previous comparer; without one the list keeps its order.
  void SetComparer(std::unique_ptr<TAbstractGlyphListViewSortComparer> aValue);

  // Orders groups and then the cells of every group; the list learns the
  // new order through CellsReordered.
  void SortAll();

private:
  void Rebuild();
  void DoRebuild();
  // Orders aOrder (positions into aItems) as TGlyphListViewSortComparer does.
  void SortByKeys(const std::vector<TRow*>& aItems, std::vector<int32_t>& aOrder) const;

  bool fHasDefault = false;
  TGroupColumn fGroupColumn = TGroupColumn::gcDefaultGroup;
  TSortDirection fGroupSortDirection = TSortDirection::sdAscending;
  TSortDirection fItemSortDirection = TSortDirection::sdAscending;
  IGlyphListSortTarget* fListView;  // not owned
  TSortColumn fSortColumn = TSortColumn::scGlyphIndex;
  std::unique_ptr<TAbstractGlyphListViewSortComparer> fComparer;
};

}  // namespace vc
