#pragma once
// The ValueFormat of OpenType GPOS value records: which of the eight fields
// (four design values, four device or variation-index offsets) a ValueRecord
// holds. TValueFormat numbers the fields by their bit in the ValueFormat
// word, so a TValueFormats set and the 16-bit word are the same bits.

#include <cstdint>
#include <string>

#include "fontdata/font_data_types.h"

namespace vc {

enum class TValueFormat : uint8_t {
  vfXPlacement, vfYPlacement, vfXAdvance, vfYAdvance,
  vfXPlaDevice, vfYPlaDevice, vfXAdvDevice, vfYAdvDevice,
  vfReserved,
};
using TValueFormats = TSet<TValueFormat>;

// The set as the ValueFormat word (bits above 15 are not kept).
constexpr uint16_t ValueFormatsToWord(TValueFormats aFormats) { return static_cast<uint16_t>(aFormats.Bits()); }
constexpr TValueFormats ValueFormatsFromWord(uint16_t aWord) { return TValueFormats::FromBits(aWord); }

// "[" + the names of the set bits 0 ... 7 in bit order, separated by ","
// + "]": "[XPlacement,XAdvance]" for 0x0005, "[]" for 0. Bits 8 ... 15 are
// not named.
std::string ValueFormatToString(uint16_t aValueFormat);
// The byte size of a ValueRecord of that format: 2 for each set bit among
// bits 0 ... 7.
int ValueRecordSize(uint16_t aValueFormat);

}  // namespace vc
