// The kern table: which subtables count and how their pairs combine, the
// bytes written (one subtable, split ones), the pair lists of the clipboard,
// damaged tables, and the Debian fonts against fontTools and ots-sanitize.

#include "tables/table_kern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/selected_glyph_list.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "table_font_files.h"
#include "table_test_support.h"

namespace vc {
namespace {

using testing::BE;
using testing::Load;
using testing::Saved;

using TPair = std::tuple<int, int, int>;
using TPairs = std::vector<TPair>;

// Pairs are listed in table order and not sorted, so comparisons with this result check the order
// as well as the values.
TPairs Pairs(const TTableKern& aTable) {
  TPairs pairs;
  for (int i = 0; i < aTable.Count(); ++i) pairs.emplace_back(aTable.Get(i)->Left, aTable.Get(i)->Right, aTable.Get(i)->Value);
  return pairs;
}

// A version-0 subtable: format 0 with its pairs (binary-search fields as
// they should be unless given), or another format with a body of aBody.
std::string Subtable(int aCoverage, const TPairs& aPairs, int aVersion = 0, int aSearchRange = -1) {
  // The search fields come from the largest power of two not above the pair count. Ten pairs give
  // power 8 and log 3, so a search range of 48, a selector of 3 and a range shift of 6 * (10 - 8)
  // = 12.
  const int n = static_cast<int>(aPairs.size());
  int power = 1, log = 0;
  while (power * 2 <= n) power *= 2, ++log;
  std::string body = BE({{2, n}, {2, aSearchRange >= 0 ? aSearchRange : 6 * power}, {2, log}, {2, 6 * (n - power)}});
  for (const auto& [l, r, v] : aPairs) body += BE({{2, l}, {2, r}, {2, v}});
  // The length covers the 6 header bytes plus the body and is cut to its low 16 bits when larger,
  // which the wrapped subtable test depends on.
  return BE({{2, aVersion}, {2, 6 + int(body.size())}, {2, aCoverage}}) + body;
}

std::string Table(const std::vector<std::string>& aSubtables, int aVersion = 0) {
  std::string bytes = BE({{2, aVersion}, {2, int(aSubtables.size())}});
  for (const std::string& s : aSubtables) bytes += s;
  return bytes;
}

// The whole text must match, not just a part of it, so the numbers inside a report are checked
// too.
bool HasReport(const TTableKern& aTable, const std::string& aText) {
  const auto& r = aTable.LoadReports();
  return std::find(r.begin(), r.end(), aText) != r.end();
}

TEST(TableKern, WhichSubtablesAreReadAndHowPairsCombine) {
  // The coverage word holds the format in its high byte and the flags in its low byte, so 0x0201
  // is format 2 with the horizontal flag. The length of 10 matches the bytes present, which lets
  // the reader skip to the subtable after it.
  const std::string format2 = BE({{2, 0}, {2, 10}, {2, 0x0201}, {2, 0}, {2, 0}});
  struct TCase {
    const char* Name;
    std::string Bytes;
    TPairs Expected;
    const char* Report;  // one of the reports expected, or nullptr
  };
  // The flag values in these rows are 1 for horizontal, 2 for minimum, 4 for cross-stream and 8
  // for override, so 0x09 is horizontal with override. In the override row, -20 and -25 would add
  // up to -45 before -30 replaces them.
  const TCase cases[] = {
      {"no subtables", Table({}), {}, nullptr},
      {"format 2, then format 0", Table({format2, Subtable(1, {{5, 7, -20}})}), {{5, 7, -20}},
       "Unsupported Kern FormatType 2 Version 0."},
      {"two format-0 subtables add up",
       Table({Subtable(1, {{5, 7, -20}, {6, 8, 10}}), Subtable(1, {{5, 7, -30}, {9, 9, 4}})}),
       {{5, 7, -50}, {6, 8, 10}, {9, 9, 4}}, nullptr},
      {"the override flag replaces the sum",
       Table({Subtable(1, {{5, 7, -20}}), Subtable(1, {{5, 7, -25}}), Subtable(0x09, {{5, 7, -30}})}),
       {{5, 7, -30}}, nullptr},
      {"a sum beyond 16 bits is clamped",
       Table({Subtable(1, {{1, 2, 30000}}), Subtable(1, {{1, 2, 30000}})}), {{1, 2, 32767}},
       "kern pair (1, 2) adds up to 60000 over its subtables, kept as 32767."},
      {"vertical, minimum and cross-stream subtables are not read",
       Table({Subtable(0, {{1, 1, 1}}), Subtable(3, {{2, 2, 2}}), Subtable(5, {{3, 3, 3}}), Subtable(1, {{4, 4, 4}})}),
       {{4, 4, 4}}, "Kern subtable 1 with coverage 3 is not plain horizontal kerning and is not read."},
      {"a subtable of another version", Table({Subtable(1, {{1, 1, 1}}, 1)}), {},
       "Unsupported Kern SubtableVersion: FormatType 0 SubtableVersion 1."},
      {"another format", Table({BE({{2, 0}, {2, 6}, {2, 0x0301}})}), {}, "Unknown Kern FormatType 3 Version 0."},
      {"the same pair twice in one subtable: the first stays", Table({Subtable(1, {{5, 7, -20}, {5, 7, -30}})}),
       {{5, 7, -20}}, "kern table has same kerning pair twice (5, 7) (or more)."},
      {"pairs come out sorted", Table({Subtable(1, {{9, 1, 1}, {2, 8, 2}, {2, 3, 3}})}),
       {{2, 3, 3}, {2, 8, 2}, {9, 1, 1}}, nullptr},
  };
  for (const TCase& c : cases) {
    TTableKern table;
    // A pair present beforehand shows that loading replaces the contents, even when the bytes hold
    // no usable subtable.
    table.AddKerningPairNew(100, 100, 1);
    Load(table, c.Bytes);
    EXPECT_EQ(Pairs(table), c.Expected) << c.Name;
    EXPECT_EQ(table.IsEmpty(), c.Expected.empty()) << c.Name;
    if (c.Report) {
      EXPECT_TRUE(HasReport(table, c.Report)) << c.Name;
    } else {
      // A row without a report demands that there be none at all. The call to front() is evaluated
      // only when the expectation fails, that is, when the list is not empty.
      EXPECT_TRUE(table.LoadReports().empty()) << c.Name << ": " << table.LoadReports().front();
    }
  }

  // The 32-bit version of the other layout reads as version 1 with no
  // subtables.
  TTableKern apple;
  // The four bytes 00 01 00 00 read as a 16-bit version 1 and a 16-bit subtable count of 0, so
  // nothing after them is looked at.
  Load(apple, BE({{4, 0x00010000}, {4, 1}}) + Subtable(1, {{1, 2, 3}}));
  EXPECT_EQ(apple.Version, 1);
  EXPECT_TRUE(apple.IsEmpty());
}

TEST(TableKern, BinarySearchFieldsAreChecked) {
  TPairs ten;
  for (int i = 0; i < 10; ++i) ten.emplace_back(i, i + 1, -i);
  TTableKern table;
  Load(table, Table({Subtable(1, ten)}));
  EXPECT_TRUE(table.LoadReports().empty());
  EXPECT_EQ(table.Count(), 10);

  // 60 is 6 * 10, the range without rounding down to a power of two; 6 * 8 = 48 is correct. The
  // mismatch is only reported, and all ten pairs are still loaded.
  Load(table, Table({Subtable(1, ten, 0, 60)}));
  EXPECT_EQ(table.LoadReports(),
            std::vector<std::string>{"Integrity: Kern SubtableFormat0 SearchRange not correct (60 should be 48)."});
  EXPECT_EQ(table.Count(), 10);
}

TEST(TableKern, WrappedAndCutSubtables) {
  // 11,000 pairs: 66,014 bytes, their length stored as 478.
  TPairs many;
  // The pairs are unique and already ascending by left and right glyph, so the sorted result of a
  // load can be compared directly with this list.
  for (int i = 0; i < 11000; ++i) many.emplace_back(i / 100, i % 100, i % 200 - 100);
  const std::string lone = Subtable(1, many);
  // The size is 14 + 6 * 11000 = 66014, and 66014 - 65536 = 478 is what fits in the length field
  // at bytes 2 and 3.
  ASSERT_EQ(BE({{2, 478}}), lone.substr(2, 2));
  TTableKern table;
  Load(table, Table({lone}));
  EXPECT_EQ(Pairs(table), many);
  EXPECT_TRUE(table.LoadReports().empty());

  // A wrapped subtable followed by another: the pair count places the next.
  Load(table, Table({lone, Subtable(1, {{200, 1, 5}})}));
  // Following the stored 478 would land inside the pairs of the first subtable. Left glyph 200 is
  // above the highest one used there, 109, so the extra pair sorts to the end.
  EXPECT_EQ(table.Count(), 11001);
  EXPECT_EQ(Pairs(table).back(), TPair(200, 1, 5));

  // Cut inside the pairs: the whole pairs before the end are kept.
  const std::string cut = Table({lone}).substr(0, 4 + 14 + 6 * 2500 + 3);
  // The cut keeps the 4-byte table header, the 14 bytes before the pairs, 2500 whole pairs and 3
  // bytes of the next, which is dropped.
  Load(table, cut);
  EXPECT_EQ(Pairs(table), TPairs(many.begin(), many.begin() + 2500));
  EXPECT_TRUE(HasReport(table, "Kern subtable 0 ends after 2500 of its 11000 pairs."));

  // In a subtable that is not the last one, a length shorter than the pair
  // count bounds the pairs.
  std::string shortened = Subtable(1, {{1, 1, 1}, {2, 2, 2}});
  // Byte 7 is the low byte of the pair count, after version, length and coverage. The length stays
  // 14 + 2 * 6 = 26, room for two pairs while three are claimed.
  shortened[7] = 3;  // nPairs
  Load(table, Table({shortened, Subtable(1, {{1, 1, 10}})}));
  EXPECT_TRUE(HasReport(table, "Kern subtable 0 has a length of 26 bytes for 3 pairs."));
  // Pair (1, 1) comes to 1 + 10 = 11, which shows that the second subtable was found at the end of
  // the 26 bytes and not after a third pair.
  EXPECT_EQ(Pairs(table), (TPairs{{1, 1, 11}, {2, 2, 2}}));
}

TEST(TableKern, WritesOneSubtableUpTo10920PairsAndSplitsAbove) {
  TTableKern table;
  EXPECT_EQ(Saved(table), BE({{2, 0}, {2, 0}}));

  table.AddKerningPairNew(3, 1, -5);
  table.AddKerningPairNew(1, 9, 7);
  table.AddKerningPairNew(1, 2, 20);
  // The pairs were added out of order and are written sorted by left, then right glyph. Three
  // pairs take 14 + 18 = 32 bytes and give the search fields 12, 1 and 6.
  EXPECT_EQ(Saved(table), BE({{2, 0}, {2, 1}, {2, 0}, {2, 32}, {2, 1}, {2, 3}, {2, 12}, {2, 1}, {2, 6},
                              {2, 1}, {2, 2}, {2, 20}, {2, 1}, {2, 9}, {2, 7}, {2, 3}, {2, 1}, {2, -5}}));

  // 10920 pairs make 14 + 6 * 10920 = 65534 bytes, the most whole pairs a 16-bit length can
  // describe; one more would need 65540.
  for (int pairs : {10920, 10921, 65535}) {
    TTableKern big;
    // Adding from the highest pair down makes the writer do the sorting, and i / 256 with i % 256
    // keeps every pair distinct.
    for (int i = pairs - 1; i >= 0; --i) big.AddKerningPairNew(i / 256, i % 256, i % 1000 - 500);
    const std::string bytes = Saved(big);
    // This rounds the division up: 10920 pairs give 1, 10921 give 2 and 65535 give 7. Each
    // subtable adds its own 14 bytes to the size.
    const int subtables = (pairs + 10919) / 10920;
    EXPECT_EQ(bytes.size(), size_t(4 + 14 * subtables + 6 * pairs)) << pairs;
    EXPECT_EQ(uint8_t(bytes[3]), subtables) << pairs;
    TTableKern back;
    Load(back, bytes);
    EXPECT_TRUE(back.LoadReports().empty()) << pairs << ": " << back.LoadReports().front();
    // The reread pairs come out sorted, so big is brought into the same order before the
    // comparison.
    big.SortPairs();
    EXPECT_EQ(Pairs(back), Pairs(big)) << pairs;
  }

  // Pairs of the same glyphs are written once: the first added.
  TTableKern twice;
  twice.AddKerningPairNew(4, 4, 1);
  twice.AddKerningPairNew(4, 4, 2);
  TTableKern back;
  Load(back, Saved(twice));
  // The value is 1, not 2 or the sum 3: adding up applies between subtables, not to repeated pairs
  // within a table being written.
  EXPECT_EQ(Pairs(back), (TPairs{{4, 4, 1}}));
}

TEST(TableKern, PairEditing) {
  TTableKern table;
  // Each triple goes just past one limit: glyphs must lie in 0 to 65535 and values in -32768 to
  // 32767. A refused pair is not added.
  for (const auto& [l, r, v] : {TPair{-1, 0, 0}, TPair{0, 65536, 0}, TPair{1, 1, 32768}, TPair{1, 1, -32769}})
    EXPECT_THROW(table.AddKerningPairNew(l, r, v), FontException) << l << " " << r << " " << v;
  EXPECT_TRUE(table.IsEmpty());
  table.AddKerningPairNew(65535, 0, -32768);
  table.AddKerningPairNew(2, 3, 32767);
  table.AddKerningPairNew(2, 3, 5);
  // Adding accepts the duplicate, and the search returns the first of the two. Left and right are
  // not interchangeable, so (3, 2) is not found.
  EXPECT_EQ(table.KerningPairIndex(2, 3), 1);
  EXPECT_EQ(table.KerningPairIndex(3, 2), -1);
  table.RemoveDuplicates();
  // Removing duplicates also sorts, since (2, 3) now precedes (65535, 0), and of equal pairs the
  // one added first remains.
  EXPECT_EQ(Pairs(table), (TPairs{{2, 3, 32767}, {65535, 0, -32768}}));
  table.Remove(table.Get(0));
  EXPECT_EQ(Pairs(table), (TPairs{{65535, 0, -32768}}));
  EXPECT_THROW(table.Get(1), EListError);

  // Repeated pairs are enough to fill the table, because additions are not checked for duplicates.
  // The pair beyond the limit is then ignored without an exception, unlike one with bad values.
  for (int i = table.Count(); i < TTableKern::kMaxPairs; ++i) table.AddKerningPairNew(1, 1, 1);
  table.AddKerningPairNew(7, 7, 7);
  EXPECT_EQ(table.Count(), TTableKern::kMaxPairs);
  EXPECT_EQ(table.KerningPairIndex(7, 7), -1);
}

TEST(TableKern, PairListsOfSelectedGlyphs) {
  TTableKern table;
  table.AddKerningPairNew(1, 2, -10);
  table.AddKerningPairNew(3, 4, 20);
  table.AddKerningPairNew(2, 2, 30);
  table.AddKerningPairNew(5, 1, -40);
  TSelectedGlyphList selection;
  selection.SetSelected(2, true);
  selection.SetSelected(5, true);
  TMemoryStream stream;
  table.SaveKerningPairsToStream(stream, selection);
  const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
  // A pair is saved when either of its glyphs is selected, so only (3, 4) is left out. The leading
  // count is 3, and the pairs follow in reverse table order.
  EXPECT_EQ(bytes, BE({{2, 3}, {2, 5}, {2, 1}, {2, -40}, {2, 2}, {2, 2}, {2, 30}, {2, 1}, {2, 2}, {2, -10}}));

  TTableKern target;
  target.AddKerningPairNew(9, 9, 9);
  TBytesStream in(bytes);
  target.LoadKerningPairsFromStream(in);
  // Loading a pair list appends to the existing pairs in stream order, without sorting or
  // replacing, in contrast to loading a whole table.
  EXPECT_EQ(Pairs(target), (TPairs{{9, 9, 9}, {5, 1, -40}, {2, 2, 30}, {1, 2, -10}}));

  TBytesStream cut(bytes.substr(0, bytes.size() - 1));
  // Only the last byte is missing, yet none of the complete pairs before it is added, so the count
  // stays at 4.
  EXPECT_THROW(target.LoadKerningPairsFromStream(cut), EReadException);
  EXPECT_EQ(target.Count(), 4);
}

TEST(TableKern, DamagedTablesGiveReadErrorsOrReports) {
  TPairs pairs;
  for (int i = 0; i < 40; ++i) pairs.emplace_back(i, 40 - i, i * 3 - 60);
  // The three subtables take different paths: pairs that are read, a format that is skipped, and
  // an override that turns the -57 of pair (1, 39) into 7.
  const std::string bytes = Table({Subtable(1, pairs), BE({{2, 0}, {2, 10}, {2, 0x0201}, {2, 0}, {2, 0}}),
                                   Subtable(0x09, {{1, 39, 7}})});
  // Whatever a damaged input loads as must survive saving and loading again with the same pairs in
  // the same order; a difference is thrown as an error that is not a read error.
  const std::string fault = testing::ReadDamaged(bytes, [](const std::string& aBytes) {
    TTableKern table;
    Load(table, aBytes);
    TTableKern back;
    Load(back, Saved(table));
    if (Pairs(back) != Pairs(table)) throw std::runtime_error("written pairs differ from those read");
  }, 2000, 7);
  EXPECT_EQ(fault, "");

  // A damaged load leaves the table as it was.
  TTableKern table;
  table.AddKerningPairNew(1, 2, 3);
  // Three bytes do not even cover the 4-byte table header.
  EXPECT_THROW(Load(table, bytes.substr(0, 3)), EReadException);
  EXPECT_EQ(Pairs(table), (TPairs{{1, 2, 3}}));
}

// ---------------------------------------------------------------- real fonts

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansExtraLight = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";
const char* const kOpenSansCondBold = "/usr/share/fonts/truetype/open-sans/OpenSans-CondBold.ttf";
const char* const kOpenSansRegular = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";

// Each pair becomes one line of left, right and value in table order, the text form that the
// oracle's output is compared with.
std::string PairLines(const TTableKern& aTable) {
  std::ostringstream out;
  for (const auto& [l, r, v] : Pairs(aTable)) out << l << ' ' << r << ' ' << v << '\n';
  return out.str();
}

// ASSERT_NE needs a function returning void and leaves only this helper when it fails. The calling
// test then carries on with an empty table, so its own count checks fail as well.
void LoadFontKern(TTableKern& aTable, const std::string& aFont) {
  const auto tables = testing::ReadFontTables(aFont);
  auto it = tables.find("kern");
  ASSERT_NE(it, tables.end()) << aFont << ": fonts-dejavu-core, fonts-dejavu-extra and fonts-open-sans are needed";
  Load(aTable, it->second);
}

TEST(TableKernFonts, DejaVuSansWritesWhatFontToolsCompiles) {
  TTableKern table;
  LoadFontKern(table, kDejaVuSans);
  EXPECT_EQ(table.Count(), 2727);
  const testing::TOracleResult compiled = testing::RunOracleCached("tables/oracle/kern_oracle.py", {"compile", kDejaVuSans});
  ASSERT_EQ(compiled.Status, 0);
  // The script's output ends with a newline, which the hex text lacks.
  EXPECT_EQ(testing::Hex(Saved(table)) + "\n", compiled.Output);
}

TEST(TableKernFonts, EverySubtableIsReadAsFontToolsReadsIt) {
  for (const char* font : {kDejaVuSansExtraLight, kOpenSansCondBold, kOpenSansRegular}) {
    TTableKern table;
    LoadFontKern(table, font);
    const testing::TOracleResult pairs = testing::RunOracleCached("tables/oracle/kern_oracle.py", {"pairs", font});
    ASSERT_EQ(pairs.Status, 0) << font;
    EXPECT_EQ(PairLines(table), pairs.Output) << font;
    // More than 15000 pairs exceed the 10920 that one subtable can describe with a true length, so
    // these fonts exercise split or wrapped subtables. The bound also stops two empty lists from
    // passing as equal.
    EXPECT_GT(table.Count(), 15000) << font;
  }
}

TEST(TableKernFonts, SplitTableOfOpenSansPassesOtsWithEveryPair) {
  TTableKern table;
  LoadFontKern(table, kOpenSansRegular);
  // 18694 pairs are above the limit for one subtable, so saving writes two, with 18694 - 10920 =
  // 7774 pairs beyond the first full one.
  ASSERT_EQ(table.Count(), 18694);
  testing::TTempFolder folder("kern-ots");
  const std::string kern = folder.Write("kern.bin", Saved(table));
  const testing::TOracleResult run =
      testing::RunOracle("tables/oracle/kern_oracle.py", {"ots", kOpenSansRegular, kern, folder.Path()});
  ASSERT_EQ(run.Status, 0);
  // The output must hold the word for a passed check and then every pair, so a kern table dropped
  // or shortened on the way would fail here.
  EXPECT_EQ(run.Output, "sanitized\n" + PairLines(table));
}

}  // namespace
}  // namespace vc
