#include "tables/table_head.h"

#include <ctime>

namespace vc {

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1904To1970 = 2082844800;

}  // namespace

int64_t CurrentLongDateTime() { return static_cast<int64_t>(std::time(nullptr)) + kSecondsFrom1904To1970; }

TTableHead::TTableHead(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(TTag("head"), "TTableHead");
  Created = CurrentLongDateTime();
  Modified = Created;
}

void TTableHead::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.fFontRevision = FontRevision;
  aGlobalMetrics.fUnitsPerEm = UnitsPerEm;
  aGlobalMetrics.fCreated = Created;
  aGlobalMetrics.fModified = Modified;
  aGlobalMetrics.fLowestRecPPEM = LowestRecPPEM;
  aGlobalMetrics.fFlags = Flags;
}

void TTableHead::LoadFromStream(TStream& aStream) {
  aStream.CheckRemaining(kSize);
  fVersion = TFixedRec::FromInt32(ReadInt32BE(aStream));
  FontRevision = TFixedRec::FromInt32(ReadInt32BE(aStream));
  CheckSumAdjustment = ReadUInt32BE(aStream);
  fMagicNumber = ReadUInt32BE(aStream);
  Flags = ReadUInt16BE(aStream);
  UnitsPerEm = ReadUInt16BE(aStream);
  Created = ReadInt64BE(aStream);
  Modified = ReadInt64BE(aStream);
  xMin = ReadInt16BE(aStream);
  yMin = ReadInt16BE(aStream);
  xMax = ReadInt16BE(aStream);
  yMax = ReadInt16BE(aStream);
  MacStyle = ReadUInt16BE(aStream);
  LowestRecPPEM = ReadUInt16BE(aStream);
  fFontDirectionHint = ReadInt16BE(aStream);
  IndexToLocFormat = ReadInt16BE(aStream);
  fGlyphDataFormat = ReadInt16BE(aStream);
}

void TTableHead::SaveToStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteUInt32BE(scratch, 0x00010000);
  WriteInt32BE(scratch, FontRevision.AsInt32());
  WriteUInt32BE(scratch, CheckSumAdjustment);
  WriteUInt32BE(scratch, kMagicNumber);
  WriteUInt16BE(scratch, Flags);
  WriteUInt16BE(scratch, UnitsPerEm);
  WriteInt64BE(scratch, Created);
  WriteInt64BE(scratch, Modified);
  WriteInt16BE(scratch, xMin);
  WriteInt16BE(scratch, yMin);
  WriteInt16BE(scratch, xMax);
  WriteInt16BE(scratch, yMax);
  WriteUInt16BE(scratch, MacStyle);
  WriteUInt16BE(scratch, LowestRecPPEM);
  WriteInt16BE(scratch, 2);
  WriteInt16BE(scratch, IndexToLocFormat);
  WriteInt16BE(scratch, 0);
  scratch.SaveToStream(aStream);
}

}  // namespace vc
