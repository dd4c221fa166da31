// Painting the glyph window: the painter's Paint of a 1200 x 900 canvas at
// 96 and 144 PPI, for DejaVu Sans "g" alone, the same over three 2000 x 2000
// single-colour reference scans, and Inter's "H" in the compatibility view
// (all masters side by side with captions and connections), and a Noto
// Sans CJK JP glyph (U+6C38) edited inside a 20-character run shaped with
// the font's features. FreeType loading (no hinting) and rendering the same
// glyph at the same pixel size is the peer (for the run: all 20 glyphs).
// Figures (wall time, one thread), against the 16 ms frame budget:
//   first_ms          the first paint of a fresh painter (decoding, caches)
//   steady_ms_median  median of 30 following paints, steady_ms_max the slowest
//   freetype_ms       FT_Load_Glyph + FT_Render_Glyph of the same glyph
// At 144 PPI the canvas has 1.5 times the pixels in each direction.
// The first paint shapes the run; the following ones only lay it out.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/glyphedit_run_shaper.h"
#include "fontdata/smart_text.h"
#include "runtime/streams_stream.h"
#include "editor/qt/qmc_paint_box.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
const char* kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Twenty characters; the first is the edited one.
const char* kCJKRun = "\u6C38\u548C\u4E5D\u5E74\u6B73\u5728\u7678\u4E11\u66AE\u6625"
                      "\u4E4B\u521D\u4F1A\u4E8E\u4F1A\u7A3D\u5C71\u9670\u4E4B\u862D";

QApplication& App() {
  static int argc = 1;
  static char name[] = "glyph_painter_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    new Tdm;
    return a;
  }();
  return *app;
}

