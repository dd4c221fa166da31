// Copying every glyph of imported Noto Sans CJK JP (65,535 glyphs) to the
// clipboard through the font document, and pasting them from the
// clipboard into an empty document as new glyphs, as Copy and Paste
// Special (destination: new glyphs, the other choices as a plain paste)
// do (the in-process clipboard: the same streams without a display).
// Prints seconds per step (median and range) and the size of the glyph
// block.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_font_tables.h"
#include "bench_import.h"
#include "bench_reference_data.h"
#include "document/clipboard_access.h"
#include "document/clipboard_import_slots.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

const char* kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::unique_ptr<vc::TTrueTypeFontManager> Import() {
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::bench::ImportFirstFace(doc->FontContainer(), kNotoCJK);
  doc->SelectedLayerInstance().SetLayer(doc->FontContainer().FontMasters().DefaultMaster());
  return doc;
}

void Report(benchmark::State& state, const char* aStep, std::vector<double>& aTimes) {
  if (aTimes.empty()) return;
  const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
  std::printf("%s: %.2f s median (%.2f .. %.2f)\n", aStep, vc::bench::Median(aTimes), *lo, *hi);
  state.counters[std::string(aStep) + "_s"] = vc::bench::Median(aTimes);
}

void BM_CopyAndPasteAllGlyphs(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-clipboard-bench");
  vc::TGarbageCollector::SetActive(false);
  std::unique_ptr<vc::TTrueTypeFontManager> source = Import();
  const int32_t count = source->FontContainer().Count();
  std::vector<double> copy, paste;
  vc::RegisterPasteSpecialDialog([](bool, vc::TPasteSpecialChoice& aChoice) {
    aChoice.Destination = vc::TPasteDestination::pdNewGlyphs;
    return true;
  });
  for (auto _ : state) {
    source->SelectedGlyphList().Clear();
    for (int32_t g = 0; g < count; ++g) source->SelectedGlyphList().SetSelected(g, true);
    double t = vc::bench::WallSeconds();
    source->CopySelectedGlyphs();
    copy.push_back(vc::bench::WallSeconds() - t);

    vc::TTrueTypeFontManager target;
    target.FontContainer().Init(false, 0);
    target.SelectedLayerInstance().SetLayer(target.FontContainer().FontMasters().DefaultMaster());
    target.SelectedGlyphList().SetSelected(0, true);
    t = vc::bench::WallSeconds();
    target.PasteSelectedGlyphs(true);
    paste.push_back(vc::bench::WallSeconds() - t);
    if (target.FontContainer().Count() < count) state.SkipWithError("the paste did not bring every glyph");
  }
  vc::TMemoryStream block;
  vc::ClipboardGetStream(block, vc::kClipboardGlyphData);
  std::printf("%d glyphs, glyph block %.1f MB\n", count, double(block.Size()) / 1e6);
  Report(state, "copy all glyphs", copy);
  Report(state, "paste them into an empty document", paste);
  vc::RegisterPasteSpecialDialog({});
  vc::TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_CopyAndPasteAllGlyphs)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
