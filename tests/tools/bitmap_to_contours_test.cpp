// The tracer on small drawn images: the staircase rules, the fit of straight
// sides, directions of holes, thresholds, smoothing kernels, erosion and
// dilation, placement for every origin, hostile settings and sizes, and the
// same shapes traced alike wherever they lie in the image.

#include "tools/bitmap_to_contours_conversion_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <tuple>

namespace vc {
namespace {

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

TBitmap32 Image(int32_t w, int32_t h, const std::function<bool(int32_t x, int32_t y)>& aInk,
                uint32_t aInkColor = kBlack, uint32_t aBackground = kWhite) {
  TBitmap32 b(w, h, aBackground);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (aInk(x, y)) b.SetPixel(x, y, aInkColor);
  return b;
}

struct TTrace {
  TProgressThreadState State;
  std::vector<std::vector<TCoordinatePoint>> Contours;  // on-curve and off-curve points
  std::vector<std::vector<bool>> OnCurve;
  TDoubleRect Box;
};

TTrace Trace(const TBitmap32& aImage, const std::function<void(TBitmapToContours&)>& aSetup = nullptr) {
  TBitmapToContours tracer;
  tracer.ConversionBitmapOrg() = aImage;
  tracer.SetMultiplier(1);
  if (aSetup) aSetup(tracer);
  TTrace out{tracer.ExecuteWithoutMultiThreadingEx(), {}, {}, tracer.CountoursBoundingRectangle()};
  for (int32_t c = 0; c < tracer.Contours().Count(); ++c) {
    TContour* contour = tracer.Contours().Items(c);
    out.Contours.emplace_back();
    out.OnCurve.emplace_back();
    for (int32_t i = 0; i < contour->Count(); ++i) {
      out.Contours.back().push_back(contour->Items(i)->Coordinate);
      out.OnCurve.back().push_back(contour->Items(i)->OnCurve);
    }
  }
  return out;
}

double SignedArea(const std::vector<TCoordinatePoint>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& q = p[i];
    const auto& r = p[(i + 1) % p.size()];
    a += q.X * r.Y - r.X * q.Y;
  }
  return a / 2;
}

// The area the contour encloses, its quadratic curves included (each adds
// two thirds of its control triangle to the polygon of its end points).
double CurveArea(const std::vector<TCoordinatePoint>& p, const std::vector<bool>& on) {
  std::vector<TCoordinatePoint> nodes;
  double extra = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    if (!on[i]) continue;
    nodes.push_back(p[i]);
    const size_t j = (i + 1) % p.size();
    if (!on[j]) {
      const auto& a = p[i];
      const auto& c = p[j];
      const auto& b = p[(j + 1) % p.size()];
      extra += 2.0 / 3.0 * ((c.X - a.X) * (b.Y - a.Y) - (b.X - a.X) * (c.Y - a.Y)) / 2;
    }
  }
  return SignedArea(nodes) + extra;
}

auto Pixels = [](TBitmapToContours& t) { t.SetPixelTrace(true); };

TEST(BitmapToContours, StaircaseCases) {
  // A one-pixel dot: four corners; Trace drops it (fewer than six points).
  const TBitmap32 dot = Image(5, 5, [](int x, int y) { return x == 2 && y == 2; });
  EXPECT_TRUE(Trace(dot).Contours.empty());
  const auto kept = Trace(dot, Pixels);
  ASSERT_EQ(kept.Contours.size(), 1u);
  EXPECT_EQ(kept.Contours[0].size(), 4u);

  // Ink in the last row and the last column is traced too.
  EXPECT_EQ(Trace(Image(6, 6, [](int x, int y) { return y == 5 && x >= 1 && x <= 3; }), Pixels).Contours.size(), 1u);
  EXPECT_EQ(Trace(Image(6, 6, [](int x, int y) { return x == 5 && y <= 2; }), Pixels).Contours.size(), 1u);

  // A filled rectangle in Trace mode: its four corners, all on-curve.
  const auto rect = Trace(Image(40, 30, [](int x, int y) { return x >= 5 && x < 25 && y >= 4 && y < 20; }));
  ASSERT_EQ(rect.Contours.size(), 1u);
  ASSERT_EQ(rect.Contours[0].size(), 4u);
  for (bool on : rect.OnCurve[0]) EXPECT_TRUE(on);
  EXPECT_DOUBLE_EQ(std::abs(SignedArea(rect.Contours[0])), 20.0 * 16.0);

  // A ring: outer and inner contour in opposite directions.
  const auto ring = Trace(Image(40, 40, [](int x, int y) {
    const double d = std::hypot(x - 19.5, y - 19.5);
    return d < 15 && d > 8;
  }));
  ASSERT_EQ(ring.Contours.size(), 2u);
  EXPECT_LT(SignedArea(ring.Contours[0]) * SignedArea(ring.Contours[1]), 0);
  // The curves follow the circle: the outer contour encloses what its
  // pixels cover (716 of them).
  EXPECT_NEAR(std::abs(CurveArea(ring.Contours[0], ring.OnCurve[0])), 716, 0.03 * 716);
  EXPECT_LT(ring.Contours[0].size(), 20u);
}

