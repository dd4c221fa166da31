// Colour glyphs drawn against FreeType's colour rendering on Amiri Quran
// Colored (COLR version 0, one palette): every colour glyph at 96 pixels
// per em through the COLR drawing, and again through the SVG drawing of the
// documents ConvertCOLRtoSVG makes of them. FreeType (FT_LOAD_COLOR,
// FT_LOAD_NO_HINTING, palette 0) gives premultiplied BGRA; per glyph the
// summed absolute difference of the four premultiplied channels may be
// 8 % of FreeType's summed alpha. The colour layers' boxes are the ink
// boxes of their glyphs.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "model_test_support.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf";
constexpr int kPpem = 96, kSize = 480, kOriginX = 200, kOriginY = 300;

// FreeType's colour rendering of one glyph, placed in a kSize square image
// with the glyph origin at (kOriginX, kOriginY); false when it gave no BGRA
// bitmap or the bitmap does not fit.
bool RenderWithFreeType(FT_Face aFace, int32_t aGlyphIndex, QImage& aImage) {
  if (FT_Load_Glyph(aFace, FT_UInt(aGlyphIndex), FT_LOAD_COLOR | FT_LOAD_NO_HINTING) != 0) return false;
  if (FT_Render_Glyph(aFace->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = aFace->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return false;
  aImage = QImage(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  aImage.fill(Qt::transparent);
  const int left = kOriginX + aFace->glyph->bitmap_left, top = kOriginY - aFace->glyph->bitmap_top;
  if (left < 0 || top < 0 || left + int(bitmap.width) > kSize || top + int(bitmap.rows) > kSize) return false;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    auto* out = reinterpret_cast<uint32_t*>(aImage.scanLine(top + int(y))) + left;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const unsigned char* p = row + 4 * x;  // B, G, R, A, premultiplied
      out[x] = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
  }
  return true;
}

struct TDifference {
  int64_t Alpha = 0, Channels = 0;
};

TDifference Compare(const QImage& aReference, const QImage& aOurs) {
  TDifference d;
  for (int y = 0; y < kSize; ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(aReference.constScanLine(y));
    const auto* b = reinterpret_cast<const uint32_t*>(aOurs.constScanLine(y));
    for (int x = 0; x < kSize; ++x) {
      d.Alpha += a[x] >> 24;
      for (int shift = 0; shift < 32; shift += 8)
        d.Channels += std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF));
    }
  }
  return d;
}

class ColourDrawingFonts : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kAmiri);
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kAmiri.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, kPpem), 0);
  }
  void TearDown() override {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    TGarbageCollector::SetActive(true);
  }
  // Every colour glyph drawn in aMode against FreeType.
  void CompareColourGlyphs(TGlyphDrawMode aMode) {
    TOutlineDrawOptions options;
    options.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
    options.GlyphDrawMode = aMode;
    options.FillOutline = true;
    options.FillColor = 0xFF000000;
    options.FillBackground = true;
    options.BackgroundColor = 0;
    options.PaletteIndex = 0;
    TOutlinePositionScaleTransformData data;
    data.Origin = {float(kOriginX), float(kOriginY)};
    data.Scale = double(kPpem) / font->GlobalMetrics().fUnitsPerEm;
    int compared = 0;
    for (int32_t i = 0; i < font->Count(); ++i) {
      TGlyphContainer& glyph = *font->Items(i);
      if (glyph.ColorGlyphs().Count() == 0) continue;
      QImage reference;
      if (!RenderWithFreeType(face, glyph.GlyphIndex(), reference)) continue;
      QImage ours(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
      DrawFlattenedAlpha(*glyph.Layers()->DefaultMaster(), ours, options, data);
      const TDifference d = Compare(reference, ours);
      if (d.Alpha == 0) continue;
      ++compared;
      EXPECT_LE(double(d.Channels), 0.08 * double(d.Alpha)) << glyph.Name();
      if (double(d.Channels) > 0.08 * double(d.Alpha)) {
        ours.save(QString::fromStdString(::testing::TempDir() + "/colour_" + glyph.Name() + "_ours.png"));
        reference.save(QString::fromStdString(::testing::TempDir() + "/colour_" + glyph.Name() + "_freetype.png"));
      }
    }
    EXPECT_GT(compared, 500);
  }

  std::unique_ptr<TFontContainer> font;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

TEST_F(ColourDrawingFonts, ColourLayersPaintAsFreeTypePaintsThem) { CompareColourGlyphs(TGlyphDrawMode::gdmColorCOLR); }

TEST_F(ColourDrawingFonts, SvgDocumentsMadeFromTheLayersPaintTheSame) {
  font->BeginUpdate();
  font->ConvertCOLRtoSVG(false, false);
  font->EndUpdate();
  CompareColourGlyphs(TGlyphDrawMode::gdmColorSVG);
}

TEST_F(ColourDrawingFonts, ColourLayerBoxesAreTheirGlyphsInkBoxes) {
  int checked = 0;
  for (int32_t i = 0; i < font->Count(); ++i) {
    TGlyphContainer& glyph = *font->Items(i);
    TGlyphLayerNew& layer = *glyph.Layers()->DefaultMaster();
    for (int32_t k = 0; k < glyph.ColorGlyphs().Count(); ++k) {
      TGlyphContainer* part = glyph.ColorGlyphs().Items(k).fGlyph;
      TDoubleRect box;
      ASSERT_TRUE(layer.ColorLayerBoundingBox(k, box)) << glyph.Name() << " " << k;
      EXPECT_EQ(box, part->Layers()->DefaultMaster()->Outline().BoundingBoxInk()) << glyph.Name() << " " << k;
      ++checked;
    }
    TDoubleRect box;
    EXPECT_FALSE(layer.ColorLayerBoundingBox(glyph.ColorGlyphs().Count(), box));
  }
  EXPECT_GT(checked, 600);
}

}  // namespace
}  // namespace vc
