// The designer's feature-set tree: a rebuild that keeps the node states
// (the whole tree stored, emptied, built and expanded again, as after every
// edit) and a lookup deletion with its rebuild, over the imported feature
// sets of Noto Sans and Noto Sans CJK JP, offscreen with model and view.
// Figures: milliseconds per operation, median over the runs with the range;
// the aim is under 100 ms each. No peer does this work. Import and the
// first build are not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_milliseconds.h"
#include "bench_offscreen_app.h"
#include "bench_reference_data.h"
#include "designer/qt/featuresettree.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

constexpr int kRuns = 20;

std::unique_ptr<TFontContainer> Import(const std::string& aPath) {
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  TMemoryStream stream;
  stream.LoadFromFile(aPath);
  if (aPath.ends_with(".ttc")) {  // the first face
    stream.SetPosition(12);
    stream.SetPosition(ReadUInt32BE(stream));
  }
  importer.ImportFromStream(stream, TImportContext::Normal);
  return font;
}

struct TSetup {
  explicit TSetup(const std::string& aPath) {
    bench::OffscreenApplication();
    bench::EnsureReferenceData("vc-designer-bench");
    TGarbageCollector::SetActive(false);
    if (!dm) new Tdm;
    Font = Import(aPath);
    Tree = std::make_unique<TVirtualKerningFeatureTree>();
    Tree->resize(400, 900);
    Tree->show();
    Tree->Rebuild(&Font->FeatureSet(), false, false);
    // Everything open: the most nodes to store and expand again.
    Tree->expandAll();
  }
  std::unique_ptr<TFontContainer> Font;
  std::unique_ptr<TVirtualKerningFeatureTree> Tree;
};

void Rebuild(benchmark::State& aState, const std::string& aPath) {
  TSetup s(aPath);
  std::vector<double> ms;
  for (auto _ : aState) {
    ms.clear();
    for (int i = 0; i < kRuns; ++i) {
      const auto start = std::chrono::steady_clock::now();
      s.Tree->Rebuild(&s.Font->FeatureSet(), true, true);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  bench::ReportMilliseconds(aState, ms);
  int nodes = 0;
  s.Tree->ForEachNode([&](TFeatureTreeNode*) { return ++nodes > 0; });
  aState.counters["nodes"] = nodes;
  aState.counters["lookups"] = s.Font->FeatureSet().Lookups().Count();
}

void DeleteAndRebuild(benchmark::State& aState, const std::string& aPath) {
  TSetup s(aPath);
  s.Tree->AskDelete = [](bool, bool) { return 2; };  // delete the lookup
  std::vector<double> ms;
  for (auto _ : aState) {
    ms.clear();
    for (int i = 0; i < kRuns && s.Font->FeatureSet().Lookups().Count() > 1; ++i) {
      TFeatureTreeNode* lookups = s.Tree->Model().Root().Children[2].get();
      s.Tree->FocusAndSelect(lookups->Children.back().get());
      const auto start = std::chrono::steady_clock::now();
      s.Tree->DoDelete();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  bench::ReportMilliseconds(aState, ms);
}

const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* kNotoSansCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

void BM_TreeRebuildNotoSans(benchmark::State& aState) { Rebuild(aState, kNotoSans); }
void BM_TreeRebuildNotoSansCJK(benchmark::State& aState) { Rebuild(aState, kNotoSansCJK); }
void BM_TreeDeleteNotoSans(benchmark::State& aState) { DeleteAndRebuild(aState, kNotoSans); }
void BM_TreeDeleteNotoSansCJK(benchmark::State& aState) { DeleteAndRebuild(aState, kNotoSansCJK); }

BENCHMARK(BM_TreeRebuildNotoSans)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRebuildNotoSansCJK)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeDeleteNotoSans)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeDeleteNotoSansCJK)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
