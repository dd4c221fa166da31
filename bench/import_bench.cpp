// Opening whole fonts: DejaVu Sans and Inter (variable) from their files,
// and face 0 of Noto Sans CJK (the file read, the stream placed at the face,
// then imported), each read again inside the loop. fontTools opening the
// same font (every table decompiled, every glyph drawn) runs three times
// before the loop; the counters give its median seconds and our speed-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "tables/open_type_importer.h"
#include "../tests/support/oracle.h"

namespace {

struct TBenchFont {
  const char* Path;
  int Face;
};

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

// The median of three fontTools runs, in seconds; 0 when a run failed.
double FontToolsSeconds(const TBenchFont& aFont) {
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_open.py",
                                            {aFont.Path, std::to_string(aFont.Face)});
    if (run.Status != 0 || run.Output.empty()) return 0;
    runs.push_back(std::stod(run.Output));
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

uint32_t FaceOffset(const std::vector<uint8_t>& aBytes, int aFace) {
  if (aBytes.size() < 16 || std::string(aBytes.begin(), aBytes.begin() + 4) != "ttcf") return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | aBytes[12 + 4 * size_t(aFace) + size_t(i)];
  return value;
}

void BM_ImportFont(benchmark::State& state) {
  const TBenchFont& font = kFonts[state.range(0)];
  const double fontTools = FontToolsSeconds(font);
  int glyphs = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    vc::TFontContainer container;
    vc::TOpenTypeImporter importer(&container);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the peer keeps the file's names too
    if (font.Face == 0 && std::string(font.Path).ends_with(".ttf")) {
      importer.ImportFromFile(font.Path);
    } else {
      vc::TMemoryStream stream;
      stream.LoadFromFile(font.Path);
      stream.SetPosition(FaceOffset(stream.Bytes(), font.Face));
      importer.ImportFromStream(stream, vc::TImportContext::Normal);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    glyphs = container.Count();
  }
  state.SetLabel(font.Path);
  state.counters["glyphs"] = glyphs;
  state.counters["fonttools_s"] = fontTools;
  if (fontTools > 0 && seconds > 0) state.counters["speedup"] = fontTools / (seconds / double(state.iterations()));
}
BENCHMARK(BM_ImportFont)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
