// Automatic positioning of composites on small two-master fonts made in the
// test: the layout cases (kerning both ways, cursive joins, marks with and
// without an anchor class, glyphs with contours), failures of the kern
// step, the preparation of the master layers, and the "connect" chaining.
// The kern step is replaced by a double here; the real one is checked
// against HarfBuzz in composite_auto_positioning_fonts_test.cpp.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "outline/composite_auto_positioning.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "outline/outline_metrics.h"
#include "outline/outline_test_support.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/ds_location.h"

namespace vc {
namespace {

void SetAt(TOTGPOSAnchor* aAnchor, int aX, int aY) {
  aAnchor->SetXCoord(static_cast<int16_t>(aX));
  aAnchor->SetYCoord(static_cast<int16_t>(aY));
}

// A font with masters Regular (default) and Bold and a few glyphs drawn in
// both: bases A, V, beh, alef, o, n (o and n with cursive anchors), marks
// acute (class "top") and ring (class "ogonek", which no base has).
class AutoPositioningTest : public ::testing::Test {
protected:
  AutoPositioningTest() {
    testing::EnsureReferenceData();
    regular = font.FontMasters().AddDefault();
    bold = font.FontMasters().AddMaster();
    bold->SetName("Bold");
    top = font.FeatureSet().AnchorClasses().ForceClass("top");
    ogonek = font.FeatureSet().AnchorClasses().ForceClass("ogonek");
    A = Base("A", 0x41, 600, 700);
    Anchor(A, top, false, regular, 300, 700);
    Anchor(A, top, false, bold, 350, 750);
    V = Base("V", 0x56, 500, 550);
    beh = Base("beh", 0x628, 400, 450);
    alef = Base("alef", 0x627, 200, 240);
    o = Base("o", 0x6F, 500, 520);
    SetAt(anchors().ForceExit(o, regular), 480, 300);
    SetAt(anchors().ForceExit(o, bold), 500, 320);
    n = Base("n", 0x6E, 520, 560);
    SetAt(anchors().ForceEntry(n, regular), 20, 200);
    SetAt(anchors().ForceEntry(n, bold), 30, 210);
    acute = Base("acute", 0x301, 0, 0);
    acute->SetOTType(TGlyphOpenTypeType::gotMark);
    Anchor(acute, top, true, regular, 100, 500);
    Anchor(acute, top, true, bold, 110, 520);
    ring = Base("ring", 0x30A, 0, 0);
    ring->SetOTType(TGlyphOpenTypeType::gotMark);
    Anchor(ring, ogonek, true, regular, 50, 0);
  }

  TGlyphAnchors& anchors() { return font.FeatureSet().Anchors(); }
  void Anchor(TGlyphContainer* aGlyph, TAnchorClass* aClass, bool aMark, TFontMaster* aMaster, int aX, int aY) {
    SetAt(anchors().ForceAnchor(aGlyph, aClass, aMark, 0, aMaster), aX, aY);
  }
  TGlyphContainer* Base(const std::string& aName, int aCodePoint, int aRegular, int aBold) {
    TGlyphContainer* glyph = font.AddGlyph();
    glyph->SetName(aName);
    font.AddCharacter(aCodePoint, glyph->GlyphIndex());
    for (auto [master, width] : {std::pair{regular, aRegular}, std::pair{bold, aBold}}) {
      TGlyphLayerMaster* layer = glyph->Layers()->ForceMaster(master, false);
      layer->Outline().Elements().AddPath(testing::MakeContour(
          TBezierCurve::bcQuadraticTTF, {{10, 0, true}, {10, 100, true}, {60, 100, true}, {60, 0, true}}));
      layer->Metrics().InitAW(width);
    }
    return glyph;
  }
  // An auto-attached composite of the glyphs, drawn in the default master.
  TGlyphContainer* Composite(const std::string& aName, const std::vector<TGlyphContainer*>& aComponents) {
    TGlyphContainer* glyph = font.AddGlyph();
    glyph->SetName(aName);
    TOutlineBase& main = glyph->Layers()->ForceMaster(regular, false)->Outline();
    for (TGlyphContainer* component : aComponents) main.AddGlyphMember(component);
    glyph->SetAutoAttach(true);
    return glyph;
  }
  // "x,y" of every member of the composite's layer at aMaster; then "=" and
  // the advance width.
  std::string Layout(TGlyphContainer* aGlyph, TFontMaster* aMaster) {
    const TGlyphLayerMaster* layer = aGlyph->Layers()->FindByMaster(aMaster);
    if (!layer) return "no layer";
    std::string text;
    for (const auto& element : layer->Outline().Elements()) {
      if (const TOutlineComponent* component = element->AsComponent())
        text += std::to_string(int(component->Component().offsetX)) + "," +
                std::to_string(int(component->Component().offsetY)) + " ";
      else
        text += "path ";
    }
    return text + "= " + std::to_string(layer->Metrics().IntValueAW());
  }

