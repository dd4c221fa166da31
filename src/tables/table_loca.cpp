#include "tables/table_loca.h"

#include <cstdint>
#include <vector>

#include "runtime/debug_logging.h"

namespace vc {

namespace {

constexpr uint32_t kShortLimit = 0x20000;

[[noreturn]] void RaiseWrongFormat(int16_t aFormat) {
  RaiseFontExceptionFmt("Wrong indexToLocFormat value %d", {aFormat});
}

}  // namespace

TTableLoca::TTableLoca(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("loca"), "TTableLoca"); }

const TIndexToLocation& TTableLoca::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseFontException("Get");
  return IndexToLocationList[static_cast<size_t>(aIndex)];
}

void TTableLoca::AddOffset(int64_t aOffset) {
  if (!IsUInt32Range(aOffset)) RaiseFontException("AddOffset");
  IndexToLocationList.push_back(TIndexToLocation{static_cast<uint32_t>(aOffset)});
}

void TTableLoca::UpdateIndexToLocFormat() {
  bool fitsShort = true;
  for (const TIndexToLocation& entry : IndexToLocationList)
    if (entry.Offset % 2 != 0 || entry.Offset >= kShortLimit) fitsShort = false;
  indexToLocFormat = fitsShort ? 0 : 1;
}

void TTableLoca::LoadFromStream(TStream& aStream) {
  if (NumGlyphs == 0) {
    Clear();
    return;
  }
  if (indexToLocFormat != 0 && indexToLocFormat != 1) RaiseWrongFormat(indexToLocFormat);
  const bool isLong = indexToLocFormat == 1;
  const int64_t count = int64_t(NumGlyphs) + 1;
  aStream.CheckRemaining(count * (isLong ? 4 : 2));
  // The offsets in one read (a read per offset costs more than the
  // decoding).
  std::vector<uint8_t> bytes(static_cast<size_t>(count * (isLong ? 4 : 2)));
  aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::vector<TIndexToLocation> list(static_cast<size_t>(count));
  bool unaligned = false;
  const uint8_t* at = bytes.data();
  for (TIndexToLocation& entry : list) {
    if (isLong) {
      entry.Offset = (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
      at += 4;
    } else {
      entry.Offset = ((uint32_t(at[0]) << 8) | at[1]) * 2;
      at += 2;
    }
    if (entry.Offset % 4 != 0) unaligned = true;
  }
  if (unaligned) TLogCollector::LogString("TheIndexToLocation.Offset mod 4 <> 0", TLogTags::FontIssue);
  IndexToLocationList = std::move(list);
}

void TTableLoca::SaveToStream(TStream& aStream) const {
  if (NumGlyphs == 0) RaiseFontException("Can't save loca table to stream when numglyphs is zero!");
  if (indexToLocFormat != 0 && indexToLocFormat != 1) RaiseWrongFormat(indexToLocFormat);
  const size_t count = size_t(NumGlyphs) + 1;
  if (IndexToLocationList.size() < count)
    RaiseFontExceptionFmt("The loca table holds %d offsets for %d glyphs", {IndexToLocationList.size(), NumGlyphs});
  TMemoryStream table;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t offset = IndexToLocationList[i].Offset;
    if (indexToLocFormat == 1) {
      WriteUInt32BE(table, offset);
      continue;
    }
    if (offset % 2 != 0 || offset >= kShortLimit)
      RaiseFontExceptionFmt("Offset %d of glyph %d does not fit the short loca format", {offset, i});
    WriteUInt16BE(table, offset / 2);
  }
  table.SaveToStream(aStream);
}

}  // namespace vc
