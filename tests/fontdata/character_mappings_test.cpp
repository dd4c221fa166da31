/*
 * Checks character lookups in font data and in text encodings, from small hand-built tables up to
 * real fonts and Unicode files. The fixtures write subtables byte by byte, wrap them in a cmap
 * table and hand that to TFontCharacterMappings, whose lookups and grid walks are compared with
 * values worked out by hand. Later tests cover Arabic joining types, mirrored pairs, non-printing
 * code points and code page conversion. Where real data is used, an external oracle run supplies
 * the expected mappings as text lines of numbers. The non-printing test replaces program-wide
 * pointers and puts them back at its end.
 */
#include "fontdata/character_mappings.h"

#include <gtest/gtest.h>

#include <map>

#include "fontdata/code_pages.h"
#include "reference_test_support.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

// ---------------------------------------------------------------- cmap fixtures

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  // Font tables are big-endian, so the high byte goes first. The casts keep only the low 16 bits:
  // 0x12345 is written as 23 45.
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  // High half first, so 0x1F600 becomes 00 01 F6 00.
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

// A run of characters for a format-4 subtable. The glyph is the character plus delta modulo 65536,
// so a negative delta may be given wrapped: 3 - 0x20 is stored as 0xFFE3, and 0x21 + 0xFFE3 =
// 0x10004 gives glyph 4.
struct Segment {
  uint32_t start, end, delta;
  // Needs one entry for each character from start to end; nothing here checks the count, and a
  // short list would make the last characters read the next segment's glyphs.
  std::vector<uint32_t> glyphs = {};  // through the glyph array when not empty
};

// A format-4 subtable; the closing FFFF segment is added.
std::vector<uint8_t> Format4(std::vector<Segment> aSegments) {
  // The format requires a last segment ending at FFFF. Its delta of 1 wraps 0xFFFF to glyph 0, the
  // missing glyph. Callers must pass their segments in ascending order, as nothing sorts them.
  aSegments.push_back({0xFFFF, 0xFFFF, 1});
  const uint32_t n = uint32_t(aSegments.size());
  std::vector<uint32_t> glyphArray;
  // An offset of 0 tells the reader to use the delta alone, without the glyph array.
  std::vector<uint32_t> rangeOffsets(n, 0);
  for (uint32_t i = 0; i < n; ++i)
    if (!aSegments[i].glyphs.empty()) {
      // The offset is counted in bytes from its own entry: first over the entries left in this
      // array, then over the glyphs already queued. With n = 4 and i = 2 and no glyphs queued it
      // is (4 - 2) * 2 = 4. It must be taken before the insert below, which changes the array's
      // size.
      rangeOffsets[i] = (n - i) * 2 + uint32_t(glyphArray.size()) * 2;
      glyphArray.insert(glyphArray.end(), aSegments[i].glyphs.begin(), aSegments[i].glyphs.end());
    }
  std::vector<uint8_t> b;
  Put16(b, 4);
  // 14 header bytes, 2 reserved bytes and 8 per segment, plus the glyph array. Four segments with
  // three glyphs give 16 + 32 + 6 = 54.
  Put16(b, uint32_t(16 + n * 8 + glyphArray.size() * 2));
  Put16(b, 0);
  Put16(b, n * 2);
  // The three binary search fields stay 0, so the lookups in these tests have to work without
  // their help.
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  for (const auto& s : aSegments) Put16(b, s.end);
  // The reserved word between the end and start codes; without it all the following arrays would
  // be read two bytes off.
  Put16(b, 0);
  for (const auto& s : aSegments) Put16(b, s.start);
  for (const auto& s : aSegments) Put16(b, s.delta & 0xFFFF);
  // The glyph array must follow directly, because the offsets computed above assume no gap.
  for (uint32_t r : rangeOffsets) Put16(b, r);
  for (uint32_t g : glyphArray) Put16(b, g);
  return b;
}

// A format-12 subtable, the one that can reach beyond FFFF. Each group is first character, last
// character and glyph of the first character; later glyphs count up from there.
std::vector<uint8_t> Format12(const std::vector<std::array<uint32_t, 3>>& aGroups) {
  std::vector<uint8_t> b;
  Put16(b, 12);
  Put16(b, 0);
  // 16 header bytes and 12 per group, so two groups give 40.
  Put32(b, uint32_t(16 + aGroups.size() * 12));
  Put32(b, 0);
  Put32(b, uint32_t(aGroups.size()));
  for (const auto& g : aGroups)
    for (uint32_t v : g) Put32(b, v);
  return b;
}

