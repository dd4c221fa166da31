// Importing Inter (variable TrueType):
//  - BM_ImportInterVariations: the variation steps alone (gvar, avar, STAT
//    and MVAR read, masters instantiated and every glyph's master layers
//    generated; the outlines and advances of the default master are
//    imported untimed before each run), against fontTools decompiling the
//    variation tables and drawing every glyph at every master, its other
//    tables and default outlines decompiled untimed
//    (bench/peers/fonttools_var_import.py);
//  - BM_ImportInterFile: the whole ImportFromFile, against fontTools
//    opening the whole font with every glyph drawn at the default and at
//    every master (bench/peers/fonttools_open.py, as the import benchmark).
// Rounds alternate the peer, our import in a fresh process and in this
// process (bench_paired_runs.h: medians and ranges, wall and CPU).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/tables/table_font_files.h"
#include "../tests/tables/var_import_support.h"
#include "bench_paired_runs.h"
#include "tables/open_type_importer.h"

namespace {

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

void Rounds(benchmark::State& state, vc::bench::TPairedRuns& aRuns, const std::vector<std::string>& aPeer) {
  for (auto _ : state) {
    std::string error;
    if (!aRuns.Round(aPeer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  aRuns.Report(state);
}

void BM_ImportInterVariations(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  int masters = 0;
  const auto once = [&] {
    const vc::testing::TTableBytes tables = vc::testing::ReadFontTables(kInter);
    auto f = std::make_unique<vc::testing::TVarImportFixture>();
    f->LoadBase(tables);
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { f->LoadVariations(tables, false); });
    masters = f->Font.FontMasters().Count();
    return s;
  };
  vc::bench::TPairedRuns runs("^BM_ImportInterVariations(/|$)", once);
  Rounds(state, runs, vc::bench::PeerScript("fonttools_var_import.py", {kInter, "3"}));
  state.counters["masters"] = masters;
}
BENCHMARK(BM_ImportInterVariations)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportInterFile(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  int masters = 0;
  const auto once = [&] {
    vc::TFontContainer font;
    vc::TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the peer keeps the file's names too
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { importer.ImportFromFile(kInter); });
    masters = font.FontMasters().Count();
    return s;
  };
  vc::bench::TPairedRuns runs("^BM_ImportInterFile(/|$)", once);
  Rounds(state, runs, vc::bench::PeerScript("fonttools_open.py", {kInter, "0", "3"}));
  state.counters["masters"] = masters;
}
BENCHMARK(BM_ImportInterFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
