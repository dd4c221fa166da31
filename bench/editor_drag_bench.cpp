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
//
// Reference artwork: three 2000 x 2000 scans behind DejaVu Sans "g", one
// selected; the pointer hovers across all three (per move the handle and
// image hit tests), then drags a corner of the selected one (per move the
// scale step and the frame's paint). Milliseconds per move against 16 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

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
#include "model/layerspanel_persistence.h"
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

// A scanned page: grainy grey paper with dark strokes, as PNG bytes.
std::vector<uint8_t> ScanPng(int aSeed) {
  QImage image(2000, 2000, QImage::Format_RGB32);
  image.fill(qRgb(236, 232, 224));
  QPainter p(&image);
  p.setPen(QPen(QColor(30, 30, 30), 28));
  for (int i = 0; i < 12; ++i) {
    const int x = 150 + (i * 397 + aSeed * 131) % 1600, y = 150 + (i * 617 + aSeed * 71) % 1600;
    p.drawEllipse(x, y, 260 + (i * 53) % 200, 380 + (i * 29) % 150);
    p.drawLine(x, y + 500, x + 300, y + 100);
  }
  p.end();
  // Paper grain, so the picture compresses like a real scan.
  uint32_t r = 2463534242u + static_cast<uint32_t>(aSeed);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      r ^= r << 13;
      r ^= r >> 17;
      r ^= r << 5;
      const int g = qGray(row[x]) + static_cast<int>(r % 13) - 6;
      row[x] = qRgb(g, g, g);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

void BM_ArtworkHoverAndScale(benchmark::State& state) {
  App();
  bench::EnsureReferenceData("vc-editor-drag-bench");
  TGarbageCollector::SetActive(false);
  const TCase& c = kCases[0];
  TTrueTypeFontManager doc;
  TFontContainer& font = doc.FontContainer();
  {
    TMemoryStream file;
    file.LoadFromFile(c.Path);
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
  size_t pngBytes = 0;
  // Three scans of 2000 units side by side at a quarter of a unit per
  // pixel, overlapping by a fifth.
  for (int i = 0; i < 3; ++i) {
    auto item = std::make_unique<TReferenceArtworkItem>(nullptr);
    const std::vector<uint8_t> png = ScanPng(i);
    item->ImageData.Write(png.data(), static_cast<int64_t>(png.size()));
    TCM m;
    IdentityMatrix(m);
    MatrixTranslate(m, -200 + 400 * i, -300);
    MatrixScale(m, 0.25, 0.25);
    item->Matrix = m;
    glyph->EditReferenceArtwork().Add(std::move(item));
    pngBytes = png.size();
  }
  TBenchView view;
  view.Zoom = 0.6;
  view.Scroll = {-400, -1100};
  TAppSettings settings;
  settings.ForceLightGlyphBackground = true;
  doc.SetAppSettings(&settings);
  TQmcPaintBox box;
  box.resize(1200, 900);
  TGlyphEditPainter painter(&box);
  painter.fSettings = &settings;
  painter.fForcedPPI = 96;
  TDocumentGlyphEditCommands commands(doc);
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
  TReferenceArtworkItem* selected = &glyph->ReferenceArtwork()[1];
  double t = bench::WallSeconds();
  controller.SelectArtworkItem(selected);
  controller.PaintTheGlyph();  // the three pictures decoded, as when the window opened
  const double firstPaint = bench::WallSeconds() - t;
  t = bench::WallSeconds();
  const TRect rect = controller.ArtworkCanvasRect();  // its size decoded once
  const double firstBounds = bench::WallSeconds() - t;

  constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);
  const TCM original = selected->Matrix;
  std::vector<double> hovers, frames;
  for (auto _ : state) {
    // Across the canvas through all three scans and the selected one's
    // handles.
    for (int x = 10; x < 1190; x += 20) {
      const double h = bench::WallSeconds();
      controller.MouseMove(0, x, 560 + x / 5);
      hovers.push_back(bench::WallSeconds() - h);
    }
    // The upper right corner on screen (Right, Bottom of the box).
    controller.MouseDown(TMouseButton::mbLeft, kLeft, rect.Right, rect.Top);
    for (int step = 1; step <= 5; ++step) {
      const double f = bench::WallSeconds();
      controller.MouseMove(kLeft, rect.Right + 12 * step, rect.Top - 9 * step);
      controller.PaintTheGlyph();
      frames.push_back(bench::WallSeconds() - f);
    }
    controller.MouseUp(TMouseButton::mbLeft, 0, rect.Right + 60, rect.Top - 45);
    selected->Matrix = original;
  }
  std::printf("artwork, 3 scans of 2000 x 2000 (%zu KB each): first paint %.1f ms, first box %.1f ms\n",
              pngBytes / 1024, firstPaint * 1e3, firstBounds * 1e3);
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("artwork, 3 scans of 2000 x 2000: %s %.3f ms median (%.3f .. %.3f), frame 16 ms\n", aStep,
                Median(aTimes) * 1e3, *lo * 1e3, *hi * 1e3);
    state.counters[std::string(aStep) + "_ms"] = Median(aTimes) * 1e3;
  };
  report("hover move", hovers);
  report("scale drag frame", frames);
  controller.SetAvailable(false);
  TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_ArtworkHoverAndScale)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