TFontContainer& Font(const char* aPath) {
  static std::vector<std::pair<std::string, std::unique_ptr<TFontContainer>>> fonts;
  for (auto& [path, font] : fonts)
    if (path == aPath) return *font;
  auto f = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(f.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  // A collection: its first face (the Japanese one of Noto Sans CJK).
  TMemoryStream file;
  file.LoadFromFile(aPath);
  const uint8_t* bytes = file.Memory();
  int64_t face = 0;
  if (file.Size() >= 16 && std::memcmp(bytes, "ttcf", 4) == 0)
    face = (int64_t{bytes[12]} << 24) | (bytes[13] << 16) | (bytes[14] << 8) | bytes[15];
  file.SetPosition(face);
  importer.ImportFromStream(file, TImportContext::Normal);
  fonts.emplace_back(aPath, std::move(f));
  return *fonts.back().second;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct TScene {
  const char* FontPath;
  const char* Glyph;  // a name, or a character (UTF-8) with a run
  int Scans;
  bool Compatibility;
  const char* Run = nullptr;  // the text around the edited glyph
};

void RunScene(benchmark::State& aState, const TScene& aScene, int aPPI) {
  App();
  TGarbageCollector::SetActive(false);
  TFontContainer& font = Font(aScene.FontPath);
  TSmartText text;
  auto* glyph = dynamic_cast<TGlyphContainer*>(font.GlyphByName(aScene.Glyph));
  if (aScene.Run) {
    text.SetText(aScene.Run);
    text.SetCurrent(0);
    glyph = nullptr;
    font.GlyphByCodepoint(text.Items(0)->CodePoint(), glyph);
  }
  TGlyphLayerMaster* layer = glyph->Layers()->DefaultMaster();
  layer->GetSelection().SetSelectionModeForw(TElementSelectionMode::smElement);
  const double upm = font.GlobalMetrics().fUnitsPerEm;
  const double zoom = 700.0 / upm * aPPI / 96;

  std::vector<TReferenceArtworkItem*> scans;
  for (int i = 0; i < aScene.Scans; ++i) {
    QImage image(2000, 2000, QImage::Format_ARGB32);
    image.fill(QColor(180, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto item = std::make_unique<TReferenceArtworkItem>(nullptr);
    item->ImageData.Write(bytes.constData(), bytes.size());
    item->Matrix = TCM{upm / 2000, 0, -100.0 * i, 0, upm / 2000, -200, 0, 0, 1};
    item->Opacity = 0.5;
    scans.push_back(glyph->EditReferenceArtwork().Add(std::move(item)));
  }
  TAppSettings settings;
  settings.ForceLightGlyphBackground = true;
  TVellumcraftProject project;
  if (aScene.Compatibility)
    project.SetShowCompatibility({TCompatibilityOption::copVisible, TCompatibilityOption::copOffset,
                                  TCompatibilityOption::copAllMasters});
  TQmcPaintBox box;
  box.resize(1200 * aPPI / 96, 900 * aPPI / 96);

  std::vector<double> firsts, steadies;
  for (auto _ : aState) {
    TGlyphEditPainter painter(&box);
    painter.fSettings = &settings;
    painter.fVellumcraftProject = &project;
    painter.fForcedPPI = aPPI;
    painter.fGlyph = glyph;
    painter.fActiveLayer = layer;
    painter.fLayer = layer->Master();
    painter.fScaleFactor = zoom;
    painter.fScrollPos = TCoordinatePoint{-300 / zoom * aPPI / 96, -750.0 * aPPI / 96 / zoom};
    if (aScene.Run) {
      // The run from the edited glyph on, at a twelfth of the zoom: it fills
      // the canvas's width.
      painter.fShaper = &GlyphWindowRunShaper();
      painter.fSmartText = &text;
      painter.fScaleFactor = zoom / 12;
      painter.fScrollPos = TCoordinatePoint{-16.0 * aPPI / 96 / painter.fScaleFactor,
                                            -500.0 * aPPI / 96 / painter.fScaleFactor};
    }
    auto t0 = std::chrono::steady_clock::now();
    painter.Paint();
    firsts.push_back(Ms(std::chrono::steady_clock::now() - t0));
    for (int i = 0; i < 30; ++i) {
      t0 = std::chrono::steady_clock::now();
      painter.Paint();
      steadies.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
    benchmark::DoNotOptimize(painter.Frame().constBits());
    // VC_GRAB_DIR keeps the last frame of each scene for a look.
    if (const char* dir = std::getenv("VC_GRAB_DIR"))
      painter.Frame().save(QString::fromStdString(
          std::string(dir) + "/glyph-painter-" + std::filesystem::path(aScene.FontPath).stem().string() + "-" +
          (aScene.Run ? "run" : aScene.Glyph) + "-" + std::to_string(aScene.Scans) + "-" + std::to_string(aPPI) +
          ".png"));
    painter.DetachFont();
  }
  std::sort(firsts.begin(), firsts.end());
  std::sort(steadies.begin(), steadies.end());
  aState.counters["first_ms"] = firsts[firsts.size() / 2];
  aState.counters["steady_ms_median"] = steadies[steadies.size() / 2];
  aState.counters["steady_ms_max"] = steadies.back();

  // The peer: the same glyph at the same pixel size.
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, aScene.FontPath, 0, &face);
  std::vector<FT_UInt> indexes;
  if (aScene.Run) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(zoom / 12 * upm));
    for (int i = 0; i < text.Count(); ++i)
      indexes.push_back(FT_Get_Char_Index(face, static_cast<FT_ULong>(text.Items(i)->CodePoint())));
  } else {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(zoom * upm));
    indexes.push_back(FT_Get_Char_Index(face, static_cast<FT_ULong>(glyph->PreferredCodePoint())));
  }
  std::vector<double> ft;
  for (int i = 0; i < 31; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    for (FT_UInt index : indexes) {
      FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    ft.push_back(Ms(std::chrono::steady_clock::now() - t0));
  }
  std::sort(ft.begin(), ft.end());
  aState.counters["freetype_ms"] = ft[ft.size() / 2];
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  for (TReferenceArtworkItem* s : scans)
    for (int i = 0; i < glyph->ReferenceArtwork().Count(); ++i)
      if (&glyph->ReferenceArtwork()[i] == s) {
        glyph->EditReferenceArtwork().Delete(i);
        break;
      }
}

void BM_DejaVuG(benchmark::State& s) { RunScene(s, {kDejaVu, "g", 0, false}, static_cast<int>(s.range(0))); }
void BM_DejaVuGOverScans(benchmark::State& s) { RunScene(s, {kDejaVu, "g", 3, false}, static_cast<int>(s.range(0))); }
void BM_InterCompatibility(benchmark::State& s) {
  RunScene(s, {kInter, "uni0048", 0, true}, static_cast<int>(s.range(0)));
}
void BM_CJKGlyphInARun(benchmark::State& s) {
  RunScene(s, {kNotoCJK, "", 0, false, kCJKRun}, static_cast<int>(s.range(0)));
}
BENCHMARK(BM_DejaVuG)->Arg(96)->Arg(144)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DejaVuGOverScans)->Arg(96)->Arg(144)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterCompatibility)->Arg(96)->Arg(144)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJKGlyphInARun)->Arg(96)->Arg(144)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- overlays
// Every overlay on: point markers with the handle lines, the start arrows
// and the curvature comb of a Noto Sans CJK JP glyph with many points (and
// of Noto Sans "a" with its anchors), 20 guidelines, a 10-unit grid, the
// metric lines with their captions and the rulers, 1200 x 900 at 96 PPI.
// The same paint with the overlays off gives their share of the frame.
// (no peer draws these marks; the frame budget is 16 ms)

