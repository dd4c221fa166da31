// The painter's primitives on a bare canvas: metric lines (horizontal,
// sheared, with their half discs and icons), point indicators inside and
// outside the canvas, and the stroke styles' dashes.

#include <functional>

#include "editor_qt/painter_test_support.h"

namespace vc::testing {
namespace {

// A painter that runs a drawing on a 400 x 300 canvas at 96 PPI.
class BarePainter : public TGlyphEditPainterBase {
public:
  std::function<void(TGlyphEditPainterBase&)> Draw;
  QImage Image{400, 300, QImage::Format_ARGB32_Premultiplied};
  void Paint() override {
    Image.fill(Qt::white);
    TOutlineCanvas canvas(Image);
    fCanvas = &canvas;
    {
      TSceneBracket scene(canvas);
      SetThemeColors();
      PrepareFrame(400, 300);
      Draw(*this);
    }
    fCanvas = nullptr;
  }
};

int Dark(const QImage& aImage, int x, int y) { return 255 - qGray(qUnpremultiply(aImage.pixel(x, y))); }

TEST(PainterPrimitives, MetricLines) {
  TAppSettings settings;
  settings.ForceLightGlyphBackground = true;
  BarePainter p;
  p.fSettings = &settings;
  p.fShowRulers = true;  // lines start after the 18-pixel band
  p.Draw = [](TGlyphEditPainterBase& q) {
    q.SetStrokeStyle(TGuideLineStyle::glsLine, 0xFF000000);
    q.DrawMetricLine(true, 0, QPointF(0, 100), 0, false, false);
    q.DrawMetricLine(false, 4, QPointF(200, 150), 45, false, false);
  };
  p.Paint();
  SaveFrame(p.Image, "vc-painter-metric-lines.png");
  // Aligned by half the thickness: a 1-pixel line at y 100 fills row 99.
  EXPECT_EQ(Dark(p.Image, 10, 99), 0);  // inside the ruler band
  EXPECT_EQ(Dark(p.Image, 30, 99), 255);
  EXPECT_EQ(Dark(p.Image, 390, 99), 255);
  EXPECT_EQ(Dark(p.Image, 30, 100), 0);
  // Sheared about P: x grows by (y - 150) * tan 45.
  EXPECT_GT(Dark(p.Image, 199, 149), 150);
  EXPECT_GT(Dark(p.Image, 299, 249), 150);
  EXPECT_EQ(Dark(p.Image, 199, 249), 0);
  // Kind 4: a half disc of radius 6 at the line's first point (68, 18),
  // filled at half opacity, on its lower side.
  EXPECT_NEAR(Dark(p.Image, 65, 21), 128, 12);
  EXPECT_EQ(Dark(p.Image, 71, 14), 0);
}

TEST(PainterPrimitives, IndicatorsOnlyInsideTheCanvasAndDashes) {
  TAppSettings settings;
  BarePainter p;
  p.fSettings = &settings;
  p.Draw = [](TGlyphEditPainterBase& q) {
    q.DrawPointIndicator(QPointF(50, 50), true, false, false, false);
    q.DrawPointIndicator(QPointF(420, 50), true, false, false, false);  // outside: nothing
    q.SetStrokeStyle(TGuideLineStyle::glsDash, 0xFF000000);
    q.DrawLine(QPointF(0, 200), QPointF(400, 200), 1.0);
  };
  p.Paint();
  SaveFrame(p.Image, "vc-painter-primitives.png");
  EXPECT_GT(CountOther(p.Image, QRect(42, 42, 16, 16), 0xFFFFFFFF), 10);
  EXPECT_EQ(CountOther(p.Image, QRect(384, 0, 16, 100), 0xFFFFFFFF), 0);
  // Dashes of 4 on, 4 off along the line.
  int on = 0;
  for (int x = 8; x < 392; ++x) on += Dark(p.Image, x, 199) > 128 ? 1 : 0;
  EXPECT_NEAR(on, 192, 8);
  EXPECT_EQ(p.Stroke().dashPattern().size(), 2);
}

}  // namespace
}  // namespace vc::testing
