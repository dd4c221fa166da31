// The feature builder's substitution families over small fonts made at
// test time (tests/featurelang/oracle/subst_fixture.py): the exported font
// passes ots-sanitize and hb-shape gives the glyphs each family is for;
// lookups carry their fixed names; runs repeat to the same set.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "featurelang/builder/featurebuilder.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "runtime/streams_stream.h"
#include "support/export_check.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"
#include "support/test_font.h"
#include "fontdata/font_stream_helpers.h"

namespace vc {
namespace {

const char* const kFixture = "featurelang/oracle/subst_fixture.py";

struct TShapeCase {
  const char* Text;  // "FEATURES<tab>TEXT"
  const char* Glyphs;
};

class FeatureBuilderFamilies : public ::testing::Test {
protected:
  // The fixture font of aKind, its layout removed.
  void Open(const std::string& aKind) {
    const std::string file = fFolder.Path() + "/" + aKind + ".ttf";
    ASSERT_EQ(testing::RunOracle(kFixture, {"make", aKind, file}).Status, 0);
    fFont = std::make_unique<test::TOpenedFont>(file);
    TOpenTypeFeatureSet& set = (*fFont)->FeatureSet();
    while (set.Lookups().Count() > 0) set.DeleteLookup(set.Lookups()[0]);
    while (set.Features().Count() > 0) set.DeleteFeature(set.Features()[0]);
  }

  TOpenTypeFeatureSet& Set() { return (*fFont)->FeatureSet(); }

  // aMode "names" (glyph names only) or "positions".
  void ExpectShapes(const std::vector<TShapeCase>& aCases, const char* aMode = "names") {
    int sanitized = -1;
    const std::string file = test::ExportAndSanitize(**fFont, fFolder.Path(), sanitized);
    EXPECT_EQ(sanitized, 0);
    std::vector<std::string> args{aMode, file};
    for (const TShapeCase& c : aCases) args.push_back(c.Text);
    const testing::TOracleResult shaped = testing::RunOracle(kFixture, args);
    ASSERT_EQ(shaped.Status, 0);
    ASSERT_EQ(shaped.Lines().size(), aCases.size());
    for (size_t i = 0; i < aCases.size(); ++i)
      EXPECT_EQ(shaped.Lines()[i], aCases[i].Glyphs) << aCases[i].Text;
  }

  // "name flags" per lookup, in lookup order.
  std::vector<std::string> Lookups() {
    std::vector<std::string> out;
    for (TAbstractFeatureSetLookup* lookup : Set().Lookups())
      out.push_back(lookup->Name() + " " + std::to_string(lookup->Flags()));
    return out;
  }

  // "script feature lookup" for every registration of the default language
  // systems, in script and feature order.
  std::vector<std::string> Registrations() {
    std::vector<std::string> out;
    for (TOpenTypeFeatureScript* script : Set().Scripts())
      for (TOpenTypeFeature* feature : script->DefaultLanguage()->Features())
        for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
          out.push_back(OTTagBytes(script->Tag().Signature) + " " + OTTagBytes(feature->Tag().Signature) + " " +
                        lookup->Name());
    return out;
  }

  // "input... -> output" per rule of the lookup aName.
  std::vector<std::string> Rules(const char* aName) {
    std::vector<std::string> out;
    TAbstractFeatureSetLookup* lookup = Set().Lookups().FindByName(aName);
    if (!lookup) return out;
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
      for (TGSUBSimpleItem* item : dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*sub).Items()) {
        std::string text;
        for (TGlyphClass* cls : item->Input()) text += cls->Glyphs()[0]->Name() + " ";
        out.push_back(text + "-> " + item->Output().Items()[0]->Glyphs()[0]->Name());
      }
    return out;
  }

  // "input -> output output..." per rule of the lookup aName, every output
  // class by its first glyph.
  std::vector<std::string> Alternates(const char* aName) {
    std::vector<std::string> out;
    TAbstractFeatureSetLookup* lookup = Set().Lookups().FindByName(aName);
    if (!lookup) return out;
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
      for (TGSUBSimpleItem* item : dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*sub).Items()) {
        std::string text = item->Input()[0]->Glyphs()[0]->Name() + " ->";
        for (TGlyphClass* cls : item->Output()) text += " " + cls->Glyphs()[0]->Name();
        out.push_back(text);
      }
    return out;
  }

  // "script language feature-tag lookup..." per feature of every language
  // system ("dflt" for the default one).
  std::vector<std::string> LanguageSystems() {
    std::vector<std::string> out;
    for (TOpenTypeFeatureScript* script : Set().Scripts())
      script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
        for (TOpenTypeFeature* feature : aLanguage->Features()) {
          std::string text = OTTagBytes(script->Tag().Signature) + " " +
                             (aLanguage->IsDefault() ? std::string("dflt") : OTTagBytes(aLanguage->Tag().Signature)) +
                             " " + OTTagBytes(feature->Tag().Signature);
          for (TAbstractFeatureSetLookup* lookup : feature->Lookups()) text += " " + lookup->Name();
          out.push_back(text);
        }
      });
    return out;
  }

  std::vector<uint8_t> ProjectBytes() {
    TMemoryStream stream;
    Set().SaveToProjectStreamEx(stream);
    return stream.Bytes();
  }

  testing::TTempFolder fFolder{"vc-featurebuilder-families"};
  std::unique_ptr<test::TOpenedFont> fFont;
};

