// Code-page lists and the OS/2 code-page bits over small fonts built in code.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "model/code_pages_unit.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

// Checks how code-page lists are parsed from text, how much of a list a font must map to support
// the page, and which OS/2 bits follow from that. The first tests need no font and work on lists
// and numbers alone. The later ones build a font through a fixture, map characters into it and
// read the calculated bit masks while its update bracket is still open. Mappings add up within a
// test, so a check made before a further mapping cannot be moved below it.
TEST(CodePageList, ParsesOnlyUsableLines) {
  struct TCase {
    const char* Text;
    std::vector<int32_t> Expected;  // with Windows 1252 characters ignored
  };
  // The second field is the hex value; the first only has to be non-empty and not a comment.
  // "83;0413;extra" still gives 0x413, so further fields are ignored.
  const std::vector<TCase> cases = {
      {"80;0410\n81;0411\n", {0x410, 0x411}},
      {"# comment;0410\n;0411\n82;0412\n", {0x412}},                 // comment and empty first field
      {"80;zz\n81;\n82\n83;0413;extra\n", {0x413}},                 // not hex, missing field
      {"80;100000000\n81;FFFFFFFFFF\n82;0414\r\n", {0x414}},        // overflow is no number; CR dropped
      {"80;110000\n81;10FFFF\n82;D800\n83;E000\n84;F900\n", {0x10FFFF, 0xF900}},  // range checks
      {"80;001F\n81;007F\n82;009F\n83;0041\n84;20AC\n85;0152\n86;0150\n", {0x150}},  // controls, Latin-1
      {"", {}},
      {"no separator at all", {}},
  };
  for (const TCase& c : cases) {
    TCodePageList list;
    list.LoadFromText(c.Text);
    EXPECT_EQ(list.Items(), c.Expected) << c.Text;
  }
  // The control filter does not depend on the Latin switch: 0x41 and 0x20AC now stay, 0x7F is
  // still dropped.
  TCodePageList keepLatin;
  keepLatin.SetIgnoreLatin1(false);
  keepLatin.LoadFromText("83;0041\n84;20AC\n81;007F\n");
  EXPECT_EQ(keepLatin.Items(), (std::vector<int32_t>{0x41, 0x20AC}));
  EXPECT_TRUE(keepLatin.HasUnicodeValue(0x20AC));
  EXPECT_FALSE(keepLatin.HasUnicodeValue(0x7F));
  EXPECT_EQ(keepLatin.GetUnicodeValue(1), 0x20AC);
  // Index 2 is one past the two entries kept.
  EXPECT_THROW(keepLatin.GetUnicodeValue(2), EListError);
}

TEST(CodePageList, LoadsStreamsAndFiles) {
  TBytesStream stream(std::vector<uint8_t>{'8', '0', ';', '0', '4', '1', '0', '\n'});
  // From position 5 only "10" and the line end remain, which has no separator and would load
  // nothing.
  stream.SetPosition(5);
  TCodePageList list;
  list.LoadFromText("80;0411\n");
  list.LoadFromStream(stream);  // cleared, read from position 0
  EXPECT_EQ(list.Items(), std::vector<int32_t>{0x410});
  // A file that cannot be opened leaves the list empty, without an exception and without the old
  // 0x410.
  list.LoadFromFile("/nonexistent/MSWC1250.dat");
  EXPECT_EQ(list.Count(), 0);
}

TEST(CodePageList, DamagedTextNeverAddsOutOfRangeValues) {
  // The fixed seed and the plain modulo below give the same text on every platform; a standard
  // distribution could differ between libraries.
  std::mt19937 random(7);
  std::string text;
  const std::string alphabet = "0123456789abcdefABCDEF;#\n\r x";
  for (int i = 0; i < 20000; ++i) text += alphabet[random() % alphabet.size()];
  TCodePageList list;
  list.LoadFromText(text);
  for (int32_t cp : list.Items()) {
    // The gap from 0xD800 to 0xF8FF holds the surrogates and the private use area.
    EXPECT_TRUE((cp >= 0xA0 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0x10FFFF)) << cp;
    EXPECT_FALSE(TCodePageList::IsLatin1CodePoint(cp));
  }
}

