/*
 * Reads, edits and writes kerning pairs, held as one flat list however many subtables the file
 * has. A load accepts plain horizontal format 0 subtables, sorts each one, merges it into the
 * pairs so far and reports what it skips or corrects; the fields are replaced only at the end.
 * Edits append to the list and clear fPairsAreSorted, which the sorting methods and the save
 * consult to avoid needless sorts. Saving works on a sorted copy without duplicates, split into
 * subtables of limited size. Two further methods exchange bare pair lists, one of them filtered by
 * a glyph selection.
 */
#include "tables/table_kern.h"

#include <algorithm>

#include "fontdata/unit_warning_collector.h"
#include "model/selected_glyph_list.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

constexpr int64_t kTableHeaderSize = 4;
constexpr int64_t kSubtableHeaderSize = 6;
constexpr int64_t kFormat0HeaderSize = 14;  // subtable header and the binary-search header
constexpr int64_t kPairSize = 6;

// Coverage flags of a version-0 subtable (low byte).
constexpr uint16_t kCoverageHorizontal = 0x01;
constexpr uint16_t kCoverageMinimum = 0x02;
constexpr uint16_t kCoverageCrossStream = 0x04;
constexpr uint16_t kCoverageOverride = 0x08;

// Orders by left glyph, then right, and ignores the value. Pairs with the same glyphs therefore
// compare equal, and a stable sort keeps them in list order, which decides which duplicate
// survives.
bool PairLess(const TKerningPairEx& a, const TKerningPairEx& b) {
  return a.Left != b.Left ? a.Left < b.Left : a.Right < b.Right;
}

bool SameGlyphs(const TKerningPairEx& a, const TKerningPairEx& b) { return a.Left == b.Left && a.Right == b.Right; }

// The binary-search fields for aCount entries of aSize bytes, unbounded (a
// damaged count may ask for values beyond 16 bits).
struct TSearchFields {
  int64_t SearchRange = 0;
  int64_t EntrySelector = 0;
  int64_t RangeShift = 0;
};

TSearchFields SearchFieldsFor(int64_t aCount, int64_t aSize) {
  TSearchFields f;
  // With no entries all three fields stay 0, so a subtable without pairs is expected to store
  // zeros.
  if (aCount <= 0) return f;
  int64_t power = 1;
  // Finds the largest power of two not above the count. For 10 pairs of 6 bytes: power 8,
  // EntrySelector 3, SearchRange 48 and RangeShift 60 - 48 = 12.
  while (power * 2 <= aCount) {
    power *= 2;
    ++f.EntrySelector;
  }
  f.SearchRange = power * aSize;
  f.RangeShift = aCount * aSize - f.SearchRange;
  return f;
}

// Collects the reports of one load: each goes to the warning collector and
// into the list the table keeps.
class TReports {
public:
  void Add(const std::string& aFormat, const TVarRecs& aArgs) {
    std::string text = Format(aFormat, aArgs);
    TWarningCollector::Add(text);
    fTexts.push_back(std::move(text));
  }
  // Returned by mutable reference so that the load can move the texts into the table once it has
  // finished.
  std::vector<std::string>& Texts() { return fTexts; }

private:
  std::vector<std::string> fTexts;
};

// Stable-sorts aPairs and keeps the first of pairs with the same glyphs,
// reporting each one dropped.
void SortAndDropDuplicates(std::vector<TKerningPairEx>& aPairs, bool aSorted, TReports& aReports) {
  if (aPairs.size() < 2) return;
  // aSorted must be true only when the list really is in PairLess order: the loop below compares
  // neighbours and would miss duplicates that lie apart.
  if (!aSorted) std::stable_sort(aPairs.begin(), aPairs.end(), PairLess);
  size_t kept = 1;
  for (size_t i = 1; i < aPairs.size(); ++i) {
    // Compares with the last pair kept, not the previous element, so a run of three equal pairs
    // keeps the first and reports two. Kept pairs move down over the dropped ones, and resize cuts
    // off the rest.
    if (SameGlyphs(aPairs[i], aPairs[kept - 1])) {
      aReports.Add("kern table has same kerning pair twice (%d, %d) (or more).",
                   {int64_t{aPairs[i].Left}, int64_t{aPairs[i].Right}});
      continue;
    }
    aPairs[kept++] = aPairs[i];
  }
  aPairs.resize(kept);
}

