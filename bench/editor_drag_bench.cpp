// A point drag in the glyph editor on a 1200 x 900 canvas at 96 PPI,
// through the controller: per pointer move MouseMove and PaintTheGlyph
// (the drag's snapping, the preview's working copy of the layer with the
// point moved, and the painter's Paint of the frame over it); then the
// release (MouseUp: the point-move command, one undo step) and its undo.
// The window is the controller tests' recording one; the commands are the
// document's own command layer, as the glyph window hands it over. On
// DejaVu Sans "g" and on Noto Sans CJK JP face 0 (65,535 glyphs; the glyph
// with the most points). Prints milliseconds per frame (median
// and range) against the 16 ms budget, and what the layer copy alone
// takes, so one can see whether it dominates the frame.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_font_tables.h"
#include "bench_reference_data.h"
#include "document/document_glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_preview.h"
#include "editor/controller_glyph_snapping.h"
#include "editor/glyph_edit_view.h"
#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/qmc_paint_box.h"
#include "editor_qt/controller_test_support.h"
#include "editor/glyph_selection_helper_base.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

using namespace vc;
using bench::Median;

struct TCase {
  const char* Name;
  const char* Path;
  int Face;
  const char* Glyph;  // null: the glyph with the most points
};

const TCase kCases[] = {
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "g"},
    {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, nullptr},
};

QApplication& App() {
  static int argc = 1;
  static char name[] = "editor_drag_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    new Tdm;
    return a;
  }();
  return *app;
}

// The window's conversions for the painter's zoom and scroll position.
class TBenchView : public IGlyphEditView {
public:
  int32_t GetCanvasWidth() const override { return 1200; }
  int32_t GetCanvasHeight() const override { return 900; }
  int32_t ScaleToPPI(int32_t aValue) const override { return aValue; }
  TPointF CanvasPointToUnits(const TPointF& aPoint) const override {
    return {CanvasXToUnits(aPoint.X), CanvasYToUnits(aPoint.Y)};
  }
  float CanvasXToUnits(float aX) const override { return static_cast<float>(aX / Zoom + Scroll.X); }
  float CanvasYToUnits(float aY) const override { return static_cast<float>(-aY / Zoom - Scroll.Y); }
  float UnitsXToCanvas(float aX) const override { return static_cast<float>((aX - Scroll.X) * Zoom); }
  float UnitsYToCanvas(float aY) const override { return static_cast<float>(-(aY + Scroll.Y) * Zoom); }
  double GetActualZoomFactor() const override { return Zoom; }
  TCoordinatePoint GetScrollPosition() const override { return Scroll; }
  double Zoom = 1;
  TCoordinatePoint Scroll;
};

TGlyphContainer* FindGlyph(TFontContainer& aFont, const char* aName) {
  TGlyphContainer* best = nullptr;
  int32_t most = 0;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    TGlyphContainer* glyph = aFont.Items(g);
    if (aName) {
      if (glyph->Name() == aName) return glyph;
      continue;
    }
    TOutlineBase* outline = glyph->MainOutline();
    if (outline && outline->HasContours() && outline->NumberOfPoints() > most) {
      most = outline->NumberOfPoints();
      best = glyph;
    }
  }
  return best;
}

void BM_PointDrag(benchmark::State& state) {
  App();
  bench::EnsureReferenceData("vc-editor-drag-bench");
  TGarbageCollector::SetActive(false);
  const TCase& c = kCases[state.range(0)];
  TTrueTypeFontManager doc;
  TFontContainer& font = doc.FontContainer();
  {
    TMemoryStream file;
    file.LoadFromFile(c.Path);
    file.SetPosition(bench::FaceOffset(file.Bytes(), c.Face));
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromStream(file, TImportContext::Normal);
  }
  TGlyphContainer* glyph = FindGlyph(font, c.Glyph);
  if (!glyph) {
    state.SkipWithError("no glyph");
    return;
  }
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  doc.SetSelectedGlyph(*glyph);
  TGlyphLayerMaster& layer = *glyph->Layers()->DefaultMaster();
  layer.GetSelection().SetSelectionModeForw(TElementSelectionMode::smPoint);

  const double upm = font.GlobalMetrics().fUnitsPerEm;
  TBenchView view;
  view.Zoom = 700.0 / upm;
  view.Scroll = {-300 / view.Zoom, -750.0 / view.Zoom};
  TAppSettings settings;
  settings.ForceLightGlyphBackground = true;
  doc.SetAppSettings(&settings);
  TQmcPaintBox box;
  box.resize(1200, 900);
  TGlyphEditPainter painter(&box);
  painter.fSettings = &settings;
  painter.fForcedPPI = 96;
  TDocumentGlyphEditCommands commands(doc);  // the glyph window's command layer
  vc::testing::TRecordingWindow window;
  window.Width = 1200;
  window.Height = 900;
  window.Zoom = view.Zoom;
  window.ScrollX = view.Scroll.X;
  window.ScrollY = view.Scroll.Y;
  vc::testing::TRecordingFontFrame frame;
  TGlyphSelectionHelper helper(doc, commands);
  TControllerGlyph controller(&frame, &window, doc, helper, painter);
  window.Controller = &controller;
  controller.UpdateActiveLayer();
  controller.SetGlyphContainer(glyph);
  controller.SetSelectionMode(TElementSelectionMode::smPoint);
  controller.PaintTheGlyph();  // caches warm, as when the window opened

  constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);
  std::vector<double> frames, copies, release, undo;
  for (auto _ : state) {
    window.Log.clear();
    const TPoint press = controller.UnitsToCanvas(layer.Outline().Elements()[0]->AsPath()->Contour()[0]->Coordinate);
    controller.MouseDown(TMouseButton::mbLeft, kLeft, press.X, press.Y);
    // 30 pixels in five moves, each a frame.
    for (int step = 1; step <= 5; ++step) {
      const double t = bench::WallSeconds();
      controller.MouseMove(kLeft, press.X + 6 * step, press.Y);
      controller.PaintTheGlyph();
      frames.push_back(bench::WallSeconds() - t);
    }
    // The working copy alone, as the paint makes it.
    const double c0 = bench::WallSeconds();
    benchmark::DoNotOptimize(MakePreviewLayer(layer, layer.Master()));
    copies.push_back(bench::WallSeconds() - c0);
    double t = bench::WallSeconds();
    controller.MouseUp(TMouseButton::mbLeft, 0, press.X + 30, press.Y);
    release.push_back(bench::WallSeconds() - t);
    t = bench::WallSeconds();
    doc.PerformUndo(1);
    undo.push_back(bench::WallSeconds() - t);
  }
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("%s (%d glyphs), glyph %s (%d points): %s %.3f ms median (%.3f .. %.3f), frame 16 ms\n", c.Name,
                font.Count(), glyph->Name().c_str(), layer.Outline().NumberOfPoints(), aStep, Median(aTimes) * 1e3,
                *lo * 1e3, *hi * 1e3);
    state.counters[std::string(aStep) + "_ms"] = Median(aTimes) * 1e3;
  };
  report("move frame", frames);
  report("layer copy", copies);
  report("release", release);
  report("undo", undo);
  controller.SetAvailable(false);
  TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_PointDrag)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