// The generate run's substitution steps, in its order.
void RunSubstitutions(TFontContainer& aFont, bool aInclude = true) {
  TOpenTypeFeatureBuilder builder(aFont);
  builder.AddLigaturesLiga(aInclude);
  builder.AddHist(aInclude);
  builder.AddLigaturesHlig(aInclude);
  builder.AddLigaturesDlig();
  builder.AddAltFractions();
  builder.AddStylisticSets();
  builder.AddSalt();
  builder.AddOrdinals(true);
  builder.AddSwash();
  for (const char* tag : {"sinf", "zero", "nalt", "case", "subs", "sups", "titl", "lnum", "onum", "pnum", "tnum"})
    builder.AddGenericSubst(MakeOTTag(tag));
}

TEST_F(FeatureBuilderFamilies, FractionsShapeAsTheirForms) {
  struct TRun {
    const char* Kind;
    bool MathProof;
    std::vector<TShapeCase> Cases;
  };
  const TRun runs[] = {
      {"frac",
       true,
       {{"frac\t1/2", "[one.numr|fraction|two.dnom]"},
        {"frac\t12/25/2024", "[one|two|slash|two|five|slash|two|zero|two|four]"},
        {"frac\t123/4", "[one.numr|two.numr|three.numr|fraction|four.dnom]"},
        {"frac\t(1)/(2)", "[parenleft.numr|one.numr|parenright.numr|fraction|parenleft.dnom|two.dnom|parenright.dnom]"},
        {"frac\t1 1/2", "[one|thinspace|one.numr|fraction|two.dnom]"},
        // The hyphen is a figure with the minus sign's forms.
        {"frac\t1-2/3", "[one.numr|minus.numr|two.numr|fraction|three.dnom]"}}},
      {"frac",
       false,
       {{"frac\t1/2", "[one.numr|fraction|two.dnom]"},
        {"frac\t12/25", "[one.numr|two.numr|fraction|two.dnom|five.dnom]"},
        {"frac\t3", "[three.numr]"}}},
      {"sups", true, {{"frac\t1/2", "[one.sups|fraction|twoinferior]"}}},
      {"nine", true, {{"frac\t1/2", "[onehalf]"}, {"frac\t3/4", "[three|slash|four]"}}},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(std::string(run.Kind) + (run.MathProof ? " extended" : " basic"));
    Open(run.Kind);
    {
      TOpenTypeFeatureBuilder builder(**fFont);
      builder.AddFractions(run.MathProof);
    }
    ExpectShapes(run.Cases);
  }
}

// The extended fractions' context rules, written as "lookup: backtrack
// (nearest first) | input | lookahead -> nested lookup", classes as fig,
// numr and dnom and one-glyph classes by their glyph, equal the committed
// list.
TEST_F(FeatureBuilderFamilies, ExtendedFractionRulesInOrder) {
  Open("frac");
  {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddFractions(true);
  }
  const auto text = [](const TGlyphClassReferenceList& aList) {
    std::string out;
    for (TGlyphClass* cls : aList) {
      const std::string& name = cls->Name();
      out += (out.empty() ? "" : " ") + (name == "latn_figures"        ? std::string("fig")
                                         : name == "latn_numerators"   ? std::string("numr")
                                         : name == "latn_denominators" ? std::string("dnom")
                                                                       : cls->Glyphs()[0]->Name());
    }
    return out.empty() ? std::string("-") : out;
  };
  std::vector<std::string> rules;
  for (const char* name : {"latn_frac_numrparen", "latn_frac_basic", "latn_frac_dnomparen"}) {
    TAbstractFeatureSetLookup* lookup = Set().Lookups().FindByName(name);
    ASSERT_NE(lookup, nullptr) << name;
    ASSERT_EQ(lookup->SubTables().Count(), 1);
    auto& sub = dynamic_cast<TAbstractContextBaseLookupSub&>(*lookup->SubTables()[0]);
    for (TContextRule* rule : sub.Rules()) {
      std::string nested = "none";
      if (rule->SubstTables().Count() > 0) {
        EXPECT_EQ(rule->SubstTables()[0]->Sequence(), 0);
        nested = rule->SubstTables()[0]->Table()->Name();
      }
      rules.push_back(std::string(name) + ": backtrack " + text(rule->BackTrack()) + " | input " +
                      text(rule->Input()) + " | lookahead " + text(rule->LookAhead()) + " -> " + nested);
    }
  }
  std::ifstream golden(std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/fraction_rules.txt");
  std::vector<std::string> expected;
  for (std::string line; std::getline(golden, line);) expected.push_back(line);
  EXPECT_EQ(rules, expected);
}

TEST_F(FeatureBuilderFamilies, BasicOrdinalsAndNamedLigatures) {
  Open("forms");
  {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddOrdinals(false);
  }
  ExpectShapes({{"ordn\t1a", "[one|ordfeminine]"},
                {"ordn\t1o", "[one|ordmasculine]"},
                {"ordn\t1aa", "[one|ordfeminine|a]"},
                {"ordn\tNo.", "[numero]"}});
  // Without the Unicode ligature, the glyph named f_i; without ordinal
  // forms, the superiors; families that find nothing leave no lookup.
  Open("fi");
  {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddLigaturesLiga(true);
    builder.AddHist(true);
    builder.AddLigaturesHlig(true);
    builder.AddLigaturesDlig();
    builder.AddFractions(true);
    builder.AddAltFractions();
    builder.AddStylisticSets();
    builder.AddSalt();
    builder.AddOrdinals(true);
    builder.AddSwash();
    builder.AddGenericSubst(MakeOTTag("zero"));
  }
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"latn_liga 8", "latn_ordn_toordn_ref 0", "latn_ordn_toordn 0"}));
  ExpectShapes({{"fi", "[f_i]"}, {"ordn\t1st", "[one|s.sups|t.sups]"}, {"ordn\tst", "[s|t]"}});
}

