// A transform script over every glyph of Noto Sans CJK JP (imported
// untimed, a fresh copy per run): the affine steps (Move, Scale 90 %,
// Rotate 5 degrees, Skew 10 degrees, Italic 12 degrees) and the whole
// script (the same with Bearings and Round). The peer, fontTools, takes
// every recorded glyph through the same affine chain of TransformPens, each
// step about its own reference point (bench/peers/transform_fonttools.py);
// runs alternate with ours, and both sides report CPU and wall seconds.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "../tests/model/model_test_support.h"
#include "bench_font_tables.h"
#include "bench_peer_process.h"
#include "bench_transform_script.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "tools/transform_features_metrics.h"

namespace {

const char* cFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";  // face 0: JP

std::unique_ptr<vc::TFontContainer> ImportFont() {
  vc::testing::EnsureReferenceData();
  auto font = std::make_unique<vc::TFontContainer>();
  vc::TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  vc::TMemoryStream stream;
  stream.LoadFromFile(cFont);
  stream.SetPosition(vc::bench::FaceOffset(stream.Bytes(), 0));
  importer.ImportFromStream(stream, vc::TImportContext::Normal);
  font->BeginUpdate();
  return font;
}

// Our run of aProgram on a fresh import.
void TimeOurs(const vc::TTransformProgram& aProgram, vc::bench::TTimes& aTimes, int32_t& aGlyphs) {
  auto font = ImportFont();
  aGlyphs = font->Count();
  vc::bench::TNoTransformHost host;
  const double cpu = vc::bench::CpuSeconds(), wall = vc::bench::WallSeconds();
  vc::RunTransformProgram(aProgram, *font, host, {});
  aTimes.Add(vc::bench::WallSeconds() - wall, vc::bench::CpuSeconds() - cpu);
}

// The peer's chain, as it measures it itself.
bool TimePeer(vc::bench::TTimes& aTimes) {
  const std::string command = std::string("/usr/bin/python3 ") + VC_SOURCE_DIR +
                              "/bench/peers/transform_fonttools.py " + cFont + " 0";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  double cpu = 0, wall = 0;
  const int read = fscanf(pipe, "%lf %lf", &cpu, &wall);
  if (pclose(pipe) != 0 || read != 2) return false;
  aTimes.Add(wall, cpu);
  return true;
}

void BM_AffineSteps(benchmark::State& state) {
  vc::TTransformProgram program;
  vc::bench::AddAffineSteps(program);
  vc::bench::TTimes ours, peer;
  int32_t glyphs = 0;
  for (size_t pair = 0; auto _ : state) {
    const bool oursFirst = vc::bench::OursFirstInPair(pair++);
    if (oursFirst) TimeOurs(program, ours, glyphs);
    if (!TimePeer(peer)) state.SkipWithError("the fontTools peer failed");
    if (!oursFirst) TimeOurs(program, ours, glyphs);
  }
  vc::bench::ReportPeer(state, ours, peer);
  state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_AffineSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholeScript(benchmark::State& state) {
  vc::TTransformProgram program;
  vc::bench::AddAffineSteps(program);
  program.Add(std::make_unique<vc::TTransformFeatureMetricsBearings>());
  program.Add(std::make_unique<vc::TTransformFeatureOutlineRound>());
  vc::bench::TTimes ours;
  int32_t glyphs = 0;
  for (auto _ : state) TimeOurs(program, ours, glyphs);
  vc::bench::ReportPeer(state, ours, {});
  state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_WholeScript)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
