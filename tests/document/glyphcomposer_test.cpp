// The glyph composer on small fonts of boxes (names and code points as a
// type designer would give them) and on DejaVu Sans.

#include "document/glyphcomposer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "model/box_glyph_font.h"
#include "model/fontcontainer.h"
#include "tools/common_composites_unit.h"
#include "variation/font_master.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "geometry/contour.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variation/variation_metrics.h"
#include <cmath>

namespace vc {
namespace {

class GlyphComposerTest : public testing::BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    Master().Metrics().f_xhgt = 500;
    Master().Metrics().f_cpht = 700;
  }
  // A mark of zero advance sitting above the x-height.
  TGlyphContainer* Mark(const std::string& aName, int32_t aCodePoint) {
    return Glyph(aName, aCodePoint, 0, -100, 550, 0, 650);
  }
  // The composition of aGlyph by its recipe, as glyph names; "invalid" when
  // the composer gives up, "no recipe" without one.
  std::string Compose(TGlyphContainer* aGlyph, int32_t aNarrowWidth = 0) {
    TGlyphComposer composer(&fFont, aNarrowWidth);
    if (!composer.ComposeByGlyph(aGlyph->GlyphIndex())) return "no recipe";
    composer.ComposeByComposite();
    return Names(composer);
  }
  static std::string Names(const TGlyphComposer& aComposer) {
    if (!aComposer.IsValid()) return "invalid";
    std::string text;
    for (int32_t i = 0; i < aComposer.Composition().Count(); ++i) {
      const TGlyphComponent& c = *aComposer.Composition().Get(i);
      if (!text.empty()) text += " ";
      text += (c.Glyph ? c.Glyph->Name() : std::string("?")) + (c.IsMark ? "*" : "");
    }
    return text;
  }
};

TEST_F(GlyphComposerTest, MarksOverCapitalsAndTallBasesTakeTheCaseVariants) {
  Glyph("A", 0x41, 600, 0, 0, 600, 700);
  Glyph("d", 0x64, 550, 0, 0, 550, 700);  // ink top at the cap height
  Glyph("o", 0x6F, 550, 0, 0, 550, 500);
  Mark("acutecomb", 0x301);
  Mark("acutecomb.case", -1);
  Mark("dotaccentcomb", 0x307);
  Mark("dotaccentcomb.case", -1);
  Mark("dotbelowcomb", 0x323);
  Mark("dotbelowcomb.case", -1);
  struct TCase {
    int32_t CodePoint;
    const char* Expected;
  };
  const TCase cases[] = {
      {0x00C1, "A acutecomb.case*"},     // capital
      {0x00F3, "o acutecomb*"},          // lower case at the x-height
      {0x1E0B, "d dotaccentcomb.case*"}, // tall lower case, mark above (230)
      {0x1E0D, "d dotbelowcomb*"},       // mark below: never the case variant
  };
  for (const TCase& c : cases) {
    TGlyphContainer* g = Glyph("composite", c.CodePoint, 600);
    EXPECT_EQ(Compose(g), c.Expected) << std::hex << c.CodePoint;
  }
}

TEST_F(GlyphComposerTest, TailsArePreferredAsOneGlyphFromTheEnd) {
  Glyph("U", 0x55, 600, 0, 0, 600, 700);
  Glyph("Udieresis", 0xDC, 600, 0, 0, 600, 800);
  Mark("dieresiscomb", 0x308);
  Mark("macroncomb", 0x304);
  Glyph("e", 0x65, 500, 0, 0, 500, 500);
  Mark("acutecomb", 0x301);
  // Combined macron-acute: U+1DC4 is never taken for a tail.
  Mark("macronacutecomb", 0x1DC4);
  // Two marks that do have one glyph together.
  Glyph("o", 0x6F, 550, 0, 0, 550, 500);
  Mark("tildecomb", 0x303);
  Mark("tildecomb_macroncomb", -1);

  // U with diaeresis and macron: the precomposed base + first mark, then
  // the second mark alone.
  EXPECT_EQ(Compose(Glyph("Udieresismacron", 0x1D5, 600)), "Udieresis macroncomb*");
  // e with macron and acute.
  EXPECT_EQ(Compose(Glyph("emacronacute", 0x1E17, 500)), "e macroncomb* acutecomb*");
  // o with tilde and macron: the two marks as one glyph.
  EXPECT_EQ(Compose(Glyph("otildemacron", 0x22D, 550)), "o tildecomb_macroncomb*");
}