TEST_F(FeatureBuilderFamilies, RepeatedRunsGiveTheSameSet) {
  Open("forms");
  RunSubstitutions(**fFont);
  const std::vector<uint8_t> first = ProjectBytes();
  RunSubstitutions(**fFont);
  EXPECT_EQ(ProjectBytes(), first);
  // Switched off, the ligature and historical families take their lookups
  // away again; the others stay.
  RunSubstitutions(**fFont, false);
  for (const char* gone : {"latn_liga", "arab_liga", "latn_hist", "latn_hlig"})
    EXPECT_EQ(Set().Lookups().FindByName(gone), nullptr) << gone;
  EXPECT_NE(Set().Lookups().FindByName("latn_ss01"), nullptr);

  Open("frac");
  const auto fractions = [&] {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddFractions(true);
    return Lookups();
  };
  const std::vector<std::string> made = fractions();
  // Fractions are made anew at the end, behind a lookup made after them.
  {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.CreateLookup(Set().LookupClassOfKind(lkGSUBSingle), "made_later");
  }
  std::vector<std::string> later = {"made_later 0"};
  later.insert(later.end(), made.begin(), made.end());
  EXPECT_EQ(fractions(), later);
  // (Without a glyph of a script of its own the font gets no numr or dnom
  // lookups: those are per script.)
  EXPECT_EQ(made, (std::vector<std::string>{"latn_frac_fraction 0",
                                            "latn_frac_figurestonumr 0", "latn_frac_figurestodnom 0",
                                            "latn_frac_numrparen 0", "latn_frac_basic 0", "latn_frac_dnomparen 0",
                                            "latn_frac_spacetothin_ref 0", "latn_frac_spacetothin 0"}));
}

TEST_F(FeatureBuilderFamilies, SuffixLigatureAndOrdinalForms) {
  Open("forms");
  // A name of a hundred suffixes, the same one repeated (its first is not
  // its last), beside the fixture's "x.ss1000", "x..sc" and "x.".
  TGlyphContainer* odd = nullptr;
  ASSERT_TRUE((*fFont)->GlyphByName("x.ss1000", odd));
  std::string hundred = "x";
  for (int i = 0; i < 100; ++i) hundred += ".ss01";
  odd->SetName(hundred);
  RunSubstitutions(**fFont);
  // Each family per script in the order of the scripts' names (Arabic,
  // Cyrillic, Latin), a script without rules keeping no lookup; tags whose
  // bases are all Common share one "common_" lookup; names with empty
  // suffixes or a five-letter suffix take part in nothing.
  EXPECT_EQ(Lookups(), (std::vector<std::string>{
                           "arab_liga 9", "latn_liga 8", "latn_hist 0", "latn_hlig 0", "latn_afrc 0", "cyrl_ss01 0",
                           "latn_ss01 0", "latn_salt 0", "latn_ordn_numero 0", "latn_ordn_toordn_ref 0",
                           "latn_ordn_toordn 0", "latn_swsh 0", "common_sinf 0", "common_zero 0", "common_nalt 0",
                           "latn_nalt 0", "common_case 0", "latn_case 0", "common_subs 0"}));
  const std::vector<std::string> registrations = Registrations();
  for (const char* script : {"arab", "cyrl", "latn"}) {
    const std::string zero = std::string(script) + " zero common_zero";
    EXPECT_NE(std::find(registrations.begin(), registrations.end(), zero), registrations.end()) << zero;
  }
  // The Unicode ligatures win over the named glyphs (f_i is left out), the
  // named f_f_i.liga keeps its own rule beside U+FB03's, and a part keeps
  // the ligature's other suffixes (f.sc, i.sc).
  EXPECT_EQ(Rules("latn_liga"), (std::vector<std::string>{"T h -> T_h", "f f i -> uniFB03", "f f i -> f_f_i.liga",
                                                          "f i -> uniFB01", "f.sc i.sc -> f_i.sc.liga"}));
  EXPECT_EQ(Rules("arab_liga"), (std::vector<std::string>{"uni0628 uni0627 -> uni0628_uni0627.liga"}));
  for (const char* salt : {"latn salt latn_ss01", "latn salt latn_salt"})
    EXPECT_NE(std::find(registrations.begin(), registrations.end(), salt), registrations.end()) << salt;
  ExpectShapes({
      {"fi", "[uniFB01]"},
      {"Th", "[T_h]"},
      {"-liga\tfi", "[f|i]"},
      {"hlig\t\xc5\xbft", "[longs_t]"},
      {"hist\ts", "[longs]"},
      {"hist\ta", "[a.hist]"},
      {"\xd8\xa8\xd8\xa7", "[uni0628_uni0627.liga]"},
      {"afrc\t1/2", "[onehalf.afrc]"},
      {"ordn\t1st", "[one|s.ordn|t.ordn]"},
      {"ordn\tst", "[s|t]"},
      {"ordn\tNo.", "[numero]"},
      {"ordn\tNo", "[numero]"},
      {"zero\t0", "[zero.zero]"},
      {"sinf\t2", "[twoinferior]"},
      {"subs\t2", "[twoinferior]"},
      {"case\tA1\xcc\x81", "[A.case|one.lf|acutecomb.cap]"},
      {"nalt\tAa1", "[uni24B6|uni24D0|uni2460]"},
      {"ss01\ta", "[a.ss01]"},
      {"ss01\t\xd0\xb1", "[be-cy.ss01]"},
      {"salt\ta", "[a.ss01]"},
      {"swsh\ta", "[a.swsh]"},
  });
}

