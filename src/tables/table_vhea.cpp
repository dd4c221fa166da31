#include "tables/table_vhea.h"

namespace vc {

namespace {
constexpr int64_t kVheaSize = 36;
}

TTableVhea::TTableVhea(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("vhea"), "TTableVhea"); }

void TTableVhea::LoadFromStream(TStream& aStream) {
  aStream.CheckRemaining(kVheaSize);
  TableVersionNumber = ReadUInt32BE(aStream);
  VertTypoAscender = ReadInt16BE(aStream);
  VertTypoDescender = ReadInt16BE(aStream);
  VertTypoLineGap = ReadInt16BE(aStream);
  advanceHeightMax = ReadUInt16BE(aStream);
  minTopSideBearing = ReadInt16BE(aStream);
  minBottomSideBearing = ReadInt16BE(aStream);
  yMaxExtent = ReadInt16BE(aStream);
  CaretSlopeRise = ReadInt16BE(aStream);
  CaretSlopeRun = ReadInt16BE(aStream);
  CaretOffset = ReadInt16BE(aStream);
  Reserved1 = ReadInt16BE(aStream);
  Reserved2 = ReadInt16BE(aStream);
  Reserved3 = ReadInt16BE(aStream);
  Reserved4 = ReadInt16BE(aStream);
  MetricDataFormat = ReadInt16BE(aStream);
  NumOfLongVerMetrics = ReadUInt16BE(aStream);
}

void TTableVhea::SaveToStream(TStream& aStream) const {
  TMemoryStream table;
  WriteUInt32BE(table, TableVersionNumber);
  WriteInt16BE(table, VertTypoAscender);
  WriteInt16BE(table, VertTypoDescender);
  WriteInt16BE(table, VertTypoLineGap);
  WriteUInt16BE(table, advanceHeightMax);
  WriteInt16BE(table, minTopSideBearing);
  WriteInt16BE(table, minBottomSideBearing);
  WriteInt16BE(table, yMaxExtent);
  WriteInt16BE(table, CaretSlopeRise);
  WriteInt16BE(table, CaretSlopeRun);
  WriteInt16BE(table, CaretOffset);
  for (int16_t reserved : {Reserved1, Reserved2, Reserved3, Reserved4}) WriteInt16BE(table, reserved);
  WriteInt16BE(table, MetricDataFormat);
  WriteUInt16BE(table, NumOfLongVerMetrics);
  table.SaveToStream(aStream);
}

}  // namespace vc
