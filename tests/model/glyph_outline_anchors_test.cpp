// A glyph's anchors follow the transformations of its own outline layer:
// translation, scale about a point, the locked and inherited rules of the
// glyph-anchor store; a scale of the outline alone, and layers that only
// stand at the same location (a smart layer), leave them. Components follow
// the pending horizontal difference of the glyphs they place.

#include <gtest/gtest.h>

#include <functional>

#include "box_glyph_font.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/glyph_layer_new.h"

namespace vc {
namespace {

using testing::BoxGlyphFont;

class GlyphOutlineAnchors : public BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    fGlyph = Glyph("a", 'a', 600, 100, 0, 500, 500);
    fTop = fFont.FeatureSet().AnchorClasses().ForceClass("top");
    fBottom = fFont.FeatureSet().AnchorClasses().ForceClass("bottom");
    Set(fTop, 300, 700);
    Set(fBottom, 300, 0);
  }
  TGlyphAnchors& Anchors() { return fFont.FeatureSet().Anchors(); }
  TOTGPOSAnchor* Anchor(TAnchorClass* aClass) { return Anchors().FindAnchor(fGlyph, aClass, false, 0, &Master()); }
  void Set(TAnchorClass* aClass, int aX, int aY) {
    TOTGPOSAnchor* a = Anchors().ForceAnchor(fGlyph, aClass, false, 0, &Master());
    a->SetXCoord(static_cast<int16_t>(aX));
    a->SetYCoord(static_cast<int16_t>(aY));
  }
  std::string At(TAnchorClass* aClass) {
    const TOTGPOSAnchor* a = Anchor(aClass);
    return std::to_string(a->XCoord()) + "," + std::to_string(a->YCoord());
  }
  TGlyphContainer* fGlyph = nullptr;
  TAnchorClass* fTop = nullptr;
  TAnchorClass* fBottom = nullptr;
};

