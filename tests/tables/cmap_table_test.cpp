// The cmap table: its records, the exporter's and importer's operations on
// them, look-ups, reading and writing of the whole table, and the mappings
// of one glyph as clipboard and undo data.

#include <gtest/gtest.h>

#include "tables/cmap_test_support.h"
#include "tables/font_table_registry.h"
#include "tables/table_cmap.h"

namespace vc {
namespace {

using testing::Bytes;
using testing::Mappings;
using testing::MakeSubTable;
using testing::TCodeGlyphs;
using testing::U16;
using testing::U32;

using TPairs = std::vector<std::pair<int, int>>;

// Lists the pairs in table order, so a comparison with it checks the sorting and repeated records
// as well as which pairs exist.
TPairs Records(const TTableCmap& aTable) {
  TPairs out;
  for (int i = 0; i < aTable.NumberOfEncodingTables(); ++i)
    out.emplace_back(aTable.GetEncodingEntry(i).PlatformID, aTable.GetEncodingEntry(i).PlatformSpecificEncodingID);
  return out;
}

// The glyph count has to be set before loading, because the read itself drops mappings to glyphs
// outside it. The default 0 turns that check off. An exception from the read passes to the caller.
std::unique_ptr<TTableCmap> ReadTable(const std::vector<uint8_t>& aBytes, uint16_t aNumGlyphs = 0) {
  auto table = std::make_unique<TTableCmap>();
  table->InitializeNumGlyphs(aNumGlyphs);
  TBytesStream in(aBytes);
  table->LoadFromStream(in);
  return table;
}

TEST(CmapTable, TagAndRegistry) {
  // Tags are case-sensitive, so the constructor refuses the upper-case spelling.
  EXPECT_THROW(TTableCmap(TTag("CMAP")), FontException);
  std::unique_ptr<TFontTable> made = CreateFontTableByTag(TTag("cmap"));
  EXPECT_NE(dynamic_cast<TTableCmap*>(made.get()), nullptr);
}

TEST(CmapTable, RecordsKeepTheirOrderAndNonMacintoshPairsAreUnique) {
  TTableCmap table;
  // Seven calls give six records: the second (3, 1) is refused, the second (1, 0) is kept as
  // Macintosh pairs may repeat, and (0, 4), added last, still lands in second place.
  for (const auto& [p, e] : TPairs{{3, 1}, {1, 0}, {0, 3}, {3, 0}, {3, 1}, {1, 0}, {0, 4}}) table.AddNewPlatform(p, e);
  EXPECT_EQ(Records(table), (TPairs{{0, 3}, {0, 4}, {1, 0}, {1, 0}, {3, 0}, {3, 1}}));
  struct TCase {
    int Platform, Encoding, Format;
  };
  // The format follows from the pair alone: (0, 4) gets the 32-bit format 12, (1, 0) the byte
  // table of format 0, and the others here format 4.
  for (const TCase& c : std::vector<TCase>{{0, 3, 4}, {0, 4, 12}, {1, 0, 0}, {3, 0, 4}, {3, 1, 4}})
    EXPECT_EQ(table.GetCmapEncodingSubTable(c.Platform, c.Encoding)->SubTableFormat(), c.Format);
  table.AddNewPlatform(0, 5);
  table.AddNewPlatform(3, 10);
  table.AddForLastResort();  // (3, 10) exists already
  EXPECT_EQ(table.GetCmapEncodingSubTable(0, 5)->SubTableFormat(), 14);
  EXPECT_EQ(table.GetCmapEncodingSubTable(3, 10)->SubTableFormat(), 12);
  // Adding a non-Macintosh pair that exists gives null rather than the existing record, so a
  // caller must test the result before using it.
  EXPECT_EQ(table.CmapMappingTable.Add(3, 1), nullptr);

  // Look-ups take the last of repeated Macintosh records.
  ASSERT_EQ(Records(table)[4], std::make_pair(1, 0));
  // With (0, 5) added, the Macintosh records stand at indexes 3 and 4. Only the second gets a
  // mapping, so finding glyph 9 proves which of the two was read.
  table.CmapMappingTable.Get(4)->CmapEncodingSubTable->AddCharacterToGlyphIndexMappings(9, 0x41);
  EXPECT_EQ(table.GetCmapEncodingTableEntryFromPP(1, 0), table.CmapMappingTable.Get(4));
  EXPECT_EQ(table.GetGlyphIndexFromMacCharMapping(0x41), 9);

  // A record made by adding a mapping goes to its sorted place with format 4.
  table.Add(2, 1, 5, 0x20);
  // Deleting by pair takes both (1, 0) records, not just the one that look-ups find.
  table.DeletePlatform(1, 0);
  EXPECT_EQ(Records(table), (TPairs{{0, 3}, {0, 4}, {0, 5}, {2, 1}, {3, 0}, {3, 1}, {3, 10}}));
  EXPECT_EQ(table.GetCmapEncodingSubTable(2, 1)->SubTableFormat(), 4);
}

TEST(CmapTable, AddCharacterEx) {
  // The last four fields are the mappings expected in (1, 0), (3, 0), (3, 1) and (3, 10) after one
  // call. The Unicode flag decides how the Macintosh code is derived: through the Macintosh Roman
  // set when true, by taking 0xF000 off when false.
  struct TCase {
    const char* Name;
    bool Unicode;
    int32_t CodePoint;
    uint16_t Glyph;
    TCodeGlyphs Mac, Symbol, Bmp, Full;
  };
  // Worked values: U+00E9 is 0x8E = 142 in Macintosh Roman, and 0xF041 - 0xF000 = 0x41. A code
  // without a Macintosh counterpart leaves (1, 0) untouched, and a code above 0xFFFF goes to (3,
  // 10) alone. Symbol code 240 is entered in (1, 0) with glyph 0 instead of the given glyph.
  const std::vector<TCase> cases = {
      {"e acute", true, 0xE9, 5, {{142, 5}}, {{0xE9, 5}}, {{0xE9, 5}}, {{0xE9, 5}}},
      {"euro", true, 0x20AC, 6, {{219, 6}}, {{0x20AC, 6}}, {{0x20AC, 6}}, {{0x20AC, 6}}},
      {"control codes stay", true, 29, 1, {{29, 1}}, {{29, 1}}, {{29, 1}}, {{29, 1}}},
      {"no Macintosh code", true, 0x0416, 7, {}, {{0x0416, 7}}, {{0x0416, 7}}, {{0x0416, 7}}},
      {"supplementary plane", true, 0x1F600, 9, {}, {}, {}, {{0x1F600, 9}}},
      {"symbol font", false, 0xF041, 10, {{0x41, 10}}, {{0xF041, 10}}, {{0xF041, 10}}, {{0xF041, 10}}},
      {"symbol font, code 240", false, 0xF0F0, 11, {{240, 0}}, {{0xF0F0, 11}}, {{0xF0F0, 11}}, {{0xF0F0, 11}}},
      {"symbol font, outside F000", false, 0x41, 12, {}, {{0x41, 12}}, {{0x41, 12}}, {{0x41, 12}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case needs a fresh table, since mappings add up and the lists are compared whole.
    TTableCmap table;
    for (const auto& [p, e] : TPairs{{1, 0}, {3, 0}, {3, 1}, {3, 10}}) table.AddNewPlatform(p, e);
    table.AddCharacterEx(c.Glyph, c.CodePoint, c.Unicode);
    EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(1, 0)), c.Mac);
    EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 0)), c.Symbol);
    EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 1)), c.Bmp);
    EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 10)), c.Full);
  }
}

