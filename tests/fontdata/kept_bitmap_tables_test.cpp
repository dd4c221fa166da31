// The embedded bitmap tables as kept tables: small EBLC/EBDT and sbix
// tables built here byte by byte, each damage named where it is, and the
// oracle's bitmap fonts (every index and image format, composites, 'dupe'
// records) renumbered and read again. That a renumbered table equals its
// source glyph by glyph is judged by fontTools in the export tests
// (tests/export/kept_tables_export_test.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fontdata/kept_table_glyphs.h"
#include "support/file_whole.h"
#include "support/fixture_files.h"

namespace vc {
namespace {

void Put16(std::string& aOut, uint32_t aValue) {
  aOut += char((aValue >> 8) & 0xFF);
  aOut += char(aValue & 0xFF);
}

void Put32(std::string& aOut, uint32_t aValue) {
  Put16(aOut, aValue >> 16);
  Put16(aOut, aValue & 0xFFFF);
}

void Set16(std::string& aOut, size_t aAt, uint32_t aValue) {
  aOut[aAt] = char((aValue >> 8) & 0xFF);
  aOut[aAt + 1] = char(aValue & 0xFF);
}

void Set32(std::string& aOut, size_t aAt, uint32_t aValue) {
  Set16(aOut, aAt, aValue >> 16);
  Set16(aOut, aAt + 2, aValue & 0xFFFF);
}

uint32_t Get32(const std::string& aBytes, size_t aAt) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | uint8_t(aBytes[aAt + i]);
  return value;
}

// An index subtable of format 1: the glyphs aFirst..aLast, the offsets of
// their images from the data table's byte 4.
struct TSubtable {
  uint16_t First, Last, ImageFormat;
  std::vector<uint32_t> Offsets;
};

// EBLC of one strike holding aSubtables: the strike record at byte 8,
// the index subtable array at 56, the subtables after it.
std::string Eblc(const std::vector<TSubtable>& aSubtables) {
  std::string out;
  Put32(out, 0x00020000);
  Put32(out, 1);
  const size_t array = 8 + 48;
  Put32(out, uint32_t(array));
  Put32(out, 0);  // the index tables' size, not read
  Put32(out, uint32_t(aSubtables.size()));
  Put32(out, 0);
  out.append(24, '\0');  // line metrics
  Put16(out, aSubtables.empty() ? 0 : aSubtables.front().First);
  Put16(out, aSubtables.empty() ? 0 : aSubtables.back().Last);
  out += std::string{12, 12, 1, 1};
  out.resize(array + 8 * aSubtables.size(), '\0');
  for (size_t i = 0; i < aSubtables.size(); ++i) {
    const TSubtable& s = aSubtables[i];
    Set16(out, array + 8 * i, s.First);
    Set16(out, array + 8 * i + 2, s.Last);
    Set32(out, array + 8 * i + 4, uint32_t(out.size() - array));
    Put16(out, 1);
    Put16(out, s.ImageFormat);
    Put32(out, 4);
    for (const uint32_t offset : s.Offsets) Put32(out, offset);
  }
  return out;
}

// EBDT with aImages images of 6 bytes (small metrics and a byte), the
// k-th filled with k.
std::string Ebdt(size_t aImages) {
  std::string out;
  Put32(out, 0x00020000);
  for (size_t k = 0; k < aImages; ++k) out.append(6, char(k + 1));
  return out;
}

// Glyphs 1 and 2 with an image each.
const std::vector<TSubtable> kTwo = {{1, 2, 1, {0, 6, 12}}};

// sbix for a font of aGlyphs glyphs: one strike at byte 12 in which glyph
// 1 has an image of aImage (after its 8-byte header); aType its graphic
// type.
std::string Sbix(int32_t aGlyphs, const std::string& aType = "png ", const std::string& aImage = "PNGx") {
  std::string out;
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, 1);
  Put32(out, 12);
  Put16(out, 20);
  Put16(out, 72);
  const uint32_t start = 4 + 4 * uint32_t(aGlyphs + 1), end = start + 4 + uint32_t(aType.size() + aImage.size());
  for (int32_t g = 0; g <= aGlyphs; ++g) Put32(out, g <= 1 ? start : end);
  Put32(out, 0);  // the origin
  out += aType + aImage;
  return out;
}