TEST(BitmapToContours, ThresholdInversionAndKernels) {
  // Grey levels 0, 100 and 200 in three columns; a blank page elsewhere.
  const TBitmap32 greys = Image(30, 10, [](int, int) { return false; });
  TBitmap32 g = greys;
  for (int y = 2; y < 8; ++y)
    for (int x = 0; x < 30; ++x) {
      const uint32_t v = x < 10 ? 0 : x < 20 ? 100 : 200;
      if (x % 10 >= 2 && x % 10 < 8) g.SetPixel(x, y, 0xFF000000u | (v << 16) | (v << 8) | v);
    }
  auto inkCount = [&](const TBitmap32& aImage, const std::function<void(TBitmapToContours&)>& aSetup) {
    TBitmapToContours t;
    t.ConversionBitmapOrg() = aImage;
    aSetup(t);
    const TBitmap32& p = t.PreviewContours();
    int n = 0;
    for (uint32_t c : p.Pixels) n += c == kBlack;
    return n;
  };
  EXPECT_EQ(inkCount(g, [](TBitmapToContours& t) { t.SetThreshold(255); }), 300);  // every pixel
  // Pure black reads as grey level 1 over white (the integer grey formula),
  // so threshold 1 keeps only it and threshold 0 nothing.
  EXPECT_EQ(inkCount(g, [](TBitmapToContours& t) { t.SetThreshold(1); }), 36);
  EXPECT_EQ(inkCount(g, [](TBitmapToContours& t) { t.SetThreshold(0); }), 0);
  EXPECT_EQ(inkCount(g, [](TBitmapToContours& t) { t.SetThreshold(150); }), 72);
  // Inverted: white-on-black reads as black-on-white.
  const TBitmap32 negative = Image(20, 20, [](int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 12; },
                                   kWhite, kBlack);
  EXPECT_EQ(inkCount(negative, [](TBitmapToContours& t) { t.SetInvertBitmap(true); }), 64);
  // A checkerboard: no filter keeps its black cells; both kernels average it
  // to light grey, so no ink is left.
  const TBitmap32 checker = Image(16, 16, [](int x, int y) { return (x + y) % 2 == 0; });
  EXPECT_EQ(inkCount(checker, [](TBitmapToContours&) {}), 128);
  EXPECT_EQ(inkCount(checker, [](TBitmapToContours& t) { t.SetSmoothFilter(1); }), 0);
  EXPECT_EQ(inkCount(checker, [](TBitmapToContours& t) { t.SetSmoothFilter(2); }), 0);
  // A solid block keeps its core under both kernels.
  const TBitmap32 block = Image(20, 20, [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15; });
  EXPECT_GE(inkCount(block, [](TBitmapToContours& t) { t.SetSmoothFilter(2); }), 64);
}

TEST(BitmapToContours, ErodeGrowsAndDilateThins) {
  const TBitmap32 bar = Image(30, 30, [](int x, int y) { return x >= 10 && x < 16 && y >= 5 && y < 25; });
  auto width = [&](int erode) {
    const auto t = Trace(bar, [&](TBitmapToContours& tr) {
      tr.SetPixelTrace(true);
      tr.SetErode(erode);
    });
    EXPECT_EQ(t.Contours.size(), 1u) << erode;
    return t.Box.GetWidth();
  };
  EXPECT_EQ(width(0), 6);
  EXPECT_EQ(width(1), 8);  // a pixel on each side
  EXPECT_EQ(width(2), 10);
  EXPECT_EQ(width(-1), 4);
  // Shrinking clears the neighbours of background and inks every cell that
  // has none, so a one-pixel hole's own pixel becomes ink.
  TBitmap32 holed = bar;
  holed.SetPixel(12, 15, kWhite);
  TBitmapToContours t;
  t.ConversionBitmapOrg() = holed;
  t.SetErode(-1);
  const TBitmap32& p = t.PreviewContours();
  EXPECT_EQ(p.Pixel(12, 15), kBlack);
  EXPECT_EQ(p.Pixel(11, 15), kWhite);
  EXPECT_EQ(p.Pixel(14, 10), kBlack);
  EXPECT_EQ(p.Pixel(10, 10), kWhite);
}

