/*
 * Runs the lookup resolution and ordering passes of the parser base on feature sets built by hand,
 * without parsing text. TFixture adds lookups, placeholders and context calls, and attaches
 * compiler data whose tokens carry chosen positions. Run then executes ProcessUnknownLookups, and
 * the tests compare the captured messages and the "name:kind" list from Lookups with expected
 * strings. The set must be complete before Run, because the passes read the placeholders' types,
 * rules and calls from it.
 */
#include "featurelang/framework/otlf_parser_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "support/message_capture.h"
#include "support/test_language.h"

namespace vc {
namespace {

using test::TTestToken;
using S = TGSUBSimpleItemType;

// The resolution passes over a set built by hand, as a language parser
// leaves it: placeholders with compiler data at test tokens.
class TResolver : public TAbstractOTLFParser<> {
public:
  // There is no token stream here, so the positions in messages come from the tokens in the
  // compiler data.
  TAbstractToken* GetCurrentToken() const override { return nullptr; }
  TResolver(TParserErrorHandlerBase& aErrors, TCompilerDataRegistry& aData, TOpenTypeFeatureSet& aSet)
      : TAbstractOTLFParser(aErrors, aData) {
    fFeatureSet = &aSet;
  }
  std::vector<std::string>& Order() { return fLookupOrderList; }
};

// Members are constructed in declaration order and later ones bind to earlier ones: Output to
// Options, Errors to Output, Resolver to Errors, Data and Set. Keep that order when adding or
// moving members.
struct TFixture {
  TOpenTypeFeatureSet Set{nullptr};
  TBaseCompilerOptions Options = kDefaultBaseCompilerOptions;
  TCompilerOutput<TTestToken> Output{Options};
  test::TMessageCapture Capture;
  TParserErrorHandler<TTestToken> Errors{Output};
  TCompilerDataRegistry Data;
  TResolver Resolver{Errors, Data, Set};
  // Owns the tokens the compiler data points to; unique_ptr keeps their addresses fixed when the
  // vector grows.
  std::vector<std::unique_ptr<TTestToken>> Tokens;

  TFixture() { Output.SetOnMessage(Capture.Handler()); }

