// Writing a .glyphs source: Noto Sans CJK JP (face 0, 65,535 glyphs) and
// Noto Sans, imported untimed, then written by TGlyphsDecompiler (the copy
// of the font, the tree, the text and the atomic save timed). The peer
// loads the same document (our file, made once per build folder) with
// glyphsLib untimed and saves it three times (bench/peers/glyphslib_save.py).
// Rounds alternate the peer, ours in a fresh process and in this process
// (bench_paired_runs.h: medians and ranges, wall and CPU); peak_rss_mb is
// this process's peak resident set after the runs.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_font_tables.h"
#include "bench_paired_runs.h"
#include "bench_peer_process.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs_decompiler.h"
#include "tables/open_type_importer.h"

namespace {

namespace fs = std::filesystem;

struct TCase {
  const char* Name;
  const char* Path;
  int Face;
};

const TCase kCases[] = {
    {"NotoSansCJKJP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
    {"NotoSans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
};

std::unique_ptr<vc::TFontContainer> Import(const TCase& aCase) {
  auto font = std::make_unique<vc::TFontContainer>();
  vc::TMemoryStream file;
  file.LoadFromFile(aCase.Path);
  file.SetPosition(vc::bench::FaceOffset(file.Bytes(), aCase.Face));
  vc::TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  importer.ImportFromStream(file, vc::TImportContext::Normal);
  return font;
}

void BM_GlyphsWrite(benchmark::State& state) {
  const TCase& c = kCases[state.range(0)];
  state.SetLabel(c.Name);
  if (!fs::exists(c.Path)) {
    state.SkipWithError("the font is not installed (fonts-noto-cjk, fonts-noto-core)");
    return;
  }
  vc::TGarbageCollector::SetActive(false);
  const std::string folder = std::string(VC_BINARY_DIR) + "/glyphs_write_bench";
  fs::create_directories(folder);
  const std::string ours = folder + "/" + c.Name + ".ours.glyphs";
  const std::string input = folder + "/" + c.Name + ".glyphs";
  std::unique_ptr<vc::TFontContainer> font;
  int32_t glyphs = 0;
  const auto once = [&] {
    if (!font) font = Import(c);
    glyphs = font->Count();
    return vc::bench::TimeOnce([&] {
      vc::TGlyphsDecompiler writer;
      writer.ExportToFile(*font, ours);
    });
  };
  vc::bench::TPairedRuns runs("^BM_GlyphsWrite/" + std::to_string(state.range(0)) + "/", once);
  if (!fs::exists(input)) {
    if (!font) font = Import(c);
    vc::TGlyphsDecompiler writer;
    writer.ExportToFile(*font, input);
  }
  const auto peer = vc::bench::PeerScript("glyphslib_save.py", {input, folder + "/" + c.Name + ".peer.glyphs", "3"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["glyphs"] = glyphs;
  state.counters["file_mb"] = static_cast<double>(fs::file_size(ours)) / (1024.0 * 1024.0);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  runs.Report(state);
}
BENCHMARK(BM_GlyphsWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
