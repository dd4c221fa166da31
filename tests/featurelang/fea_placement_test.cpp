// Rule placement in lookups and subtables, driven through the parser's
// placement operations by a word script read at the first token:
//   feat TAG / end        a feature block (its end closes the subtables)
//   lookup NAME / endlookup   a named lookup block
//   pos X N / hpos X N    single positioning (N 0: empty value), in-line
//   pair X Y / enum X Y   pair positioning, plain and enumerated
//   sub X Y / mult X Y Z / alt X Y / lig X Y Z / hsub X Y   substitutions
//   rsub                  reverse chaining rule
//   ctx gsub|gpos         chained context rule of that table
//   subtable ;            the subtable break statement
//   eof                   end of the script
// X and Y are glyph names, or Kab (the class [a b]), Kbc, Kvw, KAV.
// The result lists the lookups in order: name, kind, and the item count of
// each subtable ("*" for glyph-pair subtables).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "featurelang/fea/fea_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "support/fea_harness.h"
#include "support/otlfd_fixture.h"

namespace vc {
namespace {

using test::TFEAHarnessParser;

std::string Kind(TAbstractFeatureSetLookup* aLookup) {
  if (auto* context = dynamic_cast<TCompilerLookupContext*>(aLookup))
    return context->IsGSUB() ? "ctx-gsub" : context->IsGPOS() ? "ctx-gpos" : "ctx";
  if (dynamic_cast<TCompilerLookup*>(aLookup)) return "simple";
  if (dynamic_cast<TGPOSSingleLookup*>(aLookup)) return "single";
  if (dynamic_cast<TGPOSPairLookup*>(aLookup)) return "pair";
  if (dynamic_cast<TGSUBRevChainingContextLookup*>(aLookup)) return "reverse";
  return "other";
}

std::string Dump(TOpenTypeFeatureSet& aSet) {
  std::string out;
  for (int32_t i = 0; i < aSet.Lookups().Count(); ++i) {
    TAbstractFeatureSetLookup* lookup = aSet.Lookups()[i];
    out += TFEAParser::StripTempPrefix(lookup->Name()) + " " + Kind(lookup) + " [";
    for (int32_t s = 0; s < lookup->SubTables().Count(); ++s) {
      TAbstractFeatureSetLookupSub* sub = lookup->SubTables()[s];
      auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(sub);
      out += (s ? " " : "") + std::to_string(context ? context->Rules().Count() : sub->ItemCount());
      if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub); pairs && pairs->PairPosFormat1()) out += "*";
    }
    out += "]\n";
  }
  return out;
}

