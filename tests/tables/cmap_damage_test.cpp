// Damaged cmap tables under the sanitizers: real tables cut short and with
// flipped bytes, and crafted tables whose counts and offsets point past the
// data or would make a reader loop or allocate without end. Reading raises
// EReadException (FontException for a format-4 subtable without segments)
// or reads what is there; it never crashes.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "runtime/streams_substream.h"
#include "tables/cmap_test_support.h"
#include "tables/table_cmap.h"

namespace vc {
namespace {

using testing::FindFontTable;

std::vector<uint8_t> FontCmap(const std::string& aPath) {
  TFileStream file(aPath, TFileMode::fmOpenRead);
  int64_t offset = 0, length = 0;
  if (!FindFontTable(file, 0, TTag("cmap"), offset, length)) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  file.SetPosition(offset);
  file.ReadBuffer(bytes.data(), length);
  return bytes;
}

// Reads aBytes; answers "ok", "read" (EReadException) or "font"
// (FontException). A read that raises leaves the table as it was.
std::string TryRead(const std::vector<uint8_t>& aBytes, uint16_t aNumGlyphs = 0) {
  TTableCmap table;
  table.AddNewPlatform(3, 1);
  table.InitializeNumGlyphs(aNumGlyphs);
  TBytesStream in(aBytes);
  try {
    table.LoadFromStream(in);
    TMemoryStream out;
    table.SaveToStream(out);  // what was read can be written
    return "ok";
  } catch (const EReadException&) {
    EXPECT_EQ(table.NumberOfEncodingTables(), 1);
    return "read";
  } catch (const FontException&) {
    EXPECT_EQ(table.NumberOfEncodingTables(), 1);
    return "font";
  }
}

TEST(CmapDamage, RealTablesCutAndFlipped) {
  std::mt19937 random(2024);
  int raised = 0, read = 0;
  for (const char* font : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                           "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"}) {
    SCOPED_TRACE(font);
    const std::vector<uint8_t> bytes = FontCmap(font);
    if (bytes.empty()) continue;
    ASSERT_EQ(TryRead(bytes), "ok");
    for (int i = 0; i < 60; ++i) {
      const size_t cut = random() % bytes.size();
      (TryRead({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)}) == "ok" ? read : raised)++;
    }
    for (int i = 0; i < 120; ++i) {
      std::vector<uint8_t> flipped = bytes;
      for (int k = 0; k < 4; ++k) flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1 + random() % 255);
      (TryRead(flipped, 3000) == "ok" ? read : raised)++;
    }
  }
  EXPECT_GT(raised, 0);
  EXPECT_GT(read, 0);
}

// Big-endian words and long words.
struct TBytes {
  std::vector<uint8_t> Data;
  TBytes& W(uint32_t v) { return Put(v, 2); }
  TBytes& L(uint32_t v) { return Put(v, 4); }
  TBytes& Put(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) Data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
};

// A table of aRecords records (3, encoding i) all pointing at one subtable
// right after them.
std::vector<uint8_t> Table(const TBytes& aSubTable, int aRecords = 1, uint16_t aPlatform = 3) {
  TBytes t;
  t.W(0).W(aRecords);
  for (int i = 0; i < aRecords; ++i) t.W(aPlatform).W(i).L(4 + 8 * aRecords);
  t.Data.insert(t.Data.end(), aSubTable.Data.begin(), aSubTable.Data.end());
  return t.Data;
}