TEST_F(GlyphOutlineAnchors, TransformsOfTheOutline) {
  struct Case {
    const char* name;
    std::function<void(TGlyphContainer&, TOTGPOSAnchor& top, TOTGPOSAnchor& bottom)> prepare;
    std::function<void(TOutlineBase&)> transform;
    const char* top;
    const char* bottom;
  };
  const Case cases[] = {
      {"move", nullptr, [](TOutlineBase& o) { o.MoveOutline(10.4, -5); }, "310,695", "310,-5"},
      {"scale about a point", nullptr, [](TOutlineBase& o) { o.DoTransformScale(2, 0.5, {300, 100}); }, "300,400",
       "300,50"},
      {"matrix",
       nullptr,
       [](TOutlineBase& o) {
         TCM m;
         TranslationMatrix(m, -300, 0);
         o.TransMatrix(m);
       },
       "0,700", "0,0"},
      // Scaling the outline alone (a change of units per em scales the
      // anchors on their own).
      {"scale outline", nullptr, [](TOutlineBase& o) { o.ScaleOutline(2); }, "300,700", "300,0"},
      {"locked anchor stays", [](TGlyphContainer&, TOTGPOSAnchor& top, TOTGPOSAnchor&) { top.Lock(true); },
       [](TOutlineBase& o) { o.MoveOutline(10, 0); }, "300,700", "310,0"},
      // While an auto-attached glyph's metrics are processed only the
      // anchors it inherited from its components follow.
      {"auto-attach glyph in its metrics pass",
       [](TGlyphContainer& g, TOTGPOSAnchor& top, TOTGPOSAnchor&) {
         g.SetAutoAttach(true);
         g.DoStateChange({TGlyphContainerState::gsProcessedLinkedMetrics}, {});
         top.AutoAttached();
       },
       [](TOutlineBase& o) { o.MoveOutline(10, 0); }, "310,700", "300,0"},
      {"auto-attach glyph outside its metrics pass",
       [](TGlyphContainer& g, TOTGPOSAnchor& top, TOTGPOSAnchor&) {
         g.SetAutoAttach(true);
         top.AutoAttached();
       },
       [](TOutlineBase& o) { o.MoveOutline(10, 0); }, "310,700", "310,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fGlyph = Glyph(c.name, -1, 600, 100, 0, 500, 500);
    Set(fTop, 300, 700);
    Set(fBottom, 300, 0);
    if (c.prepare) c.prepare(*fGlyph, *Anchor(fTop), *Anchor(fBottom));
    c.transform(*fGlyph->MainOutline());
    EXPECT_EQ(At(fTop), c.top);
    EXPECT_EQ(At(fBottom), c.bottom);
  }
}

TEST_F(GlyphOutlineAnchors, SideBearingChangeCarriesTheAnchors) {
  fGlyph->DefaultMetrics()->SetLSBValueVL14(150);
  EXPECT_EQ(fGlyph->MainOutline()->BoundingBox().Left, 150);
  EXPECT_EQ(At(fTop), "350,700");
  EXPECT_EQ(At(fBottom), "350,0");
}

TEST_F(GlyphOutlineAnchors, OtherLayersAtTheSameMasterLeaveThem) {
  // A smart layer of the glyph at the default master, and a smart instance
  // made from the master layer: their outlines move alone.
  auto smart = std::make_unique<TGlyphLayerSmart>(fGlyph->Layers());
  smart->SetMaster(&Master());
  smart->Outline().AssignWithConnections(*fGlyph->MainOutline());
  smart->Outline().MoveOutline(40, 40);
  TGlyphLayerSmart* added = static_cast<TGlyphLayerSmart*>(fGlyph->Layers()->Add(std::move(smart)));
  added->Outline().MoveOutline(40, 40);
  EXPECT_EQ(At(fTop), "300,700");
  // An outline outside any glyph.
  TOutlineBase loose(nullptr);
  loose.MoveOutline(5, 5);
  // The master layer itself still carries them.
  fGlyph->MainOutline()->MoveOutline(-100, 0);
  EXPECT_EQ(At(fTop), "200,700");
  EXPECT_EQ(At(fBottom), "200,0");
}

// "b" is drawn at 100..400 and placed by "bb" twice (at 0 and at 500);
// "c" (150..450) is placed once. The import recorded b's side bearing 30 units right of
// its box, c's as its box.
TEST_F(GlyphOutlineAnchors, ComponentsFollowThePendingDifferenceOfTheirGlyphs) {
  TGlyphContainer* b = Glyph("b", 'b', 500, 100, 0, 400, 500);
  TGlyphContainer* c = Glyph("c", 'c', 500, 150, 0, 450, 500);
  TGlyphContainer* bb = Glyph("bb", -1, 1000);
  TOutlineBase& o = *bb->MainOutline();
  ASSERT_TRUE(o.AddGlyphMember(b));
  ASSERT_TRUE(o.AddGlyphMember(b));
  ASSERT_TRUE(o.AddGlyphMember(c));
  o.Elements().OutlineComponents().Items(1)->Move(500, 0);
  int changes = 0;
  o.OnChange = [&](TOutlineBase&) { ++changes; };

  b->DefaultMetrics()->InitHmtxMetrics(130, 500);
  c->DefaultMetrics()->InitHmtxMetrics(150.00005, 500);
  bb->DefaultMetrics()->InitHmtxMetrics(100, 1000);  // its own box starts at 100
  for (TGlyphContainer* g : {b, c, bb}) g->Layers()->DefaultMaster()->ProcessHorDiff();

  EXPECT_EQ(b->MainOutline()->BoundingBox().Left, 130);
  const TOutlineComponents& members = o.Elements().OutlineComponents();
  EXPECT_EQ(members.Items(0)->offsetX, -30);
  EXPECT_EQ(members.Items(1)->offsetX, 470);
  EXPECT_EQ(members.Items(2)->offsetX, 0);  // 0.00005 is no difference
  EXPECT_EQ(changes, 2);
  // The composite looks as before.
  EXPECT_EQ(o.BoundingBox().Left, 100);
  EXPECT_EQ(o.BoundingBox().Right, 900);
}

}  // namespace
}  // namespace vc
