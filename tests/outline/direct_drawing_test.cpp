// The direct outline painter, probed pixel by pixel: the transform, pen
// widths, the fill and stroke rules of the outline modes, open contours,
// background tags, metric guides, bars, point markers, SVG documents, and
// the image helpers and bitmap pool.

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "outline/glyph_layer_selection.h"
#include "outline/qt/bitmap_pool.h"
#include "outline/qt/direct_drawing.h"
#include "outline_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {
namespace {

using testing::MakeContour;
using BC = TBezierCurve;

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF,
                   kGreen = 0xFF00FF00;

QImage Blank(int w = 100, int h = 100, uint32_t aColor = kWhite) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromRgba(aColor));
  return image;
}

uint32_t At(const QImage& aImage, int x, int y) { return aImage.pixel(x, y); }

// An edge pixel of a red (or blue) line over white: partly covered.
bool Tinted(uint32_t aPixel, uint32_t aColor) {
  if (aPixel == kWhite) return false;
  if (aColor == kRed) return qRed(aPixel) == 255 && qGreen(aPixel) < 255;
  return qBlue(aPixel) == 255 && qRed(aPixel) < 255;
}

// Options that draw nothing but what a case switches on.
TOutlineDrawOptions Plain(TGlyphOutlineMode aMode = TGlyphOutlineMode::gomFMX_Winding) {
  TOutlineDrawOptions o;
  o.GlyphOutlineMode = aMode;
  o.FillColor = kBlack;
  o.LineColor = kRed;
  o.NodeColor = kBlue;
  o.PenWidth = 1;
  o.StrokeWidth = 1;
  return o;
}

// Font units are image pixels, y up from the image's bottom edge.
TOutlinePositionScaleTransformData Pixels(int aHeight = 100) {
  TOutlinePositionScaleTransformData d;
  d.Origin = {0, static_cast<float>(aHeight)};
  return d;
}

TEST(DirectDrawing, TransformAndPenWidths) {
  const TCoordinatePoint a = TransformPoint(DefaultOutlinePosition.Matrix(), {10, 20});
  EXPECT_EQ(a.X, 10);
  EXPECT_EQ(a.Y, -20);
  TOutlinePositionScaleTransformData d;
  d.Origin = {100, 200};
  d.Scale = 0.5;
  const TCoordinatePoint b = TransformPoint(d.Matrix(), {10, 20});
  EXPECT_EQ(b.X, 105);
  EXPECT_EQ(b.Y, 190);

  struct TCase {
    float Width;
    double Scale;
    float Expected;
  };
  for (const TCase& c : std::vector<TCase>{{2, 0.1, 1}, {2, 0.2, 1.6f}, {0.5, 1, 1}, {3, 1, 3}, {3, 0.25, 3}}) {
    d.Scale = c.Scale;
    EXPECT_FLOAT_EQ(ScaledPenWidth(c.Width, d), c.Expected) << c.Width << " at " << c.Scale;
  }
}

TEST(DirectDrawing, InvalidModeRaisesBeforeAnEmptyImageIsSkipped) {
  TOutlineElements list(nullptr);
  list.AddPath(MakeContour(BC::bcQuadraticTTF, {{10, 10, true}, {10, 90, true}, {90, 90, true}, {90, 10, true}}));
  QImage empty(0, 40, QImage::Format_ARGB32_Premultiplied);
  TOutlineCanvas emptyCanvas(empty);
  TOutlineDrawOptions o = Plain();
  o.FillOutline = true;
  EXPECT_NO_THROW(DrawElementsOnCanvas(emptyCanvas, list, o, Pixels()));
  o.GlyphOutlineMode = TGlyphOutlineMode::gomNotInitialized;
  try {
    DrawElementsOnCanvas(emptyCanvas, list, o, Pixels());
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid GlyphOutlineMode");
  }
  QImage image = Blank();
  TOutlineCanvas canvas(image);
  EXPECT_THROW(DrawElementsOnCanvas(canvas, list, o, Pixels()), Exception);
  EXPECT_EQ(At(image, 50, 50), kWhite);
}