TEST(CmapTable, LookUps) {
  TTableCmap table;
  for (const auto& [p, e] : TPairs{{1, 0}, {3, 1}, {3, 10}}) table.AddNewPlatform(p, e);
  // Code 0x41 is mapped twice, to glyph 3 and later to glyph 9, so that the checks below can tell
  // which mapping a look-up prefers.
  for (const auto& [glyph, code] : TPairs{{3, 0x41}, {4, 0xC5}, {7, 0x1F600}, {8, 0x2022}, {9, 0x41}})
    table.AddCharacterEx(static_cast<uint16_t>(glyph), code, true);
  table.GetCmapEncodingSubTable(3, 1)->DeleteCharacterValue(8, 0x2022);  // bullet only in (1, 0)
  EXPECT_EQ(table.GetGlyphIndexFromUnicodeCharMapping(0x41), 3);  // the first mapping of the code
  EXPECT_EQ(table.GetGlyphIndexFromUnicodeCharMapping(0x1F600), 7);
  // A code without a mapping gives -1, which keeps it apart from a code mapped to glyph 0.
  EXPECT_EQ(table.GetGlyphIndexFromUnicodeCharMapping(0x42), -1);
  EXPECT_EQ(table.GetGlyphIndexFromMacCharMapping(0x81), 4);  // Aring
  EXPECT_EQ(table.GetFirstUnicodeCharMappingFromGlyphIndex(4), 0xC5);
  EXPECT_EQ(table.GetFirstUnicodeCharMappingFromGlyphIndex(5), -1);
  EXPECT_EQ(table.GetGlyphIndexFromSymbolCharMapping(0x41), -1);  // no (3, 0)
  // StandardEncoding: 0x41 is A, 0xB7 is bullet (only in the Macintosh
  // record), 0xC8 dieresis (nowhere), 0x80 has no glyph.
  EXPECT_EQ(table.GetGlyphIndexFromAdobeStandardEncodingVector(0x41), 3);
  EXPECT_EQ(table.GetGlyphIndexFromAdobeStandardEncodingVector(0xB7), 8);
  EXPECT_EQ(table.GetGlyphIndexFromAdobeStandardEncodingVector(0xC8), -1);
  EXPECT_EQ(table.GetGlyphIndexFromAdobeStandardEncodingVector(0x80), -1);

  // The glyph argument is both input and output: it is replaced, and true returned, when the glyph
  // found has a higher index. Starting at 4, code 0x41 (glyph 3) leaves it alone and 0x1F600
  // raises it to 7. A missing record gives false.
  uint16_t glyph = 4;
  EXPECT_FALSE(table.GetGlyphIndexFromCharMapping(3, 1, 0x41, glyph));  // 3 < 4
  EXPECT_EQ(glyph, 4);
  EXPECT_TRUE(table.GetGlyphIndexFromCharMapping(3, 10, 0x1F600, glyph));
  EXPECT_EQ(glyph, 7);
  EXPECT_FALSE(table.GetGlyphIndexFromCharMapping(3, 0, 0x41, glyph));

  int32_t first, last, firstGlyph, lastGlyph;
  // The two glyph values belong to the lowest and highest code; they are not the extremes of the
  // glyph indices. Glyph 9 is mapped here too, yet the last glyph is 7, the one at 0x1F600.
  table.GetMinMaxIndexValues(first, last, firstGlyph, lastGlyph);
  EXPECT_EQ(std::vector<int32_t>({first, last, firstGlyph, lastGlyph}), std::vector<int32_t>({0x41, 0x1F600, 3, 7}));

  TTableCmap symbol;
  symbol.AddNewPlatform(3, 0);
  symbol.AddCharacterEx(5, 0xF041, false);
  // Symbol look-ups work with the low byte in both directions: asking for 0x41 finds the mapping
  // stored at 0xF041, and glyph 5 is reported as 0x41.
  EXPECT_EQ(symbol.GetGlyphIndexFromSymbolCharMapping(0x41), 5);
  EXPECT_EQ(symbol.GetFirstSymbolCharMappingFromGlyphIndex(5), 0x41);
}