TEST(CodePages, SupportThresholds) {
  struct TCase {
    int64_t Listed, Mapped;
    bool Supported;
  };
  // Below 1,000 entries 82% must be mapped, from there on 14%, so 999 entries need 820 and 1,000
  // need only 140. An empty list is never supported, although 0 of 0 would meet any share.
  const std::vector<TCase> cases = {
      {300, 243, false}, {300, 246, true},    // 81% and 82% of 300
      {999, 819, false}, {999, 820, true},    // 819.18 needed
      {20000, 2799, false}, {20000, 2800, true},  // 14% from 1,000 entries
      {1000, 140, true}, {0, 0, false}, {10, 0, false}};
  for (const TCase& c : cases)
    EXPECT_EQ(TCodePages::Supported(c.Listed, c.Mapped), c.Supported) << c.Listed << " " << c.Mapped;
}

TEST(CodePages, BuiltinRepertoires) {
  const std::vector<int32_t>& cp1251 = TCodePages::Repertoire("MSWC1251");
  // The binary search means something only on a sorted list, which is checked two lines down.
  EXPECT_TRUE(std::binary_search(cp1251.begin(), cp1251.end(), 0x0410));
  EXPECT_FALSE(std::binary_search(cp1251.begin(), cp1251.end(), 0x20AC));  // a Windows 1252 character
  EXPECT_TRUE(std::is_sorted(cp1251.begin(), cp1251.end()));
  EXPECT_EQ(&TCodePages::Repertoire("OEM"), &TCodePages::Repertoire("OEM"));  // parsed once
  EXPECT_EQ(TCodePages::Repertoire("OEM"), TCodePages::Repertoire("MSWC437"));
  // More than 1,000 entries puts 932 under the 14% rule, which the 0.15 shares further down rely
  // on.
  EXPECT_GT(TCodePages::Repertoire("MSWC932").size(), 1000u);
  EXPECT_THROW(TCodePages::Repertoire("MSWC9999"), FontException);
}

class CodePageFont : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    // The switch is static and outlives the fixture, so TearDown turns it on again.
    TGarbageCollector::SetActive(false);
    fFont.GlobalMetrics().fUnitsPerEm = 1000;
    fFont.BeginUpdate();
    // Added first to become glyph 0, the target of Map with aToNotdef.
    fFont.AddGlyph()->SetName(".notdef");
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  // Maps each code point to a glyph of its own (to glyph 0 with aToNotdef).
  void Map(const std::vector<int32_t>& aCodePoints, bool aToNotdef = false) {
    for (int32_t cp : aCodePoints) {
      const int32_t index = aToNotdef ? 0 : fFont.AddGlyph()->GlyphIndex();
      fFont.AddCharacter(cp, index);
    }
  }
  void MapRange(int32_t aFirst, int32_t aLast) {
    std::vector<int32_t> cps;
    for (int32_t cp = aFirst; cp <= aLast; ++cp) cps.push_back(cp);
    Map(cps);
  }
  // The first aShare (0..1) of a built-in repertoire.
  void MapShare(const std::string& aName, double aShare, bool aToNotdef = false) {
    const std::vector<int32_t>& list = TCodePages::Repertoire(aName);
    // The count is cut to a whole number, so the share mapped can fall slightly below aShare. A
    // share above 1 would run past the end of the list.
    Map(std::vector<int32_t>(list.begin(), list.begin() + static_cast<long>(list.size() * aShare)), aToNotdef);
  }
  TFontContainer fFont;
};

TEST_F(CodePageFont, SymbolFont) {
  MapRange(0x41, 0x5A);
  fFont.SetIsSymbol(true);
  // Neither the mapped letters nor the current bits 0 to 15 and 17 come through; bit 31 stands
  // alone.
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(fFont, 0x0002FFFF), 0x80000000u);
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(fFont), 0u);
}

