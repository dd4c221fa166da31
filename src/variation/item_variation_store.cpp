/*
 * Keeps an item variation store in memory as one shared list of regions plus data subtables, whose
 * rows hold one delta per region column. Loading parses the whole byte image into temporaries
 * before it replaces anything, and saving writes identical subtables once. When a font is built,
 * StoreAnchorVar fills a scratch row, MergeVariation finds or makes a place for it and answers
 * with an outer and an inner index, and GetDelta turns such a pair back into a number at a
 * location. Columns name regions by index, so regions may be appended while subtables exist but
 * not reordered.
 */
#include "variation/item_variation_store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/interpolators_anchors.h"
#include "variation/item_variation_scalars.h"
#include "variation/item_variation_store_builder.h"
#include "variation/tuple_variations.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

// Top bit of a data subtable's word count field. When set, wide columns take 4 bytes and narrow
// ones 2, instead of 2 and 1; the low 15 bits count the wide columns.
constexpr uint16_t kLongWords = 0x8000;

bool FitsInt8(int32_t v) { return v >= -128 && v <= 127; }
bool FitsInt16(int32_t v) { return v >= -32768 && v <= 32767; }

// Bounds-checked big-endian reads from a byte window.
class TWindow {
public:
  TWindow(const uint8_t* aData, size_t aSize) : fData(aData), fSize(aSize) {}

  // Must precede the reads below, which check nothing themselves. The remaining size is found by
  // subtraction so that a huge offset plus count cannot wrap around: with 10 bytes, offset 8 and
  // count 4, 4 > 2 throws.
  void Check(size_t aOffset, uint64_t aCount, const char* aWhat) const {
    if (aOffset > fSize || aCount > fSize - aOffset)
      throw EReadException(std::string("Item variation store: ") + aWhat + " runs past the end of its table");
  }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>((fData[at] << 8) | fData[at + 1]); }
  // The cast gives the 16 bits their sign: 0xFFFE becomes -2.
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const {
    return (uint32_t{fData[at]} << 24) | (uint32_t{fData[at + 1]} << 16) | (uint32_t{fData[at + 2]} << 8) |
           fData[at + 3];
  }
  int8_t I8(size_t at) const { return static_cast<int8_t>(fData[at]); }

private:
  const uint8_t* fData;
  size_t fSize;
};

// Takes the bytes from the stream's current position to its end, so offsets found in the data
// count from where the stream stood at the call.
std::vector<uint8_t> ReadWindow(TStream& aStream) {
  const int64_t remaining = aStream.Remaining();
  std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
  if (remaining > 0) aStream.ReadBuffer(bytes.data(), remaining);
  return bytes;
}

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

// ---- TDeltaSet / TDeltaSets -------------------------------------------------

bool TDeltaSet::NeedsLongWords() const {
  return std::any_of(fItems.begin(), fItems.end(), [](int32_t v) { return !FitsInt16(v); });
}

// Wide columns have to come first in a row, so this is the position after the last value that
// needs more than 8 bits, with narrow values before it counted too. {3, 200, 5} gives 2; an empty
// row or one of small values gives 0.
int32_t TDeltaSet::CalcShortDeltaCount() const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!FitsInt8(fItems[static_cast<size_t>(i)])) return i + 1;
  return 0;
}

TDeltaSet& TDeltaSets::Items(int aIndex) const {
  if (!ValidIndex(aIndex)) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return *fItems[static_cast<size_t>(aIndex)];
}

TDeltaSet& TDeltaSets::Add() {
  fItems.push_back(std::make_unique<TDeltaSet>());
  return *fItems.back();
}

int TDeltaSets::Add(std::unique_ptr<TDeltaSet> aRow) {
  fItems.push_back(std::move(aRow));
  return Count() - 1;
}

// Hands over the owning pointers, so the rows keep their addresses and this list is left empty.
std::vector<std::unique_ptr<TDeltaSet>> TDeltaSets::TakeAll() {
  std::vector<std::unique_ptr<TDeltaSet>> rows;
  rows.swap(fItems);
  return rows;
}

// Appends deep copies to the rows already here. A caller that wants to replace them clears first,
// as TItemVariationDataSubtable::Assign does.
void TDeltaSets::Assign(const TDeltaSets& aOther) {
  fItems.reserve(fItems.size() + aOther.fItems.size());
  for (const auto& row : aOther.fItems) fItems.push_back(std::make_unique<TDeltaSet>(*row));
}

// Touches all rows together, because a subtable can be saved only when its rows have as many
// values as it has region indexes.
void TDeltaSets::InsertZero(int aIndex) {
  for (auto& row : fItems) row->Insert(aIndex, 0);
}

// True when there are no rows.
bool TDeltaSets::IndexFitsInINT8(int aIndex) const {
  for (const auto& row : fItems)
    if (!FitsInt8(row->Get(aIndex))) return false;
  return true;
}

int32_t TDeltaSets::CalcShortDeltaCount() const {
  int32_t result = 0;
  for (const auto& row : fItems) result = std::max(result, row->CalcShortDeltaCount());
  return result;
}

// Counts the wide values wherever they stand, so {3, 200, 5} gives 1 where CalcShortDeltaCount
// gives 2. It looks at the first row alone, which speaks for the others as long as rows were
// admitted by AddDeltaSetMaintainsOptimizedShortDeltaCount.
int32_t TDeltaSets::CalcOptimizedShortDeltaCount() const {
  if (fItems.empty()) return 0;
  const auto& first = fItems.front()->Values();
  return static_cast<int32_t>(std::count_if(first.begin(), first.end(), [](int32_t v) { return !FitsInt8(v); }));
}

