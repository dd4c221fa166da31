#pragma once
// The `hmtx` table: one advance width and left side bearing per glyph, in
// glyph order.
//
// The file form keeps its two counts in other tables: the number of long
// records (advance and bearing) in `hhea`, the glyph count in `maxp`. The
// importer primes both before LoadFromStream (SetNumberOfHMetrics,
// InitializeNumGlyphs); the exporter appends one entry per glyph, calls
// UpdateNumberOfHMetrics and copies the count into `hhea` before writing.
//
// The layout helpers at the end are shared with `vmtx`, whose file form is
// the same with heights and top side bearings.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"

namespace vc {

class TTableHmtx : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableHmtx with tag <tag>" for
  // any tag but "hmtx". The table starts empty, with AllowRepeatLastWidth.
  explicit TTableHmtx(const TTag& aTag = TTag("hmtx"));

  void Clear() { HmtxMetricsList.clear(); }
  int Count() const { return static_cast<int>(HmtxMetricsList.size()); }

  // The glyph count LoadFromStream reads. The Add members leave it alone;
  // Insert and Delete raise and lower it.
  uint16_t NumGlyphs() const { return fNumGlyphs; }
  void InitializeNumGlyphs(uint16_t aValue) { fNumGlyphs = aValue; }

  // How many entries are stored with their advance (the rest repeat the
  // last stored advance). Set by the reader before loading; recomputed by
  // UpdateNumberOfHMetrics and by every save.
  uint16_t NumberOfHMetrics() const { return FnumberOfHMetrics; }
  void SetNumberOfHMetrics(uint16_t aValue) { FnumberOfHMetrics = aValue; }

  // Whether a final run of equal advances may be stored once (TrueType
  // outlines); the exporter clears it for CFF-flavoured outlines, which
  // store every advance.
  bool AllowRepeatLastWidth() const { return fAllowRepeatLastWidth; }
  void SetAllowRepeatLastWidth(bool aValue) { fAllowRepeatLastWidth = aValue; }

  void Add(const THmtxMetrics& aMetrics) { HmtxMetricsList.push_back(aMetrics); }
  // Appends an entry (left side bearing first). A negative advance stores
  // 0; an advance above 65535 or a bearing outside -32768 .. 32767 raises
  // FontException "AddHorizontalMetrics" and appends nothing.
  void AddHorizontalMetrics(int64_t aLeftSideBearing, int64_t aAdvanceWidth);
  // Inserts a zeroed entry before aGlyphIndex (0 .. Count) and raises the
  // glyph count. Raises FontException "Insert" for an index outside that
  // range or when the table holds 65535 entries or glyphs already.
  void Insert(int aGlyphIndex);
  // Removes the entry and lowers the glyph count (not below 0). Raises
  // FontException "Delete" for an index outside the list.
  void Delete(int aGlyphIndex);
  // Raises FontException "Swap" when either index is outside the list.
  void Swap(int aIndex1, int aIndex2);

  // The getters and setters raise FontException whose message is their own
  // name for an index outside the list. The setters raise the same for a
  // value their field cannot hold; a negative width stores 0.
  int32_t GetHorizontalMetricsLeftSide(int aIndex) const;
  void SetHorizontalMetricsLeftSide(int aIndex, int64_t aValue);
  int32_t GetHorizontalMetricsWidth(int aIndex) const;
  void SetHorizontalMetricsWidth(int aIndex, int64_t aValue);

  // The long-record count the entries need: with AllowRepeatLastWidth a
  // final run of equal advances is kept once (never below 2 when there are
  // two entries or more); without it every entry. Raises FontException when
  // the table holds more than 65535 entries.
  void UpdateNumberOfHMetrics();

  // Sum of all advances divided by the entry count, truncated; 0 when empty.
  int32_t CalculatedAvgCharWidthVersion012() const;
  // Sum of the advances above 0 divided by their count, truncated; 0 when
  // there are none.
  int32_t CalculatedAvgCharWidthVersion3() const;

