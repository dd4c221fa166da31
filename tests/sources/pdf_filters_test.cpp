// PDF stream filters: FlateDecode with the predictors and ASCII85Decode,
// against Python's zlib and base64 output (fixtures written by
// tests/sources/oracle/filters.py), a cross-reference stream written by
// qpdf, the edge cases of the row predictors and the inflation cap.

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/ps_document_filters.h"

namespace vc::pdf {
namespace {

using test::FromHex;
using test::TextOf;

// Runs the stream filters over literal inputs, fixture tables and generated streams, and compares
// the decoded bytes or the error text. Most tests go through one helper that folds the three
// outcomes (bytes, a false return, an exception) into a single string, so a table needs just one
// expected column. Where a test needs a byte range, earlier content in the output or its size
// after an exception, it calls the range and group functions directly.
std::string Bytes(std::initializer_list<int> aBytes) {
  std::string s;
  for (int b : aBytes) s += static_cast<char>(b);
  return s;
}

// The decoded bytes, "false" for a filter that fails, or the error message.
std::string Decode(const std::string& aFilter, const std::string& aData, const TDecodeParms& aParms = {}) {
  TBytesStream source(aData);
  TMemoryStream dest;
  try {
    if (!DecodeStreamFilter(source, dest, aFilter, aParms)) {
      // A filter that returns false must leave no partial output behind, even when the bad byte
      // comes after a complete group.
      EXPECT_EQ(dest.GetSize(), 0);
      return "false";
    }
  } catch (const EReadException& e) {
    return std::string("error: ") + e.what();
  }
  return TextOf(dest);
}

TEST(PdfFilters, OracleFixtures) {
  for (const char* name : {"flate-a85.txt", "predictors.txt", "xref.txt"}) {
    std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/sources/filters/" + name);
    ASSERT_TRUE(in) << name;
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
      std::istringstream fields(line);
      std::string filter, data, expected;
      TDecodeParms parms;
      // The columns are separated by blanks, so an empty byte string has to be written as "-",
      // which FromHex turns back into nothing.
      fields >> filter >> parms.Predictor >> parms.Columns >> parms.Colors >> parms.BitsPerComponent >> data >> expected;
      ASSERT_EQ(Decode(filter, FromHex(data), parms), FromHex(expected)) << name << " line " << lines + 1;
    }
    EXPECT_GT(lines, 0) << name;
  }
}

TEST(PdfFilters, RowPredictors) {
  // Parms lists predictor, columns, colors and bits per component. Short forms such as {12, 4}
  // leave the last two at their defaults, which here give rows of four data bytes.
  struct Case {
    const char* Name;
    std::string Data;
    TDecodeParms Parms;
    std::string Expected;
  };
  // Two rows, each a tag byte and four data bytes. Tag 2 (Up) adds the byte above: 0 0 0 1 over an
  // imagined zero row, then 1 + 1 = 2 in the last column.
  const std::string up = Bytes({2, 0, 0, 0, 1, 2, 0, 0, 0, 1});
  // Tag 1 (Sub) adds the byte to the left, so each row stands alone and both end in 0 + 1 = 1.
  const std::string sub = Bytes({1, 0, 0, 0, 1, 1, 0, 0, 0, 1});
  // In the Average and Paeth case a pixel is two bytes, so "left" means two bytes back. Average
  // gives 10, 20, 5 + 10/2 = 10, 5 + 20/2 = 15. In the Paeth row the last byte has left 21, above
  // 15 and upper left 20; the estimate 21 + 15 - 20 = 16 is nearest to 15, so the result is 1 + 15
  // = 16. The TIFF predictor has no tags and passes an incomplete last row (0 1) through, whereas
  // the tagged predictors drop it.
  const Case cases[] = {
      {"Up rows, predictor 12", up, {12, 4}, Bytes({0, 0, 0, 1, 0, 0, 0, 2})},
      {"the row tag decides, predictor 11", up, {11, 4}, Bytes({0, 0, 0, 1, 0, 0, 0, 2})},
      {"Sub rows", sub, {11, 4}, Bytes({0, 0, 0, 1, 0, 0, 0, 1})},
      {"predictor 15", up, {15, 4}, Bytes({0, 0, 0, 1, 0, 0, 0, 2})},
      {"predictor 10 drops the tags", up, {10, 4}, Bytes({0, 0, 0, 1, 0, 0, 0, 2})},
      {"partial row ignored", up + Bytes({2, 9}), {12, 4}, Bytes({0, 0, 0, 1, 0, 0, 0, 2})},
      {"unknown row tag taken as None", Bytes({7, 1, 2}), {12, 2}, Bytes({1, 2})},
      {"Average and Paeth with 2-byte pixels", Bytes({3, 10, 20, 5, 5, 4, 1, 1, 1, 1}), {12, 2, 2, 8},
       Bytes({10, 20, 10, 15, 11, 21, 12, 16})},
      {"no columns", up, {12, 0}, ""},
      {"negative columns", up, {12, -4}, ""},
      {"rows wider than the data", up, {12, 2147483647, 255, 64}, ""},
      {"TIFF predictor", Bytes({2, 0, 0, 0, 1, 2, 0, 0, 0, 1}), {2, 2, 2, 8}, Bytes({2, 0, 2, 0, 1, 2, 1, 2, 0, 1})},
      {"TIFF predictor, 4-bit components", up, {2, 4, 1, 4}, up},
      {"no predictor", up, {1, 4}, up},
      {"unknown predictor", up, {7, 4}, up},
  };
  // Predictors work on inflated bytes, so each case is compressed first.
  for (const Case& c : cases) EXPECT_EQ(Decode("FlateDecode", test::Zlib(c.Data), c.Parms), c.Expected) << c.Name;
  EXPECT_EQ(Decode("Fl", test::Zlib("abc")), "abc");
}

TEST(PdfFilters, ASCII85EdgeCases) {
  struct Case {
    std::string Data;
    std::string Expected;
  };
  // Five characters make four bytes, and a final group of n characters makes n - 1: "87cUR" is
  // "Hell", "D]" adds "o", and a lone "D" adds nothing. "z" stands for four zero bytes only
  // between groups. "s8W-!" is the largest 32-bit value, so the next group up fails. Data without
  // the closing "~>" decodes to nothing but is not a failure.
  const Case cases[] = {
      {"87cURD]j7BEbo7~>", "Hello world"},
      {"87cUR D]j7B\r\nEbo\t7~>", "Hello world"},
      {"87cURD]j7BEbo7", ""},
      {"~>", ""},
      {"z@:E^~>", Bytes({0, 0, 0, 0}) + "abc"},
      {"z~>trailing", Bytes({0, 0, 0, 0})},
      {"87czURD~>", "false"},
      {"87cvURD~>", "false"},
      {"87cU~RD~>", "false"},
      {"s8W-!~>", Bytes({255, 255, 255, 255})},
      {"s8W-\"~>", "false"},
      {"87cURD~>", "Hell"},
      {"87cURD]~>", "Hello"},
      {"<~87cURD]j7BEbo7~>", "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode("ASCII85Decode", c.Data), c.Expected) << c.Data;
  EXPECT_EQ(Decode("A85", "87cURD]j7BEbo7~>"), "Hello world");

  TBytesStream source(std::string("xx87cURD~>yy"));
  TMemoryStream dest;
  // Start 2 and length 8 cover just "87cURD~>", leaving out the letters around it.
  EXPECT_TRUE(DecodeASCII85(source, dest, 2, 8));
  EXPECT_EQ(TextOf(dest), "Hell");
  // 5 + 20 runs past the 12 bytes of the source.
  EXPECT_FALSE(DecodeASCII85(source, dest, 5, 20));
  // The calls append to one stream: "z" gives four zero bytes, "8" alone gives none, "87" gives
  // "H", and the refused group adds nothing. Blanks are not skipped at this level, unlike in the
  // whole filter.
  TMemoryStream group;
  EXPECT_TRUE(DecodeASCII85Group("z", group));
  EXPECT_TRUE(DecodeASCII85Group("8", group));
  EXPECT_TRUE(DecodeASCII85Group("87", group));
  EXPECT_FALSE(DecodeASCII85Group("87 cU", group));
  EXPECT_EQ(TextOf(group), Bytes({0, 0, 0, 0}) + "H");
}

TEST(PdfFilters, UnsupportedFilters) {
  // Filter names are case-sensitive, and an unknown one is reported by false, not by an exception.
  for (const char* name : {"DCTDecode", "LZWDecode", "RunLengthDecode", "ASCIIHexDecode", "CCITTFaxDecode", "CCF",
                           "flatedecode", ""})
    EXPECT_EQ(Decode(name, test::Zlib("abc")), "false") << name;
}

TEST(PdfFilters, CorruptAndCutFlateData) {
  const std::string good = test::Zlib(std::string(5000, 'a') + "0 0 m 10 10 l f");
  std::string corrupt = good;
  // The two zlib header bytes must form a multiple of 31. Changing the first breaks that, and the
  // error is placed after both, at offset 2.
  corrupt[0] = 0x79;
  EXPECT_EQ(Decode("FlateDecode", corrupt), "error: incorrect header check at offset 2");
  // Six bytes take away the four-byte checksum and the end of the deflate data. The reported
  // offset is where the input stops.
  EXPECT_EQ(Decode("FlateDecode", good.substr(0, good.size() - 6)),
            "error: Compressed data is cut short at offset " + std::to_string(good.size() - 6));
  EXPECT_EQ(Decode("FlateDecode", ""), "error: Compressed data is cut short at offset 0");
  // Bytes after the end of the zlib data are ignored.
  EXPECT_EQ(Decode("FlateDecode", test::Zlib("abc") + "\r\nendstream"), "abc");

  TBytesStream source("xyz" + test::Zlib("abc"));
  TMemoryStream dest;
  dest.WriteBuffer("<", 1);
  // Start 3 skips "xyz" and length -1 means up to the end. Output goes after what the destination
  // already holds.
  InflateStreamRange(source, dest, 3, -1);
  EXPECT_EQ(TextOf(dest), "<abc");
  try {
    // The last argument is added to the reported position: 100 + 3 = 103.
    InflateStreamRange(source, dest, 3, 1000, 100);
    FAIL() << "no error";
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "Compressed data extends past the end of the data at offset 103");
  }
}

TEST(PdfFilters, DeflateBombStopsAtTheCap) {
  {
    // The construction is a valid stream: a small one inflates whole.
    TBytesStream small(test::ZeroBomb(3));
    TMemoryStream out;
    InflateStreamRange(small, out, -1, -1);
    EXPECT_EQ(out.Bytes(), std::vector<uint8_t>(3 << 20, 0));
  }
  const std::string bomb = test::ZeroBomb(1024);
  EXPECT_LT(bomb.size(), 2u << 20);
  TBytesStream source(bomb);
  TMemoryStream dest;
  const auto start = std::chrono::steady_clock::now();
  try {
    InflateStreamRange(source, dest, -1, -1);
    FAIL() << "no error";
  } catch (const EReadException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Compressed data too large at offset ", 0), 0u) << e.what();
  }
  // What was inflated before the exception stays in the destination. Its size, within 64 KiB below
  // the cap, shows that the limit acts during inflation and not after it.
  EXPECT_LE(dest.GetSize(), kMaxInflatedBytes);
  EXPECT_GT(dest.GetSize(), kMaxInflatedBytes - (1 << 16));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace vc::pdf