#include "bench_font_tables.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace {

TFontContainer& CollectionFace(const char* aPath) {
  static std::unique_ptr<TFontContainer> font;
  if (font) return *font;
  font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  TMemoryStream stream;
  stream.LoadFromFile(aPath);
  stream.SetPosition(vc::bench::FaceOffset(stream.Bytes(), 0));  // face 0 (JP)
  importer.ImportFromStream(stream, TImportContext::Normal);
  return *font;
}

void RunOverlayScene(benchmark::State& aState, TFontContainer& aFont, const char* aGlyph) {
  App();
  TGarbageCollector::SetActive(false);
  auto* glyph = dynamic_cast<TGlyphContainer*>(aFont.GlyphByName(aGlyph));
  if (!glyph) glyph = aFont.Items(aFont.GlyphCount() / 2);
  TGlyphLayerMaster* layer = glyph->Layers()->DefaultMaster();
  layer->GetSelection().SetSelectionModeForw(TElementSelectionMode::smPoint);
  layer->GetSelection().SelectAllPoints();
  int points = 0;
  for (int32_t e = 0; e < layer->Outline().Elements().Count(); ++e) {
    TOutlinePath* path = nullptr;
    if (layer->Outline().Elements().ElementAsPath(e, path) && path) points += path->Contour().Count();
  }
  const double upm = aFont.GlobalMetrics().fUnitsPerEm;
  const double zoom = 700.0 / upm;
  std::unique_ptr<TMetricsInstance> metrics = aFont.FontMasters().MetricsNeeded(layer->Master());

  TAppSettings on;
  on.ForceLightGlyphBackground = true;
  on.ShowConnectionsBetweenPoints = true;
  on.ShowCurvatureComb = true;
  on.ShowContourDirection = true;
  on.ShowAnchors = true;
  TAppSettings off;
  off.ForceLightGlyphBackground = true;
  off.ShowConnectionsBetweenPoints = false;
  off.ShowCurvatureComb = false;
  off.ShowContourDirection = false;
  off.ShowAnchors = false;
  TVellumcraftProject projectOn, projectOff;
  projectOn.Grid().SetVisible(true);
  projectOn.Grid().SetMinGridUnits(10);
  projectOn.Grid().SetMinGridPixel(4);
  for (int i = 0; i < 10; ++i) {
    projectOn.GuideLines().GuidelinesHorizontal().Add(-200 + 100 * i);
    projectOn.GuideLines().GuidelinesVertical().Add(50 + 90 * i);
  }
  projectOff.Metrics().SetVisible(false);
  TQmcPaintBox box;
  box.resize(1200, 900);

  auto run = [&](TAppSettings& aSettings, TVellumcraftProject& aProject, bool aRulers) {
    TGlyphEditPainter painter(&box);
    painter.fSettings = &aSettings;
    painter.fVellumcraftProject = &aProject;
    painter.fForcedPPI = 96;
    painter.fGlyph = glyph;
    painter.fActiveLayer = layer;
    painter.fLayer = layer->Master();
    painter.fActiveMetrics = &metrics->Metrics();
    painter.fShowRulers = aRulers;
    painter.fMetricsLeft = 0;
    painter.fMetricsRight = static_cast<int32_t>(layer->Metrics().AdvanceWidth());
    painter.fScaleFactor = zoom;
    painter.fScrollPos = TCoordinatePoint{-300 / zoom, -750.0 / zoom};
    painter.Paint();
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      painter.Paint();
      times.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
    benchmark::DoNotOptimize(painter.Frame().constBits());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  };
  std::vector<double> ons, offs;
  for (auto _ : aState) {
    // Alternating, so that both see the same machine.
    ons.push_back(run(on, projectOn, true));
    offs.push_back(run(off, projectOff, false));
  }
  std::sort(ons.begin(), ons.end());
  std::sort(offs.begin(), offs.end());
  const double a = ons[ons.size() / 2], b = offs[offs.size() / 2];
  aState.counters["points"] = points;
  aState.counters["on_ms_median"] = a;
  aState.counters["off_ms_median"] = b;
  aState.counters["overlay_share"] = a > 0 ? (a - b) / a : 0;
  aState.counters["frame_budget_ms"] = 16;
  layer->GetSelection().ClearPointSelection();
}

void BM_OverlaysNotoCJK(benchmark::State& s) {
  RunOverlayScene(s, CollectionFace("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), "uni9B31");
}
void BM_OverlaysNotoSansA(benchmark::State& s) {
  RunOverlayScene(s, Font("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"), "a");
}
BENCHMARK(BM_OverlaysNotoCJK)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlaysNotoSansA)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
