/*
 * Runs the parser's closing checks on a feature set built by hand and compares the messages word
 * for word. The fixture attaches compiler data to features, lookups, classes and pairs, with a
 * test token for the declaration and one for the reference, and the checks read from these what is
 * undeclared or unreferenced and where to report it. A test builds its objects, calls one check
 * through Run, and then looks at the returned text and at what the check changed in the set.
 * Objects, compiler data and messages share one fixture, so the tables of cases clear what an
 * earlier case left behind.
 */
#include "featurelang/framework/otlf_parser_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_ligature.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "support/message_capture.h"
#include "support/test_font.h"
#include "support/test_language.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

using test::TTestToken;

// Makes the abstract parser usable without a text: there is no current token, so the positions in
// the messages come from the compiler data of the objects. It also opens the parameter list and
// the feature-to-parameter map, which the tests fill in place of a parse.
class TChecker : public TAbstractOTLFParser<> {
public:
  TAbstractToken* GetCurrentToken() const override { return nullptr; }
  TChecker(TParserErrorHandlerBase& aErrors, TCompilerDataRegistry& aData, TOpenTypeFeatureSet& aSet)
      : TAbstractOTLFParser(aErrors, aData) {
    fFeatureSet = &aSet;
  }
  TFeatureParamList& Params() { return fFeatureParamList; }
  // Assigning null keeps the feature in the map but leaves it without a parameter, which is how a
  // test takes an assignment back.
  void Assign(const TOpenTypeFeature* aFeature, TFeatureParam* aParam) { fFeatureFeatureParamDictionary[aFeature] = aParam; }
};

// A font of 16 glyphs and a checker over its feature set; objects get
// compiler data at test tokens (line = a number per object).
class ChecksTest : public ::testing::Test {
public:
  void SetUp() override {
    fOutput.SetOnMessage(fCapture.Handler());
    fChecker = std::make_unique<TChecker>(fErrors, fData, Set());
  }
  void TearDown() override {
    // The checker was built on fErrors and fData, so it goes first; the data is then detached
    // while the font and its objects still exist.
    fChecker.reset();
    fData.DetachAll();
  }

  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }
  TTestToken* Token(int aLine) {
    fTokens.push_back(std::make_unique<TTestToken>(aLine, 1));
    return fTokens.back().get();
  }
  // Compiler data declared at line aDecl and referenced at aRef (0: none).
  template <class O>
  O* Data(O* aObject, int aDecl, int aRef) {
    // The state is udsDeclared in any case; it is the missing declaration token that makes an
    // object undeclared for the checks.
    TCompilerData<TTestToken>* d = fData.Attach(aObject, aDecl ? Token(aDecl) : nullptr, TCompilerDataState::udsDeclared);
    if (aRef) d->SetRefToken(Token(aRef));
    return aObject;
  }
  TGlyphClass* Glyph(int aId) { return Set().GlyphClasses().ForceByGlyphId(aId); }
  TGlyphClass* Class(const std::string& aName, const std::vector<int>& aIds) {
    std::unique_ptr<TGlyphClass> cls = Set().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, aName);
    for (int id : aIds) cls->Glyphs().Add(fFont->Items(id));
    // The raw pointer is read before release() hands the class to the set, because the unique_ptr
    // is empty afterwards.
    TGlyphClass* result = cls.get();
    Set().GlyphClasses().Add(cls.release());
    return result;
  }
  template <class L>
  L* Lookup(const std::string& aName, int aDecl, int aRef = 100) {
    auto* l = dynamic_cast<L*>(Set().AddLookup(&L::New));
    l->SetName(aName);
    return Data(l, aDecl, aRef);
  }
  TGPOSPair* Pair(TGPOSPairLookupSub& aSub, TGlyphClass* aFirst, TGlyphClass* aSecond, int aDecl, int aValue = 0) {
    auto* pair = new TGPOSPair(&Set(), aFirst, aSecond);
    // A value of 0 adds no layer at all, which gives the empty pair that the pair tests need;
    // another value becomes the first glyph's advance in the default master.
    if (aValue) {
      TGPOSValueLayerMasterPrimary* layer = pair->LayersFirst().ForceMaster(fFont->FontMasters().DefaultMaster(), false);
      layer->Value().SetXAdvance(static_cast<int16_t>(aValue));
    }
    aSub.Items().Add(pair);
    return Data(pair, aDecl, 0);
  }
  // The messages of aCheck; a raised syntax error ends it.
  std::string Run(const std::function<void()>& aCheck) {
    // Clearing first limits the result to the messages of this one check. A syntax error has
    // already been reported when it is raised, so swallowing the exception loses no text.
    fCapture.Clear();
    try {
      aCheck();
    } catch (const EParserException&) {
    }
    return fCapture.Lines();
  }
  void UnreferencedAsWarning(bool aOn) {
    TOTLFCompilerOptions o;
    if (aOn) o.Include(TOTLFCompilerOption::loUnreferencedItemIsWarning);
    fChecker->SetOptions(o);
  }

  // The order of these members matters: the output is built from the options and the error handler
  // from the output. The font comes first and is therefore destroyed last, after the compiler data
  // attached to its objects.
  test::TTestFont fFont{16};
  TBaseCompilerOptions fOptions = kDefaultBaseCompilerOptions;
  TCompilerOutput<TTestToken> fOutput{fOptions};
  test::TMessageCapture fCapture;
  TParserErrorHandler<TTestToken> fErrors{fOutput};
  TCompilerDataRegistry fData;
  std::vector<std::unique_ptr<TTestToken>> fTokens;
  std::unique_ptr<TChecker> fChecker;
};

