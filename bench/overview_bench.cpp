// The font overview on Noto Sans CJK JP (65,535 glyphs, imported untimed),
// offscreen, each frame the glyph list's viewport rendered into a QImage:
// Initialize up to the first frame; scrolling a page; a fling from the top
// to the end; a one-glyph edit (a point moved) and its undo, each through
// the overview's refresh at the end of the dispatch up to the next frame.
// Milliseconds, median with the range, against the 16 ms frame. Cells are
// drawn by the installed cell painter (border and focus without one).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_font_tables.h"
#include "bench_import.h"
#include "bench_reference_data.h"
#include "document/font_actions_points.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "views/qt/font_overview.h"
#include "views/qt/glyph_list_view.h"

namespace vc {
// THost below holds one by value, so the type has to be complete here. It can stay empty because
// the host only hands out its address.
class TChromeTab {};
}  // namespace vc

namespace {

using vc::bench::Median;
using vc::bench::WallSeconds;

const char* cFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";  // face 0: JP

// Must run before any widget is made, so each benchmark calls it first. The work sits in the
// initializer of a local static, so later calls do nothing.
void EnsureApplication() {
  static QApplication* app = [] {
    // Qt reads the platform name while the application object is constructed, so this has to come
    // first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc and uses argv for its whole life, hence statics
    // rather than locals.
    static int argc = 1;
    static char name[] = "overview_bench";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    vc::bench::EnsureReferenceData("vc-overview-bench");
    // Made after the application object and never deleted, so it lasts until the process ends.
    new vc::Tdm();
    return a;
  }();
  (void)app;
}

// Each call imports the font again into a new document that the caller owns; TOverview::Create
// passes it on to the panel.
std::unique_ptr<vc::TTrueTypeFontManager> ImportCJK() {
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::bench::ImportFirstFace(doc->FontContainer(), cFont);
  return doc;
}

// A host that does nothing beyond what the panel asks an answer for: one settings object, and the
// same tab for every panel. Saving reports false.
class THost : public vc::IFontDocumentHost {
public:
  vc::TAppSettings& Settings() override { return fSettings; }
  vc::TChromeTab* AddDocumentTab(vc::TDockPanelFont&) override { return &fTab; }
  void DeleteDocumentTab(vc::TChromeTab*) override {}
  void SetDocumentTabCaption(vc::TChromeTab*, const std::string&) override {}
  void SetDocumentTabModified(vc::TChromeTab*, bool, int) override {}
  void DockAsTabbedDoc(QWidget&) override {}
  void QueueDockPanelClose(QWidget&) override {}
  bool SaveToProject(vc::TFrameFont&) override { return false; }
  void BeginActivate(vc::TFrameFont&) override {}
  void PostActivate() override {}
  vc::TAppSettings fSettings;
  vc::TChromeTab fTab;
};

// Host is declared before Panel because members are destroyed in reverse order, so the frame's
// host outlives the panel. Frame and Document are plain pointers into what the panel holds and
// must not be used once Panel is reset.
struct TOverview {
  THost Host;
  std::unique_ptr<vc::TDockPanelFont> Panel;
  vc::TFrameFont* Frame = nullptr;
  vc::TTrueTypeFontManager* Document = nullptr;
  QImage Image;

  // Stops short of Frame->Initialize, so that a caller can time that step by itself. The raw
  // document pointer is taken before the move empties aDocument.
  void Create(std::unique_ptr<vc::TTrueTypeFontManager> aDocument) {
    Panel = std::make_unique<vc::TDockPanelFont>();
    Frame = Panel->CreateFrameFont(Host);
    Document = aDocument.get();
    Panel->SetFontManager(std::move(aDocument));
    Panel->resize(1280, 900);
    Panel->show();
  }
  vc::TGlyphListView& List() const { return *Frame->GlyphListView(); }
  // One frame of the list, as the screen would get it.
  void RenderFrame() {
    QWidget* viewport = List().viewport();
    // Reallocated only when the viewport's size changes, so repeated frames reuse one buffer and
    // only a first or resized frame pays for it.
    if (Image.size() != viewport->size()) Image = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&Image);
  }
};

// aTimes holds seconds and is scaled by 1e3 for output, so 0.016 prints as 16.00 ms. An empty list
// returns early, since lo and hi would otherwise point at nothing.
void Report(benchmark::State& aState, const char* aWhat, std::vector<double>& aTimes, const char* aUnit = "frame") {
  if (aTimes.empty()) return;
  const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
  std::printf("%s: %.2f ms median (%.2f .. %.2f) per %s, frame 16 ms\n", aWhat, Median(aTimes) * 1e3, *lo * 1e3,
              *hi * 1e3, aUnit);
  aState.counters[std::string(aWhat) + "_ms"] = Median(aTimes) * 1e3;
}

