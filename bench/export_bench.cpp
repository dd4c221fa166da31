// Exporting a whole font: Noto Sans (hinting kept) and Inter.var (as a
// variable font) imported once (untimed), then ExportToStream into memory,
// timed with everything it does (working copy, preparation, table building,
// layout and variation writing, assembly). fontTools saving the same font
// (read and decompiled untimed, save() into memory timed) runs three times
// before the loop; the counters give its median seconds and our speed-up,
// in CPU time (cpu_s, fonttools_cpu_s, speedup) and in wall time (wall_s,
// fonttools_s, speedup_wall).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "../tests/support/oracle.h"

namespace {

struct TBenchFont {
  const char* Path;
  bool Variable;
};

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", false},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", true},
};

// The medians of three fontTools runs, wall and CPU seconds; 0 when a run
// failed.
std::pair<double, double> FontToolsSeconds(const char* aPath) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < 3; ++i) {
    const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_save.py", {aPath});
    if (run.Status != 0 || run.Output.empty()) return {0, 0};
    const size_t space = run.Output.find(' ');
    wall.push_back(std::stod(run.Output.substr(0, space)));
    cpu.push_back(space == std::string::npos ? wall.back() : std::stod(run.Output.substr(space + 1)));
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[1], cpu[1]};
}

void BM_ExportFont(benchmark::State& state) {
  const TBenchFont& bench = kFonts[state.range(0)];
  const char* path = bench.Path;
  vc::TGarbageCollector::SetActive(false);
  const auto [fontTools, fontToolsCpu] = FontToolsSeconds(path);
  vc::TFontContainer font;
  vc::TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the file's names, as the peer keeps them
  importer.ImportFromFile(path);
  vc::TCustomTTFExportOptions options;
  options.IncludeGlyphNames = vc::TGlyphNameStyle::gnsProduction;
  options.ExcludeLegacyFontData = true;
  options.ExcludeUnusedGlyphs = false;
  if (bench.Variable) options.ExportVar = vc::TExportVar::evVariable;
  int64_t bytes = 0;
  // The fastest run of each kind.
  double seconds = 1e30, cpuSeconds = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = vc::bench::CpuSeconds();
    // The export's options are normalised per run: each run gets a copy.
    vc::TCustomTTFExportOptions runOptions = options;
    vc::TOpenTypeExporter exporter(font, runOptions, nullptr);
    vc::TMemoryStream stream;
    exporter.ExportToStream(stream);
    cpuSeconds = std::min(cpuSeconds, vc::bench::CpuSeconds() - cpuStart);
    seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    bytes = stream.Size();
    // VC_EXPORT_BENCH_OUT=folder keeps the exported file for the tools.
    if (const char* folder = getenv("VC_EXPORT_BENCH_OUT"))
      stream.SaveToFile(std::string(folder) + "/" + std::filesystem::path(path).filename().string());
  }
  state.SetLabel(path);
  state.counters["bytes"] = double(bytes);
  state.counters["wall_s"] = seconds;
  state.counters["cpu_s"] = cpuSeconds;
  state.counters["fonttools_s"] = fontTools;
  state.counters["fonttools_cpu_s"] = fontToolsCpu;
  if (fontTools > 0) state.counters["speedup_wall"] = fontTools / seconds;
  if (fontToolsCpu > 0) state.counters["speedup"] = fontToolsCpu / cpuSeconds;
}
BENCHMARK(BM_ExportFont)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
