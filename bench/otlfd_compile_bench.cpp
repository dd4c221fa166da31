// Compiling a big feature-definition text: bench/peers/otlfd_bench_font.py
// writes a 2,000-glyph font and an .otlfd text of 2,000 classes and 300
// lookups (150,000 pair rules in glyph and class subtables, 30,000
// ligatures, 5,000 single substitutions) with the .fea text of the same
// lookups. Ours: the font imported and the text read (untimed), then the
// whole-set compile through TOpenTypeCompilerThread::ExecuteDirect, timed,
// its messages counted. The peer is fontTools' feaLib building the .fea
// into the same font (bench/peers/fealib_build.py: parse, glyph names and
// GSUB/GPOS built as fontTools objects; like ours, no binary tables
// written), three runs a round, its start-up and the font's loading
// untimed. Rounds alternate the peer, our compile in a fresh process and
// in this process (bench_paired_runs.h: medians and ranges, wall and CPU,
// ratios below 1 when we are faster). Also counted: messages, lookups of
// the result and peak_rss_mb, the resident peak of this process's warm
// compile (peak reset before it).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_paired_runs.h"
#include "featurelang/framework/otlf_compiler_thread.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "../tests/support/file_whole.h"

namespace {

constexpr const char* kFolderVariable = "VC_OTLFD_BENCH_DIR";

// The generated files, made once and shared with the fresh processes
// through the environment.
const std::string& Folder() {
  static vc::bench::TWorkFolder work("vc-otlfd-bench");
  static const std::string folder = [] {
    if (const char* given = getenv(kFolderVariable)) return std::string(given);
    std::string ignored;
    vc::bench::RunCaptured(vc::bench::PeerScript("otlfd_bench_font.py", {work.Path}), ignored);
    setenv(kFolderVariable, work.Path.c_str(), 1);
    return work.Path;
  }();
  return folder;
}

// The resident peak (VmHWM) in megabytes; ResetPeak starts it anew.
double PeakMegabytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_CompileOTLFD(benchmark::State& state) {
  vc::TGarbageCollector::SetActive(false);
  const std::string folder = Folder();
  int messages = 0, lookups = 0, status = -1;
  double peak = 0;
  vc::bench::TPairedRuns runs("^BM_CompileOTLFD(/|$)", [&] {
    vc::TFontContainer font;
    vc::TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromFile(folder + "/font.ttf");
    const std::string text = vc::testing::ReadFileWhole(folder + "/big.otlfd");
    messages = 0;
    std::unique_ptr<vc::TOpenTypeFeatureSet> result;
    vc::bench::TSeconds seconds;
    {
      vc::TOpenTypeCompilerThread thread(&font.FeatureSet(), &font);
      thread.CompilerAction = vc::TCompilerAction::caCompileScript;
      thread.Script = text;
      thread.OnMessage = [&](vc::TCompilerMessageLevel, const std::string&, int, int) { ++messages; };
      ResetPeak();
      seconds = vc::bench::TimeOnce([&] { thread.ExecuteDirect(); });
      peak = PeakMegabytes();
      status = static_cast<int>(thread.CompilerStatus());
      result = thread.TakeFeatureSetOutput();
    }
    lookups = result ? result->Lookups().Count() : 0;
    return seconds;
  });
  const auto peer = vc::bench::PeerScript("fealib_build.py", {folder + "/font.ttf", folder + "/big.fea", "3"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  if (status != static_cast<int>(vc::TCompileStatus::csSucceeded)) state.SkipWithError("the compile failed");
  state.counters["messages"] = messages;
  state.counters["lookups"] = lookups;
  state.counters["peak_rss_mb"] = peak;
  runs.Report(state);
}
BENCHMARK(BM_CompileOTLFD)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
