// The values a font file computes from its glyphs: CalcCalculatedProperties
// (maxima, extremes, average width, font box) and AutoCalcCharRanges (the
// OS/2 Unicode and code-page bits) on face 0 of Noto Sans CJK JP, imported
// once before the loop. fontTools' hhea.recalc, recalcUnicodeRanges and
// recalcAvgCharWidth on the decompiled font run three times before the loop;
// the counters give their median seconds and our speed-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "../tests/model/model_test_support.h"

namespace {

const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

double FontToolsSeconds() {
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_recalc.py",
                                            {kCJK, "0"});
    if (run.Status != 0 || run.Output.empty()) return 0;
    runs.push_back(std::stod(run.Output));
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

void BM_FontMetrics(benchmark::State& state) {
  vc::testing::EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  vc::TFontContainer font;
  {
    vc::TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    vc::TMemoryStream stream;
    stream.LoadFromFile(kCJK);
    stream.SetPosition(12);
    stream.SetPosition(vc::ReadUInt32BE(stream));
    importer.ImportFromStream(stream, vc::TImportContext::Normal);
  }
  const double fontTools = FontToolsSeconds();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const vc::TCalculatedProperties p = font.CalcCalculatedProperties(font.FontMasters().DefaultMaster());
    font.AutoCalcCharRanges();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(p.AvgCharWidth);
  }
  state.SetLabel(kCJK);
  state.counters["glyphs"] = font.Count();
  state.counters["fonttools_s"] = fontTools;
  if (fontTools > 0 && seconds > 0) state.counters["speedup"] = fontTools / (seconds / double(state.iterations()));
}
BENCHMARK(BM_FontMetrics)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
