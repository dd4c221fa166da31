// Anchors of a smart component in a font: the glyph's anchor sets (from the
// font's glyph-anchor store) vary along the smart axes with the smart
// layers' own sets, one entry per set, and each instance carries them in
// sets of the same classes at its master.

#include <gtest/gtest.h>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_test_support.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/smart_component_interpolator.h"

namespace vc {
namespace {

void AddRect(TBaseGlyphLayer& aLayer, double x0, double x1) {
  aLayer.Outline().Elements().AddPath(
      testing::MakeContour(TBezierCurve::bcQuadraticTTF, {{x0, 0, true}, {x0, 100, true}, {x1, 100, true}, {x1, 0, true}}));
}

void SetAnchor(TOTGPOSAnchor* aAnchor, int aX, int aY) {
  aAnchor->SetXCoord(static_cast<int16_t>(aX));
  aAnchor->SetYCoord(static_cast<int16_t>(aY));
}

// A static font with one glyph "stem": one smart axis 0 .. 50 .. 100, the
// default layer the rectangle 0..100, base anchors "top" (50, 700) and
// "bottom" (50, 0).
class SmartAnchorsTest : public ::testing::Test {
protected:
  SmartAnchorsTest() {
    master = font.FontMasters().AddDefault();
    glyph = font.AddGlyph();
    glyph->SetName("stem");
    TSmartAxis* axis = glyph->SmartAxes().Add();
    axis->SetName("stem");
    axis->SetMinValue(0);
    axis->SetDefaultValue(50);
    axis->SetMaxValue(100);
    AddRect(*glyph->Layers()->ForceMaster(master, false), 0, 100);
    top = font.FeatureSet().AnchorClasses().ForceClass("top");
    bottom = font.FeatureSet().AnchorClasses().ForceClass("bottom");
  }
  void GlyphAnchors() {
    SetAnchor(anchors().ForceAnchor(glyph, top, false, 0, master), 50, 700);
    SetAnchor(anchors().ForceAnchor(glyph, bottom, false, 0, master), 50, 0);
  }
  TGlyphAnchors& anchors() { return font.FeatureSet().Anchors(); }
  // A smart layer at aTuple holding 0..x1; aTopX: its own "top" anchor at
  // (aTopX, 700) unless negative.
  TGlyphLayerSmart* Smart(double aTuple, double x1, int aTopX) {
    auto layer = std::make_unique<TGlyphLayerSmart>(glyph->Layers());
    layer->SmartTuple().Assign(TVarTuple{aTuple});
    AddRect(*layer, 0, x1);
    if (aTopX >= 0)
      SetAnchor(layer->Anchors().ForceAnchorSet(top, false)->AnchorsLayers().ForceMaster(master, false)->Anchors().ForceAnchor(0),
                aTopX, 700);
    return static_cast<TGlyphLayerSmart*>(glyph->Layers()->Add(std::move(layer)));
  }
  // "x,y" of the instance's anchor 0 in its set of aClass; "-" without one.
  std::string AnchorOf(TGlyphLayerSmart& aInstance, TAnchorClass* aClass) {
    const TVarAnchorSet* set = aInstance.Anchors().FindAnchorSet(aClass, false);
    const TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(master) : nullptr;
    const TOTGPOSAnchor* anchor = layer ? layer->Anchors().FindAnchor(0) : nullptr;
    if (!TOTGPOSAnchor::IsSet(anchor)) return "-";
    return std::to_string(anchor->XCoord()) + "," + std::to_string(anchor->YCoord());
  }

