/*
 * Splits a feature set that holds both layout tables into a GSUB part and a GPOS part and checks
 * what each part contains. Small sets are built by name with TSourceBuilder, split, and compared
 * as text made by Dump; installed fonts are imported, split, and compared with what a fontTools
 * script reads from the same file. In both, the parts list the source's own lookups, while their
 * features and scripts are copies. The parts point into the source and live in the splitter, so
 * every test makes the source first and lets it outlive the splitter.
 */
#include "tables/otlf_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphclass.h"
#include "open_type_importer_test_support.h"
#include "runtime/streams_stream.h"
#include "support/oracle.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

// Shorter tags are written with their trailing space, as in "TRK "; the default language has no
// tag text and is handled in TSourceBuilder::Language.
constexpr uint32_t T(const char* aTag) { return MakeOTTag(std::string_view(aTag)); }

// ---- small sets built in code ---------------------------------------------------------
//
// A test lookup has the kind it is made for and subtables that use the
// glyph classes they are given; that is all the splitter looks at.

class TUseSub : public TAbstractFeatureSetLookupSub {
public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  // Plain pointers that the subtable does not delete. A class may stand here more than once, as c2
  // does in the case ClassesOncePerPartInSourceOrder.
  std::vector<TGlyphClass*> Uses;
  void BuildExplorer(TOTLFExplorerGroup&, TGlyphContainer*, TGlyphClass*) override {}
  // Adds one reference for each entry, so a class listed twice counts twice. A part must still
  // list it once, which makes the count matter only as zero or not zero.
  void ReferenceClasses(bool) override {
    for (TGlyphClass* cls : Uses) cls->Reference();
  }
  void BreakClass(TGlyphClass*) override {}
  void RemoveClass(TGlyphClass*) override {}
  // The factory that TUseLookup hands out as its subtable class. Because of it AddSubTable makes a
  // TUseSub, on which the cast in TSourceBuilder::Lookup relies.
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TUseSub>(aSet, aParent);
  }
};

// The kind is fixed at compile time, so each kind is a type of its own. The builder uses two: pair
// adjustment for GPOS and single substitution for GSUB.
template <TLookupKind Kind>
class TUseLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupKind GetLookupKind() const override { return Kind; }
  TLookupSubClass GetSubTableClass() const override { return &TUseSub::New; }
};

// Builds a source set by name: lookups "s..." are GSUB, "p..." GPOS.
class TSourceBuilder {
public:
  // Besides keeping the set, this prepares one weight axis from 100 to 900 with its default at
  // 400, so that the range 600 to 900 used by Variation lies inside it.
  explicit TSourceBuilder(TOpenTypeFeatureSet& aSet) : fSet(aSet) {
    fAxis = fAxes.AddVariationAxis(-1);
    fAxis->InitByTag("wght");
    fAxis->minValue = 100;
    fAxis->defaultValue = 400;
    fAxis->maxValue = 900;
    fAxes.RebuildIds();
  }

