#pragma once
// The item variation store of OpenType: a list of regions and a list of data
// subtables whose rows (delta sets) hold one delta per column, each column
// naming a region. A varying value refers to its row by an outer index (the
// subtable) and an inner index (the row). GDEF/GPOS, HVAR/VVAR, MVAR and
// CFF2 keep their variations in such a store.
//
// The store is read from a font (LoadFromStream), evaluated at a location of
// the normalised design space (GetDelta, GetCFF2Delta, Apply), filled one
// value at a time (ForceRegion, MergeVariation) or from collected values
// (CollectVariation, ProcessCollectedEntries, item_variation_store_builder.h),
// and written with equal subtables sharing one copy (SaveToStream). Beside
// it: the DeltaSetIndexMap writer of HVAR/VVAR and the value records of MVAR.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/var_tuple.h"
#include "runtime/lists_integerlist.h"
#include "variation/variation_metrics.h"
#include "variation/variation_region.h"

namespace vc {

class TFontMaster;
class TVariationAxes;
class TVarTupleRefs;
class TAnchorLayerInterpolator;
struct TAnchorVariation;
class TItemVariationOptimizeEntry;

// One row of a data subtable: one delta per column.
class TDeltaSet : public TIntegerList {
public:
  TDeltaSet() = default;
  TDeltaSet(std::initializer_list<int32_t> aValues) { fItems.assign(aValues); }

  // One more than the index of the last value outside -128 ... 127; 0 when
  // every value fits a byte.
  int32_t CalcShortDeltaCount() const;
  // Some value lies outside -32768 ... 32767 (the row needs 32-bit words).
  bool NeedsLongWords() const;
  // Replaces the row by the project-stream form: a little-endian 32-bit
  // count and that many 32-bit values. Raises EReadException like
  // TIntegerList::LoadFromStream.
  void LoadFromStreamVL13(TStream& aStream) { LoadFromStream(aStream); }

  // Unchecked access for the hot loops of evaluation and building.
  std::vector<int32_t>& Values() { return fItems; }
  const std::vector<int32_t>& Values() const { return fItems; }
};

// The rows of a subtable; a row's index is its inner index. Row objects keep
// their identity when rows move between subtables.
class TDeltaSets {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raises EListError outside the list.
  TDeltaSet& Items(int aIndex) const;
  // Appends a new empty row and returns it.
  TDeltaSet& Add();
  // Appends aRow (taking it over); returns its index.
  int Add(std::unique_ptr<TDeltaSet> aRow);
  // Removes every row and hands them over, in order.
  std::vector<std::unique_ptr<TDeltaSet>> TakeAll();
  void Clear() { fItems.clear(); }

  // Appends a copy of every row of aOther; rows already here stay.
  void Assign(const TDeltaSets& aOther);
  // Inserts a 0 at column aIndex in every row.
  void InsertZero(int aIndex);
  // Every row's value in column aIndex lies in -128 ... 127.
  bool IndexFitsInINT8(int aIndex) const;
  // One more than the highest column in which some row holds a value outside
  // -128 ... 127; 0 when there is none or there are no rows.
  int32_t CalcShortDeltaCount() const;
  // The number of columns of the first row whose value does not fit a byte
  // (0 without rows).
  int32_t CalcOptimizedShortDeltaCount() const;
  // True without rows, or when in every column of the first row aDeltaSet's
  // value fits a byte exactly when the first row's value does.
  bool AddDeltaSetMaintainsOptimizedShortDeltaCount(const TDeltaSet& aDeltaSet) const;
  // Same number of rows, each equal.
  bool Matches(const TDeltaSets& aOther) const;
  // Every row holds only zeros.
  bool AllZero() const;

  const std::vector<std::unique_ptr<TDeltaSet>>& Rows() const { return fItems; }

private:
  std::vector<std::unique_ptr<TDeltaSet>> fItems;
};

// A data subtable: the region index of each column and the rows.
class TItemVariationDataSubtable : public TObjectEx {
public:
  TItemVariationDataSubtable() = default;
  TItemVariationDataSubtable(const TItemVariationDataSubtable&) = delete;
  TItemVariationDataSubtable& operator=(const TItemVariationDataSubtable&) = delete;

  TIntegerList& RegionIndexes() { return fRegionIndexes; }
  const TIntegerList& RegionIndexes() const { return fRegionIndexes; }
  TDeltaSets& DeltaSets() { return fDeltaSets; }
  const TDeltaSets& DeltaSets() const { return fDeltaSets; }