TEST(CmapSubTable, GlyphRenumberingAndQueries) {
  TCmapEncodingSubTable s = MakeSubTable(4, {{0x41, 1}, {0x42, 2}, {0x43, 3}, {0x44, 2}, {0x45, 0}});
  // Deleting a glyph removes all its mappings (0x42 and 0x44) and moves higher indices down by
  // one, so glyph 3 becomes 2 while 1 and 0 stay.
  s.DeleteGlyphMappings(2);
  EXPECT_EQ(Mappings(s), (TCodeGlyphs{{0x41, 1}, {0x43, 2}, {0x45, 0}}));
  // The inverse shift opens a gap at index 1: glyphs 1 and 2 become 2 and 3, glyph 0 stays, and no
  // mapping is created for the new glyph.
  s.InsertGlyphMappings(1);
  EXPECT_EQ(Mappings(s), (TCodeGlyphs{{0x41, 2}, {0x43, 3}, {0x45, 0}}));
  s.Swap(2, 3);
  EXPECT_EQ(Mappings(s), (TCodeGlyphs{{0x41, 3}, {0x43, 2}, {0x45, 0}}));
  // Clearing differs from deleting: the mappings of glyph 3 go, but the glyph itself remains, so
  // no other index moves.
  s.ClearGlyphMappings(3);
  EXPECT_EQ(Mappings(s), (TCodeGlyphs{{0x43, 2}, {0x45, 0}}));
  EXPECT_TRUE(s.GlyphHasMappings(0));
  EXPECT_EQ(s.GlyphsFirstMapping(2), 0x43);
  EXPECT_FALSE(s.HasCharacterInUnicodeRange(0x44, 0x45));  // only glyph 0 there
  // Both ends of the range are inclusive, so a range of one code can match.
  EXPECT_TRUE(s.HasCharacterInUnicodeRange(0x43, 0x43));

  // Glyph indices at the glyph count name no glyph.
  TCmapEncodingSubTable invalid = MakeSubTable(4, {{1, 9}, {2, 10}, {3, 11}});
  // The result tells whether something was removed. With 10 glyphs the valid indices are 0 to 9,
  // so 10 and 11 go, and a second call finds nothing left to do.
  EXPECT_TRUE(invalid.RemoveInvalidMappings(10));
  EXPECT_EQ(Mappings(invalid), (TCodeGlyphs{{1, 9}}));
  EXPECT_FALSE(invalid.RemoveInvalidMappings(10));

  TCmapEncodingSubTable mac = MakeSubTable(6, {{0x41, 3}, {0x8E, 4}, {0xDB, 0}, {0x11, 5}, {0xF0, 6}});
  // The codes are rewritten in place: 0x41 is the same in both sets and 0x8E becomes 0xE9. Code
  // 0xDB has a Unicode value but is dropped for its glyph 0.
  mac.ConvertFromMacToMicrosoftUnicodeBMPOnly();
  // Glyph 0 and codes without a Unicode value (control code 0x11, the
  // Apple logo) are dropped.
  EXPECT_EQ(Mappings(mac), (TCodeGlyphs{{0x41, 3}, {0xE9, 4}}));
  mac.AddCharacterToGlyphIndexMappings(7, 0x10000);
  mac.AddCharacterToGlyphIndexMappings(7, 0xFFFF);
  // The limit lies between the two codes just added: 0xFFFF is kept and 0x10000 removed.
  mac.RemoveAbove64K();
  EXPECT_EQ(Mappings(mac), (TCodeGlyphs{{0x41, 3}, {0xE9, 4}, {0xFFFF, 7}}));

  // Code 0 only stays the minimum when nothing follows it.
  struct TCase {
    TCodeGlyphs Input;
    std::vector<int32_t> Expected;  // first, last, first glyph, last glyph
  };
  // In the last case the list is unsorted and 0x60 has glyph 0, which does not count. The range is
  // therefore 0x41 to 0x50, with glyphs 2 and 1 in the order of the codes.
  for (const TCase& c : std::vector<TCase>{{{{0, 1}}, {0, 0, 1, 1}},
                                           {{{0, 1}, {0x41, 2}}, {0x41, 0x41, 2, 2}},
                                           {{{0x50, 1}, {0x41, 2}, {0x60, 0}}, {0x41, 0x50, 2, 1}}}) {
    int32_t v[4] = {0, 0, -1, -1};
    MakeSubTable(4, c.Input).GetMinMaxIndexValues(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), c.Expected);
  }
}

