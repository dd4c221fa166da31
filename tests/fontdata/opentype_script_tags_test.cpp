/*
 * Checks that a script tag keeps its value through its forms: text, 32-bit number, stored number
 * and stream bytes. The first tests settle how characters are packed and padded, and the later
 * ones rely on that, because they build their expected values with MakeOTTag. The table tests then
 * look tags up by number and compare the names they get back. The last test runs a Python script
 * to compare generated tables with their data file. The tests share no state and need no order
 * among themselves.
 */
#include "fontdata/opentype_script_tags.h"

#include "runtime/streams_stream.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace vc {
namespace {

// Short text is filled with blanks on the right and long text is cut after four characters, so
// "ligature" and "liga" give one tag. In 0x6B65726E the bytes 6B, 65, 72, 6E spell k, e, r, n from
// the high end down.
TEST(OpenTypeTagValue, FirstCharacterInHighByteAndBlankFilled) {
  EXPECT_EQ(MakeOTTag("kern"), 0x6B65726Eu);
  EXPECT_EQ(MakeOTTag("nko"), MakeOTTag('n', 'k', 'o', ' '));
  EXPECT_EQ(MakeOTTag("yi"), MakeOTTag('y', 'i', ' ', ' '));
  EXPECT_EQ(MakeOTTag("ligature"), MakeOTTag("liga"));
  EXPECT_EQ(OTTagBytes(MakeOTTag("latn")), "latn");
  const auto c = OTTagChars(MakeOTTag("DFLT"));
  EXPECT_EQ(std::string(c.data(), 4), "DFLT");
  // Bytes above 0x7F are read in the ANSI code page.
  EXPECT_EQ(OTTagToUnicodeText(MakeOTTag('a', char(0x80), char(0xE9), char(0x81))), "a\u20AC\u00E9\u0081");
}

TEST(OpenTypeTagValue, StoredFormKeepsSpecialValuesAndRoundTrips) {
  // The stored number has the first character in the low byte.
  EXPECT_EQ(OTTagToStoredValue(MakeOTTag("latn")), 0x6E74616Cu);
  EXPECT_EQ(OTTagFromStoredValue(0x6E74616Cu), MakeOTTag("latn"));
  // These small numbers are not text, so the change of byte order must leave them alone. Swapping
  // 1 like a tag would store 0x01000000.
  for (uint32_t special : {0u, 1u, 2u, 4u, 8u}) {
    EXPECT_EQ(OTTagToStoredValue(special), special);
    EXPECT_EQ(OTTagFromStoredValue(special), special);
  }
  for (const char* text : {"latn", "DEU ", "ss01", "z000"}) {
    const uint32_t tag = MakeOTTag(text);
    EXPECT_EQ(OTTagFromStoredValue(OTTagToStoredValue(tag)), tag) << text;
  }
  // Four equal bytes read the same in both orders, so this value comes out unchanged although it
  // is not one of the special numbers.
  EXPECT_EQ(OTTagToStoredValue(0x01010101u), 0x01010101u);
}

TEST(OpenTypeTagValue, StreamRoundTrip) {
  // Each value takes four bytes, so index 2 (cScriptValueCommon) is at bytes 8 to 11 and index 6
  // ("yi") at bytes 24 to 27. The slices below depend on this order.
  const uint32_t values[] = {MakeOTTag("latn"), 0, cScriptValueCommon, cScriptValueInherited, cScriptValueNoTag,
                             cScriptValueMixed, MakeOTTag("yi"), 0x01010101u};
  TMemoryStream stream;
  for (uint32_t v : values) WriteOTTagValue(stream, v);
  ASSERT_EQ(stream.Size(), int64_t(4 * std::size(values)));
  // Tags are stored in text order, special values as little-endian numbers.
  const auto& bytes = stream.Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "latn");
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 12), (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 28), "yi  ");
  // Writing leaves the position at the end, so it has to go back to 0 before the same values are
  // read in the same order.
  stream.SetPosition(0);
  for (uint32_t v : values) EXPECT_EQ(ReadOTTagValue(stream), v);
  // A truncated tag is an error, not a partly filled value.
  TBytesStream shortStream(std::string("lat"));
  EXPECT_THROW(ReadOTTagValue(shortStream), EReadException);
}

// Valid text has one to four printable ASCII characters, of which at least one is not a blank. A
// leading blank counts as a character, so " ab" becomes " ab " and is not trimmed.
TEST(OpenTypeTagText, ValidationAndParsing) {
  struct Case {
    std::string text;
    bool valid;
    const char* tag;  // expected four characters when valid
  };
  const Case cases[] = {
      {"liga", true, "liga"},   {"ss1", true, "ss1 "},  {"ab", true, "ab  "},  {" ab", true, " ab "},
      {"~!{}", true, "~!{}"},   {"ligat", false, ""},   {"", false, ""},       {"   ", false, ""},
      {"    ", false, ""},      {"a\tb", false, ""},    {"k\x7F", false, ""},  {"\xC3\xA9", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidTagText(c.text), c.valid) << c.text;
    uint32_t tag = 12345;
    EXPECT_EQ(TryStrToTag(c.text, tag), c.valid) << c.text;
    if (c.valid)
      EXPECT_EQ(tag, MakeOTTag(c.tag)) << c.text;
    else
      EXPECT_EQ(tag, 12345u) << "a failed parse leaves the tag alone: " << c.text;
  }
}

