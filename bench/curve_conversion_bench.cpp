// Converting Cantarell's five weights, taken as masters of one design (wght
// 100, 300, 400, 700, 800), from cubic to quadratic curves: every glyph's
// ForceQuadraticBezierCurves, which converts the masters of an
// interpolatable glyph together and the others one by one. The same run
// times compiled cu2qu on the same segments (bench/peers/cu2qu_peer.py:
// curves_to_quadratic across the masters, curve_to_quadratic alone) and
// reports:
//   ms            our CPU time for the whole font, the fastest pass
//   cu2qu_ms      cu2qu's CPU time, the fastest of three passes
//   cu2qu_ratio   our time / cu2qu's (lower is better for us)
//   digest_ok     1 when the converted points are, bit for bit, those the
//                 Cantarell curve test pins (FNV-1a over every point of every
//                 glyph and master), else 0

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "bench_cpu_time.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace {

using namespace vc;

const char* const kWeights[] = {"Thin", "Light", "Regular", "Bold", "ExtraBold"};
const double kLocations[] = {-1.0, -1.0 / 3.0, 0.0, 0.75, 1.0};
constexpr size_t kDefault = 2;
// The converted points' digest that the Cantarell curve test pins.
constexpr uint64_t kPinnedDigest = 0xce15c234496891bcULL;

struct TCantarell {
  nlohmann::json Doc;
  double PeerSeconds = 0;
  double PeerSegments = 0;
};

TCantarell* Cantarell() {
  static TCantarell* data = []() -> TCantarell* {
    std::vector<std::string> paths;
    for (const char* w : kWeights) {
      paths.push_back(std::string("/usr/share/fonts/opentype/cantarell/Cantarell-") + w + ".otf");
      if (!std::filesystem::exists(paths.back())) return nullptr;
    }
    const auto dump = vc::testing::RunOracleCached("outline/oracle/cantarell_masters.py", paths);
    if (dump.Status != 0) return nullptr;
    auto* t = new TCantarell;
    t->Doc = nlohmann::json::parse(dump.Output);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vc_cantarell_masters.json";
    std::ofstream(file) << dump.Output;
    const auto peer =
        vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/cu2qu_peer.py", {file.string()});
    std::filesystem::remove(file);
    for (const std::string& line : peer.Lines()) {
      std::istringstream fields(line);
      std::string key;
      double value = 0;
      if (!(fields >> key >> value)) continue;
      if (key == "seconds") t->PeerSeconds = value;
      if (key == "segments") t->PeerSegments = value;
    }
    return t;
  }();
  return data;
}

// A font holding every glyph of the dump at its five masters.
std::unique_ptr<TFontContainer> Build(const nlohmann::json& aDoc, std::vector<TFontMaster*>& aMasters) {
  auto font = std::make_unique<TFontContainer>();
  font->VariationAxes().AddVariationAxis(-1)->InitByTag("wght");
  font->VariationAxes().RebuildIds();
  std::vector<TFontMaster*> masters;
  for (size_t m = 0; m < 5; ++m)
    masters.push_back(m == kDefault ? font->FontMasters().AddDefault()
                                    : font->FontMasters().AddMasterAt({kLocations[m]}, false));
  font->FontMasters().SetDefaultMaster(masters[kDefault]);
  aMasters = masters;
  font->BeginUpdate();
  for (const auto& nameJson : aDoc["glyphs"]) {
    const std::string name = nameJson.get<std::string>();
    TGlyphContainer* g = font->AddGlyph();
    g->SetName(name);
    for (size_t m = 0; m < 5; ++m) {
      TOutlineElements& elements = g->Layers()->ForceMaster(masters[m], false)->Outline().Elements();
      for (const auto& contour : aDoc["data"][m][name]) {
        auto c = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
        for (const auto& p : contour) c->AddNewPointDouble(p[0].get<double>(), p[1].get<double>(), p[2].get<bool>());
        elements.AddPath(std::move(c));
      }
    }
  }
  return font;
}

// The digest of tests/outline/glyph_layers_curves_cantarell_test.cpp: per
// glyph and master, per contour its point count, then each point's X, Y and
// on-curve byte.
uint64_t PointDigest(TFontContainer& aFont, const std::vector<TFontMaster*>& aMasters) {
  uint64_t value = 0xcbf29ce484222325ULL;
  auto add = [&value](const void* aData, size_t aSize) {
    const auto* bytes = static_cast<const unsigned char*>(aData);
    for (size_t i = 0; i < aSize; ++i) value = (value ^ bytes[i]) * 0x100000001b3ULL;
  };
  for (int32_t g = 0; g < aFont.Count(); ++g)
    for (TFontMaster* master : aMasters)
      for (const TContour* c : aFont.Items(g)->Layers()->FindByMaster(master)->Outline().Elements().OutlineContours()) {
        const uint64_t count = static_cast<uint64_t>(c->Count());
        add(&count, sizeof count);
        for (int32_t i = 0; i < c->Count(); ++i) {
          add(&(*c)[i]->Coordinate.X, sizeof(double));
          add(&(*c)[i]->Coordinate.Y, sizeof(double));
          const unsigned char on = (*c)[i]->OnCurve ? 1 : 0;
          add(&on, 1);
        }
      }
  return value;
}

void BM_ForceQuadraticCantarellMasters(benchmark::State& state) {
  TCantarell* data = Cantarell();
  if (!data) {
    state.SkipWithError("fonts-cantarell or fontTools is not installed");
    return;
  }
  TGarbageCollector::SetActive(false);
  double best = 0;
  bool digestOk = false;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<TFontMaster*> masters;
    std::unique_ptr<TFontContainer> font = Build(data->Doc, masters);
    state.ResumeTiming();
    const double start = vc::bench::CpuSeconds();
    font->ForceQuadraticBezierCurves();
    const double pass = vc::bench::CpuSeconds() - start;
    best = best > 0 ? std::min(best, pass) : pass;
    state.PauseTiming();
    digestOk = PointDigest(*font, masters) == kPinnedDigest;
    while (font->IsUpdating()) font->EndUpdate(false);
    font.reset();
    state.ResumeTiming();
  }
  TGarbageCollector::SetActive(true);
  state.counters["ms"] = best * 1000;
  state.counters["cu2qu_ms"] = data->PeerSeconds * 1000;
  state.counters["cu2qu_segments"] = data->PeerSegments;
  state.counters["cu2qu_ratio"] = data->PeerSeconds > 0 ? best / data->PeerSeconds : 0;
  state.counters["digest_ok"] = digestOk ? 1 : 0;
}
BENCHMARK(BM_ForceQuadraticCantarellMasters)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
