/*
 * Checks how a list of glyph ids turns into Coverage table bytes and back. Small helpers convert
 * between id lists, bytes and hex text, so a case can be stated as a list and the exact table
 * expected for it. Fixed cases cover the choice of format, the order of ids and the size limits,
 * and damaged tables must raise and leave the list empty. The last parts compare with fontTools,
 * run as an outside script, and fill coverages from glyph classes and the reverse.
 */
#include "layout/binary/otlf_common_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

// Takes two digits at a time and ignores a last single one. Spaces are not skipped, so the input
// must not contain them.
std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(const std::vector<uint8_t>& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const uint8_t b : aBytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

TOpenTypeCoverageTable Coverage(const std::vector<int>& aIds) {
  TOpenTypeCoverageTable coverage;
  for (const int id : aIds) coverage.Add(static_cast<GlyphID>(id));
  return coverage;
}

std::vector<int> Ids(const TGlyphIdList& aList) { return {aList.Items().begin(), aList.Items().end()}; }

std::vector<uint8_t> Written(const TOpenTypeCoverageTable& aCoverage) {
  TMemoryStream stream;
  aCoverage.SaveToStream(stream);
  return stream.Bytes();
}

std::vector<int> Read(const std::vector<uint8_t>& aBytes) {
  TBytesStream stream(aBytes);
  TOpenTypeCoverageTable coverage;
  coverage.LoadFromStream(stream);
  return Ids(coverage);
}

// ---- formats ----------------------------------------------------------------------

TEST(CoverageTable, WritesTheSmallerFormatInListOrder) {
  struct Case {
    std::vector<int> Ids;
    std::string Hex;
  };
  // Format 1 takes 4 bytes plus 2 per glyph, format 2 takes 4 plus 6 per run of consecutive ids.
  // So {5, 6, 7} costs 10 either way and goes out as one range, while {5, 7} costs 8 as a list and
  // 16 as two ranges. Four times glyph 4 needs 12 bytes as a list and 28 as ranges.
  const std::vector<Case> cases = {
      {{}, "00020000"},                                       // both four bytes: format 2
      {{5, 6, 7}, "0002000100050007" "0000"},                 // a tie: format 2
      {{5, 7}, "0001000200050007"},                           // two runs: format 1
      {{10, 11, 12, 13}, "00020001000a000d" "0000"},         // one run: format 2
      {{7, 5, 6}, "00010003000700050006"},                    // kept unsorted, format 1
      {{1, 2, 3, 7, 8, 9}, "000200020001000300000007000900" "03"},  // start indexes count the runs before
      {{4, 4, 4, 4}, "000100040004000400040004"},             // repeats are runs of their own
  };
  for (const Case& c : cases) {
    std::string hex = c.Hex;
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    EXPECT_EQ(ToHex(Written(Coverage(c.Ids))), hex) << ::testing::PrintToString(c.Ids);
  }
  TMemoryStream stream;
  Coverage({10, 11, 12, 13}).SaveToStreamFormat1(stream);
  // Asked for by name, format 1 is written even where it is longer: 12 bytes here against 10 for
  // the range form above.
  EXPECT_EQ(ToHex(stream.Bytes()), "00010004000a000b000c000d");
}

TEST(CoverageTable, ReadsBothFormats) {
  // Ranges 10-12 and 20-20 with made-up start indexes, then a range whose
  // end lies before its start.
  EXPECT_EQ(Read(FromHex("0002" "0003" "000a000c0063" "001400140007" "003000200000")),
            (std::vector<int>{10, 11, 12, 20}));
  EXPECT_EQ(Read(FromHex("0001" "0003" "0007" "0005" "0007")), (std::vector<int>{7, 5, 7}));
  EXPECT_EQ(Read(FromHex("00020001" "0000ffff0000")).size(), 65536u);  // the whole id range is allowed
}

TEST(CoverageTable, UnknownFormatRaisesAndLeavesTheListEmpty) {
  // The list starts filled, so finding it empty at the end shows that a failed load still drops
  // the old ids. The bytes after the format word would make a valid one-glyph array, which leaves
  // the format as the only cause.
  TOpenTypeCoverageTable coverage = Coverage({1, 2});
  TBytesStream stream(FromHex("000300010005"));
  try {
    coverage.LoadFromStream(stream);
    FAIL() << "no exception";
  } catch (const EOTLFTableReaderException& e) {
    EXPECT_STREQ(e.what(), "Unsupported Coverage table format");
  }
  EXPECT_TRUE(coverage.IsEmpty());
}

TEST(CoverageTable, BareGlyphArrays) {
  // LoadFromStreamFormat1 appends, unlike LoadFromStream, so 9 stays in front. With the flag set,
  // a count of 3 means two stored ids: the position ends at 2 + 2*2 = 6 and ffff is left unread.
  TOpenTypeCoverageTable coverage = Coverage({9});
  TBytesStream three(FromHex("0003" "0001" "0002" "ffff"));
  coverage.LoadFromStreamFormat1(three, true);  // the first glyph is given elsewhere
  EXPECT_EQ(Ids(coverage), (std::vector<int>{9, 1, 2}));
  EXPECT_EQ(three.Position(), 6);
  // A count of 0 less the glyph given elsewhere must come out as nothing to read, not as a
  // negative or huge count.
  TBytesStream none(FromHex("0000"));
  coverage.LoadFromStreamFormat1(none, true);
  TBytesStream cut(FromHex("00020004"));
  EXPECT_THROW(coverage.LoadFromStreamFormat1(cut, false), EReadException);
  EXPECT_EQ(Ids(coverage), (std::vector<int>{9, 1, 2})) << "a cut array appends nothing";
}

TEST(CoverageTable, AddUniqueAndSort) {
  TOpenTypeCoverageTable coverage = Coverage({8, 3});
  // 3 is already there and 5 is not, which gives 8, 3, 5; the plain Add then repeats 3. Sorting
  // keeps that repeat.
  coverage.AddUnique(3);
  coverage.AddUnique(5);
  coverage.Add(3);
  coverage.SortByGlyphIndex();
  EXPECT_EQ(Ids(coverage), (std::vector<int>{3, 3, 5, 8}));
}

TEST(CoverageTable, OversizedListsChooseTheFormatThatHoldsThem) {
  // 70,000 ids in two runs: format 1 cannot count them, and format 2's start
  // index of the second run does not fit either.
  TOpenTypeCoverageTable both;
  for (int id = 0; id < 65536; ++id) both.Add(static_cast<GlyphID>(id));
  for (int id = 0; id < 4464; ++id) both.Add(static_cast<GlyphID>(id));
  TMemoryStream stream;
  // Two bytes ahead of the table: a size of 2 after both failures shows that neither save left
  // anything behind.
  WriteUInt16BE(stream, 0xABCD);
  EXPECT_THROW(both.SaveToStream(stream), EWriteException);
  EXPECT_THROW(both.SaveToStreamFormat1(stream), EWriteException);
  EXPECT_EQ(stream.Size(), 2) << "nothing partial is written";

  // One id more than a 16-bit count can hold, but a single run, so format 2 needs just one range
  // with start index 0.
  TOpenTypeCoverageTable all;
  for (int id = 0; id < 65536; ++id) all.Add(static_cast<GlyphID>(id));
  EXPECT_EQ(ToHex(Written(all)), "000200010000ffff0000");
}

// ---- damaged input ------------------------------------------------------------------

TEST(CoverageTable, DamagedTablesRaiseReadErrors) {
  const std::vector<std::string> valid = {"0001000300050009000c", "00020002000a000c0000001400160003"};
  for (const std::string& hex : valid) {
    const std::vector<uint8_t> bytes = FromHex(hex);
    // Tries each proper prefix, from no bytes up to one byte short. No cut may pass for a shorter
    // valid table, and the glyph 1 put in beforehand must be gone.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      TOpenTypeCoverageTable coverage = Coverage({1});
      TBytesStream stream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
      EXPECT_THROW(coverage.LoadFromStream(stream), EReadException) << hex << " cut at " << cut;
      EXPECT_TRUE(coverage.IsEmpty());
    }
  }
  // Counts far beyond the data.
  EXPECT_THROW(Read(FromHex("0001ffff00010002")), EReadException);
  EXPECT_THROW(Read(FromHex("0002ffff000100020000")), EReadException);
  // A range flood: twelve records of the whole id range would expand to
  // 786,432 ids.
  std::string flood = "0002000c";
  // The records are all present, 76 bytes in total, so the error has to come from a limit on the
  // expanded ids and not from running out of data.
  for (int i = 0; i < 12; ++i) flood += "0000ffff0000";
  EXPECT_THROW(Read(FromHex(flood)), EReadException);
  TBytesStream bare(FromHex("ffff0001"));
  TOpenTypeCoverageTable coverage;
  EXPECT_THROW(coverage.LoadFromStreamFormat1(bare, false), EReadException);
}

