// The painter's layers on box glyphs of a small font, probed on the frame:
// the faded background, the ghost of the outline before a drag under the
// moved copy, helper layers (colour 0, half opacity), the placeholder of a
// glyph without outlines, the reference images (stacking, single colour,
// halving, the move drag, broken data), a corner decoration placed by the
// decomposer (and left out without one) and the raw outline under masks.

#include <QBuffer>
#include <QImage>

#include <algorithm>

#include "editor/glyphedit_common.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "editor_qt/painter_test_support.h"
#include "model/box_glyph_font.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/element_flattening.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "tools/merge/qm_merge_vl_operation.h"
#include "tools/path_decoration_decomposer_v2.h"

namespace vc::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

int Gray(uint32_t c) { return static_cast<int>(c & 0xFF); }
bool IsGray(uint32_t c) { return ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF); }

// The darkest pixel of a small window (for thin, anti-aliased lines).
uint32_t Darkest(const QImage& aImage, const QRect& aRect) {
  uint32_t best = kWhite;
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x) {
      const uint32_t c = PixelAt(aImage, x, y);
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < (best & 0xFF) + ((best >> 8) & 0xFF) + ((best >> 16) & 0xFF))
        best = c;
    }
  return best;
}

std::unique_ptr<TContour> Box(double x0, double y0, double x1, double y1) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  c->AddNewPointDouble(x0, y0, true);
  c->AddNewPointDouble(x0, y1, true);
  c->AddNewPointDouble(x1, y1, true);
  c->AddNewPointDouble(x1, y0, true);
  c->SetClosed(true);
  return c;
}

QByteArray Png(const QImage& aImage) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  aImage.save(&buffer, "PNG");
  return bytes;
}

// An item showing aImage at aUnitsPerPixel units per pixel from (aX, aY).
std::unique_ptr<TReferenceArtworkItem> Artwork(const QImage& aImage, double aUnitsPerPixel, double aX = 0,
                                               double aY = 0) {
  auto item = std::make_unique<TReferenceArtworkItem>(nullptr);
  const QByteArray bytes = Png(aImage);
  item->ImageData.Write(bytes.constData(), bytes.size());
  item->Matrix = TCM{aUnitsPerPixel, 0, aX, 0, aUnitsPerPixel, aY, 0, 0, 1};
  return item;
}

QImage Solid(int aSize, QColor aColor) {
  QImage image(aSize, aSize, QImage::Format_ARGB32);
  image.fill(aColor);
  return image;
}

// Zoom 0.2 with the font origin at (40, 250): unit x lands on 40 + x/5,
// unit y on 250 - y/5. Glyph "box" is 100 ... 300 x 0 ... 200 (pixels 60 ...
// 100 x 210 ... 250).
class PainterLayers : public BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    fBoxGlyph = Glyph("box", -1, 400, 100, 0, 300, 200);
    fMoved = Glyph("moved", -1, 400, 600, 0, 800, 200);
    fRig.SetUp();
    fRig.Show(fBoxGlyph, 0.2, 40, 250);
  }
  void TearDown() override {
    fRig.TearDown();
    BoxGlyphFont::TearDown();
  }
  struct Rig : PainterFixture {
    void SetUp() { PainterFixture::SetUp(); }
    void TearDown() { PainterFixture::TearDown(); }
    void Show(TGlyphContainer* g, double z, int x, int y) { ShowGlyph(g, z, x, y); }
    const QImage& Paint() { return PaintFrame(); }
    void TestBody() override {}
    using PainterFixture::fPainter;
    using PainterFixture::fSettings;
  } fRig;
  TGlyphEditPainter& P() { return *fRig.fPainter; }
  TGlyphLayerMaster& LayerOf(TGlyphContainer* g) { return *g->Layers()->DefaultMaster(); }
  TGlyphContainer* fBoxGlyph = nullptr;
  TGlyphContainer* fMoved = nullptr;
};

TEST_F(PainterLayers, FadedBackground) {
  TGlyphLayerNew* background = LayerOf(fBoxGlyph).Background();
  background->Outline().Elements().AddPath(Box(500, 0, 900, 400));  // pixels 140 ... 220 x 170 ... 250
  fRig.fSettings.GlyphFillAlpha = 255;
  fRig.fSettings.ShowBackground = false;
  EXPECT_EQ(PixelAt(fRig.Paint(), 180, 210), kWhite);
  fRig.fSettings.ShowBackground = true;
  const QImage& frame = fRig.Paint();
  SaveFrame(frame, "vc-painter-background.png");
  // The fill at alpha 0x3C over white; the glyph itself fully dark.
  const uint32_t faded = PixelAt(frame, 180, 210);
  EXPECT_TRUE(IsGray(faded));
  EXPECT_NEAR(Gray(faded), 255 - 0x3C, 2);
  EXPECT_LT(Gray(PixelAt(frame, 80, 230)), 0x20);
}

