/*
 * Keeps one advance and one side bearing per glyph in memory, and folds or unfolds the repeated
 * final advances only when writing or reading. Range and index checks sit in the long_metrics
 * helpers, which raise with the name of the calling method as the message. Loading depends on the
 * glyph count and the long-record count being set beforehand, while saving derives the long-record
 * count from the entries.
 */
#include "tables/table_hmtx.h"

#include <utility>

namespace vc {

namespace long_metrics {

uint16_t CheckedAdvance(int64_t aValue, const char* aAccessor) {
  // Only the upper bound raises; a negative advance passes this test and becomes 0 below, so -5 is
  // stored as 0 while 65536 raises.
  if (aValue > 0xFFFF) RaiseFontException(aAccessor);
  return static_cast<uint16_t>(std::max<int64_t>(aValue, 0));
}

int16_t CheckedBearing(int64_t aValue, const char* aAccessor) {
  if (!IsInt16Range(aValue)) RaiseFontException(aAccessor);
  return static_cast<int16_t>(aValue);
}

void CheckIndex(int aIndex, size_t aCount, const char* aAccessor) {
  // The sign is tested first, since a negative index cast to size_t would turn into a huge number.
  if (aIndex < 0 || static_cast<size_t>(aIndex) >= aCount) RaiseFontException(aAccessor);
}

}  // namespace long_metrics

TTableHmtx::TTableHmtx(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("hmtx"), "TTableHmtx"); }

THmtxMetrics& TTableHmtx::Entry(int aIndex, const char* aAccessor) {
  long_metrics::CheckIndex(aIndex, HmtxMetricsList.size(), aAccessor);
  return HmtxMetricsList[static_cast<size_t>(aIndex)];
}

const THmtxMetrics& TTableHmtx::Entry(int aIndex, const char* aAccessor) const {
  long_metrics::CheckIndex(aIndex, HmtxMetricsList.size(), aAccessor);
  return HmtxMetricsList[static_cast<size_t>(aIndex)];
}

void TTableHmtx::AddHorizontalMetrics(int64_t aLeftSideBearing, int64_t aAdvanceWidth) {
  const char* accessor = "AddHorizontalMetrics";
  THmtxMetrics entry;
  // Both values are checked before the entry is appended, so a raise leaves the list as it was.
  entry.advanceWidth = long_metrics::CheckedAdvance(aAdvanceWidth, accessor);
  entry.leftSideBearing = long_metrics::CheckedBearing(aLeftSideBearing, accessor);
  HmtxMetricsList.push_back(entry);
}

void TTableHmtx::Insert(int aGlyphIndex) {
  // An index equal to the size is allowed and appends. The list and the glyph count are limited
  // separately because they can differ: Add grows the list without touching fNumGlyphs.
  if (aGlyphIndex < 0 || static_cast<size_t>(aGlyphIndex) > HmtxMetricsList.size() ||
      HmtxMetricsList.size() >= 0xFFFF || fNumGlyphs == 0xFFFF)
    RaiseFontException("Insert");
  HmtxMetricsList.insert(HmtxMetricsList.begin() + aGlyphIndex, THmtxMetrics{});
  ++fNumGlyphs;
}

void TTableHmtx::Delete(int aGlyphIndex) {
  long_metrics::CheckIndex(aGlyphIndex, HmtxMetricsList.size(), "Delete");
  HmtxMetricsList.erase(HmtxMetricsList.begin() + aGlyphIndex);
  // The count can be 0 while entries exist, as after Add alone; the test keeps it from wrapping to
  // 65535.
  if (fNumGlyphs > 0) --fNumGlyphs;
}

void TTableHmtx::Swap(int aIndex1, int aIndex2) {
  std::swap(Entry(aIndex1, "Swap"), Entry(aIndex2, "Swap"));
}

int32_t TTableHmtx::GetHorizontalMetricsLeftSide(int aIndex) const {
  return Entry(aIndex, "GetHorizontalMetricsLeftSide").leftSideBearing;
}

void TTableHmtx::SetHorizontalMetricsLeftSide(int aIndex, int64_t aValue) {
  const char* accessor = "SetHorizontalMetricsLeftSide";
  Entry(aIndex, accessor).leftSideBearing = long_metrics::CheckedBearing(aValue, accessor);
}

int32_t TTableHmtx::GetHorizontalMetricsWidth(int aIndex) const {
  return Entry(aIndex, "GetHorizontalMetricsWidth").advanceWidth;
}

void TTableHmtx::SetHorizontalMetricsWidth(int aIndex, int64_t aValue) {
  const char* accessor = "SetHorizontalMetricsWidth";
  Entry(aIndex, accessor).advanceWidth = long_metrics::CheckedAdvance(aValue, accessor);
}

uint16_t TTableHmtx::LongRecordCount() const {
  // With folding, advances 500, 600, 600, 600 need 2 long records: the second one supplies 600 to
  // the entries after it. Three equal advances also give 2, the lower limit for lists of two or
  // more.
  return long_metrics::Count(HmtxMetricsList, fAllowRepeatLastWidth, "hmtx table with more than 65535 entries");
}

void TTableHmtx::UpdateNumberOfHMetrics() { FnumberOfHMetrics = LongRecordCount(); }

int32_t TTableHmtx::CalculatedAvgCharWidthVersion012() const {
  if (HmtxMetricsList.empty()) return 0;
  // A 64-bit sum holds the total of any list that fits in memory.
  int64_t sum = 0;
  for (const THmtxMetrics& m : HmtxMetricsList) sum += m.advanceWidth;
  return static_cast<int32_t>(sum / static_cast<int64_t>(HmtxMetricsList.size()));
}

int32_t TTableHmtx::CalculatedAvgCharWidthVersion3() const {
  int64_t sum = 0;
  int64_t count = 0;
  for (const THmtxMetrics& m : HmtxMetricsList) {
    // Zero-width entries leave both sum and count: advances 0, 500, 601 average 1101 / 2 = 550
    // here, but 1101 / 3 = 367 in the version above.
    if (m.advanceWidth == 0) continue;
    sum += m.advanceWidth;
    ++count;
  }
  return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}

void TTableHmtx::LoadFromStream(TStream& aStream) {
  if (FnumberOfHMetrics == 0 && fNumGlyphs > 0) {
    Clear();
    RaiseFontException("hmtx numberOfHMetrics is zero while numGlyphs>0 !!");
  }
  // Read returns a complete new list or raises, so the old entries are replaced only after
  // success.
  HmtxMetricsList = long_metrics::Read<THmtxMetrics>(aStream, FnumberOfHMetrics, fNumGlyphs);
}

void TTableHmtx::SaveToStream(TStream& aStream) const {
  // Runs before the write because the count decides which entries get an advance. The member is
  // mutable, so this const method can leave the written count for NumberOfHMetrics.
  FnumberOfHMetrics = LongRecordCount();
  long_metrics::Write(aStream, HmtxMetricsList, FnumberOfHMetrics);
}

}  // namespace vc