// Small capitals, character variants, ornaments and all alternates from
// suffixed names; the rules in order, the lookups registered, and the
// exported font shaping to the forms.
TEST_F(FeatureBuilderFamilies, CapitalsVariantsOrnamentsAndAllAlternates) {
  Open("caps");
  const auto run = [&] {
    TOpenTypeFeatureBuilder builder(**fFont);
    for (const char* tag : {"c2sc", "smcp", "c2pc", "pcap"}) builder.AddCapitals(MakeOTTag(tag));
    builder.AddSalt();
    builder.AddCharacterVariants();
    builder.AddOrnaments();
    builder.AddAalt();
  };
  run();
  const std::vector<uint8_t> first = ProjectBytes();
  // Without petite capitals no lookup; cv02 only for an unencoded base.
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"latn_c2sc 0", "latn_smcp 0", "latn_salt 0", "latn_cv00 0",
                                                 "latn_cv01 0", "latn_cv02 0", "latn_ornm_bullet 0",
                                                 "latn_ornm_letters 0", "aalt_substitutes 0", "aalt_alternates 0"}));
  // The upper-cased names (a.sc as A.sc) are collected first: a.sc beats
  // A.c2sc.
  EXPECT_EQ(Rules("latn_c2sc"), (std::vector<std::string>{"A -> a.sc", "B -> b.sc", "I -> i.sc"}));
  // Dotless i and final sigma share the forms of i and sigma.
  EXPECT_EQ(Rules("latn_smcp"), (std::vector<std::string>{"a -> a.sc", "b -> b.sc", "i -> i.sc", "idotless -> i.sc",
                                                          "sigma-grek -> sigma-grek.sc",
                                                          "finalsigma-grek -> sigma-grek.sc"}));
  // Variants by glyph name; a.alt.cv01 an alternate of a.alt.
  EXPECT_EQ(Alternates("latn_cv01"), (std::vector<std::string>{"a -> a.cv01 a.cv01.b", "c -> c.cv01 c.cv01.one c.cv01.two",
                                                               "a.alt -> a.alt.cv01"}));
  EXPECT_EQ(Alternates("latn_cv00"), (std::vector<std::string>{"x -> x.cv00"}));
  const std::vector<std::string> bullet = Alternates("latn_ornm_bullet");
  ASSERT_EQ(bullet.size(), 1u);
  EXPECT_EQ(bullet[0].substr(0, 27), "bullet -> A.ornm B.ornm C.o");
  EXPECT_EQ(Rules("latn_ornm_letters").size(), 26u);
  EXPECT_EQ(Rules("latn_ornm_letters")[25], "Z -> Z.ornm");
  // Every alternate of a rule joins aalt, in lookup order; the unencoded
  // q and a.alt add nothing.
  std::vector<std::string> alternates = Alternates("aalt_alternates");
  ASSERT_EQ(alternates.size(), 6u);
  EXPECT_EQ(alternates[5].substr(0, 27), "bullet -> A.ornm B.ornm C.o");
  alternates.pop_back();
  EXPECT_EQ(alternates, (std::vector<std::string>{"A -> a.sc A.ornm", "B -> b.sc B.ornm", "I -> i.sc I.ornm",
                                                  "a -> a.sc a.salt a.cv01 a.cv01.b",
                                                  "c -> c.cv01 c.cv01.one c.cv01.two"}));
  const std::vector<std::string> singles = Rules("aalt_substitutes");
  for (const char* rule : {"C -> C.ornm", "i -> i.sc", "idotless -> i.sc", "x -> x.cv00"})
    EXPECT_NE(std::find(singles.begin(), singles.end(), rule), singles.end()) << rule;
  const std::vector<std::string> registrations = Registrations();
  for (const char* registration : {"latn cv01 latn_cv01", "latn ornm latn_ornm_letters", "latn aalt aalt_alternates",
                                   "latn aalt aalt_substitutes", "latn c2sc latn_c2sc"})
    EXPECT_NE(std::find(registrations.begin(), registrations.end(), registration), registrations.end())
        << registration;
  run();
  EXPECT_EQ(ProjectBytes(), first);
  ExpectShapes({{"smcp\tabi\xc4\xb1", "[a.sc|b.sc|i.sc|i.sc]"},
                {"smcp\t\xcf\x83\xcf\x82", "[sigma-grek.sc|sigma-grek.sc]"},
                {"c2sc\tAB", "[a.sc|b.sc]"},
                {"cv01=2\tac", "[a.cv01.b|c.cv01.one]"},
                {"cv01=3\tc", "[c.cv01.two]"},
                {"ornm\t\xe2\x80\xa2Q", "[A.ornm|Q.ornm]"},
                {"aalt=2\ta", "[a.salt]"},
                {"aalt\tB", "[b.sc]"}});
}

