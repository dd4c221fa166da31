/*
 * Round-trips bytes in memory through the Brotli compression stream and BrotliDecompressStream,
 * and has Python decode one result as an independent check. SampleData makes the input, Compress
 * and Decompress wrap the two directions, and the tests compare what comes out with what went in.
 * The later tests pin down which stream operations throw, what cut or damaged input gives, and how
 * an output limit is reported.
 */
#include "tables/brotli_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace vc::testing;

std::vector<uint8_t> SampleData(size_t aSize) {
  // The fixed seed gives the same bytes on every run, so the checks on size and rate below do not
  // vary.
  std::mt19937 rng(7);
  std::vector<uint8_t> b(aSize);
  // Text-like bytes: compressible, not trivially so.
  for (size_t i = 0; i < aSize; ++i) b[i] = static_cast<uint8_t>("abcdefgh  \n"[rng() % 11] + (i % 97 == 0));
  return b;
}

std::vector<uint8_t> Compress(const std::vector<std::vector<uint8_t>>& aPieces, float* aRate = nullptr,
                              TBrotliCompressionLevel aLevel = TBrotliCompressionLevel::bcGood) {
  TMemoryStream out;
  {
    // The inner block destroys the stream before its output is taken from out; the rate is asked
    // for after Finish, when all input has been handled.
    TBrotliCompressionStream s(out, aLevel, 30);
    for (const auto& p : aPieces) EXPECT_EQ(s.Write(p.data(), int64_t(p.size())), int64_t(p.size()));
    s.Finish();
    if (aRate) *aRate = s.GetCompressionRate();
  }
  return out.Bytes();
}

// aMax limits the bytes written out, -1 meaning no limit. aProduced receives the decoder's return
// value, which can be one more than the bytes returned here.
std::vector<uint8_t> Decompress(const std::vector<uint8_t>& aData, int64_t aMax = -1, int64_t* aProduced = nullptr) {
  TBytesStream in(aData);
  TMemoryStream out;
  const int64_t n = BrotliDecompressStream(in, out, aMax);
  if (aProduced) *aProduced = n;
  return out.Bytes();
}

TEST(BrotliStream, CompressesAndDecompresses) {
  float rate = -1;
  // No pieces means no Write call, yet the result must still be a readable stream. The rate starts
  // at -1, so the 0 below shows that it was set.
  const std::vector<uint8_t> empty = Compress({}, &rate, TBrotliCompressionLevel::bcMax);
  EXPECT_FALSE(empty.empty());
  EXPECT_EQ(rate, 0.0f);
  EXPECT_TRUE(Decompress(empty).empty());

  // Two writes, the first large enough to flush output of its own, make one
  // stream.
  const std::vector<uint8_t> a = SampleData(3 << 20), b = SampleData(1000);
  const std::vector<uint8_t> both = Compress({a, b}, &rate);
  EXPECT_GT(rate, 30.0f);
  std::vector<uint8_t> joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  EXPECT_EQ(Decompress(both), joined);

  // Python's brotli reads our streams.
  TTempFolder folder;
  const std::string path = folder.Write("data.br", both);
  const std::string script = folder.Write("check.py",
                                          "import brotli, sys, hashlib\n"
                                          "print(len(brotli.decompress(open(sys.argv[1], 'rb').read())))\n");
  // The script's path is absolute, so RunOracle does not look for it under tests/. Python prints
  // only the length, 3145728 + 1000 = 3146728; the bytes themselves were compared above.
  const TOracleResult r = RunOracle(script, {path});
  ASSERT_EQ(r.Status, 0);
  EXPECT_EQ(r.Lines(), std::vector<std::string>{std::to_string(joined.size())});
}

TEST(BrotliStream, StreamOperations) {
  TMemoryStream out;
  TBrotliCompressionStream s(out);
  const std::vector<uint8_t> data = SampleData(1000);
  s.WriteBuffer(data.data(), 1000);
  // A seek by 0 from the current position is the one seek allowed here: it reports the
  // uncompressed bytes written so far.
  EXPECT_EQ(s.Seek(0, TSeekOrigin::soCurrent), 1000);
  EXPECT_THROW(s.Seek(1, TSeekOrigin::soCurrent), EBrotliCompressionError);
  EXPECT_THROW(s.Seek(0, TSeekOrigin::soBeginning), EBrotliCompressionError);
  uint8_t byte;
  try {
    s.Read(&byte, 1);
    ADD_FAILURE();
  } catch (const EBrotliCompressionError& e) {
    EXPECT_STREQ(e.what(), "Invalid Brotli stream operation");
  }
}

TEST(BrotliStream, DamagedAndBoundedInput) {
  const std::vector<uint8_t> data = SampleData(200000);
  const std::vector<uint8_t> packed = Compress({data});
  // Cut short: what was decoded so far, no error.
  const std::vector<uint8_t> cut(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2));
  const std::vector<uint8_t> part = Decompress(cut);
  EXPECT_LT(part.size(), data.size());
  EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin()));
  // Corrupted: the decoder's text.
  std::vector<uint8_t> bad = packed;
  // Starting at 2 leaves the first two bytes intact, and XOR with a nonzero value changes each
  // byte it hits.
  for (size_t i = 2; i < bad.size(); i += 7) bad[i] ^= 0x5A;
  try {
    Decompress(bad);
    ADD_FAILURE();
  } catch (const EBrotliDecompressionError& e) {
    EXPECT_NE(std::string(e.what()), "");
    // The exact wording is left open, but it must not be the general message.
    EXPECT_NE(std::string(e.what()), "Brotli decompression error");
  }
  // A limit keeps the output at the limit and tells that there is more.
  int64_t produced = 0;
  EXPECT_EQ(Decompress(packed, 1000, &produced).size(), 1000u);
  EXPECT_EQ(produced, 1001);
  // A limit equal to the data's size is not exceeded, so the count is exactly 200000, without the
  // extra one.
  EXPECT_EQ(Decompress(packed, int64_t(data.size()), &produced), data);
  EXPECT_EQ(produced, int64_t(data.size()));
  // 100 MB of zeros in a few hundred bytes, read with a 2 KB limit.
  const std::vector<uint8_t> bomb = Compress({std::vector<uint8_t>(100 << 20, 0)}, nullptr, TBrotliCompressionLevel::bcGood);
  EXPECT_LT(bomb.size(), 400u);
  EXPECT_EQ(Decompress(bomb, 2048, &produced).size(), 2048u);
  // The count stops at 2048 + 1 rather than the full 104857600, so it tells that more follows but
  // not how much.
  EXPECT_EQ(produced, 2049);
}

}  // namespace
}  // namespace vc