struct Subtable {
  uint32_t platform, encoding;
  std::vector<uint8_t> data;
};

// Joins subtables into one table in the order given, without sorting them, which lets a test
// choose which encoding comes first.
std::vector<uint8_t> Cmap(const std::vector<Subtable>& aSubtables) {
  std::vector<uint8_t> b;
  Put16(b, 0);
  Put16(b, uint32_t(aSubtables.size()));
  // The data starts after the 4-byte header and the 8-byte records: at 20 for two subtables.
  uint32_t offset = 4 + uint32_t(aSubtables.size()) * 8;
  for (const auto& s : aSubtables) {
    Put16(b, s.platform);
    Put16(b, s.encoding);
    Put32(b, offset);
    offset += uint32_t(s.data.size());
  }
  // Must run in the same order as the loop above, since the offsets were added up that way.
  for (const auto& s : aSubtables) b.insert(b.end(), s.data.begin(), s.data.end());
  return b;
}

TEST(FontCharacterMappings, Format4LookUpWithNeighbours) {
  TFontCharacterMappings m;
  // 0020-007E to glyphs 3.., 00A0-00FF to glyphs 98.., 0100-0102 through the glyph array.
  m.SetMappingData(Cmap({{3, 1,
                          Format4({{0x20, 0x7E, uint32_t(3 - 0x20)},
                                   {0xA0, 0xFF, uint32_t(98 - 0xA0)},
                                   {0x100, 0x102, 5, {0, 10, 11}}})}}));
  EXPECT_EQ(m.GetPreferredMappingFromStream(), TPreferredMapping::pmMicrosoftBMP);
  // 0x80 lies in the gap, so there is no glyph, but the nearest covered character on each side is
  // still reported.
  TCharacterMappingInfo info = m.GetGlyphIndexFromStream(0x80);
  EXPECT_EQ(info.GlyphIndex, -1);
  EXPECT_EQ(info.PreviousCharacterValue, 0x7E);
  EXPECT_EQ(info.NextCharacterValue, 0xA0);
  info = m.GetGlyphIndexFromStream(0x21);
  EXPECT_EQ(info.GlyphIndex, 4);
  // The mapping index counts covered characters from 0, so 0x20 has 0 and 0x21 has 1.
  EXPECT_EQ(info.UnicodeMappingIndex, 1);
  EXPECT_EQ(info.PreviousCharacterValue, 0x20);
  EXPECT_EQ(info.NextCharacterValue, 0x22);
  info = m.GetGlyphIndexFromStream(0xA0);
  EXPECT_EQ(info.GlyphIndex, 98);
  // The first range holds 0x7E - 0x20 + 1 = 95 characters, with indexes 0 to 94, so the second
  // starts at 95.
  EXPECT_EQ(info.UnicodeMappingIndex, 95);
  // Adding the delta here would wrongly give glyph 5.
  EXPECT_EQ(m.GetGlyphIndexFromStream(0x100).GlyphIndex, 0);   // glyph array 0 stays 0
  EXPECT_EQ(m.GetGlyphIndexFromStream(0x101).GlyphIndex, 15);  // 10 + delta 5

  // The grid walk counts covered characters across the gap.
  TGlyphIndexAndCharMapping g = m.GetGlyphIndexFromGridUnicodeBlock(0x7D, 3);
  // Three steps from 0x7D go over 0x7E and 0xA0 to 0xA1.
  EXPECT_EQ(g.CharacterValue, 0xA1);
  EXPECT_EQ(g.GlyphIndex, 99);
  g = m.GetGlyphIndexFromGridUnicodeBlock(0x0, 0);  // before the first range
  EXPECT_EQ(g.CharacterValue, 0x20);
  g = m.GetGlyphIndexFromGridUnicodeBlock(0x100, 1);
  EXPECT_EQ(g.GlyphIndex, 15);
  g = m.GetGlyphIndexFromGridUnicodeBlock(0x100, 3);  // past the last range
  // The range ends at 0x102, two steps on. The closing FFFF segment must not be counted as a
  // third.
  EXPECT_EQ(g.GlyphIndex, -1);
  EXPECT_EQ(g.CharacterValue, -1);
}

