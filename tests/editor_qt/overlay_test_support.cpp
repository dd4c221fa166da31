/*
 * Builds glyphs from contours a test spells out as point lists, adds them to the font the fixture
 * owns, and counts pixels around a point of painted frames. A test passes contours to Glyph, shows
 * the result, paints, and asks Pixel where a font coordinate landed. The font stays inside an open
 * update from SetUp to TearDown, so glyphs can be added at any moment of a test. Pixel reads the
 * painter's current scroll and zoom, so it needs a glyph shown first.
 */
#include "editor_qt/overlay_test_support.h"

#include <cmath>
#include <cstdlib>

#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/utils_garbagecollector.h"

namespace vc::testing {

std::unique_ptr<TContour> MakeContour(TBezierCurve aCurve, std::initializer_list<std::pair<double, double>> aPoints,
                                      std::initializer_list<bool> aOnCurve, bool aClosed) {
  auto c = std::make_unique<TContour>(aCurve);
  auto on = aOnCurve.begin();
  for (const auto& [x, y] : aPoints) {
    // Points beyond the end of the flags count as on-curve, so an empty list gives a contour of
    // on-curve points only.
    const bool onCurve = on == aOnCurve.end() ? true : *on++;
    c->AddNewPointDouble(x, y, onCurve);
  }
  c->SetClosed(aClosed);
  return c;
}

void OverlayFixture::SetUp() {
  PainterFixture::SetUp();
  fFont.GlobalMetrics().fUnitsPerEm = 1000;
  fFont.ForceDefaultInstance();
  fFont.BeginUpdate();
}

void OverlayFixture::TearDown() {
  // The painter goes before the font's updates are closed. The loop also closes levels a test
  // opened and left open.
  PainterFixture::TearDown();
  while (fFont.IsUpdating()) fFont.EndUpdate(false);
}

TGlyphContainer* OverlayFixture::Glyph(const std::string& aName, std::vector<std::unique_ptr<TContour>> aContours) {
  TGlyphContainer* g = fFont.AddGlyph();
  g->SetName(aName);
  g->DefaultMetrics()->InitAW(1000);
  for (auto& c : aContours) g->MainOutline()->Elements().AddPath(std::move(c));
  return g;
}

TGlyphLayerMaster& OverlayFixture::LayerOf(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }

QPoint OverlayFixture::Pixel(double aX, double aY) const {
  const TPoint p = fPainter->UnitsToCanvas(aX, aY);
  return QPoint(p.X, p.Y);
}

int Changed(const QImage& aA, const QImage& aB, QPoint aCenter, int aRadius) {
  int n = 0;
  // Both ends are included: radius 2 covers 5 x 5 = 25 pixels.
  for (int y = aCenter.y() - aRadius; y <= aCenter.y() + aRadius; ++y)
    for (int x = aCenter.x() - aRadius; x <= aCenter.x() + aRadius; ++x)
      if (aA.valid(x, y) && PixelAt(aA, x, y) != PixelAt(aB, x, y)) ++n;
  return n;
}

int CountNear(const QImage& aImage, QPoint aCenter, int aRadius, uint32_t aColor, int aTolerance) {
  int n = 0;
  for (int y = aCenter.y() - aRadius; y <= aCenter.y() + aRadius; ++y)
    for (int x = aCenter.x() - aRadius; x <= aCenter.x() + aRadius; ++x) {
      if (!aImage.valid(x, y)) continue;
      const uint32_t c = PixelAt(aImage, x, y);
      bool near = true;
      // Shifts 0, 8 and 16 pick blue, green and red; alpha is not compared. With tolerance 16,
      // 0x80 matches 0x90 but not 0x91.
      for (int shift : {0, 8, 16})
        near = near && std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((aColor >> shift) & 0xFF)) <=
                           aTolerance;
      if (near) ++n;
    }
  return n;
}

}  // namespace vc::testing