TEST(CmapTable, MacintoshAndSymbolHelpers) {
  TTableCmap table;
  table.AddNewPlatform(1, 0);
  table.AddNewPlatform(3, 1);
  for (const auto& [code, glyph] : TCodeGlyphs{{0x41, 3}, {0x8E, 4}, {0xF0, 0}, {0x20, 2}})
    table.GetCmapEncodingSubTable(1, 0)->AddCharacterToGlyphIndexMappings(static_cast<uint16_t>(glyph), code);
  // The (3, 1) record holds nothing at this point, so the symbol mappings come from (1, 0): each
  // code is moved up by 0xF000, as 0x41 to 0xF041, and 0xF0 is left out because of its glyph 0.
  table.ChangePlatform(3, 1, 0);
  EXPECT_EQ(table.GetCmapEncodingSubTable(3, 1), nullptr);
  EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 0)), (TCodeGlyphs{{0xF041, 3}, {0xF08E, 4}, {0xF020, 2}}));
  // Going back to encoding 1 yields real Unicode values, not just the low bytes: 0xF08E ends up as
  // 0xE9.
  table.ChangePlatform(3, 0, 1);
  EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 1)), (TCodeGlyphs{{0x41, 3}, {0xE9, 4}, {0x20, 2}}));

  table.AddNewPlatform(3, 0);
  table.GetCmapEncodingSubTable(3, 0)->AddCharacterToGlyphIndexMappings(9, 0x1234);
  // The copy replaces what the symbol record held, so the mapping of 0x1234 added above is gone
  // afterwards.
  table.CopyFromMacintoshRomanToSymbol();
  EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 0)), (TCodeGlyphs{{0xF041, 3}, {0xF08E, 4}, {0xF020, 2}}));
}