// A row fits when each column is narrow or wide just as in the first row. {3, 200} accepts {7,
// -500} but refuses {300, 200}. An empty set takes any row, and that row then sets the pattern.
bool TDeltaSets::AddDeltaSetMaintainsOptimizedShortDeltaCount(const TDeltaSet& aDeltaSet) const {
  if (fItems.empty()) return true;
  const auto& first = fItems.front()->Values();
  const auto& other = aDeltaSet.Values();
  if (other.size() < first.size()) return false;
  for (size_t i = 0; i < first.size(); ++i)
    if (FitsInt8(first[i]) != FitsInt8(other[i])) return false;
  return true;
}

bool TDeltaSets::Matches(const TDeltaSets& aOther) const {
  if (fItems.size() != aOther.fItems.size()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Matches(*aOther.fItems[i])) return false;
  return true;
}

bool TDeltaSets::AllZero() const {
  return std::all_of(fItems.begin(), fItems.end(), [](const auto& row) { return row->AllZero(); });
}

// ---- TItemVariationDataSubtable ---------------------------------------------

void TItemVariationDataSubtable::Clear() {
  fRegionIndexes.Clear();
  fDeltaSets.Clear();
  InvalidateSize();
}

void TItemVariationDataSubtable::Assign(const TItemVariationDataSubtable& aSource) {
  Clear();
  fRegionIndexes.Assign(aSource.fRegionIndexes);
  fDeltaSets.Assign(aSource.fDeltaSets);
}

TDeltaSet& TItemVariationDataSubtable::AddDeltaSet() {
  InvalidateSize();
  return fDeltaSets.Add();
}

// Keeps a running maximum over the rows scanned so far, so repeated calls while rows are appended
// look at the new ones alone. A new row should be filled before the next call, since the loop does
// not return to rows it has counted.
int32_t TItemVariationDataSubtable::ShortDeltaCount() const {
  const auto& rows = fDeltaSets.Rows();
  // Fewer rows than were scanned means some are gone. A maximum cannot be taken back, so the scan
  // starts over.
  if (static_cast<size_t>(fShortDeltaRows) > rows.size()) {
    fShortDeltaRows = fShortDeltaCount = 0;
    fLongWords = false;
  }
  for (size_t i = static_cast<size_t>(fShortDeltaRows); i < rows.size(); ++i) {
    fShortDeltaCount = std::max(fShortDeltaCount, rows[i]->CalcShortDeltaCount());
    if (!fLongWords) fLongWords = rows[i]->NeedsLongWords();
  }
  fShortDeltaRows = static_cast<int32_t>(rows.size());
  return fShortDeltaCount;
}

bool TItemVariationDataSubtable::NeedsLongWords() const {
  // Called for its side effect: it brings fLongWords up to date with the rows.
  ShortDeltaCount();
  return fLongWords;
}

// Equal means the same values in the same columns, so two records can share one row. The search is
// linear and gives the first match, or -1.
int TItemVariationDataSubtable::FindEqualSet(const TDeltaSet& aSet) const {
  const auto& rows = fDeltaSets.Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->Values() == aSet.Values()) return static_cast<int>(i);
  return -1;
}

bool TItemVariationDataSubtable::Same(const TItemVariationDataSubtable& aOther) const {
  return fRegionIndexes.Matches(aOther.fRegionIndexes) && fDeltaSets.Matches(aOther.fDeltaSets);
}

// Reads into a local subtable and takes its contents over at the end, so an exception from
// malformed data leaves this one as it was.
void TItemVariationDataSubtable::LoadFromBytes(const uint8_t* aData, size_t aSize, size_t aOffset) {
  const TWindow w(aData, aSize);
  w.Check(aOffset, 6, "a data subtable header");
  const uint16_t itemCount = w.U16(aOffset);
  const uint16_t wordField = w.U16(aOffset + 2);
  const uint16_t regionCount = w.U16(aOffset + 4);
  const bool longWords = (wordField & kLongWords) != 0;
  const uint16_t wordCount = wordField & 0x7FFF;
  // Keeps regionCount - wordCount below from going negative.
  if (wordCount > regionCount)
    throw EReadException("Item variation store: a data subtable has more wide columns than columns");
  size_t at = aOffset + 6;
  w.Check(at, uint64_t{regionCount} * 2, "a data subtable's region indexes");
  TItemVariationDataSubtable read;
  for (uint16_t i = 0; i < regionCount; ++i) read.fRegionIndexes.Add(w.U16(at + 2 * size_t{i}));
  at += size_t{regionCount} * 2;
  const size_t wide = longWords ? 4 : 2, narrow = longWords ? 2 : 1;
  // With 3 columns of which 1 is wide, a row takes 1 * 2 + 2 * 1 = 4 bytes, or 1 * 4 + 2 * 2 = 8
  // with long words.
  const size_t rowSize = wordCount * wide + (regionCount - wordCount) * narrow;
  // One check covers the whole block of rows, which is why the loops below read without checking.
  // The product is formed in 64 bits.
  w.Check(at, uint64_t{itemCount} * rowSize, "a data subtable's delta sets");
  auto& rows = read.fDeltaSets;
  for (uint16_t r = 0; r < itemCount; ++r) {
    auto& values = rows.Add().Values();
    values.resize(regionCount);
    size_t p = at + size_t{r} * rowSize;
    for (uint16_t c = 0; c < regionCount; ++c) {
      if (c < wordCount) {
        values[c] = longWords ? static_cast<int32_t>(w.U32(p)) : w.I16(p);
        p += wide;
      } else {
        values[c] = longWords ? w.I16(p) : w.I8(p);
        p += narrow;
      }
    }
  }
  fRegionIndexes.Assign(read.fRegionIndexes);
  fDeltaSets.Clear();
  for (auto& row : read.fDeltaSets.TakeAll()) fDeltaSets.Add(std::move(row));
  InvalidateSize();
}

void TItemVariationDataSubtable::LoadFromStream(TStream& aStream) {
  const std::vector<uint8_t> bytes = ReadWindow(aStream);
  LoadFromBytes(bytes.data(), bytes.size(), 0);
}

