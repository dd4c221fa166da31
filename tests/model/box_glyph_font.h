#pragma once
// A 1000-unit font with a default master and instance, held in an open
// update bracket, whose glyphs are boxes: the fixture of the metric and
// font-wide calculation tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variation/font_master.h"

namespace vc::testing {

class BoxGlyphFont : public ::testing::Test {
protected:
  void SetUp() override {
    OpenTestFont(fFont);
  }
  void TearDown() override {
    CloseTestFont(fFont);
  }
  TFontMaster& Master() { return *fFont.FontMasters().DefaultMaster(); }
  // A glyph of advance aWidth, mapped from aCodePoint unless it is -1, with
  // a box outline from (x0, y0) to (x1, y1) unless the box is empty.
  TGlyphContainer* Glyph(const std::string& aName, int32_t aCodePoint, double aWidth, double x0 = 0, double y0 = 0,
                         double x1 = 0, double y1 = 0) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    g->DefaultMetrics()->InitAW(aWidth);
    if (x1 > x0 && y1 > y0) {
      auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
      c->AddNewPointDouble(x0, y0, true);
      c->AddNewPointDouble(x0, y1, true);
      c->AddNewPointDouble(x1, y1, true);
      c->AddNewPointDouble(x1, y0, true);
      c->SetClosed(true);
      g->MainOutline()->Elements().AddPath(std::move(c));
    }
    if (aCodePoint >= 0) fFont.AddCharacter(aCodePoint, g->GlyphIndex());
    return g;
  }
  TFontContainer fFont;
};

}  // namespace vc::testing
