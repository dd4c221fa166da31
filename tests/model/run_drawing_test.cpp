// Drawing laid-out text runs into images, probed pixel by pixel on a run of
// box glyphs: positions, fill colours by the preview colours, the bars of
// underlined and struck-through runs, line breaks, the pooled path that
// keeps what the image holds, a font being changed, and the time budget on
// a fake clock.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "box_glyph_font.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/glyphcontainer.h"
#include "model/qt/run_drawing.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::BoxGlyphFont;

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                   kBlue = 0xFF0000FF, kGrey = 0xFF808080;

// Base glyphs of advance 500 with a box from x 100 to 400 and y 0 to 500;
// at scale 0.1 from the origin (10, 80) glyph i covers x 20 + 50 i ... 50 +
// 50 i and y 30 ... 80, and its advance ends at x 60 + 50 i. The mark's box
// lies above, from y 550 to 750 (pixels 25 ... 5).
class RunDrawing : public BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    base = Glyph("base", 0x41, 500, 100, 0, 400, 500);
    mark = Glyph("mark", 0x301, 500, 100, 550, 400, 750);  // above the base's box
    mark->SetOTType(TGlyphOpenTypeType::gotMark);
    TVariationMetrics& m = fFont.FontMasters().DefaultMaster()->Metrics();
    m.f_unds = 50;
    m.f_undo = -100;  // the underline from y 90 to 95
    m.f_strs = 40;
    m.f_stro = 800;  // the strikethrough from y 0 to 4
  }
  void TearDown() override {
    SetRunDrawingClock({});
    BoxGlyphFont::TearDown();
  }
  // A run of the given glyphs ('\n' a line break) laid out on one line.
  std::unique_ptr<TGlyphRun> Run(const std::vector<TGlyphContainer*>& aGlyphs) {
    auto run = std::make_unique<TGlyphRun>(&fFont);
    for (TGlyphContainer* g : aGlyphs) run->AddGlyph(g, &Master());
    run->Prepare(0);
    run->CalcPositions(TRect{0, 0, 100000, 100}, 0.1, TPointF{10, 80}, true, false, TWritingMode::wmHorizontalTB,
                       run->Items(0)->MetricsInstance()->Metrics(), false, true, TGlyphDrawMode::gdmMonochrome);
    return run;
  }
  static TOutlineDrawOptions Options() {
    TOutlineDrawOptions o;
    o.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
    o.FillOutline = true;
    o.FillColor = kGrey;
    o.LineColor = kRed;
    o.FillBackground = true;
    o.BackgroundColor = kWhite;
    return o;
  }
  static TPreviewColors Colors() {
    TPreviewColors c;
    InitPreviewColors(c);
    c.KeepFillColor = false;
    c.TextColor = kBlack;
    c.HighlightColor = kRed;
    c.BaseColor = kGreen;
    c.MarkColor = kBlue;
    return c;
  }
  static QImage Image(int w = 200, int h = 100) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
  }
  // The colour inside glyph i's box.
  static uint32_t Inside(const QImage& aImage, int i) { return aImage.pixel(35 + 50 * i, 55); }

  TGlyphContainer* base = nullptr;
  TGlyphContainer* mark = nullptr;
};

