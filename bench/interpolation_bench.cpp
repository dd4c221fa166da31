// Interpolating Inter from six master layers per glyph: the masters (wght
// 100, 400, 900 x slnt 0, -10) are computed from Inter's own gvar records,
// then every glyph's interpolator is prepared and the whole font generated
// at 20 locations. The same run times fontTools drawing every glyph at 5 of
// those locations (bench/peers/interpolation_peer.py) and reports:
//   per_instance_ms   our CPU time for one location (every glyph), the
//                     fastest pass over the 20
//   fonttools_ms      fontTools' CPU time for one location (mean of 5)
//   fonttools_ratio   fontTools' time / ours (higher is better for us)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "bench_cpu_time.h"
#include "../tests/variation/tuple_variations_fixture.h"
#include "outline/glyph_layers.h"
#include "variation/font_masters.h"
#include "variation/interpolators.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace {

using namespace vc;
using vc::testing::TGvarWalk;
using vc::testing::TOracleGlyph;
using vc::testing::TPlainVarOutline;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
const std::vector<TVarTuple> kMasters = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}};

struct TInterMasters {
  TVariationAxes Axes;
  std::unique_ptr<TFontMasters> Masters;
  std::vector<std::unique_ptr<TGlyphLayers>> Stacks;
  std::vector<TVarTuple> Locations;  // the 20 instances
  double PeerSeconds = 0;

  TInterMasters() {
    for (const char* tag : {"wght", "slnt"}) {
      TVariationAxis* a = Axes.AddVariationAxis(-1);
      a->InitByTag(tag);
    }
    Axes.Items(0).minValue = 100;
    Axes.Items(0).defaultValue = 400;
    Axes.Items(0).maxValue = 900;
    Axes.Items(1).minValue = -10;
    Axes.Items(1).defaultValue = 0;
    Axes.Items(1).maxValue = 0;
    Axes.RebuildIds();
    Masters = std::make_unique<TFontMasters>(&Axes);
    Masters->AddDefault();
    for (size_t m = 1; m < kMasters.size(); ++m) Masters->AddMasterAt(kMasters[m], false);
    for (int i = 0; i < 20; ++i) Locations.push_back(TVarTuple{-1 + (i % 5) * 0.45, -(i / 5) / 3.0});
  }
};

// One master layer from a plain outline.
void Fill(TGlyphLayerMaster& aLayer, const TPlainVarOutline& aOutline) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const auto& contour : aOutline.Contours) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TCoordinatePoint& p : contour) c->AddNewPointDouble(p.X, p.Y, true);
    elements.AddPath(std::move(c));
  }
  for (const TCoordinatePoint& p : aOutline.Offsets) {
    TCompositeMember& m = elements.AddComponent()->Component();
    m.offsetX = p.X;
    m.offsetY = p.Y;
  }
  aLayer.Metrics().InitAW(aOutline.AdvanceWidth);
}

TInterMasters* Inter() {
  static TInterMasters* inter = [] {
    if (!std::filesystem::exists(kInter)) return static_cast<TInterMasters*>(nullptr);
    auto* t = new TInterMasters;
    const auto dump = vc::testing::RunOracleCached("variation/oracle/gvar_dump.py", {kInter});
    const std::vector<TOracleGlyph> glyphs = vc::testing::ParseGvarDump(dump.Output);
    TGvarWalk walk(kInter);
    const auto lists = walk.ReadAll(glyphs);
    for (size_t g = 0; g < glyphs.size(); ++g) {
      auto stack = std::make_unique<TGlyphLayers>(nullptr);
      for (size_t m = 0; m < kMasters.size(); ++m) {
        TPlainVarOutline master;
        master.Default = &glyphs[g].Outline;
        master.Type = glyphs[g].Outline.Type;
        lists[g]->InterpolateFromDeltas(master, kMasters[m], false);
        Fill(*stack->AddMaster(&t->Masters->Items(int(m))), master);
      }
      t->Stacks.push_back(std::move(stack));
    }
    std::vector<std::string> args{kInter};
    for (int i = 0; i < 20; i += 4) {
      const TVarTuple& l = t->Locations[size_t(i)];
      args.push_back(std::to_string(400 + l.Get(0) * (l.Get(0) < 0 ? 300 : 500)) + "," +
                     std::to_string(l.Get(1) * 10));
    }
    const auto peer =
        vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/interpolation_peer.py", args);
    for (const std::string& line : peer.Lines()) {
      const auto f = vc::testing::SplitFields(line, ' ');
      if (f.size() == 2 && f[0] == "seconds_per_instance") t->PeerSeconds = std::stod(f[1]);
    }
    return t;
  }();
  return inter;
}

void BM_PrepareInterInterpolators(benchmark::State& state) {
  TInterMasters* inter = Inter();
  if (!inter) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  int64_t headers = 0;
  for (auto _ : state) {
    headers = 0;
    for (const auto& stack : inter->Stacks) {
      stack->InvalidateInstance();
      headers += stack->PrepareInterpolator()->TupleVariationHeaders().Count();
    }
  }
  state.counters["glyphs"] = double(inter->Stacks.size());
  state.counters["headers"] = double(headers);
}
BENCHMARK(BM_PrepareInterInterpolators)->Unit(benchmark::kMillisecond);

void BM_GenerateInterInstances(benchmark::State& state) {
  TInterMasters* inter = Inter();
  if (!inter) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  for (const auto& stack : inter->Stacks) stack->PrepareInterpolator();
  // The fastest pass over the 20 locations, in CPU time as the peer's.
  double perInstance = 0;
  for (auto _ : state) {
    const double start = vc::bench::CpuSeconds();
    for (const TVarTuple& location : inter->Locations) {
      for (const auto& stack : inter->Stacks) {
        TGlyphLayerInterpolated layer(stack.get(), location, nullptr);
        stack->InterpolateInstance(layer);
        benchmark::DoNotOptimize(layer.Outline().Elements().Count());
      }
    }
    const double pass = (vc::bench::CpuSeconds() - start) / double(inter->Locations.size());
    perInstance = perInstance > 0 ? std::min(perInstance, pass) : pass;
  }
  state.counters["per_instance_ms"] = perInstance * 1000;
  state.counters["fonttools_ms"] = inter->PeerSeconds * 1000;
  state.counters["fonttools_ratio"] = perInstance > 0 ? inter->PeerSeconds / perInstance : 0;
}
BENCHMARK(BM_GenerateInterInstances)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
