// A proof page shaped as the preview shapes it (ShapePreviewRun, layout
// mode, the default features): on one thread against on the engine's
// worker threads, alternating from round to round which goes first.
// Counters: serial_wall_s / serial_cpu_s and threaded_wall_s /
// threaded_cpu_s (medians, with _min/_max), ratio_wall and ratio_cpu
// (threaded / serial per round, medians: below 1 the threads are faster in
// wall time; CPU counts every thread), glyphs and segments of the page,
// load1. The threaded time includes settling the font for the threads,
// which settle_wall_s times alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../tests/model/model_test_support.h"
#include "bench_cpu_time.h"
#include "bench_import.h"
#include "bench_paired_runs.h"
#include "bench_peer_process.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_masters.h"
#include "views/preview_layout.h"

namespace {

vc::TFontContainer* Font(const std::string& aPath) {
  // Never freed: freeing it after the program's own statics are gone would
  // fail at exit.
  static std::vector<std::pair<std::string, vc::TFontContainer*>> loaded;
  for (const auto& [path, font] : loaded)
    if (path == aPath) return font;
  vc::testing::EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  auto* font = new vc::TFontContainer();
  vc::bench::ImportFirstFace(*font, aPath.c_str());
  loaded.emplace_back(aPath, font);
  return font;
}

// One page shaped on up to aThreads threads (the run made untimed).
vc::bench::TSeconds ShapePage(vc::TFontContainer& aFont, const std::string& aText, size_t aThreads,
                              int64_t& aGlyphs, int32_t& aSegments) {
  vc::TGlyphRun run(&aFont);
  run.AddText(aText, nullptr, aFont.FontMasters().DefaultMaster());
  run.Prepare(0);
  vc::TOpenTypeFeatureTagRecList tags;
  tags.AddDefaultFeatures();
  const vc::bench::TSeconds seconds =
      vc::bench::TimeOnce([&] { vc::ShapePreviewRun(aFont.FeatureSet(), run, {}, &tags, 0, true, aThreads); });
  aGlyphs = 0;
  for (int32_t s = 0; s < run.Count(); ++s) aGlyphs += run.Items(s)->Count();
  aSegments = run.Count();
  return seconds;
}

void ProofPage(benchmark::State& state, const char* aFont, const char* aLine, int aLines) {
  vc::TFontContainer* font = Font(std::string("/usr/share/fonts/truetype/") + aFont);
  std::string page;
  for (int i = 0; i < aLines; ++i) page += aLine;
  vc::bench::TTimes serial, threaded;
  std::vector<double> settle;
  int64_t glyphs = 0;
  int32_t segments = 0;
  size_t round = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool threads = (side == 0) == (round % 2 == 0);
      const vc::bench::TSeconds s = ShapePage(*font, page, threads ? SIZE_MAX : 1, glyphs, segments);
      vc::bench::TTimes& times = threads ? threaded : serial;
      times.Wall.push_back(s.Wall);
      times.Cpu.push_back(s.Cpu);
    }
    // What settling the font for the threads costs of the threaded time.
    vc::TGlyphRun run(font);
    run.AddText(page, nullptr, font->FontMasters().DefaultMaster());
    run.Prepare(0);
    settle.push_back(vc::bench::TimeOnce([&] { vc::SettleRunForThreadedShaping(font->FeatureSet(), run, 0); }).Wall);
    ++round;
  }
  vc::bench::PutSeries(state, "settle_wall_s", settle);
  vc::bench::PutSeries(state, "serial_wall_s", serial.Wall);
  vc::bench::PutSeries(state, "serial_cpu_s", serial.Cpu);
  vc::bench::PutSeries(state, "threaded_wall_s", threaded.Wall);
  vc::bench::PutSeries(state, "threaded_cpu_s", threaded.Cpu);
  vc::bench::PutRatios(state, "ratio_wall", threaded.Wall, serial.Wall);
  vc::bench::PutRatios(state, "ratio_cpu", threaded.Cpu, serial.Cpu);
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.counters["segments"] = segments;
  state.counters["load1"] = vc::bench::LoadAverage();
}

// Latin with Arabic and Hebrew words: a segment at every switch of script.
const char kMixedLine[] =
    "Office affluent WAVE, AVAT Typography \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
    "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 fi flow \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
    "The quick brown fox jumps over the lazy dog.\n";
// Arabic with vowel marks, a Latin word and digits in each line.
const char kArabicLine[] =
    "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90 \xD8\xA7\xD9\x84\xD9\x84\xD9\x91\xD9\x8E\xD9\x87\xD9\x90 "
    "\xD8\xA7\xD9\x84\xD8\xB1\xD9\x91\xD9\x8E\xD8\xAD\xD9\x92\xD9\x85\xD9\x8E\xD9\xB0\xD9\x86\xD9\x90 abc "
    "\xD9\x86\xD8\xB5 \xD8\xAA\xD8\xAC\xD8\xB1\xD9\x8A\xD8\xA8\xD9\x8A \xD9\x84\xD9\x84\xD8\xAE\xD8\xB7 "
    "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A 2026\n";

}  // namespace

BENCHMARK_CAPTURE(ProofPage, DejaVuSansMixedPage60Lines, "dejavu/DejaVuSans.ttf", kMixedLine, 60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
// Just over the glyphs from which the preview uses threads in this font.
BENCHMARK_CAPTURE(ProofPage, DejaVuSansMixedPage32Lines, "dejavu/DejaVuSans.ttf", kMixedLine, 32)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31);
BENCHMARK_CAPTURE(ProofPage, NotoNaskhArabicPage60Lines, "noto/NotoNaskhArabic-Regular.ttf", kArabicLine, 60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(ProofPage, NotoNastaliqUrduPage30Lines, "noto/NotoNastaliqUrdu-Regular.ttf", kArabicLine, 30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
