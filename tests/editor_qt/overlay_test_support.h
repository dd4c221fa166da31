#pragma once
// Fixture of the painter overlay tests: a painter on a 400 x 300 paint box
// (PainterFixture) over a font of its own whose glyphs the tests build
// from contours, and probes that compare two frames around a point.

#include <QImage>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor_qt/painter_test_support.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"

namespace vc::testing {

// A contour of on-curve (true) and off-curve points.
std::unique_ptr<TContour> MakeContour(TBezierCurve aCurve, std::initializer_list<std::pair<double, double>> aPoints,
                                      std::initializer_list<bool> aOnCurve = {}, bool aClosed = true);

class OverlayFixture : public PainterFixture {
protected:
  void SetUp() override;
  void TearDown() override;
  // A glyph of advance 1000 with these contours.
  TGlyphContainer* Glyph(const std::string& aName, std::vector<std::unique_ptr<TContour>> aContours);
  // Shows aGlyph at zoom 0.2 with the origin at (40, 250): unit x lands on
  // 40 + x / 5, unit y on 250 - y / 5.
  void Show(TGlyphContainer* aGlyph) { ShowGlyph(aGlyph, 0.2, 40, 250); }
  TGlyphLayerMaster& LayerOf(TGlyphContainer* aGlyph);
  // The pixel of a point in units under the view of the last paint.
  QPoint Pixel(double aX, double aY) const;

  TFontContainer fFont;
};

// Pixels that differ between the two frames in the square of half-size aRadius about aCenter.
int Changed(const QImage& aA, const QImage& aB, QPoint aCenter, int aRadius);
// Pixels in the square about aCenter whose colour is within aTolerance of aColor per channel.
int CountNear(const QImage& aImage, QPoint aCenter, int aRadius, uint32_t aColor, int aTolerance);

}  // namespace vc::testing