TEST_F(GlyphComposerTest, SmallCapsFollowTheCapitalsRecipe) {
  Glyph("a", 0x61, 500, 0, 0, 500, 500);
  Glyph("a.sc", -1, 520, 0, 0, 520, 560);
  Glyph("e", 0x65, 500, 0, 0, 500, 500);  // no e.sc
  Glyph("idotless", 0x131, 250, 0, 0, 250, 500);
  Glyph("i.sc", -1, 280, 0, 0, 280, 560);
  Mark("acutecomb", 0x301);
  Mark("acutecomb.case", -1);
  Mark("dotaccentcomb", 0x307);

  EXPECT_EQ(Compose(Glyph("Aacute.sc", -1, 520)), "a.sc acutecomb.case*");
  EXPECT_EQ(Compose(Glyph("Eacute.sc", -1, 520)), "invalid");
  // The dotless i counts as i with the suffix.
  EXPECT_EQ(Compose(Glyph("idotaccent.sc", -1, 280)), "i.sc dotaccentcomb*");
}

TEST_F(GlyphComposerTest, NarrowBasesTakeTheNarrowMarks) {
  Glyph("dotlessi", 0x131, 250, 0, 0, 250, 500);
  Glyph("o", 0x6F, 550, 0, 0, 550, 500);
  Mark("gravecomb", 0x300);
  Mark("gravecomb.narrow", -1);
  EXPECT_EQ(Compose(Glyph("igrave", 0xEC, 250), 300), "dotlessi gravecomb.narrow*");
  EXPECT_EQ(Compose(Glyph("ograve", 0xF2, 550), 300), "o gravecomb*");
  // Without a narrow width nothing is narrow.
  EXPECT_EQ(Compose(Glyph("igrave2", 0xEC, 250), 0), "dotlessi gravecomb*");
}

TEST_F(GlyphComposerTest, AMissingComponentMakesTheComposerInvalid) {
  Mark("acutecomb", 0x301);
  EXPECT_EQ(Compose(Glyph("Aacute", 0xC1, 600)), "invalid");  // no A
  EXPECT_EQ(Compose(Glyph("zzz", -1, 600)), "no recipe");
}

TEST_F(GlyphComposerTest, LigatureNamesComposeOnlyStacksOfMarks) {
  Glyph("f", 0x66, 300, 0, 0, 300, 700);
  Glyph("i", 0x69, 250, 0, 0, 250, 600);
  Mark("acutecomb", 0x301);
  Mark("gravecomb", 0x300);
  struct TCase {
    const char* Name;
    const char* Expected;
  };
  const TCase cases[] = {
      {"acutecomb_gravecomb", "acutecomb* gravecomb*"},
      {"uni0301_uni0300", "acutecomb* gravecomb*"},
      {"f_i", "invalid"},
      {"acutecomb", "invalid"},  // one part only
      {"acutecomb_tildecomb", "invalid"},  // no tilde
  };
  for (const TCase& c : cases) {
    TGlyphComposer composer(&fFont, 0);
    composer.ComposeByLigatureName(Glyph(c.Name, -1, 0)->GlyphIndex());
    EXPECT_EQ(Names(composer), c.Expected) << c.Name;
    if (composer.IsValid()) {
      EXPECT_TRUE(composer.IsMark());
    }
  }
}

