// The anchor interpolator over one anchor set's layers: regions and point
// deltas per slot (a slot the default or the master leaves unset adds
// nothing), and instances between and beyond the masters.

#include "variation/interpolators_anchors.h"

#include <gtest/gtest.h>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

std::vector<TFontMaster*> List(const TFontMasterReferenceList& aList) { return {aList.begin(), aList.end()}; }

// wght 100 ... 400 ... 900 with Regular (default), Light (-1) and Bold (1).
class AnchorInterpolatorTest : public ::testing::Test {
protected:
  AnchorInterpolatorTest() {
    TVariationAxis* a = font.VariationAxes().AddVariationAxis(-1);
    a->InitByTag("wght");
    a->minValue = 100;
    a->defaultValue = 400;
    a->maxValue = 900;
    font.VariationAxes().RebuildIds();
    regular = font.FontMasters().AddDefault();
    light = font.FontMasters().AddMasterAt(TVarTuple{-1}, false);
    bold = font.FontMasters().AddMasterAt(TVarTuple{1}, false);
  }
  // Repeated calls for one master add to the same layer, so a test can fill its slots one by one.
  // Coordinates must fit 16 bits.
  void Put(TFontMaster* aMaster, int aSlot, int x, int y) {
    TOTGPOSAnchor* anchor = layers.ForceMaster(aMaster, false)->Anchors().ForceAnchor(aSlot);
    anchor->SetXCoord(int16_t(x));
    anchor->SetYCoord(int16_t(y));
  }
  // aWeight is a normalized location, so 0.5 means wght 650. A new interpolator is prepared on
  // each call and therefore sees the anchors as they are now. The result lists x and y slot after
  // slot.
  std::vector<int> At(double aWeight) {
    TVarAnchorLayerInterpolated layer(TVarTuple{aWeight});
    TAnchorLayerInterpolator ip(&font.VariationAxes(), layers);
    ip.Prepare();
    ip.Generate(layer);
    std::vector<int> xy;
    for (int k = 0; k < layer.Anchors().Count(); ++k)
      xy.insert(xy.end(), {layer.Anchors()[k].XCoord(), layer.Anchors()[k].YCoord()});
    return xy;
  }

  TFontContainer font;
  TFontMaster *regular, *light, *bold;
  // Declared after font because it takes the address of the font's feature set; members are built
  // in this order and destroyed in reverse.
  TVarAnchorLayers layers{&font.FeatureSet()};
};

TEST_F(AnchorInterpolatorTest, HeadersPerMasterAndSlot) {
  Put(regular, 0, 100, 700);
  Put(regular, 1, 400, 700);
  Put(bold, 0, 160, 720);
  Put(light, 0, 80, 700);
  Put(light, 1, 350, 690);
  TAnchorLayerInterpolator ip(&font.VariationAxes(), layers);
  ip.Prepare();
  TAnchorVariationHeadersEx& headers = ip.AnchorVariationHeaders();
  ASSERT_EQ(headers.Count(), 2);
  for (int i = 0; i < headers.Count(); ++i) {
    const TAnchorVariationHeaderEx& h = *headers[i];
    // The sign of the peak tells Bold's header from Light's, so the test does not depend on the
    // order of the headers.
    if (h.PeakTuple().Get(0) > 0) {
      EXPECT_EQ(h.StartTuple().Items(), std::vector<double>{0});
      // Deltas are master minus default: 160 - 100 = 60 and 720 - 700 = 20.
      EXPECT_EQ(h.GetSingleDelta(0).X, 60);
      EXPECT_EQ(h.GetSingleDelta(0).Y, 20);
      EXPECT_EQ(h.GetSingleDelta(1).X, 0);  // Bold has no anchor in slot 1
    } else {
      EXPECT_EQ(h.EndTuple().Items(), std::vector<double>{0});
      EXPECT_EQ(h.GetSingleDelta(1).X, -50);
      EXPECT_EQ(h.GetSingleDelta(1).Y, -10);
    }
    // A slot that no layer has gives a zero delta instead of an error.
    EXPECT_EQ(h.GetSingleDelta(5).X, 0);
  }
  // Half of Bold's delta: 100 + 30 and 700 + 10. Slot 1 keeps Regular's place, as Bold has no
  // anchor there.
  EXPECT_EQ(At(0.5), (std::vector<int>{130, 710, 400, 700}));
  EXPECT_EQ(At(-0.5), (std::vector<int>{90, 700, 375, 695}));
  // The factor is not held at 1: 100 + 1.5 * 60 = 190 and 700 + 1.5 * 20 = 730.
  EXPECT_EQ(At(1.5), (std::vector<int>{190, 730, 400, 700}));  // beyond Bold
}

TEST_F(AnchorInterpolatorTest, MastersWithoutAnchorsAreNoSource) {
  Put(regular, 0, 100, 700);
  Put(bold, 0, 200, 700);
  layers.ForceMaster(light, false);  // no set anchor: no source
  TAnchorLayerInterpolator ip(&font.VariationAxes(), layers);
  ip.Prepare();
  EXPECT_EQ(List(ip.Masters()), (std::vector<TFontMaster*>{regular, bold}));
  EXPECT_EQ(At(0.5), (std::vector<int>{150, 700}));
  // Even at Light's own location the result is Regular's anchor, since the empty layer supplies no
  // delta.
  EXPECT_EQ(At(-1), (std::vector<int>{100, 700}));
}

}  // namespace
}  // namespace vc
