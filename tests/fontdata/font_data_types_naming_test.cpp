/*
 * Checks the conversions that name a font: weight and width words, style names, italic angles,
 * PostScript and file names, and the small text helpers. The tests share no state and call free
 * functions directly. Tables of inputs and expected results run through loops that stream the
 * input into the failure message, which tells the failing row apart. Several functions answer
 * through reference arguments, so variables are reused with old contents to show that they get
 * overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fontdata/font_data_types.h"

namespace vc {
namespace {

TEST(FontNaming, WeightAndWidthWords) {
  EXPECT_EQ(WeightClassToName(400), "Regular");
  // Halfway between 400 and 500 the name stays with the lower weight, while the Panose table below
  // moves up: 450 gives 6 and 400 gives 5.
  EXPECT_EQ(WeightClassToName(450), "Regular");
  EXPECT_EQ(WeightClassToName(600), "Semibold");
  EXPECT_EQ(WeightClassToName(1000), "Heavy");
  // An unmatched word falls back to 400, so that result does not prove the word was found.
  EXPECT_EQ(WeightNameToClass("semibold"), 400);  // case-sensitive
  EXPECT_EQ(WeightNameToClass("DemiBold"), 600);
  EXPECT_EQ(WeightNameToClass("ExtraBlack"), 950);

  EXPECT_EQ(WidthNameToPercent("Semi-Condensed"), 87.5);
  EXPECT_EQ(WidthNameToPercent("Ultra Expanded"), 200);
  EXPECT_EQ(WidthNameToPercent("Normal"), 100);
  EXPECT_EQ(WidthClassToPercent(2), 62.5);
  EXPECT_EQ(WidthClassToPercent(5), 100);
  EXPECT_EQ(WidthClassToPercent(10), 100);

  // A value halfway between two classes takes the lower one: 56.25 lies midway between 50 and 62.5
  // and gives 1, while 56.26 gives 2.
  struct Case {
    double percent;
    int widthClass;
  } widths[] = {{100, 5}, {93.75, 4}, {175, 8}, {200, 9}, {56.25, 1}, {56.26, 2}, {0, 1}};
  for (const auto& c : widths) EXPECT_EQ(WidthPercentToWidthClass(c.percent), c.widthClass) << c.percent;

  // The rows follow the weight rounded to hundreds, halves up, plus one, held within 2 to 11: 450
  // becomes 5 and then 6, 0 would give 1 and is raised to 2, and 2000 stops at 11.
  struct W {
    int weight, panose;
  } panose[] = {{400, 5}, {450, 6}, {950, 11}, {0, 2}, {149, 2}, {150, 3}, {949, 10}, {2000, 11}};
  for (const auto& c : panose) EXPECT_EQ(WeightClassToPanoseWeight(c.weight), c.panose) << c.weight;
}

TEST(FontNaming, StyleNames) {
  std::string family, style;
  SplitStyleFromName("Arial Bold", true, family, style);
  EXPECT_EQ(family, "Arial ");
  EXPECT_EQ(style, "Bold");
  // The two-word style has to win over its last word, or the family would keep "Bold". The space
  // before the style stays with the family.
  SplitStyleFromName("Arial Bold Italic", true, family, style);
  EXPECT_EQ(family, "Arial ");
  EXPECT_EQ(style, "Bold Italic");
  SplitStyleFromName("Arial Bold", false, family, style);  // Bold is only tried when asked
  EXPECT_EQ(family, "Arial Bold");
  EXPECT_EQ(style, "Regular");

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Regular", "Italic"}, {"Italic", "Italic"}, {"Bold", "Bold Italic"},
               {"Light", "Light Italic"}, {"Bold Italic", "Bold Italic"}, {"  Bold  ", "Bold Italic"}};
  for (const auto& c : cases) EXPECT_EQ(MakeItalicStyleName(c.in), c.out) << c.in;
}

TEST(FontNaming, ItalicAngleAndCaretSlope) {
  EXPECT_EQ(CaretSlopeToItalicAngle(1, 0), 0);
  EXPECT_EQ(CaretSlopeToItalicAngle(0, 1), 90);
  // A caret running right as it rises has a negative angle: minus the arctangent of 1/5.
  EXPECT_NEAR(CaretSlopeToItalicAngle(5, 1), -11.3099, 1e-4);

  double angle = 1;
  EXPECT_TRUE(TryStrToItalicAngle(" 1 / 5 ", angle));
  EXPECT_NEAR(angle, -11.3099, 1e-4);
  for (const char* bad : {"1/5/2", "a/5", "15", "/5", ""}) {
    // Starting from 1 proves that a failed parse writes 0.
    angle = 1;
    EXPECT_FALSE(TryStrToItalicAngle(bad, angle)) << bad;
    EXPECT_EQ(angle, 0) << bad;
  }

  int num = 0, den = 0;
  BestRationalApproximation(0.5, 1000, 1000, num, den);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(den, 2);
  BestRationalApproximation(-0.333333, 10, 10, num, den);
  EXPECT_EQ(num, -1);
  EXPECT_EQ(den, 3);
  BestRationalApproximation(M_PI, 1000, 1000, num, den);
  EXPECT_EQ(num, 355);
  EXPECT_EQ(den, 113);

  int rise = 0, run = 0;
  ItalicAngleToCaretSlope(-12, 1000, rise, run);
  EXPECT_LE(rise, 1000);
  EXPECT_LE(run, 1000);
  EXPECT_GT(run, 0);
  EXPECT_NEAR(double(run) / rise, std::tan(12 * M_PI / 180), 1e-5);
  // Angles too steep or too close to zero fall back to the upright caret, rise 1 and run 0.
  for (double a : {0.0, 75.0, -61.0, 0.00005}) {
    ItalicAngleToCaretSlope(a, 1000, rise, run);
    EXPECT_EQ(rise, 1) << a;
    EXPECT_EQ(run, 0) << a;
  }
}

TEST(FontNaming, PostScriptAndFileNames) {
  EXPECT_EQ(ValidPostScriptName("My Font (version 2)"), "MyFontversion2");
  EXPECT_EQ(ValidPostScriptName("\xC3\xA9"), "?");
  EXPECT_EQ(ValidPostScriptName("a[b]{c}<d>/e%f"), "abcdef");
  // Hyphens inside both parts go, so the one left separates family from style.
  EXPECT_EQ(MakePostScriptName("My-Font", "Semi-Bold"), "MyFont-SemiBold");
  EXPECT_EQ(MakePostScriptName("My Font", ""), "MyFont");
  EXPECT_EQ(MakeFontFileName("My-Font", "Bold Italic"), "MyFont-Bold Italic");
  EXPECT_EQ(MakeFontFileName("A/B:C", ""), "ABC");  // nothing that leaves the folder
  EXPECT_EQ(MakeFontFileName("..", ""), "file");
  // A character outside ASCII gives one "?" however many bytes it has. The literal is split
  // because "b" would otherwise be read as another hex digit.
  EXPECT_EQ(ForceAscii("a\xE2\x82\xAC" "b\xF0\x9F\x98\x80"), "a?b?");
  EXPECT_EQ(LettersOnly("Ab1-c_D"), "AbcD");
  EXPECT_EQ(CleanAsciiText("  a \t\t b  "), "a b");
  EXPECT_EQ(CleanAsciiText("x\xC3\xA9y"), "xy");
  EXPECT_EQ(RemoveHyphens("a-b--c"), "abc");

  struct Case {
    const char* path;
    bool supported;
  } files[] = {{"/fonts/My.ufo/", true}, {"A.TTF", true}, {"a.txt", false}, {"x.glyphspackage", true},
               {"x.woff2", true}, {"dir.ttf/file", false}, {"noext", false}};
  for (const auto& c : files) EXPECT_EQ(IsSupportedFontFile(c.path), c.supported) << c.path;

  struct Kind {
    const char* name;
    int kind;
  } kinds[] = {{"a.glif", 1}, {"a.SVG", 2}, {"a.ai", 3}, {"a.pdf", 3}, {"a.eps", 4},
               {"a.ps", 4},   {"a.igs", 5}, {"a.iges", 5}, {"a.png", 0}};
  for (const auto& c : kinds) EXPECT_EQ(GetVectorFileKind(c.name), c.kind) << c.name;
}

TEST(FontNaming, TextUtilities) {
  EXPECT_EQ(TitleCase("a tale of two cities"), "A Tale Of Two Cities");
  EXPECT_EQ(TitleCase("war and peace"), "War and Peace");
  // A hyphen or dot starts a new word. "a", "in" and "and" stay small after the first word, but
  // "of" does not.
  EXPECT_EQ(TitleCase("semi-bold.x a cat in a hat"), "Semi-Bold.X a Cat in a Hat");

  std::string text = "a, b, c";
  EXPECT_EQ(ExtractFirstPart(text, ", "), "a");
  EXPECT_EQ(text, "b, c");
  text = "abc";
  EXPECT_EQ(ExtractFirstPartEx(text, ","), "abc");
  EXPECT_EQ(text, "");

  std::string left = "x", right = "y";
  EXPECT_TRUE(SplitAtFirst("k=v=w", "=", left, right));
  EXPECT_EQ(left, "k");
  EXPECT_EQ(right, "v=w");
  // Without a separator both outputs are cleared, whereas TextBefore returns the whole text.
  EXPECT_FALSE(SplitAtFirst("kv", "=", left, right));
  EXPECT_EQ(left, "");
  EXPECT_EQ(right, "");

  EXPECT_EQ(TextBefore("a.b.c", "."), "a");
  EXPECT_EQ(TextBefore("abc", "."), "abc");
  EXPECT_EQ(RemovePrefix("UNI0041", "uni"), "0041");
  EXPECT_EQ(RemovePrefix("ab", "abc"), "ab");

  std::string s = "glyph.sc";
  // Suffixes must match in case, unlike the prefix above.
  EXPECT_FALSE(RemoveSuffix(s, ".SC"));
  EXPECT_EQ(s, "glyph.sc");
  EXPECT_TRUE(RemoveSuffix(s, ".sc"));
  EXPECT_EQ(s, "glyph");

  EXPECT_EQ(UnquoteString("\"abc\"", '"'), "abc");
  EXPECT_EQ(UnquoteString("\"abc", '"'), "\"abc");
  EXPECT_EQ(UnquoteString("\"", '"'), "");

  int v = 0;
  EXPECT_TRUE(TryStrToIntFirstWord("  42 apples", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(TryStrToIntFirstWord("-7", v));
  EXPECT_EQ(v, -7);
  EXPECT_FALSE(TryStrToIntFirstWord("x42", v));
  EXPECT_FALSE(TryStrToIntFirstWord("99999999999", v));
  EXPECT_FALSE(TryStrToIntFirstWord("", v));

  EXPECT_EQ(EscapeAmpersands("A&B&&C"), "A&&B&&&&C");
  // The ampersands of the inserted entities must not be escaped again.
  EXPECT_EQ(XmlEscape("a<b & c"), "a&lt;b &amp; c");
  EXPECT_EQ(XmlEscape("\"'>"), "&quot;&apos;&gt;");
}

}  // namespace
}  // namespace vc
