// Writing the layout tables of whole fonts as the exporter does: a copy of
// the font's feature set prepared for the split, split into its GSUB and
// GPOS parts, each part prepared and written, then GDEF; with the packing
// option off (range 1 = 0) and on (1). Fonts are read once, before the
// loop. fontTools compiling the same decompiled tables
// (bench/peers/fonttools_layout_compile.py, a fresh run timing its compile)
// is the peer, paired with each of our runs in switching order
// (bench_paired_runs.h):
//   wall_s, cpu_s           our runs (prepare, split, write GSUB, GPOS,
//                           GDEF), medians
//   peer_wall_s, ...        fontTools' (compile GDEF, GSUB, GPOS), medians
//   ratio_wall, ratio_cpu   the median of the per-pair ratios ours / peer
//   speedup                 1 / ratio_wall
// With VC_LAYOUT_WRITER_BENCH_OUT=<folder> the written tables are saved
// there (<font>[-packed].<tag>), to check that a change leaves the bytes as
// they were.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "tables/otlf_split.h"
#include "bench_paired_runs.h"
#include "../tests/support/oracle.h"

namespace {

struct TBenchFont {
  // An installed font, or "fixture:NAME": the font
  // tests/layout/oracle/NAME_fixture.py builds (into the build folder).
  const char* Path;
  int Face;
};

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
    // 300 x 300 class kerning with 200 glyph exceptions.
    {"fixture:kern_classes", 0},
};

std::string FontPath(const TBenchFont& aFont) {
  const std::string path = aFont.Path;
  if (path.rfind("fixture:", 0) != 0) return path;
  const std::string name = path.substr(8);
  const std::string font = std::string(VC_BINARY_DIR) + "/" + name + ".ttf";
  if (!std::filesystem::exists(font))
    vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/tests/layout/oracle/" + name + "_fixture.py", {font});
  return font;
}

uint32_t FaceOffset(const std::vector<uint8_t>& aBytes, int aFace) {
  if (aBytes.size() < 16 || std::string(aBytes.begin(), aBytes.begin() + 4) != "ttcf") return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | aBytes[12 + 4 * size_t(aFace) + size_t(i)];
  return value;
}


void BM_WriteLayoutTables(benchmark::State& state) {
  const TBenchFont& font = kFonts[state.range(0)];
  const std::string path = FontPath(font);
  vc::TFontContainer container;
  {
    vc::TMemoryStream stream;
    stream.LoadFromFile(path);
    stream.SetPosition(FaceOffset(stream.Bytes(), font.Face));
    vc::TOpenTypeImporter(&container).ImportFromStream(stream, vc::TImportContext::Normal);
  }
  vc::TAppSettings settings;
  settings.FontExportCompressOTLF = state.range(1) != 0;
  std::string error;
  const auto peer = vc::bench::PeerProcess(
      vc::bench::PeerScript("fonttools_layout_compile.py", {path, std::to_string(font.Face)}), error);
  vc::bench::TPairs pairs;
  int64_t bytes = 0;
  vc::TMemoryStream last[3];
  for (auto _ : state) pairs.Add([&] {
    vc::TOpenTypeFeatureSet copy(&container);
    copy.AssignVL14(container.FeatureSet());
    const double start = vc::bench::WallSeconds(), startCpu = vc::bench::CpuSeconds();
    copy.PrepareBeforeSplit();
    vc::TMemoryStream gsub, gpos, gdef;
    {
      vc::TOpenTypeFeatureSplitter splitter(copy);
      splitter.Split();
      splitter.GSUBSet().SaveToFontStream(gsub, &settings);
      splitter.GPOSSet().SaveToFontStream(gpos, &settings);
    }
    copy.SaveToFontGDEFStream(gdef);
    // The copy is the exporter's step before this one: not counted.
    const vc::bench::TSeconds s{vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - startCpu};
    bytes = gsub.Size() + gpos.Size() + gdef.Size();
    last[0].Clear(), last[1].Clear(), last[2].Clear();
    last[0].CopyFrom(gsub, 0), last[1].CopyFrom(gpos, 0), last[2].CopyFrom(gdef, 0);
    return s;
  }, peer);
  if (const char* out = std::getenv("VC_LAYOUT_WRITER_BENCH_OUT")) {
    const std::string stem = std::string(out) + "/" + std::filesystem::path(path).filename().string() +
                             (state.range(1) ? "-packed" : "");
    last[0].SaveToFile(stem + ".GSUB"), last[1].SaveToFile(stem + ".GPOS"), last[2].SaveToFile(stem + ".GDEF");
  }
  state.SetLabel(std::filesystem::path(path).filename().string() + (state.range(1) ? " packed" : "") +
                 (error.empty() ? "" : " (peer left out: " + error + ")"));
  state.counters["bytes"] = double(bytes);
  pairs.Report(state);
  if (state.counters.count("ratio_wall") && state.counters["ratio_wall"] > 0)
    state.counters["speedup"] = 1 / state.counters["ratio_wall"];
}
BENCHMARK(BM_WriteLayoutTables)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
