// Writing the layout tables of whole fonts as the exporter does: a copy of
// the font's feature set prepared for the split, split into its GSUB and
// GPOS parts, each part prepared and written, then GDEF; with the packing
// option off (range 1 = 0) and on (1). Fonts are read once, before the
// loop. fontTools compiling the same decompiled tables
// (bench/peers/fonttools_layout_compile.py, median of three) is the peer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "tables/otlf_split.h"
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

double FontToolsSeconds(const std::string& aPath, int aFace) {
  const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_layout_compile.py",
                                          {aPath, std::to_string(aFace)});
  return run.Status == 0 && !run.Output.empty() ? std::stod(run.Output) : 0;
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
  const double fontTools = FontToolsSeconds(path, font.Face);
  double seconds = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    vc::TOpenTypeFeatureSet copy(&container);
    copy.AssignVL14(container.FeatureSet());
    const auto written = std::chrono::steady_clock::now();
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
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count();
    bytes = gsub.Size() + gpos.Size() + gdef.Size();
  }
  state.SetLabel(std::filesystem::path(path).filename().string() + (state.range(1) ? " packed" : ""));
  state.counters["bytes"] = double(bytes);
  state.counters["fonttools_s"] = fontTools;
  if (fontTools > 0 && seconds > 0) state.counters["speedup"] = fontTools / (seconds / double(state.iterations()));
}
BENCHMARK(BM_WriteLayoutTables)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