  // Reads NumGlyphs entries from the position of aStream (surplus long
  // records are not read). Raises FontException "hmtx numberOfHMetrics is
  // zero while numGlyphs>0 !!" (the list is then empty) when there are
  // glyphs but no long records, and EReadException, with the table left as
  // it was, when the stream is too short for NumGlyphs entries.
  void LoadFromStream(TStream& aStream) override;
  // Recomputes NumberOfHMetrics, then writes the long records and the
  // trailing bearings at the position of aStream.
  void SaveToStream(TStream& aStream) const override;

  std::vector<THmtxMetrics> HmtxMetricsList;

private:
  THmtxMetrics& Entry(int aIndex, const char* aAccessor);
  const THmtxMetrics& Entry(int aIndex, const char* aAccessor) const;
  uint16_t LongRecordCount() const;

  // Saving recomputes the count, as UpdateNumberOfHMetrics does.
  mutable uint16_t FnumberOfHMetrics = 0;
  uint16_t fNumGlyphs = 0;
  bool fAllowRepeatLastWidth = true;
};

// ---- the long-metric layout shared by hmtx and vmtx ----------------------
//
// Entries are THmtxMetrics or TVmtxMetrics: an unsigned advance, then a
// signed side bearing.
namespace long_metrics {

// Stored form of an advance: a negative value is 0; above 65535 raises
// FontException aAccessor.
uint16_t CheckedAdvance(int64_t aValue, const char* aAccessor);
// Raises FontException aAccessor outside -32768 .. 32767.
int16_t CheckedBearing(int64_t aValue, const char* aAccessor);
// Raises FontException aAccessor unless 0 <= aIndex < aCount.
void CheckIndex(int aIndex, size_t aCount, const char* aAccessor);

// The long-record count of entries with the advances aAdvance(i): with
// aFold a final run of equal advances counts once, but never below 2 when
// there are two entries or more; otherwise the entry count. Raises
// FontException aTooMany when there are more than 65535 entries.
template <class TEntry>
uint16_t Count(const std::vector<TEntry>& aList, bool aFold, const char* aTooMany) {
  if (aList.size() > 0xFFFF) RaiseFontException(aTooMany);
  if (!aFold || aList.size() < 2) return static_cast<uint16_t>(aList.size());
  const auto advance = [&](size_t i) {
    const auto& [value, bearing] = aList[i];
    (void)bearing;
    return value;
  };
  size_t i = aList.size() - 1;
  const auto last = advance(i);
  while (i > 1 && advance(i - 1) == last) --i;
  return static_cast<uint16_t>(i + 1);
}

// aNumGlyphs entries from the position of aStream: aLongCount long records
// (those beyond aNumGlyphs are not read), then one bearing per remaining
// glyph, which repeats the last long record's advance. Raises
// EReadException before reading anything when the stream is too short.
template <class TEntry>
std::vector<TEntry> Read(TStream& aStream, uint16_t aLongCount, uint16_t aNumGlyphs) {
  const int64_t longRecords = std::min(aLongCount, aNumGlyphs);
  const int64_t size = 4 * longRecords + 2 * (aNumGlyphs - longRecords);
  aStream.CheckRemaining(size);
  // The records in one read, taken apart from memory.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0) aStream.ReadBuffer(bytes.data(), size);
  const uint8_t* p = bytes.data();
  auto word = [&p] {
    const auto value = static_cast<uint16_t>(p[0] << 8 | p[1]);
    p += 2;
    return value;
  };
  std::vector<TEntry> list(aNumGlyphs);
  uint16_t lastAdvance = 0;
  for (int64_t i = 0; i < aNumGlyphs; ++i) {
    auto& [advance, bearing] = list[static_cast<size_t>(i)];
    if (i < longRecords) lastAdvance = word();
    advance = lastAdvance;
    bearing = static_cast<int16_t>(word());
  }
  return list;
}

// Writes the first aLongCount entries as long records and the bearings of
// the others at the position of aStream.
template <class TEntry>
void Write(TStream& aStream, const std::vector<TEntry>& aList, uint16_t aLongCount) {
  TMemoryStream table;
  for (size_t i = 0; i < aList.size(); ++i) {
    const auto& [advance, bearing] = aList[i];
    if (i < aLongCount) WriteUInt16BE(table, advance);
    WriteInt16BE(table, bearing);
  }
  table.SaveToStream(aStream);
}

}  // namespace long_metrics

}  // namespace vc