TEST(CmapDamage, CraftedTables) {
  TBytes allCodes13;  // every code point on glyph 1
  allCodes13.W(13).W(0).L(28).L(0).L(1).L(0).L(0x10FFFF).L(1);
  TBytes overlapping12;  // 40 groups over the same 0x10000 codes
  overlapping12.W(12).W(0).L(16 + 12 * 40).L(0).L(40);
  for (int i = 0; i < 40; ++i) overlapping12.L(0).L(0xFFFF).L(1);
  TBytes overlapping4;  // 40 segments over the whole BMP, then the final one
  overlapping4.W(4).W(0).W(0).W(82).W(64).W(5).W(18);
  for (int i = 0; i < 40; ++i) overlapping4.W(0xFFFE);
  overlapping4.W(0xFFFF).W(0);
  for (int i = 0; i < 41; ++i) overlapping4.W(i < 40 ? 0 : 0xFFFF);
  for (int i = 0; i < 41; ++i) overlapping4.W(1);
  for (int i = 0; i < 41; ++i) overlapping4.W(0);
  TBytes rangeOffsetOutside;  // one array segment whose entries lie past the end
  rangeOffsetOutside.W(4).W(32).W(0).W(4).W(4).W(1).W(0).W(0x41).W(0xFFFF).W(0).W(0x41).W(0xFFFF).W(0).W(1).W(400).W(0);
  TBytes rangeOffsetInside = rangeOffsetOutside;
  rangeOffsetInside.W(5);  // the entry, 4 bytes after the segment's field
  rangeOffsetInside.Data[28] = 0;
  rangeOffsetInside.Data[29] = 4;
  TBytes uvsShared;  // 5000 selector records sharing one default list of 64 K sequences
  uvsShared.W(14).L(0).L(5000);
  for (int i = 0; i < 5000; ++i) uvsShared.Put(0xE0100 + i, 3).L(10 + 11 * 5000).L(0);
  uvsShared.L(256);
  for (int i = 0; i < 256; ++i) uvsShared.Put(i * 256, 3).Put(255, 1);
  TBytes uvsCount;
  uvsCount.W(14).L(0).L(0x7FFFFFFF);
  TBytes format2Header;  // a subheader key pointing past the table
  format2Header.W(2).W(1024).W(0);
  for (int i = 0; i < 256; ++i) format2Header.W(i == 0x81 ? 0xFFF8 : 0);
  format2Header.W(0).W(0).W(0).W(0);

  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Outcome;
  };
  const std::vector<TCase> cases = {
      {"empty", {}, "read"},
      {"huge numTables", TBytes{}.W(0).W(0xFFFF).L(0).Data, "read"},
      {"subtable offset past the end", TBytes{}.W(0).W(1).W(3).W(1).L(0xFFFFFF00).Data, "read"},
      {"huge numGroups", Table(TBytes{}.W(12).W(0).L(0).L(0).L(0xFFFFFFFF)), "read"},
      {"one subtable of every code point", Table(allCodes13), "ok"},
      {"many records sharing it", Table(allCodes13, 6, 0), "read"},
      {"overlapping groups", Table(overlapping12), "read"},
      {"overlapping segments", Table(overlapping4), "read"},
      {"format 4 without segments", Table(TBytes{}.W(4).W(14).W(0).W(0).W(0).W(0).W(0)), "font"},
      {"format 4 segments past the end", Table(TBytes{}.W(4).W(0).W(0).W(0xFFFE).W(0).W(0).W(0)), "read"},
      {"idRangeOffset outside the table", Table(rangeOffsetOutside), "read"},
      {"idRangeOffset inside the table", Table(rangeOffsetInside), "ok"},
      {"format 2 subheader outside", Table(format2Header), "read"},
      {"format 14 lists shared by many selectors", Table(uvsShared), "read"},
      {"format 14 record count", Table(uvsCount), "read"},
      {"format 6 entries past the end", Table(TBytes{}.W(6).W(10).W(0).W(0).W(0xFFFF)), "read"},
      {"unknown format", Table(TBytes{}.W(8).W(0)), "ok"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TryRead(c.Bytes), c.Outcome) << c.Name;
}

TEST(CmapDamage, SubTablesAndGlyphStreamsCheckCounts) {
  // A subtable read on its own has the same bounds.
  TBytes overlapping;
  overlapping.W(13).W(0).L(0).L(0).L(3);
  for (int i = 0; i < 3; ++i) overlapping.L(0).L(0x10FFFF).L(1);
  TBytesStream in(overlapping.Data);
  TCmapEncodingSubTable s;
  EXPECT_THROW(s.LoadFromStream(in, 0), EReadException);
  EXPECT_EQ(s.Count(), 0);

  TTableCmap table;
  table.AddNewPlatform(3, 1);
  TBytesStream huge(TBytes{}.W(0xFFFF).L(0x41).Data);
  EXPECT_THROW(table.LoadGlyphMappingsFromStream(huge, 1), EReadException);
  EXPECT_EQ(table.GetCmapEncodingSubTable(3, 1)->Count(), 0);
}

}  // namespace
}  // namespace vc