  // The class is put in the set's list while the unique_ptr still holds it and is released only
  // afterwards, so it is not deleted when this method returns. The order of the calls is the
  // source order that the parts must keep.
  TGlyphClass* Class(const std::string& aName) {
    std::unique_ptr<TGlyphClass> cls = fSet.GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, aName);
    fSet.GlyphClasses().Add(cls.get());
    return cls.release();
  }
  // The first letter alone decides the table: 'p' makes a GPOS lookup, anything else a GSUB one.
  // Lookups join the set in the order of the calls, whatever order features list them in later.
  TAbstractFeatureSetLookup* Lookup(const std::string& aName, std::vector<TGlyphClass*> aUses = {}) {
    // One branch is cast to the base because the two lookup types are unrelated to each other and
    // the conditional expression needs a common pointer type.
    TAbstractFeatureSetLookup* lookup = aName[0] == 'p'
                                            ? static_cast<TAbstractFeatureSetLookup*>(new TUseLookup<lkGPOSPairAdjustment>(&fSet))
                                            : new TUseLookup<lkGSUBSingle>(&fSet);
    lookup->SetName(aName);
    fSet.Lookups().Add(lookup);
    static_cast<TUseSub*>(lookup->AddSubTable())->Uses = std::move(aUses);
    return lookup;
  }
  // Adds a feature that no language refers to until Language is called with it. With aVarOnly it
  // goes to the variation-only features, which Dump prints after "VF:" and not after "F:". The
  // lookups keep the order given here.
  TOpenTypeFeature* Feature(const char* aTag, const std::string& aName, std::vector<TAbstractFeatureSetLookup*> aLookups,
                            bool aVarOnly = false) {
    TOpenTypeFeature* feature = aVarOnly ? fSet.AddVarFeature(T(aTag)) : fSet.AddFeature(T(aTag), false);
    feature->SetName(aName);
    for (TAbstractFeatureSetLookup* lookup : aLookups) feature->Lookups().Add(lookup);
    return feature;
  }
  // The language system aLanguage ("dflt": the default one) of aScript,
  // made when missing, referring to aFeatures.
  TOpenTypeFeatureLanguage* Language(const char* aScript, const char* aLanguage,
                                     std::vector<TOpenTypeFeature*> aFeatures) {
    // A second call for the same script finds the first one's, so a case can add several languages
    // to latn one call at a time.
    TOpenTypeFeatureScript* script = fSet.Scripts().FindByTag(T(aScript));
    if (!script) script = fSet.AddScript(T(aScript));
    TOpenTypeFeatureLanguage* language = script->ForceLanguage(std::string(aLanguage) == "dflt" ? 0 : T(aLanguage));
    for (TOpenTypeFeature* feature : aFeatures) language->Features().Add(feature);
    return language;
  }
  // A variation on wght 600 to 900 substituting each pair.
  TOpenTypeFeatureVariation* Variation(std::vector<std::pair<TOpenTypeFeature*, TOpenTypeFeature*>> aPairs) {
    // All pairs share one variation with one condition. The splitter can therefore be seen to keep
    // some pairs of a variation and drop others.
    TOpenTypeFeatureVariation* variation = fSet.Variations().AddVariation();
    variation->Conditions().AddConditionUser(fAxis, 600, 900);
    for (const auto& [from, to] : aPairs) variation->Substitutions().AddSubstitution(from, to);
    return variation;
  }

private:
  TOpenTypeFeatureSet& fSet;
  // The axis belongs to the builder and not to the feature set; fAxis points to the one the
  // constructor adds here.
  TVariationAxes fAxes;
  TVariationAxis* fAxis = nullptr;
};

std::string TagText(uint32_t aTag) { return aTag == 0 ? "dflt" : OTTagToUnicodeText(aTag); }

// Gives for example "ccmp:mixed(s1)". A feature without lookups keeps its empty brackets, as in
// "size:size1()", so it can be told from a missing one.
std::string FeatureText(const TOpenTypeFeature* aFeature) {
  std::string text = TagText(aFeature->Tag().Signature) + ":" + aFeature->Name() + "(";
  for (size_t i = 0; i < aFeature->Lookups().Items().size(); ++i)
    text += (i ? " " : "") + aFeature->Lookups().Items()[i]->Name();
  return text + ")";
}

// One line per list of a part: lookups, language systems with the names
// of their features, features, variation-only features, variations,
// glyph classes. Names only: a feature listed twice shows twice.
std::string Dump(TOpenTypeFeatureSet& aSet) {
  // Each heading is written even when its list is empty, so a part with nothing in it gives
  // "L:\nS:\nF:\nVF:\nV:\nC:" and not an empty text.
  std::string text = "L:";
  for (const TAbstractFeatureSetLookup* lookup : aSet.Lookups()) text += " " + lookup->Name();
  text += "\nS:";
  // A script shows only through its languages: each gives one item such as "latn/dflt[liga1
  // kern1]", in the order in which the part holds them.
  for (const TOpenTypeFeatureScript* script : aSet.Scripts())
    script->ForEachLanguage([&](const TOpenTypeFeatureLanguage* language) {
      text += " " + TagText(script->Tag().Signature) + "/" + TagText(language->Tag().Signature) + "[";
      for (size_t i = 0; i < language->Features().Items().size(); ++i)
        text += (i ? " " : "") + language->Features().Items()[i]->Name();
      text += "]";
    });
  text += "\nF:";
  for (const TOpenTypeFeature* feature : aSet.Features()) text += " " + FeatureText(feature);
  text += "\nVF:";
  for (const TOpenTypeFeature* feature : aSet.VarFeatures()) text += " " + FeatureText(feature);
  text += "\nV:";
  // A variation reads as its condition followed by its pairs, replaced feature first: "(wght: 600
  // to 900){rclt1>rclt2}".
  for (const TOpenTypeFeatureVariation* variation : aSet.Variations()) {
    text += " " + variation->Conditions().GetDisplayName() + "{";
    for (size_t i = 0; i < variation->Substitutions().Items().size(); ++i) {
      const TVarFeatureSubstitution* pair = variation->Substitutions().Items()[i];
      text += (i ? " " : "") + pair->FeatureFrom->Name() + ">" + pair->FeatureTo->Name();
    }
    text += "}";
  }
  text += "\nC:";
  for (const TGlyphClass* cls : aSet.GlyphClasses()) text += " " + cls->Name();
  return text;
}

