// The designer's visual glyph view over Noto Sans, offscreen: one drag step
// on a kerning pair (the pointer move writes the value into the editing
// state and the view paints again), the same step in the designer window
// (the write inside the window's update bracket, the pair page's refresh,
// the preview shaped again, view and pair list painted), and one paint of
// the mark page with the anchor cloud over the mark-to-base subtable whose
// mark class is largest.
// Figures: milliseconds per step, median over the runs with the range; the
// aim is under 16 ms each. The designer step also gives the medians of its
// parts (the move, the paint pass, the view's own rendering). No peer does
// this work. Import and the first painting are not timed.

#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_milliseconds.h"
#include "bench_offscreen_app.h"
#include "bench_reference_data.h"
#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_guisettings.h"
#include "designer/opentypedesigner_zoom.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/page_pair.h"
#include "designer/qt/visual_glyph_view.h"
#include "document/true_type_font_manager.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

using namespace vc;

constexpr int kRuns = 40;
const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

struct TSetup {
  TSetup() {
    bench::OffscreenApplication();
    TGarbageCollector::SetActive(false);
    Font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(Font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kNotoSans);
    Settings.KerningShowGridLines = true;
    Settings.KerningShowAnchorCloud = true;
    Gui.Load(Settings);
    View = std::make_unique<TVisualGlyphView>(nullptr, *Font, Viewport, Gui, Settings);
    View->resize(900, 600);
    View->show();
    QApplication::processEvents();
    Viewport.SetZoom(0.3);
    Viewport.CentreOn(700, 400);
  }
  TFontMaster* Default() { return Font->FontMasters().DefaultMaster(); }
  double Time(const std::function<void()>& aStep) {
    const auto start = std::chrono::steady_clock::now();
    aStep();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  std::unique_ptr<TFontContainer> Font;
  TAppSettings Settings;
  TDesignerSettings Gui;
  TDesignerViewport Viewport;
  std::unique_ptr<TVisualGlyphView> View;
};

void BM_PairDragStep(benchmark::State& aState) {
  TSetup s;
  TAbstractFeatureSetLookup* kern = nullptr;
  for (TAbstractFeatureSetLookup* l : s.Font->FeatureSet().Lookups())
    if (!kern && l->GetLookupKind() == lkGPOSPairAdjustment && l->SubTables().Count() > 0) kern = l;
  if (!kern) {
    aState.SkipWithError("no pair lookup");
    return;
  }
  TActiveGPOSPairData state(s.Default());
  state.SetLookup(kern);
  s.View->SetState(&state);
  s.View->SetValueMasks({true, true, true}, {true, true, true});
  s.View->RenderNow();
  QWidget& box = *s.View->pbKerningMark;
  const QPoint at(20, 300);
  const auto send = [&](QEvent::Type aType, QPoint aPos, Qt::MouseButton aButton, Qt::MouseButtons aButtons) {
    QMouseEvent e(aType, aPos, box.mapToGlobal(aPos), aButton, aButtons, {});
    QApplication::sendEvent(&box, &e);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, at + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
  std::vector<double> ms;
  for (auto _ : aState) {
    ms.clear();
    for (int i = 0; i < kRuns; ++i)
      ms.push_back(s.Time([&] {
        send(QEvent::MouseMove, at + QPoint(i % 2 ? -20 : 20, 0), Qt::NoButton, Qt::LeftButton);
        s.View->RenderNow();
      }));
  }
  send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  bench::ReportMilliseconds(aState, ms);
  s.View->SetState(nullptr);
}

void BM_PairDragStepInDesigner(benchmark::State& aState) {
  bench::OffscreenApplication();
  bench::EnsureReferenceData("vc-designer-view-bench");
  TGarbageCollector::SetActive(false);
  if (!dm) new Tdm;
  TTrueTypeFontManager doc;
  {
    TOpenTypeImporter importer(&doc.FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kNotoSans);
  }
  TOpenTypeFeatureSet working(&doc.FontContainer());
  working.AssignVL14(doc.FontContainer().FeatureSet());
  working.UpdateReferenceCounters();
  TAppSettings settings;
  TOpenTypeDesignerForm form(nullptr, doc, working, settings);
  form.Initialize();
  form.resize(1200, 800);
  form.show();
  QApplication::processEvents();
  TAbstractFeatureSetLookup* kern = nullptr;
  for (TAbstractFeatureSetLookup* l : working.Lookups())
    if (!kern && l->GetLookupKind() == lkGPOSPairAdjustment && l->SubTables().Count() > 0) kern = l;
  if (!kern) {
    aState.SkipWithError("no pair lookup");
    return;
  }
  form.FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(kern);
  QApplication::processEvents();
  if (form.PairPage().Listed().empty()) {
    aState.SkipWithError("no pair listed");
    return;
  }
  QWidget& box = *form.pbKerningMark;
  const QPoint at(box.width() / 2, box.height() / 2);
  const auto send = [&](QEvent::Type aType, QPoint aPos, Qt::MouseButton aButton, Qt::MouseButtons aButtons) {
    QMouseEvent e(aType, aPos, box.mapToGlobal(aPos), aButton, aButtons, {});
    QApplication::sendEvent(&box, &e);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, at + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
  QApplication::processEvents();
  // The whole step as the event loop runs it, and its parts: the move
  // (the write, the page refresh, the preview shaped) and the paint pass
  // of the posted updates (view, pair list, preview, one flush of the
  // window); apart, the view's own painting into its image.
  std::vector<double> ms, move, paint, render;
  const auto since = [](std::chrono::steady_clock::time_point aStart) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - aStart).count();
  };
  TVisualGlyphView& view = form.VisualView();
  for (auto _ : aState) {
    ms.clear();
    for (int i = 0; i < kRuns; ++i) {
      const auto start = std::chrono::steady_clock::now();
      send(QEvent::MouseMove, at + QPoint(i % 2 ? -20 : 20, 0), Qt::NoButton, Qt::LeftButton);
      move.push_back(since(start));
      const auto part = std::chrono::steady_clock::now();
      QApplication::processEvents();
      paint.push_back(since(part));
      ms.push_back(since(start));
      const auto own = std::chrono::steady_clock::now();
      view.Invalidate();
      view.RenderNow();
      render.push_back(since(own));
    }
  }
  send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  bench::ReportMilliseconds(aState, ms);
  const auto median = [](std::vector<double>& aMs) {
    std::sort(aMs.begin(), aMs.end());
    return aMs[aMs.size() / 2];
  };
  aState.counters["move_ms"] = median(move);
  aState.counters["paint_ms"] = median(paint);
  aState.counters["view_render_ms"] = median(render);
  form.done(QDialog::Rejected);
}

void BM_MarkPaintWithAnchorCloud(benchmark::State& aState) {
  TSetup s;
  TAbstractFeatureSetLookup* best = nullptr;
  TGlyphClass* bestClass = nullptr;
  for (TAbstractFeatureSetLookup* l : s.Font->FeatureSet().Lookups()) {
    if (l->GetLookupKind() != lkGPOSMarkToBase) continue;
    for (TAbstractFeatureSetLookupSub* sub : l->SubTables())
      if (auto* mark = dynamic_cast<TGPOSXXXLookupSub*>(sub))
        for (int i = 0; i < mark->Marks().Count(); ++i)
          if (!bestClass || mark->Marks()[i]->Glyphs().Count() > bestClass->Glyphs().Count()) {
            best = l;
            bestClass = mark->Marks()[i];
          }
  }
  if (!best) {
    aState.SkipWithError("no mark-to-base lookup");
    return;
  }
  TActiveGPOSMarkData state(s.Default());
  state.SetAnchorClasses(&s.Font->FeatureSet().AnchorClasses());
  state.SetLookup(best);
  state.SetGroupRight(bestClass);
  s.View->SetState(&state);
  s.View->RenderNow();
  std::vector<double> ms;
  for (auto _ : aState) {
    ms.clear();
    for (int i = 0; i < kRuns; ++i)
      ms.push_back(s.Time([&] {
        s.View->Invalidate();
        s.View->RenderNow();
      }));
  }
  bench::ReportMilliseconds(aState, ms);
  aState.counters["marks"] = bestClass->Glyphs().Count();
  s.View->SetState(nullptr);
}

BENCHMARK(BM_PairDragStep)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairDragStepInDesigner)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkPaintWithAnchorCloud)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
