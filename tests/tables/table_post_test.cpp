/*
 * Tests the post table from both sides: bytes go in through a load and come out as glyph names,
 * and names or metrics put in by calls come out as saved bytes. A save picks its format from the
 * names held, 2.0 when there are some and 3.0 when there are none, whatever format was loaded. The
 * failure tests first give the table known contents, then check that a refused load or export
 * leaves them as they were.
 */
#include "tables/table_post.h"

#include <gtest/gtest.h>

#include "fontdata/font_data_types.h"
#include "variation/fontvariationmetrics.h"
#include "variation/var_instances.h"
#include "table_test_support.h"

namespace vc {
namespace {

using testing::BE;
using testing::Load;
using testing::Saved;

// Builds the 32 header bytes. The angle is 16.16 fixed point: 0x000C8000 is 819200, and 819200 /
// 65536 = 12.5, so the field holds -12.5 degrees. The last four fields are given non-zero values
// so that a save which clears them can be told from one which copies them.
std::string Header(int64_t aFormat) {
  return BE({{4, aFormat}, {4, -0x000C8000}, {2, -100}, {2, 50}, {4, 1}, {4, 11}, {4, 22}, {4, 33}, {4, 44}});
}

// One length byte comes before the text, so the text may be at most 255 bytes long.
std::string Pascal(const std::string& aText) { return static_cast<char>(aText.size()) + aText; }

std::vector<std::string> Names(const TTablePost& aTable) {
  std::vector<std::string> names;
  for (int i = 0; i < aTable.NumberOfEntries(); ++i) names.push_back(aTable.GetPostScriptName(i));
  return names;
}

TEST(TablePost, WritesStandardIndicesAndOwnStrings) {
  TTablePost table;
  EXPECT_EQ(Saved(table).size(), 32u);
  EXPECT_EQ(Saved(table).substr(0, 4), BE({{4, 0x00030000}}));

  for (const char* name : {".notdef", "A", "uni0410", "uni0410"}) table.AddPostScriptName(name);
  const std::string written = Saved(table);
  EXPECT_EQ(written.substr(0, 4), BE({{4, 0x00020000}}));
  // After the count of 4, the standard names use their fixed indices, 0 for .notdef and 36 for A.
  // Own strings are numbered from 258 in glyph order, and the repeated uni0410 gets a second index
  // and a second string instead of sharing the first.
  EXPECT_EQ(written.substr(32), BE({{2, 4}, {2, 0}, {2, 36}, {2, 258}, {2, 259}}) + Pascal("uni0410") + Pascal("uni0410"));

  TTablePost back;
  Load(back, written);
  EXPECT_EQ(Names(back), (std::vector<std::string>{".notdef", "A", "uni0410", "uni0410"}));
}

TEST(TablePost, FormatsRead) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Names;
    int32_t Format;
  };
  std::vector<std::string> standard;
  for (const auto& set : kMacintoshCharacterSets) standard.emplace_back(set.PostScriptName);
  // Five glyphs mix both kinds of index. Index 260 means string 260 - 258 = 2, "three"; 3 is the
  // standard name "space"; 258 and 259 are "one" and "two".
  const std::string format2 = Header(0x00020000) + BE({{2, 5}, {2, 260}, {2, 3}, {2, 258}, {2, 300}, {2, 259}}) +
                              Pascal("one") + Pascal("two") + Pascal("three");
  // Format is the value expected in memory after the load, not the one saved. In the cut case
  // "three" keeps its length byte of 5 but only three characters, so glyph 0 ends up with an empty
  // name while the complete strings before it still resolve.
  const TCase cases[] = {
      {"1.0", Header(0x00010000), standard, 0x00020000},
      // Index 300 lies past the three strings.
      {"2.0", format2, {"three", "space", "one", "", "two"}, 0x00020000},
      {"2.0 cut in a string", format2.substr(0, format2.size() - 2), {"", "space", "one", "", "two"}, 0x00020000},
      {"2.5", Header(0x00025000) + BE({{2, 1}, {1, 0}}), {}, 0x00020000},
      {"3.0", Header(0x00030000), {}, 0x00030000},
      {"4.0", Header(0x00040000), {}, 0x00020000},
      {"7.0", Header(0x00070000), {}, 0x00020000},
      {"2.1", Header(0x00021000), {}, 0x00020000},
  };
  for (const TCase& c : cases) {
    TTablePost table;
    Load(table, c.Bytes);
    EXPECT_EQ(Names(table), c.Names) << c.Name;
    // Memory and file can differ here: 2.5 is held as 2.0 with no names, and the save below then
    // writes 3.0.
    EXPECT_EQ(table.FormatType().AsInt32(), c.Format) << c.Name;
    EXPECT_EQ(table.ItalicAngle.AsInt32(), -0x000C8000);
    EXPECT_EQ(table.UnderlinePosition, -100);
    // The memory fields are written as 0.
    const std::string expectedHeader =
        BE({{4, c.Names.empty() ? 0x00030000 : 0x00020000}, {4, -0x000C8000}, {2, -100}, {2, 50}, {4, 1},
            {4, 0}, {4, 0}, {4, 0}, {4, 0}});
    EXPECT_EQ(Saved(table).substr(0, 32), expectedHeader) << c.Name;
  }

