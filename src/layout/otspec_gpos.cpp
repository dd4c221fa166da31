/*
 * Turns a GPOS ValueFormat word into readable text or a record's byte size, both from its low
 * eight bits alone.
 */
#include "layout/otspec_gpos.h"

#include <bit>

namespace vc {

std::string ValueFormatToString(uint16_t aValueFormat) {
  static constexpr const char* kNames[8] = {"XPlacement", "YPlacement", "XAdvance",   "YAdvance",
                                            "XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice"};
  std::string text = "[";
  bool first = true;
  for (int bit = 0; bit < 8; ++bit) {
    if ((aValueFormat & (1u << bit)) == 0) continue;
    if (!first) text += ',';
    text += kNames[bit];
    first = false;
  }
  return text + "]";
}

int ValueRecordSize(uint16_t aValueFormat) {
  // 0x0045 has bits 0, 2 and 6 set, so its record takes 6 bytes.
  return 2 * std::popcount(static_cast<unsigned>(aValueFormat & 0x00FFu));
}

}  // namespace vc
