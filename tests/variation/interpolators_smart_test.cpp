// Smart-component interpolation: regions over the smart axes, the order of
// the build, incompatible and default-located smart layers, extrapolation,
// rebuilding, and the stack's smart instances from a base layer.

#include <gtest/gtest.h>

#include "interpolator_fixture.h"
#include "variation/ds_location.h"
#include "variation/smart_component_interpolator.h"

namespace vc {
namespace {

// Checks how a glyph's smart layers become variation headers and how instances follow from them.
// The host is a stub that mainly supplies the smart axes; the fixture fills these and starts a
// layer stack with a default master layer. Tests add smart layers at normalized places (-1 to 1),
// build an interpolator over the stack and ask for instances in axis units (0 to 100). Results are
// read mostly from one corner point and the advance.
class TSmartHost : public IGlyphLayersHost {
public:
  IComponentGlyph* HostGlyph() const override { return nullptr; }
  TTagSettings* HostTags() const override { return nullptr; }
  double HostItalicAngle(TBaseLayer*) const override { return 0; }
  bool HostGlyphLoading() const override { return false; }
  void BumpMutationToken() override {}
  void HostTagPropertyChanged() override {}
  void HostMoveCompositeMembers(double) override {}
  bool HostExportCalcOverlap() const override { return false; }
  TElementSelection& HostColorSelection() override { return Colors; }
  TAnchorSelection& HostAnchorSelection() override { return Anchors; }
  int32_t HostColorLayerCount() const override { return 0; }
  TElementSelectionMode HostDrawSelectionMode() const override { return TElementSelectionMode::smElement; }
  bool HostColorLayerBoundingBox(TBaseLayer*, int32_t, TDoubleRect&) override { return false; }
  const TSmartAxes* HostSmartAxes() const override { return &Axes; }

  TSmartAxes Axes;
  TElementSelection Colors;
  TAnchorSelection Anchors;
};

// One smart axis "stem" 0 .. 50 .. 100 on a glyph whose default master
// layer is the rectangle 0..100 (advance 120).
class SmartInterpolatorTest : public testing::InterpolatorFixture {
protected:
  SmartInterpolatorTest() : smartStack(&host) {
    Axis("wght", 100, 400, 900);
    TSmartAxis* a = host.Axes.Add();
    a->SetName("stem");
    a->SetMinValue(0);
    a->SetDefaultValue(50);
    a->SetMaxValue(100);
    def = Default();
    TGlyphLayerMaster* layer = smartStack.AddMaster(def);
    AddRect(*layer, 0, 100, 100);
    layer->Metrics().InitAW(120);
  }
  // A smart layer at aTuple holding the rectangle 0..x1 (advance x1 + 20).
  TGlyphLayerSmart* Smart(const TVarTuple& aTuple, double x1) {
    // Ownership passes to the stack with the move; the returned pointer is only borrowed, for
    // tests that edit the layer.
    auto layer = std::make_unique<TGlyphLayerSmart>(&smartStack);
    layer->SmartTuple().Assign(aTuple);
    AddRect(*layer, 0, x1, 100);
    layer->Metrics().InitAW(x1 + 20);
    return static_cast<TGlyphLayerSmart*>(smartStack.Add(std::move(layer)));
  }
  double Right(TSmartComponentInterpolator& aInterpolator, float aStem) {
    // aStem is in axis units: 75 stands for the normalized place (75 - 50) / (100 - 50) = 0.5.
    // Point 2 is the rectangle's right top corner.
    auto instance = aInterpolator.GenerateInstance(TVarCoordinates{aStem});
    return Points(*instance).at(2).X;
  }
  static std::vector<double> Region(const TTupleVariationHeader& h) {
    return {h.StartTuple().Get(0), h.PeakTuple().Get(0), h.EndTuple().Get(0)};
  }
  TTupleVariationHeader* HeaderAt(TSmartComponentInterpolator& aInterpolator, double aPeak) {
    TTupleVariationHeaders& headers = *aInterpolator.TupleVariationHeaders();
    for (int i = 0; i < headers.Count(); ++i)
      if (SameValueE7(headers[i]->PeakTuple().Get(0), aPeak)) return headers[i];
    return nullptr;
  }