// Everything is gathered in a buffer and written at the end, so a subtable that is refused leaves
// aStream untouched.
void TItemVariationDataSubtable::SaveToStream(TStream& aStream) const {
  const int columns = fRegionIndexes.Count();
  const int rowCount = fDeltaSets.Count();
  if (rowCount > 0xFFFF) throw EWriteException("Item variation store: a data subtable holds more than 65535 rows");
  int longCount = 0;
  for (const auto& row : fDeltaSets.Rows()) {
    if (row->Count() != columns)
      throw EWriteException("Item variation store: a delta set does not have one value per region");
    // Finds the last column that needs 32 bits in any row. The columns before longCount are
    // already wide, so the scan stops there: {70000, 1, 2} gives 1, and a later {1, 2, 70000}
    // raises it to 3.
    for (int c = row->Count() - 1; c >= longCount; --c)
      if (!FitsInt16(row->Values()[static_cast<size_t>(c)])) {
        longCount = c + 1;
        break;
      }
  }
  const bool longWords = longCount > 0;
  // With long words the narrow columns hold 16 bits, so the columns up to the last 32-bit value
  // are wide; otherwise those up to the last value beyond 8 bits are.
  const int wordCount = longWords ? longCount : fDeltaSets.CalcShortDeltaCount();
  std::vector<uint8_t> out;
  // A first guess of two bytes per value; the buffer grows by itself when long words need more.
  out.reserve(6 + 2 * size_t(columns) + size_t(rowCount) * size_t(columns) * 2);
  const auto put16 = [&](uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  };
  put16(uint32_t(rowCount));
  put16(uint32_t(wordCount) | (longWords ? kLongWords : 0));
  put16(uint32_t(columns));
  for (int32_t r : fRegionIndexes.Items()) {
    if (r < 0 || r > 0xFFFF) throw EWriteException("Item variation store: region index out of range");
    put16(uint32_t(r));
  }
  for (const auto& row : fDeltaSets.Rows()) {
    const auto& v = row->Values();
    for (int c = 0; c < columns; ++c) {
      // Taken as unsigned so that the shifts and casts cut up the two's complement bits: -2 is
      // written as FE in one byte and FF FE in two.
      const uint32_t x = static_cast<uint32_t>(v[static_cast<size_t>(c)]);
      if (c < wordCount) {
        if (longWords) put16(x >> 16);
        put16(x & 0xFFFF);
      } else if (longWords) {
        put16(x & 0xFFFF);
      } else {
        out.push_back(uint8_t(x));
      }
    }
  }
  aStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

// Inserts the columns of aTarget's region indexes that aRegions lacks (with
// zero deltas in aRows) so that aRegions lines up with aTarget.
static void AlignColumns(const TIntegerList& aTarget, TIntegerList& aRegions, TDeltaSets* aRows) {
  // Target {1, 4, 7} and regions {4}: 1 is inserted in front, 4 then matches, and 7 is appended.
  // With target {1, 4} and regions {4, 1} the result is {1, 4, 1}; this surplus is how Merge sees
  // that the lists do not fit.
  for (int i = 0; i < aTarget.Count(); ++i) {
    if (i < aRegions.Count() && aRegions.Get(i) == aTarget.Get(i)) continue;
    aRegions.Insert(i, aTarget.Get(i));
    if (aRows) aRows->InsertZero(i);
  }
}

// Takes over aOther's rows when its regions are some or all of this subtable's, in the same order;
// missing columns get zeros. It returns false, with nothing changed, when aOther has another
// region or another order.
bool TItemVariationDataSubtable::Merge(const TItemVariationDataSubtable& aOther) {
  // The fit is tried on the region indexes alone first, so the rows are copied only when the merge
  // will go through.
  TIntegerList regions(aOther.fRegionIndexes);
  AlignColumns(fRegionIndexes, regions, nullptr);
  if (!regions.Matches(fRegionIndexes)) return false;
  TDeltaSets rows;
  rows.Assign(aOther.fDeltaSets);
  TIntegerList aligned(aOther.fRegionIndexes);
  AlignColumns(fRegionIndexes, aligned, &rows);
  for (auto& row : rows.TakeAll()) fDeltaSets.Add(std::move(row));
  InvalidateSize();
  return true;
}

// Moves the columns with a value beyond 8 bits to the front, because a saved row stores everything
// up to its last wide column wide. For the row {3, 200, 5, -300} the order is {1, 3, 0, 2}, giving
// {200, -300, 3, 5} with 2 wide columns instead of 4.
void TItemVariationDataSubtable::Optimize() {
  const int columns = fRegionIndexes.Count();
  std::vector<int> order;
  order.reserve(size_t(columns));
  // The first pass takes the wide columns and the second the narrow ones, each in their old order.
  for (int pass = 0; pass < 2; ++pass)
    for (int c = 0; c < columns; ++c)
      if (fDeltaSets.IndexFitsInINT8(c) == (pass == 1)) order.push_back(c);
  bool identity = true;
  for (int c = 0; c < columns; ++c) identity = identity && order[size_t(c)] == c;
  if (identity) return;
  TIntegerList regions;
  for (int c : order) regions.Add(fRegionIndexes.Get(c));
  fRegionIndexes.Assign(regions);
  std::vector<int32_t> scratch(size_t(columns), 0);
  for (const auto& row : fDeltaSets.Rows()) {
    auto& v = row->Values();
    // Region indexes and rows are permuted by the same order, so a delta stays with its region.
    // The scratch row keeps values from being overwritten before they are read.
    for (int c = 0; c < columns; ++c) scratch[size_t(c)] = v.at(size_t(order[size_t(c)]));
    v.assign(scratch.begin(), scratch.end());
  }
  InvalidateSize();
}

const std::vector<bool>& TItemVariationDataSubtable::WideColumns() const {
  // 0 means not computed yet: a computed size is at least the 6 bytes of the header.
  if (fOptimizedSubtableSize == 0) CalcOptimizedSubtableSize();
  return fWideColumns;
}

int32_t TItemVariationDataSubtable::OptimizedSubtableSize() const {
  if (fOptimizedSubtableSize == 0) CalcOptimizedSubtableSize();
  return fOptimizedSubtableSize;
}

// Gives the byte size the subtable has once its wide columns stand in front, without moving them,
// and notes which columns those are. With 3 columns, 1 of them wide, and 10 rows: 6 + 2 * 3 + 10 *
// (3 + 1) = 52.
void TItemVariationDataSubtable::CalcOptimizedSubtableSize() const {
  const int columns = fRegionIndexes.Count();
  fWideColumns.assign(size_t(columns), false);
  for (const auto& row : fDeltaSets.Rows()) {
    const auto& v = row->Values();
    // Rows may be shorter or longer than the region list; just the columns both have are looked
    // at.
    const size_t n = std::min(v.size(), size_t(columns));
    for (size_t c = 0; c < n; ++c)
      if (!fWideColumns[c] && !FitsInt8(v[c])) fWideColumns[c] = true;
  }
  const int wide = static_cast<int>(std::count(fWideColumns.begin(), fWideColumns.end(), true));
  fOptimizedSubtableSize = 6 + 2 * columns;
  if (columns > 0) fOptimizedSubtableSize += fDeltaSets.Count() * (columns + wide);
}

// ---- TItemVariationDataSubtables --------------------------------------------

TItemVariationDataSubtable& TItemVariationDataSubtables::Items(int aIndex) const {
  if (!ValidIndex(aIndex)) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return *fItems[static_cast<size_t>(aIndex)];
}

TItemVariationDataSubtable& TItemVariationDataSubtables::Add() {
  fItems.push_back(std::make_unique<TItemVariationDataSubtable>());
  return *fItems.back();
}

void TItemVariationDataSubtables::Add(std::unique_ptr<TItemVariationDataSubtable> aSubtable) {
  fItems.push_back(std::move(aSubtable));
}

void TItemVariationDataSubtables::Delete(int aIndex) {
  // Called for its bounds check, which throws before erase could get an iterator outside the list.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

int TItemVariationDataSubtables::FindEqualRegion(const TIntegerList& aRegionIndexes) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->RegionIndexes().Matches(aRegionIndexes)) return static_cast<int>(i);
  return -1;
}

