/*
 * Checks that a value format word, its text, its record size and its set form agree: each of the
 * low eight bits adds one name and two bytes.
 */
#include "layout/otspec_gpos.h"

#include <gtest/gtest.h>

namespace vc {
namespace {

TEST(ValueFormat, NamesAndRecordSizes) {
  // 0x0011 sets bits 0 and 4, giving two names and 2 * 2 = 4 bytes.
  const struct {
    uint16_t Format;
    const char* Text;
    int Size;
  } cases[] = {
      {0x0000, "[]", 0},
      {0x0005, "[XPlacement,XAdvance]", 4},
      {0x0011, "[XPlacement,XPlaDevice]", 4},
      {0x0044, "[XAdvance,XAdvDevice]", 4},
      {0x00FF, "[XPlacement,YPlacement,XAdvance,YAdvance,XPlaDevice,YPlaDevice,XAdvDevice,YAdvDevice]", 16},
      {0xFF08, "[YAdvance]", 2},  // bits above 7 are neither named nor sized
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueFormatToString(c.Format), c.Text) << c.Format;
    EXPECT_EQ(ValueRecordSize(c.Format), c.Size) << c.Format;
  }
}

TEST(ValueFormat, SetIsTheWord) {
  const TValueFormats formats{TValueFormat::vfXAdvance, TValueFormat::vfXAdvDevice};
  EXPECT_EQ(ValueFormatsToWord(formats), 0x0044);
  EXPECT_EQ(ValueFormatsFromWord(0x0044), formats);
  // Bit 8 survives this conversion, though text and size leave it out.
  EXPECT_EQ(ValueFormatsToWord(TValueFormats{TValueFormat::vfReserved}), 0x0100);
}

}  // namespace
}  // namespace vc
