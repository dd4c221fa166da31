// The RTF writer: the encoding of each kind of UTF-16 code unit, escaped
// font names, the style prefix and the paragraph breaks between lines.

#include <gtest/gtest.h>

#include "dialogs/utils_rtf.h"

namespace vc {
namespace {

TEST(RtfWriter, EncodesEveryKindOfCodeUnit) {
  const struct {
    std::u16string Text;
    const char* Rtf;
  } cases[] = {
      {u"a\\b{c}", "a\\\\b\\{c\\}"},
      {u"\x1f\x7f", "\\'1f\\'7f"},
      {u"\u00e9\u00ff", "\\'e9\\'ff"},
      {u"~ A", "~ A"},
      {u"\u20ac", "\\u8364\\'3f"},
      {u"\uffff", "\\u-1\\'3f"},
      // U+1F600 as its surrogate pair: two negative escapes.
      {u"\U0001F600", "\\u-10179\\'3f\\u-8704\\'3f"},
  };
  for (const auto& c : cases) EXPECT_EQ(RtfEncodeText(c.Text), c.Rtf);
}

TEST(RtfWriter, DocumentHasFontTableStyleAndLineBreaks) {
  TRtfTextOptions options;
  options.FontName = "Odd {Font}\\";
  options.Bold = true;
  options.Italic = true;
  EXPECT_EQ(TextToRtf("A\r\nB\u20ac", options),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Odd \\{Font\\}\\\\;}}\r\n"
            "\\pard\\b\\i\\f0\\fs24 A\\par\r\n\\b\\i\\f0\\fs24 B\\u8364\\'3f}");
  // A symbol font uses character set 2; an empty line writes nothing but
  // its break, and the last line gets one only when asked.
  options = {};
  options.FontName = "Sym";
  options.Symbol = true;
  options.FontSize = 10;
  options.NewLineAfterLast = true;
  EXPECT_EQ(TextToRtf("x\n\ny", options),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset2 Sym;}}\r\n"
            "\\pard\\f0\\fs20 x\\par\r\n\\par\r\n\\f0\\fs20 y\\par\r\n}");
}

TEST(RtfWriter, FontListGivesOneIdPerFontAndCharset) {
  TRtfFontInfoList fonts;
  EXPECT_EQ(fonts.GetFontInfoId("A", 0), 0);
  EXPECT_EQ(fonts.GetFontInfoId("B", 0), 1);
  EXPECT_EQ(fonts.GetFontInfoId("A", 2), 2);
  EXPECT_EQ(fonts.GetFontInfoId("A", 0), 0);
  EXPECT_EQ(fonts.Count(), 3);
  EXPECT_EQ(fonts.FontTable(), "{\\f0\\fnil\\fcharset0 A;}{\\f1\\fnil\\fcharset0 B;}{\\f2\\fnil\\fcharset2 A;}");
}

}  // namespace
}  // namespace vc