TEST_F(PainterLayers, GhostUnderTheMovedCopy) {
  P().fMovingLayer = &LayerOf(fMoved);
  P().fGlyphMode = TGlyphMode::GM_MoveElementsStarted;
  const QImage& frame = fRig.Paint();
  SaveFrame(frame, "vc-painter-ghost.png");
  // The outline before the drag: a thin light-grey frame, not filled.
  const uint32_t ghost = Darkest(frame, QRect(57, 225, 7, 5));
  EXPECT_TRUE(IsGray(ghost));
  EXPECT_GE(Gray(ghost), 0xC0 - 2);
  EXPECT_LT(Gray(ghost), 0xF8);
  EXPECT_EQ(PixelAt(frame, 80, 230), kWhite);
  // The moved copy in the outline colour.
  EXPECT_LT(Gray(Darkest(frame, QRect(157, 225, 7, 5))), 0x80);
}

TEST_F(PainterLayers, HelperLayersColourZeroAndHalfOpacity) {
  TGlyphLayerDesignHelper* helper = fBoxGlyph->Layers()->AddHelper(&Master(), "helper");
  // The left edge at x 140.5: one pixel column fully covered.
  helper->Outline().Elements().AddPath(Box(502.5, 2.5, 902.5, 402.5));
  helper->LayerColor = 0;
  const QRect edge(137, 200, 7, 5);
  const uint32_t full = Darkest(fRig.Paint(), edge);
  EXPECT_TRUE(IsGray(full));
  EXPECT_NEAR(Gray(full), 0x80, 4);
  helper->LayerOpacity = 0.5;
  const uint32_t half = Darkest(fRig.Paint(), edge);
  EXPECT_TRUE(IsGray(half));
  EXPECT_NEAR(255 - Gray(half), (255 - Gray(full)) / 2, 4);
  helper->LayerVisible = false;
  EXPECT_EQ(Darkest(fRig.Paint(), edge), kWhite);
}

TEST_F(PainterLayers, PlaceholderOfAGlyphWithoutOutlines) {
  TGlyphContainer* empty = Glyph("A", 'A', 500);
  fRig.Show(empty, 0.2, 40, 250);
  const QImage& frame = fRig.Paint();
  SaveFrame(frame, "vc-painter-placeholder.png");
  // The light grey letter, centred on half the advance (x 90).
  int grey = 0, left = 400, right = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (PixelAt(frame, x, y) != kWhite) {
        ++grey;
        left = std::min(left, x);
        right = std::max(right, x);
        EXPECT_GE(Gray(PixelAt(frame, x, y)), 0xD8 - 1);
      }
  EXPECT_GT(grey, 100);
  EXPECT_NEAR((left + right) / 2.0, 90, 3);
  // A code point that is no scalar value shows nothing.
  TGlyphContainer* surrogate = Glyph("uniD800", 0xD800, 500);
  fRig.Show(surrogate, 0.2, 40, 250);
  EXPECT_EQ(CountOther(fRig.Paint(), QRect(0, 0, 400, 300), kWhite), 0);
}

TEST_F(PainterLayers, ReferenceImages) {
  TReferenceArtworkItems& items = fBoxGlyph->EditReferenceArtwork();
  // Blue first, red second, overlapping from x 600 units (pixel 160).
  TReferenceArtworkItem* blue = items.Add(Artwork(Solid(10, QColor(0, 0, 255)), 50, 600, 0));
  TReferenceArtworkItem* red = items.Add(Artwork(Solid(10, QColor(255, 0, 0)), 50, 400, 0));
  // Broken data is skipped; the others still show.
  auto broken = std::make_unique<TReferenceArtworkItem>(nullptr);
  broken->ImageData.Write("\x89PNG broken", 11);
  items.Add(std::move(broken));
  const QImage& frame = fRig.Paint();
  SaveFrame(frame, "vc-painter-artwork.png");
  EXPECT_EQ(PixelAt(frame, 170, 200), 0xFF0000FFu);  // both: the first on top
  EXPECT_EQ(PixelAt(frame, 130, 200), 0xFFFF0000u);  // red alone
  EXPECT_EQ(P().ArtworkHalvings(&items[2]), -1);

  // Dragging the selected image moves it by the drag (500 units = 100 px).
  TDragData drag;
  drag.StartFrom({0, 0});
  drag.MoveTo({500, 0});
  P().fDragData = &drag;
  P().fSelectedArtworkItem = red;
  P().fGlyphMode = TGlyphMode::GM_MoveArtworkStarted;
  EXPECT_EQ(PixelAt(fRig.Paint(), 270, 200), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(fRig.Paint(), 130, 200), kWhite);
  P().fGlyphMode = TGlyphMode::GM_None;
  P().fDragData = nullptr;
  P().fSelectedArtworkItem = nullptr;  // the items go below

  // Hidden and removed items go.
  blue->Visible = false;
  EXPECT_EQ(PixelAt(fRig.Paint(), 170, 200), 0xFFFF0000u);
  items.Clear();
  EXPECT_EQ(PixelAt(fRig.Paint(), 170, 200), kWhite);
  EXPECT_EQ(P().ArtworkHalvings(red), -1);
}