TEST(CoverageTable, ByteFlipsNeverReadPastTheData) {
  const std::vector<uint8_t> base = FromHex("0002" "0003" "000a000c0000" "00140020" "0003" "01000100000e");
  // The seed is fixed, so each run tries the same 2,000 damaged tables.
  std::mt19937 random(48);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes = base;
    const int flips = 1 + static_cast<int>(random() % 3);
    for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    TBytesStream stream(bytes);
    TOpenTypeCoverageTable coverage;
    // Damage may still leave a readable table, so both outcomes pass: a list of at most 65,536
    // ids, or one of the two reader exceptions with an empty list. An exception of another type
    // fails the test.
    try {
      coverage.LoadFromStream(stream);
      EXPECT_LE(coverage.Count(), 65536);
      EXPECT_LE(stream.Position(), stream.Size());
    } catch (const EReadException&) {
      EXPECT_TRUE(coverage.IsEmpty());
    } catch (const EOTLFTableReaderException&) {
      EXPECT_TRUE(coverage.IsEmpty());
    }
  }
}

// ---- fontTools ---------------------------------------------------------------------

std::vector<int> JsonIds(const std::string& aJson) {
  // A number is stored when the character after it arrives, so the text must not end in a digit;
  // the closing bracket of a JSON array sees to that.
  std::vector<int> ids;
  std::string digits;
  for (const char c : aJson) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (!digits.empty()) {
      ids.push_back(std::stoi(digits));
      digits.clear();
    }
  }
  return ids;
}

