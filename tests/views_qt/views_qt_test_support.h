#pragma once
// The cell painter's tests: real fonts imported once (the QApplication and
// the reference data come from the overview fixtures), and a paint host
// whose display values a test sets directly.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>

#include "overview_test_support.h"
#include "views/qt/glyph_list_view_painter.h"

namespace vc {
class TFontContainer;
class TGlyphContainer;
}  // namespace vc

namespace vc::testing {

constexpr const char* kNotoSansCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A font imported from the file (the first face of a collection); the same
// file is imported once per process. Tests that change the font use
// ImportFont instead.
TFontContainer& SharedFont(const std::string& aPath);
std::unique_ptr<TFontContainer> ImportFont(const std::string& aPath);
TGlyphContainer* GlyphNamed(TFontContainer& aFont, const std::string& aName);
// Saves the image into the temporary folder; returns the path.
std::string SaveImage(const QImage& aImage, const std::string& aName);
// The pixel as unpremultiplied 0xAARRGGBB.
uint32_t PixelAt(const QImage& aImage, int aX, int aY);

class TestPaintHost : public IGlyphListViewPaintHost {
public:
  void GetPaintSettings(TGlyphListViewPaintSettings& aSettings) override { aSettings = Settings; }
  TGlyphListViewPaintSettings Settings;
};

}  // namespace vc::testing
