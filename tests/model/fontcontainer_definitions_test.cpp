// Glyphs built from definition texts ("name = part + part"): insertion,
// naming and mapping by the glyph-name list, components in order (missing
// parts and cycles left out), the class from the components or the
// calculated class with its default advance; and the anchor lock around the
// positioning of a glyph's components.

#include <gtest/gtest.h>

#include <string>

#include "box_glyph_font.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"

namespace vc {
namespace {

using GOT = TGlyphOpenTypeType;
using GS = TGlyphContainerState;

// "o", "f", "i" (base letters, 500 wide) and "gravecomb" (U+0300, no
// advance) as boxes.
class GlyphDefinitions : public testing::BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    Glyph("o", 'o', 500, 50, 0, 450, 500);
    Glyph("f", 'f', 500, 50, 0, 450, 700);
    Glyph("i", 'i', 500, 200, 0, 300, 700);
    Glyph("gravecomb", 0x300, 0, -200, 600, -50, 750);
    for (TGlyphContainer* g : fFont.List()) g->InitOTTypeCalc(true);
  }
  // "name>part,part" of a glyph's main outline.
  static std::string Components(const TGlyphContainer& aGlyph) {
    std::string text;
    for (const TCompositeMember* m : aGlyph.MainOutline()->Elements().OutlineComponents())
      text += (text.empty() ? "" : ",") + m->GetGlyph()->GlyphName();
    return text;
  }
};

