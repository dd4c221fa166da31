// The check values of the project file's blocks, CRC-32 and Adler-32: the
// same as zlib's for lengths around the usual steps of vector loops (64-byte
// rounds and 16-byte lanes, 32-byte blocks and 5536-byte rounds), random
// lengths up to 100,000 bytes, start values, alignments, bytes that make the
// largest sums, runs continued piece by piece, and empty ranges.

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

// Random buffers of random lengths up to 100,000 bytes, whole and split at
// random points into ranges continued one from the other, against zlib; the
// undo history's value is the complement of zlib's CRC-32 all along.
TEST(ZlibCrc32, RandomBuffersAndSplitRangesMatchZlib) {
  std::mt19937 random(93);
  std::vector<uint8_t> bytes(100000);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  std::vector<size_t> lengths{0, 1, 2, 3, 100000};
  for (int i = 0; i < 40; ++i) lengths.push_back(random() % 100001);
  for (const size_t length : lengths) {
    const uint8_t* data = bytes.data() + (length == 100000 ? 0 : random() % (100000 - length + 1));
    const uint32_t crc = Zlib(0, data, length);
    const uint32_t adler = static_cast<uint32_t>(adler32_z(1, data, length));
    EXPECT_EQ(ZlibCrc32(0, data, length), crc) << length;
    EXPECT_EQ(ZlibAdler32(1, data, length), adler) << length;
    EXPECT_EQ(CalcCrc32(data, length), ~crc) << length;
    // Split into up to five ranges (some empty).
    std::vector<size_t> cuts{0, length};
    for (int k = 0; k < 4; ++k) cuts.push_back(length == 0 ? 0 : random() % (length + 1));
    std::sort(cuts.begin(), cuts.end());
    uint32_t pieceCrc = 0, pieceAdler = 1, pieceUndo = kCrc32Start;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      pieceCrc = ZlibCrc32(pieceCrc, data + cuts[k], cuts[k + 1] - cuts[k]);
      pieceAdler = ZlibAdler32(pieceAdler, data + cuts[k], cuts[k + 1] - cuts[k]);
      pieceUndo = UpdateCrc32(pieceUndo, data + cuts[k], cuts[k + 1] - cuts[k]);
    }
    EXPECT_EQ(pieceCrc, crc) << length;
    EXPECT_EQ(pieceAdler, adler) << length;
    EXPECT_EQ(pieceUndo, ~crc) << length;
  }
  // No bytes (an empty buffer's data may be null) leave a running value.
  for (const uint32_t start : {0u, 1u, 0x89ABCDEFu}) {
    EXPECT_EQ(ZlibCrc32(start, nullptr, 0), start);
    EXPECT_EQ(ZlibAdler32(start, nullptr, 0), start);
    EXPECT_EQ(UpdateCrc32(start, nullptr, 0), start);
  }
}

}  // namespace
}  // namespace vc