TEST(FontCharacterMappings, SymbolFontsAndPreferredEncodings) {
  TFontCharacterMappings symbol;
  symbol.SetMappingData(Cmap({{3, 0, Format4({{0xF020, 0xF0FF, uint32_t(3 - 0xF020)}})}}));
  EXPECT_EQ(symbol.GetPreferredMappingFromStream(), TPreferredMapping::pmSymbol);
  // A symbol font is asked with the plain code, which is moved up by 0xF000 before the lookup. A
  // code already moved, as on the next line, finds nothing.
  EXPECT_EQ(symbol.GetGlyphIndexFromStream(0x41).GlyphIndex, 0xF041 - 0xF020 + 3);
  EXPECT_EQ(symbol.GetGlyphIndexFromStream(0xF041).GlyphIndex, -1);

  // Encoding 10 wins whether it comes first or second.
  for (bool fullFirst : {false, true}) {
    // Gives 0x41 glyph 1, while the full table gives it 7, so the result shows which subtable
    // answered.
    Subtable bmp{3, 1, Format4({{0x41, 0x41, uint32_t(1 - 0x41)}})};
    Subtable full{3, 10, Format12({{0x41, 0x41, 7}, {0x1F600, 0x1F601, 8}})};
    TFontCharacterMappings both;
    both.SetMappingData(fullFirst ? Cmap({full, bmp}) : Cmap({bmp, full}));
    EXPECT_EQ(both.GetPreferredMappingFromStream(), TPreferredMapping::pmMicrosoftFull);
    EXPECT_EQ(both.GetGlyphIndexFromStream(0x41).GlyphIndex, 7);
    const TCharacterMappingInfo smile = both.GetGlyphIndexFromStream(0x1F601);
    EXPECT_EQ(smile.GlyphIndex, 9);
    // 0x41 has index 0 and 0x1F600 has 1, so the gap between the groups does not count.
    EXPECT_EQ(smile.UnicodeMappingIndex, 2);
    EXPECT_EQ(smile.PreviousCharacterValue, 0x1F600);
    // 0x42 is not covered, so the walk starts at the next covered character, 0x1F600, and goes one
    // step.
    EXPECT_EQ(both.GetGlyphIndexFromGridUnicodeBlock(0x42, 1).CharacterValue, 0x1F601);
  }

  TFontCharacterMappings none;
  EXPECT_EQ(none.GetPreferredMappingFromStream(), TPreferredMapping::pmUndefined);
  const TCharacterMappingInfo info = none.GetGlyphIndexFromStream(0x41);
  EXPECT_EQ(info.UnicodeMappingIndex, 0x41);
  EXPECT_EQ(info.GlyphIndex, -1);
  // -2 says that there is no map at all, unlike the -1 for a walk past the last character.
  EXPECT_EQ(none.GetGlyphIndexFromGridUnicodeBlock(0x41, 0).GlyphIndex, -2);

  TFontCharacterMappings type1;
  // No table is set: for Type 1 the position in the Adobe Western 2 list is the glyph, and the
  // neighbours come from that list too.
  type1.SetIsType1(true);
  const TCharacterMappingInfo a = type1.GetGlyphIndexFromStream(AdobeWestern2CharacterAt(10));
  EXPECT_EQ(a.GlyphIndex, 10);
  EXPECT_EQ(a.PreviousCharacterValue, AdobeWestern2CharacterAt(9));
  EXPECT_EQ(a.NextCharacterValue, AdobeWestern2CharacterAt(11));
}

TEST(FontCharacterMappings, DamagedTablesRaiseReadErrors) {
  std::vector<uint8_t> cmap = Cmap({{3, 1, Format4({{0x20, 0x7E, 0}})}});
  // Removes the closing segment's start code, both deltas and both range offsets, 2 + 4 + 4 bytes,
  // while the length field still claims them. Setting such data must succeed; the error belongs to
  // the first lookup.
  cmap.erase(cmap.end() - 10, cmap.end());  // cut into the arrays
  TFontCharacterMappings m;
  m.SetMappingData(cmap);
  EXPECT_THROW(m.GetGlyphIndexFromStream(0x41), EReadException);
  std::vector<uint8_t> header = {0, 0, 0x7F, 0xFF};  // 32767 encodings in 4 bytes
  m.SetMappingData(header);
  EXPECT_THROW(m.GetPreferredMappingFromStream(), EReadException);
}

