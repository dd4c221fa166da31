// The values a font file computes from its glyphs: CalcCalculatedProperties
// (maxima, extremes, average width, font box) and AutoCalcCharRanges (the
// OS/2 Unicode and code-page bits) on face 0 of Noto Sans CJK JP, imported
// once before the loop; and CalcCalculatedProperties of Inter between its
// masters (wght 550, slnt -5), where every glyph is interpolated. The peers
// run three times before the loop on the decompiled fonts: fontTools'
// hhea.recalc, recalcUnicodeRanges and recalcAvgCharWidth, and fontTools'
// glyph set at the location drawn into control-bounds pens. The counters give
// their median CPU and wall seconds, ours, and the speed-up on each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"
#include "../tests/model/model_test_support.h"

namespace {

const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TSeconds {
  double Cpu = 0, Wall = 0;
};

// The median of three runs of a peer script printing "CPU WALL" seconds.
TSeconds PeerSeconds(const std::string& aScript, const std::vector<std::string>& aArgs) {
  std::vector<TSeconds> runs;
  for (int i = 0; i < 3; ++i) {
    const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/" + aScript, aArgs);
    if (run.Status != 0 || run.Output.empty()) return {};
    std::istringstream in(run.Output);
    TSeconds s;
    in >> s.Cpu >> s.Wall;
    runs.push_back(s);
  }
  std::sort(runs.begin(), runs.end(), [](const TSeconds& a, const TSeconds& b) { return a.Cpu < b.Cpu; });
  return runs[1];
}

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Import(vc::TFontContainer& aFont, const char* aFile, bool aCollection) {
  vc::TOpenTypeImporter importer(&aFont);
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  if (!aCollection) {
    importer.ImportFromFile(aFile);
    return;
  }
  vc::TMemoryStream stream;
  stream.LoadFromFile(aFile);
  stream.SetPosition(12);
  stream.SetPosition(vc::ReadUInt32BE(stream));
  importer.ImportFromStream(stream, vc::TImportContext::Normal);
}

// Times aRun per iteration (CPU and wall) and reports it beside the peer.
template <class F>
void Measure(benchmark::State& state, const TSeconds& aPeer, F&& aRun) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double c = CpuNow();
    const auto start = std::chrono::steady_clock::now();
    aRun();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += CpuNow() - c;
  }
  const double n = double(state.iterations());
  state.counters["ours_cpu_s"] = cpu / n;
  state.counters["ours_wall_s"] = wall / n;
  state.counters["fonttools_cpu_s"] = aPeer.Cpu;
  state.counters["fonttools_wall_s"] = aPeer.Wall;
  if (aPeer.Cpu > 0 && cpu > 0) state.counters["speedup_cpu"] = aPeer.Cpu / (cpu / n);
  if (aPeer.Wall > 0 && wall > 0) state.counters["speedup_wall"] = aPeer.Wall / (wall / n);
}

void BM_FontMetrics(benchmark::State& state) {
  vc::testing::EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  vc::TFontContainer font;
  Import(font, kCJK, true);
  const TSeconds peer = PeerSeconds("fonttools_recalc.py", {kCJK, "0"});
  Measure(state, peer, [&] {
    const vc::TCalculatedProperties p = font.CalcCalculatedProperties(font.FontMasters().DefaultMaster());
    font.AutoCalcCharRanges();
    benchmark::DoNotOptimize(p.AvgCharWidth);
  });
  state.SetLabel(kCJK);
  state.counters["glyphs"] = font.Count();
}
BENCHMARK(BM_FontMetrics)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FontMetricsAtLocation(benchmark::State& state) {
  vc::testing::EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  vc::TFontContainer font;
  Import(font, kInter, false);
  vc::TVarTuple tuple;
  for (int32_t i = 0; i < font.VariationAxes().Count(); ++i) {
    const vc::TVariationAxis& axis = font.VariationAxes().Items(i);
    const double user = axis.AxisTag == vc::TTag("wght")   ? 550
                        : axis.AxisTag == vc::TTag("slnt") ? -5
                                                           : axis.defaultValue;
    tuple.Add(axis.UserToNormalized(user));
  }
  vc::TLayerInterpolated location(tuple);
  const TSeconds peer = PeerSeconds("fonttools_bounds_at_location.py", {kInter, "wght=550", "slnt=-5"});
  Measure(state, peer, [&] {
    const vc::TCalculatedProperties p = font.CalcCalculatedProperties(&location);
    benchmark::DoNotOptimize(p.MaxXExtent);
  });
  state.SetLabel(std::string(kInter) + " wght=550 slnt=-5");
  state.counters["glyphs"] = font.Count();
}
BENCHMARK(BM_FontMetricsAtLocation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