  // Empties the region indexes and the rows.
  void Clear();
  // Clears, then copies the region indexes and every row of aSource.
  void Assign(const TItemVariationDataSubtable& aSource);
  // Appends an empty row and returns it.
  TDeltaSet& AddDeltaSet();
  // The first row equal to aSet, or -1.
  int FindEqualSet(const TDeltaSet& aSet) const;
  // Region indexes and rows all equal.
  bool Same(const TItemVariationDataSubtable& aOther) const;

  // Reads one ItemVariationData subtable (both the 8/16-bit and the 16/32-bit
  // row forms) from the bytes [aOffset, aSize) of aData, replacing the
  // contents. Raises EReadException when the subtable or its rows run past
  // aSize or the word count exceeds the column count; the subtable is
  // unchanged then.
  void LoadFromBytes(const uint8_t* aData, size_t aSize, size_t aOffset);
  // The same on a stream: the subtable starts at the position and may use
  // every byte up to the stream's end.
  void LoadFromStream(TStream& aStream);
  // Writes the subtable: columns up to the last one holding a value outside
  // -128 ... 127 as 16-bit values and the rest as bytes; when some value
  // does not fit 16 bits, columns up to the last such one as 32-bit values
  // and the rest as 16-bit values.
  void SaveToStream(TStream& aStream) const;

  // Merges aOther into this subtable when aOther's region indexes appear in
  // the same order among this one's: aOther's rows, widened with zero columns
  // where this subtable has columns aOther lacks, are appended (as copies).
  // Returns false and changes nothing otherwise.
  bool Merge(const TItemVariationDataSubtable& aOther);
  // Reorders the columns (region indexes and every row) so that the columns
  // needing 16 bits come first and the byte columns last, each group in its
  // previous order.
  void Optimize();
  // The written size estimate: 6 + 2 per column, plus per row 2 bytes per
  // column that holds a value outside -128 ... 127 in some row and 1 per
  // other column. Cached until the subtable changes through this class
  // (Merge, Optimize, MergeInto, InvalidateSize).
  int32_t OptimizedSubtableSize() const;
  // Drops the cached size (and short delta count); callers that change
  // rows or columns directly call it.
  void InvalidateSize() const {
    fOptimizedSubtableSize = 0;
    fShortDeltaRows = 0;
    fShortDeltaCount = 0;
    fLongWords = false;
  }
  // DeltaSets().CalcShortDeltaCount(), kept: rows appended since the last
  // call are looked at, all rows again after InvalidateSize or when rows
  // went.
  int32_t ShortDeltaCount() const;
  // Some row needs 32-bit words (kept like ShortDeltaCount).
  bool NeedsLongWords() const;
  // Per column: does some row hold a value outside -128 ... 127.
  const std::vector<bool>& WideColumns() const;

private:
  void CalcOptimizedSubtableSize() const;

  mutable int32_t fOptimizedSubtableSize = 0;
  mutable int32_t fShortDeltaRows = 0;
  mutable int32_t fShortDeltaCount = 0;
  mutable bool fLongWords = false;
  mutable std::vector<bool> fWideColumns;
  TIntegerList fRegionIndexes;
  TDeltaSets fDeltaSets;
};

class TItemVariationDataSubtables {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raises EListError outside the list.
  TItemVariationDataSubtable& Items(int aIndex) const;
  TItemVariationDataSubtable& Add();
  void Add(std::unique_ptr<TItemVariationDataSubtable> aSubtable);
  // Removes and frees the subtable at aIndex.
  void Delete(int aIndex);
  void Clear() { fItems.clear(); }

  // The first subtable whose region indexes equal aRegionIndexes, or -1.
  int FindEqualRegion(const TIntegerList& aRegionIndexes) const;
  // The first index in aIndexStart ... aIndexEnd whose subtable is Same as
  // aOther; -1 when none or when aIndexEnd < aIndexStart.
  int FindEqualSubtable(const TItemVariationDataSubtable& aOther, int aIndexStart, int aIndexEnd) const;
  // The first subtable with aOther's region indexes whose
  // CalcShortDeltaCount halved (integer division) equals aOther's halved
  // and whose rows need 32-bit words exactly when aOther's do; -1 when none.
  int FindOptimalOuterIndex(const TItemVariationDataSubtable& aOther) const;
  // The first subtable with the entry's region indexes that takes the
  // entry's deltas without changing which columns need 16 bits; -1 when none.
  int FindByOuterIndexAndShortDeltaCount(const TItemVariationOptimizeEntry& aEntry) const;