// Merges the sorted, duplicate-free pairs of a later subtable into the
// sorted, duplicate-free pairs read so far: a pair in both adds up, or takes
// the later value when aOverride. A sum beyond the 16-bit field is clamped
// and reported.
std::vector<TKerningPairEx> MergeSubtable(const std::vector<TKerningPairEx>& aSoFar,
                                          const std::vector<TKerningPairEx>& aLater, bool aOverride,
                                          TReports& aReports) {
  std::vector<TKerningPairEx> merged;
  merged.reserve(aSoFar.size() + aLater.size());
  size_t i = 0, j = 0;
  while (i < aSoFar.size() || j < aLater.size()) {
    // The exhausted-list tests come before the comparisons, which keeps both indexes in bounds.
    // When neither list's pair sorts before the other's, both name the same glyphs and are
    // combined below.
    if (j == aLater.size() || (i < aSoFar.size() && PairLess(aSoFar[i], aLater[j]))) {
      merged.push_back(aSoFar[i++]);
    } else if (i == aSoFar.size() || PairLess(aLater[j], aSoFar[i])) {
      merged.push_back(aLater[j++]);
    } else {
      TKerningPairEx pair = aLater[j];
      if (!aOverride) {
        // Added in 32 bits so the overflow is visible: 30000 + 5000 = 35000 is kept as 32767 and
        // reported. With more subtables the clamped value is what the next one adds to.
        const int32_t sum = int32_t{aSoFar[i].Value} + int32_t{aLater[j].Value};
        pair.Value = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        if (pair.Value != sum)
          aReports.Add("kern pair (%d, %d) adds up to %d over its subtables, kept as %d.",
                       {int64_t{pair.Left}, int64_t{pair.Right}, int64_t{sum}, int64_t{pair.Value}});
      }
      merged.push_back(pair);
      ++i;
      ++j;
    }
  }
  return merged;
}

}  // namespace

TTableKern::TTableKern(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("kern"), "TTableKern"); }

TKerningPairEx* TTableKern::Get(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  // Points into the vector's storage, so adding or removing pairs can invalidate it.
  return &fPairs[static_cast<size_t>(aIndex)];
}

// Shares the bounds check of the other overload; the cast changes nothing in the table, and the
// result is const again.
const TKerningPairEx* TTableKern::Get(int aIndex) const { return const_cast<TTableKern*>(this)->Get(aIndex); }

void TTableKern::Clear() {
  fPairs.clear();
  // An empty list counts as sorted, so the next sort or save has nothing to do.
  fPairsAreSorted = true;
}

void TTableKern::AddKerningPairNew(int64_t aGlyphLeft, int64_t aGlyphRight, int64_t aKernValue) {
  if (!IsUInt16Range(aGlyphLeft) || !IsUInt16Range(aGlyphRight))
    RaiseFontExceptionFmt("Kerning pair (%d, %d): a glyph index outside 0..65535.", {aGlyphLeft, aGlyphRight});
  if (!IsInt16Range(aKernValue))
    RaiseFontExceptionFmt("Kerning pair (%d, %d): the value %d lies outside -32768..32767.",
                          {aGlyphLeft, aGlyphRight, aKernValue});
  // A full list ignores the pair without an error. The range checks come first, so a bad pair
  // raises even then.
  if (Count() >= kMaxPairs) return;
  fPairs.push_back(TKerningPairEx{static_cast<uint16_t>(aGlyphLeft), static_cast<uint16_t>(aGlyphRight),
                                  static_cast<int16_t>(aKernValue)});
  // Cleared without comparing against the previous pair, even if the new one happens to fall in
  // order; equal glyphs are accepted here and dealt with by RemoveDuplicates or the save.
  fPairsAreSorted = false;
}

