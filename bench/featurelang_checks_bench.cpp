// The passes a whole-set compile runs after the language's parse, over a
// generated set as a big feature text leaves it: 3,000 lookups (2,999 single
// substitutions, a third of them equal to an earlier one, and one pair
// lookup of 200,000 class pairs in 40 class subtables, each sharing a few
// glyphs with the one before, so that 39 rows of 100 pairs are unreachable),
// 6,000 declared glyph classes over 21,000 glyphs, 20 features of 150
// lookups each in one language system, every object with compiler data and
// the lookup order given in reverse. One run per pass, in seconds (CPU):
//   order_s      placeholder resolution and lookup order
//   scripts_s    CheckScripts       features_s  CheckFeatures
//   params_s     CheckFeatureParams lookups_s   CheckLookups (pair
//                post-processing, identical lookups, names)
//   classes_s    CheckGlyphClasses  total_s     all of them
//   messages     messages the passes reported
// No peer does this work.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "featurelang/framework/otlf_parser_base.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "../tests/featurelang/support/test_font.h"
#include "../tests/featurelang/support/test_language.h"

namespace {

using vc::test::TTestToken;

class TPasses : public vc::TAbstractOTLFParser<> {
public:
  TPasses(vc::TParserErrorHandlerBase& aErrors, vc::TCompilerDataRegistry& aData, vc::TOpenTypeFeatureSet& aSet)
      : TAbstractOTLFParser(aErrors, aData) {
    fFeatureSet = &aSet;
  }
  vc::TAbstractToken* GetCurrentToken() const override { return nullptr; }
  std::vector<std::string>& Order() { return fLookupOrderList; }
};

constexpr int kGlyphs = 21000;
constexpr int kLookups = 3000;
constexpr int kPairSubtables = 40;
constexpr int kFirstClasses = 50;
constexpr int kSecondClasses = 100;  // 50 x 100 = 5,000 pairs a subtable

struct TGenerated {
  vc::test::TTestFont Font{kGlyphs};
  vc::TBaseCompilerOptions Options = vc::kDefaultBaseCompilerOptions;
  vc::TCompilerOutput<TTestToken> Output{Options};
  vc::TParserErrorHandler<TTestToken> Errors{Output};
  vc::TCompilerDataRegistry Data;
  std::vector<std::unique_ptr<TTestToken>> Tokens;
  std::unique_ptr<TPasses> Passes;
  int Messages = 0;

  vc::TOpenTypeFeatureSet& Set() { return Font->FeatureSet(); }
  TTestToken* Token() {
    Tokens.push_back(std::make_unique<TTestToken>(static_cast<int>(Tokens.size() + 1), 1));
    return Tokens.back().get();
  }
  template <class O>
  O* Declared(O* aObject) {
    Data.Attach(aObject, Token(), vc::TCompilerDataState::udsDeclared)->SetRefToken(Token());
    return aObject;
  }
  vc::TGlyphClass* Class(const std::string& aName, int aFirst, int aCount) {
    std::unique_ptr<vc::TGlyphClass> c = Set().GlyphClasses().AddGlyphClass(vc::TGlyphClassSource::gcsUser, aName);
    for (int i = 0; i < aCount; ++i) c->Glyphs().Add(Font->Items((aFirst + i) % kGlyphs));
    vc::TGlyphClass* result = c.get();
    Set().GlyphClasses().Add(c.release());
    return Declared(result);
  }

