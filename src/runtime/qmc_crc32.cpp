#include "runtime/qmc_crc32.h"

#include <array>

namespace vc {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t UpdateCrc32(uint32_t aCrc, const void* aData, size_t aCount) {
  const auto* p = static_cast<const unsigned char*>(aData);
  for (size_t i = 0; i < aCount; ++i) aCrc = kTable[(aCrc ^ p[i]) & 0xFF] ^ (aCrc >> 8);
  return aCrc;
}

}  // namespace vc
