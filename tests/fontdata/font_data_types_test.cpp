/*
 * Pins down the enumerations, their set type and the reference tables for font tables, code pages,
 * axes, encodings and languages. Ordinals come first because the bits of a set follow them. The
 * table tests then look up values in both directions, including inputs that have no entry, since
 * the value returned for "not found" differs between functions. The text conversions at the end
 * build on the same Mac Roman and symbol mappings.
 */
#include "fontdata/font_data_types.h"

#include <gtest/gtest.h>

namespace vc {
namespace {

// Ordinals are stored in project and undo streams: a member dropped or moved
// shifts every later one, which these anchors catch.
TEST(FontDataEnumerations, StoredOrdinals) {
  EXPECT_EQ(Ord(TBezierCurve::bcCubicCFF), 1);
  EXPECT_EQ(Ord(TPreferredBezierCurve::pbcCubicCFF), 3);
  EXPECT_EQ(Ord(TGlyphContainerState::gsGeneric), 17);
  // The Last markers close consecutive groups in one enumeration, so a member added to the font
  // group would move the four markers after it as well.
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpFontLast), 27);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpAxisLast), 35);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpAxisValueLast), 46);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpMasterLast), 83);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpInstanceLast), 105);
  EXPECT_EQ(Ord(TGlyphMode::GM_UserDefinedContour_First), 34);
  EXPECT_EQ(Ord(TGlyphMode::GM_DUMMY), 78);
  EXPECT_EQ(Ord(TGlyphOpenTypeType::gotAuto), 5);
  EXPECT_EQ(Ord(TFontDataType::fdtPostScriptMM), 12);
  EXPECT_EQ(Ord(TGlyphPropertyFlag::gpReservedLast), 14);
  EXPECT_EQ(Ord(TWorkingPoint::wpControlPoint), 10);
  EXPECT_EQ(Ord(TValidationDetailType::dtCoordinate), 3);
}