TEST_F(ChecksTest, FeaturesAndLanguageSystems) {
  TOpenTypeFeature* liga1 = Data(Set().AddFeature(MakeOTTag("liga"), false), 1, 10);
  liga1->SetName("liga_a");
  TOpenTypeFeature* liga2 = Data(Set().AddFeature(MakeOTTag("liga"), false), 2, 11);
  liga2->SetName("liga_b");
  TOpenTypeFeature* liga3 = Data(Set().AddFeature(MakeOTTag("liga"), false), 3, 12);
  liga3->SetName("liga_c");
  TOpenTypeFeature* unused = Data(Set().AddFeature(MakeOTTag("kern"), false), 4, 0);
  unused->SetName("kern_x");
  TOpenTypeFeatureScript* script = Set().AddScript(MakeOTTag("latn"));
  TOpenTypeFeatureLanguage* declared = Data(Set().AddLanguage(script, MakeOTTag("TRK ")), 20, 0);
  declared->Features().Add(liga1);
  declared->Features().Add(liga2);
  declared->Features().Add(liga3);
  TOpenTypeFeatureLanguage* implicit = Data(Set().AddLanguage(script, MakeOTTag("DEU ")), 0, 21);
  implicit->Features().Add(liga1);
  implicit->Features().Add(liga2);

  EXPECT_EQ(Run([&] { fChecker->CheckScripts(); }),
            "[Warning] (20: 1): Feature with same feature tag \"liga\" found (liga_a, liga_b, liga_c)\n");
  UnreferencedAsWarning(false);
  EXPECT_EQ(Run([&] { fChecker->CheckFeatures(); }), "[Hint] (4: 1): Unreferenced feature \"kern_x\"\n");
  UnreferencedAsWarning(true);
  EXPECT_EQ(Run([&] { fChecker->CheckFeatures(); }), "[Warning] (4: 1): Unreferenced feature \"kern_x\"\n");
  Data(Set().AddFeature(MakeOTTag("smcp"), false), 0, 30)->SetName("smcp_y");
  EXPECT_EQ(Run([&] { fChecker->CheckFeatures(); }),
            "[Warning] (4: 1): Unreferenced feature \"kern_x\"\n[Error] (30: 1): Syntax error: Undeclared feature \"smcp_y\"\n");
}

TEST_F(ChecksTest, FeatureParametersGoToTheirBlocks) {
  TFeatureParam* sset = Data(fChecker->Params().AddFeatureParam(&Set(), "names"), 1, 2);
  sset->SetFeatureParamType(TFeatureParamType::fptsset);
  sset->StylisticSet()->AddName(0x409, 0, "Swashes");
  struct TCase {
    const char* Tag;
    std::string Messages;
    int SetEntries;
  };
  for (const TCase& c : std::vector<TCase>{{"ss03", "", 1},
                                           {"kern", "", 0},
                                           {"cv03", "[Error] (2: 1): Syntax error: FeatureParam mismatch \"names\" for feature \"f\"\n", 0}}) {
    SCOPED_TRACE(c.Tag);
    Set().FeatureParams().Clear();
    TOpenTypeFeature* feature = Data(Set().AddFeature(MakeOTTag(c.Tag), false), 5, 6);
    feature->SetName("f");
    fChecker->Assign(feature, sset);
    EXPECT_EQ(Run([&] { fChecker->CheckFeatureParams(); }), c.Messages);
    const TNameInfoList& names = Set().FeatureParams().StylisticSets().Names;
    EXPECT_EQ(names.Count(), c.SetEntries);
    if (names.Count()) {
      EXPECT_EQ(names.Items(0).NameID, 3);
      EXPECT_EQ(names.Items(0).NameString, "Swashes");
    }
    // The feature stays in the set for the following cases, so its parameter is taken away;
    // otherwise the ss03 feature would add its name again when kern is checked.
    fChecker->Assign(feature, nullptr);
  }
  Data(fChecker->Params().AddFeatureParam(&Set(), "lost"), 0, 8);
  EXPECT_EQ(Run([&] { fChecker->CheckFeatureParams(); }), "[Error] (8: 1): Syntax error: Undeclared FeatureParam \"lost\"\n");
}

