/*
 * Carries the horizontal line metrics and caret slope between the file, the table's fields and the
 * font model. VariationMetricsImport hands the loaded values to two model records, and
 * MetricsExport gathers them again, adding the glyph extremes and the number of long hmtx records.
 * That number comes in as an argument, so the hmtx count has to be settled before the export.
 * SaveToStream recomputes nothing and writes whatever the fields hold.
 */
#include "tables/table_hhea.h"

#include <algorithm>

#include "runtime/utils_format.h"

namespace vc {

TTableHhea::TTableHhea(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("hhea"), "TTableHhea"); }

namespace {

int16_t SignedField(const char* aField, int64_t aValue) {
  // Raises rather than clamps, because the line and caret values come from the model as settings:
  // 40000 is reported with its field name, not turned into 32767.
  if (!IsInt16Range(aValue)) throw EWriteException(SafeFormat("hhea %s %d does not fit 16 bits", {aField, aValue}));
  return static_cast<int16_t>(aValue);
}

}  // namespace

void TTableHhea::VariationMetricsImport(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsExtended) const {
  aMetricsExtended.fAscender = Ascender;
  aMetricsExtended.fDescender = Descender;
  aMetricsExtended.fLineGap = LineGap;
  aMetrics.f_hcrs = CaretSlopeRise;
  aMetrics.f_hcrn = CaretSlopeRun;
  aMetrics.f_hcof = CaretOffset;
}

void TTableHhea::MetricsExport(const TGlobalMetrics&, const TVariationMetrics& aVariationMetrics,
                               const TMetricsExtended& aMetricsExtended,
                               const TCalculatedProperties& aCalculatedProperties, int64_t aNumberOfHMetrics) {
  // Nothing is assigned until all six conversions and the count below have passed, which keeps the
  // table whole when one of them raises.
  const int16_t ascender = SignedField("ascender", aMetricsExtended.fAscender);
  const int16_t descender = SignedField("descender", aMetricsExtended.fDescender);
  const int16_t lineGap = SignedField("lineGap", aMetricsExtended.fLineGap);
  const int16_t caretSlopeRise = SignedField("caretSlopeRise", aVariationMetrics.f_hcrs);
  const int16_t caretSlopeRun = SignedField("caretSlopeRun", aVariationMetrics.f_hcrn);
  const int16_t caretOffset = SignedField("caretOffset", aVariationMetrics.f_hcof);
  if (!IsUInt16Range(aNumberOfHMetrics))
    throw EWriteException(SafeFormat("hhea numberOfHMetrics %d does not fit 16 bits", {aNumberOfHMetrics}));

  Version = TFixedRec{0, 1};
  Ascender = ascender;
  Descender = descender;
  LineGap = lineGap;
  // The calculated extremes are clamped instead of checked: a maximum of 70000 becomes 65535 and a
  // negative one 0.
  AdvanceWidthMax = static_cast<uint16_t>(std::clamp<int64_t>(aCalculatedProperties.AdvanceWidthMax, 0, 0xFFFF));
  MinLeftSideBearing = ClampInt16(aCalculatedProperties.MinLeftSideBearing);
  MinRightSideBearing = ClampInt16(aCalculatedProperties.MinRightSideBearing);
  xMaxExtent = ClampInt16(aCalculatedProperties.MaxXExtent);
  CaretSlopeRise = caretSlopeRise;
  CaretSlopeRun = caretSlopeRun;
  CaretOffset = caretOffset;
  FReserved1 = FReserved2 = FReserved3 = FReserved4 = 0;
  FMetricDataFormat = 0;
  NumberOfHMetrics = static_cast<uint16_t>(aNumberOfHMetrics);
}

void TTableHhea::LoadFromStream(TStream& aStream) {
  // Covers all the reads below, so a short stream raises before the first field changes.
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
  // The signed fields go out in file order in two loops, split by the unsigned advance maximum.
  // The sizes add up to 4 + 6 + 2 + 22 + 2 = 36 bytes, the same order and total that
  // LoadFromStream expects.
  for (int16_t v : {Ascender, Descender, LineGap}) WriteInt16BE(scratch, v);
  WriteUInt16BE(scratch, AdvanceWidthMax);
  for (int16_t v : {MinLeftSideBearing, MinRightSideBearing, xMaxExtent, CaretSlopeRise, CaretSlopeRun, CaretOffset,
                    FReserved1, FReserved2, FReserved3, FReserved4, FMetricDataFormat})
    WriteInt16BE(scratch, v);
  WriteUInt16BE(scratch, NumberOfHMetrics);
  scratch.SaveToStream(aStream);
}

}  // namespace vc