// Capital spacing: half the share on each side, rounded half to even, per
// capital's advance or per em; a value that does not fit is refused before
// the lookup of an earlier run is replaced.
TEST_F(FeatureBuilderFamilies, CapitalSpacing) {
  Open("caps");
  struct TCase {
    int32_t Kind;
    double Factor;
    const char* Shaped;
  } cases[] = {{0, 0.05, "[A@18,0+736|a+500|Z@18,0+736]"}, {1, 0.05, "[A@25,0+750|a+500|Z@25,0+750]"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    {
      TOpenTypeFeatureBuilder builder(**fFont);
      builder.AddCapitalSpacing(c.Kind, c.Factor);
    }
    // A to Z only: the unencoded forms of capitals are not capitals here.
    TAbstractFeatureSetLookup* lookup = Set().Lookups().FindByName("latn_cpsp");
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->ItemCount(), 26);
    ExpectShapes({{"cpsp\tAaZ", c.Shaped}}, "positions");
  }
  const std::vector<uint8_t> before = ProjectBytes();
  try {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddCapitalSpacing(1, 100);
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Capital spacing of 50000 units does not fit a value record.");
  }
  EXPECT_EQ(ProjectBytes(), before);
  {
    // A factor of 0 makes the lookup without adjustments.
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddCapitalSpacing(1, 0);
  }
  ASSERT_NE(Set().Lookups().FindByName("latn_cpsp"), nullptr);
  EXPECT_EQ(Set().Lookups().FindByName("latn_cpsp")->ItemCount(), 0);
}

