// Lookup registration per script and language, driven through the
// provider's operations by a small word script read at the first token:
//   ls SCRP lang   declares a language system ("dflt" is the default)
//   feat tag       starts a feature block at the tag token
//   script SCRP    "script" statement at its word
//   lang TAG / langx TAG   "language" statement, with and without defaults
//   lk NAME        registers lookup NAME (made on first use)
//   end            ends the feature block
// The result lists, per script and language, the features with their
// lookups. Expected rows were checked against fontTools feaLib compiling
// the same statements (tests/featurelang/oracle/fea_registration.py).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "featurelang/fea/fea_provider.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "support/fea_harness.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"

namespace vc {
namespace {

using test::TFEAHarnessParser;

uint32_t Tag(const std::string& aText) {
  if (aText == "dflt") return 0;
  uint32_t tag = 0;
  EXPECT_TRUE(TryStringToLayoutTag(aText, tag)) << aText;
  return tag;
}

std::string Dump(TOpenTypeFeatureSet& aSet) {
  std::string out;
  for (int32_t s = 0; s < aSet.Scripts().Count(); ++s) {
    TOpenTypeFeatureScript* script = aSet.Scripts()[s];
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
      out += test::TagText(script->Tag().Signature) + "/" +
             (aLanguage->IsDefault() ? std::string("dflt") : test::TagText(aLanguage->Tag().Signature)) + ":";
      for (int32_t f = 0; f < aLanguage->Features().Count(); ++f) {
        TOpenTypeFeature* feature = aLanguage->Features()[f];
        out += " " + test::TagText(feature->Tag().Signature) + "[";
        for (int32_t l = 0; l < feature->Lookups().Count(); ++l)
          out += (l ? " " : "") + feature->Lookups()[l]->Name();
        out += "]";
      }
      out += "\n";
    });
  }
  return out;
}

std::string RunScript(TFEAHarnessParser& p) {
  TFeatureLookupProvider& provider = p.Provider();
  TOpenTypeFeatureSet& set = p.Set();
  std::map<std::string, TAbstractFeatureSetLookup*> lookups;
  auto word = [&]() { return p.Walker().NextCheckEOF(), p.Pivot(); };
  for (TFEAToken* op = p.Pivot(); op->TokenType() != TFEATokenType::ttSemicolon; op = word()) {
    const std::string name = op->Value();
    if (name == "ls") {
      const std::string script = word()->Value();
      p.AddLanguageSystem(op, script, word()->Value());
    } else if (name == "feat") {
      TFEAToken* tag = word();
      provider.FeatureStart(tag, Tag(tag->Value()));
    } else if (name == "script") {
      provider.SetActiveScript(op, Tag(word()->Value()));
    } else if (name == "lang" || name == "langx") {
      if (!provider.ActiveScript()) provider.ForceActiveScript(op);
      provider.SetActiveLanguage(op, Tag(word()->Value()), name == "lang");
    } else if (name == "lk") {
      const std::string label = word()->Value();
      TAbstractFeatureSetLookup*& lookup = lookups[label];
      if (!lookup) {
        // Lookups of different kinds, so that no two are identical.
        lookup = set.AddLookup(static_cast<TLookupKind>(lkGSUBSingle + (label[0] - 'A')));
        lookup->SetName(label);
        p.DeclareObject(lookup, op);
      }
      provider.AddLookup(lookup);
    } else if (name == "end") {
      provider.FeatureEnd();
    } else {
      ADD_FAILURE() << "unknown word " << name;
    }
  }
  return Dump(set);
}

constexpr const char* kSystems = "ls DFLT dflt ls latn dflt ls latn TRK ";

struct TCase {
  std::string Text;
  const char* Result;   // empty when the run raised
  const char* Reports;  // errors, warnings, hints in order
  // The same registration as a feature file for feaLib, and feaLib's
  // answer where it differs from ours (else ours is expected).
  const char* Fea = nullptr;
  const char* FeaLibResult = nullptr;
};

constexpr const char* kFeaSystems = "languagesystem DFLT dflt; languagesystem latn dflt; languagesystem latn TRK;\n";

