#pragma once
// The `CPAL` table: colour palettes. Each palette names its first record in
// one shared array of colour records; every palette has NumPaletteEntries
// colours. Colours are 32-bit ARGB values (alpha in the top byte), which is
// exactly a stored record (blue, green, red, alpha) read as a little-endian
// number.

#include <cstdint>
#include <vector>

#include "fontdata/table_base.h"

namespace vc {

struct TCPALPalette {
  int32_t FirstColorIndex = 0;
};

struct TCPALColor {
  uint32_t Color = 0;
};

class TTableCPAL : public TFontTable {
public:
  // Version 0, no palettes. Raises FontException "Creating Fonttable
  // TTableCPAL with tag <tag>" for any tag but "CPAL".
  explicit TTableCPAL(const TTag& aTag = TTag("CPAL"));

  uint16_t Version() const { return FVersion; }
  void SetVersion(uint16_t aValue) { FVersion = aValue; }
  // Frees palettes and colours.
  void Clear();

  // Reads a version 0 or 1 table (the version 1 palette types and labels
  // are not read); when any of the three counts is 0 the table holds no
  // palettes or colours. Raises FontException "Unknown CPAL table version
  // (<v>)" for another version, leaving the table cleared, and
  // EReadException, leaving it unchanged, when a record lies outside the
  // table.
  void LoadFromStream(TStream& aStream) override;
  // A version 0 table writes its header, the palettes' first colour indices
  // and the colour records; any other version writes nothing. Raises
  // EWriteException, writing nothing, when a count or index does not fit 16
  // bits.
  void SaveToStream(TStream& aStream) const override;

  uint16_t NumPaletteEntries = 0;
  std::vector<TCPALPalette> Palettes;
  std::vector<TCPALColor> Colors;

private:
  uint16_t FVersion = 0;
};

}  // namespace vc