// Localized forms in the generate order (the suffixed forms first): each
// lookup in its language systems, the Turkic ones sharing the Turkish
// feature, and the exported font shaping per language.
TEST_F(FeatureBuilderFamilies, LocalizedForms) {
  Open("locl");
  const auto run = [&] {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddLoclCustom();
    builder.AddLoclCommon();
  };
  run();
  const std::vector<uint8_t> first = ProjectBytes();
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"latn_locl_NLD 0", "cyrl_locl_SRB 0", "latn_locl_XYZ 0",
                                                 "latn_locl_CAT_cmn_ref 0", "latn_locl_CAT_cmn 0",
                                                 "latn_locl_NLD_cmn 0", "latn_locl_ROM_cmn 0", "latn_locl_TRK_cmn 0"}));
  // The Serbian forms go under Cyrillic by the language, XYZ under the
  // script of its inputs; new language systems without a default one.
  EXPECT_EQ(LanguageSystems(),
            (std::vector<std::string>{"cyrl SRB  locl cyrl_locl_SRB", "latn NLD  locl latn_locl_NLD latn_locl_NLD_cmn",
                                      "latn XYZ  locl latn_locl_XYZ", "latn CAT  locl latn_locl_CAT_cmn",
                                      "latn ROM  locl latn_locl_ROM_cmn", "latn MOL  locl latn_locl_ROM_cmn",
                                      "latn TRK  locl latn_locl_TRK_cmn", "latn AZE  locl latn_locl_TRK_cmn",
                                      "latn CRT  locl latn_locl_TRK_cmn", "latn KAZ  locl latn_locl_TRK_cmn",
                                      "latn TAT  locl latn_locl_TRK_cmn"}));
  TOpenTypeFeatureScript* latn = Set().Scripts().FindByTag(MakeOTTag("latn"));
  ASSERT_NE(latn, nullptr);
  const auto locl = [&](const char* aLanguage) {
    return latn->Languages().FindByTag(MakeOTTag(aLanguage))->Features().FindByTag(MakeOTTag("locl"));
  };
  for (const char* shared : {"AZE ", "CRT ", "KAZ ", "TAT "}) EXPECT_EQ(locl(shared), locl("TRK ")) << shared;
  EXPECT_EQ(locl("MOL "), locl("ROM "));
  EXPECT_EQ(Rules("latn_locl_CAT_cmn_ref"), (std::vector<std::string>{"L periodcentered -> Ldot",
                                                                      "l periodcentered -> ldot"}));
  EXPECT_EQ(Rules("latn_locl_NLD"), (std::vector<std::string>{"f i -> f_i.loclNLD"}));
  run();
  EXPECT_EQ(ProjectBytes(), first);
  ExpectShapes({{"nl\tij", "[ij]"},
                {"nl\tIJ", "[IJ]"},
                {"nl\t\xc3\xadj", "[iacute_j_acutecomb]"},
                {"nl\ti\xcc\x81j\xcc\x81", "[iacute_j_acutecomb]"},
                {"nl\tfi", "[f_i.loclNLD]"},
                {"en\tij", "[i|j]"},
                {"tr\ti", "[i.dotaccent]"},
                {"az\ti", "[i.dotaccent]"},
                {"crh\ti", "[i.dotaccent]"},
                {"kk\ti", "[i.dotaccent]"},
                {"tt\ti", "[i.dotaccent]"},
                {"ca\tl\xc2\xb7l", "[ldot|l]"},
                {"ca\tL\xc2\xb7L", "[Ldot|L]"},
                {"ca\tl\xc2\xb7", "[l|periodcentered]"},
                {"ro\t\xc5\x9f\xc5\x9e", "[uni0219|uni0218]"}},
               "languages");

  // Without Ldot and ldot no Catalan lookup. A new language system starts
  // with the default one's features; a Turkic language system with a locl
  // feature of its own keeps it.
  Open("loclbare");
  TAbstractFeatureSetLookup* liga = Set().AddLookup(Set().LookupClassOfKind(lkGSUBLigature));
  liga->SetName("liga_before");
  Set().AddLookupToFeature(MakeOTTag("latn"), MakeOTTag("liga"), liga, false);
  TOpenTypeFeature* own = Set().AddFeature(MakeOTTag("locl"), false);
  Set().Features().ForceUniqueName(own);
  Set().AddLanguage(Set().Scripts().FindByTag(MakeOTTag("latn")), MakeOTTag("AZE "))->Features().Add(own);
  {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddLoclCommon();
  }
  EXPECT_EQ(Set().Lookups().FindByName("latn_locl_CAT_cmn"), nullptr);
  EXPECT_EQ(Set().Lookups().FindByName("latn_locl_CAT_cmn_ref"), nullptr);
  const std::vector<std::string> systems = LanguageSystems();
  for (const char* system : {"latn dflt liga liga_before", "latn NLD  liga liga_before", "latn AZE  locl latn_locl_TRK_cmn",
                             "latn TRK  liga liga_before", "latn TRK  locl latn_locl_TRK_cmn",
                             "latn KAZ  locl latn_locl_TRK_cmn"})
    EXPECT_NE(std::find(systems.begin(), systems.end(), system), systems.end()) << system;
  latn = Set().Scripts().FindByTag(MakeOTTag("latn"));
  EXPECT_EQ(locl("AZE "), own);
  EXPECT_NE(locl("KAZ "), own);
  EXPECT_EQ(locl("KAZ "), locl("TRK "));
}

// Positional forms from Unicode presentation forms and suffixes, per
// script; the Syriac tags only for syrc.
TEST_F(FeatureBuilderFamilies, PositionalForms) {
  Open("arab");
  const auto run = [&] {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.CreateLookup(Set().LookupClassOfKind(lkGSUBSingle), "syrc_med2");
    for (const char* tag : {"init", "medi", "fina", "isol", "med2", "fin2"}) builder.AddIMF(MakeOTTag(tag));
  };
  run();
  const std::vector<uint8_t> first = ProjectBytes();
  // Without Syriac glyphs the earlier syrc_med2 is replaced and deleted.
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"arab_init 1", "latn_init 0", "arab_medi 1", "arab_fina 1",
                                                 "arab_isol 1"}));
  // The Common period joins Arabic only.
  EXPECT_EQ(Rules("arab_init"), (std::vector<std::string>{"uni0628 -> uniFE91", "period -> period.init"}));
  EXPECT_EQ(Rules("latn_init"), (std::vector<std::string>{"a -> a.init"}));
  // The isolated fathatan, a space and the mark, substitutes the mark.
  EXPECT_EQ(Rules("arab_isol"), (std::vector<std::string>{"uni0628 -> uniFE8F", "uni064B -> uniFE70"}));
  const std::vector<std::string> registrations = Registrations();
  for (const char* registration : {"arab init arab_init", "arab fina arab_fina", "latn init latn_init"})
    EXPECT_NE(std::find(registrations.begin(), registrations.end(), registration), registrations.end())
        << registration;
  run();
  EXPECT_EQ(ProjectBytes(), first);
  ExpectShapes({{"\xd8\xa8\xd8\xa8\xd8\xa8", "[uniFE90|uniFE92|uniFE91]"}, {"\xd8\xa8", "[uniFE8F]"}});
}