TEST_F(GlyphComposerTest, TailsByNameAndRecipeQueries) {
  Glyph("A", 0x41, 600, 0, 0, 600, 700);
  Mark("dieresiscomb", 0x308);
  Mark("macroncomb", 0x304);
  Mark("dieresismacroncomb.case", -1);
  TComposition composition(&fFont, TAnchorComposites::Instance());
  for (int32_t cp : {0x41, 0x308, 0x304}) {
    auto c = std::make_unique<TGlyphComponent>();
    c->CodePoints = {cp};
    c->MasterCodePoint = cp;
    composition.Add(std::move(c));
  }
  // After a capital the run-together ".case" name comes first.
  TCompositeInfo info = composition.FindComposite(1, false);
  ASSERT_TRUE(info.Valid);
  EXPECT_EQ(info.Glyph->Name(), "dieresismacroncomb.case");
  EXPECT_TRUE(info.IsMark);
  EXPECT_FALSE(composition.FindComposite(2, false).Valid);  // one component
  EXPECT_EQ(composition.GetFirstNonMarkBefore(2), composition.Get(0));
  composition.Get(0)->CodePoints.clear();
  EXPECT_EQ(composition.GetFirstNonMarkBefore(2), nullptr);

  TGlyphContainer* composite = Glyph("Adieresis", 0xC4, 600);
  TGlyphComposer composer(&fFont, 0);
  ASSERT_TRUE(composer.ComposeByGlyph(composite->GlyphIndex()));
  EXPECT_FALSE(composer.IsStackingCombiningMarks());
  EXPECT_EQ(composer.MasterCodepoint(), 0xC4);
  composer.ComposeByComposite();
  ASSERT_TRUE(composer.IsValid());
  EXPECT_FALSE(composer.IsMark());
  EXPECT_FALSE(composer.SameMembers(*composite));
}

class GlyphComposerManagerTest : public GlyphComposerTest {
protected:
  // "x,y" of the glyph's anchor of that class and kind at the default
  // master; "none" when it is not set.
  std::string AnchorAt(TGlyphContainer* aGlyph, const char* aClass, bool aMark) {
    TAnchorClass* c = fFont.FeatureSet().AnchorClasses().FindClass(aClass);
    TOTGPOSAnchor* a = c ? fFont.FeatureSet().Anchors().FindAnchor(aGlyph, c, aMark, 0, nullptr) : nullptr;
    if (!TOTGPOSAnchor::IsSet(a)) return "none";
    return std::to_string(a->XCoord()) + "," + std::to_string(a->YCoord());
  }
  // A parallelogram leaning right by aSlant per unit of height.
  TGlyphContainer* Slanted(const std::string& aName, int32_t aCodePoint, double aSlant) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    g->DefaultMetrics()->InitAW(600);
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    c->AddNewPointDouble(0, 0, true);
    c->AddNewPointDouble(700 * aSlant, 700, true);
    c->AddNewPointDouble(600 + 700 * aSlant, 700, true);
    c->AddNewPointDouble(600, 0, true);
    c->SetClosed(true);
    g->MainOutline()->Elements().AddPath(std::move(c));
    fFont.AddCharacter(aCodePoint, g->GlyphIndex());
    return g;
  }
  std::vector<int32_t> Run(std::vector<TGlyphContainer*> aGlyphs, bool aOverride) {
    std::vector<int32_t> list;
    for (TGlyphContainer* g : aGlyphs) list.push_back(g->GlyphIndex());
    TGlyphComposerManager manager(&fFont);
    manager.ProcessGlyphs(list, aOverride);
    return manager.ProcessedGlyphs();
  }
};

