// Converting Cantarell's five weights, taken as masters of one design (wght
// 100, 300, 400, 700, 800), from cubic to quadratic curves: every glyph's
// ForceQuadraticBezierCurves, which converts the masters of an
// interpolatable glyph together and the others one by one. The same run
// pairs each pass with a fresh run of compiled cu2qu on the same segments
// (bench/peers/cu2qu_peer.py: curves_to_quadratic across the masters,
// curve_to_quadratic alone), the order switching from pair to pair, and
// reports (bench_paired_runs.h):
//   wall_s, cpu_s         our time for the whole font, medians
//   peer_wall_s, ...      cu2qu's, medians
//   ratio_wall, ratio_cpu the median of the per-pair ratios ours / cu2qu's
//                         (lower is better for us)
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
#include "bench_paired_runs.h"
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
  std::string DumpFile;  // the dump, for the peer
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
    t->DumpFile = (std::filesystem::temp_directory_path() / "vc_cantarell_masters.json").string();
    std::ofstream(t->DumpFile) << dump.Output;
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
  bool digestOk = false;
  std::string error;
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          std::vector<TFontMaster*> masters;
          std::unique_ptr<TFontContainer> font = Build(data->Doc, masters);
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { font->ForceQuadraticBezierCurves(); });
          digestOk = PointDigest(*font, masters) == kPinnedDigest;
          while (font->IsUpdating()) font->EndUpdate(false);
          font.reset();
          return s;
        },
        [&](vc::bench::TSeconds& aSeconds) {
          std::map<std::string, double> figures;
          if (!vc::bench::RunPeerFigures(vc::bench::PeerScript("cu2qu_peer.py", {data->DumpFile}), figures, error))
            return false;
          aSeconds = {figures["seconds"], figures["cpu_seconds"]};
          data->PeerSegments = figures["segments"];
          return true;
        });
  TGarbageCollector::SetActive(true);
  if (!error.empty()) std::printf("peer left out: %s\n", error.c_str());
  pairs.Report(state);
  state.counters["cu2qu_segments"] = data->PeerSegments;
  state.counters["digest_ok"] = digestOk ? 1 : 0;
}
BENCHMARK(BM_ForceQuadraticCantarellMasters)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