// aIndexEnd is included in the search, and both ends are clipped to the list.
int TItemVariationDataSubtables::FindEqualSubtable(const TItemVariationDataSubtable& aOther, int aIndexStart,
                                                   int aIndexEnd) const {
  for (int i = std::max(aIndexStart, 0); i <= aIndexEnd && i < Count(); ++i)
    if (fItems[size_t(i)]->Same(aOther)) return i;
  return -1;
}

int TItemVariationDataSubtables::FindOptimalOuterIndex(const TItemVariationDataSubtable& aOther) const {
  // Wide counts are compared in pairs (0 and 1, 2 and 3, and so on), so a row with 3 wide columns
  // may join a subtable with 2. This costs at most one wider column and avoids a subtable for
  // every count. The larger of two counts in a pair is still in that pair, so the subtable stays
  // findable for its own kind.
  const int32_t half = aOther.DeltaSets().CalcShortDeltaCount() / 2;
  // One row needing 32 bits would widen every row of its subtable: rows go
  // only where they keep the subtable's width.
  const auto& rows = aOther.DeltaSets().Rows();
  const bool longWords = std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r->NeedsLongWords(); });
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->RegionIndexes().Matches(aOther.RegionIndexes()) && fItems[i]->ShortDeltaCount() / 2 == half &&
        fItems[i]->NeedsLongWords() == longWords)
      return static_cast<int>(i);
  return -1;
}

// Stricter than FindOptimalOuterIndex: the entry's row has to be wide in the very columns where
// the subtable's first row is, not just have a similar count.
int TItemVariationDataSubtables::FindByOuterIndexAndShortDeltaCount(
    const TItemVariationOptimizeEntry& aEntry) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->RegionIndexes().Matches(aEntry.RegionIndexes()) &&
        fItems[i]->DeltaSets().AddDeltaSetMaintainsOptimizedShortDeltaCount(aEntry.DeltaSet()))
      return static_cast<int>(i);
  return -1;
}

// ---- TVariationRegionList ----------------------------------------------------

TVariationRegion& TVariationRegionList::Items(int aIndex) const {
  if (!ValidIndex(aIndex)) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return *fItems[static_cast<size_t>(aIndex)];
}

int TVariationRegionList::Add(std::unique_ptr<TVariationRegion> aRegion) {
  fItems.push_back(std::move(aRegion));
  return Count() - 1;
}

// Collects the regions in a local list and swaps it in last, so the old list survives an
// exception.
void TVariationRegionList::LoadFromBytes(const uint8_t* aData, size_t aSize, size_t aOffset, int aAxesCount) {
  const TWindow w(aData, aSize);
  w.Check(aOffset, 4, "the region list");
  const uint16_t axisCount = w.U16(aOffset);
  const uint16_t regionCount = w.U16(aOffset + 2);
  if (axisCount != aAxesCount)
    throw EReadException(Format("Item variation store: the region list has %d axes, the font %d",
                                {int(axisCount), aAxesCount}));
  const size_t at = aOffset + 4;
  // Six bytes per axis: start, peak and end at two bytes each. The product is widened first
  // because 65535 * 65535 * 6 does not fit in 32 bits.
  w.Check(at, uint64_t{regionCount} * axisCount * 6, "the region list");
  std::vector<std::unique_ptr<TVariationRegion>> regions;
  regions.reserve(regionCount);
  const auto f2dot14 = [&](size_t p) { return F2Dot14ToDouble(w.I16(p)); };
  for (size_t r = 0; r < regionCount; ++r) {
    auto region = std::make_unique<TVariationRegion>();
    for (size_t a = 0; a < axisCount; ++a) {
      // Regions follow one another, axis by axis: with 3 axes, region 2 and axis 1 start (2 * 3 +
      // 1) * 6 = 42 bytes after the counts.
      const size_t p = at + (r * axisCount + a) * 6;
      region->StartTuple().Add(f2dot14(p));
      region->PeakTuple().Add(f2dot14(p + 2));
      region->EndTuple().Add(f2dot14(p + 4));
    }
    regions.push_back(std::move(region));
  }
  fItems.swap(regions);
}

