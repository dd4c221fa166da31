// Compiling a real VOLT project: Noto Sans's layout written as a project by
// tests/featurelang/oracle/volt_from_font.py (every glyph declared, groups,
// 10,000 statements: single, ligature and alternate substitutions, contexts,
// glyph and class kerning, mark attachments with their anchors), and a copy
// of the font keeping only that project, as TSIV (volt_tsiv_font.py
// --drop-layout).
//   BM_CompileVOLT  the font imported and the text read (untimed), then
//                   TVOLTCompiler compiling the text, timed.
//   BM_ImportTSIV   the whole import of the TSIV copy with the VOLT source
//                   compiler registered (tables, outlines and the compile).
// The peer of both is fontTools' VOLT parser reading the same text
// (bench/peers/voltlib_parse.py --times: three parses a process, its start-up
// and the file's reading untimed). It only parses, so its figure is a
// reference: the aim is the whole compile within its parse time. Rounds
// alternate the peer, our run in a fresh process and in this process
// (bench_paired_runs.h: medians and ranges, wall and CPU, ratios below 1
// when we are faster). Also counted: the lookups of the result.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_paired_runs.h"
#include "featurelang/volt/volt_compiler.h"
#include "featurelang/volt/volt_source_compiler.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "../tests/support/file_whole.h"

namespace {

constexpr const char* kFolderVariable = "VC_VOLT_BENCH_DIR";
constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

std::vector<std::string> OracleScript(const std::string& aScript, std::vector<std::string> aArgs) {
  aArgs.insert(aArgs.begin(),
               {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/" + aScript});
  return aArgs;
}

// The project and the TSIV copy, made once and shared with the fresh
// processes through the environment; "" when they could not be made.
const std::string& Folder() {
  static vc::bench::TWorkFolder work("vc-volt-bench");
  static const std::string folder = [] {
    if (const char* given = getenv(kFolderVariable)) return std::string(given);
    std::string ignored;
    const std::string project = work.Path + "/noto.vtp";
    if (!vc::bench::RunCaptured(OracleScript("volt_from_font.py", {kNotoSans, project, "--lookups",
                                                                   work.Path + "/reference.ttf"}),
                                ignored) ||
        !vc::bench::RunCaptured(
            OracleScript("volt_tsiv_font.py", {kNotoSans, project, work.Path + "/tsiv.ttf", "--drop-layout"}),
            ignored))
      return std::string();
    setenv(kFolderVariable, work.Path.c_str(), 1);
    return work.Path;
  }();
  return folder;
}

std::unique_ptr<vc::TFontContainer> Import(const std::string& aPath) {
  auto font = std::make_unique<vc::TFontContainer>();
  vc::TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  return font;
}

std::vector<std::string> Peer(const std::string& aFolder) {
  return vc::bench::PeerScript("voltlib_parse.py", {aFolder + "/noto.vtp", "--times"});
}

void BM_CompileVOLT(benchmark::State& state) {
  vc::TGarbageCollector::SetActive(false);
  const std::string folder = Folder();
  if (folder.empty()) {
    state.SkipWithError("the project could not be made");
    return;
  }
  int lookups = 0;
  vc::bench::TPairedRuns runs("^BM_CompileVOLT(/|$)", [&] {
    // The copy without a registered compiler: the glyphs, no layout.
    const std::unique_ptr<vc::TFontContainer> font = Import(folder + "/tsiv.ttf");
    const std::string text = vc::testing::ReadFileWhole(folder + "/noto.vtp");
    std::unique_ptr<vc::TOpenTypeFeatureSet> result;
    vc::TVOLTCompiler compiler(&font->FeatureSet());
    compiler.VOLTOptions = {vc::TVOLTParserOption::vpoUseGlyphIds};
    const vc::bench::TSeconds seconds = vc::bench::TimeOnce([&] { result = compiler.CompileFeatureSet(text); });
    lookups = result ? result->Lookups().Count() : -1;
    return seconds;
  });
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(Peer(folder), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  if (lookups <= 0) state.SkipWithError("the compile failed");
  state.counters["lookups"] = lookups;
  runs.Report(state);
}
BENCHMARK(BM_CompileVOLT)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportTSIV(benchmark::State& state) {
  vc::TGarbageCollector::SetActive(false);
  const std::string folder = Folder();
  if (folder.empty()) {
    state.SkipWithError("the project could not be made");
    return;
  }
  vc::TVOLTSourceCompiler compiler;
  vc::RegisterVOLTSourceCompiler(&compiler);
  int lookups = 0;
  vc::bench::TPairedRuns runs("^BM_ImportTSIV(/|$)", [&] {
    std::unique_ptr<vc::TFontContainer> font;
    const vc::bench::TSeconds seconds = vc::bench::TimeOnce([&] { font = Import(folder + "/tsiv.ttf"); });
    lookups = font->FeatureSet().Lookups().Count();
    return seconds;
  });
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(Peer(folder), error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  vc::RegisterVOLTSourceCompiler(nullptr);
  if (lookups <= 0) state.SkipWithError("the project was not compiled");
  state.counters["lookups"] = lookups;
  runs.Report(state);
}
BENCHMARK(BM_ImportTSIV)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