TEST(FEAProvider, RegistrationPerScriptAndLanguage) {
  const std::vector<TCase> cases{
      // Lookups before any script statement reach every declared system.
      {std::string(kSystems) + "feat liga lk A lk B end ;",
       "DFLT/dflt: liga[A B]\nlatn/dflt: liga[A B]\nlatn/TRK: liga[A B]\n", "",
       "feature liga { lookup A { sub a by b; } A; lookup B { sub c by d; } B; } liga;"},
      {std::string(kSystems) + "feat liga lk A script latn langx TRK lk B end ;",
       "DFLT/dflt: liga[A]\nlatn/dflt: liga[A]\nlatn/TRK: liga[B]\n", "",
       "feature liga { lookup A { sub a by b; } A; script latn; language TRK exclude_dflt;"
       " lookup B { sub c by d; } B; } liga;"},
      {std::string(kSystems) + "feat liga lk A script latn lk B lang TRK lk C end ;",
       "DFLT/dflt: liga[A]\nlatn/dflt: liga[A B]\nlatn/TRK: liga[A B C]\n", "",
       "feature liga { lookup A { sub a by b; } A; script latn; lookup B { sub c by d; } B;"
       " language TRK; lookup C { sub e by f; } C; } liga;"},
      // An undeclared language takes the feature-level lookups too; a
      // declared language the block never names keeps the feature-level
      // lookups only (TRK shapes "ac" as "bc" under HarfBuzz, as feaLib's).
      {std::string(kSystems) + "feat liga lk A script latn lk B lang TUR lk C end ;",
       "DFLT/dflt: liga[A]\nlatn/dflt: liga[A B]\nlatn/TRK: liga[A]\nlatn/TUR: liga[A B C]\n", "",
       "feature liga { lookup A { sub a by b; } A; script latn; lookup B { sub c by d; } B;"
       " language TUR; lookup C { sub e by f; } C; } liga;"},
      // Two blocks of one tag: one feature per system, one warning.
      {std::string(kSystems) + "feat liga lk A end feat liga lk B end ;",
       "DFLT/dflt: liga[A B]\nlatn/dflt: liga[A B]\nlatn/TRK: liga[A B]\n",
       "[Warning] (1: 63): Feature with same feature tag \"liga\" found\n",
       "feature liga { lookup A { sub a by b; } A; } liga; feature liga { lookup B { sub c by d; } B; } liga;"},
      {std::string(kSystems) + "feat liga script latn lk A script latn lk B end feat kern script latn end ;",
       "DFLT/dflt: liga[] kern[]\nlatn/dflt: liga[A B] kern[]\nlatn/TRK: liga[] kern[]\n",
       "[Warning] (1: 66): script \"latn\" behavior already specified\n"},
      {std::string(kSystems) + "feat liga script latn lang TRK lang TRK lk A end ;",
       "DFLT/dflt: liga[]\nlatn/dflt: liga[]\nlatn/TRK: liga[A]\n",
       "[Warning] (1: 70): language \"TRK\" behavior already specified\n"},
      // The same lookup twice under one language stays once.
      {std::string(kSystems) + "feat liga script latn lk A lk A end ;",
       "DFLT/dflt: liga[]\nlatn/dflt: liga[A]\nlatn/TRK: liga[]\n",
       "[Warning] (1: 61): Lookup \"A\" already used in feature \"liga\".\n"},
      // A language without a script statement uses the first system's script.
      {std::string(kSystems) + "feat liga lang TRK lk A end ;",
       "DFLT/dflt: liga[]\nDFLT/TRK: liga[A]\nlatn/dflt: liga[]\nlatn/TRK: liga[]\n", ""},
      {std::string(kSystems) + "feat liga script latn langx dflt end ;", "",
       "[Error] (1: 61): Syntax error: exclude not allowed on default language system\n"},
      {"lang TRK ;", "", "[Error] (1: 1): Syntax error: language statement without an active script\n"},
  };
  std::vector<std::string> feaTexts;
  std::vector<std::string> feaExpected;
  for (const TCase& c : cases) {
    if (!c.Fea) continue;
    feaTexts.push_back(std::string(kFeaSystems) + c.Fea);
    feaExpected.push_back(c.FeaLibResult ? c.FeaLibResult : c.Result);
  }
  feaTexts.insert(feaTexts.begin(), test::GlyphSetPath());
  const testing::TOracleResult oracle = testing::RunOracle("featurelang/oracle/fea_registration.py", feaTexts);
  ASSERT_EQ(oracle.Status, 0);
  std::vector<std::string> blocks(1);
  for (const std::string& line : oracle.Lines()) {
    if (line == "--") blocks.emplace_back();
    else blocks.back() += line + "\n";
  }
  blocks.pop_back();
  EXPECT_EQ(blocks, feaExpected);

  for (const TCase& c : cases) {
    test::TOpenedFont font;
    test::TFEARun run = test::RunFEAReader(*font, c.Text, RunScript);
    EXPECT_EQ(run.Result, c.Result) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
    EXPECT_EQ(run.Status, *c.Result ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << c.Text;
  }
}

// The features of one tag across scripts and languages, each once, in the
// order the language systems list them.
TEST(FEAProvider, CollectFeaturesByTag) {
  test::TOpenedFont font;
  const std::string text = std::string(kSystems) + "feat liga lk A end feat kern lk B end feat liga lk C end ;";
  test::TFEARun run = test::RunFEAReader(*font, text, [](TFEAHarnessParser& p) {
    RunScript(p);
    std::vector<TOpenTypeFeature*> features;
    p.CollectFeaturesByTag(features, MakeOTTag("liga"));
    p.CollectFeaturesByTag(features, MakeOTTag("liga"));
    std::string out;
    for (TOpenTypeFeature* feature : features) {
      out += test::TagText(feature->Tag().Signature) + "[";
      for (int32_t l = 0; l < feature->Lookups().Count(); ++l) out += (l ? " " : "") + feature->Lookups()[l]->Name();
      out += "]";
    }
    return out;
  });
  EXPECT_EQ(run.Result, "liga[A C]liga[A C]liga[A C]");
}

// Definitions are found by exact name, the first of a name winning.
TEST(FEAProvider, NamedDefinitionsByName) {
  test::TOpenedFont font;
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TAnchorDefs anchors;
  TAnchorDef* first = anchors.AddAnchor("top", std::make_unique<TVarAnchorLayers>(&set));
  anchors.AddAnchor("top", std::make_unique<TVarAnchorLayers>(&set));
  EXPECT_EQ(anchors.ByName("top"), first);
  EXPECT_EQ(anchors.ByName("Top"), nullptr);
  TValueRecordDefs values;
  TValueRecordDef* kern = values.AddValueRecord("KERN", std::make_unique<TGPOSValueLayers>(&set));
  EXPECT_EQ(values.ByName("KERN"), kern);
  EXPECT_EQ(values.ByName("kern"), nullptr);
  TConditionSets conditions;
  TConditionSet* heavy = conditions.Add("heavy");
  heavy->Conditions().push_back({nullptr, 700, 900});
  EXPECT_EQ(conditions.FindByName("heavy"), heavy);
  EXPECT_EQ(conditions.FindByName("Heavy"), nullptr);
  EXPECT_EQ(conditions[0].Conditions().size(), 1u);
}

}  // namespace
}  // namespace vc
