// The sketch's picture for tracing: its size and scale at 1000 units per
// em, ink and eraser strokes, and a trace of it by the real tracer coming
// back where the strokes were drawn in font units.

#include <QImage>

#include <algorithm>

#include "editor/qt/free_draw.h"
#include "editor/qt/free_draw_commit.h"
#include "editor_qt/painter_test_support.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "tools/qt/graphics_utils_ex.h"

namespace vc::testing {
namespace {

bool Ink(const QImage& aImage, int aX, int aY) { return qGray(aImage.pixel(aX, aY)) < 64; }

TEST(FreeDrawCommit, PictureOfTheSketchAtOneThousandUnitsPerEm) {
  TFreeDrawLayer sketch;
  int calls = 0;
  EXPECT_FALSE(CommitFreeDrawSketch(sketch, 1000, [&](const QImage&, double, const TPoint&) { ++calls; }));
  EXPECT_EQ(calls, 0);

  // A stroke from (100, 200) to (400, 200), 40 units wide; an eraser dot
  // at (250, 200) 20 units wide.
  sketch.Start(100, 200, 40, true);
  sketch.Move(400, 200, false);
  sketch.Start(250, 200, 20, false);
  QImage picture;
  double multiplier = 0;
  TPoint position;
  EXPECT_TRUE(CommitFreeDrawSketch(sketch, 1000, [&](const QImage& aPicture, double aMultiplier, const TPoint& aPos) {
    picture = aPicture;
    multiplier = aMultiplier;
    position = aPos;
  }));
  ASSERT_EQ(picture.width(), 1044);
  ASSERT_EQ(picture.height(), 1044);
  EXPECT_DOUBLE_EQ(multiplier, 1.9);
  EXPECT_EQ(position.X, -496);
  EXPECT_EQ(position.Y, -496);
  // Units (x, y) sit at pixel ((x + 496) / 1.9, (1488 - y) / 1.9).
  auto px = [](double x) { return int((x + 496) / 1.9); };
  auto py = [](double y) { return int((1488 - y) / 1.9); };
  EXPECT_TRUE(Ink(picture, px(150), py(200)));
  EXPECT_TRUE(Ink(picture, px(350), py(210)));
  EXPECT_FALSE(Ink(picture, px(250), py(200)));  // erased
  EXPECT_FALSE(Ink(picture, px(150), py(240)));  // outside the brush
  EXPECT_FALSE(Ink(picture, px(0), py(0)));
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
  SaveFrame(picture, "vc-free-draw-commit.png");
}

// The picture traced with the settings the document uses for the sketch
// (threshold 192, no resize, smoothing or erosion, the picture's lower left
// at (-A, -A)) gives contours around the drawn stroke.
TEST(FreeDrawCommit, TracedSketchLandsOnTheStroke) {
  TFreeDrawLayer sketch;
  sketch.Start(100, 200, 40, true);
  sketch.Move(400, 200, false);
  sketch.Move(400, 600, false);
  TBitmapToContours tracer;
  ASSERT_TRUE(CommitFreeDrawSketch(sketch, 1000, [&](const QImage& aPicture, double aMultiplier, const TPoint& aPos) {
    tracer.ConversionBitmapOrg() = BitmapFromImageOnWhite(aPicture);
    tracer.SetResize(1.0);
    tracer.SetErode(0);
    tracer.SetThreshold(192);
    tracer.SetSmoothFilter(0);
    tracer.SetPixelTrace(false);
    tracer.SetInvertBitmap(false);
    tracer.SetMultiplier(aMultiplier);
    tracer.SetGlyphPosition(aPos);
    tracer.SetBitmapPositionOrigin(TBitmapPositionOrigin::bpoLeftBottom);
    tracer.SetBitmapPositionType(TBitmapPositionType::bptImage);
  }));
  ASSERT_EQ(tracer.ExecuteWithoutMultiThreadingEx(), TProgressThreadState::tfCompleted) << tracer.ErrorText();
  TOutlineContours& contours = tracer.Contours();
  ASSERT_GE(contours.Count(), 1);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (int32_t c = 0; c < contours.Count(); ++c)
    for (int32_t i = 0; i < contours[c]->Count(); ++i) {
      const TCoordinatePoint p = (*contours[c])[i]->Coordinate;
      x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    }
  // The stroke's ink box is 80 .. 420 x 180 .. 620 (half the brush each
  // side); a pixel is 1.9 units, so a few units of slack.
  EXPECT_NEAR(x0, 80, 6);
  EXPECT_NEAR(x1, 420, 6);
  EXPECT_NEAR(y0, 180, 6);
  EXPECT_NEAR(y1, 620, 6);
}

}  // namespace
}  // namespace vc::testing