void TVariationRegionList::LoadFromStream(TStream& aStream, int aAxesCount) {
  const std::vector<uint8_t> bytes = ReadWindow(aStream);
  LoadFromBytes(bytes.data(), bytes.size(), 0, aAxesCount);
}

void TVariationRegionList::SaveToStream(TStream& aStream, int aAxisCount) const {
  TMemoryStream out;
  WriteUInt16BE(out, aAxisCount);
  WriteUInt16BE(out, Count());
  for (const auto& region : fItems)
    for (int a = 0; a < aAxisCount; ++a) {
      WriteF2Dot14(out, region->StartTuple().Get(a));
      WriteF2Dot14(out, region->PeakTuple().Get(a));
      WriteF2Dot14(out, region->EndTuple().Get(a));
    }
  out.SaveToStream(aStream);
}

void TVariationRegionList::SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes) const {
  SaveToStream(aStream, aVariationAxes.Used());
}

int TVariationRegionList::FindEqualRegion(const TVariationRegion& aVariationRegion) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->EqualsEx(aVariationRegion)) return static_cast<int>(i);
  return -1;
}

// ---- TMVValueRecords, TDeltaSetIndexMap, TVarDataOptimizer --------------------

TMVValueRecord& TMVValueRecords::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return *fItems[static_cast<size_t>(aIndex)];
}

TMVValueRecord& TMVValueRecords::Add() {
  fItems.push_back(std::make_unique<TMVValueRecord>());
  return *fItems.back();
}

void TMVValueRecords::SortByTag() {
  // Stable, so records with equal tags keep the order they were added in.
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return TagToULong(PadTag(a->valueTag)) < TagToULong(PadTag(b->valueTag));
  });
}

// The bits needed to write v: 0 gives 0, 5 gives 3, 255 gives 8 and 256 gives 9.
static int SignificantBits(uint32_t v) {
  int bits = 0;
  while (v != 0) {
    ++bits;
    v >>= 1;
  }
  return bits;
}

// First drops repeated entries at the end, for good and from the list itself: readers use the last
// entry for indexes past the end of the map, so {a, b, b, b} can be stored as {a, b}. The
// remaining entries are packed into the smallest whole number of bytes that holds the largest
// outer and inner index.
void TDeltaSetIndexMap::SaveToStream(TStream& aStream) {
  while (fItems.size() > 1 && fItems.back()->EqualIndexes(*fItems[fItems.size() - 2])) fItems.pop_back();
  uint32_t maxOuter = 0, maxInner = 0;
  for (const TVarValueRecord* r : fItems) {
    maxOuter = std::max<uint32_t>(maxOuter, r->deltaSetOuterIndex);
    maxInner = std::max<uint32_t>(maxInner, r->deltaSetInnerIndex);
  }
  const int outerBits = SignificantBits(maxOuter);
  // At least 1, because the format byte stores this number less one.
  const int innerBits = std::max(1, SignificantBits(maxInner));
  // Rounds up to whole bytes: an outer maximum of 5 takes 3 bits and an inner one of 40 takes 6,
  // so 9 bits need (9 - 1) / 8 + 1 = 2 bytes.
  const int entrySize = (outerBits + innerBits - 1) / 8 + 1;
  TMemoryStream out;
  const bool wide = fItems.size() > 0xFFFF;
  WriteUInt8(out, wide ? 1 : 0);
  // Entry size less one above the low four bits, inner bits less one in them: 2 bytes and 6 bits
  // give 1 * 16 + 5 = 0x15.
  WriteUInt8(out, (entrySize - 1) * 16 + innerBits - 1);
  if (wide)
    WriteUInt32BE(out, int64_t(fItems.size()));
  else
    WriteUInt16BE(out, int64_t(fItems.size()));
  // The outer index sits above the inner bits: with 6 of them, outer 5 and inner 40 give 5 * 64 +
  // 40 = 360.
  for (const TVarValueRecord* r : fItems)
    WriteUIntN(out, (int64_t{r->deltaSetOuterIndex} << innerBits) + r->deltaSetInnerIndex, entrySize);
  out.SaveToStream(aStream);
}

// Subtables with the same bytes share one copy. With fOffset 100, a first subtable of 20 bytes
// gets 100, a different second one 120, and a third equal to the first gets 100 again.
int64_t TVarDataOptimizer::GetOffset(const TItemVariationDataSubtable& aSubtable) {
  TMemoryStream bytes;
  aSubtable.SaveToStream(bytes);
  std::string key(bytes.Bytes().begin(), bytes.Bytes().end());
  // The stream's size before the append is where a new subtable will start, so it is recorded
  // before the bytes are written.
  auto [it, added] = fSeen.emplace(std::move(key), fStream.Size());
  if (added) bytes.SaveToStream(fStream);
  return fOffset + it->second;
}

// ---- TItemVariationStore -------------------------------------------------------

namespace {

// The region scalars GetDelta met at each location while a
// TDeltaScalarCacheScope is open on this thread, per location by the
// coordinates' exact bits (so -0 and NaN coordinates find their own entry).
struct TScalarCache {
  static constexpr size_t kMaxLocations = 256;  // beyond, scalars are computed as asked
  struct TLocation {
    std::vector<double> Coordinates;
    std::vector<double> Scalars;  // per region; NaN until computed
  };
  const TItemVariationStore* Store = nullptr;
  std::vector<TLocation> Locations;
  size_t Last = 0;

