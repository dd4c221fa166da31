// The GPOS value interpolator over an adjustment's value set: regions and
// deltas per master, values the set computes for locations, masters and
// intersections, ignored and disabled masters, extrapolation and fields that
// stop at the 16-bit bounds.

#include "variation/interpolators_gpos.h"

#include <gtest/gtest.h>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

std::vector<int> Fields(const TOTGPOSValue& v) { return {v.XPlacement(), v.YPlacement(), v.XAdvance(), v.YAdvance()}; }

// A font with wght 100 ... 400 ... 900 and wdth 50 ... 100 ... 200, masters
// Regular (default), Light (wght -1) and Bold (wght 1), and a value set with
// a layer for each.
class GPOSValueInterpolatorTest : public ::testing::Test {
protected:
  GPOSValueInterpolatorTest() {
    Axis("wght", 100, 400, 900);
    Axis("wdth", 50, 100, 200);
    font.VariationAxes().RebuildIds();
    regular = masters().AddDefault();
    light = masters().AddMasterAt(TVarTuple{-1, 0}, false);
    bold = masters().AddMasterAt(TVarTuple{1, 0}, false);
    set.AddMaster(regular)->Value().Assign(TOTGPOSValue(10, 0, 100, 0));
    set.AddMaster(light)->Value().Assign(TOTGPOSValue(0, 0, 80, 0));
    set.AddMaster(bold)->Value().Assign(TOTGPOSValue(30, 0, 140, -6));
  }
  void Axis(const char* aTag, double aMin, double aDefault, double aMax) {
    TVariationAxis* a = font.VariationAxes().AddVariationAxis(-1);
    a->InitByTag(aTag);
    a->minValue = aMin;
    a->defaultValue = aDefault;
    a->maxValue = aMax;
  }
  TFontMasters& masters() { return font.FontMasters(); }
  std::vector<int> At(const TVarTuple& aTuple) {
    TLayerInterpolated at(aTuple);
    auto instance = set.InstanceNeededEx(&at);
    EXPECT_TRUE(instance->OwnsLayer());
    return Fields(instance->Value());
  }

  TFontContainer font;
  TFontMaster *regular, *light, *bold;
  TGPOSValueLayers set{&font.FeatureSet()};
};

TEST_F(GPOSValueInterpolatorTest, HeadersPerMaster) {
  TGPOSValueInterpolator ip(&font.VariationAxes(), set);
  ip.Prepare();
  TGPOSValueHeaders& headers = ip.GPOSValueHeaders();
  ASSERT_EQ(headers.Count(), 2);
  for (int i = 0; i < headers.Count(); ++i) {
    const TGPOSValueHeader& h = *headers[i];
    if (h.PeakTuple().Get(0) > 0) {
      EXPECT_EQ(h.StartTuple().Items(), (std::vector<double>{0, 0}));
      EXPECT_EQ(h.Deltas().Items(), (std::vector<int32_t>{20, 0, 40, -6}));
      EXPECT_EQ(h.GetSingleValue(TValueFormat::vfXAdvDevice), 40);
      EXPECT_EQ(h.GetSingleValue(TValueFormat::vfYAdvDevice), -6);
      EXPECT_EQ(h.GetSingleValue(TValueFormat::vfXAdvance), 0);
      // What the ValueRecord writer reads: deltas by device bit.
      const IGPOSValueVariation& variation = ip;
      EXPECT_EQ(&variation.HeaderRegion(i), &h);
      EXPECT_EQ(variation.HeaderDelta(i, 4), 20);
      EXPECT_EQ(variation.HeaderDelta(i, 6), 40);
      EXPECT_EQ(variation.HeaderDelta(i, 7), -6);
      EXPECT_EQ(variation.HeaderDelta(i, 2), 0);
    } else {
      EXPECT_EQ(h.EndTuple().Items(), (std::vector<double>{0, 0}));
      EXPECT_EQ(h.Deltas().Items(), (std::vector<int32_t>{-10, 0, -20, 0}));
    }
  }
}

TEST_F(GPOSValueInterpolatorTest, ValuesTheSetComputes) {
  EXPECT_EQ(At({0.5, 0}), (std::vector<int>{20, 0, 120, -3}));
  EXPECT_EQ(At({-0.5, 0.5}), (std::vector<int>{5, 0, 90, 0}));
  EXPECT_EQ(At({1.5, 0}), (std::vector<int>{40, 0, 160, -9}));  // beyond the last master

  TVarTuple place{0.25, 0};
  TFontMaster* quarter = masters().ForceMaster(place, true);
  EXPECT_EQ(Fields(set.ForceMaster(quarter, true)->Value()), (std::vector<int>{15, 0, 110, -2}));
  TFontMaster* wide = masters().AddMasterAt(TVarTuple{0, 1}, false);
  set.ForceIntersections();
  EXPECT_EQ(Fields(set.FindByLayer(wide)->Value()), (std::vector<int>{10, 0, 100, 0}));

  // A disabled master's own layer is not consulted, not even for its value.
  bold->SetEnabled(false);
  EXPECT_EQ(Fields(set.InstanceNeededEx(bold)->Value()), (std::vector<int>{10, 0, 100, 0}));
}

TEST_F(GPOSValueInterpolatorTest, FieldsStopAtTheirBounds) {
  set.FindByLayer(bold)->Value().Assign(TOTGPOSValue(30000, 0, 100, 0));
  EXPECT_EQ(At({1.5, 0})[0], 32767);
}

}  // namespace
}  // namespace vc