TEST_F(CodePageFont, LatinFontAndTheCurrentValue) {
  MapRange(0x20, 0x7E);
  struct TCase {
    uint32_t Current, Expected;
  };
  // Bit 0 is expected in each row, though nothing above 0x7E is mapped.
  const std::vector<TCase> cases = {
      {0, 1u},
      {1u << 21, 1u | (1u << 21)},                 // copied
      {1u << 17, 1u | (1u << 17)},                 // stays although 932 is not covered
      {(1u << 18) | (1u << 19) | (1u << 20), 1u},  // dropped: not supported
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TCodePages::CalculatedCodePageRange1(fFont, c.Current), c.Expected) << std::hex << c.Current;
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(fFont), 0u);
}

TEST_F(CodePageFont, CoverageDecidesTheBits) {
  // 0.83 lies above the 82% limit and 0.70 below it, so bit 2 is set and bit 3 is not.
  MapShare("MSWC1251", 0.83);
  MapShare("MSWC1253", 0.70);
  MapShare("MSWC1257", 0.90, true);  // mapped to glyph 0: counts nothing
  const uint32_t range1 = TCodePages::CalculatedCodePageRange1(fFont, 0);
  EXPECT_TRUE(range1 & (1u << 2));
  EXPECT_FALSE(range1 & (1u << 3));
  EXPECT_FALSE(range1 & (1u << 7));
  EXPECT_FALSE(range1 & (1u << 17));
  // 932 is set when none of 18 to 20 was set.
  MapShare("MSWC932", 0.15);
  EXPECT_TRUE(TCodePages::CalculatedCodePageRange1(fFont, 0) & (1u << 17));
  // The font is the same as in the line above; only bit 18 in the current value keeps bit 17 out.
  EXPECT_FALSE(TCodePages::CalculatedCodePageRange1(fFont, 1u << 18) & (1u << 17));
  // 18 to 20 need the current bit as well as support.
  MapShare("MSWC936", 0.15);
  EXPECT_FALSE(TCodePages::CalculatedCodePageRange1(fFont, 0) & (1u << 18));
  EXPECT_TRUE(TCodePages::CalculatedCodePageRange1(fFont, 1u << 18) & (1u << 18));
}

TEST_F(CodePageFont, HebrewAndArabicLettersSetTheirBits) {
  MapRange(0x05D0, 0x05D1);  // 2 of 112: above 1% of the block, no share of 1255's list
  const uint32_t range1 = TCodePages::CalculatedCodePageRange1(fFont, 0);
  EXPECT_TRUE(range1 & (1u << 5));
  EXPECT_FALSE(range1 & (1u << 6));
  // Three of the 256 code points in the Arabic block are about 1.2%.
  MapRange(0x0627, 0x0629);
  EXPECT_TRUE(TCodePages::CalculatedCodePageRange1(fFont, 0) & (1u << 6));
}

TEST_F(CodePageFont, OemRangeAndStoredRanges) {
  MapShare("MSWC866", 1.0);
  const uint32_t range2 = TCodePages::CalculatedCodePageRange2(fFont);
  EXPECT_TRUE(range2 & (1u << 17));
  EXPECT_FALSE(range2 & (1u << 31));  // 437
  // The stored range serves as the current value, which is how bit 21 reaches the result.
  fFont.GlobalMetrics().fCodePageRange1 = 1u << 21;
  const uint64_t both = TCodePages::CalculatedCodePageRanges(fFont);
  // The second range fills the upper 32 bits, the first the lower 32.
  EXPECT_EQ(both >> 32, range2);
  EXPECT_TRUE((both & 0xFFFFFFFFu) & (1u << 21));
  fFont.AutoCalcCharRanges();
  EXPECT_EQ(fFont.GlobalMetrics().fCodePageRange2, range2);
  EXPECT_TRUE(fFont.GlobalMetrics().fCodePageRange1 & (1u << 21));
}

}  // namespace
}  // namespace vc