TEST_F(GlyphComposerManagerTest, BuildsTheCompositeAndGivesBaseAndMarkTheirAnchors) {
  TGlyphContainer* a = Glyph("A", 0x41, 600, 0, 0, 600, 700);
  TGlyphContainer* acute = Mark("acutecomb", 0x301);
  TGlyphContainer* composite = Glyph("Aacute", 0xC1, 600);
  EXPECT_EQ(Run({composite}, true), std::vector<int32_t>{composite->GlyphIndex()});
  // The capital's top at its cap height over the middle of its top edge.
  EXPECT_EQ(AnchorAt(a, "top", false), "300,700");
  EXPECT_EQ(AnchorAt(a, "bottom", false), "300,0");
  // The acute attaches a third into its box at the x-height, and carries a
  // mark-to-mark anchor just below its own top.
  EXPECT_EQ(AnchorAt(acute, "top", true), "-67,500");
  EXPECT_EQ(AnchorAt(acute, "top", false), "-67,642");
  EXPECT_EQ(acute->OTType(), TGlyphOpenTypeType::gotMark);
  EXPECT_EQ(acute->DefaultMetrics()->AdvanceWidth(), 0);
  // The composite: the two glyphs as auto-attached components, metrics
  // from the base.
  EXPECT_EQ(composite->OTType(), TGlyphOpenTypeType::gotBase);
  EXPECT_EQ(composite->MainOutline()->NumberOfComponentsElements(), 2);
  EXPECT_TRUE(composite->AutoAttach());
  EXPECT_EQ(composite->DefaultMetrics()->ExpressionLSB(), "base()");
  EXPECT_EQ(composite->DefaultMetrics()->ExpressionAW(), "base()");
  TGlyphComposer check(&fFont, 0);
  ASSERT_TRUE(check.ComposeByGlyph(composite->GlyphIndex()));
  check.ComposeByComposite();
  EXPECT_TRUE(check.SameMembers(*composite));
  // The base keeps its own outline.
  EXPECT_EQ(a->MainOutline()->NumberOfComponentsElements(), 0);
  EXPECT_EQ(a->MainOutline()->NumberOfContours(), 1);
}

TEST_F(GlyphComposerManagerTest, OverrideDecidesWhetherAnchorsAlreadySetMove) {
  for (bool override : {false, true}) {
    SCOPED_TRACE(override);
    TearDown();
    fFont.Empty();  // the characters and anchors go with the glyphs they refer to
    fFont.Clear();
    SetUp();
    TGlyphContainer* a = Glyph("A", 0x41, 600, 0, 0, 600, 700);
    Mark("acutecomb", 0x301);
    TAnchorClass* top = fFont.FeatureSet().AnchorClasses().ForceClass("top");
    TOTGPOSAnchor* anchor = fFont.FeatureSet().Anchors().ForceAnchor(a, top, false, 0, &Master());
    anchor->SetXCoord(123);
    anchor->SetYCoord(456);
    Run({Glyph("Aacute", 0xC1, 600)}, override);
    EXPECT_EQ(AnchorAt(a, "top", false), override ? "300,700" : "123,456");
    EXPECT_EQ(AnchorAt(a, "bottom", false), "300,0");  // missing: made either way
  }
}

TEST_F(GlyphComposerManagerTest, ATopFarFromTheGuideHeightsIsTheAnchorHeight) {
  TGlyphContainer* a = Glyph("A", 0x41, 600, 0, 0, 600, 900);  // 200 units above the cap height
  TGlyphContainer* o = Glyph("o", 0x6F, 550, 0, 0, 550, 530);  // within 49 units of the x-height
  Mark("acutecomb", 0x301);
  Run({Glyph("Aacute", 0xC1, 600), Glyph("oacute", 0xF3, 550)}, true);
  EXPECT_EQ(AnchorAt(a, "top", false), "300,900");
  EXPECT_EQ(AnchorAt(o, "top", false), "275,500");
}

