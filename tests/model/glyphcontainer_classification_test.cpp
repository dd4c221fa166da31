// Glyph classification: OpenType classes of code points and composites,
// marks, scripts and production names, over a small font built in code.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/glyph_names.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_names.h"
#include "geometry/contour.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"

namespace vc {
namespace {

using GOT = TGlyphOpenTypeType;

class GlyphClassification : public ::testing::Test {
protected:
  void SetUp() override {
    testing::OpenTestFont(fFont);
  }
  void TearDown() override {
    testing::CloseTestFont(fFont);
  }
  // A glyph with a box outline, mapped from aCodePoint unless it is -1.
  TGlyphContainer* Glyph(const std::string& aName, int32_t aCodePoint = -1) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    c->AddNewPointDouble(0, 0, true);
    c->AddNewPointDouble(0, 100, true);
    c->AddNewPointDouble(100, 100, true);
    c->SetClosed(true);
    g->MainOutline()->Elements().AddPath(std::move(c));
    if (aCodePoint >= 0) fFont.AddCharacter(aCodePoint, g->GlyphIndex());
    return g;
  }
  TGlyphContainer* Composite(const std::string& aName, const std::vector<TGlyphContainer*>& aMembers,
                             int32_t aCodePoint = -1) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    for (TGlyphContainer* member : aMembers) g->MainOutline()->AddGlyphMember(member);
    if (aCodePoint >= 0) fFont.AddCharacter(aCodePoint, g->GlyphIndex());
    return g;
  }
  TFontContainer fFont;
};

TEST_F(GlyphClassification, ClassOfCodePoint) {
  const std::vector<std::pair<int32_t, GOT>> cases = {
      {0x0041, GOT::gotBase},       {0x0030, GOT::gotBase},   {0x0661, GOT::gotBase},
      {0x0020, GOT::gotUnassigned}, {0x002C, GOT::gotUnassigned}, {0x0301, GOT::gotMark},
      {0x05D0, GOT::gotBase},       {0x0378, GOT::gotUnassigned}};
  for (const auto& [codePoint, expected] : cases)
    EXPECT_EQ(TGlyphContainer::OTTypeOfCodePoint(codePoint), expected) << std::hex << codePoint;
}

TEST_F(GlyphClassification, CompositeClasses) {
  TGlyphContainer* f = Glyph("f", 'f');
  TGlyphContainer* i = Glyph("i", 'i');
  TGlyphContainer* e = Glyph("e", 'e');
  TGlyphContainer* acute = Glyph("acutecomb", 0x0301);
  TGlyphContainer* ffi = Composite("f_f_i", {f, f, i});
  ffi->SetOTType2BasedOnCompositeMembers();
  EXPECT_EQ(ffi->OTType(), GOT::gotLigature);
  EXPECT_EQ(ffi->LigaCompCount(), 3);
  TGlyphContainer* eacute = Composite("eacute", {e, acute});
  eacute->SetOTType2BasedOnCompositeMembers();
  EXPECT_EQ(eacute->OTType(), GOT::gotBase);
  TGlyphContainer* odd = Composite("odd", {acute, e});
  odd->SetOTType2BasedOnCompositeMembers();
  EXPECT_EQ(odd->OTType(), GOT::gotAuto);
  // A ligature component counts its own components.
  TGlyphContainer* fi = Composite("fi.liga", {f, i});
  fi->SetOTType2BasedOnCompositeMembers();
  TGlyphContainer* fiffi = Composite("fi_f_f_i", {f, fi, ffi});
  fiffi->SetOTType2BasedOnCompositeMembers();
  EXPECT_EQ(fiffi->OTType(), GOT::gotBase) << "members are bases only by their code point or type";

  // A base that stands for a ligature adds its component count.
  TGlyphContainer* fiLigature = Glyph("fi", 0xFB01);
  fiLigature->SetOTTypeCalc(GOT::gotLigature);
  fiLigature->SetLigaCompCountCalc(2);
  TGlyphContainer* ffifi = Composite("f_fi_fi", {f, fiLigature, fiLigature});
  ffifi->SetOTType2BasedOnCompositeMembers();
  EXPECT_EQ(ffifi->OTType(), GOT::gotLigature);
  EXPECT_EQ(ffifi->LigaCompCount(), 4);

  // Unmapped: the class of the first part's glyph.
  TGlyphContainer* ligature = Glyph("f_i.alt");
  EXPECT_EQ(ligature->OTTypeComplex(), GOT::gotBase);
  TGlyphContainer* self = Glyph("self_self");
  EXPECT_EQ(self->OTTypeComplex(), GOT::gotUnassigned);
  EXPECT_EQ(fiffi->ToFormula(), "f+fi.liga+f_f_i");
  EXPECT_EQ(f->ToFormula(), "");
}