  // Format 1.0 written back is format 2.0 with the 258 standard indices and no strings.
  TTablePost table;
  Load(table, Header(0x00010000));
  std::string indices = BE({{2, 258}});
  for (int i = 0; i < 258; ++i) indices += BE({{2, i}});
  EXPECT_EQ(Saved(table).substr(32), indices);
}

TEST(TablePost, DamagedNamesRaiseAndKeepTheTable) {
  TTablePost table;
  table.AddPostScriptName("kept");
  // The first input is one byte short of a full header; the second announces three glyphs but
  // carries one index.
  for (const std::string& bytes : {Header(0x00020000).substr(0, 31), Header(0x00020000) + BE({{2, 3}, {2, 1}})}) {
    EXPECT_THROW(Load(table, bytes), EReadException);
    EXPECT_EQ(Names(table), std::vector<std::string>{"kept"});
  }
}

TEST(TablePost, ModelHandOvers) {
  TTablePost table;
  Load(table, Header(0x00030000));
  TVariationMetricsExInterpolated extended{TVarTuple{}};
  TVariationMetricsInterpolated metrics{TVarTuple{}};
  table.GlobalMetricsImport(extended);
  table.VariationMetricsImport(metrics);
  // The angle travels through the extended metrics and the underline values through the plain
  // ones, so both imports are needed to hand over the whole table.
  EXPECT_DOUBLE_EQ(extended.fItalicAngle, -12.5);
  EXPECT_EQ(metrics.f_unds, 50);
  EXPECT_EQ(metrics.f_undo, -100);
}

TEST(TablePost, ExportData) {
  TVariationMetricsExInterpolated extended{TVarTuple{}};
  TVariationMetricsInterpolated metrics{TVarTuple{}};
  extended.fItalicAngle = -12.5;
  metrics.f_unds = 50;
  metrics.f_undo = -100;
  TVarInstance instance;
  // The fixed pitch flag needs both PANOSE values: proportion 9 counts only with family type 2, so
  // {3, 9} and {2, 3} both give 0.
  const struct {
    uint8_t FamilyType, Proportion;
    uint32_t FixedPitch;
  } cases[] = {{2, 9, 1}, {3, 9, 0}, {2, 3, 0}};
  TTablePost table;
  for (const auto& c : cases) {
    instance.Panose.FamilyType = c.FamilyType;
    instance.Panose.Proportion = c.Proportion;
    table.ExportData(metrics, extended, instance);
    EXPECT_EQ(Saved(table), BE({{4, 0x00030000}, {4, -0x000C8000}, {2, -100}, {2, 50}, {4, c.FixedPitch}, {4, 0},
                                {4, 0}, {4, 0}, {4, 0}}));
  }

  // Values that do not fit raise and change nothing.
  const std::string before = Saved(table);
  // The lowest 16-bit signed value is -32768.
  metrics.f_undo = -40000;
  try {
    table.ExportData(metrics, extended, instance);
    ADD_FAILURE();
  } catch (const EWriteException& e) {
    EXPECT_STREQ(e.what(), "post underlinePosition -40000 does not fit 16 bits");
  }
  // The position is made valid again so that the next error can come only from the angle, whose
  // whole part ends at 32767 in 16.16.
  metrics.f_undo = 0;
  extended.fItalicAngle = 40000;
  EXPECT_THROW(table.ExportData(metrics, extended, instance), EWriteException);
  EXPECT_EQ(Saved(table), before);
}

