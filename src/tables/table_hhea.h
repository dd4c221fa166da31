#pragma once
// The `hhea` table: the horizontal line metrics, caret slope and the
// extremes of the horizontal glyph metrics, and the number of hmtx entries.

#include <cstdint>

#include "fontdata/font_data_types_records.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/table_base.h"
#include "variation/variation_metrics.h"

namespace vc {

class TTableHhea : public TFontTable {
public:
  // The table's size in a font file.
  static constexpr int64_t kSize = 36;

  // Version 1.0, ascender 1854, descender -434, line gap 67, caret slope
  // rise 1, everything else 0. Raises FontException "Creating Fonttable
  // TTableHhea with tag <tag>" for any tag but "hhea".
  explicit TTableHhea(const TTag& aTag = TTag("hhea"));

  // Reads every field as stored; nothing is validated. Raises
  // EReadException, with the table unchanged, when fewer than 36 bytes
  // remain.
  void LoadFromStream(TStream& aStream) override;
  // Writes the 36 bytes of every field as held.
  void SaveToStream(TStream& aStream) const override;

  // Ascender, descender and line gap into the extended metrics; caret slope
  // rise, run and offset into hcrs, hcrn and hcof.
  void VariationMetricsImport(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsExtended) const;
  // Fills the table from the model: version 1.0; line metrics from the
  // extended metrics and the caret from hcrs, hcrn and hcof; the advance
  // width maximum clamped to 0 .. 65535 and the side-bearing and extent
  // extremes clamped to -32768 .. 32767 from the calculated properties;
  // reserved fields and metricDataFormat 0; aNumberOfHMetrics. Raises
  // EWriteException naming the field, with the table unchanged, when a line
  // or caret value does not fit 16 signed bits or aNumberOfHMetrics does not
  // fit 16 unsigned bits. aGlobalMetrics is not used.
  void MetricsExport(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                     const TMetricsExtended& aMetricsExtended, const TCalculatedProperties& aCalculatedProperties,
                     int64_t aNumberOfHMetrics);

  TFixedRec Version{0, 1};
  int16_t Ascender = 1854;
  int16_t Descender = -434;
  int16_t LineGap = 67;
  uint16_t AdvanceWidthMax = 0;
  int16_t MinLeftSideBearing = 0;
  int16_t MinRightSideBearing = 0;
  int16_t xMaxExtent = 0;
  int16_t CaretSlopeRise = 1;
  int16_t CaretSlopeRun = 0;
  int16_t CaretOffset = 0;
  int16_t FReserved1 = 0;
  int16_t FReserved2 = 0;
  int16_t FReserved3 = 0;
  int16_t FReserved4 = 0;
  int16_t FMetricDataFormat = 0;
  uint16_t NumberOfHMetrics = 0;
};

}  // namespace vc