// A closed box (10..40) and an open box-shaped path (60..90), both 10..90
// high, and two nested boxes of the same direction at the left.
class Outlines : public ::testing::Test {
protected:
  void SetUp() override {
    fList.AddPath(MakeContour(BC::bcQuadraticTTF, {{10, 10, true}, {10, 90, true}, {40, 90, true}, {40, 10, true}}));
    fList.AddPath(
        MakeContour(BC::bcQuadraticTTF, {{60, 10, true}, {60, 90, true}, {90, 90, true}, {90, 10, true}}, false));
  }
  QImage Draw(const TOutlineDrawOptions& aOptions) {
    QImage image = Blank();
    TOutlineCanvas canvas(image);
    DrawElementsOnCanvas(canvas, fList, aOptions, Pixels());
    return image;
  }
  TOutlineElements fList{nullptr};
};

TEST_F(Outlines, FillsAndStrokesByModeAndOpenContourMode) {
  constexpr uint32_t kHairline = 1;
  struct TCase {
    const char* Name;
    TGlyphOutlineMode Mode;
    bool Fill, Line, Edit;
    TOpenContourMode Open;
    uint32_t ClosedInside, ClosedEdge, OpenInside, OpenEdge;
  };
  using M = TGlyphOutlineMode;
  using O = TOpenContourMode;
  const std::vector<TCase> cases = {
      {"winding, open contour closed", M::gomFMX_Winding, true, false, false, O::ocmClose, kBlack, kBlack, kBlack,
       kBlack},
      {"winding, open contour as a hairline", M::gomFMX_Winding, true, false, false, O::ocmOpen, kBlack, kBlack, kWhite,
       kHairline},
      {"alternate, open contour excluded", M::gomFMX_Alternate, true, false, false, O::ocmExclude, kBlack, kBlack,
       kWhite, kHairline},
      {"edit mode without line: open contour not drawn", M::gomFMX_Winding, true, false, true, O::ocmOpen, kBlack,
       kBlack, kWhite, kWhite},
      {"edit mode with line: both outlined", M::gomFMX_Winding, true, true, true, O::ocmOpen, kBlack, kRed, kWhite,
       kRed},
      {"line only", M::gomFMX_Winding, false, true, false, O::ocmOpen, kWhite, kRed, kWhite, kWhite},
      {"open-contours mode strokes both in the fill colour", M::gomFMX_OpenContours, true, false, false, O::ocmClose,
       kWhite, kBlack, kWhite, kBlack},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOutlineDrawOptions o = Plain(c.Mode);
    o.FillOutline = c.Fill;
    o.DrawLine = c.Line;
    o.EditMode = c.Edit;
    o.OpenContourMode = c.Open;
    o.PenWidth = 3;
    o.StrokeWidth = 3;
    const QImage image = Draw(o);
    EXPECT_EQ(At(image, 25, 50), c.ClosedInside);
    EXPECT_EQ(At(image, 10, 50), c.ClosedEdge);
    EXPECT_EQ(At(image, 75, 50), c.OpenInside);
    if (c.OpenEdge == kHairline)
      EXPECT_TRUE(Tinted(At(image, 60, 50), kRed)) << std::hex << At(image, 60, 50);  // 1 px across the edge
    else
      EXPECT_EQ(At(image, 60, 50), c.OpenEdge);
  }
}

TEST(DirectDrawing, FillRuleFollowsTheMode) {
  TOutlineElements list(nullptr);
  list.AddPath(MakeContour(BC::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}));
  list.AddPath(MakeContour(BC::bcQuadraticTTF, {{30, 30, true}, {30, 70, true}, {70, 70, true}, {70, 30, true}}));
  for (auto [mode, inner] : std::vector<std::pair<TGlyphOutlineMode, uint32_t>>{
           {TGlyphOutlineMode::gomFMX_Winding, kBlack}, {TGlyphOutlineMode::gomFMX_Alternate, kWhite}}) {
    QImage image = Blank();
    TOutlineCanvas canvas(image);
    TOutlineDrawOptions o = Plain(mode);
    o.FillOutline = true;
    DrawElementsOnCanvas(canvas, list, o, Pixels());
    EXPECT_EQ(At(image, 50, 50), inner);
    EXPECT_EQ(At(image, 15, 50), kBlack);
  }
}