TEST_F(ChecksTest, LookupChecks) {
  struct TCase {
    const char* Name;
    bool UnreferencedIsWarning;
    std::function<void(ChecksTest&)> Build;
    std::string Messages;
    std::string NamesAfter;
  };
  auto ligaRule = [](ChecksTest& t, TAbstractFeatureSetLookup* aLookup) {
    auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aLookup->AddSubTable("s"));
    auto* rule = new TGSUBSimpleItem(&t.Set());
    rule->Input().Add(t.Glyph(1));
    rule->Output().Add(t.Glyph(2));
    sub->Items().Add(rule);
  };
  const std::vector<TCase> cases = {
      {"unreferenced as hint", false, [](ChecksTest& t) { t.Lookup<TGSUBSingleLookup>("a", 1, 0); },
       "[Hint] (1: 1): Unreferenced lookup \"a\"\n", "a"},
      {"unreferenced as warning", true, [](ChecksTest& t) { t.Lookup<TGSUBSingleLookup>("a", 1, 0); },
       "[Warning] (1: 1): Unreferenced lookup \"a\"\n", "a"},
      {"undeclared", false, [](ChecksTest& t) { t.Lookup<TGSUBSingleLookup>("a", 0, 3); },
       "[Error] (3: 1): Syntax error: Undeclared lookup \"a\"\n", "a"},
      {"three identical lookups", false,
       [&](ChecksTest& t) {
         // The first letter gives the declaration line: x is 1, y is 2 and z is 3. Identical
         // lookups are reported for each pair, at the line of the later one, so three equal
         // lookups give three hints.
         for (const char* n : {"x", "y", "z"}) ligaRule(t, t.Lookup<TGSUBSingleLookup>(n, n[0] - 'w'));
         t.Lookup<TGSUBLigatureLookup>("other", 9);
       },
       "[Hint] (2: 1): Identical lookups found \"x\" and \"y\"\n[Hint] (3: 1): Identical lookups found \"x\" and \"z\"\n"
       "[Hint] (3: 1): Identical lookups found \"y\" and \"z\"\n",
       "x y z other"},
      {"temporary names", false,
       [](ChecksTest& t) {
         // The messages show this name without its prefix, as "17", and the check then gives both
         // lookups numbered names. Having no rules, the two also count as identical.
         t.Lookup<TGSUBSingleLookup>("___TMP_PRSR_17", 1, 0);
         t.Lookup<TGSUBSingleLookup>("", 2);
       },
       "[Hint] (1: 1): Unreferenced lookup \"17\"\n[Hint] (2: 1): Identical lookups found \"17\" and \"\"\n",
       "SingleSubstitution1 SingleSubstitution2"},
      {"reverse chaining calling a ligature lookup", false,
       [](ChecksTest& t) {
         auto* liga = t.Lookup<TGSUBLigatureLookup>("liga", 1);
         auto* rev = t.Lookup<TGSUBRevChainingContextLookup>("rev", 2);
         auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(rev->AddSubTable());
         auto* call = new TContextSubstTable(&t.Set());
         call->SetTable(liga);
         sub->Rule().SubstTables().Add(call);
       },
       "[Error] (2: 1): Syntax error: Reverse Chaining Context may only reference GSUB Single Substitution tables, "
       "but also refs liga\n",
       "liga rev"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    while (Set().Lookups().Count()) Set().DeleteLookup(Set().Lookups()[0]);
    UnreferencedAsWarning(c.UnreferencedIsWarning);
    c.Build(*this);
    // The names are read after the check because the check itself may rename lookups.
    EXPECT_EQ(Run([&] { fChecker->CheckLookups(); }), c.Messages);
    std::string names;
    for (const TAbstractFeatureSetLookup* l : Set().Lookups()) names += (names.empty() ? "" : " ") + l->Name();
    EXPECT_EQ(names, c.NamesAfter);
  }
}