void TTableKern::SortPairs() {
  if (fPairsAreSorted) return;
  std::stable_sort(fPairs.begin(), fPairs.end(), PairLess);
  fPairsAreSorted = true;
}

void TTableKern::RemoveDuplicates() {
  // Dropped pairs reach the warning collector, but this local list is discarded, so the reports
  // kept from the last load stay as they are.
  TReports reports;
  SortAndDropDuplicates(fPairs, fPairsAreSorted, reports);
  fPairsAreSorted = true;
}

int TTableKern::KerningPairIndex(int aKerningLeft, int aKerningRight) const {
  // A linear search, because the list may be unsorted; among duplicates it finds the first in list
  // order.
  for (size_t i = 0; i < fPairs.size(); ++i)
    if (fPairs[i].Left == aKerningLeft && fPairs[i].Right == aKerningRight) return static_cast<int>(i);
  return -1;
}

void TTableKern::Remove(const TKerningPairEx* aKerningPair) {
  // Goes by address, not by glyphs: a copy of a pair held elsewhere removes nothing. Erasing keeps
  // the order of the others, so the sorted flag stays valid.
  if (fPairs.empty() || aKerningPair < fPairs.data() || aKerningPair >= fPairs.data() + fPairs.size()) return;
  fPairs.erase(fPairs.begin() + (aKerningPair - fPairs.data()));
}

// ---------------------------------------------------------------- the table