const std::vector<uint16_t> kOne = {1}, kOneAndTwo = {1, 2};

TEST(KeptBitmapTables, ReadOrTellWhyNot) {
  struct TCase {
    const char* Name;
    const char* Tag;
    std::string Bytes;
    std::string Companion;  // "-" for none
    int32_t Glyphs;
    std::string Problem;  // empty when readable: glyphs 1 and 2 have bitmaps (sbix: glyph 1)
  };
  const auto with = [](std::string aBytes, const std::function<void(std::string&)>& aChange) {
    aChange(aBytes);
    return aBytes;
  };
  const std::string eblc = Eblc(kTwo), ebdt = Ebdt(2);
  const std::vector<TCase> cases = {
      {"sound", "EBLC", eblc, ebdt, 5, ""},
      {"sound, as the data table", "EBDT", ebdt, eblc, 5, ""},
      {"no data table", "EBLC", eblc, "-", 5, "no EBDT table holds its bitmaps"},
      {"no location table", "CBDT", ebdt, "-", 5, "no CBLC table locates its bitmaps"},
      {"version", "EBLC", with(eblc, [](std::string& b) { b[1] = 3; }), ebdt, 5, "the EBLC version 3.0 is unknown"},
      {"data version", "EBLC", eblc, with(ebdt, [](std::string& b) { b[1] = 3; }), 5,
       "the EBDT version 3.0 is unknown"},
      {"colour tables of the EBLC version", "CBLC", eblc, ebdt, 5, "the CBLC version 2.0 is unknown"},
      {"strikes past the end", "EBLC", with(eblc, [](std::string& b) { Set32(b, 4, 2); }), ebdt, 5,
       "the strike record array at byte 8 of EBLC runs past the table's end"},
      {"a glyph beyond the font's", "EBLC", eblc, ebdt, 2,
       "the glyph id 2 at byte 58 of EBLC is beyond the font's 2 glyphs"},
      {"a range ending before it starts", "EBLC", with(eblc, [](std::string& b) { Set16(b, 56, 3); }), ebdt, 5,
       "the index subtable record at byte 56 of EBLC ends before it starts"},
      {"an unknown index format", "EBLC", with(eblc, [](std::string& b) { Set16(b, 64, 7); }), ebdt, 5,
       "the index subtable at byte 64 of EBLC has the unknown format 7"},
      {"an unknown image format", "EBLC", with(eblc, [](std::string& b) { Set16(b, 66, 3); }), ebdt, 5,
       "the image format 3 of the index subtable at byte 64 of EBLC is unknown"},
      {"offsets decreasing", "EBLC", with(eblc, [](std::string& b) { Set32(b, 80, 3); }), ebdt, 5,
       "the offsets of the index subtable at byte 64 of EBLC decrease"},
      {"an image past the data", "EBLC", with(eblc, [](std::string& b) { Set32(b, 80, 40); }), ebdt, 5,
       "the bitmap of glyph 2 at byte 10 of EBDT runs past the table's end"},
      {"a subtable inside the index array", "EBLC", with(eblc, [](std::string& b) { Set32(b, 60, 0); }), ebdt, 5,
       "the index subtable at byte 56 of EBLC overlaps another part"},
      {"a composite without its components", "EBLC", with(eblc, [](std::string& b) { Set16(b, 66, 8); }), ebdt, 5,
       "the bitmap of glyph 1 at byte 4 of EBDT is shorter than its image format 8 needs"},
      {"two bitmaps of one glyph", "EBLC", Eblc({{1, 1, 1, {0, 6}}, {1, 1, 1, {6, 12}}}), ebdt, 5,
       "the glyph 1 has two bitmaps in strike 0 of EBLC"},
      {"bitmaps sharing bytes", "EBLC", Eblc({{1, 3, 1, {0, 6, 12, 18}}, {4, 4, 1, {0, 6}}}), Ebdt(3), 5,
       "bitmaps overlap in the data of EBDT"},
      {"sbix, sound", "sbix", Sbix(3), "-", 3, ""},
      {"sbix, version", "sbix", with(Sbix(3), [](std::string& b) { b[1] = 2; }), "-", 3,
       "the sbix version 2 is unknown"},
      {"sbix, strikes past the end", "sbix", with(Sbix(3), [](std::string& b) { Set32(b, 4, 20); }), "-", 3,
       "the strike offset array at byte 8 of sbix runs past the table's end"},
      {"sbix, a strike for more glyphs", "sbix", Sbix(3), "-", 30,
       "strike 0 at byte 12 of sbix runs past the table's end"},
      {"sbix, offsets decreasing", "sbix", with(Sbix(3), [](std::string& b) { Set32(b, 28, 0); }), "-", 3,
       "the image offsets of strike 0 of sbix decrease at glyph 2"},
      {"sbix, an image past the end", "sbix", with(Sbix(3), [](std::string& b) { Set32(b, 24, 90); Set32(b, 28, 90); }),
       "-", 3, "the image of glyph 1 in strike 0 at byte 32 of sbix runs past the table's end"},
      {"sbix, an image without its header", "sbix", Sbix(3, "png", ""), "-", 3,
       "the image of glyph 1 in strike 0 at byte 32 of sbix is shorter than its header"},
      {"sbix, a dupe of a glyph beyond the font's", "sbix", Sbix(3, "dupe", std::string("\0\7", 2)), "-", 3,
       "the glyph id 7 at byte 40 of sbix is beyond the font's 3 glyphs"},
      {"sbix, two strikes in one place", "sbix",
       with(Sbix(3),
            [](std::string& b) {
              Set32(b, 4, 2);
              b.insert(12, std::string("\0\0\0\x10", 4));
              Set32(b, 8, 16);
            }),
       "-", 3, "strike 1 at byte 16 of sbix overlaps another part"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TKeptTableGlyphs kept(c.Tag, c.Bytes, c.Glyphs, c.Companion == "-" ? nullptr : &c.Companion);
    EXPECT_EQ(kept.Problem(), c.Problem);
    EXPECT_EQ(kept.Readable(), c.Problem.empty());
    if (c.Problem.empty()) {
      EXPECT_EQ(kept.Glyphs(), std::string(c.Tag) == "sbix" ? kOne : kOneAndTwo);
    }
  }
}

// A table from a font file.
std::string TableOf(const std::string& aFont, const std::string& aTag) {
  const size_t tables = (uint8_t(aFont[4]) << 8) | uint8_t(aFont[5]);
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * i;
    if (aFont.compare(record, 4, aTag) == 0) return aFont.substr(Get32(aFont, record + 8), Get32(aFont, record + 12));
  }
  return "";
}

