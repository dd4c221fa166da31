// The text run of the glyph window on DejaVu Sans, through a shaping
// double that lays glyphs out by their advance widths (left to right, or
// right to left within a right-to-left segment; a line break starts a new
// line): the caret cases, the compensation that puts the edited glyph at
// the origin, shaping failures, the reuse of the shaped run and the run's
// glyphs on the frame.

#include <stdexcept>

#include "editor_qt/painter_test_support.h"
#include "fontdata/smart_text.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "variation/fontvariationmetrics.h"

namespace vc::testing {
namespace {

class LayoutDouble : public IGlyphRunShaper {
public:
  int Shaped = 0;
  bool Fail = false;
  TGlyphDrawMode LastMode{};
  void ApplyToRun(TGlyphRun&, TScriptSegment&, TOpenTypeFeatureScript*, TOpenTypeFeatureLanguage*, int32_t,
                  bool) override {
    ++Shaped;
    if (Fail) throw std::runtime_error("shaping failed");
  }
  void CalcPositions(TGlyphRun& aRun, const TRect&, double aScale, const TPointF& aOrigin, TVariationMetrics*,
                     TGlyphDrawMode aMode) override {
    LastMode = aMode;
    double x = aOrigin.X, base = aOrigin.Y;
    const int32_t lineHeight = static_cast<int32_t>(2048 * 1.2 * aScale);
    for (int32_t s = 0; s < aRun.Count(); ++s) {
      TScriptSegment* segment = aRun.Items(s);
      double width = 0;
      for (int32_t i = 0; i < segment->Count(); ++i) width += segment->Items(i)->AdvanceWidth() * aScale;
      double rtlRight = x + width;
      for (int32_t i = 0; i < segment->Count(); ++i) {
        TGlyphPositioning* g = segment->Items(i);
        g->fBase = base;
        g->fLineHeight = lineHeight;
        if (g->IsNewLine()) {
          g->fLeft = g->fRight = x;
          x = aOrigin.X;
          base += lineHeight;
          continue;
        }
        const double w = g->AdvanceWidth() * aScale;
        if (segment->IsLTR()) {
          g->fLeft = x;
          g->fRight = x + w;
          x += w;
        } else {
          g->fRight = rtlRight;
          g->fLeft = rtlRight - w;
          rtlRight -= w;
        }
        g->fTop = base - 1900 * aScale;
        g->fBottom = base + 500 * aScale;
      }
      if (!segment->IsLTR()) x += width;
    }
  }
  void Scroll(TGlyphRun& aRun, double aDX, double aDY) override {
    for (int32_t s = 0; s < aRun.Count(); ++s)
      for (int32_t i = 0; i < aRun.Items(s)->Count(); ++i) {
        TGlyphPositioning* g = aRun.Items(s)->Items(i);
        g->fLeft += aDX;
        g->fRight += aDX;
        g->fTop += aDY;
        g->fBottom += aDY;
        g->fBase += aDY;
      }
  }
};

class PainterTextRun : public PainterFixture {
protected:
  void SetUp() override {
    PainterFixture::SetUp();
    fFont = &SharedFont(kDejaVuSans);
    fMetrics.f_hcof = 0;
    fPainter->fShaper = &fShaper;
    fPainter->fSmartText = &fText;
    fPainter->fActiveMetrics = &fMetrics;
    ShowGlyph(GlyphNamed(*fFont, "b"), 0.05, 150, 200);
    // Frame preparation (origin, rectangle) without the caret's run.
    PaintFrame();
  }
  void TearDown() override {
    fPainter->DetachFont();
    PainterFixture::TearDown();
  }
  double Advance(const char* aName) { return GlyphNamed(*fFont, aName)->DefaultMetrics()->AdvanceWidth() * 0.05; }
  TGlyphPositioning* Current() { return fPainter->fGlyphRun ? fPainter->fGlyphRun->GetCurrent() : nullptr; }

