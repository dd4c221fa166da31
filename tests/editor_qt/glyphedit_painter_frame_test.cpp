// The painter's frame: the DPI-derived sizes, the ruler band, the outline
// colour of a light-on-dark theme, and which phases run for the hand tool,
// the text tool, a font being changed and a zero zoom, probed on frames of
// DejaVu Sans glyphs.

#include <QBuffer>
#include <QPainter>

#include "editor_qt/painter_test_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"

namespace vc::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

class PainterFrame : public PainterFixture {
protected:
  void SetUp() override {
    PainterFixture::SetUp();
    fFont = &SharedFont(kDejaVuSans);
    fH = GlyphNamed(*fFont, "H");
    // "H" (2048 units per em) at 0.1 px/unit with its origin at (40, 250):
    // x 60 ... 170, y 101 ... 250; the left stem at x 60 ... 69.
    ShowGlyph(fH, 0.1, 40, 250);
  }
  TFontContainer* fFont = nullptr;
  TGlyphContainer* fH = nullptr;
};

TEST_F(PainterFrame, SizesFollowThePixelDensity) {
  struct Case {
    int PPI;
    bool Rulers;
    int V2, V3, V4, V6, V8, V10, V12, Indicator, WorkDist, Ruler;
  };
  const Case cases[] = {{96, true, 2, 3, 4, 6, 8, 10, 12, 8, 20, 18},
                        {96, false, 2, 3, 4, 6, 8, 10, 12, 8, 20, 0},
                        {144, true, 3, 5, 6, 9, 12, 15, 18, 12, 30, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.PPI);
    fPainter->fForcedPPI = c.PPI;
    fPainter->fShowRulers = c.Rulers;
    PaintFrame();
    TGlyphEditPainter& p = *fPainter;
    EXPECT_EQ(p.fCurrentPPI, c.PPI);
    EXPECT_EQ((std::vector<int>{p.DPIValue2, p.DPIValue3, p.DPIValue4, p.DPIValue6, p.DPIValue8, p.DPIValue10,
                                p.DPIValue12, p.fIndicatorSizeDiv2, p.fWorkDist, p.fRulerSize}),
              (std::vector<int>{c.V2, c.V3, c.V4, c.V6, c.V8, c.V10, c.V12, c.Indicator, c.WorkDist, c.Ruler}));
    EXPECT_FLOAT_EQ(p.DPIValueS1D5, 1.5f * c.PPI / 96);
    // The overlay area is always measured at 96 PPI.
    EXPECT_EQ(p.OverlayContentRect().left(), 0);
  }
  fSettings.ShowRulers = true;
  EXPECT_EQ(fPainter->OverlayContentRect().topLeft(), QPointF(18, 18));
}

TEST_F(PainterFrame, NothingButTheRulersInTheRulerBand) {
  // The stems start at the canvas's left edge and rise above its top.
  ShowGlyph(fH, 0.5, -110, 400);
  const QImage without = PaintFrame().copy();
  EXPECT_GT(CountOther(without, QRect(0, 0, 400, 18), kWhite), 0);
  EXPECT_GT(CountOther(without, QRect(0, 0, 18, 300), kWhite), 0);
  fPainter->fShowRulers = true;
  // The bands show the rulers only: the same as for a glyph without ink.
  ShowGlyph(GlyphNamed(*fFont, "space"), 0.5, -110, 400);
  const QImage rulersAlone = PaintFrame().copy();
  ShowGlyph(fH, 0.5, -110, 400);
  const QImage& with = PaintFrame();
  for (const QRect& band : {QRect(0, 0, 400, 18), QRect(0, 0, 18, 300)})
    EXPECT_EQ(with.copy(band), rulersAlone.copy(band));
  EXPECT_GT(CountOther(with, QRect(18, 18, 382, 282), kWhite), 0);
  SaveFrame(with, "vc-painter-rulers.png");
}

TEST_F(PainterFrame, OutlineColourOfTheTheme) {
  fSettings.ForceLightGlyphBackground = false;
  SetSystemColorValue(8, 0xFFFFFF);  // window text white
  SetSystemColorValue(5, 0x202020);  // window dark
  PaintFrame();
  EXPECT_EQ(fPainter->fColorText, 0xFFFFFBF0u);
  EXPECT_EQ(fPainter->fBackgroundColor, 0xFF202020u);
  SetSystemColorValue(8, 0x000000);
  PaintFrame();
  EXPECT_EQ(fPainter->fColorText, 0xFF000000u);
}

// A reference image: a solid red square over the glyph's box.
std::unique_ptr<TReferenceArtworkItem> RedSquare(int aSize, double aUnits) {
  QImage image(aSize, aSize, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  auto item = std::make_unique<TReferenceArtworkItem>(nullptr);
  item->ImageData.Write(bytes.constData(), bytes.size());
  item->Matrix = TCM{aUnits / aSize, 0, 0, 0, aUnits / aSize, 0, 0, 0, 1};
  return item;
}

TEST_F(PainterFrame, PhasesByMode) {
  fH->EditReferenceArtwork().Add(RedSquare(10, 3000));  // 0 ... 3000 units: x 40 ... 340, y -50 ... 250
  struct Case {
    const char* Name;
    TGlyphMode Mode;
    bool ShowAll;
    bool Artwork;
    bool Glyph;
  };
  const Case cases[] = {{"normal", TGlyphMode::GM_None, true, true, true},
                        {"hand", TGlyphMode::GM_HandStarted, false, false, true},
                        {"text tool", TGlyphMode::GM_TextToolStarted, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fPainter->fGlyphMode = c.Mode;
    fPainter->fShowAll = c.ShowAll;
    const QImage& frame = PaintFrame();
    // Inside the image but away from the glyph; on the left stem.
    EXPECT_EQ(PixelAt(frame, 300, 200) == 0xFFFF0000u, c.Artwork);
    const uint32_t stem = PixelAt(frame, 65, 200);
    EXPECT_EQ(stem != kWhite && stem != 0xFFFF0000u, c.Glyph) << std::hex << stem;
  }
  fH->EditReferenceArtwork().Clear();
}

TEST_F(PainterFrame, MutatingFontAndZeroZoom) {
  fFont->BeginMutation();
  const QImage& frame = PaintFrame();
  fFont->EndMutation();
  EXPECT_EQ(CountOther(frame, frame.rect(), kWhite), 0);

  const QImage drawn = PaintFrame().copy();
  EXPECT_GT(CountOther(drawn, drawn.rect(), kWhite), 0);
  fPainter->fScaleFactor = 0;
  fPainter->fShowAll = false;
  EXPECT_EQ(PaintFrame(), drawn);
  fBox->resize(0, 0);
  fPainter->fScaleFactor = 0.1;
  EXPECT_EQ(PaintFrame(), drawn);
}

TEST_F(PainterFrame, ShownOnThePaintBox) {
  fBox->OnPaint = [this](QObject*) { fPainter->Paint(); };
  const QImage shown = fBox->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shown.size(), QSize(400, 300));
  EXPECT_EQ(shown, fPainter->Frame().convertToFormat(QImage::Format_ARGB32));
  SaveFrame(shown, "vc-painter-frame.png");
}

}  // namespace
}  // namespace vc::testing
