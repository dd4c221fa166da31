// The font section of the project file, which saving and opening a project
// write and read: imported real fonts written into memory and read back
// into a fresh font. fontTools compiling and decompiling every outline of
// the same font (bench/peers/fonttools_outlines.py, fastest of three, CPU
// time) is the peer of both. Glyph records are written and read on worker
// threads: ratio compares our process CPU (all threads) with the peer's,
// ratio_wall the time the caller waits.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/support/oracle.h"
#include "bench_cpu_time.h"
#include "bench_font_tables.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using vc::bench::TBenchFont;

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

struct TPeer {
  double Decompile = 0;
  double Compile = 0;
};

TPeer FontTools(const TBenchFont& aFont) {
  const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_outlines.py",
                                          {aFont.Path, std::to_string(aFont.Face)});
  TPeer peer;
  std::istringstream in(run.Output);
  if (run.Status == 0) in >> peer.Decompile >> peer.Compile;
  return peer;
}

// Each font imported once for all benchmarks, and left to the end of the
// process: freed at exit, a font would outlive the runtime singletons its
// destructor needs.
vc::TFontContainer& Imported(int aIndex) {
  static auto* fonts = new std::map<int, std::unique_ptr<vc::TFontContainer>>;
  std::unique_ptr<vc::TFontContainer>& font = (*fonts)[aIndex];
  if (!font) {
    vc::TGarbageCollector::SetActive(false);
    font = std::make_unique<vc::TFontContainer>();
    vc::TMemoryStream file;
    file.LoadFromFile(kFonts[aIndex].Path);
    file.SetPosition(vc::bench::FaceOffset(file.Bytes(), kFonts[aIndex].Face));
    vc::TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromStream(file, vc::TImportContext::Normal);
  }
  return *font;
}

void BM_FontSectionWrite(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  vc::TFontContainer& font = Imported(index);
  const TPeer peer = FontTools(kFonts[index]);
  double cpu = 0, wall = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    vc::TMemoryStream stream;
    const double start = vc::bench::CpuSeconds(), wallStart = vc::bench::WallSeconds();
    font.SaveToProjectStreamEx(stream);
    cpu += vc::bench::CpuSeconds() - start;
    wall += vc::bench::WallSeconds() - wallStart;
    bytes = stream.Size();
  }
  const double perRun = cpu / double(state.iterations());
  state.SetLabel(kFonts[index].Path);
  state.counters["glyphs"] = font.Count();
  state.counters["bytes"] = double(bytes);
  state.counters["cpu_ms"] = 1000 * perRun;
  state.counters["fonttools_compile_ms"] = 1000 * peer.Compile;
  state.counters["wall_ms"] = 1000 * wall / double(state.iterations());
  if (peer.Compile > 0 && perRun > 0) state.counters["ratio"] = peer.Compile / perRun;
  if (peer.Compile > 0 && wall > 0) state.counters["ratio_wall"] = peer.Compile * double(state.iterations()) / wall;
}
BENCHMARK(BM_FontSectionWrite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FontSectionRead(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  vc::TFontContainer& font = Imported(index);
  vc::TMemoryStream saved;
  font.SaveToProjectStreamEx(saved);
  const TPeer peer = FontTools(kFonts[index]);
  double cpu = 0, wall = 0;
  bool same = true;
  for (auto _ : state) {
    auto copy = std::make_unique<vc::TFontContainer>();
    saved.SetPosition(0);
    const double start = vc::bench::CpuSeconds(), wallStart = vc::bench::WallSeconds();
    copy->LoadFromProjectStreamEx(saved);
    cpu += vc::bench::CpuSeconds() - start;
    wall += vc::bench::WallSeconds() - wallStart;
    state.PauseTiming();
    // What was read writes the same bytes again (checked, not timed).
    vc::TMemoryStream again;
    copy->SaveToProjectStreamEx(again);
    same = same && again.Bytes() == saved.Bytes();
    copy.reset();  // freeing is not reading
    state.ResumeTiming();
  }
  if (!same) state.SkipWithError("the section read back writes other bytes");
  const double perRun = cpu / double(state.iterations());
  state.SetLabel(kFonts[index].Path);
  state.counters["bytes"] = double(saved.Size());
  state.counters["cpu_ms"] = 1000 * perRun;
  state.counters["fonttools_decompile_ms"] = 1000 * peer.Decompile;
  state.counters["wall_ms"] = 1000 * wall / double(state.iterations());
  if (peer.Decompile > 0 && perRun > 0) state.counters["ratio"] = peer.Decompile / perRun;
  if (peer.Decompile > 0 && wall > 0) state.counters["ratio_wall"] = peer.Decompile * double(state.iterations()) / wall;
}
BENCHMARK(BM_FontSectionRead)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
