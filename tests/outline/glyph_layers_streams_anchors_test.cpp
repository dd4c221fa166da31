// Helper-layer anchors in the layer-stack streams, inside a real font: the
// helper's own anchor sets and its background's written as anchor-set list
// records, read back through the font's glyph anchors, refused without
// them, and damaged records leaving the stack unchanged.

#include <gtest/gtest.h>

#include <functional>

#include "../layout/anchor_layers_fixture.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layers.h"

namespace vc {
namespace {

using testing::SlotText;

class GlyphLayersStreamsAnchorsTest : public testing::AnchorFontTest {
protected:
  void SetUp() override {
    AnchorFontTest::SetUp();
    top = Set().AnchorClasses().CreateClass("top");
    Set().AnchorClasses().RebuildIds();
  }
  static std::vector<uint8_t> Write(const std::function<void(TStream&)>& aWrite) {
    TMemoryStream s;
    aWrite(s);
    return testing::StreamBytes(s);
  }
  // The slots of the set of class top (base side) at master aMaster.
  std::string Slots(const TVarAnchorSetList& aList, TFontMaster* aMaster) {
    TVarAnchorSet* set = aList.FindAnchorSet(top, false);
    TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(aMaster) : nullptr;
    return layer ? SlotText(layer->Anchors()) : "none";
  }
  TAnchorClass* top = nullptr;
};

TEST_F(GlyphLayersStreamsAnchorsTest, HelperAndBackgroundAnchorsTravel) {
  TFontMasters& masters = fFont.FontMasters();
  TGlyphLayers stack(nullptr);
  TGlyphLayerDesignHelper* sketch = stack.AddHelper(M(2), "Sketch");
  sketch->Anchors().SetFeatureSet(&Set());
  Put(sketch->Anchors().ForceAnchorSet(top, false)->AnchorsLayers(), M(2), 0, 10, 20);
  sketch->Background();
  TBackgroundLayer* background = sketch->BackgroundIfExists();
  background->Anchors().SetFeatureSet(&Set());
  Put(background->Anchors().ForceAnchorSet(top, false)->AnchorsLayers(), M(2), 1, -5, 7);
  stack.AddHelper(M(0), "Plain");  // no anchors: two empty records

  // The anchor records follow each helper's layer record.
  const auto own = Write([&](TStream& s) { TGlyphLayers::SaveHelperLayerAnchors(s, sketch->Anchors()); });
  const auto back = Write([&](TStream& s) { TGlyphLayers::SaveHelperLayerAnchors(s, background->Anchors()); });
  const auto helpers = Write([&](TStream& s) { stack.SaveAuxiliaryToStream(s); });
  const auto sketchRecord = Write([&](TStream& s) { sketch->SaveToStreamVL14(s); });
  const size_t sketchEnd = 4 + 4 + 2 + 12 + 1 + 1 + 4 + 8 + sketchRecord.size();
  ASSERT_GT(helpers.size(), sketchEnd + own.size() + back.size());
  EXPECT_EQ(std::vector<uint8_t>(helpers.begin() + long(sketchEnd), helpers.begin() + long(sketchEnd + own.size())),
            own);
  EXPECT_EQ(std::vector<uint8_t>(helpers.begin() + long(sketchEnd + own.size()),
                                 helpers.begin() + long(sketchEnd + own.size() + back.size())),
            back);
  EXPECT_EQ(std::vector<uint8_t>(helpers.end() - 8, helpers.end()), std::vector<uint8_t>(8, 0));

  // Read back with the font's glyph anchors, also inside the complete stream.
  for (bool complete : {false, true}) {
    TGlyphLayers copy(nullptr);
    testing::TBytesStream in(complete ? Write([&](TStream& s) { stack.SaveCompleteToStream(s); }) : helpers);
    if (complete)
      copy.LoadCompleteFromStream(in, masters, &Set().Anchors());
    else
      copy.LoadAuxiliaryFromStream(in, 21, 27, masters, &Set().Anchors());
    EXPECT_EQ(in.Position(), in.Size());
    ASSERT_EQ(copy.Count(), 2);
    auto* h = static_cast<TGlyphLayerDesignHelper*>(copy[0]);
    EXPECT_EQ(Slots(h->Anchors(), M(2)), "(10,20)");
    ASSERT_NE(h->BackgroundIfExists(), nullptr);
    EXPECT_EQ(Slots(h->BackgroundIfExists()->Anchors(), M(2)), "- (-5,7)");
    EXPECT_EQ(Write([&](TStream& s) { copy.SaveAuxiliaryToStream(s); }), helpers);
  }

  // Without the glyph anchors, or with a class id the font lacks: refused,
  // the stack unchanged.
  TGlyphLayers target(nullptr);
  target.AddHelper(M(0), "Kept");
  {
    testing::TBytesStream in(helpers);
    EXPECT_THROW(target.LoadAuxiliaryFromStream(in, 21, 27, masters), FontException);
  }
  auto damaged = helpers;
  damaged[sketchEnd + 4] = 0x7F;  // the first set's class id
  {
    testing::TBytesStream in(damaged);
    EXPECT_THROW(target.LoadAuxiliaryFromStream(in, 21, 27, masters, &Set().Anchors()), EReadException);
  }
  ASSERT_EQ(target.Count(), 1);
  EXPECT_EQ(static_cast<TGlyphLayerDesignHelper*>(target[0])->Name, "Kept");
}

}  // namespace
}  // namespace vc
