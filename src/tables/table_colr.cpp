/*
 * Loads and saves the version 0 part of the colour layer table as two flat record lists. Loading
 * follows the header's offsets from the table start into local lists and replaces the members once
 * both are complete. Saving lays the records out afresh, base glyphs right after the header and
 * layers behind them, whatever the loaded offsets were.
 */
#include "tables/table_colr.h"

#include "runtime/utils_format.h"

namespace vc {

// An offset exactly at the end of the stream is accepted, so callers check the remaining bytes
// before reading records.
void SeekInTable(TStream& aStream, int64_t aTableStart, int64_t aOffset) {
  const int64_t target = aTableStart + aOffset;
  if (aOffset < 0 || target > aStream.Size()) throw EReadException("Stream read error");
  aStream.SetPosition(target);
}

TTableCOLR::TTableCOLR(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("COLR"), "TTableCOLR"); }

// The version stays as it was.
void TTableCOLR::Clear() {
  BaseGlyphs.clear();
  GlyphLayers.clear();
}

void TTableCOLR::LoadFromStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  const uint16_t version = ReadUInt16BE(aStream);
  if (version > 1) {
    Clear();
    RaiseFontExceptionFmt("Unknown COLR table version (%d)", {int(version)});
  }
  const uint16_t numBaseGlyphRecords = ReadUInt16BE(aStream);
  const uint32_t baseGlyphRecordsOffset = ReadUInt32BE(aStream);
  const uint32_t layerRecordsOffset = ReadUInt32BE(aStream);
  const uint16_t numLayerRecords = ReadUInt16BE(aStream);

  std::vector<TColrBaseGlyph> baseGlyphs(numBaseGlyphRecords);
  // With no records the offset is not looked at, so an empty list loads whatever its offset holds.
  if (numBaseGlyphRecords > 0) {
    SeekInTable(aStream, start, baseGlyphRecordsOffset);
    aStream.CheckRemaining(int64_t(numBaseGlyphRecords) * 6);
    for (TColrBaseGlyph& record : baseGlyphs) {
      record.GlyphIndex = ReadUInt16BE(aStream);
      record.FirstLayerIndex = ReadUInt16BE(aStream);
      record.NumLayers = ReadUInt16BE(aStream);
    }
  }
  std::vector<TColrGlyphLayer> layers(numLayerRecords);
  if (numLayerRecords > 0) {
    SeekInTable(aStream, start, layerRecordsOffset);
    aStream.CheckRemaining(int64_t(numLayerRecords) * 4);
    for (TColrGlyphLayer& record : layers) {
      record.GlyphIndex = ReadUInt16BE(aStream);
      record.PaletteIndex = ReadUInt16BE(aStream);
    }
  }
  // Members change only after the last read, so an exception above leaves the old contents whole.
  FVersion = version;
  BaseGlyphs = std::move(baseGlyphs);
  GlyphLayers = std::move(layers);
}

void TTableCOLR::SaveToStream(TStream& aStream) const {
  // Loading keeps the version, so a table loaded as version 1 writes nothing until SetVersion(0).
  if (FVersion != 0) return;
  if (BaseGlyphs.size() > 0xFFFF || GlyphLayers.size() > 0xFFFF)
    throw EWriteException(SafeFormat("Too many COLR records (%d base glyphs, %d layers)",
                                     {int64_t(BaseGlyphs.size()), int64_t(GlyphLayers.size())}));
  // Each base glyph record takes 6 bytes: two of them put the layers at 14 + 12 = 26.
  const int64_t layerRecordsOffset = kHeaderSize + int64_t(BaseGlyphs.size()) * 6;
  // Collects the table first, so that a value rejected midway leaves aStream untouched.
  TMemoryStream scratch;
  WriteUInt16BE(scratch, 0);
  WriteUInt16BE(scratch, static_cast<int64_t>(BaseGlyphs.size()));
  WriteUInt32BE(scratch, kHeaderSize);
  WriteUInt32BE(scratch, layerRecordsOffset);
  WriteUInt16BE(scratch, static_cast<int64_t>(GlyphLayers.size()));
  for (const TColrBaseGlyph& record : BaseGlyphs) {
    WriteUInt16BE(scratch, record.GlyphIndex);
    WriteUInt16BE(scratch, record.FirstLayerIndex);
    WriteUInt16BE(scratch, record.NumLayers);
  }
  for (const TColrGlyphLayer& record : GlyphLayers) {
    WriteUInt16BE(scratch, record.GlyphIndex);
    WriteUInt16BE(scratch, record.PaletteIndex);
  }
  scratch.SaveToStream(aStream);
}

}  // namespace vc