// Build fills an empty source set; GSUB and GPOS are the complete Dump texts of the two parts, so
// anything extra in a part fails the case as well as anything lacking.
struct TSplitCase {
  const char* Name;
  std::function<void(TSourceBuilder&, TOpenTypeFeatureSet&)> Build;
  const char* GSUB;
  const char* GPOS;
};

const TSplitCase kCases[] = {
    {"OnlyPositioningLeavesSubstitutionEmpty",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       // With no GSUB lookup the GSUB part gets neither the feature nor the language system that
       // lists it.
       TOpenTypeFeature* kern = b.Feature("kern", "kern1", {b.Lookup("p1")});
       b.Language("latn", "dflt", {kern});
     },
     "L:\nS:\nF:\nVF:\nV:\nC:",
     "L: p1\nS: latn/dflt[kern1]\nF: kern:kern1(p1)\nVF:\nV:\nC:"},
    {"MixedFeatureIsInBothEachWithItsOwnLookups",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       TAbstractFeatureSetLookup* s1 = b.Lookup("s1");
       TAbstractFeatureSetLookup* p1 = b.Lookup("p1");
       // The feature lists p1 before s1, and each part's copy keeps only the lookup of its own
       // table under the same tag and name.
       b.Language("latn", "dflt", {b.Feature("ccmp", "mixed", {p1, s1})});
     },
     "L: s1\nS: latn/dflt[mixed]\nF: ccmp:mixed(s1)\nVF:\nV:\nC:",
     "L: p1\nS: latn/dflt[mixed]\nF: ccmp:mixed(p1)\nVF:\nV:\nC:"},
    {"SizeFeatureWithParametersGoesToPositioningUnderEveryLanguage",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       // Neither size feature has lookups. The one with parameter bytes is kept, in the GPOS part
       // only, while "bare" has nothing to keep it and is dropped. The cyrl script is made last
       // but expected first.
       TOpenTypeFeature* size = b.Feature("size", "size1", {});
       const uint8_t params[] = {0, 100, 0, 0, 0, 0, 0, 0, 0, 0};
       size->FeatureParams().Write(params, sizeof params);
       TOpenTypeFeature* bare = b.Feature("size", "bare", {});
       b.Language("latn", "dflt", {size, bare});
       b.Language("latn", "TRK ", {size});
       b.Language("cyrl", "dflt", {size});
     },
     "L:\nS:\nF:\nVF:\nV:\nC:",
     "L:\nS: cyrl/dflt[size1] latn/dflt[size1] latn/TRK [size1]\nF: size:size1()\nVF:\nV:\nC:"},
    {"LanguagesSharingAFeatureShareItsCopy",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       // The entries of a braced list are evaluated from left to right, so s1 enters the set
       // before p1. Three languages refer to liga1, yet each part has it once under "F:", and NLD
       // keeps its own order, kern1 before liga1.
       TOpenTypeFeature* liga = b.Feature("liga", "liga1", {b.Lookup("s1"), b.Lookup("p1")});
       TOpenTypeFeature* kern = b.Feature("kern", "kern1", {b.Lookup("p2")});
       b.Language("latn", "dflt", {liga, kern});
       b.Language("latn", "NLD ", {kern, liga});
       b.Language("grek", "dflt", {liga});
     },
     "L: s1\nS: grek/dflt[liga1] latn/dflt[liga1] latn/NLD [liga1]\nF: liga:liga1(s1)\nVF:\nV:\nC:",
     "L: p1 p2\nS: grek/dflt[liga1] latn/dflt[liga1 kern1] latn/NLD [kern1 liga1]\nF: liga:liga1(p1) kern:kern1(p2)\n"
     "VF:\nV:\nC:"},
    {"EmptyFeatureOnlyAsReplacedFeatureOfAUsefulVariation",
     [](TSourceBuilder& b, TOpenTypeFeatureSet& s) {
       // Three features without lookups: "unused" is in no variation, the substitute of "idle" has
       // no lookups either, and only rclt1 is replaced by a feature with one, s1. So rclt1 alone
       // stays, in both languages, and the variation keeps only the pair rclt1>rclt2.
       TOpenTypeFeature* empty = b.Feature("salt", "unused", {});
       TOpenTypeFeature* rclt = b.Feature("rclt", "rclt1", {});
       TOpenTypeFeature* idle = b.Feature("rvrn", "idle", {});
       b.Language("latn", "dflt", {empty, rclt, idle});
       b.Language("latn", "DEU ", {rclt});
       b.Variation({{rclt, b.Feature("rclt", "rclt2", {b.Lookup("s1")}, true)},
                    {idle, b.Feature("rvrn", "idle2", {}, true)}});
       (void)s;
     },
     "L: s1\nS: latn/dflt[rclt1] latn/DEU [rclt1]\nF: rclt:rclt1()\nVF: rclt:rclt2(s1)\n"
     "V: (wght: 600 to 900){rclt1>rclt2}\nC:",
     "L:\nS:\nF:\nVF:\nV:\nC:"},
    {"SubstituteOfOneTableGivesAVariationOnlyThere",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       // s2 is reached only through the substitute rvrn2. The GPOS part has no use for that
       // substitute, so it gets no variation, though kern1 sits in the same language.
       TOpenTypeFeature* rvrn = b.Feature("rvrn", "rvrn1", {b.Lookup("s1")});
       TOpenTypeFeature* kern = b.Feature("kern", "kern1", {b.Lookup("p1")});
       b.Language("DFLT", "dflt", {rvrn, kern});
       b.Variation({{rvrn, b.Feature("rvrn", "rvrn2", {b.Lookup("s2")}, true)}});
     },
     "L: s1 s2\nS: DFLT/dflt[rvrn1]\nF: rvrn:rvrn1(s1)\nVF: rvrn:rvrn2(s2)\nV: (wght: 600 to 900){rvrn1>rvrn2}\nC:",
     "L: p1\nS: DFLT/dflt[kern1]\nF: kern:kern1(p1)\nVF:\nV:\nC:"},
    {"ScriptWithoutDefaultLanguageGetsNoLanguageFromAVariation",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       // The only language here is URD, and latn's case above differs in having a default language
       // too. The feature and its variation are kept, but the expected "S:" line is empty.
       TOpenTypeFeature* rclt = b.Feature("rclt", "rclt1", {});
       b.Language("arab", "URD ", {rclt});
       b.Variation({{rclt, b.Feature("rclt", "rclt2", {b.Lookup("s1")}, true)}});
     },
     "L: s1\nS:\nF: rclt:rclt1()\nVF: rclt:rclt2(s1)\nV: (wght: 600 to 900){rclt1>rclt2}\nC:",
     "L:\nS:\nF:\nVF:\nV:\nC:"},
    // Every lookup is listed, in source order, also those no feature
    // reaches and those features list in another order.
    {"LookupsKeepSourceOrder",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       TAbstractFeatureSetLookup* s1 = b.Lookup("s1");
       TAbstractFeatureSetLookup* p1 = b.Lookup("p1");
       TAbstractFeatureSetLookup* s2 = b.Lookup("s2");
       // No feature lists s3, and the GSUB part must have it all the same.
       b.Lookup("s3");
       TAbstractFeatureSetLookup* p2 = b.Lookup("p2");
       b.Language("latn", "dflt", {b.Feature("liga", "liga1", {s2, s1}), b.Feature("kern", "kern1", {p2, p1})});
     },
     "L: s1 s2 s3\nS: latn/dflt[liga1]\nF: liga:liga1(s2 s1)\nVF:\nV:\nC:",
     "L: p1 p2\nS: latn/dflt[kern1]\nF: kern:kern1(p2 p1)\nVF:\nV:\nC:"},
    // Each part lists the classes its lookups use, once each, in source
    // order; a filtering class counts as used.
    {"ClassesOncePerPartInSourceOrder",
     [](TSourceBuilder& b, TOpenTypeFeatureSet&) {
       // In the GSUB part c2 is used three times, twice by s1 and once by s2, and is listed once.
       // c3 counts only as the filtering class of s2, c1 is used by both tables and appears in
       // both parts, and c5 is used by nothing and appears in neither.
       TGlyphClass* c1 = b.Class("c1");
       TGlyphClass* c2 = b.Class("c2");
       TGlyphClass* c3 = b.Class("c3");
       TGlyphClass* c4 = b.Class("c4");
       b.Class("c5");
       TAbstractFeatureSetLookup* s1 = b.Lookup("s1", {c2, c1, c2});
       TAbstractFeatureSetLookup* s2 = b.Lookup("s2", {c2});
       s2->SetFilterClass(c3);
       TAbstractFeatureSetLookup* p1 = b.Lookup("p1", {c4, c1});
       b.Language("latn", "dflt", {b.Feature("liga", "liga1", {s1, s2, p1})});
     },
     "L: s1 s2\nS: latn/dflt[liga1]\nF: liga:liga1(s1 s2)\nVF:\nV:\nC: c1 c2 c3",
     "L: p1\nS: latn/dflt[liga1]\nF: liga:liga1(p1)\nVF:\nV:\nC: c1 c4"},
};