TEST_F(GlyphClassification, ClassOfDecomposition) {
  struct TCase {
    int32_t CodePoint;
    GOT Type;
    int32_t Count;
  };
  const std::vector<TCase> cases = {
      {0xFB01, GOT::gotLigature, 2},  // f + i
      {0x00E9, GOT::gotBase, 1},      // e + combining acute: the mark adds nothing
      {0x01C6, GOT::gotLigature, 2},  // d + z with caron (itself a base)
      {0x0041, GOT::gotBase, 1},      {0x0301, GOT::gotMark, 0},
      {0x0020, GOT::gotUnassigned, 0}, {0x0378, GOT::gotUnassigned, 0}};
  for (const TCase& c : cases) {
    const TGlyphContainer::TDecompositionType t = TGlyphContainer::OTTypeOfDecomposition(c.CodePoint);
    EXPECT_EQ(t.Type, c.Type) << std::hex << c.CodePoint;
    EXPECT_EQ(t.Count, c.Count) << std::hex << c.CodePoint;
  }
}

// Damaged Unicode data: decompositions that loop, or nest and fan out far
// deeper than real data does, end quickly with a bounded answer.
TEST_F(GlyphClassification, DecompositionOfDamagedData) {
  std::vector<std::string> lines = {"0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;",
                                    "E000;LOOP ONE;Lu;0;L;E001 E001;;;;N;;;;;",
                                    "E001;LOOP TWO;Lu;0;L;E000 0041;;;;N;;;;;"};
  // F000 -> F001 x4 -> F002 x4 ... 40 levels: 4^40 paths without sharing.
  for (int i = 0; i < 40; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%04X;FAN %d;Lu;0;L;%04X %04X %04X %04X;;;;N;;;;;", 0xF000 + i, i,
                  0xF001 + i, 0xF001 + i, 0xF001 + i, 0xF001 + i);
    lines.push_back(line);
  }
  lines.push_back("F028;FAN END;Lu;0;L;;;;;N;;;;;");
  TUnicodeNames crafted;
  crafted.LoadFromLines(lines);
  TUnicodeNames* real = UnicodeNames;
  UnicodeNames = &crafted;
  const TGlyphContainer::TDecompositionType loop = TGlyphContainer::OTTypeOfDecomposition(0xE000);
  const TGlyphContainer::TDecompositionType fan = TGlyphContainer::OTTypeOfDecomposition(0xF000);
  UnicodeNames = real;
  // E000 = E001 (= E000 on its own path: nothing, + A: 1) + E001 again (1).
  EXPECT_EQ(loop.Type, GOT::gotLigature);
  EXPECT_EQ(loop.Count, 2);
  // Below 16 levels the fan counts as unassigned; above, each level
  // multiplies by four (4^16 components) up to the cap.
  EXPECT_EQ(fan.Type, GOT::gotLigature);
  EXPECT_EQ(fan.Count, 0xFFFF);
}