TEST_F(PainterLayers, SingleColourAndHalving) {
  // Grey 191 (luminance 191) on the left half, grey 192 on the right.
  QImage image(64, 64, QImage::Format_ARGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, x < 32 ? qRgb(191, 191, 191) : qRgb(192, 192, 192));
  TReferenceArtworkItem* item = fBoxGlyph->EditReferenceArtwork().Add(Artwork(image, 10, 500, 0));
  item->UseSingleColor = true;
  item->SingleColor = 0xFF00A000;
  // 10 units per pixel at zoom 0.2: 2 screen pixels per image pixel.
  const QImage& frame = fRig.Paint();
  EXPECT_EQ(P().ArtworkHalvings(item), 0);
  EXPECT_EQ(PixelAt(frame, 140 + 20, 200), 0xFF00A000u);
  EXPECT_EQ(PixelAt(frame, 140 + 100, 200), kWhite);
  // At an effective scale of 0.2 the picture is halved twice (0.2, 0.4, 0.8).
  item->Matrix = TCM{1, 0, 500, 0, 1, 0, 0, 0, 1};
  const QImage& small = fRig.Paint();
  EXPECT_EQ(P().ArtworkHalvings(item), 2);
  EXPECT_EQ(PixelAt(small, 140 + 3, 248), 0xFF00A000u);
  EXPECT_EQ(PixelAt(small, 140 + 10, 248), kWhite);
  fBoxGlyph->EditReferenceArtwork().Clear();
}

// A counter-clockwise square 100 ... 500 x 0 ... 400 (pixels 60 ... 140 x
// 170 ... 250) with a rounded corner piece on its node (500, 0): by its
// anchors the piece replaces the corner by 400,0 475,25o 500,100, so the
// corner's tip (490, 10) (pixel 138, 248) loses its ink.
class PainterDecorations : public PainterLayers {
protected:
  void SetUp() override {
    PainterLayers::SetUp();
    fHost = Glyph("host", -1, 600);
    LayerOf(fHost).Outline().Elements().AddPath(Path({{100, 0}, {500, 0}, {500, 400}, {100, 400}}, true));
    TGlyphContainer* piece = Glyph("corner", -1, 100);
    LayerOf(piece).Outline().Elements().AddPath(Path({{-100, 0}, {-25, 25, false}, {0, 100}}, false));
    for (const auto& [name, x, y] : {std::tuple{"origin", 0, 0}, {"left", -100, 0}, {"right", 0, 100}}) {
      TAnchorClass* c = fFont.FeatureSet().AnchorClasses().ForceClass(name);
      TOTGPOSAnchor* a = fFont.FeatureSet().Anchors().ForceAnchor(piece, c, false, 0, &Master());
      a->SetXCoord(static_cast<int16_t>(x));
      a->SetYCoord(static_cast<int16_t>(y));
    }
    TOutlinePath* path = nullptr;
    ASSERT_TRUE(LayerOf(fHost).Outline().Elements().ElementAsPath(0, path));
    TPathDecoration* d = LayerOf(fHost).EditPathDecorations().Add();
    d->DecorationType = TPathDecorationType::pdCorner;
    d->Glyph = piece;
    d->SetGlyphName("corner");
    d->NodeId = path->Contour()[1]->NodeId();
    d->Options = 4;
    fRig.fSettings.GlyphFillAlpha = 255;
    fRig.Show(fHost, 0.2, 40, 250);
    SetPathDecorationHook(
        {&TPathDecorationDecomposerV2::DecomposeInto, &TPathDecorationDecomposerV2::ComputeHitContoursIn});
  }
  void TearDown() override {
    SetPathDecorationHook({});
    PainterLayers::TearDown();
  }
  struct TPt {
    double X, Y;
    bool On = true;
  };
  static std::unique_ptr<TContour> Path(const std::vector<TPt>& aPoints, bool aClosed) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TPt& p : aPoints) c->AddNewPointDouble(p.X, p.Y, p.On);
    c->SetClosed(aClosed);
    return c;
  }
  TGlyphContainer* fHost = nullptr;
};

