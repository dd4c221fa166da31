// The font overview's selection work on a font of 10,000 glyphs (5,000
// boxes and 5,000 composites of two of them each), in a shown overview:
// - "Used By" preparation (PrepareUsedBy: the selection synced to the
//   document, every glyph's used-by mark set from 1,000 selected boxes, the
//   composites scanned for a marked component), which runs each time the
//   cell menu opens;
// - Restore of a stored selection of 5,000 glyphs over the 10,000 cells (in
//   one selection-change bracket), which runs after every command that
//   rebuilds the list.
// Figures: milliseconds per call, median over the runs with the range, wall
// and CPU. No peer does this work.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_offscreen_app.h"
#include "document/true_type_font_manager.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/utils_garbagecollector.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

// The main window's record of a tab, as this bench's host keeps it.
class TChromeTab {};

namespace {

constexpr int kBoxes = 5000;
constexpr int kRuns = 15;

class THost : public IFontDocumentHost {
public:
  TAppSettings& Settings() override { return fSettings; }
  TChromeTab* AddDocumentTab(TDockPanelFont&) override { return &fTab; }
  void DeleteDocumentTab(TChromeTab*) override {}
  void SetDocumentTabCaption(TChromeTab*, const std::string&) override {}
  void SetDocumentTabModified(TChromeTab*, bool, int) override {}
  void DockAsTabbedDoc(QWidget&) override {}
  void QueueDockPanelClose(QWidget&) override {}
  bool SaveToProject(TFrameFont&) override { return true; }
  void BeginActivate(TFrameFont&) override {}
  void PostActivate() override {}
  void FrameFontPaste() override {}
  void SetDrawModeToColorIfAvailable() override {}
  void ShowGlyphPropertiesPanel() override {}
  bool GlyphPropertiesPanelVisible() const override { return false; }

private:
  TAppSettings fSettings;
  TChromeTab fTab;
};

std::unique_ptr<TTrueTypeFontManager> Document() {
  auto document = std::make_unique<TTrueTypeFontManager>();
  TFontContainer& font = document->FontContainer();
  font.GlobalMetrics().fUnitsPerEm = 1000;
  font.ForceDefaultInstance();
  font.BeginUpdate();
  std::vector<TGlyphContainer*> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName("box" + std::to_string(i));
    g->DefaultMetrics()->InitAW(500);
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    c->AddNewPointDouble(50, 0, true);
    c->AddNewPointDouble(50, 500 + i % 200, true);
    c->AddNewPointDouble(450, 500 + i % 200, true);
    c->AddNewPointDouble(450, 0, true);
    c->SetClosed(true);
    g->MainOutline()->Elements().AddPath(std::move(c));
    boxes.push_back(g);
  }
  for (int i = 0; i < kBoxes; ++i) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName("pair" + std::to_string(i));
    g->DefaultMetrics()->InitAW(1000);
    for (TGlyphContainer* part : {boxes[(i + 1) % kBoxes], boxes[(i + 2) % kBoxes]})
      g->MainOutline()->Elements().AddComponent()->Component().SetGlyph(part);
  }
  font.EndUpdate(false);
  return document;
}

void Report(benchmark::State& aState, const char* aName, const std::vector<double>& aWall,
            const std::vector<double>& aCpu) {
  const auto [lo, hi] = std::minmax_element(aWall.begin(), aWall.end());
  std::printf("%s: %.2f ms median wall (%.2f .. %.2f), %.2f ms CPU\n", aName, bench::Median(aWall), *lo, *hi,
              bench::Median(aCpu));
  aState.counters[std::string(aName) + "_ms"] = bench::Median(aWall);
  aState.counters[std::string(aName) + "_cpu_ms"] = bench::Median(aCpu);
}

void BM_OverviewSelection(benchmark::State& aState) {
  bench::OffscreenApplication();
  TGarbageCollector::SetActive(false);
  THost host;
  auto panel = std::make_unique<TDockPanelFont>();
  TFrameFont* frame = panel->CreateFrameFont(host);
  panel->SetFontManager(Document());
  panel->resize(1000, 700);
  panel->show();
  frame->Initialize();
  QApplication::processEvents();
  TGlyphListView& list = *frame->GlyphListView();
  TFontOverViewFrmSelectionHelper& selection = *frame->Selection();
  for (auto _ : aState) {
    std::printf("cells: %d\n", list.CellCount());
    // Every fifth box selected.
    list.ClearSelection();
    for (int32_t i = 0; i < list.CellCount(); ++i) {
      TGlyphContainer* g = list.CellGlyph(i);
      if (g && g->GlyphIndex() < kBoxes && g->GlyphIndex() % 5 == 0) list.SetSelected(i, true);
    }
    std::vector<double> wall, cpu;
    bool used = false;
    for (int r = 0; r < kRuns; ++r) {
      const double w = bench::WallSeconds(), c = bench::CpuSeconds();
      used = selection.PrepareUsedBy();
      wall.push_back((bench::WallSeconds() - w) * 1e3);
      cpu.push_back((bench::CpuSeconds() - c) * 1e3);
    }
    if (!used) std::printf("PrepareUsedBy found no user\n");
    Report(aState, "prepare_used_by", wall, cpu);

    // Half of the cells stored, then restored.
    list.ClearSelection();
    for (int32_t i = 0; i < list.CellCount(); i += 2) list.SetSelected(i, true);
    wall.clear();
    cpu.clear();
    for (int r = 0; r < kRuns; ++r) {
      selection.Store(true);
      list.ClearSelection();
      const double w = bench::WallSeconds(), c = bench::CpuSeconds();
      selection.Restore();
      wall.push_back((bench::WallSeconds() - w) * 1e3);
      cpu.push_back((bench::CpuSeconds() - c) * 1e3);
    }
    std::printf("restored: %d selected\n", list.SelectedCount());
    Report(aState, "restore", wall, cpu);
  }
  panel.reset();
  TGarbageCollector::SetActive(true);
}
BENCHMARK(BM_OverviewSelection)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vc