TEST_F(GlyphClassification, CalculatedClassOfOneGlyph) {
  TGlyphContainer* a = Glyph("a", 'a');
  TGlyphContainer* f = Glyph("f", 'f');
  TGlyphContainer* asc = Glyph("a.sc");
  TGlyphContainer* fx = Glyph("f_x");
  TGlyphContainer* loose = Glyph("loose");
  TGlyphContainer* space = Glyph("space", ' ');
  for (TGlyphContainer* g : {a, f, asc, fx, loose, space}) {
    g->SetLigaCompCountCalc(5);
    g->InitOTTypeCalc(true);
    EXPECT_EQ(g->LigaCompCountCalc(), 0) << g->Name();
  }
  EXPECT_EQ(a->OTTypeCalc(), GOT::gotBase);
  EXPECT_EQ(asc->OTTypeCalc(), GOT::gotBase);  // from "a"
  EXPECT_EQ(fx->OTTypeCalc(), GOT::gotBase);   // from its first part "f"
  EXPECT_EQ(loose->OTTypeCalc(), GOT::gotUnassigned);
  EXPECT_EQ(space->OTTypeCalc(), GOT::gotUnassigned);
  a->SetOTTypeCalc(GOT::gotLigature);
  a->SetLigaCompCountCalc(3);
  a->InitOTTypeCalc(false);  // only the count is reset
  EXPECT_EQ(a->OTTypeCalc(), GOT::gotLigature);
  EXPECT_EQ(a->LigaCompCountCalc(), 0);
}

TEST_F(GlyphClassification, MarksAndScripts) {
  TGlyphContainer* acute = Glyph("acutecomb", 0x0301);
  TGlyphContainer* modifier = Glyph("circumflex", 0x02C6);
  TGlyphContainer* tilde = Glyph("tilde", 0x02DC);
  TGlyphContainer* alef = Glyph("alef-ar", 0x0627);
  TGlyphContainer* a = Glyph("a", 'a');
  EXPECT_TRUE(acute->IsMark());
  EXPECT_FALSE(a->IsMark());
  EXPECT_FALSE(a->IsMarkEx());
  a->SetOTType(GOT::gotMark);
  EXPECT_TRUE(a->IsMarkEx());
  a->SetOTType(GOT::gotAuto);
  EXPECT_TRUE(tilde->IsMarkOrModifer());
  EXPECT_FALSE(modifier->IsMark());

  const uint32_t latn = MakeOTTag("latn"), grek = MakeOTTag("grek"), cyrl = MakeOTTag("cyrl"),
                 arab = MakeOTTag("arab");
  EXPECT_TRUE(acute->UsedWithScript(latn));
  EXPECT_TRUE(acute->UsedWithScript(grek));
  EXPECT_TRUE(acute->UsedWithScript(cyrl));
  EXPECT_FALSE(acute->UsedWithScript(arab));
  EXPECT_TRUE(alef->UsedWithScript(arab));

  EXPECT_EQ(a->GetScriptEnum(), latn);
  EXPECT_EQ(alef->GetScriptEnum(), arab);
  EXPECT_EQ(Glyph("nothing_here")->GetScriptEnum(), cScriptValueNoTag);
  EXPECT_EQ(Glyph("a_a.ss01")->GetScriptEnum(), latn);
  EXPECT_EQ(Glyph("a_alef-ar")->GetScriptEnum(), cScriptValueMixed);
  // The cached value follows the code points.
  TGlyphContainer* later = Glyph("later");
  EXPECT_EQ(later->GetScriptEnum(), cScriptValueNoTag);
  fFont.AddCharacter(0x0628, later->GlyphIndex());
  EXPECT_EQ(later->GetScriptEnum(), arab);
}

