/*
 * Converts format-14 cmap subtables between their stored form and a flat list of sequences.
 * Reading takes in the selector records first, then follows each record's two offsets and collects
 * the sequences in a local list that joins the target at the end. Writing sorts a copy of the flat
 * list, regroups it by selector into default and non-default lists, and emits fixed-size records
 * followed by the lists they point to. The regrouping relies on the sort: ranges merge and
 * repeated pairs are found through neighbouring items.
 */
#include "tables/table_cmap_uvs.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Sequences one selector record, and one subtable, may yield: one per code
// point.
constexpr int64_t kMaxSequences = 0x110000;

// A count of exactly 0x110000 still passes. Callers check before they append, so the list never
// grows past the limit.
void CheckSequenceCount(int64_t aCount) {
  if (aCount > kMaxSequences) throw EReadException("cmap format 14: too many variation sequences");
}

// Moves to aSubTableStart + aOffset, which must leave room for a 32-bit
// count.
void SeekList(TStream& aStream, int64_t aSubTableStart, uint32_t aOffset) {
  // The sum is 64-bit, so a large 32-bit offset cannot wrap round to a position inside the table.
  const int64_t position = aSubTableStart + aOffset;
  if (position + 4 > aStream.Size()) throw EReadException("cmap format 14: list outside the table");
  aStream.SetPosition(position);
}

}  // namespace

// ---- lists -------------------------------------------------------------

const TVariationSequence& TUnicodeVariationSequences::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return Items[static_cast<size_t>(aIndex)];
}

void TUnicodeVariationSequences::AddSequence(int32_t aBase, int32_t aSelector, int32_t aGlyphIndex) {
  Items.push_back({aBase, aSelector, aGlyphIndex});
}

void TUnicodeVariationSequences::SortForExport() {
  // The sort must be stable: WriteCmapFormat14 keeps the first of several equal pairs, which has
  // to be the one added first.
  std::stable_sort(Items.begin(), Items.end(), [](const TVariationSequence& a, const TVariationSequence& b) {
    return a.Selector != b.Selector ? a.Selector < b.Selector : a.Base < b.Base;
  });
}

// Needs ascending bases to find long runs. Bases 0x4E00, 0x4E01, 0x4E03 from index 0 give start
// 0x4E00 with 1 additional and leave aIndex at 2; the next call gives 0x4E03 with 0.
void TDefaultUVS::GetRecord(int& aIndex, int32_t& vStartUnicodeValue, int32_t& vAdditionalCount) const {
  vStartUnicodeValue = Items[static_cast<size_t>(aIndex)].Base;
  vAdditionalCount = 0;
  ++aIndex;
  // The additional count is written as one byte, hence the stop at 255. A run of 300 consecutive
  // bases becomes a range of 256 (additional 255) and one of 44 (additional 43).
  while (aIndex < Count() && vAdditionalCount < 255 &&
         static_cast<int64_t>(Items[static_cast<size_t>(aIndex)].Base) ==
             static_cast<int64_t>(vStartUnicodeValue) + vAdditionalCount + 1) {
    ++vAdditionalCount;
    ++aIndex;
  }
}

void TExportSel::AddSequence(int32_t aBase, int32_t aGlyphIndex) {
  // Glyph 0 counts as a glyph of its own, so it goes to the non-default list.
  if (aGlyphIndex < 0)
    DefaultUVS.AddSequence(aBase);
  else
    NonDefaultUVS.AddSequence(aBase, aGlyphIndex);
}

// The pointer refers into Items and stays valid only until an entry is appended.
TExportSel* TExportUVS::GetExportSel(int32_t aSelector) {
  for (TExportSel& entry : Items)
    if (entry.Selector == aSelector) return &entry;
  return nullptr;
}

void TExportUVS::AddSequence(int32_t aBase, int32_t aSelector, int32_t aGlyphIndex) {
  TExportSel* entry = GetExportSel(aSelector);
  if (!entry) entry = &Items.emplace_back(aSelector);
  entry->AddSequence(aBase, aGlyphIndex);
}

// ---- format 14 -----------------------------------------------------------