TEST_F(GlyphDefinitions, NewGlyphs) {
  struct Case {
    const char* definition;
    const char* name;        // after the call
    int64_t codePoint;       // the code point now mapped to it, -1 for none
    const char* components;  // in order
    bool autoAttach;
    GOT type;                // OTTypeUsed
    int32_t ligatureCount;
    double advance;
  };
  // An auto-attached composite is laid out at once: its advance is the sum
  // of its bases' advances.
  const Case cases[] = {
      // The list gives U+00F2; the mark makes no ligature part.
      {"ograve = o + gravecomb", "ograve", 0xF2, "o,gravecomb", true, GOT::gotBase, 0, 500},
      // A ligature name the list does not know: no code point.
      {"f_f_i = f + f + i", "f_f_i", -1, "f,f,i", true, GOT::gotLigature, 3, 1500},
      // A mark first: the class stays automatic, the calculated one applies.
      {"x_mark = gravecomb + o", "x_mark", -1, "gravecomb,o", true, GOT::gotUnassigned, 0, 500},
      // Parts that name no glyph are left out; a code point text finds one.
      {"oo = o + nosuch + uni006F", "oo", -1, "o,o", true, GOT::gotLigature, 2, 1000},
      // Without parts: the calculated class, with 0.8 em for a base letter.
      {"A", "A", 'A', "", false, GOT::gotBase, 0, 800},
      {"space", "space", ' ', "", false, GOT::gotUnassigned, 0, 0},
      // The code point of o is taken: the name stays, nothing is mapped,
      // and a name variant takes its base glyph's class.
      {"o.alt", "o.alt", -1, "", false, GOT::gotBase, 0, 800},
      // The list's name for a code point whose standard name differs:
      // the glyph takes the standard name.
      // (A math symbol: no class, no default advance.)
      {"Delta", "increment", 0x2206, "", false, GOT::gotUnassigned, 0, 0},
      {"Omega", "Ohmsign-grek", 0x2126, "", false, GOT::gotBase, 0, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    const int32_t index = fFont.Count();
    TGlyphContainer* glyph = fFont.DoAddGlyphByDefinition(c.definition, index, true);
    ASSERT_EQ(glyph, fFont.Items(index));
    EXPECT_TRUE(glyph->States().Contains(GS::gsNew));
    EXPECT_EQ(glyph->Name(), c.name);
    EXPECT_EQ(c.codePoint < 0 ? -1 : fFont.GlyphIndexByCodepoint(c.codePoint), c.codePoint < 0 ? -1 : index);
    EXPECT_EQ(glyph->MapCount(), c.codePoint < 0 ? 0 : 1);
    EXPECT_EQ(Components(*glyph), c.components);
    EXPECT_EQ(glyph->AutoAttach(), c.autoAttach);
    EXPECT_EQ(glyph->OTTypeUsed(), c.type);
    if (c.type == GOT::gotLigature) {
      EXPECT_EQ(glyph->LigaCompCountUsed(), c.ligatureCount);
    }
    EXPECT_EQ(glyph->DefaultMetrics()->AdvanceWidth(), c.advance);
    EXPECT_TRUE(glyph->States().Contains(GS::gsAutoAttachProcessed));
  }
}

TEST_F(GlyphDefinitions, InsertedBeforeOthers) {
  TGlyphContainer* glyph = fFont.DoAddGlyphByDefinition("Ograve = O + gravecomb", 0, true);
  EXPECT_EQ(fFont.Items(0), glyph);
  EXPECT_EQ(fFont.GlyphIndexByCodepoint(0xD2), 0);
  EXPECT_EQ(fFont.GlyphIndexByCodepoint('o'), 1);
  EXPECT_EQ(fFont.GlyphIndexByName("o"), 1);
  EXPECT_EQ(Components(*glyph), "gravecomb");  // there is no "O"
}

TEST_F(GlyphDefinitions, ExistingGlyphsAreRebuilt) {
  TGlyphContainer* ograve = fFont.DoAddGlyphByDefinition("ograve = o + gravecomb", fFont.Count(), true);
  const int32_t count = fFont.Count();
  // Another definition for it: new parts, its name and mapping stay.
  EXPECT_EQ(fFont.DoAddGlyphByDefinition("something = i + gravecomb", ograve->GlyphIndex(), false), ograve);
  EXPECT_EQ(fFont.Count(), count);
  EXPECT_EQ(ograve->Name(), "ograve");
  EXPECT_EQ(Components(*ograve), "i,gravecomb");
  // A glyph that would place itself: that part is left out, the old
  // outline goes.
  TGlyphContainer* o = fFont.Items(0);
  EXPECT_EQ(fFont.DoAddGlyphByDefinition("o = o + gravecomb", 0, false), o);
  EXPECT_EQ(Components(*o), "gravecomb");
  EXPECT_EQ(o->MainOutline()->NumberOfContours(), 0);
  // ... and a part placing it indirectly (ograve places i now; i placing
  // ograve would be a cycle).
  TGlyphContainer* i = fFont.Items(fFont.GlyphIndexByName("i"));
  fFont.DoAddGlyphByDefinition("i = ograve", i->GlyphIndex(), false);
  EXPECT_EQ(Components(*i), "");
  // Without parts: emptied; the calculated class sets 0.8 em.
  EXPECT_EQ(i->DefaultMetrics()->AdvanceWidth(), 800);
  EXPECT_THROW(fFont.DoAddGlyphByDefinition("x", fFont.Count(), false), std::exception);
}

// Positioning a glyph's components locks its anchors for the placement and
// releases them afterwards, also the ones locked before; once per bracket.
// (The font's pass over all glyphs drops every lock before it starts, so
// only a direct call shows the release.)
TEST_F(GlyphDefinitions, PositioningReleasesTheAnchorLock) {
  TGlyphContainer* glyph = fFont.DoAddGlyphByDefinition("ograve = o", fFont.Count(), true);
  fFont.EndUpdate(false);
  fFont.BeginUpdate();
  TAnchorClass* top = fFont.FeatureSet().AnchorClasses().ForceClass("top");
  TAnchorClass* bottom = fFont.FeatureSet().AnchorClasses().ForceClass("bottom");
  TGlyphAnchors& anchors = fFont.FeatureSet().Anchors();
  TOTGPOSAnchor* a = anchors.ForceAnchor(glyph, top, false, 0, &Master());
  TOTGPOSAnchor* b = anchors.ForceAnchor(glyph, bottom, false, 0, &Master());
  a->Lock(true);
  ASSERT_FALSE(glyph->States().Contains(GS::gsAutoAttachProcessed));
  glyph->DoPositionGlyphMembers();
  EXPECT_FALSE(a->Locked());
  EXPECT_FALSE(b->Locked());
  EXPECT_TRUE(glyph->States().Contains(GS::gsAutoAttachProcessed));
  EXPECT_TRUE(glyph->States().Contains(GS::gsPropertyChanged));
  EXPECT_TRUE(glyph->States().Contains(GS::gsProcessedLinkedMetrics));
  // Done for this bracket: a second call changes nothing.
  b->Lock(true);
  glyph->DoPositionGlyphMembers();
  EXPECT_TRUE(b->Locked());
}

}  // namespace
}  // namespace vc