// The character map of DejaVu Sans read through fontconfig and FreeType
// gives the glyphs of fontTools' getBestCmap().
TEST(FontCharacterMappings, InstalledFontAgainstFontTools) {
  TFontCharacterMappings m;
  ASSERT_EQ(m.GetFontDataMappings("DejaVu Sans", false, false), 0);
  EXPECT_EQ(m.GetFontDataMappings("No Such Family Anywhere", false, false), -4);
  // Loads the very file the oracle reads, so the comparison does not depend on which file
  // fontconfig picked for the family name.
  ASSERT_EQ(m.GetFontDataMappingsFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0), 0);
  EXPECT_EQ(TFontCharacterMappings().GetFontDataMappingsFromFile("/nonexistent.ttf", 0), -4);

  int status = 0;
  const auto lines =
      testing::RunUnicodeOracle({"cmap", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, status);
  ASSERT_EQ(status, 0);
  // Guards against a short or empty oracle answer, which would let the comparison pass without
  // testing much, and makes the size() - 1 below valid.
  ASSERT_GT(lines.size(), 3000u);
  std::vector<int32_t> mapped;
  size_t mismatches = 0;
  for (const std::string& line : lines) {
    const auto f = testing::Fields(line);
    const int32_t cp = std::stoi(f[0]), gid = std::stoi(f[1]);
    mapped.push_back(cp);
    const int32_t ours = m.GetGlyphIndexFromStream(cp).GlyphIndex;
    // All mismatches are counted, but only the first nine are printed.
    if (ours != gid && ++mismatches < 10) ADD_FAILURE() << std::hex << cp << ": " << ours << " vs " << gid;
  }
  EXPECT_EQ(mismatches, 0u);
  // The grid walk from the first mapped character visits them in order.
  for (size_t k : {size_t(0), size_t(1), size_t(100), size_t(1000), mapped.size() - 1}) {
    const TGlyphIndexAndCharMapping g = m.GetGlyphIndexFromGridUnicodeBlock(mapped[0], int32_t(k));
    EXPECT_EQ(g.CharacterValue, mapped[k]) << k;
  }
}

// ---------------------------------------------------------------- Arabic, mirrors, non-printing

TEST(ArabicShaping, JoiningTypes) {
  TUnicodeArabicShapingEntries entries;
  entries.LoadFromLines({"# comment", "0628; BEH; D; BEH", "0627; ALEF; R; ALEF", "200D; ZERO WIDTH JOINER; C; No_Joining_Group",
                         "XXXX; BAD; D; x", "0610; ARABIC SIGN; T; x", "0620; Q; Z; x"});
  // The lines above are out of order, 0628 before 0627, so loading has to sort them. The line with
  // an unreadable code must not stop the load.
  EXPECT_TRUE(entries.SortedByCodepoint());
  EXPECT_EQ(entries.GetArabicShapingEntry(0x628), TOpenTypeJoiningTypes::OTJTDualJoining);
  EXPECT_EQ(entries.GetArabicShapingEntry(0x627), TOpenTypeJoiningTypes::OTJTRightJoining);
  EXPECT_EQ(entries.GetArabicShapingEntry(0x200D), TOpenTypeJoiningTypes::OTJTJoinCausing);
  EXPECT_EQ(entries.GetArabicShapingEntry(0x610), TOpenTypeJoiningTypes::OTJTTransparent);
  // An unknown type letter and a character that is not listed both give the undefined type.
  EXPECT_EQ(entries.GetArabicShapingEntry(0x620), TOpenTypeJoiningTypes::OTJTUndefined);
  EXPECT_EQ(entries.GetArabicShapingEntry(0x41), TOpenTypeJoiningTypes::OTJTUndefined);

  TUnicodeArabicShapingEntries real;
  real.LoadFromFile(testing::SystemUnicodeFile("ArabicShaping.txt"));
  EXPECT_GT(real.Count(), 500);
  EXPECT_EQ(real.GetArabicShapingEntry(0x644), TOpenTypeJoiningTypes::OTJTDualJoining);
  EXPECT_EQ(real.GetArabicShapingEntry(0x648), TOpenTypeJoiningTypes::OTJTRightJoining);
  real.LoadFromFile("/nonexistent/ArabicShaping.txt");
  // A failed load must leave the list empty and not keep the entries read before.
  EXPECT_EQ(real.Count(), 0);
}

