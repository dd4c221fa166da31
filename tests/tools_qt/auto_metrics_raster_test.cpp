// Glyph rasters and the pair search: profiles, symmetry and searches on
// drawn test images; the drawing of real glyphs; and the fast row-pair scan
// against the exhaustive one over every letter and digit pair of DejaVu
// Sans and Noto Sans and over drawn shapes.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <mutex>

#include "auto_metrics_test_support.h"
#include "runtime/parallel_for.h"
#include "tools/qt/auto_metrics_unit.h"

namespace vc {
namespace {

using testing::kDejaVuSans;

// A white image of aWidth x 400 with aDraw's black shapes.
QImage Picture(int aWidth, const std::function<void(QPainter&)>& aDraw, int aHeight = 400) {
  // A new QImage has undefined pixels, so the white fill must come before any drawing; otherwise
  // blank rows could read as ink.
  QImage image(aWidth, aHeight, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // Without a pen a shape covers just its filled pixels; an outline would widen the ink and shift
  // the edge columns the tests expect.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  aDraw(p);
  p.end();
  return image;
}

// A raster read from an image whose ink spans aInkWidth pixels at 0.2
// pixels per unit (1000 units per em at 200 pixels per em).
constexpr double kScale = 0.2;
TCharacterRaster Raster(const QImage& aImage, int aInkWidth, int32_t aUnitsPerEm = 1000) {
  TCharacterRaster r(0, aUnitsPerEm);
  r.Build(aImage);
  // The width goes in font units, pixels divided by 0.2: the 20 pixel stem becomes 100 units and
  // the 120 pixel ring 600. It must match the drawn ink, because the searches below work in units
  // and pixels together.
  r.fOutlineWidth = aInkWidth / kScale;
  return r;
}

// Ink in columns 1 to 20 and rows 50 to 349, which gives the 300 entries and the edge columns 1
// and 20 checked below.
QImage Stem() { return Picture(24, [](QPainter& p) { p.fillRect(QRect(1, 50, 20, 300), Qt::black); }); }
QImage Ring() {
  // The path's default odd-even fill leaves the inner ellipse open, so the ink is a band 20 pixels
  // thick with a hole, 120 pixels wide and high.
  return Picture(124, [](QPainter& p) {
    QPainterPath path;
    path.addEllipse(1, 150, 120, 120);
    path.addEllipse(21, 170, 80, 80);
    p.drawPath(path);
  });
}

// Rows of ink whose doubled middles alternate between two values.
QImage Rows(int aFirstSpan, int aSecondSpan) {
  return Picture(200, [&](QPainter& p) {
    // Odd rows take the first span and even rows the second, both starting at column 50. The first
    // and last ink columns of a row add up to 99 + span: spans 50 and 53 give 149 and 152, a
    // doubled spread of 3 and so middles 1.5 pixels apart; 50 and 54 give 2 pixels.
    for (int row = 100; row < 300; ++row) p.fillRect(QRect(50, row, row % 2 ? aFirstSpan : aSecondSpan, 1), Qt::black);
  });
}

TEST(OpticalRaster, ProfilesSymmetryAndSearchesOnDrawnImages) {
  {
    SCOPED_TRACE("two stems: every row a close edge, settling wider than two rings");
    TCharacterRaster a = Raster(Stem(), 20), b = Raster(Stem(), 20);
    ASSERT_EQ(a.fSideCoordinatesLeft.size(), 300u);
    EXPECT_EQ(a.fSideCoordinatesLeft[0].Coordinate, (TPoint{1, 50}));
    EXPECT_EQ(a.fSideCoordinatesRight[0].Coordinate, (TPoint{20, 50}));
    // At an offset of 10 the facing edge columns are 11 apart, ten blank pixels plus one step. The
    // count takes 300 rows from each glyph, hence 600.
    const TGapMeasure m = a.MeasureGap(b, kScale, 10);
    EXPECT_TRUE(m.Found);
    EXPECT_EQ(m.Count, 600);
    EXPECT_DOUBLE_EQ(m.MinD, 11);
    const TPairMetrics stems = a.CalculateOpticalDistance(b, kScale, 0, 0, 25, 0);
    TCharacterRaster c = Raster(Ring(), 120), d = Raster(Ring(), 120);
    const TPairMetrics rings = c.CalculateOpticalDistance(d, kScale, 0, 0, 25, 0);
    ASSERT_TRUE(stems.Found && rings.Found);
    // Two stems face each other along their whole height, two rings only near their widest rows,
    // so the same factor must leave the stems further apart.
    EXPECT_GT(stems.KernValue, rings.KernValue);
    // The search covers about two factors either side of touching boxes.
    EXPECT_LT(std::abs(stems.KernValue * kScale), 2 * 25 + 2);
  }
  {
    SCOPED_TRACE("factor 0: one measurement at -2 pixels, value 0");
    TCharacterRaster a = Raster(Ring(), 120), b = Raster(Stem(), 20);
    const TPairMetrics r = a.CalculateOpticalDistance(b, kScale, 0, 0, 0, 0);
    EXPECT_EQ(r, (TPairMetrics{true, 0, 0, 0}));
    TGapScratch scratch;
    // The search above took no scratch and left its matches in the raster's own right-side
    // entries. Measuring again at -2 into a separate scratch shows which offset those matches
    // belong to; scratch.Left holds the matches of the left glyph, that is of its right side.
    a.MeasureGap(b, kScale, -2, scratch);
    for (size_t i = 0; i < scratch.Left.size(); ++i)
      EXPECT_DOUBLE_EQ(a.fSideCoordinatesRight[i].CloseBy.Distance, scratch.Left[i].Distance);
  }
  {
    SCOPED_TRACE("an empty glyph is never found");
    // A blank image gives no side entries and a symmetry of 0. The search is then tried with the
    // empty glyph on each side, since either one alone must be enough to give the default result.
    TCharacterRaster empty = Raster(Picture(4, [](QPainter&) {}), 0), stem = Raster(Stem(), 20);
    EXPECT_TRUE(empty.fSideCoordinatesLeft.empty());
    EXPECT_EQ(empty.fSymmetric, 0);
    EXPECT_EQ(empty.CalculateOpticalDistance(stem, kScale, 0, 0, 25, 0), TPairMetrics{});
    EXPECT_EQ(stem.CalculateOpticalDistance(empty, kScale, 0, 0, 25, 0), TPairMetrics{});
  }
  {
    SCOPED_TRACE("a factor that is not finite is not measured");
    TCharacterRaster a = Raster(Stem(), 20), b = Raster(Stem(), 20);
    for (double f : {std::nan(""), double(INFINITY), -double(INFINITY)})
      EXPECT_EQ(a.CalculateOpticalDistance(b, kScale, 0, 0, f, 0), TPairMetrics{}) << f;
  }
  {
    SCOPED_TRACE("ties keep the edge met first, the higher row");
    // The single ink row 100 lies ten rows from both dots of the right image, at 90 and 110. The
    // dots share column 1, so the two distances are equal and only the order of the scan decides.
    TCharacterRaster left = Raster(Picture(10, [](QPainter& p) { p.fillRect(QRect(1, 100, 4, 1), Qt::black); }), 4);
    TCharacterRaster right = Raster(Picture(10,
                                            [](QPainter& p) {
                                              p.fillRect(QRect(1, 90, 1, 1), Qt::black);
                                              p.fillRect(QRect(1, 110, 1, 1), Qt::black);
                                            }),
                                    1);
    // Both scans have to break ties the same way, or the comparison of coordinates in
    // FastScanEqualsTheExhaustiveOne would fail on equal distances.
    for (TGapScan scan : {TGapScan::gsFast, TGapScan::gsExhaustive}) {
      left.MeasureGap(right, kScale, 3, scan);
      EXPECT_EQ(left.fSideCoordinatesRight[0].CloseBy.Coordinate, (TPoint{1, 90}));
    }
  }
  // Min and Max bracket the expected symmetry; equal values pin it to one number, apart from the
  // rounding allowance of 1e-12.
  struct TSymmetryCase {
    const char* Name;
    QImage Image;
    int32_t UnitsPerEm;
    double Min, Max;
  };
  // The permitted spread depends on the units per em: 1.5 pixels already gives 0 at 1000 units,
  // while the larger spread of 2 pixels still scores about 0.99 at 2048.
  const TSymmetryCase symmetry[] = {
      {"centred rows", Picture(200, [](QPainter& p) {
         // Row k runs from column 100 - k to 100 + k, so its ends add up to 200 whatever its
         // width: widths differ, the middle never does.
         for (int k = 0; k < 60; ++k) p.fillRect(QRect(100 - k, 100 + k, 2 * k + 1, 1), Qt::black);
       }), 1000, 1, 1},
      {"a spread of 1.5 pixels at 1000 units", Rows(50, 53), 1000, 0, 0},
      {"a spread of 2 pixels at 2048 units", Rows(50, 54), 2048, 0.99, 0.9903},
  };
  for (const TSymmetryCase& c : symmetry) {
    TCharacterRaster r = Raster(c.Image, 50, c.UnitsPerEm);
    EXPECT_GE(r.fSymmetric, c.Min - 1e-12) << c.Name;
    EXPECT_LE(r.fSymmetric, c.Max + 1e-12) << c.Name;
  }
}

TEST(OpticalRaster, DrawsGlyphsAtTheFixedScaleAndBlocksForNegativeIndexes) {
  TFontContainer* font = testing::SharedFont(kDejaVuSans);
  ASSERT_TRUE(font);
  TGarbageCollector::SetActive(false);
  const double scale = 200.0 / 2048;
  QImage bitmap;
  // A negative index stands for no glyph: the raster becomes a solid block 100 columns wide over
  // all 400 rows, with edges at columns 0 and 99.
  TCharacterRaster block(-2, 2048);
  block.PrepareOutline(*font, testing::DefaultLayer(*font), bitmap, 400, scale);
  EXPECT_EQ(block.fCharWidth, 100);
  ASSERT_EQ(block.fSideCoordinatesLeft.size(), 400u);
  EXPECT_EQ(block.fSideCoordinatesLeft[399].Coordinate, (TPoint{0, 399}));
  EXPECT_EQ(block.fSideCoordinatesRight[0].Coordinate, (TPoint{99, 0}));

  // "H" of DejaVu Sans: ink 201 .. 1339 units, cap height 1493, baseline at
  // row 300.
  TCharacterRaster h(font->GlyphIndexByCodepoint('H'), 2048);
  // The same bitmap is passed again and afterwards holds the H, which is why it can be saved
  // below. The expected raster width is 1138 * 200 / 2048 = 111.1, rounded to 111, plus 3 columns,
  // so 114.
  h.PrepareOutline(*font, testing::DefaultLayer(*font), bitmap, 400, scale);
  bitmap.save(QString::fromLatin1(VC_BINARY_DIR "/optical_raster_H.png"));
  EXPECT_DOUBLE_EQ(h.fOutlineWidth, 1339 - 201);
  EXPECT_EQ(h.fCharWidth, static_cast<int>(std::nearbyint(1138 * scale)) + 3);
  ASSERT_FALSE(h.fSideCoordinatesLeft.empty());
  // The top row is 300 - 1493 * 200 / 2048, about 154.2; one pixel of tolerance covers how the
  // edge falls on the grid.
  EXPECT_NEAR(h.fSideCoordinatesLeft.front().Coordinate.Y, 300 - 1493 * scale, 1);
  EXPECT_NEAR(h.fSideCoordinatesLeft.back().Coordinate.Y, 299, 1);
  // Entry 10 lies ten rows below the top, on the straight stems of the H. The left ink edge, 201
  // units or 19.6 pixels, is rounded to 20 and moved to column 1; the same shift puts the right
  // edge at 1 - 20 + 130.8 - 0.5, about 111.3.
  EXPECT_NEAR(h.fSideCoordinatesLeft[10].Coordinate.X, 1, 1);
  EXPECT_NEAR(h.fSideCoordinatesRight[10].Coordinate.X, 1 - 20 + 1339 * scale - 0.5, 1);
  EXPECT_GT(h.fSymmetric, 0.99);
  // Count() is one past the last glyph index, the smallest index that must be refused with an
  // exception.
  TCharacterRaster outside(font->Count(), 2048);
  EXPECT_ANY_THROW(outside.PrepareOutline(*font, testing::DefaultLayer(*font), bitmap, 400, scale));
  TGarbageCollector::SetActive(true);
}

// Every pair of a set of rasters: the same search result, and at the
// first and last trial offset and at an overlap of most of the ink (the
// edges then cross) the same measurement and the same match for every
// entry the exhaustive scan finds within MinD + 18. The sets: the letters
// and digits of DejaVu Sans, the lowercase and digits of Noto Sans (upright
// and round shapes, rows without ink inside i and j), and drawn shapes (a stem, a ring, a
// slanted bar, spikes of single rows and a glyph of scattered dots).
TEST(OpticalRaster, FastScanEqualsTheExhaustiveOne) {
  TGarbageCollector::SetActive(false);
  // Runs both scans over every ordered pair, a glyph with itself included. aMinMatched is a floor
  // on the entries really compared, so the test can't pass by comparing next to nothing.
  auto compare = [](const std::vector<const TCharacterRaster*>& aRasters, double aScale, size_t aMinMatched) {
    std::mutex lock;
    std::vector<std::string> failures;
    size_t compared = 0;
    // One index stands for a pair: the quotient picks the left raster, the remainder the right.
    // With the 62 DejaVu characters, k = 130 gives 2 and 6, so "c" and "g".
    ParallelForEachIndex(aRasters.size() * aRasters.size(), 8, 16, [&](size_t k) {
      const TCharacterRaster& a = *aRasters[k / aRasters.size()];
      const TCharacterRaster& b = *aRasters[k % aRasters.size()];
      // Rasters are shared between the threads and stay const here; the matches go into scratches
      // that belong to this pair alone, one per scan so that they can be compared afterwards.
      TGapScratch fast, slow;
      std::string failure;
      const TPairMetrics pf = a.CalculateOpticalDistance(b, aScale, 25, fast, TGapScan::gsFast);
      const TPairMetrics ps = a.CalculateOpticalDistance(b, aScale, 25, slow, TGapScan::gsExhaustive);
      if (!(pf == ps)) failure = "search";
      size_t matched = 0;
      // Negative offsets push the boxes into each other. For the stem (100 units) and the ring
      // (600) this is -0.8 * 100 * 0.2 = -16 pixels.
      const double overlap = -0.8 * std::min(a.fOutlineWidth, b.fOutlineWidth) * aScale;
      for (double offset : {-2.0, pf.KernValue * aScale - 2, overlap}) {
        const TGapMeasure mf = a.MeasureGap(b, aScale, offset, fast, TGapScan::gsFast);
        const TGapMeasure ms = a.MeasureGap(b, aScale, offset, slow, TGapScan::gsExhaustive);
        if (!(mf == ms)) failure += " measure";
        auto same = [&](const std::vector<TCloseByInfo>& f, const std::vector<TCloseByInfo>& s) {
          for (size_t i = 0; i < s.size(); ++i) {
            // Entries further out than MinD + 18 are skipped, so the fast scan is free to differ
            // there. Within the limit distances are compared exactly, without a tolerance.
            if (!s[i].Found || s[i].Distance >= ms.MinD + 18) continue;
            ++matched;
            if (!f[i].Found || f[i].Distance != s[i].Distance || !(f[i].Coordinate == s[i].Coordinate)) return false;
          }
          return true;
        };
        if (!same(fast.Left, slow.Left) || !same(fast.Right, slow.Right)) failure += " records";
      }
      // The lock is taken only once the pair is measured, so the scans run in parallel and just
      // the shared counter and failure list are guarded.
      const std::lock_guard<std::mutex> guard(lock);
      compared += matched;
      if (!failure.empty()) failures.push_back(std::to_string(k) + ":" + failure);
    });
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.size() << " pairs differ, first " << failures.front();
    EXPECT_GT(compared, aMinMatched);
  };
  struct TFontCase {
    const char* Path;
    std::vector<int32_t> Characters;
  };
  const TFontCase fonts[] = {
      {kDejaVuSans, testing::Join({testing::Range('a', 'z'), testing::Range('A', 'Z'), testing::Range('0', '9')})},
      {testing::kNotoSans, testing::Join({testing::Range('a', 'z'), testing::Range('0', '9')})},
  };
  for (const TFontCase& f : fonts) {
    SCOPED_TRACE(f.Path);
    TFontContainer* font = testing::SharedFont(f.Path);
    ASSERT_TRUE(font);
    TOpticalMetrics engine(*font, testing::DefaultLayer(*font));
    std::vector<const TCharacterRaster*> rasters;
    for (int32_t c : f.Characters) {
      const int32_t g = font->GlyphIndexByCodepoint(c);
      // BuildChar has to come before Raster, which hands out the raster made for that index. The
      // engine stays in scope until compare returns, as the collected pointers refer to its
      // rasters.
      engine.BuildChar(g);
      rasters.push_back(engine.Raster(g));
    }
    compare(rasters, engine.ScaleFactor(), rasters.size() * rasters.size() * 100);
  }
  {
    SCOPED_TRACE("drawn shapes");
    // The array is complete before the addresses of its elements are taken below, and it outlives
    // the comparison.
    const TCharacterRaster shapes[] = {
        Raster(Stem(), 20),
        Raster(Ring(), 120),
        Raster(Picture(130,
                       [](QPainter& p) {
                         // The bar is 14 pixels wide and starts at column 107 in row 40, moving
                         // left to column 1 in row 359, so the nearest edge is often not in the
                         // same row.
                         for (int row = 40; row < 360; ++row) p.fillRect(QRect(1 + (360 - row) / 3, row, 14, 1), Qt::black);
                       }),
               120),
        Raster(Picture(90,
                       [](QPainter& p) {
                         // Every row divisible by 17 reaches from column 1 to 88, the others only
                         // from 60 to 69. A scan that judged a spike by its neighbouring rows
                         // would miss it.
                         for (int row = 60; row < 340; ++row)
                           p.fillRect(QRect(row % 17 == 0 ? 1 : 60, row, row % 17 == 0 ? 88 : 10, 1), Qt::black);
                       }),
               88),
        Raster(Picture(70,
                       [](QPainter& p) {
                         // Dots two rows high every nine rows leave seven blank rows between them,
                         // and the step of 37 modulo 60 makes the columns jump about.
                         for (int k = 0; k < 40; ++k) p.fillRect(QRect(1 + (k * 37) % 60, 20 + k * 9, 3, 2), Qt::black);
                       }),
               62),
    };
    std::vector<const TCharacterRaster*> rasters;
    for (const TCharacterRaster& r : shapes) rasters.push_back(&r);
    compare(rasters, kScale, 1000);
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