  std::vector<std::unique_ptr<TItemVariationDataSubtable>>& List() { return fItems; }
  const std::vector<std::unique_ptr<TItemVariationDataSubtable>>& List() const { return fItems; }

private:
  std::vector<std::unique_ptr<TItemVariationDataSubtable>> fItems;
};

// The regions of a store; a region's index is what subtable columns name.
class TVariationRegionList {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raises EListError outside the list.
  TVariationRegion& Items(int aIndex) const;
  // Appends aRegion (taking it over); returns its index.
  int Add(std::unique_ptr<TVariationRegion> aRegion);
  void Clear() { fItems.clear(); }

  // Reads a VariationRegionList from [aOffset, aSize) of aData, replacing
  // the list. Raises EReadException when its axis count is not aAxesCount
  // or the regions run past aSize; the list is unchanged then.
  void LoadFromBytes(const uint8_t* aData, size_t aSize, size_t aOffset, int aAxesCount);
  // The same on a stream, from the position to the stream's end.
  void LoadFromStream(TStream& aStream, int aAxesCount);
  // Writes the axis count, the region count and per region and axis the
  // start, peak and end as F2Dot14. Raises EListError when a region has
  // fewer coordinates than aAxisCount, EWriteException for more than 65535
  // regions.
  void SaveToStream(TStream& aStream, int aAxisCount) const;
  // aAxisCount is the number of used axes.
  void SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes) const;
  // The first region with equal start, peak and end (EqualsEx), or -1.
  int FindEqualRegion(const TVariationRegion& aVariationRegion) const;

private:
  std::vector<std::unique_ptr<TVariationRegion>> fItems;
};

// An MVAR value record: the row of one font-wide metric value.
class TMVValueRecord : public TVarValueRecord {
public:
  TTag valueTag;
};

class TMVValueRecords {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside the list.
  TMVValueRecord& Items(int aIndex) const;
  // Appends a new record and returns it.
  TMVValueRecord& Add();
  void Clear() { fItems.clear(); }
  // Sorts by the tag as a 32-bit number, ascending; equal tags keep their
  // order.
  void SortByTag();

private:
  std::vector<std::unique_ptr<TMVValueRecord>> fItems;
};

// Maps glyph indexes (the list index) to rows, for HVAR and VVAR. Holds the
// records without owning them.
class TDeltaSetIndexMap {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TVarValueRecord* Items(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  void Add(TVarValueRecord* aRecord) { fItems.push_back(aRecord); }
  void Clear() { fItems.clear(); }

  // Removes trailing entries equal to the one before them (the list keeps
  // that change: the last entry stands for every glyph after it), then
  // writes the map with the smallest entry size: format 0 with a 16-bit
  // count, or format 1 with a 32-bit count when more than 65535 entries
  // remain.
  void SaveToStream(TStream& aStream);

private:
  std::vector<TVarValueRecord*> fItems;
};

// Serialises the subtables of a store being written, keeping one copy of
// equal subtables.
class TVarDataOptimizer {
public:
  // aOffset: where the first subtable will lie, from the store's start.
  explicit TVarDataOptimizer(int64_t aOffset) : fOffset(aOffset) {}

  // The offset (from the store's start) of the subtable's bytes: the copy
  // written before when an equal one was, else a new copy appended to
  // Stream.
  int64_t GetOffset(const TItemVariationDataSubtable& aSubtable);
  int64_t Offset() const { return fOffset; }
  TMemoryStream& Stream() { return fStream; }

private:
  int64_t fOffset;
  TMemoryStream fStream;
  std::unordered_map<std::string, int64_t> fSeen;
};

class TItemVariationStore : public TObjectEx {
public:
  TItemVariationStore();
  ~TItemVariationStore() override;
  TItemVariationStore(const TItemVariationStore&) = delete;
  TItemVariationStore& operator=(const TItemVariationStore&) = delete;

  static constexpr uint16_t kNoVariation = 0xFFFF;

  TVariationRegionList& VariationRegionList() { return fVariationRegionList; }
  const TVariationRegionList& VariationRegionList() const { return fVariationRegionList; }
  TItemVariationDataSubtables& ItemVariationDataSubtables() { return fItemVariationDataSubtables; }
  const TItemVariationDataSubtables& ItemVariationDataSubtables() const { return fItemVariationDataSubtables; }

  // Empties regions, subtables and collected entries.
  void Clear();
  // No subtables.
  bool IsEmpty() const { return fItemVariationDataSubtables.Count() == 0; }