// Noto Sans and Cantarell name their forms by suffix: every substitution of
// their own numr, dnom, salt, case, zero and ss01 whose output is named as
// our suffix engine looks for it is also made by the families over the
// fonts stripped of their layout; and "1/2", "3/4" take the same glyphs
// under frac as in the fonts themselves.
TEST(FeatureBuilderRealFonts, SuffixFormsAsTheFontsOwn) {
  const struct {
    const char* Font;
    std::map<std::string, int> Counts;  // the fonts' pairs per tag
    std::vector<std::string> NotMade;
  } cases[] = {
      // The post table's standard name "Idotaccent" is read as "Idot", so
      // Idotaccent.salt no longer names its base by suffix.
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
       {{"numr", 10}, {"dnom", 10}, {"salt", 45}, {"case", 10}},
       {}},
      // Unencoded bases whose names give no code point have no script and
      // pass no script's test.
      {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
       {{"numr", 10}, {"dnom", 10}, {"case", 35}, {"zero", 3}, {"ss01", 1}, {"salt", 1}},
       {"case brevecombcy brevecombcy.case", "case descendercy descendercy.case",
        "case uni030A_uni0301 uni030A_uni0301.case"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Font);
    if (!std::filesystem::exists(c.Font)) {
      ADD_FAILURE() << "not installed: " << c.Font;
      continue;
    }
    const testing::TOracleResult listed = testing::RunOracle("featurelang/oracle/suffix_pairs.py", {c.Font});
    ASSERT_EQ(listed.Status, 0);
    test::TOpenedFont font(c.Font);
    TOpenTypeFeatureSet& set = font->FeatureSet();
    while (set.Lookups().Count() > 0) set.DeleteLookup(set.Lookups()[0]);
    while (set.Features().Count() > 0) set.DeleteFeature(set.Features()[0]);
    {
      TOpenTypeFeatureBuilder builder(*font);
      builder.AddFractions(true);
      builder.AddStylisticSets();
      builder.AddSalt();
      builder.AddGenericSubst(MakeOTTag("zero"));
      builder.AddGenericSubst(MakeOTTag("case"));
    }
    std::set<std::string> ours;
    for (TOpenTypeFeature* feature : set.Features())
      for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
        for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
          auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(sub);
          if (!simple) continue;
          for (TGSUBSimpleItem* item : simple->Items())
            if (item->Input().Count() == 1 && item->Output().Count() == 1)
              ours.insert(OTTagBytes(feature->Tag().Signature) + " " + item->Input()[0]->Glyphs()[0]->Name() + " " +
                          item->Output()[0]->Glyphs()[0]->Name());
        }
    std::map<std::string, int> counts;
    std::vector<std::string> missing;
    for (const std::string& pair : listed.Lines()) {
      ++counts[pair.substr(0, 4)];
      if (!ours.count(pair)) missing.push_back(pair);
    }
    EXPECT_EQ(counts, c.Counts);
    EXPECT_EQ(missing, c.NotMade);

    testing::TTempFolder folder{"vc-featurebuilder-suffix"};
    int sanitized = -1;
    const std::string file = test::ExportAndSanitize(*font, folder.Path(), sanitized);
    ASSERT_EQ(sanitized, 0);
    const std::vector<std::string> texts = {"frac\t1/2", "frac\t3/4"};
    std::vector<std::string> built{"names", file}, original{"names", c.Font};
    built.insert(built.end(), texts.begin(), texts.end());
    original.insert(original.end(), texts.begin(), texts.end());
    const testing::TOracleResult a = testing::RunOracle(kFixture, built);
    const testing::TOracleResult b = testing::RunOracle(kFixture, original);
    ASSERT_EQ(a.Status, 0);
    ASSERT_EQ(b.Status, 0);
    EXPECT_EQ(a.Lines(), b.Lines());
  }
}

