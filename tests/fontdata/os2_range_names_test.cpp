// The OS/2 range bit names against the chapter rows they were written from
// (oracle/os2_range_chapters.txt, read by oracle/os2_range_names.py), and
// against the code-page table the rest of the program maps code pages with.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/os2_range_names.h"
#include "oracle_runner.h"

namespace vc {
namespace {

// Both lists are compared in order, so the lines built here must follow the script's output
// exactly: code-page bits first, then the Unicode names for versions 1 to 4, with a tab before
// each name.
TEST(Os2RangeNames, MatchTheChapterTables) {
  int status = 0;
  const std::vector<std::string> expected = testing::RunPythonOracle("os2_range_names.py", {}, status);
  ASSERT_EQ(status, 0) << "the chapter tables do not hold the defined number of bits";

  std::vector<std::string> actual;
  for (size_t bit = 0; bit < kCodePageRangeNames.size(); ++bit)
    actual.push_back("codepage " + std::to_string(bit) + "\t" + std::string(kCodePageRangeNames[bit]));
  for (int version = 1; version <= 4; ++version)
    for (const TUnicodeRangeName& n : UnicodeRangeNames(version))
      actual.push_back("unicode " + std::to_string(version) + " " + std::to_string(n.Bit) + "\t" + std::string(n.Name));
  EXPECT_EQ(actual, expected);
}

// Versions below 1 give an empty table and version 5 gives the 128 names of version 4. Unnamed
// bits are left out of a table and do not appear under the reserved name.
TEST(Os2RangeNames, VersionsBeyondFourUseTheLatestTableAndZeroNamesNothing) {
  struct Case {
    int Version;
    size_t Count;
  };
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 68}, Case{2, 79}, Case{3, 87}, Case{4, 128}, Case{5, 128}})
    EXPECT_EQ(UnicodeRangeNames(c.Version).size(), c.Count) << "version " << c.Version;
  for (int version = 1; version <= 5; ++version) {
    std::set<int> bits;
    for (const TUnicodeRangeName& n : UnicodeRangeNames(version)) {
      EXPECT_TRUE(n.Bit >= 0 && n.Bit < 128) << n.Bit;
      EXPECT_NE(n.Name, kReservedUnicodeSubRanges) << "bit " << n.Bit << " of version " << version;
      bits.insert(n.Bit);
    }
    // The set drops repeated bits, so equal sizes mean no repeats. With 128 names between 0 and
    // 127, version 4 therefore names each bit once.
    EXPECT_EQ(bits.size(), UnicodeRangeNames(version).size()) << "a bit named twice in version " << version;
  }
}

TEST(Os2RangeNames, EveryMappedCodePageNamesItsBit) {
  for (const TheCodepageRecord& row : kCodepageTable) {
    const int bit = CodePageToRangeBit(row.CodePage);
    // This has to stop the test, because a negative bit cast to size_t would index far outside the
    // names.
    ASSERT_TRUE(bit >= 0 && bit < 64) << row.CodePage;
    EXPECT_EQ(kCodePageRangeNames[static_cast<size_t>(bit)], row.Description) << "code page " << row.CodePage;
  }
}

}  // namespace
}  // namespace vc
