// Reading a .glyphs source: Noto Sans and Noto Sans CJK JP (face 0 of the
// collection, 65,535 glyphs) written once per build folder as format-3
// .glyphs files and packages by bench/peers/glyphs_make_source.py
// (make_ufo.py and glyphsLib). Ours reads the file (and, ours only, the
// package) into a new font; the peer opens the same file with
// glyphsLib.GSFont and touches every layer's paths, three runs
// (bench/peers/glyphslib_open.py). Rounds alternate the peer, our import in
// a fresh process and in this process (bench_paired_runs.h).
//
// The sources carry the fonts' own GSUB and GPOS pair lookups as feature
// code, so the import compiles real features. The counters
// feature_compile_s and feature_compile_share give that stage (from the
// import's 55 % step to its 65 % step: the compile and the usage flags)
// in our warm runs, its median seconds and its median share of the whole
// import; feature_errors counts the compile's errors (0 when it worked) and
// lookups the lookups the font ends with.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "bench_peer_process.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs/glyphs_compiler.h"

namespace {

namespace fs = std::filesystem;

struct TSourceFont {
  const char* Name;
  const char* Font;
};

constexpr TSourceFont kFonts[] = {
    {"noto-sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
    {"noto-sans-cjk", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
};

// The folder with NAME-v3.glyphs and NAME.glyphspackage, made once.
std::string Sources(const TSourceFont& aFont) {
  const std::string folder = std::string(VC_BINARY_DIR) + "/glyphs_import_bench/" + aFont.Name;
  if (fs::exists(folder + "/" + aFont.Name + "-v3.glyphs")) return folder;
  fs::remove_all(folder + ".part");
  std::string output;
  const std::string script = std::string(VC_SOURCE_DIR) + "/bench/peers/glyphs_make_source.py";
  if (!vc::bench::RunCaptured({"/usr/bin/python3", script, aFont.Font, folder + ".part", aFont.Name}, output))
    return {};
  fs::remove_all(folder);
  fs::rename(folder + ".part", folder);
  return folder;
}

void BM_GlyphsImport(benchmark::State& state) {
  const TSourceFont& source = kFonts[state.range(0)];
  const bool package = state.range(1) != 0;
  if (!fs::exists(source.Font)) {
    state.SkipWithError("the font is not installed");
    return;
  }
  vc::TGarbageCollector::SetActive(false);
  const std::string folder = Sources(source);
  if (folder.empty()) {
    state.SkipWithError("the source could not be written");
    return;
  }
  const std::string file = folder + "/" + source.Name + "-v3.glyphs";
  const std::string path = package ? folder + "/" + source.Name + ".glyphspackage" : file;
  int32_t glyphs = 0, lookups = 0, errors = 0;
  std::vector<double> compileSeconds, compileShares;
  const auto once = [&] {
    double compileStart = 0, compileEnd = 0;
    const vc::bench::TSeconds seconds = vc::bench::TimeOnce([&] {
      vc::TFontContainer font;
      vc::TGlyphsCompiler compiler(&font);
      compiler.OnUpdateProgress = [&](const std::string&, int32_t aPercent) {
        if (aPercent == 55) compileStart = vc::bench::WallSeconds();
        if (aPercent == 65) compileEnd = vc::bench::WallSeconds();
      };
      errors = 0;
      compiler.Output().SetOnMessage([&](vc::TCompilerMessageLevel aLevel, const std::string&, int, int,
                                         const std::string&) {
        if (aLevel == vc::TCompilerMessageLevel::cmlError) ++errors;
      });
      if (package) compiler.CompileFontPackage(path);
      else compiler.CompileFont(path);
      glyphs = font.Count();
      lookups = font.FeatureSet().Lookups().Count();
    });
    if (compileEnd > compileStart && compileStart > 0 && seconds.Wall > 0) {
      compileSeconds.push_back(compileEnd - compileStart);
      compileShares.push_back((compileEnd - compileStart) / seconds.Wall);
    }
    return seconds;
  };
  vc::bench::TPairedRuns runs("^BM_GlyphsImport/" + std::to_string(state.range(0)) + "/" +
                                  std::to_string(state.range(1)) + "(/|$)",
                              once);
  // The peer reads files only.
  const auto peer = package ? std::vector<std::string>{} : vc::bench::PeerScript("glyphslib_open.py", {file, "3"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["glyphs"] = glyphs;
  state.counters["lookups"] = lookups;
  state.counters["feature_errors"] = errors;
  if (!compileShares.empty()) {
    state.counters["feature_compile_s"] = vc::bench::Median(compileSeconds);
    state.counters["feature_compile_share"] = vc::bench::Median(compileShares);
  }
  runs.Report(state);
}
BENCHMARK(BM_GlyphsImport)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
