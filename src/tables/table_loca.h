#pragma once
// The `loca` table: where each glyph's data starts in `glyf`, one offset per
// glyph plus the closing offset.
//
// The glyph count comes from `maxp` and the stored form (short or long)
// from `head`: the reader sets NumGlyphs and indexToLocFormat before
// LoadFromStream; the writer fills the offsets, calls
// UpdateIndexToLocFormat and copies the format back into `head`.

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"

namespace vc {

class TTableLoca : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableLoca with tag <tag>" for
  // any tag but "loca".
  explicit TTableLoca(const TTag& aTag = TTag("loca"));

  void Clear() { IndexToLocationList.clear(); }
  int Count() const { return static_cast<int>(IndexToLocationList.size()); }
  // Raises FontException "Get" for an index outside the list.
  const TIndexToLocation& Get(int aIndex) const;
  const TIndexToLocation& Items(int aIndex) const { return Get(aIndex); }
  // Appends an offset. Raises FontException "AddOffset" for one outside
  // 0 .. 2^32 - 1.
  void AddOffset(int64_t aOffset);

  // Short (0) when every offset is even and below 0x20000, long (1)
  // otherwise; short for an empty list.
  void UpdateIndexToLocFormat();

  // Reads NumGlyphs + 1 offsets (none when NumGlyphs is 0) in the stored
  // form indexToLocFormat; short values are doubled. Raises FontException
  // "Wrong indexToLocFormat value <n>" for a format other than 0 or 1, and
  // EReadException when the stream is too short; either leaves the table as
  // it was.
  void LoadFromStream(TStream& aStream) override;
  // Writes the first NumGlyphs + 1 offsets in the stored form. Raises
  // FontException, writing nothing, when NumGlyphs is 0 ("Can't save loca
  // table to stream when numglyphs is zero!"), when the list holds fewer
  // offsets, for a wrong format, and when a short-form offset is odd or at
  // least 0x20000.
  void SaveToStream(TStream& aStream) const override;

  std::vector<TIndexToLocation> IndexToLocationList;
  int16_t indexToLocFormat = 0;
  uint16_t NumGlyphs = 0;
};

}  // namespace vc
