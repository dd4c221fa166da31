/*
 * Tests the light font, which keeps a font as a list of tables, each with its directory entry and
 * its bytes. Fonts built in memory are saved, inspected byte by byte and loaded again to show that
 * directory and contents survive. Further tests cover the list's numbering, sort orders and
 * lookup, and the errors raised for short or damaged input.
 */
#include "tables/true_type_font_light.h"

#include <gtest/gtest.h>

#include "tables/open_type_importer_test_support.h"

namespace vc {
namespace {

using namespace vc::testing;

// A light font of tables with the given tags and sizes (bytes 1, 2, 3 ...).
void AddTables(TSimpleTrueTypeFont& aFont, const std::vector<std::pair<const char*, int>>& aTables) {
  for (const auto& [tag, size] : aTables) {
    TTrueTypeTableInfo* info = aFont.Tables().Add();
    info->Entry.Tag = TagToULong(tag);
    // The saved directory must show this made-up value again, so saving has to copy the entry's
    // checksum and not compute one.
    info->Entry.CheckSum = 0x01020304;
    for (int i = 0; i < size; ++i) WriteUInt8(info->Stream(), (i + 1) & 0xFF);
  }
  aFont.SetHeaderFields(0x00010000, uint16_t(aTables.size()));
}

TEST(SimpleTrueTypeFont, SavesDirectoryAndPaddedTables) {
  struct Case {
    int Count;
    uint16_t Range, Selector, Shift;
  };
  // The search fields follow from the largest power of two not above the count: for 5 tables that
  // is 4, so the range is 4 * 16 = 64, the selector log2(4) = 2 and the shift 5 * 16 - 64 = 16.
  for (const Case& c : {Case{5, 64, 2, 16}, Case{16, 256, 4, 0}, Case{1, 16, 0, 0}}) {
    TSimpleTrueTypeFont font;
    std::vector<std::pair<const char*, int>> tables;
    static const char* kTags[16] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name",
                                    "post", "OS/2", "GDEF", "GPOS", "GSUB", "cvt ", "fpgm", "prep"};
    for (int i = 0; i < c.Count; ++i) tables.push_back({kTags[i], i == 0 ? 13 : i == 1 ? 0 : 8});
    AddTables(font, tables);
    TMemoryStream out;
    font.SaveToStream(out);
    const std::vector<uint8_t>& b = out.Bytes();
    EXPECT_EQ(Get32(b, 0), 0x00010000u);
    EXPECT_EQ(b[4] << 8 | b[5], c.Count);
    EXPECT_EQ(b[6] << 8 | b[7], c.Range);
    EXPECT_EQ(b[8] << 8 | b[9], c.Selector);
    EXPECT_EQ(b[10] << 8 | b[11], c.Shift);
    // The first table starts behind the directory; 13 bytes take 16.
    const uint32_t first = Get32(b, 12 + 8);
    EXPECT_EQ(first, 12u + 16u * c.Count);
    EXPECT_EQ(Get32(b, 12 + 12), 13u);
    EXPECT_EQ(Get32(b, 12 + 4), 0x01020304u);
    for (int k = 13; k < 16; ++k) EXPECT_EQ(b[first + k], 0);
    if (c.Count > 1) {
      EXPECT_EQ(Get32(b, 28 + 8), first + 16);  // the empty table
      EXPECT_EQ(Get32(b, 28 + 12), 0u);
    }
    // The last table is padded as well: a single 13-byte table starts at 28, ends at 41 and brings
    // the file to 44.
    EXPECT_EQ(b.size() % 4, 0u);

    // Read back: the same directory and bytes.
    TSimpleTrueTypeFont again;
    TBytesStream in(b);
    ASSERT_TRUE(again.LoadFromStream(in));
    ASSERT_EQ(again.Tables().Count(), c.Count);
    EXPECT_EQ(again.Size(), int64_t(b.size()));
    for (int i = 0; i < c.Count; ++i) {
      EXPECT_EQ(again.Tables()[i]->Tag(), TTag(tables[size_t(i)].first));
      EXPECT_EQ(again.Tables()[i]->Stream().Bytes(), font.Tables()[i]->Stream().Bytes());
    }
  }
}

TEST(SimpleTrueTypeFont, ListNumbersSortsAndFinds) {
  TSimpleTrueTypeFont font;
  AddTables(font, {{"post", 4}, {"cmap", 4}, {"OS/2", 4}});
  TTrueTypeTableInfoList& list = font.Tables();
  EXPECT_EQ(list[0]->Id(), 1u);
  EXPECT_EQ(list[1]->Id(), 2u);
  EXPECT_EQ(list[2]->Id(), 3u);
  // The offsets give an order of their own, cmap, OS/2, post, so a sort that did nothing would
  // show.
  list[0]->Entry.Offset = 300;
  list[1]->Entry.Offset = 100;
  list[2]->Entry.Offset = 200;
  list.SortByOffset();
  EXPECT_EQ(list[0]->Tag(), TTag("cmap"));
  EXPECT_EQ(list[2]->Tag(), TTag("post"));
  list.SortByWOFF2Order();
  EXPECT_EQ(list[0]->Tag(), TTag("OS/2"));  // capitals first
  list.SortByIndex();
  EXPECT_EQ(list[0]->Tag(), TTag("post"));
  EXPECT_EQ(list.GetTableByTag("cmap"), list[1]);
  EXPECT_EQ(list.GetTableByTag("CMAP"), nullptr);
  EXPECT_EQ(list.GetTableByTag("os/2"), nullptr);
}

TEST(SimpleTrueTypeFont, RefusesShortAndDamagedFonts) {
  TBytesStream tiny(std::vector<uint8_t>(11, 0));
  TSimpleTrueTypeFont a;
  try {
    a.LoadFromStream(tiny);
    ADD_FAILURE();
  } catch (const ESimpleTrueTypeFontException& e) {
    EXPECT_STREQ(e.what(), "Not a valid TrueTypeFont");
  }
  std::vector<uint8_t> font = FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Both values go into the first directory record, whose offset is at byte 20 and length at byte
  // 24. Adding the table's offset to 0xFFFFFFF0 passes 2^32, so a 32-bit sum would wrap to a small
  // number and seem to fit.
  for (const auto& [at, value] : {std::pair<size_t, uint32_t>{12 + 8, uint32_t(font.size()) - 2},
                                  {12 + 12, 0xFFFFFFF0u}}) {
    std::vector<uint8_t> bad = font;
    Put32(bad, at, value);
    TBytesStream s(bad);
    TSimpleTrueTypeFont b;
    EXPECT_THROW(b.LoadFromStream(s), EReadException);
  }
  std::vector<uint8_t> many = font;
  // 65535 records would take over a million bytes, while the stream is cut to 1000.
  many[4] = 0xFF;
  many[5] = 0xFF;
  TBytesStream s(std::vector<uint8_t>(many.begin(), many.begin() + 1000));
  TSimpleTrueTypeFont c;
  EXPECT_THROW(c.LoadFromStream(s), EReadException);
}

}  // namespace
}  // namespace vc