TEST_F(ChecksTest, PairLookups) {
  struct TCase {
    const char* Name;
    std::function<void(ChecksTest&, TGPOSPairLookup&)> Build;
    std::string Messages;
  };
  auto sub = [](TGPOSPairLookup& l, const char* aName) { return dynamic_cast<TGPOSPairLookupSub*>(l.AddSubTable(aName)); };
  const std::vector<TCase> cases = {
      {"empty glyph pair covered by a later class pair",
       [&](ChecksTest& t, TGPOSPairLookup& l) {
         // The pair g1, g2 has no value, but L contains g1 and R contains g2, so the later class
         // pair covers it and no warning is due.
         t.Pair(*sub(l, "glyphs"), t.Glyph(1), t.Glyph(2), 5);
         t.Pair(*sub(l, "classes"), t.Class("L", {1, 3}), t.Class("R", {2, 4}), 6, -20);
       },
       ""},
      {"empty glyph pair not covered",
       [&](ChecksTest& t, TGPOSPairLookup& l) {
         TGPOSPairLookupSub* s = sub(l, "glyphs");
         t.Pair(*s, t.Glyph(1), t.Glyph(2), 5);
         t.Pair(*s, t.Glyph(1), t.Glyph(3), 6, 10);
       },
       "[Warning] (5: 1): Empty pair \"g1\", \"g2\"\n"},
      {"empty last pair",
       [&](ChecksTest& t, TGPOSPairLookup& l) {
         TGPOSPairLookupSub* s = sub(l, "glyphs");
         t.Pair(*s, t.Glyph(1), t.Glyph(3), 6, 10);
         t.Pair(*s, t.Glyph(1), t.Glyph(2), 7);
       },
       "[Warning] (7: 1): Empty pair \"g1\", \"g2\"\n"},
      {"pair made unreachable by earlier class subtables",
       [&](ChecksTest& t, TGPOSPairLookup& l) {
         t.Pair(*sub(l, "c1"), t.Class("T1", {5, 6}), t.Class("V1", {7, 8}), 1, -30);
         // A class subtable that covers the first glyph ends the lookup there even if the second
         // glyph is in none of its classes. T1 already contains g5, so T2 with g5 is never
         // reached, and neither is the glyph pair g5, g11 below; g12 is in no earlier class and
         // stays reachable.
         t.Pair(*sub(l, "c2"), t.Class("T2", {5}), t.Class("V2", {9, 10}), 2, -30);
         TGPOSPairLookupSub* glyphs = sub(l, "glyphs");
         t.Pair(*glyphs, t.Glyph(5), t.Glyph(11), 3, -40);
         t.Pair(*glyphs, t.Glyph(12), t.Glyph(11), 4, -40);
       },
       "[Warning] (2: 1): One or more glyphs unreachable in pair \"@T2\", \"@V2\"\n"
       "[Warning] (3: 1): One or more glyphs unreachable in pair \"g5\", \"g11\"\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    while (Set().Lookups().Count()) Set().DeleteLookup(Set().Lookups()[0]);
    auto* lookup = Lookup<TGPOSPairLookup>("kern", 1);
    c.Build(*this, *lookup);
    // The check has to leave the glyphs' reference counts as it found them, so they are recorded
    // here and compared afterwards.
    std::vector<int> counters;
    for (int i = 0; i < fFont->Count(); ++i) counters.push_back(fFont->Items(i)->ReferenceCount());
    EXPECT_EQ(Run([&] { fChecker->CheckPairLookup(*lookup); }), c.Messages);
    for (int i = 0; i < fFont->Count(); ++i) EXPECT_EQ(fFont->Items(i)->ReferenceCount(), counters[static_cast<size_t>(i)]) << i;
  }
}

TEST_F(ChecksTest, UnreferencedClasses) {
  auto* lookup = Lookup<TGSUBSingleLookup>("a", 1);
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable("s"));
  auto* rule = new TGSUBSimpleItem(&Set());
  // The class has no reference token, yet it is not reported: being the input of a rule in a
  // lookup counts as use.
  rule->Input().Add(Data(Class("used", {1}), 2, 0));
  rule->Output().Add(Glyph(3));
  sub->Items().Add(rule);
  Data(Class("idle", {4}), 5, 0);
  Data(Class("member", {6}), 6, 7);  // referenced by the text outside any lookup
  Data(Glyph(8), 0, 0);              // one-glyph classes are never reported
  UnreferencedAsWarning(false);
  EXPECT_EQ(Run([&] { fChecker->CheckGlyphClasses(); }), "[Hint] (5: 1): Unreferenced class \"idle\"\n");
}

}  // namespace
}  // namespace vc