  TFontContainer* fFont = nullptr;
  LayoutDouble fShaper;
  TSmartText fText;
  TVariationMetricsPrimary fMetrics{nullptr};
};

TEST_F(PainterTextRun, CaretCases) {
  fPainter->fGlyphMode = TGlyphMode::GM_TextToolStarted;
  struct Case {
    const char* Name;
    std::string Text;
    int Current;
    float X, Y;
  };
  const float ox = 150, oy = 200;
  const float a = static_cast<float>(Advance("a")), b = static_cast<float>(Advance("b"));
  const float line = static_cast<float>(static_cast<int32_t>(2048 * 1.2 * 0.05));
  const Case cases[] = {
      {"b current: before it", "ab", 1, std::nearbyint(ox + a), oy},
      {"no current: after b", "ab", 2, std::nearbyint(ox + a + b), oy},
      {"right to left: at the current glyph's right edge", "\xD7\x90\xD7\x91", 1,
       std::nearbyint(ox + static_cast<float>(Advance("uni05D1"))), oy},
      {"line break at the end", "ab\n", 3, ox, oy + line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fText.SetSelStart(0);
    fText.SetSelEnd(fText.Count());
    fText.SetText(c.Text);
    fText.SetCurrent(c.Current);
    fPainter->UpdateSmartText(true);
    EXPECT_FLOAT_EQ(fPainter->fCursorPos.X, c.X);
    EXPECT_FLOAT_EQ(fPainter->fCursorPos.Y, c.Y);
  }
  // The caret offset of an empty run.
  fShaper.Fail = true;
  fMetrics.f_hcof = 50;
  fText.SetText("x");
  fPainter->UpdateSmartText(true);
  EXPECT_EQ(fPainter->fGlyphRun->Count(), 0);
  EXPECT_FLOAT_EQ(fPainter->fCursorPos.X, ox + 2);  // 2.5 rounds to even
  EXPECT_FLOAT_EQ(fPainter->fCursorPos.Y, oy);
}

TEST_F(PainterTextRun, CompensationPutsTheEditedGlyphAtTheOrigin) {
  fText.SetText("aab");
  fText.SetCurrent(2);
  fPainter->SetCurrentOffsetUnits({0, 0});
  fPainter->UpdateSmartText(true);
  ASSERT_NE(Current(), nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(Current()->fLeft), fPainter->fOrigin.X);
  EXPECT_FLOAT_EQ(static_cast<float>(Current()->fBase), fPainter->fOrigin.Y);
  EXPECT_EQ(fPainter->CurrentGlyphOffset(), (TPointF{0, 0}));
  // In the text tool the run stays where the layout put it.
  fPainter->fGlyphMode = TGlyphMode::GM_TextToolStarted;
  fPainter->UpdateSmartText(true);
  EXPECT_NEAR(Current()->fLeft, fPainter->fOrigin.X + 2 * Advance("a"), 1e-4);
  // The offset inside the run moves its start.
  fPainter->SetCurrentOffsetUnits({1000, 0});
  fPainter->UpdateSmartText(true);
  EXPECT_NEAR(Current()->fLeft, fPainter->fOrigin.X - 50 + 2 * Advance("a"), 1e-4);
}

TEST_F(PainterTextRun, ShapedRunIsKeptUntilSomethingChanges) {
  fText.SetText("ab");
  fText.SetCurrent(1);
  fPainter->UpdateSmartText(true);
  const int once = fShaper.Shaped;
  EXPECT_GT(once, 0);
  fPainter->UpdateSmartText(true);
  PaintFrame();
  EXPECT_EQ(fShaper.Shaped, once);
  fText.SetText("c");
  fPainter->UpdateSmartText(true);
  EXPECT_GT(fShaper.Shaped, once);
  const int twice = fShaper.Shaped;
  fPainter->InvalidateGlyphRun();
  EXPECT_TRUE(fPainter->fOutdatedGlyphRun);
  fPainter->UpdateSmartText(true);
  EXPECT_FALSE(fPainter->fOutdatedGlyphRun);
  EXPECT_GT(fShaper.Shaped, twice);
  // The element mode shapes for monochrome drawing.
  EXPECT_EQ(fShaper.LastMode, TGlyphDrawMode::gdmMonochrome);
}

TEST_F(PainterTextRun, RunGlyphsBesideTheEditedGlyph) {
  fText.SetText("aba");
  fText.SetCurrent(1);
  const QImage& frame = PaintFrame();
  SaveFrame(frame, "vc-painter-textrun.png");
  const int a = static_cast<int>(Advance("a")), b = static_cast<int>(Advance("b"));
  // Ink left of the origin (the first "a"), over "b" and right of it.
  EXPECT_GT(CountOther(frame, QRect(150 - a, 150, a, 50), 0xFFFFFFFF), 50);
  EXPECT_GT(CountOther(frame, QRect(150, 150, b, 50), 0xFFFFFFFF), 50);
  EXPECT_GT(CountOther(frame, QRect(150 + b, 150, a, 50), 0xFFFFFFFF), 50);
  EXPECT_EQ(CountOther(frame, QRect(150 + b + a + 2, 100, 100, 150), 0xFFFFFFFF), 0);
  // Without a shaping engine there is no run.
  fPainter->fShaper = nullptr;
  const QImage& alone = PaintFrame();
  EXPECT_EQ(CountOther(alone, QRect(150 - a, 150, a - 2, 50), 0xFFFFFFFF), 0);
}

}  // namespace
}  // namespace vc::testing