  TGenerated() {
    Output.SetOnMessage([this](auto&&...) { ++Messages; });
    Passes = std::make_unique<TPasses>(Errors, Data, Set());
    vc::TOpenTypeFeatureSet& set = Set();
    set.BeginUpdate();
    std::vector<vc::TAbstractFeatureSetLookup*> lookups;
    for (int l = 0; l + 1 < kLookups; ++l) {
      auto* lookup = Declared(set.AddLookup(vc::lkGSUBSingle));
      lookup->SetName("single" + std::to_string(l));
      auto* sub = dynamic_cast<vc::TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable("s"));
      const int base = (l % 3 == 2 ? l - 1 : l) * 3;  // every third equals the one before
      for (int r = 0; r < 3; ++r) {
        auto* rule = new vc::TGSUBSimpleItem(&set);
        rule->Input().Add(set.GlyphClasses().ForceByGlyphId((base + r) % kGlyphs));
        rule->Output().Add(set.GlyphClasses().ForceByGlyphId((base + r + 7) % kGlyphs));
        sub->Items().Add(rule);
      }
      lookups.push_back(lookup);
    }
    auto* kern = Declared(dynamic_cast<vc::TGPOSPairLookup*>(set.AddLookup(vc::lkGPOSPairAdjustment)));
    kern->SetName("kern_pairs");
    lookups.push_back(kern);
    vc::TFontMaster* master = Font->FontMasters().DefaultMaster();
    for (int s = 0; s < kPairSubtables; ++s) {
      auto* sub = dynamic_cast<vc::TGPOSPairLookupSub*>(kern->AddSubTable("k" + std::to_string(s)));
      std::vector<vc::TGlyphClass*> firsts, seconds;
      // 10 glyphs a first class, each subtable its own 500 glyphs, but the
      // first class takes 5 of the previous subtable's: its row of pairs is
      // unreachable there.
      for (int c = 0; c < kFirstClasses; ++c)
        firsts.push_back(
            Class("L" + std::to_string(s) + "_" + std::to_string(c), s * 500 + c * 10 - 5 * (c == 0 && s > 0), 10));
      for (int c = 0; c < kSecondClasses; ++c)
        seconds.push_back(Class("R" + std::to_string(s) + "_" + std::to_string(c), 20000 + c * 8, 8));
      for (int f = 0; f < kFirstClasses; ++f)
        for (int r = 0; r < kSecondClasses; ++r) {
          auto* pair = new vc::TGPOSPair(&set, firsts[size_t(f)], seconds[size_t(r)]);
          pair->LayersFirst().ForceMaster(master, false)->Value().SetXAdvance(static_cast<int16_t>(-(f + r) % 90 - 1));
          sub->Items().Add(pair);
          Declared(pair);
        }
    }
    vc::TOpenTypeFeatureScript* script = Declared(set.AddScript(vc::MakeOTTag("latn")));
    vc::TOpenTypeFeatureLanguage* language = Declared(set.AddLanguage(script, vc::MakeOTTag("dflt")));
    for (int f = 0; f < 20; ++f) {
      const std::string tag = "ss" + std::string(f < 9 ? "0" : "") + std::to_string(f + 1);
      vc::TOpenTypeFeature* feature = Declared(set.AddFeature(vc::MakeOTTag(tag), false));
      feature->SetName(tag);
      for (int l = 0; l < 150; ++l) feature->Lookups().Add(lookups[size_t(f * 150 + l)]);
      language->Features().Add(feature);
    }
    for (vc::TGlyphClass* c : set.GlyphClasses())
      if (!c->UserData()) Declared(c);
    for (int l = kLookups - 1; l >= 0; --l) Passes->Order().push_back(lookups[size_t(l)]->Name());
    set.EndUpdate();
  }
  ~TGenerated() {
    Passes.reset();
    Data.DetachAll();
  }
};

template <class F>
double Timed(F aPass) {
  const double start = vc::bench::CpuSeconds();
  aPass();
  return vc::bench::CpuSeconds() - start;
}

void BM_FeatureSetChecks(benchmark::State& state) {
  for (auto _ : state) {
    TGenerated g;
    vc::TOpenTypeFeatureSet& set = g.Set();
    set.BeginUpdate();
    const double order = Timed([&] {
      g.Passes->ProcessUnknownLookups();
      g.Passes->ApplyLookupOrder();
    });
    const double scripts = Timed([&] { g.Passes->CheckScripts(); });
    const double features = Timed([&] { g.Passes->CheckFeatures(); });
    const double params = Timed([&] { g.Passes->CheckFeatureParams(); });
    const double lookups = Timed([&] { g.Passes->CheckLookups(); });
    const double classes = Timed([&] { g.Passes->CheckGlyphClasses(); });
    set.EndUpdate();
    const double total = order + scripts + features + params + lookups + classes;
    state.counters["order_s"] = order;
    state.counters["scripts_s"] = scripts;
    state.counters["features_s"] = features;
    state.counters["params_s"] = params;
    state.counters["lookups_s"] = lookups;
    state.counters["classes_s"] = classes;
    state.counters["total_s"] = total;
    state.counters["messages"] = g.Messages;
    std::printf("checks over %d lookups, %d pairs, %d classes: order %.3f s, scripts %.3f s, features %.3f s, "
                "params %.3f s, lookups %.3f s, classes %.3f s, total %.3f s (%d messages)\n",
                set.Lookups().Count(), kPairSubtables * kFirstClasses * kSecondClasses, set.GlyphClasses().Count(),
                order, scripts, features, params, lookups, classes, total, g.Messages);
  }
}
BENCHMARK(BM_FeatureSetChecks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
