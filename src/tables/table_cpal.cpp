/*
 * Loads and saves colour palettes as a list of first-colour indices plus one shared colour array.
 * Loading builds both lists locally and swaps them in at the end; saving recomputes the array
 * offset and goes through a scratch stream, so a failure in either leaves no partial result.
 */
#include "tables/table_cpal.h"

#include "runtime/utils_format.h"
#include "tables/table_colr.h"

namespace vc {

TTableCPAL::TTableCPAL(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("CPAL"), "TTableCPAL"); }

// The version and NumPaletteEntries keep their values.
void TTableCPAL::Clear() {
  Palettes.clear();
  Colors.clear();
}

void TTableCPAL::LoadFromStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  const uint16_t version = ReadUInt16BE(aStream);
  if (version > 1) {
    Clear();
    RaiseFontExceptionFmt("Unknown CPAL table version (%d)", {int(version)});
  }
  const uint16_t numPaletteEntries = ReadUInt16BE(aStream);
  const uint16_t numPalettes = ReadUInt16BE(aStream);
  const uint16_t numColorRecords = ReadUInt16BE(aStream);
  const uint32_t colorRecordsArrayOffset = ReadUInt32BE(aStream);

  std::vector<TCPALPalette> palettes;
  std::vector<TCPALColor> colors;
  // If one count is 0, neither the indices nor the offset are read, yet NumPaletteEntries still
  // takes the stored value below.
  if (numPaletteEntries > 0 && numPalettes > 0 && numColorRecords > 0) {
    aStream.CheckRemaining(int64_t(numPalettes) * 2);
    palettes.resize(numPalettes);
    for (TCPALPalette& palette : palettes) palette.FirstColorIndex = ReadUInt16BE(aStream);
    // The colours are found by offset, so anything between the index list and the array is passed
    // over.
    SeekInTable(aStream, start, colorRecordsArrayOffset);
    aStream.CheckRemaining(int64_t(numColorRecords) * 4);
    colors.resize(numColorRecords);
    // Stored bytes 10 20 30 FF (hex) become 0xFF302010.
    for (TCPALColor& color : colors) color.Color = ReadCardinal(aStream);
  }
  FVersion = version;
  NumPaletteEntries = numPaletteEntries;
  Palettes = std::move(palettes);
  Colors = std::move(colors);
}

void TTableCPAL::SaveToStream(TStream& aStream) const {
  if (FVersion != 0) return;
  if (Palettes.size() > 0xFFFF || Colors.size() > 0xFFFF)
    throw EWriteException(SafeFormat("Too many CPAL records (%d palettes, %d colours)",
                                     {int64_t(Palettes.size()), int64_t(Colors.size())}));
  TMemoryStream scratch;
  WriteUInt16BE(scratch, 0);
  WriteUInt16BE(scratch, NumPaletteEntries);
  WriteUInt16BE(scratch, static_cast<int64_t>(Palettes.size()));
  WriteUInt16BE(scratch, static_cast<int64_t>(Colors.size()));
  // The header takes 12 bytes and each index 2, so three palettes put the colours at 18.
  WriteUInt32BE(scratch, 12 + 2 * int64_t(Palettes.size()));
  for (const TCPALPalette& palette : Palettes) WriteUInt16BE(scratch, palette.FirstColorIndex);
  for (const TCPALColor& color : Colors) WriteCardinal(scratch, color.Color);
  scratch.SaveToStream(aStream);
}

}  // namespace vc
