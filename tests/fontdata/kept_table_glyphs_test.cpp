// The glyph references of copied tables: a BASE table built here byte by
// byte (a subtable shared by two scripts is renumbered once), damaged and
// unknown tables, and the refusals of renumbering.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/kept_table_glyphs.h"

namespace vc {
namespace {

std::string Bytes(const std::vector<uint16_t>& aValues) {
  std::string bytes;
  for (const uint16_t v : aValues) {
    bytes += char(v >> 8);
    bytes += char(v & 0xFF);
  }
  return bytes;
}

// BASE with a horizontal axis whose two scripts share one BaseScript: its
// values hold one coordinate of format 2 on glyph aGlyph (at byte 42).
std::string SharedBase(uint16_t aGlyph) {
  return Bytes({1, 0, 8, 0,                             // version, horizontal axis at 8, no vertical
                0, 4,                                   // axis: no tag list, scripts at 8 + 4
                2, 0x6C61, 0x746E, 14, 0x6379, 0x726C, 14,  // latn and cyrl, both at 12 + 14
                6, 0, 0,                                // script: values at 26 + 6
                0, 1, 6,                                // values: one coordinate at 32 + 6
                2, 0, aGlyph, 0});                      // coordinate format 2 on aGlyph
}

uint16_t At(const std::string& aBytes, size_t aAt) {
  return uint16_t((uint8_t(aBytes[aAt]) << 8) | uint8_t(aBytes[aAt + 1]));
}

TEST(KeptTableGlyphs, ReadsOrTellsWhyNot) {
  struct TCase {
    const char* Tag;
    std::string Bytes;
    int32_t NumGlyphs;
    std::vector<uint16_t> Glyphs;
    std::string Problem;  // empty when readable
  };
  std::string cut = SharedBase(7);
  cut.resize(40);
  std::string farOffset = SharedBase(7);
  farOffset[5] = char(0x90);  // the axis at byte 144
  const std::vector<TCase> cases = {
      {"BASE", SharedBase(7), 10, {7}, ""},
      {"BASE", SharedBase(7), 5, {}, "the glyph id 7 at byte 42 is beyond the font's 5 glyphs"},
      {"BASE", cut, 10, {}, "a value at byte 42 lies past the table's end"},
      {"BASE", farOffset, 10, {}, "an offset at byte 4 points past the table's end"},
      {"BASE", Bytes({2, 0, 0, 0}), 10, {}, "the BASE version 2 is unknown"},
      {"MATH", Bytes({1, 0, 0, 0}), 10, {}, "a value at byte 8 lies past the table's end"},
      {"MATH", Bytes({1, 0, 0, 10, 0, 0, 0, 8, 0, 9, 0}), 10, {},
       "the coverage table at byte 18 has the unknown format 9"},
      {"ltag", Bytes({1, 0, 0, 0, 0, 0}), 10, {}, ""},
      {"zzzz", Bytes({1, 2, 3}), 10, {}, "no reader for this table"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Tag) + " " + c.Problem);
    const TKeptTableGlyphs kept(c.Tag, c.Bytes, c.NumGlyphs);
    EXPECT_EQ(kept.Readable(), c.Problem.empty());
    EXPECT_EQ(kept.Problem(), c.Problem);
    EXPECT_EQ(kept.Glyphs(), c.Glyphs);
  }
}

TEST(KeptTableGlyphs, RenumbersSharedSubtablesOnce) {
  const TKeptTableGlyphs kept("BASE", SharedBase(7), 10);
  // Were the shared coordinate patched twice, 7 would become 3, then 9.
  std::vector<int32_t> ids = {0, 1, 2, 9, 4, 5, 6, 3, 8, 9};
  std::string out, problem;
  ASSERT_TRUE(kept.Renumber(ids, int32_t(ids.size()), out, problem)) << problem;
  EXPECT_EQ(At(out, 42), 3);
  EXPECT_EQ(out.substr(0, 42), SharedBase(7).substr(0, 42));
  ids[7] = -1;
  std::string unchanged = "untouched";
  EXPECT_FALSE(kept.Renumber(ids, int32_t(ids.size()), unchanged, problem));
  EXPECT_EQ(problem, "the glyph 7 it references is left out");
  EXPECT_EQ(unchanged, "untouched");
}

// A MATH table whose extended shapes are a coverage of format 2 (the range
// 3 to 6, its record at byte 22).
TEST(KeptTableGlyphs, RefusesNumbersThatACoverageCannotHold) {
  const std::string math = Bytes({1, 0, 0, 10, 0,  // version, no constants, glyph info at 10
                                  0, 0, 8, 0,     // info: extended shapes at 10 + 8
                                  2, 1, 3, 6, 0});  // coverage format 2: 3..6 from index 0
  const TKeptTableGlyphs kept("MATH", math, 10);
  ASSERT_TRUE(kept.Readable()) << kept.Problem();
  EXPECT_EQ(kept.Glyphs(), (std::vector<uint16_t>{3, 4, 5, 6}));
  struct TCase {
    std::vector<int32_t> Ids;
    std::string Problem;  // empty when renumbered
    uint16_t First, Last;
  };
  const std::vector<TCase> cases = {
      {{0, 1, -1, 2, 3, 4, 5, 6, 7, 8}, "", 2, 5},
      {{0, 1, 2, 3, 4, 6, 5, 7, 8, 9}, "", 3, 6},  // the same glyphs in another order
      {{0, 1, 2, 3, 4, -1, 6, 7, 8, 9}, "the glyph 5 it references is left out", 0, 0},
      {{0, 1, 2, 3}, "the glyph 4 it references is left out", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Problem);
    std::string out, problem;
    EXPECT_EQ(kept.Renumber(c.Ids, int32_t(c.Ids.size()), out, problem), c.Problem.empty());
    EXPECT_EQ(problem, c.Problem);
    if (c.Problem.empty()) {
      EXPECT_EQ(At(out, 22), c.First);
      EXPECT_EQ(At(out, 24), c.Last);
      EXPECT_EQ(At(out, 26), 0);  // the start coverage index stays
    }
  }
}

// A MATH table whose italics corrections cover the glyphs aGlyphs (a
// coverage of format 1 after the records), with the values aValues (their
// records from byte 22).
std::string Italics(const std::vector<uint16_t>& aGlyphs, const std::vector<uint16_t>& aValues) {
  std::vector<uint16_t> words = {1, 0, 0, 10, 0,  // version, no constants, glyph info at 10
                                 8, 0, 0, 0};     // info: italics corrections at 10 + 8
  words.push_back(uint16_t(4 + 4 * aValues.size()));  // the coverage after the records
  words.push_back(uint16_t(aValues.size()));
  for (const uint16_t v : aValues) words.insert(words.end(), {v, 0});
  words.insert(words.end(), {1, uint16_t(aGlyphs.size())});
  words.insert(words.end(), aGlyphs.begin(), aGlyphs.end());
  return Bytes(words);
}

// Glyphs that no longer ascend under their new ids: the coverage is written
// again ascending, in its bytes where it fits them, else after the table,
// and the records its indexes address move with their glyphs.
TEST(KeptTableGlyphs, WritesACoverageAgainWhenItsGlyphsMove) {
  struct TCase {
    const char* Name;
    std::string Table;
    std::vector<int32_t> Ids;
    std::string Want;  // empty when refused
    std::string Problem;
  };
  // Extended shapes: a coverage of format 2 at byte 18 (10 bytes) of the
  // range from 3 to aLast.
  const auto ranges = [](uint16_t aLast) { return Bytes({1, 0, 0, 10, 0, 0, 0, 8, 0, 2, 1, 3, aLast, 0}); };
  const std::vector<TCase> cases = {
      {"two glyphs swap", Italics({3, 5, 7}, {40, 30, 20}), {0, 1, 2, 7, 4, 5, 6, 3, 8},
       Italics({3, 5, 7}, {20, 30, 40}), ""},
      {"same order", Italics({3, 5, 7}, {40, 30, 20}), {0, 1, 2, 4, 4, 6, 6, 8, 8}, Italics({4, 6, 8}, {40, 30, 20}),
       ""},
      {"a range split in two, written as glyphs", ranges(5), {0, 1, 2, 3, 8, 4},
       Bytes({1, 0, 0, 10, 0, 0, 0, 8, 0, 1, 3, 3, 4, 8}), ""},
      // Moved to the end, the offset to it changed (from 8 to 18).
      {"fitting neither format", ranges(6), {0, 1, 2, 3, 4, 9, 8},
       Bytes({1, 0, 0, 10, 0, 0, 0, 18, 0, 2, 1, 3, 6, 0, 1, 4, 3, 4, 8, 9}), ""},
      {"records not one per glyph", Italics({3, 5, 7}, {40, 30}), {0, 1, 2, 7, 4, 5, 6, 3, 8}, "",
       "the records at byte 22 are not one per glyph of the coverage table at byte 30"},
      {"two glyphs on one id", Italics({3, 5, 7}, {40, 30, 20}), {0, 1, 2, 5, 4, 5, 6, 3, 8}, "",
       "two glyphs of the coverage table at byte 34 would get one id"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TKeptTableGlyphs kept("MATH", c.Table, 10);
    ASSERT_TRUE(kept.Readable()) << kept.Problem();
    std::string out, problem;
    EXPECT_EQ(kept.Renumber(c.Ids, int32_t(c.Ids.size()), out, problem), c.Problem.empty());
    EXPECT_EQ(problem, c.Problem);
    if (c.Problem.empty()) {
      EXPECT_EQ(out, c.Want);
    }
  }
}

}  // namespace
}  // namespace vc