TEST(CmapTable, WritingSharesIdenticalSubtablesAndReadsBack) {
  TTableCmap table;
  for (const auto& [p, e] : TPairs{{0, 3}, {1, 0}, {3, 1}, {3, 10}}) table.AddNewPlatform(p, e);
  for (const auto& [code, glyph] : TCodeGlyphs{{0x20, 1}, {0x41, 2}, {0xE9, 3}, {0x1F600, 4}})
    table.AddCharacterEx(static_cast<uint16_t>(glyph), code, true);
  const std::vector<uint8_t> bytes = Bytes(table);
  EXPECT_EQ(U16(bytes, 2), 4u);
  // The header takes 4 bytes and each record 8, with the offset in its last four. Record i
  // therefore has its offset at 8 + 8 * i, and the first subtable can start at 4 + 4 * 8 = 36.
  const uint32_t offsets[4] = {U32(bytes, 8), U32(bytes, 16), U32(bytes, 24), U32(bytes, 32)};
  // (0, 3) and (3, 1) write the same bytes: one copy. Subtables follow in
  // record order right after the records.
  EXPECT_EQ(offsets[0], 36u);
  EXPECT_EQ(offsets[2], offsets[0]);
  EXPECT_GT(offsets[1], offsets[0]);
  EXPECT_GT(offsets[3], offsets[1]);
  // Format 12 has a 16-byte header and 12 bytes per group. None of the four codes are neighbours,
  // so each needs its own group.
  EXPECT_EQ(bytes.size(), offsets[3] + 16 + 12 * 4u);

  const auto back = ReadTable(bytes);
  EXPECT_EQ(Records(*back), (TPairs{{0, 3}, {1, 0}, {3, 1}, {3, 10}}));
  // FirstNonZero sorts by code and omits glyph 0, so the comparison does not depend on the list
  // order after reading.
  for (const auto& [p, e] : Records(table))
    EXPECT_EQ(testing::FirstNonZero(*back->GetCmapEncodingSubTable(p, e)),
              testing::FirstNonZero(*table.GetCmapEncodingSubTable(p, e)));
  EXPECT_EQ(Bytes(*back), bytes);

  // An empty table: version and count only.
  TTableCmap empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(Bytes(empty), std::vector<uint8_t>({0, 0, 0, 0}));
}

TEST(CmapTable, EmptyRecordsAreDroppedOnlyByRemoveEmptyParts) {
  TTableCmap table;
  table.AddNewPlatform(3, 1);
  table.AddNewPlatform(0, 5);
  // Emptiness is judged by content, not by the number of records: two records without mappings
  // still make an empty table.
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.NumberOfEncodingTables(), 2);
  // A variation sequence alone counts as content, so (0, 5) survives the removal below without a
  // single character mapping.
  table.GetCmapEncodingSubTable(0, 5)->UnicodeVariationSequences().AddSequence(0x30, 0xFE00, -0x30);
  EXPECT_FALSE(table.IsEmpty());
  table.RemoveEmptyParts();
  EXPECT_EQ(Records(table), (TPairs{{0, 5}}));
  table.GetCmapEncodingSubTable(0, 5)->UnicodeVariationSequences().Clear();
  table.RemoveEmptyParts();
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.NumberOfEncodingTables(), 0);
}