TEST(DirectDrawing, BackgroundAndLayerTags) {
  struct TCase {
    bool Include;
    uint32_t Glyph, Layer;
    uint32_t Left, Right;
  };
  const std::vector<TCase> cases = {
      {true, kRed, kBlue, kRed, kBlue},
      {true, 0, kBlue, kGreen, kBlue},
      {false, 0, kBlue, kGreen, kGreen},
      {false, kRed, kBlue, kRed, kRed},
  };
  for (const TCase& c : cases) {
    QImage image = Blank(40, 10, kWhite);
    TOutlineCanvas canvas(image);
    TOutlineDrawOptions o = Plain();
    o.FillBackground = true;
    o.BackgroundColor = kGreen;
    o.IncludeLayerTag = c.Include;
    o.GlyphTagColor = c.Glyph;
    o.LayerTagColor = c.Layer;
    DrawCanvasBackground(canvas, o);
    EXPECT_EQ(At(image, 5, 5), c.Left) << c.Include << " " << c.Glyph;
    EXPECT_EQ(At(image, 35, 5), c.Right) << c.Include << " " << c.Glyph;
  }
  // Without FillBackground nothing is painted; a transparent background
  // replaces what was there.
  QImage image = Blank(10, 10, kRed);
  TOutlineCanvas canvas(image);
  TOutlineDrawOptions o = Plain();
  DrawCanvasBackground(canvas, o);
  EXPECT_EQ(At(image, 5, 5), kRed);
  o.FillBackground = true;
  o.BackgroundColor = 0;
  DrawCanvasBackground(canvas, o);
  EXPECT_EQ(At(image, 5, 5), 0u);
}

TEST(DirectDrawing, MetricGuides) {
  TOutlineDrawOptions o = Plain();
  o.FillBackground = true;
  o.BackgroundColor = kWhite;
  o.ShowMetrics = true;
  o.LineColor = kBlack;
  TOutlinePositionScaleTransformData d;
  d.Origin = {20, 60};

  // With an advance: the areas left of the origin and right of the advance
  // are shaded (the background darkened by 30 at 40 %); the baseline is drawn.
  o.AdvanceWidth = 50;
  QImage image = Blank();
  TOutlineCanvas canvas(image);
  DrawOutlineBackgroundOnCanvas(canvas, o, d);
  const int shade = 255 - 12;  // 0.4 * 225 + 0.6 * 255
  EXPECT_NEAR(qRed(At(image, 10, 20)), shade, 1);
  EXPECT_NEAR(qRed(At(image, 90, 20)), shade, 1);
  EXPECT_EQ(At(image, 45, 20), kWhite);
  EXPECT_LT(qRed(At(image, 45, 59)), 255);  // the baseline's faint 0.1-pixel line

  // Slanted by -45 degrees (an italic angle leaning forward), the left
  // edge leans right above the baseline.
  o.SlantAngle = -45;
  image = Blank();
  DrawOutlineBackgroundOnCanvas(canvas, o, d);
  EXPECT_EQ(At(image, 30, 75), kWhite);            // 15 px below the baseline the edge is at x = 5
  EXPECT_NEAR(qRed(At(image, 30, 20)), shade, 1);  // 40 px above it at x = 60

  // Without an advance: a faint wash over everything.
  o.SlantAngle = 0;
  o.AdvanceWidth = 0;
  image = Blank();
  DrawOutlineBackgroundOnCanvas(canvas, o, d);
  EXPECT_NEAR(qRed(At(image, 50, 20)), 255 * 0.96, 1);
  EXPECT_NEAR(qRed(At(image, 5, 20)), 255 * 0.96, 1);
}

