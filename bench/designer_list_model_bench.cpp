// The class-and-glyph list of the designer's new-item dialogs on Noto Sans
// CJK JP (65,535 glyphs, its GSUB and GPOS imported untimed, so every class
// the import made is listed): BuildFromKerningSet for each kind, without and
// with a one-letter name filter (what a filter keystroke costs).
// Milliseconds per call; the aim is under 50 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/model/model_test_support.h"
#include "bench_font_tables.h"
#include "designer/fontkerning_listboxview.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

const char* cFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";  // face 0: JP

vc::TFontContainer& Font() {
  static const std::unique_ptr<vc::TFontContainer> font = [] {
    vc::testing::EnsureReferenceData();
    auto f = std::make_unique<vc::TFontContainer>();
    vc::TOpenTypeImporter importer(f.get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    vc::TMemoryStream stream;
    stream.LoadFromFile(cFont);
    stream.SetPosition(vc::bench::FaceOffset(stream.Bytes(), 0));
    importer.ImportFromStream(stream, vc::TImportContext::Normal);
    return f;
  }();
  return *font;
}

void BM_BuildFromKerningSet(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  const auto kind = static_cast<vc::TFilterClassGlyph>(state.range(0));
  const std::string filter = state.range(1) ? "a" : "";
  vc::TKernListBoxView view;
  for (auto _ : state) {
    view.BuildFromKerningSet(font, font.FeatureSet(), true, kind, vc::TFilterGlyphType::fgtAll, filter);
    benchmark::DoNotOptimize(view.Count());
  }
  state.counters["glyphs"] = font.Count();
  state.counters["classes"] = font.FeatureSet().GlyphClasses().Count();
  state.counters["listed"] = view.Count();
}
// Kind 0 both, 1 classes, 2 glyphs; filter 0 none, 1 "a".
BENCHMARK(BM_BuildFromKerningSet)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"kind", "filter"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
