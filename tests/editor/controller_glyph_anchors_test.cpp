// Anchors found in a rectangle: a helper layer's own anchor sets and the
// font's anchors of a master layer.

#include <gtest/gtest.h>

#include "../layout/anchor_layers_fixture.h"
#include "editor/controller_glyph_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"

namespace vc::testing {
namespace {

class AnchorsInRectangle : public AnchorFontTest {
protected:
  void SetUp() override {
    AnchorFontTest::SetUp();
    top = Set().AnchorClasses().CreateClass("top");
    bottom = Set().AnchorClasses().CreateClass("bottom");
    Set().AnchorClasses().RebuildIds();
    glyph = G("A");
    regular = glyph->Layers()->ForceMaster(M(0), false);
    helper = glyph->Layers()->AddHelper(M(0), "Sketch");
    helper->Anchors().SetFeatureSet(&Set());
  }
  static std::string Items(const TAnchorSelection& aSelection) {
    std::string s;
    for (const TAnchorSelectionItem& i : aSelection.Items())
      s += "(" + std::to_string(i.AnchorClassIndex) + (i.Mark ? ",m," : ",b,") + std::to_string(i.ComponentIndex) + ")";
    return s;
  }
  TAnchorClass *top = nullptr, *bottom = nullptr;
  TGlyphContainer* glyph = nullptr;
  TGlyphLayerMaster* regular = nullptr;
  TGlyphLayerDesignHelper* helper = nullptr;
};

TEST_F(AnchorsInRectangle, HelperLayerCollectsClassMarkAndSlot) {
  TAnchorSelection found;
  found.AddSelection(9, false, 9);  // emptied first
  // A helper layer without anchor sets finds nothing.
  EXPECT_FALSE(HelperLayerAnchorsInRectangle(*helper, {0, 100, 100, 0}, &found));
  EXPECT_EQ(found.Count(), 0);

  Put(helper->Anchors().ForceAnchorSet(top, false)->AnchorsLayers(), M(0), 0, 10, 20);
  Put(helper->Anchors().ForceAnchorSet(top, false)->AnchorsLayers(), M(0), 2, 50, 50);
  Put(helper->Anchors().ForceAnchorSet(bottom, true)->AnchorsLayers(), M(0), 0, 30, 40);
  // Slot 1 stays NULL at (0, 0), inside the rectangle: never found.
  // Another master's anchor is not the helper's.
  Put(helper->Anchors().ForceAnchorSet(bottom, true)->AnchorsLayers(), M(1), 1, 15, 15);

  // Rectangle given with its edges swapped: normalised; (50, 50) on the edge counts.
  EXPECT_TRUE(HelperLayerAnchorsInRectangle(*helper, {50, 0, 0, 50}, &found));
  EXPECT_EQ(Items(found), "(" + std::to_string(top->Id()) + ",b,0)(" + std::to_string(top->Id()) + ",b,2)(" +
                              std::to_string(bottom->Id()) + ",m,0)");
  EXPECT_TRUE(HelperLayerAnchorsInRectangle(*helper, {25, 45, 35, 35}, nullptr));
  EXPECT_FALSE(HelperLayerAnchorsInRectangle(*helper, {12, 18, 14, 16}, nullptr));
  EXPECT_FALSE(HelperLayerAnchorsInRectangle(*helper, {-1, 1, 1, -1}, &found));
  EXPECT_EQ(found.Count(), 0);
}

TEST_F(AnchorsInRectangle, FontAnchorsOfTheMasterLayer) {
  Put(Set().Anchors().ForceAnchorSet(glyph, top, false)->AnchorsLayers(), M(0), 0, 10, 20);
  Put(Set().Anchors().ForceAnchorSet(glyph, top, false)->AnchorsLayers(), M(1), 0, 300, 300);
  TAnchorSelection found;
  // A fractional hit rectangle around (10, 20), as the pointer builds one.
  EXPECT_TRUE(FontAnchorsInRectangle(Set().Anchors(), *regular, {6.4, 23.6, 13.6, 16.4}, &found));
  EXPECT_EQ(Items(found), "(" + std::to_string(top->Id()) + ",b,0)");
  // Narrowed to whole units: 10.2 .. 13.6 holds no whole unit column 10.
  EXPECT_FALSE(FontAnchorsInRectangle(Set().Anchors(), *regular, {10.2, 23.6, 13.6, 16.4}, &found));
  EXPECT_EQ(found.Count(), 0);
  // The helper layer's own (empty) sets do not see the glyph's anchors.
  EXPECT_FALSE(HelperLayerAnchorsInRectangle(*helper, {6.4, 23.6, 13.6, 16.4}, nullptr));
}

}  // namespace
}  // namespace vc::testing