TEST_F(RunDrawing, GlyphsAtTheirPositionsInThePreviewColours) {
  std::unique_ptr<TGlyphRun> run = Run({base, mark, base});
  const TScriptSegment& segment = *run->Items(0);
  ASSERT_EQ(segment.Count(), 3);
  ASSERT_TRUE(segment.Items(1)->ActsAsMark());
  ASSERT_FALSE(segment.Items(2)->ActsAsMark());
  // The colour inside entry k's box, drawn at its own position.
  auto inside = [&](const QImage& aImage, int k) {
    const TPointF at = segment.Items(k)->GetGlyphDrawPos();
    return uint32_t(aImage.pixel(int(at.X) + 25, int(at.Y) - (k == 1 ? 65 : 25)));
  };
  struct TCase {
    const char* Name;
    bool ColorMarks, KeepFillColor, HighlightMark;
    uint32_t Base, Mark;
  };
  const std::vector<TCase> cases = {
      {"text colour", false, false, false, kBlack, kBlack},
      {"bases and marks apart", true, false, false, kGreen, kBlue},
      {"a highlighted mark", true, false, true, kGreen, kRed},
      {"fill colour kept", true, true, true, kGrey, kGrey},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPreviewColors colors = Colors();
    colors.ColorMarks = c.ColorMarks;
    colors.KeepFillColor = c.KeepFillColor;
    TGlyphPositioningList highlighted;
    if (c.HighlightMark) highlighted.push_back(segment.Items(1));
    QImage image = Image(300);
    EXPECT_EQ(DrawGlyphRunOnBitmap(image, *run, &highlighted, 0.1, Options(), colors), 3);
    EXPECT_EQ(inside(image, 0), c.Base);
    EXPECT_EQ(inside(image, 1), c.Mark);
    EXPECT_EQ(inside(image, 2), c.Base);
    const TPointF first = segment.Items(0)->GetGlyphDrawPos();
    EXPECT_EQ(image.pixel(int(first.X) + 5, 55), kWhite) << "left of the first box";
    EXPECT_EQ(image.pixel(int(first.X) + 25, 28), kWhite) << "between the base's and the mark's box";
  }
  // Without a list nothing is highlighted.
  QImage image = Image(300);
  TPreviewColors colors = Colors();
  colors.ColorMarks = true;
  DrawGlyphRunOnBitmap(image, *run, nullptr, 0.1, Options(), colors);
  EXPECT_EQ(inside(image, 1), kBlue);
}

TEST_F(RunDrawing, BarsSpanEachGlyphsAdvanceAtTheSegmentsMetrics) {
  std::unique_ptr<TGlyphRun> run = Run({base, base});
  struct TCase {
    bool Underline, StrikeThrough;
  };
  for (const TCase& c : {TCase{false, false}, TCase{true, false}, TCase{false, true}, TCase{true, true}}) {
    SCOPED_TRACE(std::to_string(c.Underline) + " " + std::to_string(c.StrikeThrough));
    run->fUnderline = c.Underline;
    run->fStrikeThrough = c.StrikeThrough;
    QImage image = Image();
    EXPECT_EQ(DrawGlyphRunOnBitmap(image, *run, nullptr, 0.1, Options(), Colors()), 2);
    // Underline: y 90 ... 95 over x 10 ... 110 (both advances); the
    // strikethrough at y 0 ... 4.
    for (int x : {12, 55, 105}) {
      EXPECT_EQ(image.pixel(x, 92), c.Underline ? kRed : kWhite) << x;
      EXPECT_EQ(image.pixel(x, 2), c.StrikeThrough ? kRed : kWhite) << x;
    }
    EXPECT_EQ(image.pixel(115, 92), kWhite) << "past the last advance";
    EXPECT_EQ(image.pixel(8, 92), kWhite) << "before the first glyph";
  }
}

TEST_F(RunDrawing, LineBreaksCountButDrawNothing) {
  // Glyph 0 (the box) stands in for the line break's entry.
  auto run = std::make_unique<TGlyphRun>(&fFont);
  run->AddGlyph(base, &Master());
  run->AddChar(10, nullptr, &Master());
  ASSERT_TRUE(run->Items(run->Count() - 1)->Items(run->Items(run->Count() - 1)->Count() - 1)->IsNewLine());
  run->Prepare(0);
  run->CalcPositions(TRect{0, 0, 100000, 100}, 0.1, TPointF{10, 80}, true, false, TWritingMode::wmHorizontalTB,
                     run->Items(0)->MetricsInstance()->Metrics(), false, true, TGlyphDrawMode::gdmMonochrome);
  QImage image = Image();
  EXPECT_EQ(DrawGlyphRunOnBitmap(image, *run, nullptr, 0.1, Options(), Colors()), 2);
  EXPECT_EQ(Inside(image, 0), kBlack);
  EXPECT_EQ(Inside(image, 1), kWhite);
}

