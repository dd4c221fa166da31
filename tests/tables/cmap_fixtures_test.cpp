// Formats 0, 2 and 13 and the code-page records, which no Debian font holds:
// fixtures made with fontTools (tests/tables/oracle/cmap_fixtures.py), read
// as fontTools reads them (code-page codes decoded as Python's codecs decode
// them) and written back so that fontTools finds the same mappings again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/oracle.h"
#include "tables/cmap_test_support.h"
#include "tables/table_cmap.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
using testing::FirstNonZero;
using testing::TCodeGlyphs;

// Raw takes the codes as the subtable stores them, Decoded the same mappings after code-page
// decoding. Decoded stays empty for a record whose dump has no C lines.
struct TDumpRecord {
  int Platform = 0, Encoding = 0, Format = 0;
  TCodeGlyphs Raw, Decoded;
};

// The output of cmap_table_dump.py.
std::vector<TDumpRecord> Dump(const std::string& aTablePath) {
  // The 300 is the glyph count that the first test below also gives its table.
  const vc::testing::TOracleResult result = vc::testing::RunOracle("tables/oracle/cmap_table_dump.py", {aTablePath, "300"});
  EXPECT_EQ(result.Status, 0) << aTablePath;
  std::vector<TDumpRecord> records;
  for (const std::string& line : result.Lines()) {
    // Drops the tag character and leaves the numbers. An empty line would make substr throw, so
    // each line needs at least its tag.
    std::istringstream in(line.substr(1));
    if (line[0] == 'R') {
      TDumpRecord r;
      in >> r.Platform >> r.Encoding >> r.Format;
      records.push_back(r);
      continue;
    }
    // C and raw lines belong to the latest R line, so an R line has to come first: back() on an
    // empty list is undefined.
    TCodeGlyphs& target = line[0] == 'C' ? records.back().Decoded : records.back().Raw;
    for (int32_t code, glyph; in >> code >> glyph;) target.emplace_back(code, glyph);
  }
  return records;
}

std::string Fixture(const std::string& aName) {
  return std::string(VC_SOURCE_DIR) + "/tests/data/tables/cmap/" + aName;
}

TEST(CmapFixtures, ReadAsFontToolsAndWrittenBack) {
  // The process ID keeps test processes that run at the same time out of each other's folder.
  const std::string temp = (fs::temp_directory_path() / ("vc-cmap-fixture-" + std::to_string(getpid()))).string();
  fs::create_directories(temp);
  struct TCase {
    const char* File;
    // Listed in the order of the file's records: one index i pairs this list with the dump, the
    // loaded table and the dump of the written file.
    std::vector<std::array<int, 3>> Records;  // platform, encoding, format
  };
  const std::vector<TCase> cases = {
      {"cmap_format_0.bin", {{1, 0, 0}}},
      {"cmap_format_2.bin", {{1, 2, 2}}},
      {"cmap_format_13.bin", {{3, 10, 13}}},
      {"cmap_codepages.bin", {{3, 3, 4}, {3, 4, 4}, {3, 5, 4}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<TDumpRecord> expected = Dump(Fixture(c.File));
    ASSERT_EQ(expected.size(), c.Records.size());
    TMemoryStream bytes;
    bytes.LoadFromFile(Fixture(c.File));
    TTableCmap table;
    table.InitializeNumGlyphs(300);
    table.LoadFromStream(bytes);
    ASSERT_EQ(table.NumberOfEncodingTables(), static_cast<int>(c.Records.size()));

    const std::string written = temp + "/" + c.File;
    TMemoryStream out;
    table.SaveToStream(out);
    out.SaveToFile(written);
    const std::vector<TDumpRecord> back = Dump(written);
    ASSERT_EQ(back.size(), c.Records.size());

    for (size_t i = 0; i < c.Records.size(); ++i) {
      const auto [platform, encoding, format] = c.Records[i];
      SCOPED_TRACE(encoding);
      const TCmapEncodingSubTable& s = *table.GetCmapEncodingTableEntry(static_cast<int>(i))->CmapEncodingSubTable;
      EXPECT_EQ(s.SubTableFormat(), format);
      EXPECT_EQ(back[i].Platform, platform);
      EXPECT_EQ(back[i].Encoding, encoding);
      EXPECT_EQ(back[i].Format, format);
      // The platform counts too: only 3/3, 3/4 and 3/5 are compared as decoded text. 3/10 is
      // platform 3 as well, but its codes are compared as stored.
      const bool codePage = platform == 3 && encoding >= 3 && encoding <= 5;
      if (codePage) {
        // Read: code-page codes as Unicode; written: code-page codes again.
        ASSERT_LT(expected[i].Decoded.size(), expected[i].Raw.size()) << "the fixture holds codes that do not decode";
        EXPECT_EQ(FirstNonZero(s), expected[i].Decoded);
        // Raw is not compared here: the fixture's raw list is longer by the codes that do not
        // decode, and those are absent from the mappings the table was just shown to hold.
        EXPECT_EQ(back[i].Decoded, expected[i].Decoded);
      } else {
        EXPECT_EQ(FirstNonZero(s), expected[i].Raw);
        EXPECT_EQ(back[i].Raw, expected[i].Raw);
      }
    }
  }
  // With an error code remove_all reports failure instead of throwing, so a failed cleanup cannot
  // fail the test.
  std::error_code ec;
  fs::remove_all(temp, ec);
}

TEST(CmapFixtures, Format2WrittenByUsDecodesInFontTools) {
  // Two-byte rows only (row 0 gets an empty subheader), rows sharing runs
  // with gaps, and a row of a single code.
  TCodeGlyphs input;
  for (int low = 0x40; low <= 0x60; low += 2) {
    input.emplace_back(0x8100 | low, 10 + low);
    input.emplace_back(0x8300 | low, 20 + low);
    // The codes of this row are odd, yet their spacing and glyph steps match the other two rows:
    // 0x8441 gets glyph 94 and 0x8443 gets 96, as 0x8140 gets 74 and 0x8142 gets 76.
    input.emplace_back(0x8400 | (low + 1), 30 + low);
  }
  input.emplace_back(0xFEFE, 299);
  TTableCmap table;
  table.AddNewPlatform(1, 2);
  // The record must exist before its format can be set, and the format is chosen before the
  // mappings go in.
  table.GetCmapEncodingSubTable(1, 2)->SetSubTableFormat(2);
  // Add takes the glyph before the code, the reverse of the pairs in the input.
  for (const auto& [code, glyph] : input) table.Add(1, 2, static_cast<uint16_t>(glyph), static_cast<uint16_t>(code));
  const std::string path = (fs::temp_directory_path() / ("vc-cmap-format2-" + std::to_string(getpid()))).string();
  TMemoryStream out;
  table.SaveToStream(out);
  out.SaveToFile(path);
  const std::vector<TDumpRecord> back = Dump(path);
  // Removed before the assertions, since a failing ASSERT leaves the test at once.
  fs::remove(path);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Format, 2);
  // The loop above interleaves the rows (0x8140, 0x8340, 0x8441, 0x8142), while the dump is
  // expected in ascending code order.
  std::sort(input.begin(), input.end());
  EXPECT_EQ(back[0].Raw, input);
}

}  // namespace
}  // namespace vc
