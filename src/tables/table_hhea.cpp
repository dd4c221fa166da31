#include "tables/table_hhea.h"

namespace vc {

TTableHhea::TTableHhea(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("hhea"), "TTableHhea"); }

void TTableHhea::LoadFromStream(TStream& aStream) {
  aStream.CheckRemaining(kSize);
  Version = TFixedRec::FromInt32(ReadInt32BE(aStream));
  Ascender = ReadInt16BE(aStream);
  Descender = ReadInt16BE(aStream);
  LineGap = ReadInt16BE(aStream);
  AdvanceWidthMax = ReadUInt16BE(aStream);
  MinLeftSideBearing = ReadInt16BE(aStream);
  MinRightSideBearing = ReadInt16BE(aStream);
  xMaxExtent = ReadInt16BE(aStream);
  CaretSlopeRise = ReadInt16BE(aStream);
  CaretSlopeRun = ReadInt16BE(aStream);
  CaretOffset = ReadInt16BE(aStream);
  FReserved1 = ReadInt16BE(aStream);
  FReserved2 = ReadInt16BE(aStream);
  FReserved3 = ReadInt16BE(aStream);
  FReserved4 = ReadInt16BE(aStream);
  FMetricDataFormat = ReadInt16BE(aStream);
  NumberOfHMetrics = ReadUInt16BE(aStream);
}

void TTableHhea::SaveToStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInt32BE(scratch, Version.AsInt32());
  for (int16_t v : {Ascender, Descender, LineGap}) WriteInt16BE(scratch, v);
  WriteUInt16BE(scratch, AdvanceWidthMax);
  for (int16_t v : {MinLeftSideBearing, MinRightSideBearing, xMaxExtent, CaretSlopeRise, CaretSlopeRun, CaretOffset,
                    FReserved1, FReserved2, FReserved3, FReserved4, FMetricDataFormat})
    WriteInt16BE(scratch, v);
  WriteUInt16BE(scratch, NumberOfHMetrics);
  scratch.SaveToStream(aStream);
}

}  // namespace vc