TEST(FontDataEnumerations, SetBitsFollowOrdinals) {
  TGlyphContainerStates s{TGlyphContainerState::gsLoading, TGlyphContainerState::gsGeneric};
  EXPECT_EQ(s.Bits(), (uint64_t{1} << 0) | (uint64_t{1} << 17));
  EXPECT_TRUE(s.Contains(TGlyphContainerState::gsGeneric));
  EXPECT_FALSE(s.Contains(TGlyphContainerState::gsNew));

  // Exclude and Include return the set, which lets the calls be chained.
  s.Exclude(TGlyphContainerState::gsLoading).Include(TGlyphContainerState::gsNew);
  EXPECT_EQ(s, (TGlyphContainerStates{TGlyphContainerState::gsNew, TGlyphContainerState::gsGeneric}));

  TModelChanges a{TModelChange::mcAny, TModelChange::mcMenu};
  TModelChanges b{TModelChange::mcMenu, TModelChange::mcGlyph};
  // Plus is union, minus is difference and star is intersection. The union fills bits 0, 1 and 3;
  // bit 2 belongs to mcFontProperties, as the last check shows.
  EXPECT_EQ((a + b).Bits(), 0b1011u);
  EXPECT_EQ((a - b), TModelChanges{TModelChange::mcAny});
  EXPECT_EQ((a * b), TModelChanges{TModelChange::mcMenu});
  EXPECT_TRUE(TModelChanges{}.Empty());
  EXPECT_TRUE((a * b).SubsetOf(a));
  EXPECT_FALSE(b.SubsetOf(a));
  EXPECT_EQ(TModelChanges::FromBits(0b100).Contains(TModelChange::mcFontProperties), true);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

TEST(FontDataReferenceTables, TableLookups) {
  // Short tags are padded with spaces, so both spellings find the same row.
  EXPECT_EQ(KnownTableIndex("cvt "), 2);
  EXPECT_EQ(KnownTableIndex("cvt"), 2);
  EXPECT_EQ(KnownTableIndex("head"), 6);
  EXPECT_EQ(KnownTableIndex("clas"), 101);
  // Here 0 means not found, whereas CodePageToRangeBit returns -1 because its bit 0 is a real
  // answer.
  EXPECT_EQ(KnownTableIndex("zzzz"), 0);
  EXPECT_EQ(KnownTableDescription("OS/2"), "OS/2 and Windows specific metrics");
  EXPECT_EQ(KnownTableDescription("zzzz"), "");

  EXPECT_EQ(CodePageToRangeBit(1252), 0);
  EXPECT_EQ(CodePageToRangeBit(437), 63);
  EXPECT_EQ(CodePageToRangeBit(1361), 21);
  EXPECT_EQ(CodePageToRangeBit(65001), -1);

  // The old text shows that the output is overwritten on success and emptied on failure.
  std::string name = "stale";
  EXPECT_TRUE(RegisteredAxisName("wght", name));
  EXPECT_EQ(name, "Weight");
  EXPECT_TRUE(RegisteredAxisName("YEARS", name));  // cut to four characters
  EXPECT_EQ(name, "Year");
  EXPECT_FALSE(RegisteredAxisName("WGHT", name));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(RegisteredAxisName("wgh", name));
  int official = 0;
  for (const auto& row : kAxisTable) official += row.Official ? 1 : 0;
  EXPECT_EQ(official, 5);
}

TEST(FontDataReferenceTables, MacRomanAndStandardEncoding) {
  // Several characters share one Mac code, such as 0x20AC and 0x00A4 at 219, so converting to Mac
  // and back need not return the same character. Characters without a code, and negative input,
  // give -1.
  struct Case {
    int in, toMac;
  } toMac[] = {{0x20AC, 219}, {0x00C4, 128}, {0x0041, 65}, {0x4E00, -1}, {13, 13}, {0, 0},
               {0x00A4, 219}, {0x02C7, 255}, {0x2126, 189}, {0x03A9, 189}, {0x2215, 218}, {0x2044, 218}, {0x2219, 225}, {0x00B7, 225},
               {-5, -1}};
  for (const auto& c : toMac) EXPECT_EQ(UnicodeToMacRoman(c.in), c.toMac) << c.in;

  EXPECT_EQ(MacRomanToUnicode(13), -1);  // nonmarkingreturn has no Unicode value
  EXPECT_EQ(MacRomanToUnicode(202), 0x00A0);
  EXPECT_EQ(MacRomanToUnicode(240), -1);  // Apple
  EXPECT_EQ(MacRomanToUnicode(65), 65);
  EXPECT_EQ(MacRomanToUnicode(256), -1);

  EXPECT_EQ(kMacintoshCharacterSets[3].PostScriptName, "space");
  // Printable ASCII sits at the code minus 29: space is 32 and lands at 3, asciitilde is 126 and
  // lands at 97.
  EXPECT_EQ(kMacintoshCharacterSets[97].PostScriptName, "asciitilde");
  EXPECT_EQ(kMacintoshCharacterSets[257].PostScriptName, "dcroat");
  EXPECT_EQ(kMacintoshCharacterSets[226].MacChar, -1);

  // Codes 39 and 96 are the curly quotes in this encoding, not the ASCII characters.
  EXPECT_EQ(StandardEncodingToUnicode(39), 0x2019);
  EXPECT_EQ(StandardEncodingToUnicode(96), 0x2018);
  EXPECT_EQ(StandardEncodingToUnicode(127), -1);
  EXPECT_EQ(StandardEncodingToUnicode(180), 0x2219);
  EXPECT_EQ(StandardEncodingToUnicode(174), 0xFB01);
  EXPECT_EQ(StandardEncodingToUnicode(0), -1);
  EXPECT_EQ(StandardEncodingToUnicode(176), -1);
  EXPECT_EQ(StandardEncodingToUnicode(300), -1);

  // Indices 0 to 94 hold the 95 printable ASCII characters, so 95 is the first one beyond them.
  // The last valid index is 244.
  EXPECT_EQ(AdobeWestern2CharacterAt(95), 161);
  EXPECT_EQ(AdobeWestern2CharacterAt(244), 64258);
  EXPECT_EQ(AdobeWestern2CharacterAt(245), -1);
  EXPECT_EQ(AdobeWestern2CharacterIndex(173), -1);
  EXPECT_EQ(AdobeWestern2CharacterIndex(32), 0);
  EXPECT_EQ(AdobeWestern2CharacterIndex(8364), 225);
}

TEST(FontDataReferenceTables, Languages) {
  EXPECT_EQ(LanguageIdToLocaleName(1033), "en");  // the default-language table wins
  EXPECT_EQ(LanguageIdToLocaleName(2057), "en-GB");
  EXPECT_EQ(LanguageIdToLocaleName(9225), "en");
  EXPECT_EQ(LanguageIdToLocaleName(1158), "??");
  EXPECT_EQ(LanguageIdToLocaleName(12345), "??");

  // Spaces are ignored, and a missing or unknown region falls back to the language's default, so
  // "en-ZZ" gives 1033. Letter case matters, and a region without a language is not enough.
  struct Case {
    const char* text;
    int id;
  } cases[] = {{"en", 1033}, {"en-GB", 2057}, {"pt-BR", 1046}, {"xx", -1}, {"", -1},
               {" en - GB ", 2057}, {"en-", 1033}, {"en-ZZ", 1033}, {"pt", 2070},
               {"EN", -1}, {"-GB", -1}};
  for (const auto& c : cases) EXPECT_EQ(LocaleNameToLanguageId(c.text), c.id) << c.text;

  EXPECT_EQ(LanguageIdToName(99999), "Unknown [99999]");
  EXPECT_EQ(LanguageIdToName(1031), "German - Germany");
  EXPECT_EQ(DefaultLanguageName(1032), "el");
  // 3073 has no default name but does have a Glyphs name below, so the two tables cover different
  // languages.
  EXPECT_EQ(DefaultLanguageName(3073), "");
  EXPECT_EQ(DefaultLanguageIdOfName("he"), 1037);
  EXPECT_EQ(DefaultLanguageIdOfName(""), -1);
  EXPECT_EQ(GlyphsLanguageName(3073), "ara");
  EXPECT_EQ(GlyphsLanguageOfName("DEU"), 1031);
  EXPECT_EQ(GlyphsLanguageOfName("xyz"), -1);
  EXPECT_FALSE(AlwaysZero(65));
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

TEST(FontDataReferenceTables, MacRomanAndSymbolText) {
  // Carriage return and line feed pass through, while other control bytes become spaces. The
  // explicit lengths matter most for the zero byte further down, which would otherwise end the
  // literal.
  EXPECT_EQ(MacRomanBytesToText(std::string("\x0D\x0A\x05", 3)), "\r\n ");
  EXPECT_EQ(MacRomanBytesToText("A\x80\xDB\xCA"), "A\xC3\x84\xC2\xA4\xC2\xA0");  // Ä ¤ no-break space
  EXPECT_EQ(MacRomanBytesToText("\xF0"), "\xC3\xB0");  // Apple has no Unicode value: the ANSI character
  EXPECT_EQ(MacRomanBytesToText(std::string("\x00", 1)), " ");

  EXPECT_EQ(TextToMacRomanBytes("A\r\n\xC3\x84\xE2\x82\xAC"), "A\r\n\x80\xDB");
  EXPECT_EQ(TextToMacRomanBytes("a\xE4\xB8\x80" "b"), "a?b");  // no Mac code: the ANSI fallback "?"
  EXPECT_EQ(TextToMacRomanBytes("\xC5\x81x"), "?x");  // Lslash: no Mac Roman code, "?" in ANSI
  EXPECT_EQ(TextToMacRomanBytes(std::string("\x00z", 2)), "z");  // 0 is dropped

  // The low byte is read as Windows-1252, with or without the 0xF000 prefix: 0xF080 gives the euro
  // sign. Going back adds the prefix.
  EXPECT_EQ(SymbolCodeToUnicode(-1), -1);
  EXPECT_EQ(SymbolCodeToUnicode(0xF041), 0x41);
  EXPECT_EQ(SymbolCodeToUnicode(0xF080), 0x20AC);
  EXPECT_EQ(SymbolCodeToUnicode(0x41), 0x41);
  EXPECT_EQ(SymbolCodeToUnicode(0x100), -1);
  EXPECT_EQ(SymbolCodeToUnicode(0xF100), -1);
  EXPECT_EQ(UnicodeToSymbolCode(0x41), 0xF041);
  EXPECT_EQ(UnicodeToSymbolCode(0x20AC), 0xF080);
  EXPECT_EQ(UnicodeToSymbolCode(0x4E00), -1);
  // A real question mark must convert, although it is also the ANSI fallback for characters that
  // have no code.
  EXPECT_EQ(UnicodeToSymbolCode(0x3F), 0xF03F);
}

TEST(FontDataReferenceTables, RegisteredAxes) {
  const auto axes = RegisteredAxes();
  // The positions checked below depend on the order of the rows as well as on their number.
  ASSERT_EQ(axes.size(), 39u);
  EXPECT_EQ(axes[0].Tag, TTag("YTAS"));
  EXPECT_EQ(axes[34].Name, "Weight");
  EXPECT_TRUE(axes[34].Official);
  EXPECT_FALSE(axes[0].Official);
}

}  // namespace
}  // namespace vc
