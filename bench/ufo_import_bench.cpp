// Reading sources: UFOs of Noto Sans (3,300 glyphs, quadratic) and of Noto
// Sans CJK JP, face 0 of the collection (65,535 glyphs, cubic), written by
// tests/sources/oracle/make_ufo.py (every glyph; advances, code points,
// components, a few anchors; no kerning or features), imported by
// TUFOImporter::Import into a new font each run, timed whole (the plists,
// every glyph file parsed into outlines, the font's completion). No
// feature builder is installed, so no anchor features are built. The peer
// is ufoLib2 (bench/peers/ufolib2_open.py): Font.open(lazy=False) and every
// glyph drawn into a point pen that keeps its points, three runs a
// process. Rounds alternate the peer, our import in a fresh process and in
// this process (bench_paired_runs.h: medians and ranges, wall and CPU,
// ratios below 1 when we are faster; the aim is a third of the peer's
// time). The CJK UFO (380 MB of glyph files; ufoLib2 takes minutes) runs
// one round with one peer run, so only first-run figures compare there.
// Also counted: the glyphs imported.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_paired_runs.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/ufo_importer.h"

namespace {

constexpr const char* kFolderVariable = "VC_UFO_IMPORT_BENCH_DIR";

struct TSource {
  const char* Name;
  const char* Font;
  const char* PeerRuns;
};
const TSource kSources[] = {
    {"noto", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "3"},
    {"cjk", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "1"},
};

// The work folder, shared with the fresh processes through the
// environment; each UFO is made there when a benchmark first needs it.
const std::string& Folder() {
  static vc::bench::TWorkFolder work("vc-ufo-import-bench");
  static const std::string folder = [] {
    if (const char* given = getenv(kFolderVariable)) return std::string(given);
    setenv(kFolderVariable, work.Path.c_str(), 1);
    return work.Path;
  }();
  return folder;
}

// The UFO of aSource; "" when it could not be made.
std::string MadeUfo(const TSource& aSource) {
  const std::string ufo = Folder() + "/" + aSource.Name + ".ufo";
  if (std::filesystem::exists(ufo + "/metainfo.plist")) return ufo;
  std::string ignored;
  const bool made = vc::bench::RunCaptured(
      {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/tests/sources/oracle/make_ufo.py", aSource.Font, ufo, "0"},
      ignored);
  return made ? ufo : std::string();
}

void BM_UFOImport(benchmark::State& state) {
  vc::TGarbageCollector::SetActive(false);
  const TSource& source = kSources[state.range(0)];
  const std::string ufo = MadeUfo(source);
  if (ufo.empty()) {
    state.SkipWithError("the UFO could not be made");
    return;
  }
  int glyphs = 0;
  vc::bench::TPairedRuns runs("^BM_UFOImport/" + std::to_string(state.range(0)) + "(/|$)", [&] {
    auto font = std::make_unique<vc::TFontContainer>();
    const vc::bench::TSeconds seconds = vc::bench::TimeOnce([&] {
      vc::TUFOImporter importer(font.get(), ufo);
      importer.Import(false, false);
    });
    glyphs = font->Count();
    return seconds;
  });
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(vc::bench::PeerScript("ufolib2_open.py", {ufo, source.PeerRuns}), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetLabel(source.Name);
  state.counters["glyphs"] = glyphs;
  runs.Report(state);
}
BENCHMARK(BM_UFOImport)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UFOImport)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
