// Whole-font fixed side bearings (50/50) on Noto Sans CJK JP (65,535
// glyphs), through the font document as the auto-metrics wizard runs it:
// perform, undo and redo, each one step with its undo record. Prints
// milliseconds per step (median and range over the runs) against the aim of
// one second per step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_font_tables.h"
#include "bench_import.h"
#include "bench_reference_data.h"
#include "document/font_actions_metrics.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

constexpr const char* kNotoSansCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

using vc::bench::Median;

void BM_WholeFontFixedBearings(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-metrics-actions-bench");
  vc::TGarbageCollector::SetActive(false);
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::bench::ImportFirstFace(doc->FontContainer(), kNotoSansCJK);
  vc::TFontContainer& font = doc->FontContainer();
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  doc->SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  vc::TAppSettings settings;
  doc->SetAppSettings(&settings);
  std::vector<double> perform, undo, redo;
  for (auto _ : state) {
    vc::TAutoMetricsData data;
    data.LeftSideBearing = 50;
    data.RightSideBearing = 50;
    const double t = vc::bench::WallSeconds();
    doc->ActionFontAutoMetrics(true, vc::TSelectionTarget::stFontGlyphs, vc::TAutoMetricsOption::amoFixedBearings,
                               data);
    perform.push_back(vc::bench::WallSeconds() - t);
    vc::bench::TimeUndoRedo(*doc, undo, redo);
  }
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("Noto Sans CJK JP, %d glyphs, fixed bearings 50/50: %s %.1f ms median (%.1f .. %.1f) per step, aim 1000 ms\n",
                font.Count(), aStep, Median(aTimes) * 1e3, *lo * 1e3, *hi * 1e3);
    state.counters[std::string(aStep) + "_ms"] = Median(aTimes) * 1e3;
  };
  report("perform", perform);
  report("undo", undo);
  report("redo", redo);
  vc::TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_WholeFontFixedBearings)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
