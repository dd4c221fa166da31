// The main window's refresh of menus, toolbars and panels with a large font
// open in the overview (offscreen): Noto Sans CJK JP (face 0 of the
// collection, 65,535 glyphs). One call of UpdateMenuAndToolWindows is timed
// for the full change set [mcAny] (with none and with every glyph selected)
// and for [mcGlyphSelection] with every glyph selected; the repaints it
// schedules run between calls, untimed.
// Counters: wall_ms and cpu_ms (median, with _min and _max) against the
// 16 ms of one frame (budget_ms). There is no peer.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTabBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "bench_cpu_time.h"
#include "bench_offscreen_app.h"
#include "document/true_type_font_manager.h"
#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"

namespace {

constexpr const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr double kFrameBudgetMs = 16.0;

struct TProgram {
  TProgram() {
    // The application outlives the statics (Qt's own are gone by then).
    vc::bench::OffscreenApplication();
    FontData = std::make_unique<vc::TdmGlobalNon>();
    FontData->InitFontData();
    Dm = std::make_unique<vc::Tdm>();
    // No question stops a run.
    vc::SetMessageDlgFunction([](const std::string&, vc::TMsgDlgType, vc::TMsgDlgButtons, int) { return 7; });
  }
  std::unique_ptr<vc::TdmGlobalNon> FontData;
  std::unique_ptr<vc::Tdm> Dm;
};

TProgram& Program() {
  static TProgram program;
  return program;
}

// The window with the font's overview shown, made once for both cases.
struct TOpenWindow {
  TOpenWindow() {
    Settings.OnStartupOpenFonts = false;
    Settings.OnStartupShowWelcome = false;
    Window = std::make_unique<vc::TMainFormVellumcraft>(Settings);
    Window->resize(1400, 900);
    Window->show();
    QApplication::processEvents();
    Window->LoadFontFile(kCJK, 0);
    for (int i = 0; i < 200 && !Window->ActiveFormInfo().IsAvailable(); ++i) QApplication::processEvents();
    Opened = Window->ActiveFormInfo().IsAvailable() && Window->ActiveDocumentFont();
  }
  vc::TAppSettings Settings;
  std::unique_ptr<vc::TMainFormVellumcraft> Window;
  bool Opened = false;
};

TOpenWindow& OpenWindow() {
  Program();
  static TOpenWindow window;
  return window;
}

struct TSamples {
  std::vector<double> Wall, Cpu;
};

void Report(benchmark::State& aState, const TSamples& aSamples) {
  auto minMax = [](const std::vector<double>& aValues) {
    return std::minmax_element(aValues.begin(), aValues.end());
  };
  const auto [wallMin, wallMax] = minMax(aSamples.Wall);
  const auto [cpuMin, cpuMax] = minMax(aSamples.Cpu);
  aState.counters["wall_ms"] = vc::bench::Median(aSamples.Wall);
  aState.counters["wall_ms_min"] = *wallMin;
  aState.counters["wall_ms_max"] = *wallMax;
  aState.counters["cpu_ms"] = vc::bench::Median(aSamples.Cpu);
  aState.counters["cpu_ms_min"] = *cpuMin;
  aState.counters["cpu_ms_max"] = *cpuMax;
  aState.counters["budget_ms"] = kFrameBudgetMs;
  aState.counters["of_budget"] = vc::bench::Median(aSamples.Wall) / kFrameBudgetMs;
}

// 0: [mcAny], nothing selected; 1: [mcGlyphSelection], all glyphs selected;
// 2: [mcAny], all glyphs selected.
void BM_UpdateMenuAndToolWindows(benchmark::State& state) {
  TOpenWindow& open = OpenWindow();
  if (!open.Opened) {
    state.SkipWithError(std::filesystem::exists(kCJK) ? "the font did not open" : "Noto Sans CJK is not installed");
    return;
  }
  vc::TMainFormVellumcraft& window = *open.Window;
  const bool selection = state.range(0) != 0;
  const bool selectionOnly = state.range(0) == 1;
  vc::TTrueTypeFontManager& document = *window.ActiveDocumentFont();
  const int32_t glyphs = document.FontContainer().Count();
  vc::TFrameFont* overview = window.ActiveOverview();
  if (!overview || !overview->Selection()) {
    state.SkipWithError("no overview");
    return;
  }
  vc::TFontOverViewFrmSelectionHelper& cells = *overview->Selection();
  if (selection)
    cells.SelectAll();
  else
    cells.DeselectSelection();
  QApplication::processEvents();
  window.UpdateMenuAndToolWindows({vc::TModelChange::mcAny});
  QApplication::processEvents();
  const int32_t selected = cells.Count();
  if (selection && selected != glyphs) {
    state.SkipWithError("Select All did not select every glyph");
    return;
  }
  const vc::TModelChanges changes{selectionOnly ? vc::TModelChange::mcGlyphSelection : vc::TModelChange::mcAny};
  TSamples samples;
  for (auto _ : state) {
    const double w = vc::bench::WallSeconds(), c = vc::bench::CpuSeconds();
    window.UpdateMenuAndToolWindows(changes);
    const double wall = vc::bench::WallSeconds() - w, cpu = vc::bench::CpuSeconds() - c;
    state.SetIterationTime(wall);
    samples.Wall.push_back(wall * 1000);
    samples.Cpu.push_back(cpu * 1000);
    QApplication::processEvents();
  }
  Report(state, samples);
  state.SetLabel(std::string(selectionOnly ? "[mcGlyphSelection], " : "[mcAny], ") + std::to_string(selected) + " of " +
                 std::to_string(glyphs) + " glyphs selected");
}
BENCHMARK(BM_UpdateMenuAndToolWindows)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
