/*
 * Checks the small helpers of the compiler framework without a compiler run or a font: how a
 * lookup's kind follows from its rules, how a context lookup answers for its table, how glyph
 * references are parsed, how features are compared as map keys, and which bits the options use.
 * The lookup tests build feature sets without a font and fill them by hand, with Rule supplying
 * rules of a wanted kind. The rest are mostly tables of inputs and expected answers.
 */
#include "featurelang/framework/otlf_compiler_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "featurelang/framework/otlf_compiler_options.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"

namespace vc {
namespace {

using S = TGSUBSimpleItemType;

// A rule of the given kind: input and output counts (classes left empty),
// or an alternate rule.
TGSUBSimpleItem* Rule(TOpenTypeFeatureSet& aSet, S aKind) {
  // The kind follows from the counts: 1 to 1 is single, 1 to 2 multiple, 2 to 1 ligature and 2 to
  // 2 invalid. An alternate rule also has the counts 1 to 1 and differs from a single one by its
  // flag. Null classes are enough because the glyphs play no part in this.
  auto* rule = new TGSUBSimpleItem(&aSet);
  int in = 1, out = 1;
  if (aKind == S::sitMultiple) out = 2;
  if (aKind == S::sitLigature) in = 2;
  if (aKind == S::sitInvalid) in = out = 2;
  for (int i = 0; i < in; ++i) rule->Input().Add(nullptr);
  for (int i = 0; i < out; ++i) rule->Output().Add(nullptr);
  if (aKind == S::sitAlternate) rule->SetFlags({TGSUBSimpleItemFlag::sifMarkedAsAlternate});
  EXPECT_EQ(rule->ItemType(), aKind);
  return rule;
}

// Single rules give way to another kind in either order, while two different kinds other than
// single make the lookup invalid. Subtables combine likewise: {ligature} and {single, ligature}
// both come out as ligature, so the lookup does too. An empty subtable counts as single, but a
// lookup without subtables is invalid.
TEST(CompilerLookup, DetermineItemTypeOverRulesAndSubtables) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<S>> Subtables;
    S Expected;
  };
  const std::vector<TCase> cases = {
      {"single, single, ligature", {{S::sitSingle, S::sitSingle, S::sitLigature}}, S::sitLigature},
      {"single then multiple", {{S::sitSingle, S::sitMultiple}}, S::sitMultiple},
      {"multiple then alternate", {{S::sitMultiple, S::sitAlternate}}, S::sitInvalid},
      {"ligature then single stays ligature", {{S::sitLigature, S::sitSingle}}, S::sitLigature},
      {"single fits alternate", {{S::sitAlternate, S::sitSingle, S::sitAlternate}}, S::sitAlternate},
      {"an invalid rule ends it", {{S::sitSingle, S::sitInvalid, S::sitSingle}}, S::sitInvalid},
      {"only singles", {{S::sitSingle}, {S::sitSingle}}, S::sitSingle},
      {"one empty subtable", {{}}, S::sitSingle},
      {"no subtables", {}, S::sitInvalid},
      {"empty subtable beside a multiple one", {{}, {S::sitMultiple}}, S::sitMultiple},
      {"subtables of different kinds", {{S::sitLigature}, {S::sitMultiple}}, S::sitInvalid},
      {"ligature subtables", {{S::sitLigature}, {S::sitSingle, S::sitLigature}}, S::sitLigature},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOpenTypeFeatureSet set(nullptr);
    TCompilerLookup lookup(&set);
    EXPECT_EQ(lookup.GetLookupKind(), lkUnknown);
    for (const std::vector<S>& rules : c.Subtables) {
      auto* sub = dynamic_cast<TCompilerLookupSub*>(lookup.AddSubTable());
      ASSERT_NE(sub, nullptr);
      for (S kind : rules) sub->Items().Add(Rule(set, kind));
    }
    EXPECT_EQ(lookup.DetermineItemType(), c.Expected);
  }
}