// A shown overview over the imported font, made once for the scrolling and
// editing benchmarks.
TOverview& Shared() {
  // Never deleted, so no widget is torn down during static destruction at exit. The first frame is
  // rendered here to keep one-time work out of the later figures. Scroll position and selection
  // carry over from one benchmark to the next.
  static TOverview* o = [] {
    auto* overview = new TOverview;
    overview->Create(ImportCJK());
    overview->Frame->Initialize();
    overview->RenderFrame();
    return overview;
  }();
  return *o;
}

void BM_InitializeToFirstFrame(benchmark::State& state) {
  EnsureApplication();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    TOverview o;
    o.Create(ImportCJK());
    // Events queued by showing the panel are handled here, outside the measured span.
    QApplication::processEvents();
    state.ResumeTiming();
    const double t = WallSeconds();
    o.Frame->Initialize();
    o.RenderFrame();
    times.push_back(WallSeconds() - t);
    state.PauseTiming();
    state.counters["cells"] = o.List().CellCount();
    // The panel and its document go while timing is paused; what is left of o is destroyed after
    // timing resumes.
    o.Panel.reset();
    state.ResumeTiming();
  }
  Report(state, "initialize", times, "overview");
}

void BM_PageScroll(benchmark::State& state) {
  EnsureApplication();
  TOverview& o = Shared();
  QScrollBar* bar = o.List().verticalScrollBar();
  std::vector<double> times;
  bar->setValue(0);
  for (auto _ : state) {
    const double t = WallSeconds();
    // Wraps to the top rather than stopping at the end, where repeated frames would no longer
    // scroll. With a maximum of 2000 and a page step of 900 the values run 900, 1800, 0.
    int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    o.RenderFrame();
    times.push_back(WallSeconds() - t);
  }
  // The integer division drops a partly visible row: a viewport 850 high with cells 94 high counts
  // 9 rows.
  state.counters["cells_per_page"] = o.List().ColumnCount() * (o.List().viewport()->height() / o.List().CellHeight());
  Report(state, "page scroll", times);
}

void BM_FlingToEnd(benchmark::State& state) {
  EnsureApplication();
  TOverview& o = Shared();
  QScrollBar* bar = o.List().verticalScrollBar();
  std::vector<double> times;
  for (auto _ : state) {
    // The jump back to the top is not timed itself, but the first frame of the loop repaints from
    // there.
    bar->setValue(0);
    // A fling moves many rows a frame: a fifth of the content per 60 frames.
    const int step = std::max(1, bar->maximum() / 300);
    // Each step is one sample, so a single iteration already gives a median: a maximum of 90000
    // means steps of 300 and 301 frames. The lower bound of 1 keeps the loop from standing still
    // when the maximum is under 300.
    for (int v = 0; v <= bar->maximum(); v += step) {
      const double t = WallSeconds();
      bar->setValue(v);
      o.RenderFrame();
      times.push_back(WallSeconds() - t);
    }
  }
  state.counters["content_px"] = bar->maximum();
  Report(state, "fling", times);
}

void BM_EditAndUndo(benchmark::State& state) {
  EnsureApplication();
  TOverview& o = Shared();
  vc::TFontContainer& font = o.Document->FontContainer();
  vc::TGlyphContainer* glyph = nullptr;
  // Takes the first glyph past index 100 whose default master has at least one outline element, so
  // there is something to move.
  for (vc::TGlyphContainer* g : font.List())
    if (g->Layers()->DefaultMaster() && g->Layers()->DefaultMaster()->Outline().Elements().Count() > 0 &&
        g->GlyphIndex() > 100) {
      glyph = g;
      break;
    }
  if (!glyph) {
    state.SkipWithError("no glyph with an outline");
    return;
  }
  // The move below targets the active layer, so the default master is made active to match the
  // layer whose point gets selected.
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  vc::TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
  std::vector<double> edit, undo;
  for (auto _ : state) {
    o.Document->SetSelectedGlyph(*glyph);
    // Cleared first so that each pass moves the same single point, whatever the previous pass left
    // selected.
    layer.GetSelection().ClearSelections();
    layer.GetSelection().AddPointSelection(0, 0);
    vc::TActionOutlineMovePoints move(&font, vc::TActionType::atOutlineMovePoints,
                                      vc::TSelectionTarget::stActiveLayer);
    move.fOffset = {3, 2};
    double t = WallSeconds();
    o.Document->PerformSelectionAction(move);
    o.RenderFrame();
    edit.push_back(WallSeconds() - t);
    t = WallSeconds();
    // Takes back the one action just performed, so every pass starts from the same outline;
    // without it ten passes would shift the point by 30 and 20.
    o.Document->PerformUndo(1);
    o.RenderFrame();
    undo.push_back(WallSeconds() - t);
  }
  Report(state, "edit", edit, "edit (aim 50 ms)");
  Report(state, "undo", undo, "undo (aim 50 ms)");
}

// Iteration counts are fixed because this benchmark imports the font anew on each pass, while the
// other three share one overview.
BENCHMARK(BM_InitializeToFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageScroll)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlingToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAndUndo)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
