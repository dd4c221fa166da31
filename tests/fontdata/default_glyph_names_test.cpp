#include "fontdata/default_glyph_names.h"

#include <gtest/gtest.h>

#include "fontdata/glyph_names.h"
#include "reference_test_support.h"

namespace vc {
namespace {

TGlyphNameSources RealSources() {
  return {&testing::RealUnicodeNames(), &testing::RealUnicodeScripts(), &testing::BuiltinAglfn()};
}

std::string Derived(int32_t aCodePoint) {
  const TUnicodeMapping* e = testing::RealUnicodeNames().GetUnicodeCodePointInfo(aCodePoint);
  return e ? GlyphNameFromUnicodeName(*e, RealSources()) : "<no entry>";
}

std::string Default(int32_t aCodePoint) {
  const TUnicodeMapping* e = testing::RealUnicodeNames().GetUnicodeCodePointInfo(aCodePoint);
  return e ? DefaultGlyphNameOf(*e, RealSources()) : "<no entry>";
}

TEST(DefaultGlyphNames, DerivedFromUnicodeNames) {
  struct Case {
    int32_t cp;
    const char* name;
  } cases[] = {
      {0x0041, "A"},               // Latin: no script suffix
      {0x00C5, "Aring"},           // WITH ... RING ABOVE -> ring
      {0x0250, "aturned"},         // TURNED moves behind the letter
      {0x014A, "Eng"},             // capital letter, first letter upper-case
      {0x00C6, "AE"},              // two-letter Latin capital stays upper-case
      {0x00E6, "ae"},
      {0x0301, "acutecomb"},       // combining mark
      {0x02BC, "apostrophemod"},   // spacing modifier letter
      {0x02B0, "hsmallmodsuperior"},  // ... with a <super> decomposition
      {0x0416, "Zhe-cyrl"},        // Cyrillic capital
      {0x0436, "zhe-cyrl"},
      {0x0391, "Alpha-grek"},
      {0x03B1, "alpha-grek"},
      {0xFE90, "beh-arab.fina"},   // Arabic presentation form, final
      {0xFE91, "beh-arab.init"},
      {0x00D8, "Oslash"},          // stroke -> slash
      {0x0127, "hbar"},            // stroke -> bar
      {0x0110, "Dcroat"},          // set outright
      {0x1F3FB, "em12"},           // EMOJI MODIFIER FITZPATRICK TYPE-1-2
      {0x1F6B9, "mens"},           // MENS SYMBOL loses SYMBOL
      {0x00B2, "twosuperior"},     // SUPERSCRIPT TWO
      {0x2082, "twoinferior"},     // SUBSCRIPT TWO
      {0x00E9, "eacute"},          // ACUTE -> eacute
      {0x1E0B, "ddotaccent"},      // dot above -> dotaccent
      {0x00E4, "adieresis"},       // diaeresis -> dieresis
      {0x2160, "Oneromannumeral"},  // ROMAN NUMERAL ONE
      {0x2460, "onecircled"},      // CIRCLED DIGIT ONE
      {0x1D00, "asmallcapital"},   // LATIN LETTER SMALL CAPITAL A
      {0x0000, ""},                // control character
      {0x4E00, ""},                // range marker
  };
  for (const Case& c : cases) EXPECT_EQ(Derived(c.cp), c.name) << std::hex << c.cp;
}

TEST(DefaultGlyphNames, FixedAndAglfnNamesComeFirst) {
  EXPECT_EQ(FixedGlyphNameOf(0x2D), "hyphenminus");
  EXPECT_EQ(FixedGlyphNameOf(0x41), "");
  EXPECT_EQ(Default(0x2D), "hyphenminus");
  EXPECT_EQ(Default(0xA0), "nbspace");
  EXPECT_EQ(Default(0x1E9E), "Germandbls");
  EXPECT_EQ(Default(0xE9), "eacute");
  EXPECT_EQ(Default(0x2014), "emdash");  // AGLFN name in 2000-206F
  EXPECT_EQ(Default(0x20AC), Derived(0x20AC));  // outside the AGLFN ranges
  EXPECT_EQ(Default(0x0416), "Zhe-cyrl");
}

TEST(DefaultGlyphNames, EveryEntryOfTheDatabaseGetsAValidName) {
  // Names that are not empty are valid glyph names; controls and range
  // markers yield none.
  size_t named = 0;
  for (const TUnicodeMapping& e : testing::RealUnicodeNames().Items()) {
    const std::string name = DefaultGlyphNameOf(e, RealSources());
    if (e.UnicodeName.find('>') != std::string::npos && FixedGlyphNameOf(e.UnicodeValue).empty() &&
        testing::BuiltinAglfn().GetGlyphName(e.UnicodeValue).empty()) {
      EXPECT_EQ(name, "") << std::hex << e.UnicodeValue;
      continue;
    }
    if (name.empty()) continue;
    ++named;
    for (char c : name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
      if (!ok) {
        ADD_FAILURE() << std::hex << e.UnicodeValue << " " << name;
        break;
      }
    }
  }
  EXPECT_GT(named, 30000u);
}

TEST(DefaultGlyphNames, StrokeFixups) {
  std::string name = "Lstroke";
  StrokeGlyphNameFixups(0x141, name);
  EXPECT_EQ(name, "Lslash");
  name = "Hstroke";
  StrokeGlyphNameFixups(0x126, name);
  EXPECT_EQ(name, "Hbar");
  name = "Xstroke";
  StrokeGlyphNameFixups(0x41, name);
  EXPECT_EQ(name, "Xstroke");
  StrokeGlyphNameFixups(0xA744, name);
  EXPECT_EQ(name, "Kbarslash");
}

}  // namespace
}  // namespace vc