std::string RunScript(TFEAHarnessParser& p) {
  TOpenTypeFeatureSet& set = p.Set();
  TFontContainer& font = *set.FontContainer();
  const std::map<std::string, std::vector<std::string>> classes{
      {"Kab", {"a", "b"}}, {"Kbc", {"b", "c"}}, {"Kvw", {"v", "w"}}, {"KAV", {"A", "V"}}};
  auto glyphClass = [&](const std::string& aName) -> TGlyphClass* {
    const auto found = classes.find(aName);
    if (found == classes.end()) return p.GetGlyphClassOfGlyph(aName);
    TGlyphClass* named = set.GlyphClasses().ForceByName(aName);
    if (named->Glyphs().Count() == 0) {
      named->SetSource(TGlyphClassSource::gcsFont);
      for (const std::string& name : found->second) {
        TGlyphContainer* glyph = nullptr;
        EXPECT_TRUE(font.GlyphByName(name, glyph)) << name;
        named->Glyphs().Add(glyph);
      }
    }
    return named;
  };
  auto values = [&](const std::string& aNumber) {
    auto layers = std::make_unique<TGPOSValueLayers>(&set);
    if (const int advance = std::stoi(aNumber))
      layers->AddMaster(font.FontMasters().DefaultMaster())->Value().SetXAdvance(static_cast<int16_t>(advance));
    return layers;
  };
  auto word = [&]() { return p.Walker().NextCheckEOF(), p.Pivot(); };
  auto item = [&](int aInputs, int aOutputs) {
    auto rule = std::make_unique<TGSUBSimpleItem>(&set);
    for (int i = 0; i < aInputs; ++i) rule->Input().Add(glyphClass(word()->Value()));
    for (int i = 0; i < aOutputs; ++i) rule->Output().Add(glyphClass(word()->Value()));
    return rule;
  };
  TActiveLookupData& active = p.ActiveLookup();
  for (TFEAToken* op = p.Pivot(); op->Value() != "eof"; op = word()) {
    const std::string name = op->Value();
    if (name == "feat") {
      TFEAToken* tag = word();
      uint32_t tagValue = 0;
      EXPECT_TRUE(TryStringToLayoutTag(tag->Value(), tagValue));
      p.Provider().FeatureStart(tag, tagValue);
      p.ResetLookupFlags();
    } else if (name == "end") {
      p.CloseSubtable(active);
      p.CloseSubtable(p.HelperLookup());
      p.ClearActiveLookups();
      p.Provider().FeatureEnd();
    } else if (name == "lookup") {
      p.ClearActiveLookups();
      p.ResetLookupFlags();
      active.fLookupToken = op;
      active.fLookupLabel = word()->Value();
    } else if (name == "endlookup") {
      p.CloseSubtable(active);
      p.ClearActiveLookups();
    } else if (name == "pos" || name == "hpos") {
      TGlyphClass* target = glyphClass(word()->Value());
      auto layers = values(word()->Value());
      if (name == "pos") p.AddSingleRule(op, target, *layers);
      else p.AddHelperSingleRule(op, target, *layers);
    } else if (name == "pair" || name == "enum") {
      TGlyphClass* first = glyphClass(word()->Value());
      TGlyphClass* second = glyphClass(word()->Value());
      p.AddPairRule(op, first, second, *values("-10"), *values("0"), name == "enum");
    } else if (name == "sub" || name == "alt" || name == "hsub") {
      auto rule = item(1, 1);
      if (name == "alt") rule->SetFlags(TGSUBSimpleItemFlags{TGSUBSimpleItemFlag::sifMarkedAsAlternate});
      if (name == "hsub") p.AddHelperSimpleSubstitution(op, std::move(rule));
      else p.AddSimpleSubstitution(op, std::move(rule));
    } else if (name == "mult") {
      p.AddSimpleSubstitution(op, item(1, 2));
    } else if (name == "lig") {
      p.AddSimpleSubstitution(op, item(2, 1));
    } else if (name == "rsub") {
      p.ForceReverseChainLookup(active);
    } else if (name == "ctx") {
      const bool gsub = word()->Value() == "gsub";
      p.AddContextRule(std::make_unique<TContextRule>(&set),
                       gsub ? TLookupContextType::ctGSUB : TLookupContextType::ctGPOS);
    } else if (name == "subtable") {
      p.ParseSubtableBreak();
    } else {
      ADD_FAILURE() << "unknown word " << name;
    }
  }
  return Dump(set);
}

struct TCase {
  const char* Text;
  const char* Result;   // empty when the run raised
  const char* Reports;  // errors, warnings, hints in order
};