TEST_F(GlyphClassification, BestInputScriptOfRules) {
  TOpenTypeFeatureSet& set = fFont.FeatureSet();
  TGSUBSimpleList rules(&set, true);
  EXPECT_EQ(rules.GetBestInputScript(), static_cast<int32_t>(cScriptValueNoTag));
  // Two Arabic input glyphs met first, then two Latin ones, then one Latin
  // output glyph that does not count: the tie goes to the earlier script.
  const auto rule = [&](std::vector<TGlyphContainer*> aInput, TGlyphContainer* aOutput) {
    auto* item = new TGSUBSimpleItem(&set);
    auto* cls = new TGlyphClass(&set, TGlyphClassSource::gcsFont);
    cls->SetName("in" + std::to_string(set.GlyphClasses().Count()));
    for (TGlyphContainer* g : aInput) cls->Glyphs().Add(g);
    set.GlyphClasses().Add(cls);
    item->Input().Add(cls);
    item->Output().Add(set.GlyphClasses().ForceByGlyph(aOutput));
    rules.Add(item);
  };
  TGlyphContainer* z = Glyph("z", 'z');
  rule({Glyph("alef-ar", 0x0627), Glyph("beh-ar", 0x0628)}, z);
  rule({Glyph("a", 'a'), Glyph("b", 'b')}, z);
  EXPECT_EQ(rules.GetBestInputScript(), static_cast<int32_t>(MakeOTTag("arab")));
  rule({Glyph("c", 'c')}, z);
  EXPECT_EQ(rules.GetBestInputScript(), static_cast<int32_t>(MakeOTTag("latn")));
}

TEST_F(GlyphClassification, ReleaseNames) {
  EXPECT_EQ(TGlyphContainer::ReleaseNameOfCodePoint(0x0041), "A");
  EXPECT_EQ(TGlyphContainer::ReleaseNameOfCodePoint(0x0915), "uni0915");
  EXPECT_EQ(TGlyphContainer::ReleaseNameOfCodePoint(0x1F600), "u1F600");
  EXPECT_EQ(TGlyphContainer::ReleaseNameOfCodePoint(0xE000), "");
  EXPECT_EQ(TGlyphContainer::ReleaseNameOfCodePoint(0xD800), "");
  EXPECT_EQ(TGlyphContainer::ReleaseNameOfCodePoint(0xF0000), "uF0000");
  EXPECT_EQ(TGlyphContainer::ReleaseNameOfCodePoint(0x10400), "u10400");

  TGlyphContainer* A = Glyph("Alpha-latin", 0x0041);
  TGlyphContainer* f = Glyph("f", 'f');
  TGlyphContainer* i = Glyph("i", 'i');
  Glyph("ka", 0x0915);
  Glyph("virama", 0x094D);
  TGlyphContainer* null = Glyph("NULL", 0);
  TGlyphContainer* cr = Glyph("CR", 13);
  TGlyphContainer* pua = Composite("my.logo", {A}, 0xE000);
  EXPECT_EQ(A->ReleaseName(), "A");
  EXPECT_EQ(null->ReleaseName(), ".null");
  EXPECT_EQ(cr->ReleaseName(), "nonmarkingreturn");
  // A Private Use Area glyph: its components' name when shorter, else its
  // own name made valid.
  EXPECT_EQ(pua->CompositeReleaseName(), "u0041.alt");
  EXPECT_EQ(pua->ReleaseName(), "my.logo");
  EXPECT_EQ(Composite("x", {A}, 0xE001)->ReleaseName(), "x");
  EXPECT_EQ(Composite("a_long_private_name", {A}, 0xE002)->ReleaseName(), "u0041.alt");

  EXPECT_EQ(Glyph("f_i.sc")->ReleaseName(), "f_i.sc");
  EXPECT_EQ(Glyph("ka_virama")->ReleaseName(), "uni0915094D");
  EXPECT_EQ(Glyph("f_ka_virama_i")->ReleaseName(), "f_uni0915094D_i");
  EXPECT_EQ(Glyph("A_f")->ReleaseName(), "A_f");
  // Parts without a code point: composite name, else the name made valid.
  TGlyphContainer* fi = Composite("fi_custom_thing", {f, i});
  EXPECT_EQ(fi->CompositeReleaseName(), "uni00660069");
  EXPECT_EQ(fi->ReleaseName(), "uni00660069");
  EXPECT_EQ(Glyph("bad name!")->ReleaseName(), MakeValidGlyphName("bad name!"));
}

}  // namespace
}  // namespace vc
