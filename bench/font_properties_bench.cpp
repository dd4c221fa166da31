// The font properties panel's full refresh (TFontPropertiesFrame::SetData,
// which rewrites every control from the model after each change of the
// font-wide data) on Inter.var and on Inter.var grown to 16 axes and 500
// named instances. Figures: milliseconds per refresh, median over the runs
// with the range; the aim is under 16 ms. No peer does this work. The font
// is imported and the panel built before timing starts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_offscreen_app.h"
#include "dialogs/qt/font_properties_frame.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"

namespace {

using namespace vc;

const char* kFont = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
constexpr int kRuns = 30;

class THost : public IFontPropertiesHost {
public:
  TTrueTypeFontManager* FontManager() override { return Doc; }
  int32_t Counter() override { return 1; }
  bool IsAvailableAt(int32_t) override { return true; }
  void CommitPendingEdit() override {}
  TAppSettings& Settings() override { return fSettings; }
  IFontPropertiesDialogs* Dialogs() override { return nullptr; }
  void FillAddMasterPopup(QMenu&) override {}
  void SetMaster(TFontMaster&) override {}
  void SetVarInstance(const TVarInstance&) override {}
  TBaseLayer* ActiveBaseLayer() override { return nullptr; }
  void InvalidateActiveFont() override {}
  void CommitControlsAdded(const std::vector<QWidget*>&) override {}
  TTrueTypeFontManager* Doc = nullptr;
  TAppSettings fSettings;
};

std::unique_ptr<TTrueTypeFontManager> Document(bool aGrow) {
  auto document = std::make_unique<TTrueTypeFontManager>();
  TOpenTypeImporter importer(&document->FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(kFont);
  if (aGrow) {
    TFontContainer& font = document->FontContainer();
    TVariationAxes& axes = font.VariationAxes();
    // Through the document, so the masters and instances get a
    // coordinate on every new axis.
    while (axes.Count() < 16) document->ActionFontAxesAdd("");
    TVarInstances& instances = font.VarInstances();
    while (instances.Count() < 500) {
      TVarInstance& instance = *instances.AddInstance();
      axes.DefaultCoordinates(instance.Coordinates);
      instance.Coordinates.Put(0, static_cast<float>(100 + instances.Count() % 800));
      instance.StyleName.SetDefaultName("Style " + std::to_string(instances.Count()));
    }
  }
  return document;
}

void Refresh(benchmark::State& aState, bool aGrow) {
  bench::OffscreenApplication();
  TGarbageCollector::SetActive(false);
  std::unique_ptr<TTrueTypeFontManager> document = Document(aGrow);
  THost host;
  host.Doc = document.get();
  TFontPropertiesFrame frame(host);
  frame.resize(420, 900);
  frame.Initialize();
  frame.show();
  frame.SetData();
  std::vector<double> ms;
  for (auto _ : aState) {
    ms.clear();
    for (int i = 0; i < kRuns; ++i) {
      const auto start = std::chrono::steady_clock::now();
      frame.SetData();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  aState.counters["median_ms"] = ms[ms.size() / 2];
  aState.counters["min_ms"] = ms.front();
  aState.counters["max_ms"] = ms.back();
  aState.counters["axes"] = document->FontContainer().VariationAxes().Count();
  aState.counters["instances"] = document->FontContainer().VarInstances().Count();
}

void BM_FontPropertiesRefreshInter(benchmark::State& aState) { Refresh(aState, false); }
void BM_FontPropertiesRefresh16Axes500Instances(benchmark::State& aState) { Refresh(aState, true); }

BENCHMARK(BM_FontPropertiesRefreshInter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontPropertiesRefresh16Axes500Instances)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
