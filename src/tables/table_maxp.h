#pragma once
// The `maxp` table: the glyph count and the outline and hinting maxima.
//
// Version 0.5 (CFF-flavoured fonts) holds the glyph count alone, version
// 1.0 (TrueType outlines) the thirteen maxima as well. A loaded table always
// becomes version 1.0, so it saves as a full table unless the exporter sets
// the version again.

#include <array>
#include <cstdint>

#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"

namespace vc {

class TGlobalMetrics;

class TTableMaxp : public TFontTable {
public:
  static constexpr uint32_t kVersion05 = 0x00005000;
  static constexpr uint32_t kVersion10 = 0x00010000;

  // Raises FontException "Creating Fonttable TTableMaxp with tag <tag>" for
  // any tag but "maxp". A new table is version 1.0 with every value 0.
  explicit TTableMaxp(const TTag& aTag = TTag("maxp"));

  uint16_t NumGlyphs() const { return fNumGlyphs; }
  void SetNumGlyphs(uint16_t aValue) { fNumGlyphs = aValue; }
  uint32_t Version() const { return fVersion; }
  void SetVersion(uint32_t aValue) { fVersion = aValue; }

  // Reads version and glyph count at the position of aStream; major
  // version 0 zeroes the maxima, major version 1 reads them, any other
  // keeps them (and only notes the version in the debug log). The version
  // then becomes 1.0. Raises EReadException, leaving the table as it was,
  // when the stream ends before the fields of the stored version.
  void LoadFromStream(TStream& aStream) override;
  // Writes 6 bytes for version 0.5, 32 bytes for version 1.0. Raises
  // FontException "Unknown maxp table version (<major>,<minor>)", writing
  // nothing, for any other version.
  void SaveToStream(TStream& aStream) const override;

  // Fills the table for writing: version 0.5 for CFF outlines, else 1.0;
  // the glyph count; the outline and component maxima from the calculated
  // properties; with aIncludeHinting the hinting limits from the global
  // metrics and the largest instruction size from the calculated
  // properties, without it one zone and no other hinting limits. A zone
  // count other than 1 or 2 becomes 1. Raises FontException naming the
  // field, changing nothing, for a value outside 0 .. 65535.
  void ExportData(const TGlobalMetrics& aGlobalMetrics, const TCalculatedProperties& aCalculatedProperties,
                  int32_t aGlyphCount, bool aAsCFF, bool aIncludeHinting);
  // Copies the seven hinting values, maxZones to maxSizeOfInstructions,
  // into the global metrics.
  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;

  // Copies version, glyph count and maxima of aTable.
  void Assign(const TTableMaxp& aTable);
  using TFontTable::Assign;

  uint16_t maxPoints = 0;
  uint16_t maxContours = 0;
  uint16_t maxCompositePoints = 0;
  uint16_t maxCompositeContours = 0;
  uint16_t maxZones = 0;
  uint16_t maxTwilightPoints = 0;
  uint16_t maxStorage = 0;
  uint16_t maxFunctionDefs = 0;
  uint16_t maxInstructionDefs = 0;
  uint16_t maxStackElements = 0;
  uint16_t maxSizeOfInstructions = 0;
  uint16_t maxComponentElements = 0;
  uint16_t maxComponentDepth = 0;

private:
  static const std::array<uint16_t TTableMaxp::*, 13> kMaxima;

  uint32_t fVersion = kVersion10;
  uint16_t fNumGlyphs = 0;
};

}  // namespace vc
