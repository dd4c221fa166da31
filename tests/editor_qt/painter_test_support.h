#pragma once
// Fixtures of the glyph painter tests: the application with its icon
// module, fonts imported from the Debian packages, and a painter on a paint
// box with light-theme settings whose frame the tests probe pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>

#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/qmc_paint_box.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"

namespace vc {
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerMaster;
}  // namespace vc

namespace vc::testing {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kInterVar = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// A font imported from the file; the same file is imported once per process.
TFontContainer& SharedFont(const std::string& aPath);
// The glyph of that name (fails the test when missing).
TGlyphContainer* GlyphNamed(TFontContainer& aFont, const std::string& aName);
// Saves the image under the temporary folder as aName and returns the path.
std::string SaveFrame(const QImage& aImage, const std::string& aName);
// The pixel as 0xAARRGGBB (unpremultiplied).
uint32_t PixelAt(const QImage& aImage, int aX, int aY);
// Pixels in the rectangle that differ from aColor.
int CountOther(const QImage& aImage, const QRect& aRect, uint32_t aColor);

// A 400 x 300 paint box with its painter; the light background forced, no
// rulers, a project of its own.
class PainterFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Shows aGlyph's default master at aZoom pixels per unit with the font
  // origin at canvas pixel (aOriginX, aOriginY).
  void ShowGlyph(TGlyphContainer* aGlyph, double aZoom, int aOriginX, int aOriginY);
  const QImage& PaintFrame();

  TAppSettings fSettings;
  TVellumcraftProject fProject;
  std::unique_ptr<TQmcPaintBox> fBox;
  std::unique_ptr<TGlyphEditPainter> fPainter;
};

}  // namespace vc::testing