  // The entry of aTuple, made when missing; null when the cache is full.
  TLocation* Find(const TVarTuple& aTuple, size_t aRegionCount) {
    const std::vector<double>& coordinates = aTuple.Items();
    const size_t count = Locations.size();
    // The same bits as the tuple's (a location has a handful of axes).
    const auto same = [&coordinates](const TLocation& aLocation) {
      if (aLocation.Coordinates.size() != coordinates.size()) return false;
      for (size_t i = 0; i < coordinates.size(); ++i)
        if (std::bit_cast<uint64_t>(aLocation.Coordinates[i]) != std::bit_cast<uint64_t>(coordinates[i])) return false;
      return true;
    };
    // Callers walk a few locations in turn: the search starts at the last one.
    for (size_t k = Last; k < count; ++k)
      if (same(Locations[k])) return &Locations[Last = k];
    // Last may be left over from before Clear emptied the list, hence the second bound.
    for (size_t k = 0; k < Last && k < count; ++k)
      if (same(Locations[k])) return &Locations[Last = k];
    if (count >= kMaxLocations) return nullptr;
    // Growing the list can move its entries, so a pointer from an earlier Find must not be kept;
    // GetDelta holds one for a single call.
    Locations.push_back({coordinates, std::vector<double>(aRegionCount, std::nan(""))});
    Last = count;
    return &Locations.back();
  }
};

// One per thread, so other threads see no cache and compute their scalars directly.
thread_local TScalarCache* tScalarCache = nullptr;

}  // namespace

TDeltaScalarCacheScope::TDeltaScalarCacheScope(const TItemVariationStore& aStore) {
  // An inner scope does not become owner, even for another store; deltas of that store are then
  // computed without a cache.
  if (tScalarCache) return;
  tScalarCache = new TScalarCache;
  tScalarCache->Store = &aStore;
  fOwner = true;
}

// Must run on the thread that opened the scope, since it frees the cache that the current thread
// points to.
TDeltaScalarCacheScope::~TDeltaScalarCacheScope() {
  if (!fOwner) return;
  delete tScalarCache;
  tScalarCache = nullptr;
}

TItemVariationStore::TItemVariationStore() = default;
TItemVariationStore::~TItemVariationStore() = default;

void TItemVariationStore::Clear() {
  if (tScalarCache && tScalarCache->Store == this) tScalarCache->Locations.clear();  // the old regions'
  fVariationRegionList.Clear();
  fItemVariationDataSubtables.Clear();
  fItemVariationOptimizeEntries.clear();
}

void TItemVariationStore::LoadFromStream(TStream& aStream, int aAxesCount) {
  const std::vector<uint8_t> bytes = ReadWindow(aStream);
  const TWindow w(bytes.data(), bytes.size());
  w.Check(0, 8, "the header");
  const uint16_t format = w.U16(0);
  if (format != 1) throw EReadException(Format("Item variation store: unknown format %d", {int(format)}));
  const uint32_t regionListOffset = w.U32(2);
  const uint16_t subtableCount = w.U16(6);
  w.Check(8, uint64_t{subtableCount} * 4, "the subtable offsets");
  TVariationRegionList regions;
  regions.LoadFromBytes(bytes.data(), bytes.size(), regionListOffset, aAxesCount);
  TItemVariationDataSubtables subtables;
  for (size_t i = 0; i < subtableCount; ++i) {
    const uint32_t offset = w.U32(8 + 4 * i);
    TItemVariationDataSubtable& subtable = subtables.Add();
    // A zero offset leaves an empty subtable in place, so the ones after it keep the outer indexes
    // that records use.
    if (offset != 0) subtable.LoadFromBytes(bytes.data(), bytes.size(), offset);
  }
  // The old contents go only here, after all parsing has succeeded.
  Clear();
  for (int i = 0; i < regions.Count(); ++i) {
    auto region = std::make_unique<TVariationRegion>();
    region->Assign(regions.Items(i));
    fVariationRegionList.Add(std::move(region));
  }
  for (auto& s : subtables.List()) fItemVariationDataSubtables.Add(std::move(s));
}

void TItemVariationStore::SaveToStream(TStream& aStream, int aAxisCount) const {
  const int n = fItemVariationDataSubtables.Count();
  if (n > 0xFFFF) throw EWriteException("Item variation store: more than 65535 data subtables");
  TMemoryStream regionList;
  fVariationRegionList.SaveToStream(regionList, aAxisCount);
  const int64_t regionListOffset = 8 + 4 * int64_t{n};
  // Data starts after the 8 byte header, 4 bytes per subtable offset and the region list: 2
  // subtables and a 40 byte list put the list at 16 and the first subtable at 56.
  TVarDataOptimizer optimizer(regionListOffset + regionList.Size());
  TMemoryStream out;
  WriteUInt16BE(out, 1);
  WriteUInt32BE(out, regionListOffset);
  WriteUInt16BE(out, n);
  // Asking for the offsets also fills the optimizer's stream, so this has to come before that
  // stream is written below.
  for (const auto& subtable : fItemVariationDataSubtables.List()) WriteUInt32BE(out, optimizer.GetOffset(*subtable));
  regionList.SaveToStream(out);
  optimizer.Stream().SaveToStream(out);
  out.SaveToStream(aStream);
}

void TItemVariationStore::SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes) const {
  SaveToStream(aStream, aVariationAxes.Used());
}