TEST(MirrorPairs, BuiltinList) {
  TUnicodeOMPL pairs;
  TMemoryStream stream;
  stream.LoadFromFile(testing::ResourceFile("ompl.txt"));
  pairs.LoadFromStream(stream);
  EXPECT_GT(pairs.Count(), 300);
  int32_t mirror = 0;
  EXPECT_TRUE(pairs.Exists(0x28, mirror));
  EXPECT_EQ(mirror, 0x29);
  EXPECT_TRUE(pairs.Exists(0x29, mirror));
  EXPECT_EQ(mirror, 0x28);
  EXPECT_TRUE(pairs.Exists(0x226A, mirror));
  EXPECT_EQ(mirror, 0x226B);
  EXPECT_FALSE(pairs.Exists(0x41, mirror));

  TUnicodeOMPL small;
  small.LoadFromLines({"# c", "005D; 005B # RIGHT SQUARE BRACKET", "003C; 003E", "zz; 0041 # bad"});
  // The comment and the line with a bad code are skipped, leaving two pairs, which are sorted
  // although 005D came first.
  EXPECT_EQ(small.Count(), 2);
  EXPECT_TRUE(small.Exists(0x3C, mirror));
  EXPECT_EQ(small.Get(0).UnicodeValue, 0x3C);
}

TEST(NonPrintingCodePoints, UseTheProgramWideLists) {
  // These pointers are shared by the whole program, so they are kept here and put back at the end
  // for the tests that follow.
  TUnicodeBlocks* savedBlocks = UnicodeBlocks;
  TUnicodeNames* savedNames = UnicodeNames;
  UnicodeBlocks = nullptr;
  // Without the block list even a control character is not called non-printing.
  EXPECT_FALSE(IsNonPrintingCodePoint(7));
  UnicodeBlocks = &testing::RealUnicodeBlocks();
  UnicodeNames = const_cast<TUnicodeNames*>(&testing::RealUnicodeNames());
  EXPECT_TRUE(IsNonPrintingCodePoint(0x7));
  EXPECT_FALSE(IsNonPrintingCodePoint(0x41));
  EXPECT_TRUE(IsNonPrintingCodePoint(0x378));     // unassigned in a named block
  EXPECT_TRUE(IsNonPrintingCodePoint(0x2FE0));    // between blocks
  EXPECT_FALSE(IsNonPrintingCodePoint(0x5000));   // inside the CJK range
  const TUnicodeBlock* ext = UnicodeBlocks->GetUnicodeBlock(0x20000);  // CJK Extension B
  ASSERT_NE(ext, nullptr);
  // The end comes from the loaded list, so the check follows the installed Unicode data.
  EXPECT_TRUE(IsNonPrintingCodePoint(ext->LastChar + 1));
  UnicodeBlocks = savedBlocks;
  UnicodeNames = savedNames;
}

// ---------------------------------------------------------------- code pages

TEST(CodePages, SingleByteCodePagesAgainstPythonCodecs) {
  const std::pair<int32_t, const char*> pages[] = {
      {1250, "cp1250"}, {1251, "cp1251"}, {1252, "cp1252"}, {1253, "cp1253"}, {1254, "cp1254"},
      {1256, "cp1256"}, {1257, "cp1257"}, {437, "cp437"},   {850, "cp850"},   {866, "cp866"},
      {737, "cp737"},   {10000, "mac_roman"}};
  for (const auto& [page, codec] : pages) {
    int status = 0;
    const auto lines = testing::RunUnicodeOracle({"decode", codec}, status);
    ASSERT_EQ(status, 0);
    std::map<int32_t, int32_t> expected;
    for (const std::string& line : lines) {
      const auto f = testing::Fields(line);
      expected[std::stoi(f[0])] = std::stoi(f[1]);
    }
    for (int32_t b = 0; b < 256; ++b) {
      const auto it = expected.find(b);
      // Bytes the codec cannot decode are absent from its answer and must give -1 here.
      const int32_t want = it == expected.end() ? -1 : it->second;
      EXPECT_EQ(CodePageCharToUnicode(b, page), want) << codec << " byte " << b;
      if (want >= 0) {
        EXPECT_EQ(UnicodeToCodePageChar(want, page), b) << codec << " U+" << std::hex << want;
      }
    }
  }
}

