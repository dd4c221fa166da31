// Opening the feature code editor over a whole feature set, as a user waits
// for it: the window made, the set written as feature-file text, the text
// shown and highlighted, the completion list built, until the window is
// shown and painted once. Over the imported sets of Noto Sans and Noto
// Sans CJK JP (65,535 completion entries), offscreen. Figures: milliseconds
// per opening, median over the runs with the range; the aim is under 1 s
// and 3 s. No peer does this work. The import is not timed.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_offscreen_app.h"
#include "bench_reference_data.h"
#include "designer/qt/code_editor_frm.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

constexpr int kRuns = 5;

void Open(benchmark::State& aState, const std::string& aPath) {
  bench::OffscreenApplication();
  bench::EnsureReferenceData("vc-code-editor-bench");
  TGarbageCollector::SetActive(false);
  if (!dm) new Tdm;
  TTrueTypeFontManager doc;
  {
    TOpenTypeImporter importer(&doc.FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    TMemoryStream stream;
    stream.LoadFromFile(aPath);
    if (aPath.ends_with(".ttc")) {  // the first face
      stream.SetPosition(12);
      stream.SetPosition(ReadUInt32BE(stream));
    }
    importer.ImportFromStream(stream, TImportContext::Normal);
  }
  TOpenTypeFeatureSet working(&doc.FontContainer());
  working.AssignVL14(doc.FontContainer().FeatureSet());
  working.UpdateReferenceCounters();
  TAppSettings settings;
  settings.OpenTypeCompilerType = 1;
  std::vector<double> ms;
  int entries = 0;
  for (auto _ : aState) {
    for (int i = 0; i < kRuns; ++i) {
      const auto start = std::chrono::steady_clock::now();
      {
        TCodeEditorForm editor(nullptr, doc, working, settings);
        editor.Initialize();
        editor.show();
        QApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        entries = static_cast<int>(editor.CompletionItems().size());
      }
      QApplication::processEvents();
    }
  }
  std::sort(ms.begin(), ms.end());
  aState.counters["median_ms"] = ms[ms.size() / 2];
  aState.counters["min_ms"] = ms.front();
  aState.counters["max_ms"] = ms.back();
  aState.counters["completion_entries"] = entries;
}

void BM_CodeEditorOpenNotoSans(benchmark::State& aState) {
  Open(aState, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
}
void BM_CodeEditorOpenNotoSansCJK(benchmark::State& aState) {
  Open(aState, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
}

BENCHMARK(BM_CodeEditorOpenNotoSans)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeEditorOpenNotoSansCJK)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
