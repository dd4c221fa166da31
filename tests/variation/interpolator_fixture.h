#pragma once
// A design space for the interpolator tests: axes of our choosing, the
// master list over them and one glyph's layer stack, with helpers that give
// a master layer a rectangle (four on-curve points) and an advance width.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outline/glyph_layers.h"
#include "outline/outline_test_support.h"
#include "variation/font_masters.h"
#include "variation/interpolators.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc::testing {

class InterpolatorFixture : public ::testing::Test {
protected:
  InterpolatorFixture() : masters(&axes), stack(nullptr) {}

  // An axis in use with the user range aMin .. aDefault .. aMax.
  void Axis(const char* aTag, double aMin, double aDefault, double aMax) {
    TVariationAxis* a = axes.AddVariationAxis(-1);
    a->InitByTag(aTag);
    a->minValue = aMin;
    a->defaultValue = aDefault;
    a->maxValue = aMax;
    axes.RebuildIds();
  }
  // The default master at the default location, then one primary master
  // per further tuple.
  TFontMaster* Default() {
    TFontMaster* m = masters.AddDefault();
    m->SetName("default");
    return m;
  }
  TFontMaster* Master(const TVarTuple& aTuple) { return masters.AddMasterAt(aTuple, false); }

  // The master's layer holding a rectangle x0..x1 × 0..aHeight and the
  // advance width x1 + 20.
  TGlyphLayerMaster* Box(TFontMaster* aMaster, double x0, double x1, double aHeight = 100) {
    TGlyphLayerMaster* layer = stack.FindByMaster(aMaster);
    if (!layer) layer = stack.AddMaster(aMaster);
    AddRect(*layer, x0, x1, aHeight);
    layer->Metrics().InitAW(x1 + 20);
    stack.InvalidateInstance();
    return layer;
  }
  static void AddRect(TBaseGlyphLayer& aLayer, double x0, double x1, double aHeight) {
    aLayer.Outline().Elements().AddPath(MakeContour(
        TBezierCurve::bcQuadraticTTF, {{x0, 0, true}, {x0, aHeight, true}, {x1, aHeight, true}, {x1, 0, true}}));
  }
  // The points of a layer's outline, contour after contour.
  static std::vector<TCoordinatePoint> Points(TBaseGlyphLayer& aLayer) {
    std::vector<TCoordinatePoint> points;
    for (TContour* c : aLayer.Outline().Elements().OutlineContours())
      for (int k = 0; k < c->Count(); ++k) points.push_back((*c)[k]->Coordinate);
    return points;
  }
  // The right edge (point 2's X) of the instance at aTuple.
  double RightAt(const TVarTuple& aTuple) {
    TLayerInterpolated at(aTuple);
    auto instance = stack.InstanceNeededEx(&at);
    return Points(*instance->Layer()).at(2).X;
  }

  TVariationAxes axes;
  TFontMasters masters;
  TGlyphLayers stack;
};

}  // namespace vc::testing