void TTableKern::LoadFromStream(TStream& aStream) {
  TReports reports;
  // Subtable offsets count from the position at entry, while the limit is the end of the stream;
  // the table therefore has to be the last thing in aStream.
  const int64_t start = aStream.GetPosition();
  const int64_t end = aStream.GetSize();
  const uint16_t version = ReadUInt16BE(aStream);
  const uint16_t nTables = ReadUInt16BE(aStream);

  std::vector<TKerningPairEx> pairs;
  int64_t subtableStart = start + kTableHeaderSize;
  for (int index = 0; index < nTables; ++index) {
    // Written as a subtraction from the end, and repeated for each subtable, since a stored length
    // may have moved the start past the end. Pairs gathered before the break are kept.
    if (end - subtableStart < kSubtableHeaderSize) {
      reports.Add("Kern subtable %d of %d lies beyond the end of the table.", {int64_t{index}, int64_t{nTables}});
      break;
    }
    aStream.SetPosition(subtableStart);
    const uint16_t subtableVersion = ReadUInt16BE(aStream);
    const uint16_t length = ReadUInt16BE(aStream);
    const uint16_t coverage = ReadUInt16BE(aStream);
    const int format = coverage >> 8;
    // Starts as the stored length and is used to step over a skipped subtable; only a format 0
    // subtable that is read can replace it below.
    int64_t extent = length;

    if (format != 0) {
      reports.Add(format == 2 ? "Unsupported Kern FormatType %d Version %d." : "Unknown Kern FormatType %d Version %d.",
                  {int64_t{format}, int64_t{subtableVersion}});
    } else if (subtableVersion != 0) {
      reports.Add("Unsupported Kern SubtableVersion: FormatType %d SubtableVersion %d.",
                  {int64_t{format}, int64_t{subtableVersion}});
    } else if ((coverage & (kCoverageHorizontal | kCoverageMinimum | kCoverageCrossStream)) != kCoverageHorizontal) {
      reports.Add("Kern subtable %d with coverage %d is not plain horizontal kerning and is not read.",
                  {int64_t{index}, int64_t{coverage}});
    } else {
      if (end - subtableStart < kFormat0HeaderSize) {
        reports.Add("Kern subtable %d lies beyond the end of the table.", {int64_t{index}});
        break;
      }
      const uint16_t nPairs = ReadUInt16BE(aStream);
      const uint16_t searchRange = ReadUInt16BE(aStream);
      const uint16_t entrySelector = ReadUInt16BE(aStream);
      const uint16_t rangeShift = ReadUInt16BE(aStream);
      // The stored search fields are only compared and reported; the pairs are read by count
      // whatever these fields say.
      const TSearchFields expected = SearchFieldsFor(nPairs, kPairSize);
      if (searchRange != expected.SearchRange)
        reports.Add("Integrity: Kern SubtableFormat0 SearchRange not correct (%d should be %d).",
                    {int64_t{searchRange}, expected.SearchRange});
      if (entrySelector != expected.EntrySelector)
        reports.Add("Integrity: Kern SubtableFormat0 EntrySelector not correct (%d should be %d).",
                    {int64_t{entrySelector}, expected.EntrySelector});
      if (rangeShift != expected.RangeShift)
        reports.Add("Integrity: Kern SubtableFormat0 RangeShift not correct (%d should be %d).",
                    {int64_t{rangeShift}, expected.RangeShift});

      // The size the pair count gives wins over the stored length when the
      // length is that size cut to 16 bits, and for a lone subtable.
      const int64_t size = kFormat0HeaderSize + kPairSize * nPairs;
      // The length field wraps for large subtables: 10,921 pairs need 14 + 65,526 = 65,540 bytes,
      // stored as 4. That matches the size cut to 16 bits, so the computed size is used. In a
      // table of several subtables, any other mismatch keeps the stored length.
      if (length != size) {
        if ((size & 0xFFFF) == length || nTables == 1) {
          extent = size;
        } else {
          reports.Add("Kern subtable %d has a length of %d bytes for %d pairs.",
                      {int64_t{index}, int64_t{length}, int64_t{nPairs}});
        }
      }
      // A length below 14 would give a negative count, hence the lower bound of 0. For example, 3
      // pairs with a stored length of 20 in a table of two subtables leave (20 - 14) / 6 = 1
      // readable pair.
      const int64_t inSubtable = std::max<int64_t>(extent - kFormat0HeaderSize, 0) / kPairSize;
      const int64_t inTable = (end - subtableStart - kFormat0HeaderSize) / kPairSize;
      // The smallest of the three limits sizes the vector and the loop, so neither a large count
      // nor a large length leads to reads past the stream's end.
      const int64_t readable = std::min({int64_t{nPairs}, inSubtable, inTable});
      if (readable < nPairs)
        reports.Add("Kern subtable %d ends after %d of its %d pairs.",
                    {int64_t{index}, readable, int64_t{nPairs}});

      std::vector<TKerningPairEx> subtablePairs(static_cast<size_t>(readable));
      for (TKerningPairEx& pair : subtablePairs) {
        pair.Left = ReadUInt16BE(aStream);
        pair.Right = ReadUInt16BE(aStream);
        pair.Value = ReadInt16BE(aStream);
      }
      // MergeSubtable needs both inputs sorted and free of duplicates, so file order is not relied
      // on. Duplicates inside one subtable keep the first value; only pairs from different
      // subtables add up.
      SortAndDropDuplicates(subtablePairs, false, reports);
      pairs = pairs.empty() ? std::move(subtablePairs)
                            : MergeSubtable(pairs, subtablePairs, (coverage & kCoverageOverride) != 0, reports);
    }

    // An extent shorter than the header cannot lead to the next subtable, and 0 would read the
    // same one again, so the walk stops here.
    if (extent < kSubtableHeaderSize) {
      reports.Add("Kern subtable %d has a length of %d bytes.", {int64_t{index}, extent});
      break;
    }
    subtableStart += extent;
  }
  // The list is sorted, so the pairs cut off are those with the highest glyph indexes.
  if (pairs.size() > static_cast<size_t>(kMaxPairs)) pairs.resize(kMaxPairs);

  // All reading is done by now, so an exception raised above leaves the previous version, pairs
  // and reports in place. The version is stored as read, without a check.
  Version = version;
  fPairs = std::move(pairs);
  fPairsAreSorted = true;
  fLoadReports = std::move(reports.Texts());
}

