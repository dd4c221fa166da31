// The painter's measuring aids: ruler steps and indexes, the metric-line
// captions of Noto Sans and DejaVu Sans against those fontTools gives
// (tests/editor/oracle/metric_captions.py), a glyph's own captions, the
// caption that sits on its line, the grid (slanted at 0 degrees, dotted),
// the free-draw area, the ruler band during a bearing drag and the stacked
// vertical labels.

#include <cmath>

#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter_overlay.h"
#include "editor_qt/overlay_test_support.h"
#include "fontdata/color_utils.h"
#include "model/glyphcontainer.h"
#include "model/grid_settings.h"
#include "model/metrics_settings.h"
#include "support/oracle.h"
#include "variation/font_masters.h"
#include "variation/fontvariationmetrics.h"
#include "variation/variation_metrics.h"

namespace vc::testing {
namespace {

using L = TMetricReferenceLine;

TMetricReferenceLines AllLines() { return TMetricReferenceLines::FromBits(0xFFF); }

std::vector<std::string> CaptionLines(TLineCaptions& aCaptions) {
  aCaptions.SortM();
  std::vector<std::string> lines;
  for (int32_t i = 0; i < aCaptions.Count(); ++i)
    lines.push_back(aCaptions.Items(i).vCaption + "|" + std::to_string(aCaptions.Items(i).vYOrg));
  return lines;
}

TEST(PainterOverlayGuides, RulerStepsAndIndexes) {
  struct Case {
    double Zoom, Horizontal, Vertical;
  };
  for (const Case& c : {Case{0.1, 1000, 1000}, Case{1, 100, 100}, Case{2, 50, 50}, Case{10, 10, 10},
                        Case{40, 10, 10}, Case{0.25, 250, 500}, Case{0.7, 100, 200}}) {
    SCOPED_TRACE(c.Zoom);
    EXPECT_DOUBLE_EQ(RulerStep(60, c.Zoom), c.Horizontal);
    EXPECT_DOUBLE_EQ(RulerStep(80, c.Zoom), c.Vertical);
  }
  // round(10 v) / round(10 step): halves to even, the division truncating.
  EXPECT_EQ(RulerIndex(250, 100), 2);
  EXPECT_EQ(RulerIndex(-150, 100), -1);
  EXPECT_EQ(RulerIndex(0.75, 0.25), 4);  // 7.5 to 8, 2.5 to 2
  EXPECT_EQ(RulerIndex(1.25, 0.25), 6);  // 12.5 to 12
}

TEST(PainterOverlayGuides, CaptionsOfRealFontsMatchFontTools) {
  for (const char* path : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", kDejaVuSans}) {
    SCOPED_TRACE(path);
    TFontContainer& font = SharedFont(path);
    std::unique_ptr<TMetricsInstance> metrics = font.FontMasters().MetricsNeeded(font.FontMasters().DefaultMaster());
    TLineCaptions captions;
    CollectMetricCaptions(captions, AllLines(), metrics->Metrics(), nullptr, [](int32_t y) { return -y; });
    const TOracleResult oracle = RunOracle("editor/oracle/metric_captions.py", {path});
    ASSERT_EQ(oracle.Status, 0) << oracle.Output;
    EXPECT_EQ(CaptionLines(captions), oracle.Lines());
  }
}

TEST(PainterOverlayGuides, CaptionsOfAGlyphsOwnValues) {
  TVariationMetricsPrimary font(nullptr);
  font.f_cpht = 700;
  font.f_xhgt = 480;
  font.f_hcla = 900;
  font.f_hcld = -200;
  font.f_hasc = 800;
  font.f_hdsc = -200;
  struct Case {
    const char* Name;
    TMetricsOrigins Origin;
    int Cap, Base;
    std::vector<std::string> Expected;
  };
  const TMetricsOrigins cap{TMetricsOrigin::moSuffixCap};
  const TMetricsOrigins capBase{TMetricsOrigin::moSuffixCap, TMetricsOrigin::moSuffixBase};
  const std::vector<Case> cases = {
      {"own cap height 500", cap, 500, 0,
       {"WinAscent|900", "TypoAscender|800", "CapHeight|700", "CapHeight.sc|500", "x-Height|480", "Baseline|0",
        "WinDescent & TypoDescender|-200"}},
      {"own cap height 700", cap, 700, 0,
       {"WinAscent|900", "TypoAscender|800", "CapHeight.sc|700", "x-Height|480", "Baseline|0",
        "WinDescent & TypoDescender|-200"}},
      {"own baseline 0", capBase, 700, 0,
       {"WinAscent|900", "TypoAscender|800", "CapHeight.sc|700", "x-Height|480", "Baseline.sc|0",
        "WinDescent & TypoDescender|-200"}},
      {"own baseline 300", capBase, 700, 300,
       {"WinAscent|900", "TypoAscender|800", "CapHeight.sc|700", "x-Height|480", "Baseline.sc|300", "Baseline|0",
        "WinDescent & TypoDescender|-200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlyphMetrics glyph{};
    glyph.fMetricsOrigin = c.Origin;
    glyph.CapHeightR = c.Cap;
    glyph.BaseR = c.Base;
    glyph.Suffix = "sc";
    TLineCaptions captions;
    CollectMetricCaptions(captions, AllLines(), font, &glyph, [](int32_t y) { return -y; });
    EXPECT_EQ(CaptionLines(captions), c.Expected);
  }
  // Only the lines shown are captioned; the first caption at a height keeps its pixel Y.
  TLineCaptions some;
  CollectMetricCaptions(some, TMetricReferenceLines{L::mrlWinDescent, L::mrlTypoDescender}, font, nullptr,
                        [](int32_t y) { return 1000 - y; });
  ASSERT_EQ(some.Count(), 1);
  EXPECT_EQ(some.ByY(-200)->vYCanvas, 1200);
  EXPECT_EQ(some.ByY(0), nullptr);
}

class PainterOverlayAids : public OverlayFixture {
protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    fEmpty = Glyph("empty", {});
    Show(fEmpty);
  }
  TGlyphContainer* fEmpty = nullptr;
};

TEST_F(PainterOverlayAids, CaptionsCloserThanEightPixelsSitOnTheirLine) {
  TVariationMetricsPrimary metrics(nullptr);
  metrics.f_hcla = 500;  // pixel 150
  metrics.f_hasc = 475;  // pixel 155
  fPainter->fActiveMetrics = &metrics;
  fProject.Metrics().SetVisible(true);
  fProject.Metrics().SetLines(TMetricReferenceLines{L::mrlWinAscent, L::mrlTypoAscender});
  const QImage& frame = PaintFrame();
  SaveFrame(frame, "vc-overlay-captions.png");
  // The caption text is neutral grey; the lines are the metric colour.
  int top = 300, bottom = -1;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t c = PixelAt(frame, x, y);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r == g && g == b && r < 200) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  // "WinAscent 500" centred 8 pixels above 150, "TypoAscender 475" on 155.
  EXPECT_NEAR(top, 142 - 5, 3);
  EXPECT_NEAR(bottom, 155 + 5, 3);
}

TEST_F(PainterOverlayAids, GridSlantedAtZeroAndDotted) {
  TGridSettings& grid = fProject.Grid();
  const QImage none = PaintFrame().copy();
  grid.SetVisible(true);
  grid.SetMinGridUnits(100);  // 20 pixels at zoom 0.2
  const QImage plain = PaintFrame().copy();
  SaveFrame(plain, "vc-overlay-grid.png");
  EXPECT_NE(plain, none);
  grid.SetSlanted(true);
  EXPECT_EQ(PaintFrame(), plain);  // italic angle 0
  grid.SetSlanted(false);
  // The vertical line at x = 500 units is pixel 140, aligned into column 139.
  auto onCount = [&](const QImage& aImage) {
    int on = 0;
    for (int y = 20; y < 280; ++y)
      if (PixelAt(aImage, 139, y) != 0xFFFFFFFF) ++on;
    return on;
  };
  EXPECT_EQ(onCount(plain), 260);
  grid.SetLineStyle(1);  // dots: 2 on, 4 off
  const QImage dotted = PaintFrame().copy();
  EXPECT_NEAR(onCount(dotted), 260 / 3, 8);
  int gridColoured = 0;
  for (int y = 20; y < 280; ++y)
    gridColoured += PixelAt(dotted, 139, y) == ColorToARGB(static_cast<TColor>(grid.LineColor())) ? 1 : 0;
  EXPECT_GT(gridColoured, 260 / 4);
  // Spacing below the minimum pixel distance doubles: 10 units would be 2 pixels.
  grid.SetLineStyle(0);
  grid.SetMinGridUnits(10);
  const QImage fine = PaintFrame().copy();
  int lines = 0;
  for (int x = 1; x < 400; ++x) lines += PixelAt(fine, x, 150) != 0xFFFFFFFF && PixelAt(fine, x - 1, 150) == 0xFFFFFFFF;
  EXPECT_NEAR(lines, 400 / 16, 2);  // 80 units: 16 pixels, the first spacing of at least 16
}

TEST_F(PainterOverlayAids, FreeDrawAreaIsShadedOutside) {
  ShowGlyph(fEmpty, 0.1, 100, 200);
  const uint32_t grey = 0xFFC0C0C0;
  // Outside the usable range only at a far zoom-out: none here.
  EXPECT_EQ(CountOther(PaintFrame(), QRect(0, 0, 400, 300), 0xFFFFFFFF), 0);
  struct Case {
    int UnitsPerEm, Low, High;
  };
  fPainter->fGlyphMode = TGlyphMode::GM_FreeDrawStart;
  for (const Case& c : {Case{1000, -496, 1488}, Case{500, -256, 768}}) {
    SCOPED_TRACE(c.UnitsPerEm);
    fFont.GlobalMetrics().fUnitsPerEm = c.UnitsPerEm;
    const QImage& frame = PaintFrame();
    SaveFrame(frame, "vc-overlay-freedraw.png");
    const QPoint low = Pixel(c.Low, c.Low), high = Pixel(c.High, c.High);
    EXPECT_EQ(PixelAt(frame, low.x() - 1, 150), grey);
    EXPECT_EQ(PixelAt(frame, low.x() + 1, 150), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(frame, high.x() + 1, 150), grey);
    EXPECT_EQ(PixelAt(frame, high.x() - 2, 150), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(frame, 150, high.y() - 1), grey);
    EXPECT_EQ(PixelAt(frame, 150, high.y() + 1), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(frame, 150, low.y() + 1), grey);
    EXPECT_EQ(PixelAt(frame, 150, low.y() - 2), 0xFFFFFFFFu);
  }
  fFont.GlobalMetrics().fUnitsPerEm = 1000;
}

TEST_F(PainterOverlayAids, RulerBandFollowsALeftBearingDrag) {
  fPainter->fShowRulers = true;
  fPainter->fMetricsLeft = 100;   // pixel 60
  fPainter->fMetricsRight = 600;  // pixel 160
  const uint32_t face = ColorToARGB(clBtnFace), highlight = 0xFFFFFFFF;
  const QImage still = PaintFrame().copy();
  SaveFrame(still, "vc-overlay-rulers.png");
  TDragData drag;
  drag.StartFrom({100, 0});
  drag.MoveTo({150, 0});  // 10 pixels
  fPainter->fDragData = &drag;
  fPainter->fGlyphMode = TGlyphMode::GM_MoveBearingLeftStarted;
  const QImage& moved = PaintFrame();
  SaveFrame(moved, "vc-overlay-rulers-drag.png");
  EXPECT_EQ(PixelAt(still, 65, 1), highlight);
  EXPECT_EQ(PixelAt(moved, 65, 1), face);
  EXPECT_EQ(PixelAt(moved, 71, 1), highlight);
  EXPECT_EQ(PixelAt(still, 158, 1), highlight);
  EXPECT_EQ(PixelAt(moved, 158, 1), highlight);  // the right end stays
  EXPECT_EQ(PixelAt(moved, 162, 1), face);
  // The ticks and numbers move with the drag.
  int same = 0, shifted = 0;
  for (int x = 175; x < 290; ++x)  // right of the band
    for (int y = 0; y < 17; ++y) {
      same += PixelAt(moved, x, y) == PixelAt(still, x, y) ? 0 : 1;
      shifted += PixelAt(moved, x + 10, y) == PixelAt(still, x, y) ? 0 : 1;
    }
  EXPECT_GT(same, 40);
  EXPECT_EQ(shifted, 0);
}

TEST_F(PainterOverlayAids, VerticalLabelsStackTheMinusSign) {
  fPainter->fShowRulers = true;
  ShowGlyph(fEmpty, 1, 100, 150);  // step 100: 100 at pixel 50, -100 at 250
  const QImage& frame = PaintFrame();
  SaveFrame(frame, "vc-overlay-vertical-ruler.png");
  // The rows with ink in the label column about a label's centre.
  auto rows = [&](int aCentre) {
    std::vector<int> inked;
    for (int y = aCentre - 30; y < aCentre + 30; ++y)
      for (int x = 0; x < 11; ++x)
        if (PixelAt(frame, x, y) != ColorToARGB(clBtnFace)) {
          inked.push_back(y - aCentre);
          break;
        }
    return inked;
  };
  const std::vector<int> positive = rows(50), negative = rows(250);
  ASSERT_FALSE(positive.empty());
  ASSERT_FALSE(negative.empty());
  // One row more, centred: the stack reaches 0.8 x 1.2 x 8 pixels lower.
  EXPECT_NEAR(negative.back() - positive.back(), 3.84, 1.5);
  // The sign is a row of its own: a gap below its dash, none in the "1".
  EXPECT_GT(negative[1] - negative[0], 1);
  EXPECT_EQ(positive[1] - positive[0], 1);
}

}  // namespace
}  // namespace vc::testing