// Adds up scalar times delta over the row's columns and rounds once at the end: scalars 0.5 and
// 0.25 with deltas 10 and -6 give 3.5, hence 4. Indexes outside the store give 0 instead of an
// exception.
int32_t TItemVariationStore::GetDelta(const TVarTuple& aTuple, int aDeltaOuter, int aDeltaInner) const {
  if (aDeltaOuter == kNoVariation && aDeltaInner == kNoVariation) return 0;
  if (!fItemVariationDataSubtables.ValidIndex(aDeltaOuter)) return 0;
  const TItemVariationDataSubtable& subtable = fItemVariationDataSubtables.Items(aDeltaOuter);
  if (!subtable.DeltaSets().ValidIndex(aDeltaInner)) return 0;
  const auto& values = subtable.DeltaSets().Items(aDeltaInner).Values();
  const auto& regions = subtable.RegionIndexes().Items();
  double sum = 0;
  const size_t n = std::min(values.size(), regions.size());
  TScalarCache::TLocation* cached = nullptr;
  // Cached scalars are filed by region index, which has no meaning in another store, so a scope
  // over a different one is passed by.
  if (tScalarCache && tScalarCache->Store == this)
    cached = tScalarCache->Find(aTuple, static_cast<size_t>(fVariationRegionList.Count()));
  for (size_t j = 0; j < n; ++j) {
    // Checked before the scalar is computed, so zero deltas cost nothing; a column that names no
    // existing region adds nothing.
    if (values[j] == 0 || !fVariationRegionList.ValidIndex(regions[j])) continue;
    double scalar;
    // An entry has room for the regions that existed when it was made; one added since is computed
    // directly.
    if (cached && static_cast<size_t>(regions[j]) < cached->Scalars.size()) {
      double& known = cached->Scalars[static_cast<size_t>(regions[j])];
      if (std::isnan(known)) known = fVariationRegionList.Items(regions[j]).CalcAxisScalar(aTuple, false);
      scalar = known;
    } else {
      scalar = fVariationRegionList.Items(regions[j]).CalcAxisScalar(aTuple, false);
    }
    sum += scalar * values[j];
  }
  return RoundHalfEven(sum);
}

// Like GetDelta, but the caller brings the deltas and the sum is not rounded. A missing subtable
// or too few deltas throw here, where GetDelta would give 0 or use what there is; surplus deltas
// are ignored.
double TItemVariationStore::GetCFF2DeltaExact(const TVarTuple& aTuple, int aDeltaOuter,
                                              const std::vector<double>& aDeltaSet) const {
  if (!fItemVariationDataSubtables.ValidIndex(aDeltaOuter))
    throw EReadException(Format("Item variation store: no data subtable %d", {aDeltaOuter}));
  const auto& regions = fItemVariationDataSubtables.Items(aDeltaOuter).RegionIndexes().Items();
  if (aDeltaSet.size() < regions.size())
    throw EReadException(Format("Item variation store: a blend needs %d deltas, got %d",
                                {int(regions.size()), int(aDeltaSet.size())}));
  double sum = 0;
  for (size_t j = 0; j < regions.size(); ++j) {
    if (aDeltaSet[j] == 0 || !fVariationRegionList.ValidIndex(regions[j])) continue;
    sum += fVariationRegionList.Items(regions[j]).CalcAxisScalar(aTuple, false) * aDeltaSet[j];
  }
  return sum;
}

int32_t TItemVariationStore::GetCFF2Delta(const TVarTuple& aTuple, int aDeltaOuter,
                                          const TDeltaSet& aDeltaSet) const {
  const std::vector<double> deltas(aDeltaSet.Values().begin(), aDeltaSet.Values().end());
  return RoundHalfEven(GetCFF2DeltaExact(aTuple, aDeltaOuter, deltas));
}

void TItemVariationStore::Apply(TFontMaster& aFontMaster, const TMVValueRecord& aValueRecord) const {
  const TVarTuple* tuple = aFontMaster.GetTuple();
  // A master without a tuple has no location to compute deltas for, so its metrics stay as they
  // are.
  if (!tuple) return;
  const int32_t d = GetDelta(*tuple, aValueRecord.deltaSetOuterIndex, aValueRecord.deltaSetInnerIndex);
  if (d != 0) aFontMaster.Metrics().ProcessDelta(aValueRecord.valueTag, d);
}

// The list receives pointers into this store's regions, so they must not be used after Clear or
// another load.
void TItemVariationStore::AllTuples(TVarTupleRefs& aVarTupleList) const {
  for (int i = 0; i < fVariationRegionList.Count(); ++i) {
    const TVariationRegion& r = fVariationRegionList.Items(i);
    aVarTupleList.AddUnique(&r.StartTuple());
    aVarTupleList.AddUnique(&r.PeakTuple());
    aVarTupleList.AddUnique(&r.EndTuple());
  }
}

void TItemVariationStore::ApplicableTuples(int aDeltaOuter, TVarTupleRefs& aVarTupleList) const {
  if (!fItemVariationDataSubtables.ValidIndex(aDeltaOuter)) return;
  const std::vector<int32_t>& indexes = fItemVariationDataSubtables.Items(aDeltaOuter).RegionIndexes().Items();
  // Room for the most this loop can add: start, peak and end of each column's region.
  aVarTupleList.Reserve(3 * static_cast<int>(indexes.size()));
  for (int32_t index : indexes) {
    if (!fVariationRegionList.ValidIndex(index)) continue;
    const TVariationRegion& r = fVariationRegionList.Items(index);
    aVarTupleList.AddUnique(&r.StartTuple());
    aVarTupleList.AddUnique(&r.PeakTuple());
    aVarTupleList.AddUnique(&r.EndTuple());
  }
}

// Gives the index of an equal region, or appends a copy, so the caller's region may go away
// afterwards. Appending leaves the indexes already handed out unchanged.
int TItemVariationStore::ForceRegion(const TVariationRegion& aVariationRegion) {
  const int found = fVariationRegionList.FindEqualRegion(aVariationRegion);
  if (found >= 0) return found;
  auto copy = std::make_unique<TVariationRegion>();
  copy->Assign(aVariationRegion);
  return fVariationRegionList.Add(std::move(copy));
}