// A new or removed row changes both counts: 187 rows hold 186 different tags because one tag has
// two rows.
TEST(OpenTypeScriptTable, RowsInRegistryOrder) {
  const auto table = OpenTypeScriptTable();
  ASSERT_EQ(table.size(), 187u);
  EXPECT_EQ(table.front().Script, TOpenTypeScriptTag(MakeOTTag("adlm")));
  EXPECT_EQ(table.back().Script, TOpenTypeScriptTag(MakeOTTag("zanb")));
  // Only kana is registered twice (Hiragana and Katakana).
  std::set<uint32_t> tags;
  for (const auto& row : table) {
    EXPECT_FALSE(row.Description.empty());
    // The cast is needed because isalnum is undefined for a negative char, which a byte above 0x7F
    // can be.
    for (char ch : row.ShortName) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << row.ShortName;
    tags.insert(row.Script.Signature);
  }
  EXPECT_EQ(tags.size(), 186u);
}

// A short name drops blanks and punctuation and starts the next word with a capital, so
// "Devanagari v.2" gives "DevanagariV2" and "Phags-pa" gives "PhagsPa". Accented letters lose
// their accent, as "Nushu" shows.
TEST(OpenTypeScriptTable, NamesAndShortNames) {
  struct Case {
    const char* tag;
    const char* description;
    const char* shortName;
  };
  const Case cases[] = {
      {"hluw", "Anatolian Hieroglyphs", "AnatolianHieroglyphs"},
      {"dev2", "Devanagari v.2", "DevanagariV2"},
      {"nko", "N'Ko", "NKo"},
      {"kana", "Hiragana", "Hiragana"},  // first of the two kana rows
      {"DFLT", "Default", "Default"},
      {"phag", "Phags-pa", "PhagsPa"},
      {"nshu", "N\u00FCshu", "Nushu"},
      {"yi", "Yi", "Yi"},
      {"lao", "Lao", "Lao"},
      {"hani", "CJK Ideographic", "CJKIdeographic"},
      {"sgnw", "Sign Writing", "SignWriting"},
      // Qualifiers stay in the name but not in the short name, which Unicode
      // script names are matched against.
      {"lana", "Tai Tham (Lanna)", "TaiTham"},
      {"lisu", "Lisu (Fraser)", "Lisu"},
      {"medf", "Medefaidrin (Oberi Okaime, Oberi \u0186kaim\u025B)", "Medefaidrin"},
  };
  for (const auto& c : cases) {
    const auto* row = FindOpenTypeScript(MakeOTTag(c.tag));
    // A missing row must end the test here, since the next lines read through the pointer.
    ASSERT_NE(row, nullptr) << c.tag;
    EXPECT_EQ(row->Description, c.description);
    EXPECT_EQ(row->ShortName, c.shortName);
    EXPECT_EQ(ScriptTagToName(MakeOTTag(c.tag)), c.description);
  }
}

// Lookups compare the whole number: case matters, and "nko" is found with its blank fill but not
// with a zero byte in the fourth place.
TEST(OpenTypeScriptTable, LookUps) {
  EXPECT_TRUE(IsKnownScriptTag(MakeOTTag("latn")));
  EXPECT_TRUE(IsValidScriptTag(MakeOTTag("math")));
  EXPECT_FALSE(IsKnownScriptTag(MakeOTTag("LATN")));
  EXPECT_TRUE(IsKnownScriptTag(MakeOTTag("nko")));
  EXPECT_FALSE(IsKnownScriptTag(MakeOTTag('n', 'k', 'o', '\0')));
  EXPECT_FALSE(IsKnownScriptTag(cScriptValueCommon));
  EXPECT_EQ(ScriptTagToName(MakeOTTag("xxxx")), "Unknown");
  EXPECT_EQ(ScriptTagToName(cScriptValueNone), "Unknown");
  // The extended name adds the tag text without its trailing blank, which gives "Unknown_xyz" and
  // not "Unknown_xyz ".
  EXPECT_EQ(ScriptTagToNameEx(MakeOTTag("xyz")), "Unknown_xyz");
  EXPECT_EQ(ScriptTagToNameEx(MakeOTTag("arab")), "Arabic");
  EXPECT_EQ(ScriptTagToText(MakeOTTag("yi")), "yi");
  EXPECT_EQ(ScriptTagToText(MakeOTTag(" ab")), " ab");
  EXPECT_EQ(ScriptTagToText(MakeOTTag("latn")), "latn");

  const TOpenTypeScriptTag nko(MakeOTTag("nko"));
  // Both conversions keep the blank fill, unlike ScriptTagToText, which gives "yi" for the same
  // kind of tag.
  EXPECT_EQ(nko.ToAnsiString2(), "nko ");
  EXPECT_EQ(nko.ToString(), "nko ");
  EXPECT_TRUE(nko.IsSame(TOpenTypeScriptTag(MakeOTTag("nko "))));
  EXPECT_FALSE(nko.IsSame(TOpenTypeScriptTag(MakeOTTag("nkoo"))));
}

// The generated table must match the committed data file.
TEST(OpenTypeScriptTable, GeneratedTablesAreUpToDate) {
  // The double quotes keep a source path with blanks in one piece. Only the exit status matters,
  // so the script's standard output is thrown away.
  const std::string command = std::string("/usr/bin/python3 \"") + VC_SOURCE_DIR +
                              "/scripts/gen_opentype_tag_tables.py\" --check > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run scripts/gen_opentype_tag_tables.py";
}

}  // namespace
}  // namespace vc