TEST_F(RunDrawing, PooledLinesKeepTheImageAndSkipAFontBeingChanged) {
  std::unique_ptr<TGlyphRun> run = Run({base, base});
  TOutlineDrawOptions o = Options();
  o.FillBackground = false;
  QImage image = Image();
  image.fill(Qt::blue);
  EXPECT_EQ(DrawGlyphLinesOnBitmap(image, *run, nullptr, 0.1, o, Colors()), 2);
  EXPECT_EQ(Inside(image, 0), kBlack);
  EXPECT_EQ(Inside(image, 1), kBlack);
  EXPECT_EQ(image.pixel(55, 55), kBlue) << "the image's pixels stay between the glyphs";

  // A background clears what was there.
  image.fill(Qt::blue);
  DrawGlyphLinesOnBitmap(image, *run, nullptr, 0.1, Options(), Colors());
  EXPECT_EQ(image.pixel(55, 55), kWhite);

  // While the font is being changed the entries count, nothing is drawn.
  image = Image();
  fFont.BeginMutation();
  EXPECT_EQ(DrawGlyphRunOnBitmap(image, *run, nullptr, 0.1, Options(), Colors()), 2);
  fFont.EndMutation();
  EXPECT_EQ(Inside(image, 0), kWhite);

  QImage empty(0, 20, QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(DrawGlyphRunOnBitmap(empty, *run, nullptr, 0.1, Options(), Colors()), 0);
  EXPECT_EQ(DrawGlyphLinesOnBitmap(empty, *run, nullptr, 0.1, Options(), Colors()), 0);
}

TEST_F(RunDrawing, EntriesFarOffTheImageCountButOnlyNearOnesDraw) {
  // Line metrics give the cells their height (ascent 800, descent -200).
  TVariationMetrics& m = fFont.FontMasters().DefaultMaster()->Metrics();
  m.f_hcla = 800;
  m.f_hcld = -200;
  std::unique_ptr<TGlyphRun> run = Run({base, mark, base});
  const TGlyphPositioning& first = *run->Items(0)->Items(0);
  ASSERT_GT(first.fBottom - first.fTop, 0);
  const auto inked = [](const QImage& aImage) {
    for (int y = 0; y < aImage.height(); ++y)
      for (int x = 0; x < aImage.width(); ++x)
        if (aImage.pixel(x, y) != kWhite) return true;
    return false;
  };
  // Far below the image; 40 pixels down (the boxes reach past its bottom);
  // far to the right.
  struct TCase {
    double X, Y;
    bool Ink;
  };
  double x = 0, y = 0;
  for (const TCase& c : {TCase{0, 5000, false}, TCase{0, 40, true}, TCase{50000, 0, false}}) {
    run->Scroll(c.X - x, c.Y - y);
    x = c.X;
    y = c.Y;
    QImage image = Image(300);
    EXPECT_EQ(DrawGlyphRunOnBitmap(image, *run, nullptr, 0.1, Options(), Colors()), 3);
    EXPECT_EQ(inked(image), c.Ink) << c.X << "," << c.Y;
  }
}

TEST_F(RunDrawing, TheTimeBudgetStopsALongRunOnlyAfter200Entries) {
  // 300 entries; the clock jumps by 1001 ms once it has been read a given
  // number of times (once at the start, then after every entry).
  std::vector<TGlyphContainer*> glyphs(300, base);
  std::unique_ptr<TGlyphRun> run = Run(glyphs);
  struct TCase {
    int JumpAtEntry;  // 0: never
    int Drawn;
  };
  for (const TCase& c : {TCase{150, 201}, TCase{250, 250}, TCase{1, 201}, TCase{0, 300}}) {
    SCOPED_TRACE(c.JumpAtEntry);
    int reads = 0;
    SetRunDrawingClock([&] {
      const int entry = reads++;
      return int64_t(c.JumpAtEntry > 0 && entry >= c.JumpAtEntry ? 5000 + 1001 : 5000);
    });
    QImage image = Image(2000, 100);
    EXPECT_EQ(DrawGlyphRunOnBitmap(image, *run, nullptr, 0.1, Options(), Colors()), c.Drawn);
    // Entry 201 (index 200) at x 10 + 50 * 200 lies outside the image; the
    // count is what tells how far the drawing got.
  }
  // Exactly 1000 ms is not beyond the budget.
  int reads = 0;
  SetRunDrawingClock([&] { return int64_t(reads++ == 0 ? 0 : 1000); });
  QImage image = Image();
  EXPECT_EQ(DrawGlyphRunOnBitmap(image, *run, nullptr, 0.1, Options(), Colors()), 300);
}

}  // namespace
}  // namespace vc
