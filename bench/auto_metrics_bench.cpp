// Optical spacing: the whole spacing run on DejaVu Sans (2048 units per em)
// and Noto Sans (1000), beside FontForge's automatic widths of the same
// glyph set (bench/peers/autowidth_fontforge.py, its autoWidth call's own
// process time); and 10,000 pair queries on an engine with cold caches
// (every raster and pair new) and with warm ones.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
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

// The peer's autoWidth process time in seconds; negative when it failed.
double PeerSeconds(const char* aFont) {
  const std::string command =
      std::string("/usr/bin/python3 " VC_SOURCE_DIR "/bench/peers/autowidth_fontforge.py ") + aFont + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double seconds = -1;
  char line[256];
  while (fgets(line, sizeof line, pipe)) std::sscanf(line, "seconds %lf", &seconds);
  pclose(pipe);
  return seconds;
}

void BM_SpacingRun(benchmark::State& state) {
  vc::TFontContainer& font = Font(static_cast<int>(state.range(0)));
  std::vector<double> wall, cpu;
  size_t entries = 0, pairs = 0;
  for (auto _ : state) {
    vc::TOpticalMetrics engine(font, font.FontMasters().DefaultMaster());
    engine.SetUpemPerc(0.25);
    engine.SetFaultFactor1(25);
    engine.SetFigures(0);
    vc::TCharMetricsObjectList list;
    vc::TOpticalMetricsThread worker;
    worker.OpticalMetrics = &engine;
    worker.vCharMetricsList = &list;
    const double w = vc::bench::WallSeconds(), c = vc::bench::CpuSeconds();
    worker.ExecuteByInkloom();
    wall.push_back(vc::bench::WallSeconds() - w);
    cpu.push_back(vc::bench::CpuSeconds() - c);
    entries = static_cast<size_t>(list.Count());
    pairs = static_cast<size_t>(engine.KerningPairs().Count());
  }
  state.counters["wall_s"] = vc::bench::Median(wall);
  state.counters["cpu_s"] = vc::bench::Median(cpu);
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["pairs"] = static_cast<double>(pairs);
  const double peer = PeerSeconds(kFonts[state.range(0)]);
  if (peer > 0) {
    state.counters["peer_s"] = peer;
    state.counters["ratio_wall_to_peer"] = vc::bench::Median(wall) / peer;
  }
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
