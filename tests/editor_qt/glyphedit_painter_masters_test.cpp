// Masters on Inter (a variable font): the other masters in their colours,
// the compatibility view with its offsets and a mismatch marker on a
// crafted master, and a reference image without master shown on every
// master while a bound one shows on its own.

#include <QBuffer>

#include <algorithm>

#include "editor_qt/painter_test_support.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "variation/font_master.h"

namespace vc::testing {
namespace {

// Pixels where one channel leads the two others by more than 60.
struct Ink {
  int Count = 0;
  int Left = 1 << 30, Right = -1;
};
Ink Dominant(const QImage& aImage, int aChannel) {
  Ink ink;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x) {
      const QRgb c = qUnpremultiply(aImage.pixel(x, y));
      const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
      if (v[aChannel] > v[(aChannel + 1) % 3] + 60 && v[aChannel] > v[(aChannel + 2) % 3] + 60) {
        ++ink.Count;
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
      }
    }
  return ink;
}

class PainterMasters : public PainterFixture {
protected:
  void SetUp() override {
    PainterFixture::SetUp();
    fFont = &SharedFont(kInterVar);
    fH = GlyphNamed(*fFont, "uni0048");
    fBox->resize(900, 300);
    // Zoom 0.05 from (400, 250).
    ShowGlyph(fH, 0.05, 400, 250);
    for (int32_t i = 0; i < fH->Layers()->Count(); ++i)
      if (auto* m = dynamic_cast<TGlyphLayerMaster*>(fH->Layers()->Items(i)); m && m != fPainter->fActiveLayer)
        fOthers.push_back(m);
    for (TGlyphLayerMaster* m : fOthers) fSaved.push_back({m->Master()->Visible(), m->Master()->Color()});
  }
  void TearDown() override {
    for (size_t i = 0; i < fOthers.size(); ++i) {
      fOthers[i]->Master()->SetVisible(fSaved[i].first);
      fOthers[i]->Master()->SetColor(fSaved[i].second);
    }
    PainterFixture::TearDown();
  }
  TFontContainer* fFont = nullptr;
  TGlyphContainer* fH = nullptr;
  std::vector<TGlyphLayerMaster*> fOthers;
  std::vector<std::pair<bool, TAlphaColor>> fSaved;
};

TEST_F(PainterMasters, OtherMastersInTheirColours) {
  ASSERT_FALSE(fOthers.empty());
  for (TGlyphLayerMaster* m : fOthers) {
    m->Master()->SetVisible(true);
    m->Master()->SetColor(0xFF0000FF);
  }
  const QImage& frame = PaintFrame();
  SaveFrame(frame, "vc-painter-masters.png");
  EXPECT_GT(Dominant(frame, 2).Count, 100);
  for (TGlyphLayerMaster* m : fOthers) m->Master()->SetVisible(false);
  EXPECT_EQ(Dominant(PaintFrame(), 2).Count, 0);
}

TEST_F(PainterMasters, CompatibilityViewOffsetsAndMismatch) {
  ASSERT_FALSE(fOthers.empty());
  const double advance = fH->Layers()->DefaultMaster()->Metrics().AdvanceWidth() * 0.05;
  TCompatibilityOptions options;
  options.Include(TCompatibilityOption::copVisible);
  options.Include(TCompatibilityOption::copAllMasters);
  fProject.SetShowCompatibility(options);
  // In place: the other masters' green outlines lie over the active glyph.
  const Ink inPlace = Dominant(PaintFrame(), 1);
  EXPECT_GT(inPlace.Count, 50);
  EXPECT_GE(inPlace.Left, 400 - 20);
  EXPECT_LE(inPlace.Right, 400 + advance + 20);
  EXPECT_EQ(Dominant(PaintFrame(), 0).Count, 0);

  // Side by side: each moves by the step per list position.
  options.Include(TCompatibilityOption::copOffset);
  fProject.SetShowCompatibility(options);
  const QImage& frame = PaintFrame();
  SaveFrame(frame, "vc-painter-compatibility.png");
  EXPECT_GT(Dominant(frame, 1).Count, 50);
  // Nothing green is left over the active glyph.
  EXPECT_EQ(Dominant(frame.copy(QRect(405, 0, static_cast<int>(advance) - 10, 300)), 1).Count, 0);

  // A master whose second point became off-curve gets a red marker.
  TOutlinePath* path = fOthers.front()->Outline().Elements()[0]->AsPath();
  ASSERT_NE(path, nullptr);
  TTrueTypePoint* point = path->Contour()[1];
  point->OnCurve = !point->OnCurve;
  const QImage& marked = PaintFrame();
  SaveFrame(marked, "vc-painter-mismatch.png");
  const int red = Dominant(marked, 0).Count;
  point->OnCurve = !point->OnCurve;
  EXPECT_GT(red, 10);
  fProject.SetShowCompatibility({});
}

QByteArray RedPng() {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(PainterMasters, ImagesWithoutMasterOnEveryMaster) {
  ASSERT_FALSE(fOthers.empty());
  TReferenceArtworkItems& items = fH->EditReferenceArtwork();
  const QByteArray png = RedPng();
  // Shared: left of the glyph (pixels 200 ... 240); bound to the other
  // master: right of it (pixels 600 ... 640).
  auto shared = std::make_unique<TReferenceArtworkItem>(nullptr);
  shared->ImageData.Write(png.constData(), png.size());
  shared->Matrix = TCM{100, 0, -4000, 0, 100, 0, 0, 0, 1};
  auto bound = std::make_unique<TReferenceArtworkItem>(fOthers.front()->Master());
  bound->ImageData.Write(png.constData(), png.size());
  bound->Matrix = TCM{100, 0, 4000, 0, 100, 0, 0, 0, 1};
  items.Add(std::move(shared));
  items.Add(std::move(bound));
  const QImage defaultFrame = PaintFrame().copy();
  fPainter->fActiveLayer = fOthers.front();
  fPainter->fLayer = fOthers.front()->Master();
  const QImage& otherFrame = PaintFrame();
  items.Clear();
  EXPECT_EQ(PixelAt(defaultFrame, 220, 230), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(defaultFrame, 620, 230), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(otherFrame, 220, 230), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(otherFrame, 620, 230), 0xFFFF0000u);
}

}  // namespace
}  // namespace vc::testing
