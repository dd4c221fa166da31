// Exporting a whole font: Noto Sans imported once (untimed), then
// ExportToStream into memory, timed with everything it does (working copy,
// preparation, table building, layout writing, assembly), hinting kept.
// fontTools saving the same font (read and decompiled untimed, save() into
// memory timed) runs three times before the loop; the counters give its
// median seconds and our speed-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "../tests/support/oracle.h"

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
};

// The median of three fontTools runs, in seconds; 0 when a run failed.
double FontToolsSeconds(const char* aPath) {
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_save.py", {aPath});
    if (run.Status != 0 || run.Output.empty()) return 0;
    runs.push_back(std::stod(run.Output));
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

void BM_ExportFont(benchmark::State& state) {
  const char* path = kFonts[state.range(0)];
  vc::TGarbageCollector::SetActive(false);
  const double fontTools = FontToolsSeconds(path);
  vc::TFontContainer font;
  vc::TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the file's names, as the peer keeps them
  importer.ImportFromFile(path);
  vc::TCustomTTFExportOptions options;
  options.IncludeGlyphNames = vc::TGlyphNameStyle::gnsProduction;
  options.ExcludeLegacyFontData = true;
  options.ExcludeUnusedGlyphs = false;
  int64_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    vc::TOpenTypeExporter exporter(font, options, nullptr);
    vc::TMemoryStream stream;
    exporter.ExportToStream(stream);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes = stream.Size();
  }
  state.SetLabel(path);
  state.counters["bytes"] = double(bytes);
  state.counters["fonttools_s"] = fontTools;
  if (fontTools > 0 && seconds > 0) state.counters["speedup"] = fontTools / (seconds / double(state.iterations()));
}
BENCHMARK(BM_ExportFont)->DenseRange(0, 0)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