  TFontContainer font;
  TFontMaster* regular = nullptr;
  TFontMaster* bold = nullptr;
  TAnchorClass* top = nullptr;
  TAnchorClass* ogonek = nullptr;
  TGlyphContainer *A, *V, *beh, *alef, *o, *n, *acute, *ring;
};

TEST_F(AutoPositioningTest, LayoutCases) {
  // Kern pairs of the double (advance and placement alike), and the pairs
  // it was asked for.
  const std::map<std::pair<std::string, std::string>, int> kKern = {
      {{"A", "V"}, -30}, {{"beh", "alef"}, -20}, {{"o", "n"}, -40}};
  std::vector<std::string> asked;
  const TPairKernOverride kern([&](TGlyphContainer& aPrevious, TGlyphContainer& aComponent, TFontMaster*) {
    asked.push_back(aPrevious.Name() + " " + aComponent.Name());
    const auto found = kKern.find({aPrevious.Name(), aComponent.Name()});
    const int value = found == kKern.end() ? 0 : found->second;
    return TPairKern{value, value};
  });
  const struct {
    const char* Name;
    std::vector<TGlyphContainer*> Components;
    const char* Regular;
    const char* Bold;
    std::vector<std::string> Asked;
  } kCases[] = {
      // Left to right: the second base starts at the first's advance plus
      // the kern; the advance is the sum of both and the kern.
      {"A_V", {A, V}, "0,0 570,0 = 1070", "0,0 670,0 = 1220", {"A V", "A V"}},
      // Arabic: laid out leftwards, then shifted right by the whole width.
      {"beh_alef", {beh, alef}, "180,0 0,0 = 580", "220,0 0,0 = 670", {"beh alef", "beh alef"}},
      // A cursive join: the entry meets the exit, no kerning, and the pen
      // goes on from the joined glyph's own advance.
      {"o_n", {o, n}, "0,0 460,100 = 980", "0,0 470,110 = 1030", {}},
      // A mark on the base's anchor; a mark whose class no base has is
      // reset in every layer.
      {"A_acute", {A, acute}, "0,0 200,200 = 600", "0,0 240,230 = 700", {}},
      {"A_ring", {A, ring}, "0,0 0,0 = 600", "0,0 0,0 = 700", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    asked.clear();
    TGlyphContainer* glyph = Composite(c.Name, c.Components);
    // Some members placed by hand before: the layout replaces them.
    glyph->MainOutline()->Elements().OutlineComponents()[0]->offsetX = 33;
    TGlyphLayerMaster* boldLayer = glyph->Layers()->ForceMaster(bold, false);
    boldLayer->Outline().AddGlyphMember(A);
    const TAutoPositionReport report = glyph->Layers()->DoPositionGlyphMembers();
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(Layout(glyph, regular), c.Regular);
    EXPECT_EQ(Layout(glyph, bold), c.Bold);
    EXPECT_EQ(asked, c.Asked);
  }
}

TEST_F(AutoPositioningTest, AGlyphWithAContourIsLeftAlone) {
  TGlyphContainer* glyph = Composite("A_path", {A});
  TGlyphLayerMaster* layer = glyph->Layers()->FindByMaster(regular);
  layer->Outline().Elements().AddPath(testing::MakeContour(
      TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, 50, true}, {50, 50, true}}));
  layer->Outline().Elements().OutlineComponents()[0]->offsetX = 17;
  layer->Metrics().InitAW(123);
  glyph->Layers()->DoPositionGlyphMembers();
  EXPECT_EQ(Layout(glyph, regular), "17,0 path = 123");
  EXPECT_EQ(Layout(glyph, bold), "no layer");
}

TEST_F(AutoPositioningTest, KernFailures) {
  TGlyphContainer* glyph = Composite("A_V", {A, V});
  {
    SCOPED_TRACE("a shaping failure is reported, the pair stays unkerned");
    const TPairKernOverride kern([](TGlyphContainer&, TGlyphContainer&, TFontMaster*) -> TPairKern {
      throw FontException("Lookup damaged");
    });
    const TAutoPositionReport report = glyph->Layers()->DoPositionGlyphMembers();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].Previous, "A");
    EXPECT_EQ(report[0].Component, "V");
    EXPECT_EQ(report[0].Master, regular->Name());
    EXPECT_EQ(report[1].Master, "Bold");
    EXPECT_EQ(report[1].Message, "Lookup damaged");
    EXPECT_EQ(Layout(glyph, regular), "0,0 600,0 = 1100");
    EXPECT_EQ(Layout(glyph, bold), "0,0 700,0 = 1250");
  }
  {
    SCOPED_TRACE("any other failure passes on");
    const TPairKernOverride kern([](TGlyphContainer&, TGlyphContainer&, TFontMaster*) -> TPairKern {
      throw std::runtime_error("out of memory");
    });
    EXPECT_THROW(glyph->Layers()->DoPositionGlyphMembers(), std::runtime_error);
  }
}

