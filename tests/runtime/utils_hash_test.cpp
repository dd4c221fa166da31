// lookup3's little-endian hash against the published values and, for every
// length of the last block, the values of the oracle in
// oracle/lookup3_vectors.py (a second form of the algorithm).

#include <gtest/gtest.h>

#include <string>

#include "runtime/utils_hash.h"

namespace vc {
namespace {

TEST(HashLittle, PublishedAndTailVectors) {
  const std::string text = "Four score and seven years ago";
  EXPECT_EQ(HashLittle(std::string_view()), 0xdeadbeefu);
  EXPECT_EQ(HashLittle(text), 0x17770551u);
  EXPECT_EQ(HashLittle(text, 1), 0xcd628161u);
  const std::pair<size_t, uint32_t> prefixes[] = {
      {0, 0xdeadbeefu},  {1, 0x276a0407u},  {2, 0xc4f3b847u},  {3, 0x3253e887u},  {4, 0xf0dbeea6u},
      {5, 0xa496ca89u},  {6, 0xa2773e81u},  {7, 0xa88b6e6cu},  {8, 0x2ca474f0u},  {9, 0xe38ce8aau},
      {10, 0xdb610bd1u}, {11, 0x17f84dafu}, {12, 0xccda323bu}, {13, 0x114345a2u},
  };
  for (const auto& [length, hash] : prefixes) {
    SCOPED_TRACE(length);
    EXPECT_EQ(HashLittle(text.data(), length), hash);
  }
}

}  // namespace
}  // namespace vc