TEST_F(PainterDecorations, CornerPlacedByTheDecomposer) {
  // The decomposed copy, as a glyph of its own without decorations.
  TGlyphContainer* cut = Glyph("cut", -1, 600);
  TOutlineElements& cutElements = LayerOf(cut).Outline().Elements();
  for (const auto& e : LayerOf(fHost).Outline().Elements()) CopyElementInto(cutElements, *e);
  TPathDecorations placed;
  placed.Assign(LayerOf(fHost).PathDecorations());
  TPathDecorationDecomposerV2::DecomposeInto(LayerOf(fHost), cutElements, placed);
  ASSERT_EQ(placed.Count(), 0);
  ASSERT_GT(cutElements.Items(0)->AsPath()->Contour().Count(), 4);

  // Only the glyphs (no raw outline): the decorated glyph draws exactly the
  // pixels of its decomposed copy, the corner's tip empty.
  P().fShowAll = false;
  const QImage decorated = fRig.Paint().copy();
  SaveFrame(decorated, "vc-painter-decoration.png");
  EXPECT_EQ(PixelAt(decorated, 138, 248), kWhite);
  EXPECT_LT(Gray(PixelAt(decorated, 100, 210)), 0x20);
  fRig.Show(cut, 0.2, 40, 250);
  EXPECT_EQ(fRig.Paint(), decorated);

  // With everything shown, the raw square lies under it in light grey: its
  // bottom edge runs on below the piece's curve (away from the node, where
  // the decoration's marker goes).
  fRig.Show(fHost, 0.2, 40, 250);
  P().fShowAll = true;
  const QImage& shown = fRig.Paint();
  SaveFrame(shown, "vc-painter-decoration-shown.png");
  const uint32_t edge = Darkest(shown, QRect(127, 249, 3, 3));
  EXPECT_TRUE(IsGray(edge));
  EXPECT_GE(Gray(edge), 0xAA - 2);  // half covered at most: the line lies between two pixel rows
  EXPECT_LT(Gray(edge), 0xF0);
  EXPECT_EQ(PixelAt(shown, 130, 248), kWhite);
}

TEST_F(PainterDecorations, WithoutDecomposerTheCornerStays) {
  SetPathDecorationHook({});
  P().fShowAll = false;
  const QImage& frame = fRig.Paint();
  // The square as it is: the corner filled.
  EXPECT_LT(Gray(PixelAt(frame, 138, 248)), 0x20);
  EXPECT_LT(Gray(PixelAt(frame, 100, 210)), 0x20);
  EXPECT_EQ(LayerOf(fHost).PathDecorations().Count(), 1);
}

// A mask over the glyph's right edge: it cuts the glyph, and the part of its
// outline beyond the glyph shows in light grey (the outline before the cut).
TEST_F(PainterLayers, RawOutlineUnderMasks) {
  struct MergeHook {
    MergeHook() { SetMergeSelectedElementsHook(&merge::MergeSelectedElements); }
    ~MergeHook() { SetMergeSelectedElementsHook(nullptr); }
  } merge;
  TOutlineElements& elements = LayerOf(fBoxGlyph).Outline().Elements();
  elements.AddPath(Box(250, 50, 350, 150))->SetMask(true);  // pixels 90 ... 110 x 220 ... 240
  fRig.fSettings.GlyphFillAlpha = 255;
  const QImage& frame = fRig.Paint();
  SaveFrame(frame, "vc-painter-mask.png");
  EXPECT_EQ(PixelAt(frame, 95, 230), kWhite);
  EXPECT_LT(Gray(PixelAt(frame, 80, 230)), 0x20);
  const QRect beyond(103, 218, 4, 4);  // the mask's top edge right of the glyph
  const uint32_t grey = Darkest(frame, beyond);
  EXPECT_TRUE(IsGray(grey));
  EXPECT_GE(Gray(grey), 0xAA - 2);
  EXPECT_LT(Gray(grey), 0xF0);
  // Only the glyphs: no raw outline.
  P().fShowAll = false;
  EXPECT_EQ(Darkest(fRig.Paint(), beyond), kWhite);
}

}  // namespace
}  // namespace vc::testing
