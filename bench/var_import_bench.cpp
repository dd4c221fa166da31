// Importing Inter (variable TrueType):
//  - BM_ImportInterVariations: the variation steps alone (gvar, avar, STAT
//    and MVAR read, masters instantiated and every glyph's master layers
//    generated; the outlines and advances of the default master are
//    imported untimed before each run);
//  - BM_ImportInterFile: the whole ImportFromFile.
// The same run times fontTools decompiling the variation tables and
// drawing every glyph at every master (bench/peers/fonttools_var_import.py,
// the best of three runs). Counters, in seconds:
//   ours_s, ours_cpu_s            our fastest run, wall-clock and CPU time
//                                 (CPU counts every thread of the process)
//   fonttools_s, fonttools_cpu_s  fontTools, wall-clock and CPU time
//   speedup, speedup_cpu          fontTools' time / ours

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "../tests/support/oracle.h"
#include "../tests/tables/table_font_files.h"
#include "../tests/tables/var_import_support.h"
#include "bench_cpu_time.h"
#include "tables/open_type_importer.h"

namespace {

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// fontTools' figures by name ("fonttools_seconds", "fonttools_cpu_seconds",
// ...), run once per program.
const std::map<std::string, double>& PeerSeconds() {
  static const std::map<std::string, double> seconds = [] {
    std::map<std::string, double> found;
    const auto peer = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_var_import.py",
                                             {kInter, "3"});
    for (const std::string& line : peer.Lines()) {
      const auto space = line.find(' ');
      if (space != std::string::npos) found[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return found;
  }();
  return seconds;
}

void ReportAgainstPeer(benchmark::State& state, double aWall, double aCpu) {
  const auto& peer = PeerSeconds();
  state.counters["ours_s"] = aWall;
  state.counters["ours_cpu_s"] = aCpu;
  if (peer.count("fonttools_seconds")) {
    state.counters["fonttools_s"] = peer.at("fonttools_seconds");
    state.counters["speedup"] = peer.at("fonttools_seconds") / aWall;
  }
  if (peer.count("fonttools_cpu_seconds")) {
    state.counters["fonttools_cpu_s"] = peer.at("fonttools_cpu_seconds");
    state.counters["speedup_cpu"] = peer.at("fonttools_cpu_seconds") / aCpu;
  }
}

void BM_ImportInterVariations(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  const vc::testing::TTableBytes tables = vc::testing::ReadFontTables(kInter);
  int masters = 0;
  double wall = 1e300, cpu = 1e300;
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<vc::testing::TVarImportFixture>();
    f->LoadBase(tables);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = vc::bench::CpuSeconds();
    f->LoadVariations(tables, false);
    wall = std::min(wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu = std::min(cpu, vc::bench::CpuSeconds() - startCpu);
    masters = f->Font.FontMasters().Count();
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.counters["masters"] = masters;
  ReportAgainstPeer(state, wall, cpu);
}
BENCHMARK(BM_ImportInterVariations)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportInterFile(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  int masters = 0;
  double wall = 1e300, cpu = 1e300;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = vc::bench::CpuSeconds();
    vc::TFontContainer font;
    vc::TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the peer keeps the file's names too
    importer.ImportFromFile(kInter);
    wall = std::min(wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu = std::min(cpu, vc::bench::CpuSeconds() - startCpu);
    masters = font.FontMasters().Count();
  }
  state.counters["masters"] = masters;
  ReportAgainstPeer(state, wall, cpu);
}
BENCHMARK(BM_ImportInterFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