TEST(CodePages, DoubleByteCodePagesAgainstPythonCodecs) {
  const std::pair<int32_t, const char*> pages[] = {{936, "gbk"}, {949, "cp949"}, {950, "cp950"}, {932, "cp932"}};
  for (const auto& [page, codec] : pages) {
    int status = 0;
    const auto lines = testing::RunUnicodeOracle({"encode", codec, "4E00", "4FFF"}, status);
    ASSERT_EQ(status, 0);
    // Makes sure the oracle covered enough characters for the comparison to mean something.
    ASSERT_GT(lines.size(), 100u) << codec;
    size_t mismatches = 0;
    for (const std::string& line : lines) {
      const auto f = testing::Fields(line);
      const int32_t cp = std::stoi(f[0]);
      const int32_t code = int32_t(std::stoul(f[1], nullptr, 16));
      // Code page 932 has duplicate codes for some characters (NEC and IBM
      // extensions): both must read back as the character, and ours must
      // be one of them.
      const int32_t ours = UnicodeToCodePageChar(cp, page);
      if ((CodePageCharToUnicode(ours, page) != cp || CodePageCharToUnicode(code, page) != cp) && ++mismatches < 5)
        ADD_FAILURE() << codec << " U+" << std::hex << cp;
    }
  }
  EXPECT_EQ(UnicodeToCodePageChar(0xE9, 1252), 233);
  EXPECT_EQ(UnicodeToCodePageChar(0x4E00, 1252), -1);
  EXPECT_EQ(UnicodeToCodePageChar(-1, 1252), -1);
  EXPECT_EQ(CodePageCharToUnicode(-1, 1252), -1);
  // A double-byte code is returned as one number with the lead byte on top, so it exceeds 255.
  EXPECT_GT(UnicodeToCodePageChar(0x4E00, 936), 255);
  EXPECT_EQ(CodePageCharToUnicode(0x81, 1252), -1);
  EXPECT_EQ(CodePageIconvName(708), "ASMO-708");
  EXPECT_TRUE(CodePageAvailable(708));
  EXPECT_EQ(UnicodeToCodePageChar(0x627, 708), 0xC7);
}

TEST(CodePages, TextRoundTrips) {
  // The literal is split before the "e" because a hex escape would otherwise take that letter as
  // another digit.
  const std::string german = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5";  // Grüße € 5
  const std::string bytes = UnicodeTextToCodePageText(german, 1252);
  // One character per byte, shown through Windows-1252: the same text.
  EXPECT_EQ(bytes, german);
  EXPECT_EQ(CodePageTextToUnicodeText(bytes, 1252), german);

  const std::string greek = "\xCE\xB1\xCE\xB2\xCE\xB3";  // αβγ
  const std::string greekBytes = UnicodeTextToCodePageText(greek, 1253);
  // The result is UTF-8 text and not raw bytes: byte E1 is shown as its Windows-1252 character,
  // which takes the two bytes C3 A1.
  EXPECT_EQ(greekBytes, "\xC3\xA1\xC3\xA2\xC3\xA3");  // bytes E1 E2 E3 as text
  EXPECT_EQ(CodePageTextToUnicodeText(greekBytes, 1253), greek);

  const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
  std::string gbk;
  // Unlike the text functions above, this one gives the raw code page bytes, two for each of these
  // characters.
  ASSERT_TRUE(Utf8ToCodePageBytes(chinese, 936, gbk));
  EXPECT_EQ(gbk, "\xD6\xD0\xCE\xC4");
  std::string back;
  ASSERT_TRUE(CodePageBytesToUtf8(gbk, 936, back));
  EXPECT_EQ(back, chinese);
  EXPECT_EQ(UnicodeTextToCodePageText("", 1252), "");
}

}  // namespace
}  // namespace vc
