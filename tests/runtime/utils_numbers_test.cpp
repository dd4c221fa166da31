#include "runtime/utils_numbers.h"

#include <gtest/gtest.h>

#include "runtime/types_mapping.h"
#include "runtime/utils_exceptions.h"

namespace vc {
namespace {

TEST(CodePointText, Notations) {
  struct Case { uint8_t notation; int64_t value; const char* text; };
  for (const Case& c : {Case{1, 0x20AC, "$20AC"}, {1, 0x41, "$41"}, {1, 0x1F600, "$01F600"},
                        {0, 0x20AC, "8364"}, {2, 0x10FFFF, "0x10FFFF"}, {3, 0xFF, "FF"},
                        {3, 0x100, "0100"}, {1, 0x1000000, "$01000000"}})
    EXPECT_EQ(CodePointToStrEx(c.notation, c.value), c.text);
  EXPECT_EQ(CodePointRangeToStr(2, 0x41, 0x5A), "0x41-0x5A");
  EXPECT_EQ(CodePointRangeToStr(2, 0x41, 0x41), "0x41");
  EXPECT_EQ(CodePointRangeToStr(0, 0x5A, 0x41), "90");

  struct Parse { uint8_t notation; const char* text; int32_t value; };
  for (const Parse& p : {Parse{3, "20AC", 8364}, {3, "zz", -1}, {0, " $20AC ", 8364}, {1, "0x41", 65},
                         {2, "65", 65}, {0, "", -1}, {1, "12abc", -1}, {3, "", -1}})
    EXPECT_EQ(CodePointFromStrEx(p.notation, p.text), p.value) << p.text;

  EXPECT_EQ(GetCodePointNotation(), 1);
  EXPECT_EQ(CodePointToStr(0x41), "$41");
  SetCodePointNotation(0);
  EXPECT_EQ(CodePointToStr(0x41), "65");
  EXPECT_EQ(CodePointFromStr("$41"), 65);
  SetCodePointNotation(1);
  EXPECT_EQ(IntToStrOrEmpty(-1), "");
  EXPECT_EQ(IntToStrOrEmpty(12), "12");
}

TEST(NumberText, InvariantAndDisplayForms) {
  struct Case { double value; const char* invariant; const char* display2; };
  for (const Case& c : {Case{1.5, "1.5", "1.5"}, {-0.25, "-0.25", "-0.25"}, {1e-11, "0", "0"},
                        {123456789.0, "123456789", "123456789"}, {2.0 / 3, "0.6666666667", "0.67"},
                        {-0.001, "-0.001", "0"}})
  {
    EXPECT_EQ(FloatToStrInvariant(c.value), c.invariant) << c.value;
    EXPECT_EQ(FormatFloatDecimals(c.value, 2, '.'), c.display2) << c.value;
  }
  EXPECT_EQ(FormatFloatDecimals(2.0 / 3, 2, ','), "0,67");
  EXPECT_EQ(FormatFloatDecimals(2.0 / 3, 5, '.'), "0.66667");

  double v = 0;
  EXPECT_TRUE(TryStrToFloatInvariant(" 1.25 ", v));
  EXPECT_EQ(v, 1.25);
  EXPECT_TRUE(TryStrToFloatInvariant("-3e2", v));
  EXPECT_EQ(v, -300);
  EXPECT_TRUE(TryStrToFloatInvariant("+.5", v));
  EXPECT_EQ(v, 0.5);
  for (const char* bad : {"", "1,5", "abc", "1.2.3", "inf", "nan", "1e", "--1"})
    EXPECT_FALSE(TryStrToFloatInvariant(bad, v)) << bad;
  EXPECT_EQ(StrToFloatDefInvariant("x", 7), 7);
  try {
    StrToFloatInvariant("x1");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDefLocal("2.5", 0), 2.5);  // tests run in the C locale
}

TEST(NumberHelpers, ExportOptionsAndUnicodeCategories) {
  EXPECT_TRUE(GlyphIsExported(1));
  EXPECT_TRUE(GlyphIsExported(4));
  EXPECT_FALSE(GlyphIsExported(2 | 8));
  const int32_t map[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 0}, {-1, 0}};
  for (const auto& m : map) {
    EXPECT_EQ(ExportVarFromIni(m[0]), m[1]);
    EXPECT_EQ(ExportVarFromIni(ExportVarFromIni(m[1])), m[1]);
  }
  EXPECT_EQ(ExportVarFromIniByte(0x103), 4);

  TUnicodeMapping m;
  m.GeneralCategory = TGeneralCategory::gcOtherPunctuation;
  EXPECT_FALSE(m.RequiresPositiveAW());
  m.GeneralCategory = TGeneralCategory::gcDashPunctuation;
  EXPECT_TRUE(m.RequiresPositiveAW());
  m.GeneralCategory = TGeneralCategory::gcNonspacingMark;
  EXPECT_TRUE(m.RequiresZeroAW());
  EXPECT_FALSE(m.RequiresPositiveAW());
  EXPECT_EQ(static_cast<int>(TGeneralCategory::gcUnassigned), 29);
  EXPECT_EQ(static_cast<int>(TBidiClass::bcPopDirectionalIsolate), 23);
  EXPECT_EQ(static_cast<int>(TDecompositionType::dtCompatibility), 17);
}

}  // namespace
}  // namespace vc