void TTableKern::SaveToStream(TStream& aStream) const {
  // Works on a copy because the method is const: the table's own order, duplicates and flag stay
  // as they are.
  std::vector<TKerningPairEx> pairs = fPairs;
  if (!fPairsAreSorted) std::stable_sort(pairs.begin(), pairs.end(), PairLess);
  // Removes only neighbours, so it depends on the sort above. The first of equal pairs stays,
  // which is the one that comes earliest in the list.
  pairs.erase(std::unique(pairs.begin(), pairs.end(), SameGlyphs), pairs.end());

  TMemoryStream scratch;
  if (pairs.empty()) {
    // Only an empty list writes the held version; with pairs the version is 0, to match the
    // subtable layout written below.
    WriteUInt16BE(scratch, Version);
    WriteUInt16BE(scratch, 0);
  } else {
    // Rounds up, so a remainder gets a subtable of its own and an exact multiple adds no empty
    // one.
    const size_t subtables = (pairs.size() + kMaxPairsPerSubtable - 1) / kMaxPairsPerSubtable;
    WriteUInt16BE(scratch, 0);
    WriteUInt16BE(scratch, static_cast<int64_t>(subtables));
    for (size_t first = 0; first < pairs.size(); first += kMaxPairsPerSubtable) {
      const size_t count = std::min(pairs.size() - first, static_cast<size_t>(kMaxPairsPerSubtable));
      const TBinarySearchHeader search = CalcBinarySearchHeader(static_cast<int64_t>(count), kPairSize);
      WriteUInt16BE(scratch, 0);
      // The field has 16 bits, and 14 + 6 * 10,920 = 65,534 is the largest size that fits, which
      // bounds what kMaxPairsPerSubtable may be.
      WriteUInt16BE(scratch, kFormat0HeaderSize + kPairSize * static_cast<int64_t>(count));
      WriteUInt16BE(scratch, kCoverageHorizontal);
      WriteUInt16BE(scratch, static_cast<int64_t>(count));
      WriteUInt16BE(scratch, search.searchRange);
      WriteUInt16BE(scratch, search.entrySelector);
      WriteUInt16BE(scratch, search.rangeShift);
      for (size_t i = first; i < first + count; ++i) {
        WriteUInt16BE(scratch, pairs[i].Left);
        WriteUInt16BE(scratch, pairs[i].Right);
        WriteInt16BE(scratch, pairs[i].Value);
      }
    }
  }
  scratch.SaveToStream(aStream);
}

// ---------------------------------------------------------------- pair lists

void TTableKern::LoadKerningPairsFromStream(TStream& aStream) {
  const uint16_t count = ReadUInt16BE(aStream);
  // Tested before the vector is allocated and filled, so a short stream raises with the table
  // unchanged.
  aStream.CheckRemaining(int64_t{count} * kPairSize);
  std::vector<TKerningPairEx> read(count);
  for (TKerningPairEx& pair : read) {
    pair.Left = ReadUInt16BE(aStream);
    pair.Right = ReadUInt16BE(aStream);
    pair.Value = ReadInt16BE(aStream);
  }
  // Appends to the existing pairs instead of replacing them. The values come from 16-bit fields,
  // so the range checks cannot raise, but pairs beyond kMaxPairs are dropped silently.
  for (const TKerningPairEx& pair : read) AddKerningPairNew(pair.Left, pair.Right, pair.Value);
}

void TTableKern::SaveKerningPairsToStream(TStream& aStream, const TSelectedGlyphList& aSelectedGlyphList) const {
  TMemoryStream scratch;
  // Holds the place of the count, which is known only after filtering and is written over it
  // below.
  WriteUInt16BE(scratch, 0);
  int64_t count = 0;
  // Runs from the last pair to the first, so loading the result appends the pairs in reverse
  // order.
  for (auto it = fPairs.rbegin(); it != fPairs.rend(); ++it) {
    // One selected glyph is enough, left or right; a pair is skipped only when neither is
    // selected.
    if (!aSelectedGlyphList.GetSelected(it->Left) && !aSelectedGlyphList.GetSelected(it->Right)) continue;
    WriteUInt16BE(scratch, it->Left);
    WriteUInt16BE(scratch, it->Right);
    WriteInt16BE(scratch, it->Value);
    ++count;
  }
  scratch.SetPosition(0);
  WriteUInt16BE(scratch, count);
  scratch.SaveToStream(aStream);
}

}  // namespace vc
