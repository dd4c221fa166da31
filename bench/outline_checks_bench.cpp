// The outline checks of a glyph layer (all fifteen issue lists, computed
// together) for every glyph of DejaVu Sans and of Inter's default instance,
// decomposed. bench/peers/outline_checks_fontforge.py times FontForge's
// validate(True) on the same glyphs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "outline/glyph_layer_new.h"
#include "outline/outline_issues.h"
#include "../tests/support/oracle.h"

namespace {

struct TFontLayers {
  std::vector<std::unique_ptr<vc::TGlyphLayerMaster>> Layers;
};

// One layer per glyph, filled from the glyph dump of the test oracle
// (cached in the build folder after the first run).
const TFontLayers& Layers(const std::string& aFont) {
  static std::map<std::string, std::unique_ptr<TFontLayers>> cache;
  auto& slot = cache[aFont];
  if (slot) return *slot;
  slot = std::make_unique<TFontLayers>();
  if (!std::filesystem::exists(aFont)) return *slot;
  const auto result = vc::testing::RunOracleCached("outline/oracle/outline_checks.py", {"glyphs", aFont});
  if (result.Status != 0) return *slot;
  const nlohmann::json doc = nlohmann::json::parse(result.Output);
  const auto kind = doc["kind"] == "c" ? vc::TBezierCurve::bcCubicCFF : vc::TBezierCurve::bcQuadraticTTF;
  for (const auto& g : doc["glyphs"]) {
    auto layer = std::make_unique<vc::TGlyphLayerMaster>(nullptr, nullptr);
    for (const auto& contour : g["c"]) {
      auto c = std::make_unique<vc::TContour>(kind);
      for (const auto& p : contour) c->AddNewPointDouble(p[0].get<double>(), p[1].get<double>(), p[2].get<bool>());
      layer->Outline().Elements().AddPath(std::move(c));
    }
    slot->Layers.push_back(std::move(layer));
  }
  return *slot;
}

void ValidateAll(benchmark::State& state, const std::string& aFont) {
  const TFontLayers& font = Layers(aFont);
  if (font.Layers.empty()) {
    state.SkipWithError("font or oracle not available");
    return;
  }
  for (auto _ : state) {
    for (const auto& layer : font.Layers) {
      layer->Issues().Invalidate();
      benchmark::DoNotOptimize(layer->Issues().IntersectingElements().Count());
    }
  }
  state.counters["glyphs"] = static_cast<double>(font.Layers.size());
}

void BM_OutlineIssues_DejaVuSans(benchmark::State& state) {
  ValidateAll(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}
BENCHMARK(BM_OutlineIssues_DejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OutlineIssues_InterDefault(benchmark::State& state) {
  ValidateAll(state, "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");
}
BENCHMARK(BM_OutlineIssues_InterDefault)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
