// Completing composites through the font document: the Latin letters with
// marks of DejaVu Sans (every glyph mapped from U+00C0..U+017F) rebuilt in the automatic
// mode (composer, anchors, components), then the undo and the redo of that
// step. Prints milliseconds per step (median and range over the runs); no
// peer does the same work. Aim: each step under 250 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_reference_data.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using vc::bench::Median;

void BM_CompleteCompositesStep(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-composites-bench");
  vc::TGarbageCollector::SetActive(false);
  vc::TTrueTypeFontManager doc;
  vc::TOpenTypeImporter importer(&doc.FontContainer());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  importer.ImportFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  vc::TFontContainer& font = doc.FontContainer();
  vc::TAppSettings settings;
  doc.SetAppSettings(&settings);
  int32_t selected = 0;
  for (int32_t cp = 0xC0; cp <= 0x17F; ++cp) {
    const int32_t g = font.GlyphIndexByCodepoint(cp);
    if (g < 0 || doc.SelectedGlyphList().GetSelected(g)) continue;
    doc.SelectedGlyphList().SetSelected(g, true);
    ++selected;
  }
  std::vector<double> perform, undo, redo;
  for (auto _ : state) {
    double t = vc::bench::WallSeconds();
    doc.CompleteComposites(vc::TCompleteCompositesAction::ccAuto);
    perform.push_back(vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    doc.PerformUndo(1);
    undo.push_back(vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    doc.PerformRedo(1);
    redo.push_back(vc::bench::WallSeconds() - t);
    doc.PerformUndo(1);
  }
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("DejaVu Sans, %d glyphs, complete composites (auto): %s %.1f ms median (%.1f .. %.1f), aim 250 ms\n",
                selected, aStep, Median(aTimes) * 1e3, *lo * 1e3, *hi * 1e3);
    state.counters[std::string(aStep) + "_ms"] = Median(aTimes) * 1e3;
  };
  report("perform", perform);
  report("undo", undo);
  report("redo", redo);
  doc.SetAppSettings(nullptr);
  vc::TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_CompleteCompositesStep)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
