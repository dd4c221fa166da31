// Opening whole fonts: DejaVu Sans and Inter (variable) from their files,
// and face 0 of Noto Sans CJK (the file read, the stream placed at the face,
// then imported), each read again inside the loop. fontTools opening the
// same font (every table decompiled, every glyph drawn) runs three times
// before the loop. Counters, in seconds:
//   ours_s, ours_cpu_s            our fastest run, wall-clock and CPU time
//                                 (CPU counts every thread of the process)
//   fonttools_s, fonttools_cpu_s  fontTools' median run, wall-clock and CPU
//   speedup, speedup_cpu          fontTools' time / ours

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "model/fontcontainer.h"
#include "tables/open_type_importer.h"
#include "../tests/support/oracle.h"
#include "bench_font_tables.h"

namespace {

using vc::bench::TBenchFont;

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

struct TPeerSeconds {
  double Wall = 0;
  double Cpu = 0;
};

// The median of three fontTools runs; zeros when a run failed.
TPeerSeconds FontToolsSeconds(const TBenchFont& aFont) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < 3; ++i) {
    const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_open.py",
                                            {aFont.Path, std::to_string(aFont.Face)});
    std::istringstream in(run.Output);
    double w = 0, c = 0;
    if (run.Status != 0 || !(in >> w >> c)) return {};
    wall.push_back(w);
    cpu.push_back(c);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[1], cpu[1]};
}

void BM_ImportFont(benchmark::State& state) {
  const TBenchFont& font = kFonts[state.range(0)];
  const TPeerSeconds fontTools = FontToolsSeconds(font);
  int glyphs = 0;
  double wall = 1e300, cpu = 1e300;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = vc::bench::CpuSeconds();
    vc::TFontContainer container;
    vc::TOpenTypeImporter importer(&container);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the peer keeps the file's names too
    if (font.Face == 0 && std::string(font.Path).ends_with(".ttf")) {
      importer.ImportFromFile(font.Path);
    } else {
      vc::TMemoryStream stream;
      stream.LoadFromFile(font.Path);
      stream.SetPosition(vc::bench::FaceOffset(stream.Bytes(), font.Face));
      importer.ImportFromStream(stream, vc::TImportContext::Normal);
    }
    wall = std::min(wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu = std::min(cpu, vc::bench::CpuSeconds() - startCpu);
    glyphs = container.Count();
  }
  state.SetLabel(font.Path);
  state.counters["glyphs"] = glyphs;
  state.counters["ours_s"] = wall;
  state.counters["ours_cpu_s"] = cpu;
  state.counters["fonttools_s"] = fontTools.Wall;
  state.counters["fonttools_cpu_s"] = fontTools.Cpu;
  if (fontTools.Wall > 0) state.counters["speedup"] = fontTools.Wall / wall;
  if (fontTools.Cpu > 0) state.counters["speedup_cpu"] = fontTools.Cpu / cpu;
}
BENCHMARK(BM_ImportFont)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
