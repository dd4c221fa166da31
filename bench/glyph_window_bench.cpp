// The glyph window as a user drives it, offscreen at 96 PPI on a 1200 x 900
// window: a point drag of 100 pointer moves (one pixel each) on the canvas,
// each timed from the mouse event to the painted frame (the canvas grabbed,
// which runs its paint). The window is the real one (view, controller,
// painter) over the document's own commands; the release is the point-move
// step, undone after each round. On DejaVu Sans "ampersand" and on the glyph
// with the most points of Noto Sans CJK JP face 0, at the fit zoom the
// window opens with and at five times it. Prints the median and maximum
// milliseconds per frame against the 16 ms budget.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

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
#include "editor/qt/controller_glyph.h"
#include "editor/qt/qmc_paint_box.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "views/qt/frame_glyph.h"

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
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "ampersand"},
    {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, nullptr},
};

QApplication& App() {
  static int argc = 1;
  static char name[] = "glyph_window_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    new Tdm;
    return a;
  }();
  return *app;
}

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

void Send(QWidget& aCanvas, QEvent::Type aType, QPoint aAt, Qt::MouseButtons aHeld) {
  QMouseEvent e(aType, QPointF(aAt), aCanvas.mapToGlobal(QPointF(aAt)),
                aType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, aHeld, Qt::NoModifier);
  QApplication::sendEvent(&aCanvas, &e);
}

// args: case, zoom factor over the fit zoom (1 or 5).
void BM_GlyphWindowDrag(benchmark::State& state) {
  App();
  bench::EnsureReferenceData("vc-glyph-window-bench");
  TGarbageCollector::SetActive(false);
  const TCase& c = kCases[state.range(0)];
  const double zoomOverFit = static_cast<double>(state.range(1));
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
  TAppSettings settings;
  doc.SetAppSettings(&settings);
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  TDocumentGlyphEditCommands commands(doc);
  auto panel = std::make_unique<TDockPanelGlyph>(doc, commands, nullptr);
  panel->resize(1200, 900);
  TFrameGlyph& frame = *panel->FrameGlyph();
  frame.UpdateLayer(font.LayerInstance().Layer());
  frame.SetGlyphContainer(glyph);
  panel->show();
  QApplication::processEvents();
  frame.ReinitDPIAwareness(96);
  frame.Initialize(TGlyphDrawMode::gdmMonochrome);
  frame.ControllerGlyph().SetSelectionMode(TElementSelectionMode::smPoint);
  TGlyphLayerMaster& layer = *glyph->Layers()->DefaultMaster();
  const TCoordinatePoint node = layer.Outline().Elements()[0]->AsPath()->Contour()[0]->Coordinate;
  if (zoomOverFit != 1) {
    frame.SetActualZoomFactor(frame.ActualZoomFactor() * zoomOverFit, true);
    frame.CenterCoordinate(TPointF{static_cast<float>(node.X), static_cast<float>(node.Y)});
  }
  QWidget& canvas = *frame.PaintBox();
  canvas.grab();  // caches warm, as when the window opened

  std::vector<double> frames, release;
  for (auto _ : state) {
    const QPoint press(static_cast<int>(frame.UnitToPixelX(static_cast<float>(node.X))),
                       static_cast<int>(frame.UnitToPixelY(static_cast<float>(node.Y))));
    Send(canvas, QEvent::MouseButtonPress, press, Qt::LeftButton);
    for (int step = 1; step <= 100; ++step) {
      const double t = bench::WallSeconds();
      Send(canvas, QEvent::MouseMove, press + QPoint(step, 0), Qt::LeftButton);
      benchmark::DoNotOptimize(canvas.grab());
      frames.push_back(bench::WallSeconds() - t);
    }
    const double t = bench::WallSeconds();
    Send(canvas, QEvent::MouseButtonRelease, press + QPoint(100, 0), Qt::NoButton);
    benchmark::DoNotOptimize(canvas.grab());
    release.push_back(bench::WallSeconds() - t);
    doc.PerformUndo(1);
    QApplication::processEvents();
  }
  const int steps = doc.UndoRedoRepeat().RedoCount();
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const double hi = *std::max_element(aTimes.begin(), aTimes.end());
    std::printf("%s (%d glyphs), glyph %s (%d points), zoom %.4f (%gx fit): %s %.3f ms median, %.3f ms max, "
                "frame 16 ms\n",
                c.Name, font.Count(), glyph->Name().c_str(), layer.Outline().NumberOfPoints(),
                frame.ActualZoomFactor(), zoomOverFit, aStep, Median(aTimes) * 1e3, hi * 1e3);
    state.counters[std::string(aStep) + "_median_ms"] = Median(aTimes) * 1e3;
    state.counters[std::string(aStep) + "_max_ms"] = hi * 1e3;
  };
  report("move to painted frame", frames);
  report("release to painted frame", release);
  // Every round's release was one step, undone again.
  state.counters["undone_steps"] = steps;
  panel.reset();
  TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_GlyphWindowDrag)
    ->Args({0, 1})
    ->Args({0, 5})
    ->Args({1, 1})
    ->Args({1, 5})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
