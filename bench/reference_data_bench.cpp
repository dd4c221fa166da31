// Start-up load of the reference data: what the user waits for before the
// first window (the Unicode database, blocks, scripts, the glyph-name lists
// with the default names of every character, vendors).

#include <benchmark/benchmark.h>

#include "fontdata/glyph_names.h"
#include "fontdata/reference_data.h"
#include "fontdata/unicode_names.h"

namespace {

void BM_InitFontData(benchmark::State& state) {
  for (auto _ : state) {
    vc::TdmGlobalNon module;
    module.InitFontData();
    benchmark::DoNotOptimize(vc::DefaultGlyphNames->Count());
  }
}
BENCHMARK(BM_InitFontData)->Unit(benchmark::kMillisecond);

void BM_LoadUnicodeData(benchmark::State& state) {
  for (auto _ : state) {
    vc::TUnicodeNames names;
    names.LoadFromFile("/usr/share/unicode/UnicodeData.txt");
    benchmark::DoNotOptimize(names.Count());
  }
}
BENCHMARK(BM_LoadUnicodeData)->Unit(benchmark::kMillisecond);

}  // namespace
