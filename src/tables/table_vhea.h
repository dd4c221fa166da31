#pragma once
// The `vhea` table: the vertical header of a font with vertical metrics
// (typographic values, caret, extents and the `vmtx` long-record count).
//
// Every field of the 36-byte file form is a public member; reserved words
// and the data format are written back as they were read. A new table
// holds version 1.1 with the default vertical metrics of a 2048-unit font.

#include <cstdint>

#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"

namespace vc {

class TVariationMetrics;

class TTableVhea : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableVhea with tag <tag>" for
  // any tag but "vhea".
  explicit TTableVhea(const TTag& aTag = TTag("vhea"));

  // Reads the 36 bytes at the position of aStream; the version is not
  // checked. Raises EReadException, leaving the table as it was, when fewer
  // remain.
  void LoadFromStream(TStream& aStream) override;
  // Writes the 36 bytes at the position of aStream.
  void SaveToStream(TStream& aStream) const override;

  // Copies the vertical typographic and caret values into the master
  // metrics (f_vasc, f_vdsc, f_vlgp, f_vcrs, f_vcrn, f_vcof).
  void VariationMetricsImport(TVariationMetrics& aMetrics) const;
  // The reverse of VariationMetricsImport, and the extents from the
  // calculated properties: the largest advance clamped to 0 .. 65535, the
  // minimum side bearings and the largest extent to -32768 .. 32767.
  // Version, reserved words, data format and long-record count stay. Raises
  // FontException naming the field, changing nothing, for a master value
  // outside -32768 .. 32767.
  void MetricsExport(const TVariationMetrics& aVariationMetrics, const TCalculatedProperties& aCalculatedProperties);

  uint32_t TableVersionNumber = 0x00011000;
  int16_t VertTypoAscender = 1854;
  int16_t VertTypoDescender = -434;
  int16_t VertTypoLineGap = 67;
  uint16_t advanceHeightMax = 0;
  int16_t minTopSideBearing = 0;
  int16_t minBottomSideBearing = 0;
  int16_t yMaxExtent = 0;
  int16_t CaretSlopeRise = 1;
  int16_t CaretSlopeRun = 0;
  int16_t CaretOffset = 0;
  int16_t Reserved1 = 0;
  int16_t Reserved2 = 0;
  int16_t Reserved3 = 0;
  int16_t Reserved4 = 0;
  int16_t MetricDataFormat = 0;
  uint16_t NumOfLongVerMetrics = 0;
};

}  // namespace vc