TEST_F(GlyphComposerManagerTest, AnItalicMasterSlantsTheAnchors) {
  const double slant = std::tan(12 * 3.14159265358979323846 / 180);
  struct TCase {
    double Angle;
    bool Slanted;
  };
  std::string upright;
  for (const TCase& c : {TCase{0, false}, TCase{-0.0005, false}, TCase{-85, false}, TCase{-12, true}}) {
    SCOPED_TRACE(c.Angle);
    TearDown();
    fFont.Empty();  // the characters and anchors go with the glyphs they refer to
    fFont.Clear();
    SetUp();
    Master().MetricsEx().SetItalicAngle(c.Angle);
    TGlyphContainer* a = Slanted("A", 0x41, slant);
    Mark("acutecomb", 0x301);
    Run({Glyph("Aacute", 0xC1, 600)}, true);
    const std::string top = AnchorAt(a, "top", false), bottom = AnchorAt(a, "bottom", false);
    if (!c.Slanted) {
      if (upright.empty()) upright = top + " " + bottom;
      EXPECT_EQ(top + " " + bottom, upright);
      continue;
    }
    // Both anchors lie on the slanted centre line of the letter.
    const int topX = std::stoi(top), bottomX = std::stoi(bottom);
    EXPECT_NEAR(topX - bottomX, slant * 700, 3);
    EXPECT_NEAR(bottomX, 300, 3);
    EXPECT_NE(top + " " + bottom, upright);
  }
}

TEST_F(GlyphComposerManagerTest, AGlyphReachedAsComponentGetsAnchorsButIsNotRebuilt) {
  Glyph("U", 0x55, 600, 0, 0, 600, 700);
  TGlyphContainer* udieresis = Glyph("Udieresis", 0xDC, 600, 0, 0, 600, 850);
  Mark("dieresiscomb", 0x308);
  Mark("macroncomb", 0x304);
  TGlyphContainer* composite = Glyph("Udieresismacron", 0x1D5, 600);
  EXPECT_EQ(Run({composite}, true), std::vector<int32_t>{composite->GlyphIndex()});
  EXPECT_EQ(udieresis->MainOutline()->NumberOfComponentsElements(), 0);
  EXPECT_EQ(udieresis->MainOutline()->NumberOfContours(), 1);
  EXPECT_EQ(AnchorAt(udieresis, "top", false), "300,850");
  EXPECT_EQ(composite->MainOutline()->NumberOfComponentsElements(), 2);
}

TEST_F(GlyphComposerManagerTest, NarrowWidthIsTheWidestMarkWithANarrowVariant) {
  TGlyphComposerManager none(&fFont);
  Mark("gravecomb", 0x300);  // 100 wide
  EXPECT_EQ(none.CalcNarrowWidth(), -1);
  Mark("gravecomb.narrow", -1);
  Glyph("acutecomb", 0x301, 0, -150, 550, 0, 650);  // 150 wide, no narrow variant
  TGlyphComposerManager some(&fFont);
  EXPECT_EQ(some.CalcNarrowWidth(), 100);
}

// Every Latin letter with marks of DejaVu Sans (U+00C0..U+017F) is composed
// from the glyphs of its canonical decomposition: the base first, marks (or
// their variants) after it, or a precomposed glyph for base and first mark.
TEST(GlyphComposerOnFonts, DejaVuSansLatinLettersComposeFromTheirDecomposition) {
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.ImportFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  int32_t composed = 0;
  for (int32_t cp = 0xC0; cp <= 0x17F; ++cp) {
    TGlyphContainer* glyph = nullptr;
    if (!font.GlyphByCodepoint(cp, glyph)) continue;
    TGlyphComposer composer(&font, 0);
    if (!composer.ComposeByGlyph(glyph->GlyphIndex())) continue;
    composer.ComposeByComposite();
    ASSERT_TRUE(composer.IsValid()) << std::hex << cp;
    const TComposition& c = composer.Composition();
    ASSERT_GE(c.Count(), 2) << std::hex << cp;
    EXPECT_FALSE(c.Get(0)->IsMark) << std::hex << cp;
    const TCommonComposite& recipe = *composer.CommonComposite();
    // The last component stands for the recipe's last mark.
    EXPECT_EQ(c.Get(c.Count() - 1)->MasterCodePoint, recipe.Get(recipe.Count() - 1)->FirstCodePoint())
        << std::hex << cp;
    for (int32_t i = 1; i < c.Count(); ++i) EXPECT_TRUE(c.Get(i)->IsMark) << std::hex << cp;
    ++composed;
  }
  EXPECT_GT(composed, 100);
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