  // Reads an ItemVariationStore that starts at the stream's position and
  // may use every byte up to the stream's end (callers pass a window of
  // the table); offsets count from the start. Raises EReadException for a
  // format other than 1, a region list whose axis count is not aAxesCount,
  // and any offset, count or row that does not fit the window; the store is
  // unchanged then. On success the stream is left at its end.
  void LoadFromStream(TStream& aStream, int aAxesCount);
  // Writes the store: header, subtable offsets, region list (over aAxisCount
  // axes), then the distinct subtables; equal subtables share one offset.
  // Nothing reaches aStream when a value does not fit (EWriteException,
  // EListError).
  void SaveToStream(TStream& aStream, int aAxisCount) const;
  // aAxisCount is the number of used axes.
  void SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes) const;

  // The delta of row (aDeltaOuter, aDeltaInner) at aTuple, rounded half to
  // even; 0 for 0xFFFF/0xFFFF and for indexes outside the store. Columns
  // naming a region outside the region list are skipped.
  int32_t GetDelta(const TVarTuple& aTuple, int aDeltaOuter, int aDeltaInner) const;
  // The blend of subtable aDeltaOuter with the deltas aDeltaSet (one per
  // column) at aTuple, rounded half to even. Raises EReadException when the
  // outer index is outside the store or aDeltaSet has fewer values than the
  // subtable has columns (both come from charstring data).
  int32_t GetCFF2Delta(const TVarTuple& aTuple, int aDeltaOuter, const TDeltaSet& aDeltaSet) const;
  // The same, unrounded, for real blend operands.
  double GetCFF2DeltaExact(const TVarTuple& aTuple, int aDeltaOuter, const std::vector<double>& aDeltaSet) const;
  // Adds the delta of the MVAR record at the master's location to the
  // master's metric named by the record's tag (when the delta is not 0).
  void Apply(TFontMaster& aFontMaster, const TMVValueRecord& aValueRecord) const;

  // Adds (AddUnique) the start, peak and end tuples of every region.
  void AllTuples(TVarTupleRefs& aVarTupleList) const;
  // The same for the regions subtable aDeltaOuter's columns name; nothing
  // for an invalid outer index.
  void ApplicableTuples(int aDeltaOuter, TVarTupleRefs& aVarTupleList) const;

  // The index of the first region equal to aVariationRegion; a copy is
  // appended when there is none.
  int ForceRegion(const TVariationRegion& aVariationRegion);
  // Places the single row of aSubtable in the store and points aValueRecord
  // at it: 0xFFFF/0xFFFF when the row is missing or all zero; otherwise the
  // first subtable with the same regions and a like width pattern
  // (FindOptimalOuterIndex), or a new one, and there the first equal row or
  // a new copy.
  void MergeVariation(const TItemVariationDataSubtable& aSubtable, TVarValueRecord& aValueRecord);
  // A subtable of one empty row and no columns for building the row of one
  // value before MergeVariation: one per thread, emptied by each call (its
  // lists keep their room, so building a row allocates nothing).
  static TItemVariationDataSubtable& ScratchRow();
  // Stores the variation of one coordinate (x with aX, else y) of anchor
  // slot aComponentIndex as the interpolator's headers give it: per header
  // its delta rounded to an integer, a column with the header's region
  // (ForceRegion) for each delta that is not 0, the row placed by
  // MergeVariation. False, aValueRecord and the store unchanged, when no
  // header moves that coordinate. The interpolator must be prepared.
  bool StoreAnchorVar(TAnchorLayerInterpolator& aInterpolator, int aComponentIndex, bool aX,
                      TVarValueRecord& aValueRecord);
  // The same from an anchor set's variation as TAnchorVariationPlans gives
  // it (a region index known there is taken as it is: the store must not
  // have lost regions since).
  bool StoreAnchorVar(const TAnchorVariation& aVariation, int aComponentIndex, bool aX,
                      TVarValueRecord& aValueRecord);
  // Appends a new empty subtable and returns it.
  TItemVariationDataSubtable& AddSubtable();

  // Collects a value for ProcessCollectedEntries; the store owns it.
  void CollectVariation(std::unique_ptr<TItemVariationOptimizeEntry> aEntry);
  // Builds subtables from the collected values and points each value's
  // ValueRecord at its row (item_variation_store_builder.cpp). Subtables
  // the store held before may take new rows and columns but keep their
  // index and rows, so records filled earlier stay valid. Raises
  // FontException "Could not find variation value record info!" when a
  // value's row is lost.
  void ProcessCollectedEntries();
  const std::vector<std::unique_ptr<TItemVariationOptimizeEntry>>& CollectedEntries() const {
    return fItemVariationOptimizeEntries;
  }

private:
  TVariationRegionList fVariationRegionList;
  TItemVariationDataSubtables fItemVariationDataSubtables;
  std::vector<std::unique_ptr<TItemVariationOptimizeEntry>> fItemVariationOptimizeEntries;
};

}  // namespace vc