// A table built from records (platform, encoding, offset) and subtable
// bytes placed at those offsets.
std::vector<uint8_t> TableBytes(const std::vector<std::array<uint32_t, 3>>& aRecords,
                                const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& aSubTables) {
  TMemoryStream s;
  WriteUInt16BE(s, 0);
  WriteUInt16BE(s, static_cast<int64_t>(aRecords.size()));
  for (const auto& r : aRecords) {
    WriteUInt16BE(s, r[0]);
    WriteUInt16BE(s, r[1]);
    WriteUInt32BE(s, r[2]);
  }
  for (const auto& [offset, bytes] : aSubTables) {
    // The stream is only ever enlarged here. Setting the size without the test would cut off
    // subtables already written when a lower offset follows.
    if (s.Size() < offset) s.SetSize(offset);
    s.SetPosition(offset);
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  return s.Bytes();
}

// Bytes 4 and 5 are the language field in formats 4 and 6, after the 16-bit format and length.
// Format 12 has it elsewhere, so this must not be used on such a subtable.
std::vector<uint8_t> WithLanguage(std::vector<uint8_t> aBytes, uint16_t aLanguage) {
  aBytes[4] = static_cast<uint8_t>(aLanguage >> 8);
  aBytes[5] = static_cast<uint8_t>(aLanguage);
  return aBytes;
}

TEST(CmapTable, ReadingRecordsLanguagesAndGlyphCheck) {
  const std::vector<uint8_t> f4 = Bytes(MakeSubTable(4, {{0x41, 3}, {0x42, 40}}));
  const std::vector<uint8_t> f6 = Bytes(MakeSubTable(6, {{0x41, 3}}));
  // (3, 1) twice: the second is skipped. Languages: (1, 0) and (3, 1) lose
  // theirs, (1, 1) keeps its own.
  const std::vector<uint8_t> bytes =
      TableBytes({{3, 1, 100}, {1, 0, 200}, {1, 1, 300}, {3, 1, 200}},
                 {{100, WithLanguage(f4, 7)}, {200, WithLanguage(f6, 5)}, {300, WithLanguage(f6, 11)}});
  const auto read = ReadTable(bytes, 10);
  TTableCmap& table = *read;
  // The glyph count serves one read and is then reset, so it must be set again before another read
  // that should check glyphs.
  EXPECT_EQ(table.InitialNumGlyphs(), 0);
  EXPECT_EQ(Records(table), (TPairs{{1, 0}, {1, 1}, {3, 1}}));
  EXPECT_EQ(table.GetCmapEncodingSubTable(3, 1)->SubTableLanguage(), 0u);
  EXPECT_EQ(table.GetCmapEncodingSubTable(1, 0)->SubTableLanguage(), 0u);
  EXPECT_EQ(table.GetCmapEncodingSubTable(1, 1)->SubTableLanguage(), 11u);
  EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 1)), (TCodeGlyphs{{0x41, 3}}));  // glyph 40 >= 10
  // Without a glyph count the next read keeps glyph 40.
  TBytesStream again(bytes);
  table.LoadFromStream(again);
  EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 1)), (TCodeGlyphs{{0x41, 3}, {0x42, 40}}));

  // A damaged table leaves the object as it was.
  std::vector<uint8_t> outside = TableBytes({{3, 1, 100}, {3, 10, 5000}}, {{100, f4}});
  TBytesStream damaged(outside);
  EXPECT_THROW(table.LoadFromStream(damaged), EReadException);
  EXPECT_EQ(Records(table), (TPairs{{1, 0}, {1, 1}, {3, 1}}));
}