TEST(DirectDrawing, BarsAndPointMarkers) {
  TOutlineElements list(nullptr);
  list.AddPath(MakeContour(BC::bcQuadraticTTF, {{10, 10, true}, {10, 50, false}, {50, 50, true}}, false));
  TOutlineDrawOptions o = Plain();
  o.ShowUnderline = true;
  o.UnderlinePosition = 90;
  o.UnderlineThickness = 10;
  o.ShowStrikethrough = true;
  o.StrikethroughPosition = 70;
  o.StrikethroughSize = 4;
  o.AdvanceWidth = 60;
  o.ShowNodes = true;
  o.NodeRadiusOn = 3;
  o.NodeRadiusOff = 1;
  QImage image = Blank();
  TOutlineCanvas canvas(image);
  DrawElementsOnCanvas(canvas, list, o, Pixels());
  EXPECT_EQ(At(image, 30, 15), kRed);  // underline rows 10..20 (y up 80..90)
  EXPECT_EQ(At(image, 65, 15), kWhite);  // beyond the advance
  EXPECT_EQ(At(image, 30, 32), kRed);  // strikethrough rows 30..34
  EXPECT_EQ(At(image, 30, 36), kWhite);
  EXPECT_EQ(At(image, 10, 90), kBlue);  // on-curve marker at (10, 90), radius 3
  EXPECT_TRUE(Tinted(At(image, 12, 91), kBlue));
  EXPECT_EQ(At(image, 12, 50), kWhite);  // the off-curve marker at (10, 50) has radius 1
  EXPECT_TRUE(Tinted(At(image, 10, 50), kBlue));
  EXPECT_EQ(At(image, 10, 70), kWhite);  // nothing fills or strokes the open path
}

TEST_F(Outlines, SelectedElementsOnly) {
  TOutlineDrawOptions o = Plain();
  o.FillOutline = true;
  o.OpenContourMode = TOpenContourMode::ocmClose;
  o.ShowNodes = true;
  o.NodeRadiusOn = 2;
  TElementSelection selection;
  selection.AddSelection(1);
  selection.AddSelection(7);
  QImage image = Blank();
  TOutlineCanvas canvas(image);
  DrawSelectedElements(canvas, fList, selection, o, Pixels());
  EXPECT_EQ(At(image, 25, 50), kWhite);
  EXPECT_EQ(At(image, 75, 50), kBlack);
  EXPECT_EQ(At(image, 10, 90), kBlue);  // markers cover every path
}

TEST(DirectDrawing, SvgDocumentsAreDrawnWithoutOutsideReferences) {
  auto draw = [](const std::string& aSvg, QImage& aImage) {
    TMemoryStream stream;
    stream.WriteBuffer(aSvg.data(), static_cast<int64_t>(aSvg.size()));
    stream.SetPosition(0);
    TOutlineCanvas canvas(aImage);
    TOutlinePositionScaleTransformData d;
    d.Origin = {0, 100};
    d.Scale = 0.1;
    return DrawSvgDocumentDirect(canvas, stream, 1000, Plain(), d);
  };
  QImage image = Blank();
  // A red square from (100, -600) to (500, -200) in glyph units: pixels
  // 10..50 across, 40..80 down.
  EXPECT_TRUE(draw("<svg xmlns='http://www.w3.org/2000/svg'><rect x='100' y='-600' width='400' height='400' "
                   "fill='red'/></svg>",
                   image));
  EXPECT_EQ(At(image, 30, 60), kRed);
  EXPECT_EQ(At(image, 30, 90), kWhite);

  // An image from a file is not loaded, one from data is.
  QImage file(4, 4, QImage::Format_ARGB32);
  file.fill(Qt::red);
  const std::string tmp = ::testing::TempDir() + "/svg_reference.png";
  ASSERT_TRUE(file.save(QString::fromStdString(tmp)));
  image = Blank();
  EXPECT_TRUE(draw("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
                   "<image x='0' y='-1000' width='1000' height='1000' xlink:href='file://" +
                       tmp + "'/><image x='0' y='-1000' width='1000' height='1000' href='" + tmp + "'/></svg>",
                   image));
  EXPECT_EQ(At(image, 50, 50), kWhite);

  image = Blank();
  EXPECT_FALSE(draw("<svg><rect", image));
  EXPECT_FALSE(draw("", image));
  EXPECT_EQ(At(image, 50, 50), kWhite);
}

