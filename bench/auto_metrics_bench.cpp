// Optical spacing: the whole spacing run on DejaVu Sans (2048 units per em)
// and Noto Sans (1000), beside FontForge's automatic widths of the same
// glyph set (bench/peers/autowidth_fontforge.py, its autoWidth call timed
// inside its process, wall and CPU, after the font is open); pairs of one
// run each, alternating which goes first, medians and the median of the
// per-pair ratios. Not the same work: the output line says what differs.
// And 10,000 pair queries on an engine with cold caches (every raster and
// pair new) and with warm ones.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "bench_reference_data.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"

namespace {

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};

vc::TFontContainer& Font(int aIndex) {
  static std::unique_ptr<vc::TFontContainer> fonts[2];
  if (!fonts[aIndex]) {
    vc::bench::EnsureReferenceData("vc-bench-optical");
    vc::TGarbageCollector::SetActive(false);
    fonts[aIndex] = std::make_unique<vc::TFontContainer>();
    vc::TOpenTypeImporter importer(fonts[aIndex].get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kFonts[aIndex]);
  }
  return *fonts[aIndex];
}

// The peer's autoWidth call, wall and process CPU seconds; false when it
// failed.
bool PeerSeconds(const char* aFont, vc::bench::TSeconds& aSeconds) {
  std::string output;
  if (!vc::bench::RunCaptured(vc::bench::PeerScript("autowidth_fontforge.py", {aFont}), output)) return false;
  double cpu = -1, wall = -1;
  for (size_t at = 0; at < output.size();) {
    const size_t end = std::min(output.find('\n', at), output.size());
    const std::string line = output.substr(at, end - at);
    std::sscanf(line.c_str(), "seconds %lf", &cpu);
    std::sscanf(line.c_str(), "wall %lf", &wall);
    at = end + 1;
  }
  aSeconds = {wall, cpu};
  return cpu >= 0 && wall >= 0;
}

void BM_SpacingRun(benchmark::State& state) {
  vc::TFontContainer& font = Font(static_cast<int>(state.range(0)));
  // Ours alone when FontForge's Python module is missing (TPairs leaves the
  // peer out after its first failure).
  vc::bench::TPairs pairs;
  size_t entries = 0, pairCount = 0;
  for (auto _ : state) {
    vc::TOpticalMetrics engine(font, font.FontMasters().DefaultMaster());
    engine.SetUpemPerc(0.25);
    engine.SetFaultFactor1(25);
    engine.SetFigures(0);
    vc::TCharMetricsObjectList list;
    vc::TOpticalMetricsThread worker;
    worker.OpticalMetrics = &engine;
    worker.vCharMetricsList = &list;
    auto ours = [&] { return vc::bench::TimeOnce([&] { worker.ExecuteByInkloom(); }); };
    pairs.Add(ours, [&](vc::bench::TSeconds& aPeer) { return PeerSeconds(kFonts[state.range(0)], aPeer); });
    entries = static_cast<size_t>(list.Count());
    pairCount = static_cast<size_t>(engine.KerningPairs().Count());
  }
  pairs.Report(state);
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["pairs"] = static_cast<double>(pairCount);
  state.SetLabel(
      "not the same work: ours searches the optical distance of every listed pair (see pairs) and sets both "
      "side bearings from them; FontForge's autoWidth sets widths only, from its own simpler measure; the same "
      "glyphs, 0.125 em apart on both sides");
}

// 100 characters: letters, digits, punctuation, a few accented letters.
std::vector<int32_t> QueryCharacters() {
  std::vector<int32_t> c;
  for (int32_t x = 0x21; x <= 0x7E; ++x) c.push_back(x);
  for (int32_t x : {0xC0, 0xC9, 0xE0, 0xE9, 0xF6, 0xFC}) c.push_back(x);
  return c;
}

void BM_PairQueries(benchmark::State& state) {
  vc::TFontContainer& font = Font(0);
  const std::vector<int32_t> chars = QueryCharacters();
  const bool warm = state.range(0) != 0;
  vc::TOpticalMetrics engine(font, font.FontMasters().DefaultMaster());
  engine.SetFaultFactor1(25);
  std::vector<double> wall;
  for (auto _ : state) {
    state.PauseTiming();
    if (!warm) engine.Clear();
    else
      for (int32_t l : chars)
        for (int32_t r : chars) engine.KernValueOfChars(l, r);
    state.ResumeTiming();
    const double w = vc::bench::WallSeconds();
    int64_t sum = 0;
    for (int32_t l : chars)
      for (int32_t r : chars)
        if (const vc::TKernPair* p = engine.KernValueOfChars(l, r)) sum += p->Value;
    wall.push_back(vc::bench::WallSeconds() - w);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["queries"] = static_cast<double>(chars.size() * chars.size());
  state.counters["wall_s"] = vc::bench::Median(wall);
}

// The cold queries measured on all cores first (as the spacing run does).
void BM_PairQueriesPrepared(benchmark::State& state) {
  vc::TFontContainer& font = Font(0);
  const std::vector<int32_t> chars = QueryCharacters();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t l : chars)
    for (int32_t r : chars) pairs.emplace_back(l, r);
  vc::TOpticalMetrics engine(font, font.FontMasters().DefaultMaster());
  engine.SetFaultFactor1(25);
  std::vector<double> wall;
  for (auto _ : state) {
    state.PauseTiming();
    engine.Clear();
    state.ResumeTiming();
    const double w = vc::bench::WallSeconds();
    engine.PrepareCharPairs(pairs);
    wall.push_back(vc::bench::WallSeconds() - w);
  }
  state.counters["queries"] = static_cast<double>(pairs.size());
  state.counters["wall_s"] = vc::bench::Median(wall);
}

}  // namespace

BENCHMARK(BM_SpacingRun)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairQueries)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairQueriesPrepared)->Iterations(3)->Unit(benchmark::kMillisecond);
