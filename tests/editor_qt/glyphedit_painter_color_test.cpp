// The colour-glyph modes of the glyph window on a small COLR and SVG font
// (glyph "A": a COLR square of 0 ... 500 units whose top layer is blue, and
// an SVG document of 10-unit squares below the baseline): which drawing the
// edited glyph and the text run get in each selection mode, and the
// palette's background behind them.

#include <string>

#include "editor/qt/glyphedit_run_shaper.h"
#include "editor_qt/painter_test_support.h"
#include "fontdata/smart_text.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"

namespace vc::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kPaletteBackground = 0xFFFFF0E0;

bool IsDark(uint32_t c) { return (c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40; }

// Zoom 0.4 with the origin at (100, 250): the square covers pixels 100 ...
// 300 x 50 ... 250; the first SVG square pixels 100 ... 104 x 250 ... 254;
// the run's second "A" starts at pixel 340.
class PainterColorModes : public PainterFixture {
protected:
  void SetUp() override {
    PainterFixture::SetUp();
    fFont = &SharedFont(std::string(VC_SOURCE_DIR) + "/tests/data/tables/colr_svg_fixture.ttf");
    fGlyph = GlyphNamed(*fFont, "A");
    ASSERT_NE(fGlyph, nullptr);
    ASSERT_TRUE(fGlyph->HasColor());
    fSettings.GlyphFillAlpha = 255;
    TFontPalette& palette = fFont->Palettes().Items(fFont->ColorPaletteIndex());
    fSavedBackground = palette.BackgroundColor;
    palette.BackgroundColor = kPaletteBackground;
    fPainter->fShaper = &GlyphWindowRunShaper();
    fPainter->fSmartText = &fText;
    fText.SetText("AA");
    fText.SetCurrent(0);
    ShowGlyph(fGlyph, 0.4, 100, 250);
  }
  void TearDown() override {
    fFont->Palettes().Items(fFont->ColorPaletteIndex()).BackgroundColor = fSavedBackground;
    fPainter->DetachFont();
    PainterFixture::TearDown();
  }
  void SetMode(TElementSelectionMode aMode) {
    fGlyph->Layers()->DefaultMaster()->GetSelection().SetSelectionModeForw(aMode);
  }

  TFontContainer* fFont = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  TSmartText fText;
  TAlphaColor fSavedBackground = 0;
};

TEST_F(PainterColorModes, EditedGlyphAndRunPerSelectionMode) {
  enum class Ink { Dark, Blue, Blank, Any };
  struct Case {
    const char* Name;
    TElementSelectionMode Mode;
    bool ShowAll;
    Ink Square, SvgSquare, RunGlyph;
    uint32_t Background;
  };
  using M = TElementSelectionMode;
  const Case cases[] = {
      {"element mode: monochrome outlines", M::smElement, true, Ink::Dark, Ink::Blank, Ink::Dark, kWhite},
      {"COLR mode: the colour layers, also in the run", M::smColorCOLR, true, Ink::Blue, Ink::Blank, Ink::Blue,
       kPaletteBackground},
      // Only the glyphs: the edited glyph without the run.
      {"COLR mode, glyphs only", M::smColorCOLR, false, Ink::Blue, Ink::Blank, Ink::Blank, kPaletteBackground},
      // The run takes what colour the glyph has, whichever the font prefers.
      {"SVG mode: the SVG document", M::smColorSVG, true, Ink::Blank, Ink::Dark, Ink::Any, kPaletteBackground},
  };
  auto check = [](uint32_t aPixel, Ink aInk, uint32_t aBackground) {
    switch (aInk) {
      case Ink::Dark: EXPECT_TRUE(IsDark(aPixel)) << std::hex << aPixel; break;
      case Ink::Blue: EXPECT_EQ(aPixel, kBlue) << std::hex << aPixel; break;
      case Ink::Blank: EXPECT_EQ(aPixel, aBackground) << std::hex << aPixel; break;
      case Ink::Any: break;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetMode(c.Mode);
    fPainter->fShowAll = c.ShowAll;
    const QImage& frame = PaintFrame();
    SaveFrame(frame, std::string("vc-painter-color-") + std::to_string(static_cast<int>(c.Mode)) +
                         (c.ShowAll ? "" : "-glyphs") + ".png");
    EXPECT_EQ(PixelAt(frame, 5, 5), c.Background);
    check(PixelAt(frame, 200, 150), c.Square, c.Background);
    check(PixelAt(frame, 102, 252), c.SvgSquare, c.Background);
    check(PixelAt(frame, 370, 150), c.RunGlyph, c.Background);
  }
}

}  // namespace
}  // namespace vc::testing