void ReadCmapFormat14(TStream& aStream, int64_t aSubTableStart, TUnicodeVariationSequences& aTarget) {
  ReadUInt32BE(aStream);  // length
  const uint32_t numRecords = ReadUInt32BE(aStream);
  // A selector record takes 3 + 4 + 4 = 11 bytes. Checking before the vector is sized keeps a
  // large count in a short stream from causing a large allocation.
  aStream.CheckRemaining(11 * static_cast<int64_t>(numRecords));
  struct TSelectorRecord {
    uint32_t Selector;
    uint32_t DefaultOffset;
    uint32_t NonDefaultOffset;
  };
  // All records are read before any list, because following the offsets moves the stream away from
  // the record array.
  std::vector<TSelectorRecord> records(numRecords);
  for (TSelectorRecord& record : records) {
    record.Selector = ReadUInt24BE(aStream);
    record.DefaultOffset = ReadUInt32BE(aStream);
    record.NonDefaultOffset = ReadUInt32BE(aStream);
  }

  std::vector<TVariationSequence> sequences;
  for (const TSelectorRecord& record : records) {
    const int32_t selector = static_cast<int32_t>(record.Selector);
    // Counts the default sequences of this record; the non-default count is added to it below, so
    // both lists share one limit.
    int64_t fromRecord = 0;
    if (record.DefaultOffset != 0) {
      SeekList(aStream, aSubTableStart, record.DefaultOffset);
      const uint32_t numRanges = ReadUInt32BE(aStream);
      aStream.CheckRemaining(4 * static_cast<int64_t>(numRanges));
      for (uint32_t i = 0; i < numRanges; ++i) {
        const int32_t start = static_cast<int32_t>(ReadUInt24BE(aStream));
        const int32_t additional = ReadUInt8(aStream);
        // The start itself counts too: additional 0 yields one sequence, 255 yields 256. Four
        // stored bytes can thus expand to 256 items, which the remaining-bytes check above does
        // not limit.
        fromRecord += additional + 1;
        CheckSequenceCount(fromRecord);
        CheckSequenceCount(static_cast<int64_t>(sequences.size()) + additional + 1);
        for (int32_t value = start; value <= start + additional; ++value)
          sequences.push_back({value, selector, -value});
      }
    }
    if (record.NonDefaultOffset != 0) {
      SeekList(aStream, aSubTableStart, record.NonDefaultOffset);
      const uint32_t numMappings = ReadUInt32BE(aStream);
      aStream.CheckRemaining(5 * static_cast<int64_t>(numMappings));
      CheckSequenceCount(fromRecord + numMappings);
      CheckSequenceCount(static_cast<int64_t>(sequences.size()) + numMappings);
      for (uint32_t i = 0; i < numMappings; ++i) {
        const int32_t value = static_cast<int32_t>(ReadUInt24BE(aStream));
        const int32_t glyph = ReadUInt16BE(aStream);
        sequences.push_back({value, selector, glyph});
      }
    }
  }
  // The target is touched only here, after every read and check has passed.
  aTarget.Items.insert(aTarget.Items.end(), sequences.begin(), sequences.end());
}

void WriteCmapFormat14(TStream& aStream, int64_t aSubTableStart, const TUnicodeVariationSequences& aSequences) {
  TUnicodeVariationSequences sorted;
  sorted.Items = aSequences.Items;
  sorted.SortForExport();
  TExportUVS selectors;
  // Points into sorted.Items, which must not change during the loop. Comparing with the last kept
  // item is enough because sorting puts equal pairs side by side.
  const TVariationSequence* previous = nullptr;
  for (const TVariationSequence& sequence : sorted.Items) {
    // A repeated pair would break the ascending order the format asks for.
    if (previous && previous->Selector == sequence.Selector && previous->Base == sequence.Base) continue;
    selectors.AddSequence(sequence.Base, sequence.Selector, sequence.GlyphIndex);
    previous = &sequence;
  }

  WriteUInt32BE(aStream, 0);  // length, patched below
  WriteUInt32BE(aStream, selectors.Count());
  // Offsets count from the subtable start: 2 bytes format, 4 length, 4 record count, then 11 per
  // record. One selector puts the first list at 21; if that is a default list with a single range
  // (4 + 4 bytes), the non-default list follows at 29.
  int64_t dataOffset = 10 + 11 * static_cast<int64_t>(selectors.Count());
  // The selector records first, then the lists they point to.
  TMemoryStream data;
  for (const TExportSel& entry : selectors.Items) {
    WriteUInt24BE(aStream, entry.Selector);
    if (entry.DefaultUVS.Count() > 0) {
      // The size of data before the list is appended is where the list will start, so the offset
      // must be written first.
      WriteUInt32BE(aStream, dataOffset + data.Size());
      // Ranges go to their own stream because their number, which precedes them, is known only
      // after merging.
      TMemoryStream ranges;
      int64_t numRanges = 0;
      // GetRecord moves index past the items it merged; the loop header counts only the ranges.
      for (int index = 0; index < entry.DefaultUVS.Count(); ++numRanges) {
        int32_t start = 0;
        int32_t additional = 0;
        entry.DefaultUVS.GetRecord(index, start, additional);
        WriteUInt24BE(ranges, start);
        WriteUInt8(ranges, additional);
      }
      WriteUInt32BE(data, numRanges);
      ranges.SaveToStream(data);
    } else {
      WriteUInt32BE(aStream, 0);
    }
    if (entry.NonDefaultUVS.Count() > 0) {
      WriteUInt32BE(aStream, dataOffset + data.Size());
      WriteUInt32BE(data, entry.NonDefaultUVS.Count());
      for (const TNonDefaultUVSItem& item : entry.NonDefaultUVS.Items) {
        WriteUInt24BE(data, item.Base);
        WriteUInt16BE(data, item.GlyphIndex);
      }
    } else {
      WriteUInt32BE(aStream, 0);
    }
  }
  data.SaveToStream(aStream);
  const int64_t end = aStream.Position();
  // The length field follows the 2-byte format. Afterwards the stream returns to the end, so that
  // the caller can go on writing there.
  aStream.SetPosition(aSubTableStart + 2);
  WriteUInt32BE(aStream, end - aSubTableStart);
  aStream.SetPosition(end);
}

}  // namespace vc