TEST(CmapTable, Format4OverflowNeedsAFormat12Record) {
  TTableCmap table;
  table.AddNewPlatform(3, 1);
  // Every second code is mapped, 0x8000 in all, so no two are neighbours and the subtable outgrows
  // the 16-bit length field of format 4.
  for (int32_t c = 0; c < 0x10000; c += 2) table.AddCharacterEx(static_cast<uint16_t>(1 + (c / 2) % 300), c, true);
  const int32_t firstLost = table.GetCmapEncodingSubTable(3, 1)->Format4FirstDroppedCode();
  ASSERT_GT(firstLost, 0);
  TMemoryStream out;
  // Four bytes stand in the stream beforehand, so an unchanged size shows that the fit is checked
  // before the first byte is written.
  WriteUInt32BE(out, 0xDEADBEEF);
  try {
    table.SaveToStream(out);
    FAIL() << "a format-4 subtable lost characters silently";
  } catch (const FontException& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("does not fit format 4"), std::string::npos) << text;
    EXPECT_NE(text.find("PlatformID 3 and PlatformSpecificEncodingID 1"), std::string::npos) << text;
    EXPECT_NE(text.find("character " + std::to_string(firstLost)), std::string::npos) << text;
  }
  EXPECT_EQ(out.Size(), 4);  // nothing written

  // A format 12 record that maps the code to another glyph does not hold it.
  table.AddNewPlatform(3, 10);
  // Adding 1 guarantees a different glyph, so the code is present in format 12 but its mapping is
  // still lost.
  table.GetCmapEncodingSubTable(3, 10)->AddCharacterToGlyphIndexMappings(
      static_cast<uint16_t>(table.GetGlyphIndexFromUnicodeCharMapping(firstLost) + 1), firstLost);
  EXPECT_THROW(table.SaveToStream(out), FontException);
  // Without this the wrong glyph would stay the first mapping of the code, ahead of the right one
  // added below.
  table.GetCmapEncodingSubTable(3, 10)->Clear();

  // With the characters in a format 12 record the cut (3, 1) is fine.
  for (const auto& m : table.GetCmapEncodingSubTable(3, 1)->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
    table.GetCmapEncodingSubTable(3, 10)->AddCharacterToGlyphIndexMappings(m.GlyphIndex, m.Character);
  const auto back = ReadTable(Bytes(table));
  EXPECT_EQ(back->GetGlyphIndexFromUnicodeCharMapping(firstLost - 2), 1 + ((firstLost - 2) / 2) % 300);
  // For this code the look-up answers from the cut (3, 1) and finds nothing, although (3, 10)
  // holds it.
  EXPECT_EQ(back->GetGlyphIndexFromUnicodeCharMapping(firstLost), -1);
  EXPECT_EQ(back->GetCmapEncodingSubTable(3, 10)->Count(), 0x8000);
}

TEST(CmapTable, GlyphMappingStreams) {
  TTableCmap table;
  for (const auto& [p, e] : TPairs{{0, 3}, {1, 0}, {3, 1}}) table.AddNewPlatform(p, e);
  // Added before 0x65 on purpose: the stream keeps the order of adding, not the order of the
  // codes.
  table.AddCharacterEx(5, 0xE9, true);
  table.AddCharacterEx(5, 0x65, true);
  table.AddCharacterEx(6, 0x41, true);
  TMemoryStream own;
  table.SaveGlyphMappingsToStream(own, 5);
  // (3, 1), (1, 0), (0, 3): a count, then the codes.
  EXPECT_EQ(own.Bytes(), std::vector<uint8_t>({0, 2, 0, 0, 0, 0xE9, 0, 0, 0, 0x65,  //
                                               0, 2, 0, 0, 0, 0x8E, 0, 0, 0, 0x65,  //
                                               0, 2, 0, 0, 0, 0xE9, 0, 0, 0, 0x65}));
  TMemoryStream other;
  // This form starts with a 16-bit 3 and gives platform, encoding and 32-bit code for each entry,
  // 2 + 3 * 8 = 26 bytes. The form above names no records and relies on their order.
  table.SaveToOtherFontGlyphMappingsToStream(other, 6);
  EXPECT_EQ(other.Bytes(), std::vector<uint8_t>({0, 3, 0, 3, 0, 1, 0, 0, 0, 0x41, 0, 1, 0, 0, 0, 0, 0, 0x41,
                                                 0, 0, 0, 3, 0, 0, 0, 0x41}));

  // Read back onto another glyph: the same codes in the same records.
  own.SetPosition(0);
  table.LoadGlyphMappingsFromStream(own, 9);
  for (const auto& [p, e] : TPairs{{0, 3}, {1, 0}, {3, 1}}) {
    const TCmapEncodingSubTable& s = *table.GetCmapEncodingSubTable(p, e);
    std::vector<int32_t> five, nine;
    for (const auto& [code, glyph] : Mappings(s)) {
      if (glyph == 5) five.push_back(code);
      if (glyph == 9) nine.push_back(code);
    }
    EXPECT_EQ(five, nine);
  }
  // A stream that ends early adds nothing.
  TBytesStream cut(std::vector<uint8_t>({0, 1, 0, 0, 0, 0x41, 0, 5, 0}));
  const TCodeGlyphs before = Mappings(*table.GetCmapEncodingSubTable(3, 1));
  EXPECT_THROW(table.LoadGlyphMappingsFromStream(cut, 7), EReadException);
  EXPECT_EQ(Mappings(*table.GetCmapEncodingSubTable(3, 1)), before);
}

}  // namespace
}  // namespace vc
