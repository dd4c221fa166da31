// The variation steps of importing Inter: gvar, avar, STAT and MVAR read,
// masters instantiated and every glyph's master layers generated (the
// outlines and advances of the default master are imported untimed before
// each run). The same run times fontTools decompiling the variation tables
// and drawing every glyph at every master (bench/peers/fonttools_var_import.py)
// and reports:
//   fonttools_s  fontTools' seconds (the best of three runs)
//   speedup      fontTools' time / ours (higher is better for us)

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "../tests/support/oracle.h"
#include "../tests/tables/table_font_files.h"
#include "../tests/tables/var_import_support.h"

namespace {

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

void BM_ImportInterVariations(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  const vc::testing::TTableBytes tables = vc::testing::ReadFontTables(kInter);
  int masters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<vc::testing::TVarImportFixture>();
    f->LoadBase(tables);
    state.ResumeTiming();
    f->LoadVariations(tables, false);
    masters = f->Font.FontMasters().Count();
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.counters["masters"] = masters;
  const auto peer = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_var_import.py",
                                           {kInter, "3"});
  for (const std::string& line : peer.Lines()) {
    const auto space = line.find(' ');
    if (line.substr(0, space) != "fonttools_seconds") continue;
    const double seconds = std::stod(line.substr(space + 1));
    state.counters["fonttools_s"] = seconds;
    state.counters["speedup"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  }
}
BENCHMARK(BM_ImportInterVariations)->Unit(benchmark::kMillisecond);

}  // namespace
