#pragma once
// Reads the fvar axes and avar segment maps of a font file into an axis list,
// for the tests that compare the axis arithmetic with fontTools.

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "variation/variation_axes.h"

namespace vc::testing {

struct TFontAxes {
  // The bytes of each axis's avar segment map, in axis order.
  std::vector<std::vector<uint8_t>> SegmentMaps;
};

// Offset and length of a table; false when the font has none.
inline bool FindTable(TMemoryStream& aFont, const char* aTag, uint32_t& aOffset, uint32_t& aLength) {
  aFont.SetPosition(4);
  const uint16_t count = ReadUInt16BE(aFont);
  for (int i = 0; i < count; ++i) {
    aFont.SetPosition(12 + 16 * i);
    const TTag tag = ReadTag(aFont);
    ReadUInt32BE(aFont);
    aOffset = ReadUInt32BE(aFont);
    aLength = ReadUInt32BE(aFont);
    if (tag == TTag(aTag)) return true;
  }
  return false;
}

inline TFontAxes LoadFontAxes(const std::string& aPath, TVariationAxes& aAxes) {
  TMemoryStream font;
  font.LoadFromFile(aPath);
  TFontAxes result;
  uint32_t offset = 0, length = 0;
  if (!FindTable(font, "fvar", offset, length)) return result;
  font.SetPosition(offset + 4);
  const uint16_t axesOffset = ReadUInt16BE(font);
  ReadUInt16BE(font);
  const uint16_t axisCount = ReadUInt16BE(font);
  const uint16_t axisSize = ReadUInt16BE(font);
  for (int i = 0; i < axisCount; ++i) {
    font.SetPosition(offset + axesOffset + i * axisSize);
    TVariationAxis* axis = aAxes.AddVariationAxis(-1);
    axis->InitByTag(ReadTag(font));
    axis->minValue = FixedToDouble(ReadInt32BE(font));
    axis->defaultValue = FixedToDouble(ReadInt32BE(font));
    axis->maxValue = FixedToDouble(ReadInt32BE(font));
    axis->axisHidden = (ReadUInt16BE(font) & 1) != 0;
  }
  if (!FindTable(font, "avar", offset, length)) return result;
  font.SetPosition(offset + 6);
  ReadUInt16BE(font);  // axis count
  for (int i = 0; i < axisCount; ++i) {
    const int64_t start = font.Position();
    aAxes.Items(i).LoadValueMapsFromStream(font);
    const int64_t end = font.Position();
    result.SegmentMaps.emplace_back(font.Memory() + start, font.Memory() + end);
  }
  return result;
}

}  // namespace vc::testing
