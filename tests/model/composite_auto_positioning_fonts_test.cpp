// Automatic positioning of composites in a two-master font made of two
// static fonts (Light and Bold, built by oracle/auto_position_fonts.py), each
// master checked against HarfBuzz shaping the component sequence in that
// master's font: member offsets at the glyphs' pen positions plus their
// offsets, the advance width at the sum of the advances, and the
// composite's own anchors at the components' anchors moved with them.

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "outline/outline_metrics.h"
#include "support/oracle.h"
#include "tables/open_type_importer_test_support.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "support/requires.h"

namespace vc {
namespace {

const std::string kFolder = std::string(VC_TEST_DATA_DIR) + "/model/auto_position/";

struct TComposite {
  const char* Name;
  std::vector<const char*> Components;  // glyph names
  const char* Direction;                // for hb-shape
  std::vector<const char*> Text;        // code points hb-shape is given (hex)
  bool RelativeY;                       // cursive chains: y relative to the first component
};

const TComposite kComposites[] = {
    {"A_V", {"A", "V"}, "ltr", {"41", "56"}, false},
    // In canonical order, as HarfBuzz reorders the marks.
    {"A_dotbelow_acute", {"A", "dotbelowcomb", "acutecomb"}, "ltr", {"41", "323", "301"}, false},
    {"A_acute_acute", {"A", "acutecomb", "acutecomb"}, "ltr", {"41", "301", "301"}, false},
    // The marks of the ligature take components 0 and 1.
    {"f_f_i_acute_acute", {"f_f_i", "acutecomb", "acutecomb"}, "ltr", {"66", "301", "66", "301", "69"}, false},
    {"beh_alef", {"beh-ar", "alef-ar"}, "rtl", {"628", "627"}, false},
    {"beh_fatha", {"beh-ar", "fatha-ar"}, "rtl", {"628", "64E"}, false},
    {"o_n", {"o", "n"}, "ltr", {"6F", "6E"}, true},
    {"seen_sad", {"seen-ar", "sad-ar"}, "rtl", {"633", "635"}, true},
};

class AutoPositioningFontsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    testing::EnsureReferenceData();
    if (!std::filesystem::exists(kFolder + "AutoPos-Light.ttf")) return;
    light = new testing::TImport;
    bold = new testing::TImport;
    ASSERT_EQ(light->Run(testing::FileBytes(kFolder + "AutoPos-Light.ttf")), "");
    ASSERT_EQ(bold->Run(testing::FileBytes(kFolder + "AutoPos-Bold.ttf")), "");
    font = new TFontContainer;
    font->ImportMaster(light->Font, TVarCoordinates{});
    TVariationAxis* wght = font->AddVariationAxis(-1, false);
    wght->InitByTag(TTag("wght"));
    wght->minValue = wght->defaultValue = 300;
    wght->maxValue = 700;
    font->FontMasters()[0].SetCoordinates(TVarCoordinates{300});
    font->VarInstances()[0].Coordinates.Put(0, 300);
    font->ImportMaster(bold->Font, TVarCoordinates{700});
    for (const TComposite& c : kComposites) {
      font->BeginUpdate();
      TGlyphContainer* glyph = font->AddGlyph();
      glyph->SetName(c.Name);
      glyph->Layers()->ForceMaster(font->FontMasters().DefaultMaster(), false);
      TOutlineBase* main = glyph->MainOutline();
      ASSERT_NE(main, nullptr);
      for (const char* name : c.Components) {
        TGlyphContainer* member = nullptr;
        ASSERT_TRUE(font->GlyphByName(name, member)) << name;
        main->AddGlyphMember(member);
      }
      glyph->SetAutoAttach(true);
      font->EndUpdate(false);
    }
    font->ProcessAutoAttach();
  }
  static void TearDownTestSuite() {
    delete font;
    delete light;
    delete bold;
    font = nullptr;
    light = bold = nullptr;
  }
  void SetUp() override {
    VC_REQUIRE(font, "", "tests/data/model/auto_position");
  }

  static TGlyphContainer* Glyph(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    return font->GlyphByName(aName, glyph) ? glyph : nullptr;
  }
  static TFontMaster* Master(int aIndex) { return &font->FontMasters()[aIndex]; }
  // "x,y" of an anchor of aGlyph at aMaster; "-" when it is not set.
  static std::string AnchorAt(const TGlyphContainer* aGlyph, const TAnchorClass* aClass, bool aMark, int aIndex,
                              TFontMaster* aMaster) {
    TGlyphAnchors& anchors = font->FeatureSet().Anchors();
    std::unique_ptr<TVarAnchorLayerInstance> instance =
        aClass ? anchors.InstanceNeededEx(aGlyph, aClass, aMark, aMaster)
               : (aMark ? anchors.InstanceNeededEntry(aGlyph, aMaster) : anchors.InstanceNeededExit(aGlyph, aMaster));
    TOTGPOSAnchor* anchor = nullptr;
    if (!instance->Anchors().ValidAnchor(aIndex, anchor)) return "-";
    return std::to_string(anchor->XCoord()) + "," + std::to_string(anchor->YCoord());
  }
  // The anchor moved by (aDx, aDy); "-" stays.
  static std::string Moved(const std::string& aAnchor, double aDx, double aDy) {
    if (aAnchor == "-") return aAnchor;
    const size_t comma = aAnchor.find(',');
    return std::to_string(std::stoi(aAnchor.substr(0, comma)) + int(aDx)) + "," +
           std::to_string(std::stoi(aAnchor.substr(comma + 1)) + int(aDy));
  }

  static testing::TImport* light;
  static testing::TImport* bold;
  static TFontContainer* font;
};