TEST(BitmapToContours, PlacementForEveryOrigin) {
  // A 4 x 2 block at (3, 5) of a 10 x 10 image, two font units a pixel.
  const TBitmap32 img = Image(10, 10, [](int x, int y) { return x >= 3 && x < 7 && y >= 5 && y < 7; });
  for (int type = 0; type < 2; ++type)
    for (int origin = 0; origin < 9; ++origin) {
      SCOPED_TRACE(testing::Message() << "type " << type << " origin " << origin);
      const auto t = Trace(img, [&](TBitmapToContours& tr) {
        tr.SetPixelTrace(true);
        tr.SetMultiplier(2);
        tr.SetGlyphPosition({100, 50});
        tr.SetBitmapPositionType(static_cast<TBitmapPositionType>(type));
        tr.SetBitmapPositionOrigin(static_cast<TBitmapPositionOrigin>(origin));
      });
      ASSERT_EQ(t.Contours.size(), 1u);
      double minX = 1e9, minY = 1e9;
      for (const auto& p : t.Contours[0]) minX = std::min(minX, p.X), minY = std::min(minY, p.Y);
      // Upward, in units: the block spans x 6..14 and y 6..10 (page rows
      // 5..7 of a 10-row image, 20 units high).
      const int column = origin % 3, row = origin / 3;
      double left, right, bottom, top;
      if (type == 1) {
        left = 6, right = 14, bottom = 6, top = 10;
      } else {
        left = 0, right = 18, bottom = 0, top = 18;
      }
      const double rx = column == 0 ? left : column == 2 ? right : (left + right) / 2;
      const double ry = row == 0 ? top : row == 2 ? bottom : (top + bottom) / 2;
      EXPECT_DOUBLE_EQ(minX, 100 + 6 - rx);
      EXPECT_DOUBLE_EQ(minY, 50 + 6 - ry);
    }
  // Image positioning, left-bottom: the bottom-left pixel corner of the
  // image lands on the glyph position.
  const auto corner = Trace(Image(4, 3, [](int x, int y) { return x == 0 && y == 2; }), [](TBitmapToContours& t) {
    t.SetPixelTrace(true);
    t.SetGlyphPosition({7, 9});
  });
  ASSERT_EQ(corner.Contours.size(), 1u);
  double minX = 1e9, minY = 1e9;
  for (const auto& p : corner.Contours[0]) minX = std::min(minX, p.X), minY = std::min(minY, p.Y);
  EXPECT_EQ(minX, 7);
  EXPECT_EQ(minY, 9);
}

TEST(BitmapToContours, HostileSettingsAndSizes) {
  const TBitmap32 block = Image(20, 20, [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15; });
  // A run that fails ends in the error state with nothing traced.
  {
    TBitmapToContours t;
    t.ConversionBitmapOrg() = block;
    t.SetMultiplier(1);
    t.OnProgress = [](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
      if (aTitle == "Retrieving Contours" && aPercent == 10) throw std::bad_alloc();
    };
    EXPECT_EQ(t.ExecuteWithoutMultiThreadingEx(), TProgressThreadState::tfError);
    EXPECT_EQ(t.Contours().Count(), 0);
  }
  // Settings that cannot be used are refused before anything runs.
  for (double multiplier : {std::nan(""), double(INFINITY)})
    EXPECT_EQ(Trace(block, [&](TBitmapToContours& t) { t.SetMultiplier(multiplier); }).State,
              TProgressThreadState::tfError);
  for (double resize : {0.0, -1.0, std::nan("")})
    EXPECT_EQ(Trace(block, [&](TBitmapToContours& t) { t.SetResize(resize); }).State, TProgressThreadState::tfError);
  // Huge erosion counts are bounded by the image: everything is ink, or
  // nothing is.
  const auto grown = Trace(block, [](TBitmapToContours& t) {
    t.SetPixelTrace(true);
    t.SetErode(1000000000);
  });
  ASSERT_EQ(grown.Contours.size(), 1u);
  EXPECT_EQ(grown.Box.GetWidth(), 20);
  EXPECT_TRUE(Trace(block, [](TBitmapToContours& t) { t.SetErode(-1000000000); }).Contours.empty());
  // Degenerate images give no contours and no error.
  for (const TBitmap32& b : {TBitmap32(1, 1, kBlack), TBitmap32(0, 5), TBitmap32(5, 0)}) {
    const auto t = Trace(b, Pixels);
    EXPECT_EQ(t.State, TProgressThreadState::tfCompleted);
    EXPECT_LE(t.Contours.size(), 1u);
  }
  // The tracer keeps its own budget: a 400 % zoom of a 3000 x 3000 image
  // traces at the limit (1.3, a 3900-pixel square) instead.
  EXPECT_DOUBLE_EQ(TracingZoomLimit(3000, 3000), 2.5);
  EXPECT_DOUBLE_EQ(TracingZoomLimit(10000, 10000), 0.8);
  EXPECT_DOUBLE_EQ(TracingZoomLimit(4000, 4000), 1.9);
  {
    TBitmapToContours t;
    t.ConversionBitmapOrg() = TBitmap32(4000, 4000);
    t.SetResize(4);
    t.SetMultiplier(1);
    EXPECT_EQ(t.ExecuteWithoutMultiThreadingEx(), TProgressThreadState::tfCompleted);
    EXPECT_EQ(t.SourceWidth(), 7600);
    EXPECT_EQ(t.Contours().Count(), 0);
  }
}