  TFontContainer font;
  TFontMaster* master = nullptr;
  TGlyphContainer* glyph = nullptr;
  TAnchorClass* top = nullptr;
  TAnchorClass* bottom = nullptr;
};

TEST_F(SmartAnchorsTest, AnchorsVaryWithTheSmartLayers) {
  GlyphAnchors();
  Smart(1, 200, 100);
  // One extra point keeps this layer out of the outline, not the anchors.
  TGlyphLayerSmart* extra = Smart(-1, 50, 25);
  (*extra->Outline().Elements().OutlineContours()[0]).AddNewPointDouble(40, -10, true);
  TSmartComponentInterpolator ip(glyph->SmartAxes(), *glyph->Layers(), &anchors(), glyph);
  ip.Prepare();
  ASSERT_NE(ip.AnchorVariationHeaders(), nullptr);
  EXPECT_EQ(ip.AnchorVariationHeaders()->Count(), 2);
  EXPECT_EQ(ip.TupleVariationHeaders()->Count(), 1);
  EXPECT_EQ(ip.DefaultAnchorLayer()->Anchors().Count(), 2);  // one entry per set of the glyph
  const struct {
    float Stem;
    const char* Top;
    double Right;
  } cases[] = {
      {50, "50,700", 100},  {100, "100,700", 200}, {75, "75,700", 150},
      {0, "25,700", 100},   {25, "38,700", 100},   {150, "150,700", 300},  // beyond the axis end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stem);
    std::unique_ptr<TGlyphLayerSmart> instance = ip.GenerateInstance(TVarCoordinates{c.Stem});
    EXPECT_EQ(instance->Master(), master);
    EXPECT_EQ(AnchorOf(*instance, top), c.Top);
    // No smart layer has a "bottom" set: it stays where the glyph has it.
    EXPECT_EQ(AnchorOf(*instance, bottom), "50,0");
    EXPECT_EQ(instance->Anchors().Count(), 2);
    EXPECT_DOUBLE_EQ((*instance->Outline().Elements().OutlineContours()[0])[2]->Coordinate.X, c.Right);
  }
  // The glyph's own anchors are untouched.
  EXPECT_EQ(anchors().ByGlyph(glyph)->VarAnchorSetList().Count(), 2);
}

TEST_F(SmartAnchorsTest, WithoutVaryingAnchorsOrWithoutAnchors) {
  {
    SCOPED_TRACE("no smart layer has anchors: the instance keeps the glyph's");
    GlyphAnchors();
    Smart(1, 200, -1);
    TSmartComponentInterpolator ip(glyph->SmartAxes(), *glyph->Layers(), &anchors(), glyph);
    std::unique_ptr<TGlyphLayerSmart> instance = ip.GenerateInstance(TVarCoordinates{100});
    EXPECT_EQ(ip.AnchorVariationHeaders()->Count(), 0);
    EXPECT_EQ(AnchorOf(*instance, top), "50,700");
    EXPECT_EQ(AnchorOf(*instance, bottom), "50,0");
  }
  {
    SCOPED_TRACE("no store given: no anchors at all");
    TSmartComponentInterpolator ip(glyph->SmartAxes(), *glyph->Layers());
    std::unique_ptr<TGlyphLayerSmart> instance = ip.GenerateInstance(TVarCoordinates{100});
    EXPECT_EQ(ip.AnchorVariationHeaders(), nullptr);
    EXPECT_EQ(instance->Anchors().Count(), 0);
  }
  {
    SCOPED_TRACE("a glyph without anchor sets");
    TGlyphContainer* other = font.AddGlyph();
    AddRect(*other->Layers()->ForceMaster(master, false), 0, 100);
    TSmartComponentInterpolator ip(glyph->SmartAxes(), *other->Layers(), &anchors(), other);
    std::unique_ptr<TGlyphLayerSmart> instance = ip.GenerateInstance(TVarCoordinates{100});
    EXPECT_EQ(ip.AnchorVariationHeaders(), nullptr);
    EXPECT_EQ(instance->Anchors().Count(), 0);
  }
}

// The glyph hands its stack the font's anchor store.
TEST_F(SmartAnchorsTest, TheGlyphIsTheStacksAnchorHost) {
  const IGlyphLayersHost& host = *glyph;
  EXPECT_EQ(host.HostGlyphAnchors(), &anchors());
  EXPECT_EQ(host.HostGlyphContainer(), glyph);
}

}  // namespace
}  // namespace vc