  // Declared before smartStack, which receives its address in the constructor: members are built
  // in this order and destroyed in reverse, so the host outlives the stack.
  TSmartHost host;
  TGlyphLayers smartStack;
  TFontMaster* def = nullptr;
};

TEST_F(SmartInterpolatorTest, LayersOnBothSidesAndExtrapolation) {
  Smart({1}, 200);
  Smart({-1}, 50);
  TSmartComponentInterpolator ip(host.Axes, smartStack);
  EXPECT_DOUBLE_EQ(Right(ip, 50), 100);  // prepares on first use
  ASSERT_EQ(ip.TupleVariationHeaders()->Count(), 2);
  EXPECT_EQ(Region(*HeaderAt(ip, 1)), (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(Region(*HeaderAt(ip, -1)), (std::vector<double>{-1, -1, 0}));
  EXPECT_DOUBLE_EQ(Right(ip, 100), 200);
  EXPECT_DOUBLE_EQ(Right(ip, 0), 50);
  EXPECT_DOUBLE_EQ(Right(ip, 75), 150);
  // Stem 150 normalizes to 2 and is not clamped, so the delta of 100 counts twice: 100 + 2 * 100.
  EXPECT_DOUBLE_EQ(Right(ip, 150), 300);  // beyond the axis end
  auto instance = ip.GenerateInstance(TVarCoordinates{100});
  EXPECT_EQ(instance->Master(), def);
  EXPECT_EQ(instance->Metrics().IntValueAW(), 220);
  EXPECT_EQ(smartStack.Count(), 3);  // the instance is not added
}

TEST_F(SmartInterpolatorTest, NearerLayerFirstAndRebuilding) {
  TGlyphLayerSmart* one = Smart({1}, 400);
  TGlyphLayerSmart* half = Smart({0.5}, 150);
  TSmartComponentInterpolator ip(host.Axes, smartStack);
  ip.Prepare();
  EXPECT_EQ(ip.SmartLayers(), (std::vector<TGlyphLayerSmart*>{half, one}));
  EXPECT_EQ(Region(*HeaderAt(ip, 0.5)), (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(Region(*HeaderAt(ip, 1)), (std::vector<double>{0.5, 1, 1}));
  EXPECT_EQ(HeaderAt(ip, 1)->Deltas()[2].delta.X, 300);  // against the default: the first region ends at 1
  // At 0.75 both regions count half: 100 + 0.5 * 50 + 0.5 * 300 = 275.
  EXPECT_DOUBLE_EQ(Right(ip, 87.5), 275);

  // Prepare again: built from the layers as they are now.
  (*one->Outline().Elements().OutlineContours()[0])[2]->Coordinate.X = 200;
  // The edit leaves the layer at 1 only 200 wide, so the rebuilt delta must be 200 - 100, not the
  // earlier 300.
  ip.Prepare();
  EXPECT_DOUBLE_EQ(Right(ip, 100), 200);
  EXPECT_EQ(HeaderAt(ip, 1)->Deltas()[2].delta.X, 100);
}

TEST_F(SmartInterpolatorTest, IncompatibleAndDefaultLocatedLayers) {
  TGlyphLayerSmart* extra = Smart({1}, 200);
  (*extra->Outline().Elements().OutlineContours()[0]).AddNewPointDouble(100, -10, true);
  Smart({0}, 130);
  TSmartComponentInterpolator ip(host.Axes, smartStack);
  ip.Prepare();
  ASSERT_EQ(ip.TupleVariationHeaders()->Count(), 1);  // the extra point keeps the layer at 1 out
  // A peak of 0 puts no condition on the axis, so this layer's 30 units apply at every place, at
  // stem 50 as well as at 100.
  EXPECT_EQ(Region(*HeaderAt(ip, 0)), (std::vector<double>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(Right(ip, 50), 130);
  EXPECT_DOUBLE_EQ(Right(ip, 100), 130);
}

TEST_F(SmartInterpolatorTest, NoSmartLayersOrNoDefaultLayer) {
  TSmartComponentInterpolator ip(host.Axes, smartStack);
  EXPECT_DOUBLE_EQ(Right(ip, 100), 100);
  EXPECT_EQ(ip.TupleVariationHeaders()->Count(), 0);
  TGlyphLayers bare(&host);
  // Without a default layer GenerateInstance still returns an object, only with an empty outline,
  // so the result can be used directly.
  TSmartComponentInterpolator none(host.Axes, bare);
  auto instance = none.GenerateInstance(TVarCoordinates{100});
  EXPECT_EQ(none.DefaultLayer(), nullptr);
  EXPECT_TRUE(instance->Outline().IsEmpty());
}

TEST_F(SmartInterpolatorTest, SmartInstanceFromBaseAddsTheDifference) {
  Smart({1}, 200);
  TFontMaster* bold = Master({1});
  TGlyphLayerMaster* b = smartStack.AddMaster(bold);
  AddRect(*b, 0, 300, 100);
  b->Metrics().InitAW(320);
  // The smart change is 200 - 100 = 100 at the corner and 220 - 120 = 100 in the advance; both are
  // added to the bold layer's own 300 and 320.
  auto moved = smartStack.SmartInstanceFromBase(*b, TVarCoordinates{100});
  EXPECT_EQ(moved->Master(), bold);
  EXPECT_DOUBLE_EQ(Points(*moved).at(2).X, 400);
  EXPECT_EQ(moved->Metrics().IntValueAW(), 420);
  EXPECT_EQ(smartStack.Count(), 3);

  // A base of another contour count keeps its contours; metrics still move.
  TGlyphLayerInterpolated two(&smartStack, TVarTuple{0.5}, nullptr);
  AddRect(two, 0, 100, 100);
  AddRect(two, 200, 300, 100);
  two.Metrics().InitAW(320);
  auto kept = smartStack.SmartInstanceFromBase(two, TVarCoordinates{100});
  EXPECT_EQ(kept->Master(), nullptr);
  // Eight points cannot take the deltas of a four-point rectangle, so points 2 and 6, the right
  // top corners of the two rectangles, stay put while the advance goes from 320 to 420.
  EXPECT_DOUBLE_EQ(Points(*kept).at(2).X, 100);
  EXPECT_DOUBLE_EQ(Points(*kept).at(6).X, 300);
  EXPECT_EQ(kept->Metrics().IntValueAW(), 420);

  // The smart interpolator is kept until the layers change.
  smartStack.InvalidateSmartInterpolator();
  // Stem 0 is place -1, outside the smart layer's region of 0 to 1, so the base keeps its edge at
  // 300.
  auto again = smartStack.SmartInstanceFromBase(*b, TVarCoordinates{0});
  EXPECT_DOUBLE_EQ(Points(*again).at(2).X, 300);
}

}  // namespace
}  // namespace vc
