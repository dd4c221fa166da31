// The sketch layer: strokes, the Shift axis lock, brush widths at their
// limits, undo of the last stroke, and the drawing (a one-point stroke as a
// round dot, the eraser over earlier ink).

#include <QImage>
#include <QPainter>

#include "editor/qt/free_draw.h"
#include "editor_qt/painter_test_support.h"

namespace vc::testing {
namespace {

TEST(FreeDraw, StrokesAndTheShiftLock) {
  TFreeDrawLayer layer;
  int changes = 0;
  layer.fOnChange = [&] { ++changes; };
  EXPECT_TRUE(layer.IsEmpty());
  layer.Move(1, 1, false);  // no stroke yet: nothing
  EXPECT_EQ(changes, 0);

  layer.Start(100, 100, 20, true);
  layer.Move(110, 103, true);  // locks horizontally
  layer.Move(120, 150, true);
  layer.Move(130, 160, false);  // Shift released: free again
  layer.Move(130, 160, true);   // no move yet: still free
  layer.Move(131, 190, true);   // locks vertically
  const auto& pts = layer.CurrentStroke()->Points();
  ASSERT_EQ(pts.size(), 6u);
  EXPECT_EQ(pts[1].Y, 100);
  EXPECT_EQ(pts[2].Y, 100);
  EXPECT_EQ(pts[2].X, 120);
  EXPECT_EQ(pts[3].Y, 160);
  EXPECT_EQ(pts[5].X, 130);
  EXPECT_EQ(pts[5].Y, 190);
  EXPECT_EQ(changes, 6);

  layer.RemoveLastStroke();
  EXPECT_TRUE(layer.IsEmpty());
  layer.Move(5, 5, false);  // the current stroke went with it
  EXPECT_TRUE(layer.IsEmpty());
  layer.RemoveLastStroke();  // empty: nothing, still told
  layer.Start(0, 0, 1, true);
  layer.Start(0, 0, 512, false);
  layer.Clear();
  EXPECT_TRUE(layer.IsEmpty());
  EXPECT_EQ(layer.CurrentStroke(), nullptr);
}

TEST(FreeDraw, BrushWidthsStayInRange) {
  TFreeDrawLayer layer;
  int changes = 0;
  layer.fOnChange = [&] { ++changes; };
  layer.Start(0, 0, 512, true);
  layer.Start(0, 0, 1, true);
  changes = 0;
  layer.fBrushWidth = 512;
  layer.GlobalInc();
  EXPECT_EQ(layer.fBrushWidth, 512);
  EXPECT_EQ(layer.Strokes().Items(0).BrushWidth(), 512);
  EXPECT_EQ(layer.Strokes().Items(1).BrushWidth(), 2);
  layer.fBrushWidth = 1;
  layer.GlobalDec();
  layer.GlobalDec();
  EXPECT_EQ(layer.fBrushWidth, 1);
  EXPECT_EQ(layer.Strokes().Items(0).BrushWidth(), 510);
  EXPECT_EQ(layer.Strokes().Items(1).BrushWidth(), 1);
  EXPECT_EQ(changes, 0);
}

TEST(FreeDraw, DotsAndTheEraser) {
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  TFreeDrawLayer layer;
  // Units map to pixels at scale 2 from scroll (0, -100): x 2x, y 2(100 - y).
  layer.Start(25, 75, 20, true);  // a dot of 40 px at (50, 50)
  layer.Start(60, 75, 20, true);  // an ink line from (120, 50) to (180, 50)
  layer.Move(90, 75, false);
  layer.Start(75, 75, 6, false);  // an eraser dot of 12 px at (150, 50)
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    layer.DrawFMX(p, TCoordinatePoint{0, -100}, 2.0, 0xFFFFFFFF, 0xFF000000);
  }
  SaveFrame(image, "vc-free-draw.png");
  auto px = [&](int x, int y) { return PixelAt(image, x, y); };
  // The dot is round: its centre and its edge in the middle are ink, its
  // bounding box's corner is not.
  EXPECT_EQ(px(50, 50), 0xFF000000u);
  EXPECT_EQ(px(50, 32), 0xFF000000u);
  EXPECT_EQ(px(32, 50), 0xFF000000u);
  EXPECT_EQ(px(33, 33), 0xFFFFFFFFu);
  EXPECT_EQ(px(50, 75), 0xFFFFFFFFu);
  // The line with round caps, and the eraser's hole in it.
  EXPECT_EQ(px(130, 50), 0xFF000000u);
  EXPECT_EQ(px(185, 50), 0xFF000000u);
  EXPECT_EQ(px(150, 50), 0xFFFFFFFFu);
  EXPECT_EQ(px(150, 62), 0xFF000000u);
}

}  // namespace
}  // namespace vc::testing