// Test names show the case, not its bytes.
void PrintTo(const TSplitCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class SplitCases : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitCases, Parts) {
  // The small sets need no font container, so the set is made without one.
  TOpenTypeFeatureSet source(nullptr);
  TSourceBuilder builder(source);
  GetParam().Build(builder, source);
  TOpenTypeFeatureSplitter splitter(source);
  splitter.Split();
  EXPECT_EQ(Dump(splitter.GSUBSet()), GetParam().GSUB);
  EXPECT_EQ(Dump(splitter.GPOSSet()), GetParam().GPOS);
  // The parts list the source's lookups themselves and make copies of
  // everything above them.
  for (TVirtualOpenTypeFeatureSet* part : {&splitter.GSUBSet(), &splitter.GPOSSet()}) {
    // The address of the owning set tells a shared object from a copy: lookups still name the
    // source, features and scripts name the part.
    for (const TAbstractFeatureSetLookup* lookup : part->Lookups()) EXPECT_EQ(lookup->FeatureSet(), &source);
    for (const TOpenTypeFeature* feature : part->Features()) EXPECT_EQ(feature->FeatureSet(), part);
    for (const TOpenTypeFeatureScript* script : part->Scripts()) EXPECT_EQ(script->FeatureSet(), part);
  }
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Splitter, SplitCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSplitCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST(Splitter, PartsShareTheSourcesFilteringSetsAndOwnNoLookup) {
  TOpenTypeFeatureSet source(nullptr);
  TSourceBuilder b(source);
  TGlyphClass* marks = b.Class("marks");
  TGlyphClass* other = b.Class("other");
  // Puts one class in the filtering list before the split, so the class added later through a part
  // must land at index 1 and not at 0.
  source.FilterClasses().Add(other);
  TAbstractFeatureSetLookup* s1 = b.Lookup("s1");
  s1->SetFilterClass(marks);
  TAbstractFeatureSetLookup* p1 = b.Lookup("p1");
  p1->SetFilterClass(marks);
  b.Language("latn", "dflt", {b.Feature("ccmp", "ccmp1", {s1, p1})});
  {
    // The inner scope ends the splitter, and its parts with it, before the last checks look at the
    // source alone.
    TOpenTypeFeatureSplitter splitter(source);
    // Checked before Split as well, so the true value afterwards is known to come from the split.
    // It must be false again once the splitter is gone.
    EXPECT_FALSE(source.GlyphClasses().IsInFastGlyphId());
    splitter.Split();
    // The source's one-glyph-class table serves the writes of both parts.
    EXPECT_TRUE(source.GlyphClasses().IsInFastGlyphId());
    // Addresses are compared, not contents: both parts must use the very list of the source, or an
    // index given while writing one would mean nothing in the other.
    EXPECT_EQ(&splitter.GSUBSet().FilterClasses(), &source.FilterClasses());
    EXPECT_EQ(&splitter.GPOSSet().FilterClasses(), &source.FilterClasses());
    // A writer numbering the GSUB part's filtering class appends it to the
    // one list, so the GPOS part finds it at the same index.
    splitter.GSUBSet().FilterClasses().Add(marks);
    EXPECT_EQ(splitter.GPOSSet().FilterClasses().IndexOf(marks), 1);
    EXPECT_EQ(source.FilterClasses().Count(), 2);
  }
  // The parts are gone; the lookups and classes they listed are the
  // source's and still whole, and its class list searches as before.
  EXPECT_FALSE(source.GlyphClasses().IsInFastGlyphId());
  EXPECT_EQ(source.Lookups().Count(), 2);
  EXPECT_EQ(source.GlyphClasses().Count(), 2);
  EXPECT_EQ(s1->FilterClass(), marks);
  // The class added through the GSUB part stays in the source's list after the part is gone.
  EXPECT_EQ(source.FilterClasses().Count(), 2);
}

// ---- real fonts --------------------------------------------------------------------------
//
// A font read into one feature set and split again must give back its two
// tables: every lookup in the part of its table, in table order, and each
// part's language systems and features as split_layout.py reads them from
// the file with fontTools.

std::vector<uint8_t> ProjectBytes(TOpenTypeFeatureSet& aSet) {
  // The set as it would be saved in a project. Comparing these bytes before and after shows
  // whether splitting changed any saved data of the source.
  TMemoryStream stream;
  aSet.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

// The part's language systems in the oracle's form, lookups numbered by
// their place in the part.
std::vector<std::string> LangLines(const char* aTable, TOpenTypeFeatureSet& aPart) {
  // Gives lines such as "lang GSUB latn dflt liga:0,2". The place in the part can be compared with
  // the lookup index in the font's table because each part keeps its lookups in table order.
  std::vector<std::string> lines;
  for (const TOpenTypeFeatureScript* script : aPart.Scripts())
    script->ForEachLanguage([&](const TOpenTypeFeatureLanguage* language) {
      std::string line = std::string("lang ") + aTable + " " + TagText(script->Tag().Signature) + " " +
                         TagText(language->Tag().Signature);
      for (const TOpenTypeFeature* feature : language->Features()) {
        line += " " + TagText(feature->Tag().Signature) + ":";
        for (size_t i = 0; i < feature->Lookups().Items().size(); ++i)
          line += (i ? "," : "") + std::to_string(aPart.Lookups().IndexOf(feature->Lookups().Items()[i]));
      }
      lines.push_back(line);
    });
  return lines;
}

class SplitFonts : public ::testing::TestWithParam<const char*> {};

// Takes a snapshot of the imported set, splits it, checks the parts against the file and against
// each other, and then compares the source with the snapshot, both while the splitter lives and
// after it is gone.
TEST_P(SplitFonts, PartsAreTheFontsTables) {
  using namespace vc::testing;
  const std::string path = GetParam();
  TImport import;
  ASSERT_EQ(import.Run(FileBytes(path)), "");
  TOpenTypeFeatureSet& source = import.Font.FeatureSet();
  const std::vector<uint8_t> before = ProjectBytes(source);
  // Copies of the pointer lists, so the source's lists can still be compared, order included,
  // after the split.
  const std::vector<TAbstractFeatureSetLookup*> lookups = source.Lookups().Items().ToVector();
  const std::vector<TGlyphClass*> classes = source.GlyphClasses().Items().ToVector();
  {
    TOpenTypeFeatureSplitter splitter(source);
    splitter.Split();
    TVirtualOpenTypeFeatureSet& gsub = splitter.GSUBSet();
    TVirtualOpenTypeFeatureSet& gpos = splitter.GPOSSet();

    // Every lookup in the part of its table, in source order.
    std::vector<TAbstractFeatureSetLookup*> gsubLookups, gposLookups;
    // Sharing out the lookups in one pass keeps their relative order, which is the order each part
    // must have.
    for (TAbstractFeatureSetLookup* lookup : lookups) (lookup->IsGPOS() ? gposLookups : gsubLookups).push_back(lookup);
    EXPECT_EQ(gsub.Lookups().Items(), gsubLookups);
    EXPECT_EQ(gpos.Lookups().Items(), gposLookups);

    const TOracleResult oracle = RunOracleCached("tables/oracle/split_layout.py", {path});
    ASSERT_EQ(oracle.Status, 0);
    std::vector<std::string> expected, actual;
    for (const std::string& line : oracle.Lines()) {
      if (line.rfind("lang ", 0) == 0) expected.push_back(line);
      if (line.rfind("lookups ", 0) == 0) {
        const bool isGSUB = line.find("GSUB") != std::string::npos;
        // The count starts at 13: "lookups " takes eight characters and the table name with its
        // space five, as both names have four letters.
        EXPECT_EQ(line.substr(13), std::to_string((isGSUB ? gsub : gpos).Lookups().Count())) << line;
      }
    }
    // Without this, a script run that printed no language lines could match two parts that are
    // empty as well.
    ASSERT_FALSE(expected.empty());
    for (const std::string& line : LangLines("GSUB", gsub)) actual.push_back(line);
    for (const std::string& line : LangLines("GPOS", gpos)) actual.push_back(line);
    EXPECT_EQ(Differences(expected, actual), "");

    // Scripts, languages and features are the part's own, made once each;
    // nothing is shared with the other part or the source.
    std::set<const void*> made;
    // One set of addresses serves both parts, so an insertion fails if a feature or script is
    // listed twice in a part or shared between the two.
    for (TVirtualOpenTypeFeatureSet* part : {&gsub, &gpos}) {
      for (const TOpenTypeFeature* feature : part->Features()) {
        EXPECT_EQ(feature->FeatureSet(), part);
        EXPECT_TRUE(made.insert(feature).second);
        EXPECT_FALSE(source.Features().Contains(feature));
      }
      for (const TOpenTypeFeatureScript* script : part->Scripts()) {
        EXPECT_EQ(script->FeatureSet(), part);
        EXPECT_TRUE(made.insert(script).second);
        script->ForEachLanguage([&](const TOpenTypeFeatureLanguage* language) {
          EXPECT_EQ(language->FeatureSet(), part);
          // A language may refer only to features its own part lists; a pointer left over from the
          // source or the other part would fail here.
          for (const TOpenTypeFeature* feature : language->Features()) EXPECT_TRUE(part->Features().Contains(feature));
        });
      }
      for (const TAbstractFeatureSetLookup* lookup : part->Lookups()) EXPECT_EQ(lookup->FeatureSet(), &source);
      EXPECT_EQ(&part->FilterClasses(), &source.FilterClasses());
    }

    // Each part lists every class its lookups use, once, in source order,
    // and no other.
    for (TVirtualOpenTypeFeatureSet* part : {&gsub, &gpos}) {
      // The counts are cleared for each part, since those from the GSUB part would otherwise make
      // its classes look used by the GPOS part. Walking the source's classes afterwards gives the
      // expected list in source order, each class once.
      source.GlyphClasses().ClearReferences();
      part->Lookups().ReferenceClasses(true);
      std::vector<TGlyphClass*> used;
      for (TGlyphClass* cls : classes)
        if (cls->RefCount() > 0) used.push_back(cls);
      EXPECT_EQ(part->GlyphClasses().Items(), used);
    }
    // Makes sure the comparison above was not between two empty lists, at least for GSUB.
    EXPECT_FALSE(gsub.GlyphClasses().Items().empty());
    // The splitter still exists here, so this shows that the split itself, and the reference
    // counting above, leave the saved form alone; the same check after the scope covers the
    // splitter's destruction.
    EXPECT_EQ(ProjectBytes(source), before);
  }
  // The source keeps every lookup and class the parts listed.
  EXPECT_EQ(source.Lookups().Items(), lookups);
  EXPECT_EQ(source.GlyphClasses().Items(), classes);
  EXPECT_EQ(ProjectBytes(source), before);
}

INSTANTIATE_TEST_SUITE_P(Splitter, SplitFonts,
                         ::testing::Values("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
                                           "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"),
                         [](const ::testing::TestParamInfo<const char*>& aInfo) {
                           // Test names may not contain '-' or '.', so only letters and digits of
                           // the file's stem are kept: "NotoSans-Regular" becomes
                           // "NotoSansRegular" and "Inter.var" becomes "Intervar".
                           std::string name = std::filesystem::path(aInfo.param).stem().string();
                           name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }),
                                      name.end());
                           return name;
                         });

}  // namespace
}  // namespace vc