TEST(DirectDrawing, ImageHelpers) {
  // Copies need a source with pixels.
  QImage empty(0, 5, QImage::Format_ARGB32_Premultiplied);
  QImage target = Blank(3, 3, kRed);
  EXPECT_FALSE(CopyBitmapPixels(empty, target, true));
  EXPECT_EQ(target.size(), QSize(3, 3));
  EXPECT_EQ(At(target, 1, 1), kRed);
  QImage source = Blank(4, 2, kBlue);
  EXPECT_TRUE(CopyBitmapPixels(source, target, true));
  EXPECT_EQ(target.size(), QSize(4, 2));
  EXPECT_EQ(At(target, 3, 1), kBlue);
  QImage back;
  EXPECT_TRUE(CopyBitmapPixels(back, source, false));
  EXPECT_EQ(back.size(), QSize(4, 2));

  // A reduction by 3 takes the mean of each 3 x 3 block.
  QImage big = Blank(6, 3, kWhite);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) big.setPixel(x, y, (x + y) % 2 ? kBlack : kWhite);
  QImage small = Blank(2, 1, kRed);
  ResampleBitmap(small, big);
  EXPECT_EQ(qRed(At(small, 0, 0)), (5 * 255 + 4) / 9);
  EXPECT_EQ(At(small, 1, 0), kWhite);

  EXPECT_EQ(OffsetRectByHalfPen(QRectF(10, 10, 5, 5), 2), QRectF(9, 9, 5, 5));
  EXPECT_EQ(OffsetPointByHalfPen(QPointF(1, 1), 1), QPointF(0.5, 0.5));
  WarmUpDirectDrawing();
}

TEST(BitmapPool, ReusesBySizeAndRecencyAndTrimsWhenFull) {
  TBitmapPool pool;
  std::vector<QImage*> locked;
  for (int i = 0; i < 16; ++i) locked.push_back(pool.LockBitmapBySize(10 + i, 10));
  EXPECT_EQ(pool.Count(), 16);
  QImage* extra = pool.LockBitmapBySize(10, 10);  // every object locked: a 17th
  EXPECT_EQ(pool.Count(), 17);
  for (QImage* b : locked) pool.UnlockBitmap(b);
  pool.UnlockBitmap(extra);
  QImage outside(5, 5, QImage::Format_ARGB32_Premultiplied);
  pool.UnlockBitmap(&outside);  // not pooled: nothing changes
  EXPECT_EQ(pool.LockedCount(), 0);

  // The next request trims to 15 unlocked objects, then finds its size.
  QImage* again = pool.LockBitmapBySize(25, 10);
  EXPECT_EQ(pool.Count(), 15);
  EXPECT_EQ(again, locked[15]);
  EXPECT_EQ(again->size(), QSize(25, 10));
  pool.UnlockBitmap(again);
  // A new size: a new object while below the limit.
  QImage* fresh = pool.LockBitmapBySize(99, 99);
  EXPECT_EQ(pool.Count(), 16);
  pool.UnlockBitmap(fresh);
  // Full and no such size: the least recently used available one resized.
  QImage* resized = pool.LockBitmapBySize(7, 7);
  EXPECT_EQ(pool.Count(), 16);
  EXPECT_EQ(resized->size(), QSize(7, 7));
  EXPECT_NE(resized, fresh);
  EXPECT_NE(resized, again);
  pool.UnlockBitmap(resized);
}

TEST(BitmapPool, SixteenThreadsShareThePool) {
  TBitmapPool pool;
  std::atomic<int> overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        TPooledBitmap bitmap(pool, 8 + (i + t) % 5, 8);
        QImage& image = bitmap.Image();
        const QRgb mark = qRgba(t, i % 256, 0, 255);
        image.fill(mark);
        std::this_thread::yield();
        if (image.pixel(3, 3) != mark) ++overlaps;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(pool.LockedCount(), 0);
}

}  // namespace
}  // namespace vc
