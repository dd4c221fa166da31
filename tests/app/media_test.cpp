// The shared text styles and the glyph canvas's indicator list.

#include <gtest/gtest.h>

#include <QFont>

#include "app/media/datamodule_resources.h"
#include "app/media/dmfmx_unit.h"

namespace vc {
namespace {

// Builds the two shared resource modules and checks their contents against values written out
// here. Each test makes its module as a local object and first checks that the global pointer
// refers to it, then walks through the styles or pictures by index.
TEST(ResourceModule, SevenStylesInTheMessageFont) {
  TResourceModule module("DejaVu Sans");
  EXPECT_EQ(ResourceModule, &module);
  struct TExpected {
    int Size;
    QColor Color;
    bool Bold, Italic, Underline;
  };
  // Row i is style i, so the rows must keep the module's order and there must be one for each of
  // the seven styles.
  const TExpected expected[] = {
      {10, Qt::black, false, false, false},         {16, Qt::black, true, false, false},
      {12, QColor(0, 0, 0x80), true, false, false}, {12, QColor(0x80, 0, 0), false, true, false},
      {10, Qt::blue, false, false, true},           {12, Qt::blue, false, true, true},
      {4, QColor(0, 0, 0x80), false, false, false},
  };
  for (int i = 0; i < TResourceModule::kStyleCount; ++i) {
    const QTextCharFormat& f = module.TextStyle(i);
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"DejaVu Sans"}) << i;
    EXPECT_EQ(f.fontPointSize(), expected[i].Size) << i;
    EXPECT_EQ(f.foreground().color(), expected[i].Color) << i;
    EXPECT_EQ(f.fontWeight() == QFont::Bold, expected[i].Bold) << i;
    EXPECT_EQ(f.fontItalic(), expected[i].Italic) << i;
    EXPECT_EQ(f.fontUnderline(), expected[i].Underline) << i;
  }
  EXPECT_EQ(module.Background(), QColor(Qt::white));
}

TEST(DMFMX, NineteenIndicatorsInThreeSizes) {
  TDMFMX module;
  EXPECT_EQ(DMFMX, &module);
  for (const int size : {16, 24, 32}) {
    EXPECT_EQ(module.ilIndicators(size).Count(), 19);
    for (int i = 0; i < TDMFMX::kCount; ++i) {
      // Indices 12 to 14 have no picture in any of the three sizes, and the two arrows have one at
      // 16 only; a null pixmap is the right answer there.
      const bool reserved = i >= 12 && i <= 14;
      const bool arrows = i == indicators::kMetricsMovableHorizontal || i == indicators::kMetricsMovableVertical;
      const QPixmap picture = module.Picture(i, size);
      if (reserved || (arrows && size != 16)) {
        EXPECT_TRUE(picture.isNull()) << i << " at " << size;
        continue;
      }
      ASSERT_FALSE(picture.isNull()) << i << " at " << size;
      EXPECT_EQ(picture.size(), QSize(size, size));
      // Something is drawn: not every pixel is transparent.
      const QImage image = picture.toImage();
      bool drawn = false;
      for (int y = 0; y < size && !drawn; ++y)
        for (int x = 0; x < size && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
      EXPECT_TRUE(drawn) << i << " at " << size;
    }
  }
  // The 19 indicators have the indices 0 to 18, so 19 is the first past the end and has to give a
  // null picture.
  EXPECT_TRUE(module.Picture(19, 16).isNull());
}

}  // namespace
}  // namespace vc