TEST_F(AutoPositioningTest, PrepareAutoAttachKeepsTheNeededMasters) {
  TFontMaster* extra = font.FontMasters().AddMaster();
  const struct {
    const char* Name;
    bool AnchorAtExtra;  // the composite has an anchor at the extra master
  } kCases[] = {{"not needed", false}, {"needed by the anchors", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    TGlyphContainer* glyph = Composite(std::string("A_acute_") + (c.AnchorAtExtra ? "x" : "y"), {A, acute});
    TGlyphLayers& layers = *glyph->Layers();
    glyph->MainOutline()->Elements().OutlineComponents()[1]->offsetY = 99;
    layers.ForceMaster(extra, false)->Outline().AddGlyphMember(V);
    layers.AddBackground(regular);
    layers.Add(std::make_unique<TGlyphLayerSmart>(&layers));
    if (c.AnchorAtExtra) Anchor(glyph, top, false, extra, 1, 1);
    layers.PrepareAutoAttach();
    // The components' masters get the main outline's components, reset.
    EXPECT_EQ(Layout(glyph, regular), "0,0 0,0 = 0");
    EXPECT_EQ(Layout(glyph, bold), "0,0 0,0 = 0");
    EXPECT_EQ(Layout(glyph, extra), c.AnchorAtExtra ? "0,0 0,0 = 0" : "no layer");
    // Backgrounds and smart layers stay.
    EXPECT_NE(layers.FindBackground(regular), nullptr);
    int smart = 0;
    for (int i = 0; i < layers.Count(); ++i) smart += dynamic_cast<TGlyphLayerSmart*>(layers.Items(i)) ? 1 : 0;
    EXPECT_EQ(smart, 1);
  }
  {
    SCOPED_TRACE("a master layer without master");
    TGlyphContainer* glyph = Composite("A_z", {A});
    glyph->Layers()->Add(std::make_unique<TGlyphLayerMaster>(glyph->Layers(), nullptr));
    try {
      glyph->Layers()->PrepareAutoAttach();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Error TBaseLayer.GetAsMaster but no master!");
    }
  }
}

TEST_F(AutoPositioningTest, TheFontPassPositionsNestedCompositesFirst) {
  // A_acute places A and acute; its own composite places A_acute and V, so
  // the inner one must be laid out before its width is read.
  TGlyphContainer* inner = Composite("A_acute", {A, acute});
  TGlyphContainer* outer = Composite("A_acute_V", {inner, V});
  font.ProcessAutoAttach();
  EXPECT_EQ(Layout(inner, regular), "0,0 200,200 = 600");
  EXPECT_EQ(Layout(outer, regular).substr(0, 8), "0,0 600,");
  EXPECT_EQ(Layout(outer, bold).substr(0, 8), "0,0 700,");
  // A's top anchor reaches the outer composite through the inner one.
  const TOTGPOSAnchor* anchor = anchors().FindAnchor(outer, top, false, 0, regular);
  ASSERT_TRUE(TOTGPOSAnchor::IsSet(anchor));
  EXPECT_EQ(anchor->XCoord(), 300);
  EXPECT_EQ(anchor->YCoord(), 700);
}

// ---- the "connect" chaining

class ConnectAlignmentTest : public AutoPositioningTest {
protected:
  ConnectAlignmentTest() {
    connect = font.FeatureSet().AnchorClasses().ForceClass("connect");
    c1 = Base("c1", 0xE001, 300, 300);
    Anchor(c1, connect, false, regular, 300, 50);
    c2 = Base("c2", 0xE002, 220, 220);
    Anchor(c2, connect, true, regular, 10, 40);
    Anchor(c2, connect, false, regular, 210, 60);
    c3 = Base("c3", 0xE003, 100, 100);
    Anchor(c3, connect, true, regular, 0, 0);
    smart = Base("smart", 0xE004, 100, 100);
    TSmartAxis* axis = smart->SmartAxes().Add();
    axis->SetName("width");
    axis->SetMinValue(0);
    axis->SetDefaultValue(50);
    axis->SetMaxValue(100);
    Anchor(smart, connect, true, regular, 0, 0);
    Anchor(smart, connect, false, regular, 100, 0);
  }
  TAnchorClass* connect = nullptr;
  TGlyphContainer *c1, *c2, *c3, *smart;
};

TEST_F(ConnectAlignmentTest, ChainsEntriesToExits) {
  const struct {
    const char* Name;
    std::vector<TGlyphContainer*> Components;
    bool Contour;
    const char* Expected;
  } kCases[] = {
      // The first stays; each next entry meets the previous exit.
      {"three", {c1, c2, c3}, false, "5,5 295,15 505,75 = 0"},
      {"one component", {c2}, false, "7,7 = 0"},
      {"with a contour", {c1, c2}, true, "5,5 7,7 path = 0"},
      // The smart instance carries no anchors: the smart component stays
      // and the next one meets the exit before it.
      {"smart", {c1, smart, c2}, false, "5,5 7,7 295,15 = 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    TGlyphContainer* glyph = Composite(c.Name, c.Components);
    TGlyphLayerMaster* layer = glyph->Layers()->FindByMaster(regular);
    TOutlineElements& elements = layer->Outline().Elements();
    for (int i = 0; i < elements.Count(); ++i) {
      TCompositeMember& member = elements.Items(i)->AsComponent()->Component();
      member.offsetX = member.offsetY = i == 0 && elements.Count() > 1 ? 5 : 7;
      if (member.GetGlyph() == smart) member.SetSmartCoordinates(TVarCoordinates{80});
    }
    if (c.Contour)
      elements.AddPath(testing::MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, 5, true}, {5, 5, true}}));
    glyph->Layers()->UpdateConnectAlignment(*layer);
    EXPECT_EQ(Layout(glyph, regular), c.Expected);
  }
}

}  // namespace
}  // namespace vc
