// Rule placement of the feature-file parser: rules handed to the placement
// operations one call each, as the rule statements hand them over, over a
// 3,000-glyph font (g0 ... g2999), beside fontTools' feature-file builder
// placing the same rules (bench/peers/fealib_placement.py) in the same run.
// Kinds (the first argument), with the rule count second:
//   0 pairs      glyph pairs over g0-g1499, every twentieth rule a class
//                pair over classes of 15 glyphs from g1500 on
//   1 ligatures  two glyphs to one
//   2 inline     single substitutions written inside contextual rules, each
//                with its context rule (feaLib's time grows faster than the
//                square of the count here: it meets us at 500 rules, and
//                20,000 run without it)
// Both sides time the rule calls alone (font, classes and parser made
// outside). Counters are those of bench_paired_runs.h, and rules_per_s.
// Linear growth shows as pairs/200000 within four times pairs/50000.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "featurelang/fea/fea_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_gposvalues.h"
#include "../tests/featurelang/support/fea_harness.h"
#include "../tests/featurelang/support/test_font.h"

namespace {

constexpr int kGlyphs = 3000;
const char* const kKinds[] = {"pairs", "ligatures", "inline"};

vc::bench::TSeconds PlaceOnce(int aKind, int aCount) {
  vc::test::TTestFont font(kGlyphs);
  vc::bench::TSeconds seconds;
  vc::test::RunFEAReader(*font, "x", [&](vc::test::TFEAHarnessParser& p) {
    vc::TOpenTypeFeatureSet& set = p.Set();
    std::vector<vc::TGlyphClass*> glyph(kGlyphs);
    for (int i = 0; i < kGlyphs; ++i) glyph[i] = set.GlyphClasses().ForceByGlyph(font->Items(i));
    std::vector<vc::TGlyphClass*> classes;
    for (int c = 0; aKind == 0 && c < 100; ++c) {
      vc::TGlyphClass* named = set.GlyphClasses().ForceByName("k" + std::to_string(c));
      p.DeclareObject(named, p.Pivot());
      named->SetSource(vc::TGlyphClassSource::gcsFont);
      for (int k = 0; k < 15; ++k) named->Glyphs().Add(font->Items(1500 + 15 * c + k));
      classes.push_back(named);
    }
    vc::TGPOSValueLayers value(&set), none(&set);
    value.AddMaster(font->FontMasters().DefaultMaster())->Value().SetXAdvance(-10);
    auto rule = [&](std::initializer_list<vc::TGlyphClass*> aInput, vc::TGlyphClass* aOutput) {
      auto item = std::make_unique<vc::TGSUBSimpleItem>(&set);
      for (vc::TGlyphClass* c : aInput) item->Input().Add(c);
      item->Output().Add(aOutput);
      return item;
    };
    const uint32_t tags[] = {vc::MakeOTTag("kern"), vc::MakeOTTag("liga"), vc::MakeOTTag("calt")};
    vc::TFEAToken* token = p.Pivot();
    seconds = vc::bench::TimeOnce([&] {
      p.Provider().FeatureStart(token, tags[aKind]);
      int glyphPairs = 0;
      for (int i = 0; i < aCount; ++i) {
        if (aKind == 0 && i % 20 == 19) {
          const int j = i / 20;
          p.AddPairRule(token, classes[j % 100], classes[(j / 100) % 100], value, none, false);
        } else if (aKind == 0) {
          p.AddPairRule(token, glyph[glyphPairs / 1500], glyph[glyphPairs % 1500], value, none, false);
          ++glyphPairs;
        } else if (aKind == 1) {
          p.AddSimpleSubstitution(token, rule({glyph[i / 1500], glyph[i % 1500]}, glyph[1500 + i % 1500]));
        } else {
          p.AddHelperSimpleSubstitution(token, rule({glyph[i % kGlyphs]}, glyph[(7 * i + 1) % kGlyphs]));
          p.AddContextRule(std::make_unique<vc::TContextRule>(&set), vc::TLookupContextType::ctGSUB);
        }
      }
      p.CloseSubtable(p.ActiveLookup());
      p.ClearActiveLookups();
      p.Provider().FeatureEnd();
    });
    return std::string();
  });
  return seconds;
}

void BM_FEAPlacement(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  vc::bench::TPairedRuns runs(
      "^BM_FEAPlacement/" + std::to_string(kind) + "/" + std::to_string(count) + "/",
      [&] { return PlaceOnce(kind, count); });
  const bool withPeer = kind != 2 || count <= 500;
  const auto peer = withPeer ? vc::bench::PeerScript("fealib_placement.py", {kKinds[kind], std::to_string(count), "2"})
                             : std::vector<std::string>();
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetLabel(kKinds[kind]);
  runs.Report(state);
  state.counters["rules_per_s"] = count / state.counters["wall_s"];
}
BENCHMARK(BM_FEAPlacement)
    ->Args({0, 50000})
    ->Args({0, 200000})
    ->Args({1, 50000})
    ->Args({2, 500})
    ->Args({2, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
