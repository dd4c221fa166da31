#pragma once
// The `COLR` table: colour glyphs as layers of other glyphs, each painted
// in one palette colour. Only the version 0 records are kept: base glyph
// records (which layers make up a glyph) and layer records, in list order,
// uninterpreted.

#include <cstdint>
#include <vector>

#include "fontdata/table_base.h"

namespace vc {

struct TColrBaseGlyph {
  int32_t GlyphIndex = 0;
  int32_t FirstLayerIndex = 0;
  int32_t NumLayers = 0;
};

struct TColrGlyphLayer {
  int32_t GlyphIndex = 0;
  int32_t PaletteIndex = 0;
};

class TTableCOLR : public TFontTable {
public:
  // The size of the version 0 header, where the base glyph records start.
  static constexpr int64_t kHeaderSize = 14;

  // Version 0, no records. Raises FontException "Creating Fonttable
  // TTableCOLR with tag <tag>" for any tag but "COLR".
  explicit TTableCOLR(const TTag& aTag = TTag("COLR"));

  uint16_t Version() const { return FVersion; }
  void SetVersion(uint16_t aValue) { FVersion = aValue; }
  void Clear();
  // True when there are no base glyph records.
  bool IsEmpty() const override { return BaseGlyphs.empty(); }

  // Reads the version 0 records of a version 0 or 1 table (the rest of a
  // version 1 table is ignored). Raises FontException "Unknown COLR table
  // version (<v>)" for another version, leaving the table cleared, and
  // EReadException, leaving it unchanged, when a record lies outside the
  // table.
  void LoadFromStream(TStream& aStream) override;
  // A version 0 table writes its header, base glyph records and layer
  // records in list order; any other version writes nothing. Raises
  // EWriteException, writing nothing, when a count or value does not fit 16
  // bits.
  void SaveToStream(TStream& aStream) const override;

  std::vector<TColrBaseGlyph> BaseGlyphs;
  std::vector<TColrGlyphLayer> GlyphLayers;

private:
  uint16_t FVersion = 0;
};

// Moves aStream to aTableStart + aOffset. Raises EReadException when that
// lies past the end of aStream. The colour and SVG tables share it.
void SeekInTable(TStream& aStream, int64_t aTableStart, int64_t aOffset);

}  // namespace vc
