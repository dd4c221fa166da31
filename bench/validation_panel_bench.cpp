// The validation panel's real-time refresh (TFrameValidation::SetData with
// real-time validation on), timed to the repainted tree, on the glyphs a
// user meets at the limits of real-time validation:
//   - the five largest glyphs of Noto Sans CJK JP (65,535 glyphs) that are
//     still under the limits (1,000 points, 100 contours, 25 components);
//   - a glyph of exactly 1,000 points, 100 contours and 25 components
//     (bench/validation_panel_fixture.py with fontTools, the components
//     added after import since a glyf glyph cannot hold both).
// Two figures each, in milliseconds per refresh (median, with the range):
// after an edit (the layer's findings computed again) and after a
// selection change (the findings cached by the outline, the report and the
// tree rebuilt). Aim: within 16 to 50 ms. No peer shows such a panel.

#include <benchmark/benchmark.h>

#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_font_tables.h"
#include "bench_import.h"
#include "bench_offscreen_app.h"
#include "dialogs/problem_report_unit.h"
#include "dialogs/qt/frames_validation.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

using namespace vc;

const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kRuns = 15;

class THost : public IValidationPanelHost {
public:
  TAppSettings& Settings() override { return fSettings; }
  void SetPanelCaption(const std::string&, bool) override {}
  void UpdateAllGlyphForms() override {}
  void SyncActiveSelection() override {}
  TAppSettings fSettings;
};

std::unique_ptr<TTrueTypeFontManager> Import(const std::string& aPath) {
  auto doc = std::make_unique<TTrueTypeFontManager>();
  bench::ImportFirstFace(doc->FontContainer(), aPath);
  TFontContainer& font = doc->FontContainer();
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  return doc;
}

struct TFigures {
  std::vector<double> Edit, Selection;
  int32_t Nodes = 0;
};

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  return aValues.empty() ? 0 : aValues[aValues.size() / 2];
}

// SetData on the glyph's default master, the tree repainted at once.
void TimeGlyph(TFrameValidation& aPanel, TTrueTypeFontManager& aDoc, TGlyphContainer& aGlyph, TFigures& aFigures) {
  TGlyphLayerNew* layer = aGlyph.Layers()->DefaultMaster();
  TValidationPanelData data;
  data.ActiveForm = TActiveForm::tafFont;
  data.OverviewSelectionCount = 1;
  data.FontManager = &aDoc;
  data.Glyph = &aGlyph;
  data.Layer = layer;
  auto once = [&] {
    const auto start = std::chrono::steady_clock::now();
    aPanel.SetData(data);
    // Painted into a picture, as the screen would get it.
    (void)aPanel.vstValidation->viewport()->grab();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < kRuns; ++i) {
    layer->InvalidateValidationIssues();
    aFigures.Edit.push_back(once());
    aFigures.Selection.push_back(once());
  }
  aFigures.Nodes = static_cast<int32_t>(ReportTextLines(aPanel.ProblemReport()).size());
}

void Report(benchmark::State& aState, const char* aWhat, const TFigures& aFigures) {
  auto range = [](const std::vector<double>& v) {
    return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
  };
  const auto [editMin, editMax] = range(aFigures.Edit);
  const auto [selMin, selMax] = range(aFigures.Selection);
  std::printf("%s: after an edit %.2f ms (%.2f-%.2f), after a selection change %.2f ms (%.2f-%.2f); "
              "%d report lines; aim 16-50 ms\n",
              aWhat, Median(aFigures.Edit), editMin, editMax, Median(aFigures.Selection), selMin, selMax,
              aFigures.Nodes);
  std::fflush(stdout);
  aState.counters["edit_ms"] = Median(aFigures.Edit);
  aState.counters["selection_ms"] = Median(aFigures.Selection);
}

void BM_ValidationPanelNotoSansCJK(benchmark::State& aState) {
  bench::OffscreenApplication();
  TGarbageCollector::SetActive(false);
  auto doc = Import(kCJK);
  TFontContainer& font = doc->FontContainer();
  // The largest glyphs real-time validation still takes.
  std::vector<std::pair<int32_t, TGlyphContainer*>> sized;
  for (int32_t g = 0; g < font.Count(); ++g) {
    TGlyphContainer* glyph = font.Items(g);
    TGlyphLayerNew* layer = glyph->Layers() ? glyph->Layers()->DefaultMaster() : nullptr;
    if (!layer || !layer->Outline().AllowValidation()) continue;
    int32_t points = 0;
    for (int32_t e = 0; e < layer->Outline().Elements().Count(); ++e)
      if (TOutlinePath* path = layer->Outline().Elements().Items(e)->AsPath()) points += path->Contour().Count();
    sized.emplace_back(points, glyph);
  }
  std::partial_sort(sized.begin(), sized.begin() + std::min<size_t>(5, sized.size()), sized.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  sized.resize(std::min<size_t>(5, sized.size()));
  THost host;
  TFrameValidation panel(host);
  panel.resize(420, 600);
  panel.show();
  TFigures figures;
  for (auto _ : aState)
    for (const auto& [points, glyph] : sized) TimeGlyph(panel, *doc, *glyph, figures);
  const std::string what = "Noto Sans CJK JP, " + std::to_string(font.Count()) + " glyphs, the five largest under " +
                           "the limits (" + std::to_string(sized.empty() ? 0 : sized.front().first) + " to " +
                           std::to_string(sized.empty() ? 0 : sized.back().first) + " points)";
  Report(aState, what.c_str(), figures);
}

void BM_ValidationPanelAtTheLimits(benchmark::State& aState) {
  bench::OffscreenApplication();
  TGarbageCollector::SetActive(false);
  char folder[] = "/tmp/vc-validation-panel-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    aState.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(folder) + "/limits.ttf";
  const std::string command = "/usr/bin/python3 " + std::string(VC_SOURCE_DIR) +
                              "/bench/validation_panel_fixture.py '" + file + "'";
  if (std::system(command.c_str()) != 0) {
    aState.SkipWithError("the fontTools fixture could not be made");
    return;
  }
  auto doc = Import(file);
  std::filesystem::remove_all(folder);
  TGlyphContainer* big = nullptr;
  TGlyphContainer* parts = nullptr;
  doc->FontContainer().GlyphByName("big", big);
  doc->FontContainer().GlyphByName("parts", parts);
  if (!big || !parts) {
    aState.SkipWithError("fixture glyphs missing");
    return;
  }
  TOutlineBase& outline = big->Layers()->DefaultMaster()->Outline();
  outline.Elements().AddComponents(parts->Layers()->DefaultMaster()->Outline().Elements());
  outline.Changed();
  THost host;
  TFrameValidation panel(host);
  panel.resize(420, 600);
  panel.show();
  TFigures figures;
  for (auto _ : aState) TimeGlyph(panel, *doc, *big, figures);
  const std::string what = "1,000 points, 100 contours, 25 components (validated: " +
                           std::string(outline.AllowValidation() ? "yes" : "no") + ")";
  Report(aState, what.c_str(), figures);
}

BENCHMARK(BM_ValidationPanelAtTheLimits)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidationPanelNotoSansCJK)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
