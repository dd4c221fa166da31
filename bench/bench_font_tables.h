#pragma once
// Finding a table in the sfnt directory of a font held in memory, for the
// benchmarks that load single tables of real fonts.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"

namespace vc::bench {

// A font file and the face to take from it (0 outside collections).
struct TBenchFont {
  const char* Path;
  int Face;
};

// The offset of table aTag, its length in aLength; raises std::runtime_error
// when the font has no such table.
inline uint32_t TableOffset(TMemoryStream& aFont, const char* aTag, uint32_t& aLength) {
  aFont.SetPosition(4);
  const uint16_t count = ReadUInt16BE(aFont);
  for (int i = 0; i < count; ++i) {
    aFont.SetPosition(12 + 16 * i);
    const TTag tag = ReadTag(aFont);
    ReadUInt32BE(aFont);
    const uint32_t offset = ReadUInt32BE(aFont);
    aLength = ReadUInt32BE(aFont);
    if (tag == TTag(aTag)) return offset;
  }
  throw std::runtime_error(std::string("no table ") + aTag);
}

// The offset of face aFace's table directory: 0 for a single font, else the
// collection header's entry for that face (aFace must exist).
inline uint32_t FaceOffset(const std::vector<uint8_t>& aBytes, int aFace) {
  if (aBytes.size() < 16 || std::string(aBytes.begin(), aBytes.begin() + 4) != "ttcf") return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | aBytes.at(12 + 4 * size_t(aFace) + i);
  return value;
}

}  // namespace vc::bench