// The oracle's bitmap fonts: 23 glyphs, "A" = 3, "comp" = 16 (made of A and
// B), "part" = 18, "comp.big" = 19 (made of C and part; in sbix "comp"
// repeats part and "E" = 8 repeats A).
struct TBitmapFont {
  const char* Kind;
  const char* Location;
  const char* Data;  // empty for sbix
  std::vector<uint16_t> Glyphs;
  std::vector<uint16_t> LeftOutWithA, LeftOutWithPart;
};

const TBitmapFont kBitmapFonts[] = {
    {"ebdt", "EBLC", "EBDT", {3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22}, {3, 16}, {18, 19}},
    {"cbdt", "CBLC", "CBDT", {3, 4, 5, 7, 9, 10, 12, 14, 15, 16, 18, 19}, {3}, {18}},
    {"sbix", "sbix", "", {3, 4, 5, 8, 16, 18, 20, 22}, {3, 8}, {16, 18}},
};

void PrintTo(const TBitmapFont& aFont, std::ostream* aOut) { *aOut << aFont.Kind; }

class KeptBitmapFonts : public ::testing::TestWithParam<TBitmapFont> {
protected:
  void SetUp() override {
    const std::string path = testing::OracleFixtureFile("export/oracle/kept_tables_check.py",
                                                        std::string("kept-") + GetParam().Kind + ".ttf",
                                                        {"--bitmaps", GetParam().Kind});
    ASSERT_FALSE(path.empty());
    const std::string font = testing::ReadFileWhole(path);
    location = TableOf(font, GetParam().Location);
    if (*GetParam().Data) data = TableOf(font, GetParam().Data);
    ASSERT_FALSE(location.empty());
  }