  TTestToken* Token(int aLine, int aCol) {
    Tokens.push_back(std::make_unique<TTestToken>(aLine, aCol));
    return Tokens.back().get();
  }
  template <class L>
  L* Add(const std::string& aName, int aLine = 1) {
    auto* lookup = dynamic_cast<L*>(Set.AddLookup(&L::New));
    lookup->SetName(aName);
    // The two tokens differ in column, so an expected message shows which one was reported: (7: 2)
    // is the attached token, (4: 9) the declaration token.
    TCompilerData<TTestToken>* data = Data.Attach(lookup, Token(aLine, 2), TCompilerDataState::udsReference);
    data->SetDeclToken(Token(aLine, 9));
    return lookup;
  }
  // Makes one subtable per inner vector and one rule per entry. {{sitSingle}, {sitMultiple}} gives
  // sub1 with a one-to-one rule and sub2 with a one-to-two rule.
  TCompilerLookup* Placeholder(const std::string& aName, TCompilerLookupType aType,
                               std::vector<std::vector<S>> aSubtables = {}, int aLine = 1) {
    auto* p = Add<TCompilerLookup>(aName, aLine);
    p->SetCompilerLookupType(aType);
    int n = 0;
    for (const std::vector<S>& rules : aSubtables) {
      auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(p->AddSubTable("sub" + std::to_string(++n)));
      for (S kind : rules) {
        auto* rule = new TGSUBSimpleItem(&Set);
        // Null entries are enough, because the counts give the rule its shape: 1 input and 1
        // output for single, 2 and 1 for ligature, 1 and 2 for multiple.
        rule->Input().Add(nullptr);
        if (kind == S::sitLigature) rule->Input().Add(nullptr);
        rule->Output().Add(nullptr);
        if (kind == S::sitMultiple) rule->Output().Add(nullptr);
        sub->Items().Add(rule);
      }
    }
    return p;
  }
  // A context rule in a subtable of aContext calling the given lookups.
  void Calls(TAbstractFeatureSetLookup* aContext, std::vector<TAbstractFeatureSetLookup*> aCalled, int aLine = 5) {
    // Later calls for the same context reuse its first subtable, so three calls leave one subtable
    // with three rules. The reverse chaining test depends on this.
    auto* sub = aContext->SubTables().Count() ? aContext->SubTables()[0] : aContext->AddSubTable("ctx");
    auto* contextSub = dynamic_cast<TAbstractContextBaseLookupSub*>(sub);
    auto* rule = new TContextRule(&Set);
    rule->Input().Add(nullptr);
    for (TAbstractFeatureSetLookup* called : aCalled) {
      auto* call = new TContextSubstTable(&Set);
      call->SetTable(called);
      rule->SubstTables().Add(call);
    }
    contextSub->Rules().Add(rule);
    // The rule has its own data at column 3, so an error can point at the calling rule; the mixed
    // case expects (8: 3).
    Data.Attach(rule, Token(aLine, 3), TCompilerDataState::udsReference);
  }
  TCompilerLookupContext* Context(const std::string& aName, TLookupContextType aType = TLookupContextType::ctUnknown) {
    auto* c = Add<TCompilerLookupContext>(aName);
    c->SetLookupContextType(aType);
    return c;
  }
  // "name:kind" per lookup in list order.
  std::string Lookups() const {
    std::string out;
    // Kinds print as numbers: a TGPOSSingleLookup shows as 1, a TGSUBSingleLookup as 11, and a
    // placeholder left unresolved as 0.
    for (const TAbstractFeatureSetLookup* l : Set.Lookups())
      out += (out.empty() ? "" : " ") + l->Name() + ":" + std::to_string(l->GetLookupKind());
    return out;
  }
  // The syntax error of a resolution run, or "" when none.
  std::string Run() {
    // The exception can be dropped because its text has reached Capture, and the tests still
    // inspect the set the failed run left behind.
    try {
      Resolver.ProcessUnknownLookups();
    } catch (const EParserException&) {
    }
    return Capture.Lines();
  }
};

TEST(PlaceholderResolution, SimpleSubstitutionPlaceholders) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<S>> Rules;
    std::string Lookups;
    std::string Messages;
  };
  // The type must fit the rules of all subtables together. One-to-one rules also fit a ligature or
  // multiple substitution, so mixing them in gives 14 or 12. Multiple and ligature rules share no
  // type, which raises the error and leaves p at 0.
  const std::vector<TCase> cases = {
      {"single only", {{S::sitSingle}, {S::sitSingle, S::sitSingle}}, "before:1 p:11 after:11", ""},
      {"single and ligature", {{S::sitSingle, S::sitLigature}}, "before:1 p:14 after:11", ""},
      {"multiple", {{S::sitSingle}, {S::sitMultiple}}, "before:1 p:12 after:11", ""},
      {"multiple and ligature", {{S::sitMultiple}, {S::sitLigature}}, "before:1 p:0 after:11",
       "[Error] (4: 9): Syntax error: Unknown GSUB lookuptype\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFixture f;
    f.Add<TGPOSSingleLookup>("before");
    TCompilerLookup* p = f.Placeholder("p", TCompilerLookupType::cltSimpleGSUB, c.Rules, 4);
    f.Add<TGSUBSingleLookup>("after");
    TOpenTypeFeature* feature = f.Set.AddFeature(MakeOTTag("ccmp"), false);
    feature->Lookups().Add(p);
    EXPECT_EQ(f.Run(), c.Messages);
    EXPECT_EQ(f.Lookups(), c.Lookups);
    if (!c.Messages.empty()) continue;
    // The concrete lookup stands where the placeholder stood, in the list and
    // in the feature, with its subtables, their names, rules and data.
    TAbstractFeatureSetLookup* resolved = f.Set.Lookups()[1];
    EXPECT_EQ(feature->Lookups().Count(), 1);
    EXPECT_EQ(feature->Lookups()[0], resolved);
    ASSERT_EQ(resolved->SubTables().Count(), static_cast<int>(c.Rules.size()));
    for (int i = 0; i < resolved->SubTables().Count(); ++i) {
      EXPECT_EQ(resolved->SubTables()[i]->Name(), "sub" + std::to_string(i + 1));
      EXPECT_EQ(resolved->SubTables()[i]->GetItemCount(), static_cast<int>(c.Rules[i].size()));
    }
    auto* data = dynamic_cast<TCompilerData<TTestToken>*>(resolved->UserData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DeclToken()->Line(), 4);
    EXPECT_EQ(data->SetObject(), resolved);
  }
}

// A cltEmpty placeholder vanishes from list and feature without a message. One still marked as a
// reference stops the run, reported at the token that referred to it.
TEST(PlaceholderResolution, EmptyAndUndeclaredPlaceholders) {
  {
    TFixture f;
    TCompilerLookup* empty = f.Placeholder("empty", TCompilerLookupType::cltEmpty);
    f.Add<TGSUBSingleLookup>("kept");
    TOpenTypeFeature* feature = f.Set.AddFeature(MakeOTTag("liga"), false);
    feature->Lookups().Add(empty);
    EXPECT_EQ(f.Run(), "");
    EXPECT_EQ(f.Lookups(), "kept:11");
    EXPECT_EQ(feature->Lookups().Count(), 0);
  }
  for (TCompilerLookupType type : {TCompilerLookupType::cltReference, TCompilerLookupType::cltContextRef}) {
    TFixture f;
    f.Placeholder("missing", type, {}, 7);
    EXPECT_EQ(f.Run(), "[Error] (7: 2): Syntax error: Undeclared lookup \"missing\"\n");
  }
}

// A context becomes 5 when its calls lead to GPOS and 15 when they lead to GSUB. If they decide
// nothing, because there are none or they only form a cycle, the result is 15.
TEST(PlaceholderResolution, ContextPlaceholdersTakeTheSideOfWhatTheyCall) {
  struct TCase {
    const char* Name;
    std::function<void(TFixture&)> Build;
    std::string Lookups;
    std::string Messages;
  };
  const std::vector<TCase> cases = {
      {"calls GPOS",
       [](TFixture& f) {
         TCompilerLookupContext* ctx = f.Context("ctx");
         f.Calls(ctx, {f.Add<TGPOSSingleLookup>("pos")});
       },
       "ctx:5 pos:1", ""},
      {"calls GSUB",
       [](TFixture& f) {
         TCompilerLookupContext* ctx = f.Context("ctx");
         f.Calls(ctx, {f.Add<TGSUBSingleLookup>("sub")});
       },
       "ctx:15 sub:11", ""},
      {"calls a simple placeholder (GSUB)",
       [](TFixture& f) {
         TCompilerLookupContext* ctx = f.Context("ctx");
         f.Calls(ctx, {f.Placeholder("simple", TCompilerLookupType::cltSimpleGSUB, {{S::sitSingle}})});
       },
       "ctx:15 simple:11", ""},
      {"calls nothing", [](TFixture& f) { f.Calls(f.Context("ctx"), {}); }, "ctx:15", ""},
      {"calls a decided context placeholder",
       [](TFixture& f) {
         TCompilerLookupContext* inner = f.Context("inner", TLookupContextType::ctGPOS);
         f.Calls(inner, {f.Add<TGPOSSingleLookup>("pos")});
         // outer calls no positioning lookup directly; its side comes through inner, which was set
         // to ctGPOS.
         TCompilerLookupContext* outer = f.Context("outer");
         f.Calls(outer, {inner});
       },
       "inner:5 pos:1 outer:5", ""},
      {"two calling each other", [](TFixture& f) {
         // Following the calls leads from a to b and back to a, so resolution has to end without
         // either one supplying a side.
         TCompilerLookupContext* a = f.Context("a");
         TCompilerLookupContext* b = f.Context("b");
         f.Calls(a, {b});
         f.Calls(b, {a});
       },
       "a:15 b:15", ""},
      {"calls itself", [](TFixture& f) {
         TCompilerLookupContext* a = f.Context("a");
         f.Calls(a, {a});
       },
       "a:15", ""},
      {"calls both sides", [](TFixture& f) {
         // Calls to both sides in one rule are an error at that rule, and ctx keeps kind 0.
         TCompilerLookupContext* ctx = f.Context("ctx");
         TGSUBSingleLookup* sub = f.Add<TGSUBSingleLookup>("sub");
         f.Calls(ctx, {sub, f.Add<TGPOSSingleLookup>("pos")}, 8);
       },
       "ctx:0 sub:11 pos:1", "[Error] (8: 3): Syntax error: Cannot mix GPOS and GSUB lookup table references\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFixture f;
    c.Build(f);
    EXPECT_EQ(f.Run(), c.Messages);
    EXPECT_EQ(f.Lookups(), c.Lookups);
  }
}

TEST(PlaceholderResolution, ResolvedContextsKeepTheirCallsAndTheirCallers) {
  TFixture f;
  TGSUBSingleLookup* target = f.Add<TGSUBSingleLookup>("target");
  TCompilerLookupContext* inner = f.Context("inner");
  f.Calls(inner, {target});
  // A concrete context lookup calling the placeholder.
  auto* caller = f.Add<TGSUBChainedContextLookup>("caller");
  // caller is concrete from the start, yet its rule points at the placeholder inner. That pointer
  // must move to the replacement, or it would refer to a lookup no longer in the set.
  f.Calls(caller, {inner});
  EXPECT_EQ(f.Run(), "");
  EXPECT_EQ(f.Lookups(), "target:11 inner:15 caller:15");
  TAbstractFeatureSetLookup* resolved = f.Set.Lookups()[1];
  const auto* callerSub = dynamic_cast<const TAbstractContextBaseLookupSub*>(caller->SubTables()[0]);
  EXPECT_EQ(callerSub->Rules()[0]->SubstTables()[0]->Table(), resolved);
  const auto* resolvedSub = dynamic_cast<const TAbstractContextBaseLookupSub*>(resolved->SubTables()[0]);
  ASSERT_NE(resolvedSub, nullptr);
  EXPECT_EQ(resolvedSub->Name(), "ctx");
  EXPECT_EQ(resolvedSub->Rules()[0]->SubstTables()[0]->Table(), target);
}

TEST(PlaceholderResolution, AReverseChainingDefinitionGetsOneSubtablePerRule) {
  TFixture f;
  TGSUBSingleLookup* single = f.Add<TGSUBSingleLookup>("single");
  TCompilerLookupContext* reverse = f.Context("reverse", TLookupContextType::ctGSUB);
  reverse->SetParserIsReverse(true);
  // The three rules share one subtable of the placeholder. A reverse chaining subtable holds a
  // single rule, so resolution has to split them.
  for (int i = 0; i < 3; ++i) f.Calls(reverse, {single});
  EXPECT_EQ(f.Run(), "");
  EXPECT_EQ(f.Lookups(), "single:11 reverse:17");
  TAbstractFeatureSetLookup* resolved = f.Set.Lookups()[1];
  ASSERT_EQ(resolved->SubTables().Count(), 3);
  for (TAbstractFeatureSetLookupSub* sub : resolved->SubTables()) {
    auto* rev = dynamic_cast<TGSUBRevChainingContextLookupSub*>(sub);
    ASSERT_NE(rev, nullptr);
    ASSERT_EQ(rev->Rule().SubstTables().Count(), 1);
    EXPECT_EQ(rev->Rule().SubstTables()[0]->Table(), single);
  }
}

TEST(LookupOrder, DefinedLookupsComeFirstInOrderOfDefinition) {
  struct TCase {
    std::vector<std::string> Existing;
    std::vector<std::string> Order;
    std::string Expected;
  };
  // The second case shows lookups being exchanged, not shifted: from A x B C, putting C first
  // gives C x B A, then putting A second gives C A B x. Shifting would end in C A x B. A name
  // without a lookup takes up no place.
  const std::vector<TCase> cases = {
      {{"A", "B"}, {"B", "A"}, "B:11 A:11"},
      {{"A", "x", "B", "C"}, {"C", "A"}, "C:11 A:11 B:11 x:11"},
      {{"A", "B"}, {"missing", "B"}, "B:11 A:11"},
      {{"A", "B", "C"}, {}, "A:11 B:11 C:11"},
      {{"A"}, {"A", "A", "A"}, "A:11"},
  };
  for (const TCase& c : cases) {
    TFixture f;
    for (const std::string& name : c.Existing) f.Add<TGSUBSingleLookup>(name);
    f.Resolver.Order() = c.Order;
    f.Resolver.ApplyLookupOrder();
    EXPECT_EQ(f.Lookups(), c.Expected);
  }
}

TEST(CompilerData, MissingDataIsAnInternalError) {
  TFixture f;
  // Never passed to Data.Attach, so it has a name but no compiler data.
  TGSUBSingleLookup lookup(&f.Set);
  lookup.SetName("bare");
  EXPECT_THROW(f.Resolver.GetCompilerData(nullptr), EInternalParserError);
  try {
    f.Resolver.GetCompilerData(&lookup);
    FAIL();
  } catch (const EInternalParserError& e) {
    // The match stops at "0x" because the address after it can differ between runs.
    EXPECT_NE(e.Message().find("GetCompilerData: Data not assigned to object \"bare(TGSUBSingleLookup)\" at \"0x"),
              std::string::npos)
        << e.Message();
  }
}

}  // namespace
}  // namespace vc