testing::TImport* AutoPositioningFontsTest::light = nullptr;
testing::TImport* AutoPositioningFontsTest::bold = nullptr;
TFontContainer* AutoPositioningFontsTest::font = nullptr;

TEST_F(AutoPositioningFontsTest, MembersAndAdvanceMatchHarfBuzzInEveryMaster) {
  ASSERT_EQ(font->FontMasters().Count(), 2);
  const char* kFonts[] = {"AutoPos-Light.ttf", "AutoPos-Bold.ttf"};
  for (const TComposite& c : kComposites) {
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(std::string(c.Name) + " in " + kFonts[m]);
      std::vector<std::string> args{kFolder + kFonts[m], c.Direction};
      for (const char* u : c.Text) args.push_back(u);
      const testing::TOracleResult oracle = testing::RunOracleCached("model/oracle/auto_position_shape.py", args);
      ASSERT_EQ(oracle.Status, 0);
      std::vector<std::string> expected = oracle.Lines();
      TGlyphLayerMaster* layer = Glyph(c.Name)->Layers()->FindByMaster(Master(m));
      ASSERT_NE(layer, nullptr);
      TOutlineElements& elements = layer->Outline().Elements();
      ASSERT_EQ(elements.Count(), int(expected.size()) - 1);
      std::vector<std::string> got;
      double firstY = 0, expectedFirstY = 0;
      for (int i = 0; i < elements.Count(); ++i) {
        const TCompositeMember& member = elements.Items(i)->AsComponent()->Component();
        if (i == 0) firstY = member.offsetY;
        double y = member.offsetY;
        if (c.RelativeY) {
          std::istringstream line(expected[size_t(i)]);
          int ex = 0, ey = 0;
          line >> ex >> ey;
          if (i == 0) expectedFirstY = ey;
          expected[size_t(i)] = std::to_string(ex) + " " + std::to_string(int(ey - expectedFirstY));
          y -= firstY;
        }
        got.push_back(std::to_string(int(member.offsetX)) + " " + std::to_string(int(y)));
      }
      got.push_back("advance " + std::to_string(layer->Metrics().IntValueAW()));
      EXPECT_EQ(got, expected);
    }
  }
}

TEST_F(AutoPositioningFontsTest, CompositeAnchorsFollowTheirComponents) {
  TAnchorClass* top = font->FeatureSet().AnchorClasses().FindClass("top");
  TAnchorClass* bottom = font->FeatureSet().AnchorClasses().FindClass("bottom");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    TFontMaster* master = Master(m);
    const auto member = [&](const char* aGlyph, int aIndex) -> const TCompositeMember& {
      return Glyph(aGlyph)->Layers()->FindByMaster(master)->Outline().Elements().Items(aIndex)->AsComponent()->Component();
    };
    // A with a mark below: the bottom slot is A's; the top slot is the
    // acute's mark-to-mark anchor where the acute sits.
    const TCompositeMember& acute = member("A_dotbelow_acute", 2);
    EXPECT_EQ(AnchorAt(Glyph("A_dotbelow_acute"), bottom, false, 0, master),
              AnchorAt(Glyph("A"), bottom, false, 0, master));
    EXPECT_EQ(AnchorAt(Glyph("A_dotbelow_acute"), top, false, 0, master),
              Moved(AnchorAt(Glyph("acutecomb"), top, false, 0, master), acute.offsetX, acute.offsetY));
    // Two acutes stacked: the top slot is the second one's.
    const TCompositeMember& second = member("A_acute_acute", 2);
    EXPECT_EQ(AnchorAt(Glyph("A_acute_acute"), top, false, 0, master),
              Moved(AnchorAt(Glyph("acutecomb"), top, false, 0, master), second.offsetX, second.offsetY));
    // The ligature's slots: 0 and 1 carry the stacked acutes' anchors, 2
    // the ligature's own.
    for (int slot = 0; slot < 2; ++slot) {
      const TCompositeMember& mark = member("f_f_i_acute_acute", 1 + slot);
      EXPECT_EQ(AnchorAt(Glyph("f_f_i_acute_acute"), top, false, slot, master),
                Moved(AnchorAt(Glyph("acutecomb"), top, false, 0, master), mark.offsetX, mark.offsetY));
    }
    EXPECT_EQ(AnchorAt(Glyph("f_f_i_acute_acute"), top, false, 2, master), AnchorAt(Glyph("f_f_i"), top, false, 2, master));
    // Cursive chains: entry from the first component, exit from the last,
    // moved with them (right to left after the final shift), in every
    // master.
    for (const auto& [composite, firstName, lastName] :
         {std::tuple{"o_n", "o", "n"}, std::tuple{"seen_sad", "seen-ar", "sad-ar"}}) {
      SCOPED_TRACE(composite);
      const TCompositeMember& first = member(composite, 0);
      const TCompositeMember& last = member(composite, 1);
      EXPECT_EQ(AnchorAt(Glyph(composite), nullptr, true, 0, master),
                Moved(AnchorAt(Glyph(firstName), nullptr, true, 0, master), first.offsetX, first.offsetY));
      EXPECT_EQ(AnchorAt(Glyph(composite), nullptr, false, 0, master),
                Moved(AnchorAt(Glyph(lastName), nullptr, false, 0, master), last.offsetX, last.offsetY));
      EXPECT_NE(AnchorAt(Glyph(composite), nullptr, true, 0, master), "-");
    }
    // Right to left: beh's top anchor where beh ends up.
    const TCompositeMember& beh = member("beh_alef", 0);
    EXPECT_EQ(AnchorAt(Glyph("beh_alef"), top, false, 0, master),
              Moved(AnchorAt(Glyph("beh-ar"), top, false, 0, master), beh.offsetX, beh.offsetY));
  }
}

}  // namespace
}  // namespace vc