  TKeptTableGlyphs Read(const char* aTag, const std::string& aBytes, const std::string& aCompanion, int32_t aGlyphs) {
    return TKeptTableGlyphs(aTag, aBytes, aGlyphs, *GetParam().Data ? &aCompanion : nullptr);
  }

  std::string location, data;
};

// Renumbered for new ids, both tables of a pair (or sbix) read again and
// hold each glyph's bitmap under its new id; a glyph without a new id
// takes with it the bitmaps built of it.
TEST_P(KeptBitmapFonts, FollowTheGlyphs) {
  const TBitmapFont& font = GetParam();
  const TKeptTableGlyphs kept = Read(font.Location, location, data, 23);
  ASSERT_TRUE(kept.Readable()) << kept.Problem();
  EXPECT_EQ(kept.Glyphs(), font.Glyphs);
  struct TCase {
    const char* Name;
    std::function<int32_t(int32_t)> Id;
    std::vector<uint16_t> LeftOut;
  };
  const std::vector<TCase> cases = {
      {"unused glyphs left out", [](int32_t g) { return g == 2 || g == 6 || g == 11 || g == 17 ? -1 : g - (g > 2) - (g > 6) - (g > 11) - (g > 17); }, {}},
      {"reversed", [](int32_t g) { return 22 - g; }, {}},
      {"every second moved to the end", [](int32_t g) { return g % 2 ? 12 + g / 2 : g / 2; }, {}},
      {"A left out", [](int32_t g) { return g == 3 ? -1 : g - (g > 3); }, font.LeftOutWithA},
      {"part left out", [](int32_t g) { return g == 18 ? -1 : g - (g > 18); }, font.LeftOutWithPart},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<int32_t> ids;
    for (int32_t g = 0; g < 23; ++g) ids.push_back(c.Id(g));
    const auto written = int32_t(std::count_if(ids.begin(), ids.end(), [](int32_t id) { return id >= 0; }));
    std::string newLocation, newData, problem;
    std::vector<uint16_t> leftOut;
    ASSERT_TRUE(kept.Renumber(ids, written, newLocation, problem, &leftOut)) << problem;
    EXPECT_EQ(leftOut, c.LeftOut);
    if (*font.Data) {
      std::vector<uint16_t> dataLeftOut;
      const TKeptTableGlyphs dataTable = Read(font.Data, data, location, 23);
      ASSERT_TRUE(dataTable.Renumber(ids, written, newData, problem, &dataLeftOut)) << problem;
      EXPECT_EQ(dataLeftOut, c.LeftOut);
    }
    const TKeptTableGlyphs again = Read(font.Location, newLocation, newData, written);
    ASSERT_TRUE(again.Readable()) << again.Problem();
    std::vector<uint16_t> want;
    for (const uint16_t g : font.Glyphs)
      if (!std::binary_search(c.LeftOut.begin(), c.LeftOut.end(), g)) want.push_back(uint16_t(ids[g]));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(again.Glyphs(), want);
  }
}

// Unmoved glyphs leave the bytes as they were; ids the tables cannot take
// are refused.
TEST_P(KeptBitmapFonts, KeepOrRefuse) {
  const TBitmapFont& font = GetParam();
  const TKeptTableGlyphs kept = Read(font.Location, location, data, 23);
  std::vector<int32_t> ids;
  for (int32_t g = 0; g < 23; ++g) ids.push_back(g);
  std::string out, problem;
  ASSERT_TRUE(kept.Renumber(ids, 23, out, problem)) << problem;
  EXPECT_EQ(out, location);
  ids[4] = 3;
  out = "untouched";
  EXPECT_FALSE(kept.Renumber(ids, 23, out, problem));
  EXPECT_EQ(problem, "two glyphs of strike 0 would get the id 3");
  EXPECT_EQ(out, "untouched");
  if (!*font.Data) {
    ids[4] = 4;
    EXPECT_FALSE(kept.Renumber(ids, 20, out, problem));
    EXPECT_EQ(problem, "the new id 20 of glyph 20 lies beyond the 20 glyphs written");
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, KeptBitmapFonts, ::testing::ValuesIn(kBitmapFonts),
                         [](const ::testing::TestParamInfo<TBitmapFont>& aInfo) { return std::string(aInfo.param.Kind); });

}  // namespace
}  // namespace vc
