// Interpolating Inter from six master layers per glyph: the masters (wght
// 100, 400, 900 x slnt 0, -10) are computed from Inter's own gvar records,
// then every glyph's interpolator is prepared and the whole font generated
// at 5 of 20 locations. The peer is fontTools drawing every glyph at the
// same 5 locations (bench/peers/interpolation_peer.py), its font read and
// every table and glyph decompiled untimed as our masters are made
// untimed. Rounds alternate the peer, our pass in a fresh process and in
// this process (bench_paired_runs.h: medians and ranges, wall and CPU);
// the figures are seconds per location (the whole font).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "bench_cpu_time.h"
#include "bench_paired_runs.h"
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

// The user values "wght,slnt" of a location, for the peer.
std::string UserLocation(const TVarTuple& aLocation) {
  return std::to_string(400 + aLocation.Get(0) * (aLocation.Get(0) < 0 ? 300 : 500)) + "," +
         std::to_string(aLocation.Get(1) * 10);
}

void BM_GenerateInterInstances(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  std::vector<size_t> picked;  // every fourth of the 20 locations
  for (size_t i = 0; i < 20; i += 4) picked.push_back(i);
  const auto once = [&] {
    TInterMasters* inter = Inter();
    for (const auto& stack : inter->Stacks) stack->PrepareInterpolator();
    vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
      for (size_t i : picked) {
        for (const auto& stack : inter->Stacks) {
          TGlyphLayerInterpolated layer(stack.get(), inter->Locations[i], nullptr);
          stack->InterpolateInstance(layer);
          benchmark::DoNotOptimize(layer.Outline().Elements().Count());
        }
      }
    });
    s.Wall /= double(picked.size());
    s.Cpu /= double(picked.size());
    return s;
  };
  vc::bench::TPairedRuns runs("^BM_GenerateInterInstances(/|$)", once);
  std::vector<std::string> args{kInter, "3"};
  for (size_t i : picked) args.push_back(UserLocation(Inter()->Locations[i]));
  const auto peer = vc::bench::PeerScript("interpolation_peer.py", args);
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["glyphs"] = double(Inter()->Stacks.size());
  runs.Report(state);
}
BENCHMARK(BM_GenerateInterInstances)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
