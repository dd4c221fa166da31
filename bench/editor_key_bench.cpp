// One arrow-key nudge of one selected point in the glyph window, as the
// controller handles it: the key map, the move command through the font
// document's command layer as the glyph window wires it (one undo step), the font-change dispatch and the
// repaint request; then its undo. Fonts: Noto Sans CJK JP (65,535 glyphs,
// cubic) and DejaVu Sans. No peer does this work.
// Figures (wall time, one thread), against the 16 ms frame budget: median
// and maximum of 200 nudges (nudge_ms), the median of the key releases
// (keyup_ms: an empty update bracket) and of the undos (undo_ms).
// Nearly all of it is the font model's pass over every glyph when an
// update bracket closes (combined states, state reset, linked metrics;
// the key release's bracket is empty) and the document's step; the
// controller's own work is the key table.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_font_tables.h"
#include "bench_reference_data.h"
#include "document/document_glyph_edit_commands.h"
#include "document/glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/key_codes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

QApplication& App() {
  static int argc = 1;
  static char name[] = "editor_key_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    new Tdm;
    return a;
  }();
  return *app;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A window of 1200 x 900 pixels that counts repaint requests.
class TBenchWindow : public IControllerGlyphActions {
public:
  int32_t GetCanvasWidth() const override { return 1200; }
  int32_t GetCanvasHeight() const override { return 900; }
  int32_t ScaleToPPI(int32_t aValue) const override { return aValue; }
  TPointF CanvasPointToUnits(const TPointF& p) const override { return {CanvasXToUnits(p.X), CanvasYToUnits(p.Y)}; }
  float CanvasXToUnits(float aX) const override { return aX; }
  float CanvasYToUnits(float aY) const override { return -aY; }
  float UnitsXToCanvas(float aX) const override { return aX; }
  float UnitsYToCanvas(float aY) const override { return -aY; }
  double GetActualZoomFactor() const override { return 1; }
  TCoordinatePoint GetScrollPosition() const override { return {}; }
  void RefreshGlyph() override { ++Repaints; }
  void InvalidateCanvas() override { ++Repaints; }
  void InvalidateCaret() override {}
  void UpdateStatus() override {}
  void SetStatusText(const std::string&, const std::string&, const std::string&) override {}
  void AutoScrollTick() override {}
  void GlyphModeChanged(TGlyphMode, TGlyphMode) override {}
  void SetMeasureInfo(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void FreeDrawGlobalInc() override {}
  void FreeDrawGlobalDec() override {}
  void TextToolChanged() override {}
  void DoResetToolBar() override {}
  void UpdateCaption() override {}
  TGuideline* EditGuideline(TGuideLineSettings&, TGuideline*) override { return nullptr; }
  void ZoomAtPoint(double, const TPointF&) override {}
  void SetActualZoomFactor(double, bool) override {}
  void CenterCoordinate(const TPointF&) override {}
  void ScrollByUnits(float, float) override {}
  void ScrollByPixels(int32_t, int32_t) override {}
  void SetCanvasCursor(TCursor, bool) override {}
  void RepeatMousePosition() override {}
  int32_t GetSelectedPaletteIndex() override { return 0; }
  void GuidelinesChanged() override {}
  void ShowContextInfo(uint8_t) override {}
  void HideContextInfo() override {}
  void ShowDecorationInfo(const std::string&, TPathDecorationType, double, double, int32_t, int32_t,
                          int32_t) override {}
  void ShowSmartInfo(TCompositeMember*, int32_t) override {}
  void ShowAnchorInfo(const std::string&, bool, int32_t, int32_t) override {}
  void ShowStrokeInfo(const std::vector<int32_t>&) override {}
  int Repaints = 0;
};

class TBenchFrame : public IControllerFontActions {
public:
  void UpdateAllGlyphForms() override {}
  TScriptLanguageInfo GetScriptLanguageInfo() override { return {}; }
  int32_t AlternateIndex() override { return 0; }
  void ToggleShowBackgroundNodes() override {}
};

void Nudge(benchmark::State& aState, const char* aPath, const char* aGlyph) {
  App();
  bench::EnsureReferenceData("editor_key_bench");
  TGarbageCollector::SetActive(false);
  TTrueTypeFontManager document;
  TOpenTypeImporter importer(&document.FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  TMemoryStream stream;
  stream.LoadFromFile(aPath);
  stream.SetPosition(bench::FaceOffset(stream.Bytes(), 0));  // a collection's face 0 (JP)
  importer.ImportFromStream(stream, TImportContext::Normal);
  TFontContainer& font = document.FontContainer();
  auto* glyph = dynamic_cast<TGlyphContainer*>(font.GlyphByName(aGlyph));
  if (!glyph) glyph = font.Items(font.GlyphCount() / 2);
  TBenchWindow window;
  TBenchFrame frame;
  TDocumentGlyphEditCommands commands(document);  // the glyph window's command layer
  TGlyphEditPainter painter(nullptr);
  TGlyphSelectionHelper helper(document, commands);
  auto controller = std::make_unique<TControllerGlyph>(&frame, &window, document, helper, painter);
  controller->UpdateActiveLayer();
  controller->SetGlyphContainer(glyph);
  controller->SetSelectionMode(TElementSelectionMode::smPoint);
  controller->ActiveLayer()->GetSelection().AddPointSelection(0, 0);

  std::vector<double> nudges, keyups, undos;
  for (auto _ : aState) {
    for (int i = 0; i < 200; ++i) {
      const int before = window.Repaints;
      uint16_t key = keys::Right;
      auto t0 = std::chrono::steady_clock::now();
      controller->FormKeyDown(key, 0);
      nudges.push_back(Ms(std::chrono::steady_clock::now() - t0));
      key = keys::Right;
      t0 = std::chrono::steady_clock::now();
      controller->FormKeyUp(key, 0);
      keyups.push_back(Ms(std::chrono::steady_clock::now() - t0));
      if (window.Repaints == before) aState.SkipWithError("no repaint requested");
      t0 = std::chrono::steady_clock::now();
      document.PerformUndo(1);
      undos.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
  }
  std::sort(nudges.begin(), nudges.end());
  std::sort(undos.begin(), undos.end());
  std::sort(keyups.begin(), keyups.end());
  aState.counters["glyphs"] = font.GlyphCount();
  aState.counters["nudge_ms_median"] = nudges[nudges.size() / 2];
  aState.counters["nudge_ms_max"] = nudges.back();
  aState.counters["keyup_ms_median"] = keyups[keyups.size() / 2];
  aState.counters["undo_ms_median"] = undos[undos.size() / 2];
  aState.counters["undo_ms_max"] = undos.back();
  controller->SetAvailable(false);
}

void BM_NudgeDejaVu(benchmark::State& aState) { Nudge(aState, kDejaVu, "g"); }
void BM_NudgeNotoSansCJK(benchmark::State& aState) { Nudge(aState, kNotoCJK, "uni6F22"); }

BENCHMARK(BM_NudgeDejaVu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NudgeNotoSansCJK)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
