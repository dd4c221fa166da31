#pragma once
// The `head` table: font revision, units per em, dates, the bounding box of
// all glyphs and the flags of the font header. The importer copies its
// values into the font model; the exporter fills it and writes it.

#include <cstdint>

#include "fontdata/font_data_types_records.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/table_base.h"

namespace vc {

class TVarInstance;

class TTableHead : public TFontTable {
public:
  // The table's size in a font file.
  static constexpr int64_t kSize = 54;
  static constexpr uint32_t kMagicNumber = 0x5F0F3CF5;

  // Font revision 1.0, flags 3, 2048 units per em, lowest recommended size
  // 7, both dates the current UTC time, everything else 0. Raises
  // FontException "Creating Fonttable TTableHead with tag <tag>" for any tag
  // but "head".
  explicit TTableHead(const TTag& aTag = TTag("head"));

  // Reads every field as stored; nothing is validated. Raises
  // EReadException, with the table unchanged, when fewer than 54 bytes
  // remain.
  void LoadFromStream(TStream& aStream) override;
  // Writes the 54 bytes with version 1.0, the magic number 0x5F0F3CF5, font
  // direction hint 2 and glyph data format 0 in place of the held values
  // (which stay as they are); checkSumAdjustment is written as held.
  void SaveToStream(TStream& aStream) const override;

  // Copies font revision, units per em, the dates, the lowest recommended
  // size and the flags into the model's global metrics.
  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;
  // Fills the table for writing: revision and dates from the global
  // metrics; units per em, flags and the lowest recommended size (below 7
  // raised to 7) from them too; MacStyle from the instance's fsSelection
  // bits (bold, italic, underscore, outlined); the bounding box from the
  // calculated properties, each side rounded and clamped to 16 bits (the
  // rectangle's top is yMin). IndexToLocFormat and CheckSumAdjustment stay.
  // Raises EWriteException naming the field, with the table unchanged, when
  // units per em, flags or the lowest recommended size do not fit 16 bits.
  void MetricsExport(const TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance,
                     const TCalculatedProperties& aCalculatedProperties);

  // As read; 0 for a new table.
  const TFixedRec& Version() const { return fVersion; }
  uint32_t MagicNumber() const { return fMagicNumber; }
  int16_t FontDirectionHint() const { return fFontDirectionHint; }
  int16_t GlyphDataFormat() const { return fGlyphDataFormat; }

  TFixedRec FontRevision{0, 1};
  uint32_t CheckSumAdjustment = 0;
  uint16_t Flags = 3;
  uint16_t UnitsPerEm = 2048;
  // Seconds since 1904-01-01 00:00 UTC.
  int64_t Created = 0;
  int64_t Modified = 0;
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;
  uint16_t MacStyle = 0;
  uint16_t LowestRecPPEM = 7;
  int16_t IndexToLocFormat = 0;

private:
  TFixedRec fVersion{};
  uint32_t fMagicNumber = 0;
  int16_t fFontDirectionHint = 0;
  int16_t fGlyphDataFormat = 0;
};

// The current time as a font-file date: seconds since 1904-01-01 00:00 UTC.
int64_t CurrentLongDateTime();

}  // namespace vc