// The ink is kept 64 pixels to a word: shapes that cross the words' edges,
// touch the image's last column or fill whole words give exactly the
// staircases of the same shapes elsewhere, moved by the offset, with every
// filter, and several contours come out in the same order. (The fitted
// curves are left out: their floating-point search may settle apart on
// shapes at other coordinates.)
TEST(BitmapToContours, ShapesTraceAlikeAtEveryOffset) {
  std::mt19937 random(11);
  // Blobs and holes: discs with rings cut out, and noise around them.
  std::vector<std::vector<uint8_t>> shapes;
  constexpr int32_t kSize = 70;
  for (int n = 0; n < 3; ++n) {
    std::vector<uint8_t> s(kSize * kSize);
    const int32_t r = 20 + n * 6;
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x) {
        const int32_t d = (x - 35) * (x - 35) + (y - 35) * (y - 35);
        s[y * kSize + x] = (d < r * r && !(d > 100 && d < 200)) || random() % 23 == 0;
      }
    shapes.push_back(std::move(s));
  }
  const std::function<void(TBitmapToContours&)> settings[] = {
      Pixels,
      [](TBitmapToContours& t) { t.SetPixelTrace(true), t.SetSmoothFilter(1); },
      [](TBitmapToContours& t) { t.SetPixelTrace(true), t.SetSmoothFilter(2); },
      [](TBitmapToContours& t) { t.SetPixelTrace(true), t.SetErode(1); },
      [](TBitmapToContours& t) { t.SetPixelTrace(true), t.SetErode(-1); },
      [](TBitmapToContours& t) { t.SetPixelTrace(true), t.SetErode(3), t.SetSmoothFilter(1); },
  };
  for (size_t k = 0; k < shapes.size(); ++k)
    for (size_t m = 0; m < std::size(settings); ++m) {
      std::vector<std::vector<std::tuple<double, double, bool>>> reference;
      for (int32_t offset : {3, 60, 64, 122, 128 + 58}) {
        SCOPED_TRACE(testing::Message() << "shape " << k << ", setting " << m << ", offset " << offset);
        // Two copies side by side, the second ending at the image's edge.
        const int32_t width = offset + 2 * kSize + 1;
        const TTrace t = Trace(Image(width, kSize + 4,
                                     [&](int32_t x, int32_t y) {
                                       const int32_t sx = (x - offset) % (kSize + 1), sy = y - 2;
                                       return x >= offset && sx < kSize && sy >= 0 && sy < kSize &&
                                              shapes[k][sy * kSize + sx];
                                     }),
                               settings[m]);
        ASSERT_EQ(t.State, TProgressThreadState::tfCompleted);
        std::vector<std::vector<std::tuple<double, double, bool>>> moved;
        for (size_t c = 0; c < t.Contours.size(); ++c) {
          moved.emplace_back();
          for (size_t i = 0; i < t.Contours[c].size(); ++i)
            moved.back().emplace_back(t.Contours[c][i].X - offset, t.Contours[c][i].Y, t.OnCurve[c][i]);
        }
        if (reference.empty()) {
          ASSERT_FALSE(moved.empty());
          reference = moved;
          continue;
        }
        EXPECT_EQ(moved, reference);
      }
    }
}

}  // namespace
}  // namespace vc