// One subtable per thread, reused for row after row and handed out with no regions and a single
// empty row. The next call on the thread empties it again, so its contents must be copied before
// then, as MergeVariation does.
TItemVariationDataSubtable& TItemVariationStore::ScratchRow() {
  thread_local TItemVariationDataSubtable scratch;
  if (scratch.DeltaSets().Count() == 0) scratch.AddDeltaSet();
  scratch.RegionIndexes().Clear();
  scratch.DeltaSets().Items(0).Clear();
  return scratch;
}

namespace {

// The row of one anchor coordinate: per header (aCount of them) its delta
// aDelta(i) rounded to an integer, a column with region aRegion(i) for each
// that is not 0, placed by MergeVariation. False when there is none.
template <class TDelta, class TRegion>
bool StoreAnchorRow(TItemVariationStore& aStore, int aCount, bool aX, TDelta aDelta, TRegion aRegion,
                    TVarValueRecord& aValueRecord) {
  TItemVariationDataSubtable& subtable = TItemVariationStore::ScratchRow();
  TDeltaSet& row = subtable.DeltaSets().Items(0);
  for (int i = 0; i < aCount; ++i) {
    const TPoint delta = aDelta(i).AsPoint();
    const int32_t value = aX ? delta.X : delta.Y;
    // Comes before aRegion(i), which may add a region to the store: a column that is dropped
    // leaves no region behind. Deltas 12, 0 and -4 give the row {12, -4} with two regions.
    if (value == 0) continue;
    subtable.RegionIndexes().Add(aRegion(i));
    row.Add(value);
  }
  // aValueRecord is left untouched in this case.
  if (subtable.RegionIndexes().Count() == 0) return false;
  aStore.MergeVariation(subtable, aValueRecord);
  return true;
}

}  // namespace

bool TItemVariationStore::StoreAnchorVar(TAnchorLayerInterpolator& aInterpolator, int aComponentIndex, bool aX,
                                         TVarValueRecord& aValueRecord) {
  // A header is itself a region, so below it is passed to ForceRegion as it stands.
  const TAnchorVariationHeadersEx& headers = aInterpolator.AnchorVariationHeaders();
  return StoreAnchorRow(
      *this, headers.Count(), aX, [&](int i) { return headers.Items(i)->GetSingleDelta(aComponentIndex); },
      [&](int i) { return ForceRegion(*headers.Items(i)); }, aValueRecord);
}

bool TItemVariationStore::StoreAnchorVar(const TAnchorVariation& aVariation, int aComponentIndex, bool aX,
                                         TVarValueRecord& aValueRecord) {
  return StoreAnchorRow(
      *this, aVariation.HeaderCount(), aX, [&](int i) { return aVariation.Delta(i, aComponentIndex); },
      [&](int i) {
        // Refers to a number the plan keeps, so the index found here is remembered and later
        // anchors with the same region skip the search. It is valid for this store alone, and only
        // while its regions stay.
        int& index = *aVariation.RegionIndexes[size_t(i)];
        if (index < 0) index = ForceRegion(*aVariation.Regions[size_t(i)]);
        return index;
      },
      aValueRecord);
}

// Places row 0 of aSubtable, ignoring further rows, and writes its position to aValueRecord. A
// subtable with the same regions and a similar width is used if there is one, and an equal row in
// it is shared, so equal variations end up with the same pair of indexes.
void TItemVariationStore::MergeVariation(const TItemVariationDataSubtable& aSubtable, TVarValueRecord& aValueRecord) {
  // Nothing varies, so the record gets the pair for which GetDelta returns 0 at once, and the
  // store does not grow.
  if (aSubtable.RegionIndexes().Count() == 0 || aSubtable.DeltaSets().Count() == 0 ||
      aSubtable.DeltaSets().Items(0).AllZero()) {
    aValueRecord.deltaSetOuterIndex = kNoVariation;
    aValueRecord.deltaSetInnerIndex = kNoVariation;
    return;
  }
  int outer = fItemVariationDataSubtables.FindOptimalOuterIndex(aSubtable);
  if (outer < 0) {
    // Stops at 65535 subtables, so the largest outer index is 65534 and the cast to 16 bits below
    // loses nothing. The row limit does the same for the inner index.
    if (fItemVariationDataSubtables.Count() >= 0xFFFF)
      throw EWriteException("Item variation store: more than 65535 data subtables");
    AddSubtable().RegionIndexes().Assign(aSubtable.RegionIndexes());
    outer = fItemVariationDataSubtables.Count() - 1;
  }
  TItemVariationDataSubtable& target = fItemVariationDataSubtables.Items(outer);
  const TDeltaSet& row = aSubtable.DeltaSets().Items(0);
  int inner = target.FindEqualSet(row);
  if (inner < 0) {
    if (target.DeltaSets().Count() >= 0xFFFF)
      throw EWriteException("Item variation store: a data subtable holds more than 65535 rows");
    // Copies the values, since aSubtable may be the scratch row that the next call empties.
    target.AddDeltaSet().Assign(row);
    inner = target.DeltaSets().Count() - 1;
  }
  aValueRecord.deltaSetOuterIndex = static_cast<uint16_t>(outer);
  aValueRecord.deltaSetInnerIndex = static_cast<uint16_t>(inner);
}

TItemVariationDataSubtable& TItemVariationStore::AddSubtable() { return fItemVariationDataSubtables.Add(); }

// Takes ownership of the entry and just stores it; Clear drops the collected entries together with
// the rest.
void TItemVariationStore::CollectVariation(std::unique_ptr<TItemVariationOptimizeEntry> aEntry) {
  fItemVariationOptimizeEntries.push_back(std::move(aEntry));
}

}  // namespace vc
