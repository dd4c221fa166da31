// Drawing layers into images, probed pixel by pixel on glyphs of a small
// font: the flattened form against the layer itself, a component's masks,
// the 3x supersampling path, colour layers, the faint background, drawing
// into a caller's painter, and the pooled-image path that skips a font
// being changed.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "box_glyph_font.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/qt/bitmap_pool.h"

namespace vc {
namespace {

using testing::BoxGlyphFont;

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000;

std::unique_ptr<TContour> Box(double x0, double y0, double x1, double y1) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  c->AddNewPointDouble(x0, y0, true);
  c->AddNewPointDouble(x0, y1, true);
  c->AddNewPointDouble(x1, y1, true);
  c->AddNewPointDouble(x1, y0, true);
  c->SetClosed(true);
  return c;
}

// A subtraction that removes every subject a clip box covers (the boxes'
// first and third points are their corners); the list stays as it was
// when nothing remains.
void CoveringMerge() {
  SetMergeSelectedElementsHook([](TOutlineElements& e, const TElementSelection& s, TMSIOperation, int32_t) {
    auto corners = [](const TContour& c) {
      return TDoubleRect{c[0]->Coordinate.X, c[0]->Coordinate.Y, c[2]->Coordinate.X, c[2]->Coordinate.Y};
    };
    std::vector<TDoubleRect> clips, kept;
    for (int32_t i = 0; i < e.Count(); ++i)
      if (s.SelectionExists(i)) clips.push_back(corners(e[i]->AsPath()->Contour()));
    for (int32_t i = 0; i < e.Count(); ++i) {
      if (s.SelectionExists(i)) continue;
      const TDoubleRect b = corners(e[i]->AsPath()->Contour());
      bool covered = false;
      for (const TDoubleRect& c : clips)
        covered = covered || (c.Left <= b.Left && c.Top <= b.Top && c.Right >= b.Right && c.Bottom >= b.Bottom);
      if (!covered) kept.push_back(b);
    }
    if (kept.empty()) return;
    e.Clear();
    for (const TDoubleRect& b : kept) e.AddPath(Box(b.Left, b.Top, b.Right, b.Bottom));
  });
}

class LayerDrawing : public BoxGlyphFont {
protected:
  void TearDown() override {
    SetMergeSelectedElementsHook(nullptr);
    BoxGlyphFont::TearDown();
  }
  static TGlyphLayerNew& LayerOf(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  static TOutlineDrawOptions Options() {
    TOutlineDrawOptions o;
    o.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
    o.FillOutline = true;
    o.FillColor = kBlack;
    o.LineColor = kRed;
    o.FillBackground = true;
    o.BackgroundColor = kWhite;
    o.PaletteIndex = 0;
    return o;
  }
  // 1000 units on 100 pixels, the origin at the bottom left.
  static TOutlinePositionScaleTransformData Data() {
    TOutlinePositionScaleTransformData d;
    d.Origin = {0, 100};
    d.Scale = 0.1;
    return d;
  }
  static QImage Image(int w = 100, int h = 100) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
  }
};

TEST_F(LayerDrawing, FlattenedAndPlainDrawTheSame) {
  TGlyphContainer* box = Glyph("box", -1, 1000, 100, 100, 455, 733);
  TGlyphContainer* placing = Glyph("placing", -1, 1000);
  TOutlineComponent* c = LayerOf(placing).Outline().Elements().AddComponent();
  c->Component().SetGlyph(box);
  for (bool superSample : {false, true}) {
    TOutlineDrawOptions o = Options();
    o.SuperSample = superSample;
    o.CurrentPPI = 96;
    QImage plain = Image(), flat = Image(), composite = Image();
    DrawAlpha(LayerOf(box), plain, o, Data());
    DrawFlattenedAlpha(LayerOf(box), flat, o, Data());
    DrawFlattenedAlpha(LayerOf(placing), composite, o, Data());
    if (!superSample) {
      EXPECT_EQ(plain, flat);
    }
    EXPECT_EQ(flat, composite) << "supersampled " << superSample;
    EXPECT_EQ(flat.pixel(30, 50), kBlack);
    EXPECT_EQ(flat.pixel(80, 50), kWhite);
  }
  // The edge at x = 45.5 pixels is half covered either way.
  TOutlineDrawOptions o = Options();
  o.SuperSample = true;
  o.CurrentPPI = 96;
  QImage image = Image();
  DrawFlattenedAlpha(LayerOf(box), image, o, Data());
  EXPECT_NEAR(qRed(image.pixel(45, 50)), 128, 2);
  image.save(QString::fromStdString(::testing::TempDir() + "/layer_drawing_box_3x.png"));
}

TEST_F(LayerDrawing, AComponentDrawsItsGlyphsMasksSubtracted) {
  CoveringMerge();
  TGlyphContainer* masked = Glyph("masked", -1, 1000, 100, 100, 400, 400);
  LayerOf(masked).Outline().Elements().AddPath(Box(100, 100, 400, 400))->SetMask(true);
  LayerOf(masked).Outline().Elements().AddPath(Box(600, 600, 900, 900));
  TGlyphContainer* placing = Glyph("placing", -1, 1000);
  LayerOf(placing).Outline().Elements().AddComponent()->Component().SetGlyph(masked);
  QImage flat = Image(), plain = Image();
  DrawFlattenedAlpha(LayerOf(placing), flat, Options(), Data());
  DrawAlpha(LayerOf(placing), plain, Options(), Data());
  EXPECT_EQ(flat.pixel(25, 75), kWhite);  // (250, 250): cut away by the mask
  EXPECT_EQ(flat.pixel(75, 25), kBlack);  // (750, 750): after the mask, kept
  EXPECT_EQ(plain.pixel(25, 75), kBlack);  // unflattened the mask is just a contour
}

TEST_F(LayerDrawing, SupersamplingOnlyBelow144PpiThroughAPooledImage) {
  TGlyphContainer* box = Glyph("box", -1, 1000, 100, 100, 455, 733);
  struct TCase {
    bool SuperSample;
    int Ppi;
    int Width;
    bool Big;
  };
  for (const TCase& c : {TCase{true, 96, 37, true}, TCase{true, 144, 41, false}, TCase{false, 96, 43, false},
                         TCase{true, 0, 47, false}}) {
    TOutlineDrawOptions o = Options();
    o.SuperSample = c.SuperSample;
    o.CurrentPPI = c.Ppi;
    QImage image = Image(c.Width, 23);
    DrawFlattenedAlpha(LayerOf(box), image, o, Data());
    // A pooled image three times the size is there after a 3x drawing.
    EXPECT_EQ(BitmapPool().HoldsSize(c.Width * 3, 69), c.Big) << c.Ppi << " " << c.SuperSample;
  }
  QImage empty(0, 10, QImage::Format_ARGB32_Premultiplied);
  TOutlineDrawOptions o = Options();
  o.SuperSample = true;
  o.CurrentPPI = 96;
  EXPECT_NO_THROW(DrawFlattenedAlpha(LayerOf(box), empty, o, Data()));
}

TEST_F(LayerDrawing, ColourLayersInTheirPaletteColours) {
  TGlyphContainer* red = Glyph("red", -1, 1000, 0, 0, 500, 1000);
  TGlyphContainer* blue = Glyph("blue", -1, 1000, 500, 0, 1000, 1000);
  TGlyphContainer* colour = Glyph("colour", -1, 1000, 0, 0, 1000, 1000);
  TFontPalette& palette = fFont.Palettes().Add();
  palette.Add(kRed);
  palette.Add(0xFF0000FF);
  colour->EditColorGlyphs().Add(red, 0);
  colour->EditColorGlyphs().Add(blue, 1);
  LayerOf(colour).Background()->Outline().Elements().AddPath(Box(0, 0, 1000, 1000));
  TOutlineDrawOptions o = Options();
  o.GlyphDrawMode = TGlyphDrawMode::gdmColorCOLR;
  QImage image = Image();
  DrawFlattenedAlpha(LayerOf(colour), image, o, Data());
  EXPECT_EQ(image.pixel(20, 50), kRed);
  EXPECT_EQ(image.pixel(80, 50), 0xFF0000FFu);
  // A palette the font lacks draws nothing but what was there.
  o.PaletteIndex = 3;
  image = Image();
  DrawFlattenedAlpha(LayerOf(colour), image, o, Data());
  EXPECT_EQ(image.pixel(20, 50), kWhite);
  // In a colour mode the background is not drawn; in monochrome it is.
  o.PaletteIndex = 0;
  image = Image();
  {
    TOutlineCanvas canvas(image);
    DrawBackgroundOnBitmap(LayerOf(colour), canvas, o, Data());
    EXPECT_EQ(image.pixel(50, 50), kWhite);
    o.GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
    DrawBackgroundOnBitmap(LayerOf(colour), canvas, o, Data());
  }
  EXPECT_EQ(image.pixel(50, 50), kBlack);
  // The colour layers' boxes are their glyphs' ink boxes.
  TDoubleRect box;
  ASSERT_TRUE(LayerOf(colour).ColorLayerBoundingBox(1, box));
  EXPECT_EQ(box, DoubleRect(500, 0, 1000, 1000));
  EXPECT_FALSE(LayerOf(colour).ColorLayerBoundingBox(2, box));
}

TEST_F(LayerDrawing, BackgroundFaintAndPaintersKeepWhatIsThere) {
  TGlyphContainer* g = Glyph("g", -1, 1000, 0, 0, 300, 300);
  LayerOf(g).Background()->Outline().Elements().AddPath(Box(600, 600, 900, 900));
  TOutlineDrawOptions o = Options();
  o.ShowBackground = true;
  QImage image = Image();
  DrawAlpha(LayerOf(g), image, o, Data());
  EXPECT_EQ(image.pixel(15, 85), kBlack);
  const QRgb faint = image.pixel(75, 25);  // black at alpha 60 over white
  EXPECT_NEAR(qRed(faint), 255 - 60, 2);

  // Into a caller's painter: only the rectangle, over what the image holds.
  QImage target = Image(200, 200);
  target.fill(Qt::green);
  {
    QPainter painter(&target);
    o = Options();
    o.FillBackground = false;
    DrawFlattenedCanvas(LayerOf(g), painter, QRect(50, 50, 100, 100), o, [] {
      TOutlinePositionScaleTransformData d;
      d.Origin = {50, 150};
      d.Scale = 0.1;
      return d;
    }());
  }
  EXPECT_EQ(target.pixel(60, 140), kBlack);
  EXPECT_EQ(target.pixel(120, 80), 0xFF00FF00u);
  EXPECT_EQ(target.pixel(10, 10), 0xFF00FF00u);

  // While the font is being changed the pooled path draws nothing.
  image = Image();
  fFont.BeginMutation();
  DrawLayerOnBitmap(image, LayerOf(g), Options(), Data());
  fFont.EndMutation();
  EXPECT_EQ(image.pixel(15, 85), kWhite);
  DrawLayerOnBitmap(image, LayerOf(g), Options(), Data());
  EXPECT_EQ(image.pixel(15, 85), kBlack);
}

}  // namespace
}  // namespace vc
