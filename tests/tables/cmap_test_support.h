#pragma once
// Small helpers of the cmap tests: subtables made from mapping lists, the
// bytes they write, big-endian fields of those bytes, and the cmap table of
// a font file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "tables/table_cmap.h"

namespace vc::testing {

using TCodeGlyphs = std::vector<std::pair<int32_t, int32_t>>;

inline TCmapEncodingSubTable MakeSubTable(uint16_t aFormat, const TCodeGlyphs& aMappings) {
  TCmapEncodingSubTable s;
  s.SetSubTableFormat(aFormat);
  for (const auto& [code, glyph] : aMappings) s.AddCharacterToGlyphIndexMappings(static_cast<uint16_t>(glyph), code);
  return s;
}

inline std::vector<uint8_t> Bytes(const TCmapEncodingSubTable& aSubTable) {
  TMemoryStream out;
  aSubTable.SaveToStream(out);
  return out.Bytes();
}

inline std::vector<uint8_t> Bytes(const TFontTable& aTable) {
  TMemoryStream out;
  aTable.SaveToStream(out);
  return out.Bytes();
}

inline uint32_t BE(const std::vector<uint8_t>& aBytes, size_t aAt, int aSize) {
  uint32_t v = 0;
  for (int i = 0; i < aSize; ++i) v = v << 8 | aBytes.at(aAt + static_cast<size_t>(i));
  return v;
}
inline uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return BE(b, at, 2); }
inline uint32_t U24(const std::vector<uint8_t>& b, size_t at) { return BE(b, at, 3); }
inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return BE(b, at, 4); }

inline TCmapEncodingSubTable ReadSubTable(const std::vector<uint8_t>& aBytes, uint32_t aNumGlyphs = 0) {
  TBytesStream in(aBytes);
  TCmapEncodingSubTable s;
  s.LoadFromStream(in, aNumGlyphs);
  return s;
}

// The mappings in list order.
inline TCodeGlyphs Mappings(const TCmapEncodingSubTable& aSubTable) {
  TCodeGlyphs out;
  for (int i = 0; i < aSubTable.Count(); ++i) out.emplace_back(aSubTable.Get(i).Character, aSubTable.Get(i).GlyphIndex);
  return out;
}

// What a font's look-ups see: the first mapping of each code, to a glyph
// other than 0, by code.
inline TCodeGlyphs FirstNonZero(const TCmapEncodingSubTable& aSubTable) {
  std::vector<std::pair<int32_t, int32_t>> out;
  std::vector<std::pair<int32_t, int32_t>> all = Mappings(aSubTable);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < all.size(); ++i) {
    if (i > 0 && all[i].first == all[i - 1].first) continue;
    if (all[i].second != 0) out.push_back(all[i]);
  }
  return out;
}

// Offset and length of a table of a font file (face aFace of a collection).
inline bool FindFontTable(TStream& aFile, int aFace, const TTag& aTag, int64_t& aOffset, int64_t& aLength) {
  aFile.SetPosition(0);
  int64_t directory = 0;
  if (ReadTag(aFile) == TTag("ttcf")) {
    aFile.SetPosition(12 + 4 * aFace);
    directory = ReadUInt32BE(aFile);
  }
  aFile.SetPosition(directory + 4);
  const uint16_t numTables = ReadUInt16BE(aFile);
  aFile.SetPosition(directory + 12);
  for (int i = 0; i < numTables; ++i) {
    const TTag tag = ReadTag(aFile);
    ReadUInt32BE(aFile);
    aOffset = ReadUInt32BE(aFile);
    aLength = ReadUInt32BE(aFile);
    if (tag == aTag) return true;
  }
  return false;
}

}  // namespace vc::testing
