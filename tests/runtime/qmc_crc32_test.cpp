// The check values of the project file's blocks, CRC-32 and Adler-32: the
// same as zlib's for every length around the vector loops' steps (64-byte
// rounds and 16-byte lanes, 32-byte blocks and 5536-byte rounds, the
// shortest range they take), start values, alignments, bytes that make the
// largest sums, and runs continued piece by piece.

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

TEST(ZlibAdler32, MatchesZlib) {
  std::mt19937 random(11);
  std::vector<uint8_t> mixed(40000);
  for (uint8_t& b : mixed) b = static_cast<uint8_t>(random());
  const std::vector<uint8_t> full(40000, 0xFF);
  const size_t lengths[] = {0, 1, 31, 32, 127, 128, 129, 5535, 5536, 5537, 5552, 11072, 11073, 39000};
  const std::vector<uint8_t>* sets[] = {&mixed, &full};
  for (const std::vector<uint8_t>* bytes : sets)
    for (size_t length : lengths)
      for (uint32_t start : {1u, 0x00010000u, 0xFFF0FFF0u})
        for (size_t offset : {0u, 3u}) {
          const uint8_t* data = bytes->data() + offset;
          EXPECT_EQ(ZlibAdler32(start, data, length), static_cast<uint32_t>(adler32_z(start, data, length)))
              << length << " from " << start << " at " << offset;
        }
  uint32_t pieces = 1;
  for (size_t at = 0, n = 1; at < mixed.size(); at += n, n = n * 5 % 6007 + 1)
    pieces = ZlibAdler32(pieces, mixed.data() + at, std::min(n, mixed.size() - at));
  EXPECT_EQ(pieces, static_cast<uint32_t>(adler32_z(1, mixed.data(), mixed.size())));
}

}  // namespace
}  // namespace vc