TEST(CompilerLookupContext, AnswersItsTableByItsContextType) {
  TOpenTypeFeatureSet set(nullptr);
  TCompilerLookupContext context(&set);
  EXPECT_EQ(context.LookupContextType(), TLookupContextType::ctUnknown);
  EXPECT_FALSE(context.IsGPOS());
  EXPECT_FALSE(context.IsGSUB());
  context.SetLookupContextType(TLookupContextType::ctGPOS);
  EXPECT_TRUE(context.IsGPOS());
  EXPECT_FALSE(context.IsGSUB());
  context.SetLookupContextType(TLookupContextType::ctGSUB);
  EXPECT_FALSE(context.IsGPOS());
  EXPECT_TRUE(context.IsGSUB());
  // Setting the context type decides the table but not the kind, which stays unknown.
  EXPECT_EQ(context.GetLookupKind(), lkUnknown);
}

TEST(GlyphReferences, TryParseGlyphIdAndUniName) {
  struct TIdCase {
    std::string Text;
    bool Ok;
    int32_t Id;
  };
  for (const TIdCase& c : std::vector<TIdCase>{{"65535", true, 65535},
                                               {"65536", false, -5},
                                               {"0", true, 0},
                                               {"007", true, 7},
                                               {"12a", false, -5},
                                               {"", false, -5},
                                               {"-1", false, -5},
                                               {"+1", false, -5},
                                               {"99999999999999999999", false, -5}}) {
    // The start value -5 shows that a failed parse leaves the output untouched. The accepted range
    // ends at 65535, leading zeros are allowed, and a sign is refused.
    int32_t id = -5;
    EXPECT_EQ(TryParseGlyphId(c.Text, id), c.Ok) << c.Text;
    EXPECT_EQ(id, c.Id) << c.Text;
  }
  struct TUniCase {
    std::string Text;
    bool Ok;
    int32_t Code;
  };
  for (const TUniCase& c : std::vector<TUniCase>{{"uni0041", true, 65},
                                                 {"UNI0041", true, 65},
                                                 {"Uni00e9", true, 0xE9},
                                                 {"uni1F600", true, 128512},
                                                 {"uni", false, -1},
                                                 {"uni0041.sc", false, -1},
                                                 {"uniXYZ", false, -1},
                                                 {"u0041", false, -1},
                                                 {"uniFFFFFFFF", false, -1},
                                                 {"uni7FFFFFFF", true, 0x7FFFFFFF}}) {
    // Here a failed parse does write its output: 99 must become -1, unlike with TryParseGlyphId.
    // The prefix matches in any letter case and the rest is read as hexadecimal, so uni1F600 gives
    // 128512; a value above 0x7FFFFFFF is refused.
    int32_t code = 99;
    EXPECT_EQ(TryParseUniName(c.Text, code), c.Ok) << c.Text;
    EXPECT_EQ(code, c.Code) << c.Text;
  }
}

TEST(FeatureComparer, EqualTagsAreDifferentKeys) {
  TOpenTypeFeatureSet set(nullptr);
  TOpenTypeFeature* a = set.AddFeature(MakeOTTag("liga"), false);
  TOpenTypeFeature* b = set.AddFeature(MakeOTTag("liga"), false);
  ASSERT_NE(a, b);
  // The comparer serves as both hash and equality of the map. It tells features apart by object,
  // so parameters of two features that share the tag "liga" do not overwrite each other.
  std::unordered_map<const TOpenTypeFeature*, int, TTOpenTypeFeatureEqualityComparer,
                     TTOpenTypeFeatureEqualityComparer>
      params;
  params[a] = 1;
  params[b] = 2;
  EXPECT_EQ(params.size(), 2u);
  EXPECT_EQ(params[a], 1);
  EXPECT_TRUE(TTOpenTypeFeatureEqualityComparer{}(a, a));
  EXPECT_FALSE(TTOpenTypeFeatureEqualityComparer{}(a, b));
}

TEST(CompilerOptions, BitPositionsAndDefault) {
  // An option's value is one bit at its position: 2 is bit 1, 256 is bit 8, and the default 240 is
  // bits 4 to 7 together.
  EXPECT_EQ(kDefaultOTLFCompilerOptions.Bits(), 240u);
  EXPECT_EQ(TOTLFCompilerOptions{TOTLFCompilerOption::loMissingGlyphIsWarning}.Bits(), 2u);
  EXPECT_EQ(TOTLFCompilerOptions{TOTLFCompilerOption::loGlyphNamesToFont}.Bits(), 256u);
  EXPECT_EQ(static_cast<int>(TOpenTypeCompilerType::dcVOLT), 2);
}

}  // namespace
}  // namespace vc
