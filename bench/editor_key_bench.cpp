// One arrow-key nudge of one selected point in the glyph window, as the
// controller handles it: the key map, the move command through the font
// document's action road (one undo step), the font-change dispatch and the
// repaint request; then its undo. Fonts: Noto Sans CJK JP (65,535 glyphs,
// cubic) and DejaVu Sans. No peer does this work.
// Figures (wall time, one thread), against the 16 ms frame budget: median
// and maximum of 200 nudges (nudge_ms) and of their undos (undo_ms).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "document/font_actions_points.h"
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

// The document's point move as one action at the active layer; the other
// commands are not used here.
class TBenchCommands : public IGlyphEditCommands {
public:
  explicit TBenchCommands(TTrueTypeFontManager& aDocument) : fDocument(aDocument) {}
  void GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions, double aJoin) override {
    std::unique_ptr<TActionBase> action =
        fDocument.CreateAction(TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
    auto& move = dynamic_cast<TActionOutlineMovePoints&>(*action);
    move.fActions = aActions;
    move.fOffset = {aDiffX, aDiffY};
    move.fJoinMargin = aJoin;
    fDocument.PerformSelectionAction(move);
  }
  void ActionOutlineAutoSideBearings() override {}
  void ActionConvertCurves(TBezierCurve, TSelectionTarget) override {}
  void ActionFlattenOutlines(TSelectionTarget) override {}
  void ActionGlyphDecompose(TSelectionTarget) override {}
  void ActionDecomposePathDecorations(TSelectionTarget) override {}
  void ActionGlyphMakeEmpty(TSelectionTarget) override {}
  void ContoursOperation(TMSIOperation, TSelectionTarget) override {}
  void ActionOutlineAddContours(const std::string&, TOutlineContours&, bool, bool, TSelectionTarget) override {}
  void AddContoursToGlyphEx(TGlyphLayerNew*, const std::string&) override {}
  void ActionOutlineAddToBackground(TSelectionTarget) override {}
  void ActionOutlineClearBackground(TSelectionTarget) override {}
  void ActionOutlineSetAsBackground(TSelectionTarget) override {}
  void ActionOutlineSwapWithBackground(TSelectionTarget) override {}
  void ActionOutlineToggleMask(TSelectionTarget) override {}
  void ActionOutlineToggleStroke(TSelectionTarget) override {}
  void PasteSelectedContoursToGlyphLayer(TSelectionTarget) override {}
  void CopySelectedContours() override {}
  void CutSelectedContours() override {}
  void ActionOutlineContoursDirection() override {}
  void GlyphDuplicateSelectedElements(double, double) override {}
  void GlyphMoveSelectedElements(double, double) override {}
  void GlyphTransformSelectedElements(const std::string&, TCM) override {}
  void DeleteSelectedElements() override {}
  void ActionOutlineElementsOrder(TOrderAction) override {}
  void ActionOutlineElementsAlign(TAlignAction) override {}
  void ActionOutlineElementsDistribute(TDistributeAction) override {}
  void ActionDecomposeComponents() override {}
  void ActionDecomposeMask() override {}
  void ActionDecomposeStroke() override {}
  void ActionDecomposeCorner(int32_t, int32_t) override {}
  void ActionTurnIntoComponent(const std::string&) override {}
  void JoinContours() override {}
  void SplitContours() override {}
  void SplitSelfIntersectingContours() override {}
  void ToggleOpenContours() override {}
  void OptimizeContours() override {}
  void AddOverlap() override {}
  void ExtendCorner() override {}
  void KnifeOperation(const TCoordinatePoint&, const TCoordinatePoint&) override {}
  void SegmentMove(const TCoordinatePoint&, const TCoordinatePoint&, double) override {}
  void SplitContourSegmentAtPos(const TCoordinatePoint&, double) override {}
  void GlyphTransformSelectedPoints(const std::string&, TCM) override {}
  void GlyphSelectedPointsChangeCurveKind(bool) override {}
  void DeleteSelectedPoints(bool) override {}
  void AddSelectedPoints() override {}
  void ActionContourBreakAtSelectedPoint() override {}
  void ActionOutlinePointsAlign(TAlignAction) override {}
  void ActionOutlinePointsDistribute(TDistributeAction) override {}
  void ApplyPointPosition(bool, bool, bool, double, double, bool) override {}
  void SetFirstPoint() override {}
  void CompleteComposites(TCompleteCompositesAction) override {}
  void CompositesAutoAttach(bool) override {}
  void ShowAddCompositeGlyphMember() override {}
  void ShowReplaceCompositeGlyphMember() override {}
  void PasteSelectedGlyphsToGlyph(bool) override {}
  void ActionGlyphColorize() override {}
  void ActionGlyphCOLRtoSVG() override {}
  void ActionGlyphDecolorize() override {}
  void ColorGlyphOrder(int32_t, TOrderAction) override {}
  void ColorSVGLoadFromFilePerform(int32_t, const std::string&) override {}
  void ImportGlyphColorFromClipBoard(int32_t) override {}
  void ActionLayerPropertyChange(TGlyphProperty, const std::string&) override {}
  bool ActionOutlineImportFromFiles(const std::vector<std::string>&, bool, bool) override { return {}; }
  void ImportGlyphOutlineFromClipBoard() override {}
  void CustomFormula() override {}
  void ImportImage() override {}
  void SaveSVG() override {}
  void Transform() override {}
  std::vector<TGlyphContainer*> SelectCompositeGlyphMembers(TBaseLayerInstance&, TGlyphMemberFormStyle, int32_t) override { return {}; }
private:
  TTrueTypeFontManager& fDocument;
};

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
  TGarbageCollector::SetActive(false);
  TTrueTypeFontManager document;
  TOpenTypeImporter importer(&document.FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  TFontContainer& font = document.FontContainer();
  auto* glyph = dynamic_cast<TGlyphContainer*>(font.GlyphByName(aGlyph));
  if (!glyph) glyph = font.Items(font.GlyphCount() / 2);
  TBenchWindow window;
  TBenchFrame frame;
  TBenchCommands commands(document);
  TGlyphEditPainter painter(nullptr);
  TGlyphSelectionHelper helper(document, commands);
  auto controller = std::make_unique<TControllerGlyph>(&frame, &window, document, helper, painter);
  controller->UpdateActiveLayer();
  controller->SetGlyphContainer(glyph);
  controller->SetSelectionMode(TElementSelectionMode::smPoint);
  controller->ActiveLayer()->GetSelection().AddPointSelection(0, 0);

  std::vector<double> nudges, undos;
  for (auto _ : aState) {
    for (int i = 0; i < 200; ++i) {
      const int before = window.Repaints;
      uint16_t key = keys::Right;
      auto t0 = std::chrono::steady_clock::now();
      controller->FormKeyDown(key, 0);
      nudges.push_back(Ms(std::chrono::steady_clock::now() - t0));
      key = keys::Right;
      controller->FormKeyUp(key, 0);
      if (window.Repaints == before) aState.SkipWithError("no repaint requested");
      t0 = std::chrono::steady_clock::now();
      document.PerformUndo(1);
      undos.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
  }
  std::sort(nudges.begin(), nudges.end());
  std::sort(undos.begin(), undos.end());
  aState.counters["glyphs"] = font.GlyphCount();
  aState.counters["nudge_ms_median"] = nudges[nudges.size() / 2];
  aState.counters["nudge_ms_max"] = nudges.back();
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