TEST(TablePost, NameAccess) {
  TTablePost table;
  table.AddPostScriptName("a");
  table.AddPostScriptName("caf\xC3\xA9");
  table.AddPostScriptName(std::string(300, 'x'));
  // Names are held in a single-byte encoding and converted at the accessors: the two UTF-8 bytes
  // C3 A9 are stored as E9 and come back as C3 A9.
  EXPECT_EQ(table.PostScriptNameEntries[1].PostScriptGlyphName, "caf\xE9");
  EXPECT_EQ(table.GetPostScriptName(1), "caf\xC3\xA9");
  // The 300 characters are cut to 255, the most a length byte can express.
  EXPECT_EQ(table.GetPostScriptName(2).size(), 255u);
  // Reading outside the list gives an empty name, while writing outside it raises.
  EXPECT_EQ(table.GetPostScriptName(3), "");
  EXPECT_EQ(table.GetPostScriptName(-1), "");
  table.SetPostScriptName(0, "b");
  EXPECT_EQ(table.GetPostScriptName(0), "b");
  try {
    table.SetPostScriptName(3, "c");
    ADD_FAILURE();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "SetPostScriptName Index 3, Value c, while count is 3");
  }

  TTablePost other;
  EXPECT_THROW(other.ConvertFormat1ToFormat2(), FontException);
  // The conversion demands format 1.0. It fills in the 258 standard names and moves the format to
  // 2.0, which is why a second call raises.
  other.SetFormatType(TFixedRec{0, 1});
  other.ConvertFormat1ToFormat2();
  EXPECT_EQ(other.NumberOfEntries(), 258);
  try {
    other.ConvertFormat1ToFormat2();
    ADD_FAILURE();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Can't change Post FormatType 2.0 to Format 2");
  }
}

TEST(TablePost, StringIndicesPastSixteenBitsBecomeNotdef) {
  TTablePost table;
  // This adds 65280 names, g0 to g65279. Name i gets index 258 + i, so g65277 reaches 65535 and
  // the two after it have no index left.
  for (int i = 0; i < 65535 - 258 + 3; ++i) table.AddPostScriptName("g" + std::to_string(i));
  const std::string written = Saved(table);
  // Offset of the last glyph's index: the header, the count, then two bytes for each glyph before
  // it.
  const size_t last = 32 + 2 + 2 * (table.NumberOfEntries() - 1);
  // The last string index is 65535; the two glyphs after it are .notdef.
  EXPECT_EQ(written.substr(last - 4, 6), BE({{2, 65535}, {2, 0}, {2, 0}}));
  TTablePost back;
  Load(back, written);
  EXPECT_EQ(back.GetPostScriptName(65535 - 258), "g65277");
  EXPECT_EQ(back.GetPostScriptName(back.NumberOfEntries() - 1), ".notdef");

  // Filling up to 65536 entries goes one past what the 16-bit count can hold. The refusal comes
  // before a byte is written, so the stream stays empty.
  table.AddPostScriptName("one too many");
  while (table.PostScriptNameEntries.size() <= 65535) table.AddPostScriptName("A");
  TMemoryStream out;
  EXPECT_THROW(table.SaveToStream(out), EWriteException);
  EXPECT_EQ(out.Size(), 0);
}

}  // namespace
}  // namespace vc