// Real fonts stripped of their layout: Noto Sans's small capitals named
// base + ".sc" (smcp) and lowercase base + ".sc" (c2sc) are all among ours,
// and DejaVu Sans's Arabic positional forms compare with ours as listed
// and shape as its own.
TEST(FeatureBuilderRealFonts, CapitalsAndPositionalFormsAsTheFontsOwn) {
  const struct {
    const char* Font;
    const char* Script;
    std::vector<const char*> Tags;
    bool Positional;
    std::map<std::string, int> Compared;  // the fonts' pairs per tag taken
    std::vector<std::string> NotMade, MadeBeyond;
  } cases[] = {
      // The capitals whose names differ from the program's own names of
      // their code points (Odblacute, Ldot's upper case) are found by the
      // upper-cased name only, which names no glyph here.
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
       "latn",
       {"smcp", "c2sc"},
       false,
       {{"c2sc", 140}, {"smcp", 155}},
       {"c2sc Ldot ldot.sc", "c2sc Ohungarumlaut ohungarumlaut.sc", "c2sc Uhungarumlaut uhungarumlaut.sc"},
       {}},
      // DejaVu has no isol: ours is compared for the other three tags.
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       "arab",
       {"init", "medi", "fina", "isol"},
       true,
       {{"fina", 116}, {"init", 82}, {"medi", 82}},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Font);
    if (!std::filesystem::exists(c.Font)) {
      ADD_FAILURE() << "not installed: " << c.Font;
      continue;
    }
    std::vector<std::string> args{c.Font, c.Script};
    for (const char* tag : c.Tags) args.push_back(tag);
    const testing::TOracleResult listed = testing::RunOracle("featurelang/oracle/feature_pairs.py", args);
    ASSERT_EQ(listed.Status, 0);
    test::TOpenedFont font(c.Font);
    TOpenTypeFeatureSet& set = font->FeatureSet();
    while (set.Lookups().Count() > 0) set.DeleteLookup(set.Lookups()[0]);
    while (set.Features().Count() > 0) set.DeleteFeature(set.Features()[0]);
    {
      TOpenTypeFeatureBuilder builder(*font);
      for (const char* tag : c.Tags) {
        if (c.Positional)
          builder.AddIMF(MakeOTTag(tag));
        else
          builder.AddCapitals(MakeOTTag(tag));
      }
    }
    std::set<std::string> ours;
    for (TOpenTypeFeatureScript* script : set.Scripts())
      if (OTTagBytes(script->Tag().Signature) == c.Script)
        for (TOpenTypeFeature* feature : script->DefaultLanguage()->Features())
          for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
            for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
              for (TGSUBSimpleItem* item : dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*sub).Items())
                ours.insert(OTTagBytes(feature->Tag().Signature) + " " + item->Input()[0]->Glyphs()[0]->Name() + " " +
                            item->Output()[0]->Glyphs()[0]->Name());
    std::map<std::string, int> compared;
    std::vector<std::string> missing, beyond;
    std::set<std::string> theirs;
    for (const std::string& pair : listed.Lines()) {
      const std::string tag = pair.substr(0, 4);
      const size_t space = pair.find(' ', 5);
      std::string base = pair.substr(5, space - 5);
      const std::string output = pair.substr(space + 1);
      if (tag == "c2sc") base[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(base[0])));
      if (!c.Positional && output != base + ".sc") continue;
      ++compared[tag];
      theirs.insert(pair);
      if (!ours.count(pair)) missing.push_back(pair);
    }
    if (c.Positional)
      for (const std::string& pair : ours)
        if (compared.count(pair.substr(0, 4)) && !theirs.count(pair)) beyond.push_back(pair);
    EXPECT_EQ(compared, c.Compared);
    EXPECT_EQ(missing, c.NotMade);
    EXPECT_EQ(beyond, c.MadeBeyond);
    if (!c.Positional) continue;
    // An Arabic sample without ligatures shapes to the font's own glyphs.
    testing::TTempFolder folder{"vc-featurebuilder-positional"};
    int sanitized = -1;
    const std::string file = test::ExportAndSanitize(*font, folder.Path(), sanitized);
    ASSERT_EQ(sanitized, 0);
    const std::string sample = "\xd8\xa8\xd8\xaa\xd8\xab \xd8\xb3\xd9\x85\xd8\xb9 \xd9\x83\xd9\x87";
    const testing::TOracleResult a = testing::RunOracle(kFixture, {"names", file, sample});
    const testing::TOracleResult b = testing::RunOracle(kFixture, {"names", c.Font, sample});
    ASSERT_EQ(a.Status, 0);
    ASSERT_EQ(b.Status, 0);
    EXPECT_EQ(a.Lines(), b.Lines());
  }
}

// Real fonts stripped of their layout and given our localized forms (in
// the generate order) shape per language as the fonts themselves
// (Cantarell's capital L·L takes a case form of its own, which no family
// here makes).
TEST(FeatureBuilderRealFonts, LocalizedFormsShapeAsTheFontsOwn) {
  const struct {
    const char* Font;
    std::vector<std::string> Texts;  // "LANGUAGE<tab>TEXT"
  } cases[] = {
      {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", {"tr\ti", "ca\tl\xc2\xb7l"}},
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", {"sr\t\xd0\xb1", "bg\t\xd0\xb1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Font);
    if (!std::filesystem::exists(c.Font)) {
      ADD_FAILURE() << "not installed: " << c.Font;
      continue;
    }
    test::TOpenedFont font(c.Font);
    TOpenTypeFeatureSet& set = font->FeatureSet();
    while (set.Lookups().Count() > 0) set.DeleteLookup(set.Lookups()[0]);
    while (set.Features().Count() > 0) set.DeleteFeature(set.Features()[0]);
    {
      TOpenTypeFeatureBuilder builder(*font);
      builder.AddLoclCustom();
      builder.AddLoclCommon();
    }
    testing::TTempFolder folder{"vc-featurebuilder-locl"};
    int sanitized = -1;
    const std::string file = test::ExportAndSanitize(*font, folder.Path(), sanitized);
    ASSERT_EQ(sanitized, 0);
    std::vector<std::string> built{"languages", file}, original{"languages", c.Font};
    built.insert(built.end(), c.Texts.begin(), c.Texts.end());
    original.insert(original.end(), c.Texts.begin(), c.Texts.end());
    const testing::TOracleResult a = testing::RunOracle(kFixture, built);
    const testing::TOracleResult b = testing::RunOracle(kFixture, original);
    ASSERT_EQ(a.Status, 0);
    ASSERT_EQ(b.Status, 0);
    EXPECT_EQ(a.Lines(), b.Lines());
  }
}

}  // namespace
}  // namespace vc
