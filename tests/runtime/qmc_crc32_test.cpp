// The CRC-32 of the project file's blocks: the same value as zlib's for
// every length around the folding's steps (64-byte rounds, 16-byte lanes,
// the shortest folded range), every start value and alignment, and a run
// continued piece by piece.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runtime/qmc_crc32.h"

namespace vc {
namespace {

uint32_t Zlib(uint32_t aCrc, const uint8_t* aData, size_t aCount) {
  return static_cast<uint32_t>(crc32_z(aCrc, aData, aCount));
}

TEST(ZlibCrc32, MatchesZlib) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(70000);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  const size_t lengths[] = {0, 1, 15, 16, 63, 64, 127, 128, 129, 143, 144, 191, 192, 193, 207, 208, 255, 256, 1000, 65536};
  for (size_t length : lengths)
    for (uint32_t start : {0u, 1u, 0x12345678u, 0xFFFFFFFFu})
      for (size_t offset : {0u, 1u, 7u}) {
        const uint8_t* data = bytes.data() + offset;
        EXPECT_EQ(ZlibCrc32(start, data, length), Zlib(start, data, length))
            << length << " from " << start << " at " << offset;
      }
  // Continued over pieces of any size, as the whole at once.
  uint32_t pieces = 0;
  for (size_t at = 0, n = 1; at < bytes.size(); at += n, n = n * 3 % 1021 + 1)
    pieces = ZlibCrc32(pieces, bytes.data() + at, std::min(n, bytes.size() - at));
  EXPECT_EQ(pieces, Zlib(0, bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace vc