TEST(FEAPlacement, RulesIntoLookupsAndSubtables) {
  const TCase cases[] = {
      // A single then a ligature substitution: two lookups in a feature,
      // one in a named block.
      {"feat liga sub a b lig f i f_i end eof", "InlineLookup1 simple [1]\nInlineLookup2 simple [1]\n", ""},
      {"feat liga lookup L sub a b lig f i f_i endlookup end eof", "L simple [2]\n", ""},
      // Single and multiple share a lookup outside a block too.
      {"feat liga sub a b mult c d e end eof", "InlineLookup1 simple [2]\n", ""},
      {"feat liga lookup L sub a b alt c d endlookup end eof", "",
       "[Error] (1: 34): Syntax error: Lookup type different from previous rules in this lookup block\n"},
      {"feat liga sub a b sub a c end eof", "InlineLookup1 simple [1]\n",
       "[Warning] (1: 19): Unreachable entry due to duplicate input: a\n"},
      // Duplicate and overlapping single positionings.
      {"feat kern pos a 5 pos a 7 pos Kab 3 pos b 0 end eof", "InlineLookup1 single [3]\n",
       "[Warning] (1: 19): Ignore duplicate single \"a\"\n"
       "[Warning] (1: 27): Class overlap detected in single \"@Kab\", \"a\"\n"
       "[Warning] (1: 37): Empty single \"b\"\n"
       "[Warning] (1: 37): Class overlap detected in single \"b\", \"@Kab\"\n"},
      // Enumerated pairs, then a class pair: a new subtable with the hint;
      // glyph pairs never break.
      {"feat kern enum a v enum a w pair Kab Kvw end eof", "InlineLookup1 pair [2* 1]\n",
       "[Hint] (1: 29): A new subtable has been started\n"},
      {"feat kern pair a v pair Kab Kvw pair A V end eof", "InlineLookup1 pair [3]\n",
       "[Warning] (1: 20): Class overlap detected in first of pair \"@Kab\", \"a\"\n"},
      {"feat kern pair a v pair a v pair b Kvw pair Kbc w end eof", "InlineLookup1 pair [3]\n",
       "[Warning] (1: 20): Ignore duplicate pair \"a\", \"v\"\n"
       "[Warning] (1: 29): Class overlap detected in second of pair \"@Kvw\", \"v\"\n"
       "[Warning] (1: 40): Class overlap detected in first of pair \"@Kbc\", \"b\"\n"},
      // A class pair after enumerated pairs, then enumerated again: each
      // change of source breaks.
      {"feat kern enum a v pair KAV Kvw enum b w end eof", "InlineLookup1 pair [1* 1 1*]\n",
       "[Hint] (1: 20): A new subtable has been started\n[Hint] (1: 33): A new subtable has been started\n"},
      // Reverse chaining rules: one subtable each (left empty here, so the
      // last is useless when the feature ends).
      {"feat rlig rsub rsub end eof", "InlineLookup1 reverse [0 0]\n",
       "[Warning] (1: 16): Useless subtable statement\n"},
      // Subtable breaks: a second subtable between pairs; an empty one is
      // useless; first in a feature it is not allowed.
      {"feat kern pair a v subtable ; pair b w end eof", "InlineLookup1 pair [1 1]\n", ""},
      {"feat kern pair a v subtable ; end eof", "InlineLookup1 pair [1 0]\n",
       "[Warning] (1: 20): Useless subtable statement\n"},
      {"feat kern subtable ; pair a v end eof", "InlineLookup1 pair [1]\n",
       "[Warning] (1: 11): Subtable break not allowed here\n"},
      // A GSUB rule into a GPOS context placeholder: a new lookup outside a
      // block, an error inside.
      {"feat calt ctx gpos ctx gpos ctx gsub end eof", "InlineLookup1 ctx-gpos [2]\nInlineLookup2 ctx-gsub [1]\n", ""},
      {"feat calt lookup C ctx gpos ctx gsub endlookup end eof", "",
       "[Error] (1: 33): Syntax error: Lookup can not mix GSUB and GPOS\n"},
      // In-line rules: a repeated one is found again, a conflicting one
      // starts a new helper lookup; helper lookups join no feature.
      {"feat calt hsub a b hsub a b hsub a c hpos v 5 hpos v 5 hpos v 6 end eof",
       "InlineLookup1 simple [1]\nInlineLookup2 simple [1]\nInlineLookup3 single [1]\nInlineLookup4 single [1]\n",
       ""},
  };
  for (const TCase& c : cases) {
    test::TOpenedFont font;
    test::TFEARun run = test::RunFEAReader(*font, c.Text, RunScript);
    EXPECT_EQ(run.Result, c.Result) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
    // In-line lookups carry generated names once the parse is over.
    if (!run.Set) continue;
    for (int32_t i = 0; i < run.Set->Lookups().Count(); ++i)
      EXPECT_EQ(run.Set->Lookups()[i]->Name().find("___TMP_PRSR_"), std::string::npos) << c.Text;
  }
}

}  // namespace
}  // namespace vc