TEST(CoverageOracle, FontToolsReadsOurTables) {
  std::mt19937 random(4802);
  std::vector<std::vector<int>> lists = {{}, {0}, {65535}, {5, 6, 7}, {7, 5, 6}, {3, 3, 4}};
  for (int n = 0; n < 40; ++n) {
    // Sorted lists of mixed density, so both formats are chosen.
    std::vector<int> ids;
    int id = static_cast<int>(random() % 500);
    const int count = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < count && id < 65536; ++i) {
      ids.push_back(id);
      id += random() % 4 == 0 ? 1 + static_cast<int>(random() % 40) : 1;
    }
    lists.push_back(ids);
  }
  // One line per list, in order, so a single script run covers them all and output line i belongs
  // to list i.
  std::string lines;
  for (const auto& ids : lists) lines += ToHex(Written(Coverage(ids))) + "\n";
  const testing::TTempFolder temp("vc-coverage");
  const auto result = testing::RunOracle("layout/oracle/coverage_oracle.py", {"decompile", temp.Write("ours.txt", lines)});
  ASSERT_EQ(result.Status, 0);
  const std::vector<std::string> out = result.Lines();
  ASSERT_EQ(out.size(), lists.size());
  for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(JsonIds(out[i]), lists[i]) << i;
}

TEST(CoverageOracle, RealFontsReadAsFontToolsReadsThem) {
  const std::vector<std::string> fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};
  std::vector<std::string> args{"fonts"};
  args.insert(args.end(), fonts.begin(), fonts.end());
  const auto dump = testing::RunOracleCached("layout/oracle/coverage_oracle.py", args);
  ASSERT_EQ(dump.Status, 0);
  std::map<std::string, int> perFont;
  std::set<int> formats;
  for (const std::string& line : dump.Lines()) {
    std::istringstream fields(line);
    std::string font, hex, json;
    std::getline(fields, font, '\t');
    std::getline(fields, hex, '\t');
    std::getline(fields, json);
    const std::vector<uint8_t> bytes = FromHex(hex);
    // The low byte of the format word. The set is compared at the end, since fonts using just one
    // format would leave the other reader path untried.
    formats.insert(bytes.at(1));
    const std::vector<int> expected = JsonIds(json);
    EXPECT_EQ(Read(bytes), expected) << font << " " << hex.substr(0, 40);
    // And back: what we write reads as the same list.
    EXPECT_EQ(Read(Written(Coverage(expected))), expected) << font;
    ++perFont[font];
  }
  EXPECT_GT(perFont["DejaVuSans.ttf"], 50);
  EXPECT_GT(perFont["NotoSans-Regular.ttf"], 40);
  EXPECT_EQ(formats, (std::set<int>{1, 2}));
}

// ---- glyph classes -------------------------------------------------------------------

TEST(CoverageTable, GlyphClassesBuildAndFillCoverages) {
  // The inner block ends the font's life before the collector is switched on again.
  TGarbageCollector::SetActive(false);
  {
    TFontContainer font;
    font.BeginUpdate();
    for (const char* name : {".notdef", "a", "b", "c", "d"}) font.AddGlyph()->SetName(name);
    font.EndUpdate(false);
    auto* cls = new TGlyphClass(&font.FeatureSet(), TGlyphClassSource::gcsFont);
    font.FeatureSet().GlyphClasses().Add(cls);
    for (const int id : {3, 1, 3, 2}) cls->AddGlyphByID(id);

    TOpenTypeCoverageTable coverage = Coverage({42});
    // Replaces the 42, sorts by glyph id and keeps the repeated 3.
    cls->BuildCoverageTable(coverage);
    EXPECT_EQ(Ids(coverage), (std::vector<int>{1, 2, 3, 3}));

    // Ids the font does not have become glyph 0.
    cls->BuildFromCoverageTable(Coverage({4, 9, 2}));
    // Glyphs come in coverage order: 4 is d, 9 lies past the last id 4 and turns into .notdef, 2
    // is b.
    std::vector<std::string> names;
    for (const TGlyphContainer* glyph : cls->Glyphs().Items()) names.push_back(glyph->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"d", ".notdef", "b"}));
    std::string repeated;
    EXPECT_TRUE(cls->GetIsUnique(repeated)) << "the unique state was recomputed";
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
