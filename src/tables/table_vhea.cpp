/*
 * Moves the vertical header between its file form, its public fields and the variation metrics.
 * LoadFromStream and SaveToStream must name the fields in the same order, since that order is the
 * file layout. On export, master values that do not fit are refused, while calculated extents are
 * clamped.
 */
#include "tables/table_vhea.h"

#include <algorithm>

#include "variation/variation_metrics.h"

namespace vc {

namespace {

// A 4-byte version followed by sixteen 2-byte fields.
constexpr int64_t kVheaSize = 36;

// Refuses a value instead of bending it: -32768 passes, 40000 raises with aField in the message.
int16_t CheckedInt16(int32_t aValue, const char* aField) {
  if (!IsInt16Range(aValue)) RaiseFontExceptionFmt("vhea %s %d does not fit 16 bits", {aField, aValue});
  return static_cast<int16_t>(aValue);
}

// For calculated extents, where the nearest value that fits is accepted: 40000 becomes 32767.
int16_t ClampedInt16(int32_t aValue) { return static_cast<int16_t>(std::clamp(aValue, -32768, 32767)); }

}  // namespace

TTableVhea::TTableVhea(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("vhea"), "TTableVhea"); }

void TTableVhea::LoadFromStream(TStream& aStream) {
  // The fields are filled directly from the stream, so the length is checked first; otherwise a
  // short stream would leave the table half changed.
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
  // Built in memory so that aStream receives the table in one piece.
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

// The extents are not copied, because MetricsExport takes them from the calculated properties.
void TTableVhea::VariationMetricsImport(TVariationMetrics& aMetrics) const {
  aMetrics.f_vasc = VertTypoAscender;
  aMetrics.f_vdsc = VertTypoDescender;
  aMetrics.f_vlgp = VertTypoLineGap;
  aMetrics.f_vcrs = CaretSlopeRise;
  aMetrics.f_vcrn = CaretSlopeRun;
  aMetrics.f_vcof = CaretOffset;
}

void TTableVhea::MetricsExport(const TVariationMetrics& aVariationMetrics,
                               const TCalculatedProperties& aCalculatedProperties) {
  // All six values are checked into locals before any field is set. If caretOffset fails, the
  // ascender still has its old value.
  const int16_t ascender = CheckedInt16(aVariationMetrics.f_vasc, "vertTypoAscender");
  const int16_t descender = CheckedInt16(aVariationMetrics.f_vdsc, "vertTypoDescender");
  const int16_t lineGap = CheckedInt16(aVariationMetrics.f_vlgp, "vertTypoLineGap");
  const int16_t rise = CheckedInt16(aVariationMetrics.f_vcrs, "caretSlopeRise");
  const int16_t run = CheckedInt16(aVariationMetrics.f_vcrn, "caretSlopeRun");
  const int16_t offset = CheckedInt16(aVariationMetrics.f_vcof, "caretOffset");
  VertTypoAscender = ascender;
  VertTypoDescender = descender;
  VertTypoLineGap = lineGap;
  CaretSlopeRise = rise;
  CaretSlopeRun = run;
  CaretOffset = offset;
  // Clamped before the cast, which alone would turn 70000 into 4464; here it becomes 65535, and -5
  // becomes 0.
  advanceHeightMax = static_cast<uint16_t>(std::clamp(aCalculatedProperties.AdvanceHeightMax, 0, 65535));
  minTopSideBearing = ClampedInt16(aCalculatedProperties.MinTopSideBearing);
  minBottomSideBearing = ClampedInt16(aCalculatedProperties.MinBottomSideBearing);
  yMaxExtent = ClampedInt16(aCalculatedProperties.MaxYExtent);
}

}  // namespace vc
