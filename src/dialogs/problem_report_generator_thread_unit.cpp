/*
 * Validates the glyphs of a font on a worker thread and, when the builder has fixes enabled,
 * repairs them first. Repairs and their saved outlines go into one undo step, which is closed
 * before any exception leaves the repair pass. The report pass then walks the glyphs again, so it
 * describes the repaired outlines, reusing cached reports where the builder allows it. Last, a
 * synchronised call sets the issue flags on the glyphs from the finished list. The font stays in a
 * mutation and an update from construction to destruction.
 */
#include "dialogs/problem_report_generator_thread_unit.h"

#include <cmath>
#include <mutex>

#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_issues.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

const TSnippetRec ValidationProgress{"Validation.Progress", "Validating glyph with index %d out of %d glyphs"};

// Runs from each constructor, but call_once lets the snippet be registered a single time per
// program.
void RegisterWorkerTexts() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterSnippet(ValidationProgress); });
}

// Rounds to the nearest integer, ties to even in the default rounding mode: glyph 1 of 4 over a
// range of 50 gives 12.5 and so 12. An empty font gives 0 instead of dividing by zero.
int32_t Percent(int32_t aIndex, int32_t aCount, int32_t aRange) {
  return aCount > 0 ? static_cast<int32_t>(std::nearbyint(static_cast<double>(aIndex) / aCount * aRange)) : 0;
}

// The undo step of a run with repairs: the record stream with its count
// placeholder, closed once on every way out.
class TRepairRecords {
public:
  explicit TRepairRecords(TTrueTypeFontManager& aDocument) : fDocument(aDocument) {
    fDocument.UndoBeginUpdate("Font Validation");
    fStream = fDocument.UndoRedoRepeat().Add(fDocument.OnRestorePerformGenericOutlineOperation());
    // The number of records is unknown until the pass ends, so four bytes are reserved at the
    // start and Close overwrites them.
    WriteInt32(*fStream, 0);
  }
  ~TRepairRecords() { Close(); }
  TRepairRecords(const TRepairRecords&) = delete;
  TRepairRecords& operator=(const TRepairRecords&) = delete;

  // One record: the whole-glyph flag, then the saved state (glyph index and
  // all outlines, or the layer header and its outline).
  void Add(bool aWholeGlyph, TMemoryStream& aState) {
    WriteBoolean(*fStream, aWholeGlyph);
    // The state has just been written and its position is at its end; without the rewind the copy
    // would not start at its first byte.
    aState.SetPosition(0);
    fStream->CopyFrom(aState, aState.Size());
    ++fCount;
  }
  // Puts the real count over the placeholder, returns the stream to its end and ends the undo
  // update begun in the constructor. The flag keeps the destructor from ending that update a
  // second time after an explicit call.
  void Close() {
    if (fClosed) return;
    fClosed = true;
    const int64_t end = fStream->Size();
    fStream->SetPosition(0);
    WriteInt32(*fStream, fCount);
    fStream->SetPosition(end);
    fDocument.UndoEndUpdate();
  }

private:
  TTrueTypeFontManager& fDocument;
  TMemoryStream* fStream = nullptr;
  int32_t fCount = 0;
  bool fClosed = false;
};

}  // namespace

TProblemReportGeneratorThreadEx::TProblemReportGeneratorThreadEx(TTrueTypeFontManager& aFontManager,
                                                                 TRecurReportList& aProblemReportList)
    : TProgressThreadEx("TProblemReportGeneratorThreadEx"),
      fFontManager(aFontManager),
      fProblemReportList(aProblemReportList),
      fProblemReportBuilder(std::make_unique<TProblemReportBuilder>()) {
  RegisterWorkerTexts();
  const TValidationParameters parameters = ValidationParameters();
  DiagonalRedundantOnCurvePointsDetection = parameters.DiagonalRedundantOnCurvePointsDetection;
  DiagonalRedundantOffCurvePointsDetection = parameters.DiagonalRedundantOffCurvePointsDetection;
  MaximumRedundantOnCurvePointsDistance = parameters.MaximumRedundantOnCurvePointsDistance;
  MaximumRedundantOffCurvePointsDistance = parameters.MaximumRedundantOffCurvePointsDistance;
  TFontContainer& font = fFontManager.FontContainer();
  font.BeginMutation();
  font.BeginUpdate();
}

TProblemReportGeneratorThreadEx::~TProblemReportGeneratorThreadEx() {
  // The worker has to be finished before the mutation and the update it works under are ended.
  DestroyThread();
  TFontContainer& font = fFontManager.FontContainer();
  font.EndMutation();
  font.EndUpdate(true);
}

void TProblemReportGeneratorThreadEx::DoWork() { Run(); }

void TProblemReportGeneratorThreadEx::Run() {
  TProblemReportBuilder& builder = *fProblemReportBuilder;
  builder.AllowOnCurveDiagonals = DiagonalRedundantOnCurvePointsDetection;
  builder.AllowOffCurveDiagonals = DiagonalRedundantOffCurvePointsDetection;
  builder.TheMaximumRedundantOnCurvePointDistance = MaximumRedundantOnCurvePointsDistance;
  builder.TheMaximumRedundantOffCurvePointDistance = MaximumRedundantOffCurvePointsDistance;
  builder.FontContainer = &fFontManager.FontContainer();
  // Computed once the settings are in the builder; both passes share the value, so they judge
  // cached reports by the same signature.
  const uint32_t signature = builder.ComputeSettingsHash();
  fFixGlyphs = 0;
  const bool repairing = builder.FixValidations;
  if (repairing) RepairPass(signature);
  // Read after the repairs, so the reports captured below carry the token that is current for the
  // repaired font.
  const int64_t token = fFontManager.FontContainer().CurrentMutationToken();
  ReportPass(signature, token, repairing);
  // Not reached when a pass raises, so an aborted run leaves the glyphs' flags as they were.
  TThreadEx::Synchronize([this] { FlagValidationIssues(); }, "FlagValidationIssues");
}

void TProblemReportGeneratorThreadEx::RepairPass(uint32_t aSignature) {
  TProblemReportBuilder& builder = *fProblemReportBuilder;
  TFontContainer& font = fFontManager.FontContainer();
  const int32_t count = font.GlyphCount();
  TRepairRecords records(fFontManager);
  for (int32_t i = 0; i < count; ++i) {
    if (Terminated() || Aborted()) break;
    UpdateProgress(SafeFormat("Preparing glyph with index %d out of %d glyphs", {i, count}), Percent(i, count, 50));
    TGlyphContainer* glyph = font.Items(i);
    if (!glyph || !glyph->Layers() || builder.CanSkipGlyph(glyph, aSignature)) continue;
    TGlyphLayers& layers = *glyph->Layers();
    // Only master layers have a layer record; a glyph whose other layers
    // need repairs is recorded whole, as is one whose kinks were repaired.
    bool wholeNeeded = false;
    for (int32_t l = 0; l < layers.Count() && !wholeNeeded; ++l)
      wholeNeeded = !AsLayerMaster(layers.Items(l)) && builder.HasFixableIssuesOnLayer(layers.Items(l));
    TMemoryStream whole;
    // The whole state must be saved before the first repair touches the glyph. It starts with the
    // glyph index, as undo needs to know where the outlines belong.
    if (builder.TestInterpolationKinks || wholeNeeded) {
      WriteInt32(whole, i);
      layers.OutlinesSaveToStream(whole);
    }
    bool useWhole = wholeNeeded;
    bool wholeRecorded = false;
    // Adds the whole state at most once per glyph, however many of its layers change. Later calls
    // need no new state, because the first one already holds the outlines from before all repairs.
    auto recordWhole = [&] {
      if (!wholeRecorded) records.Add(true, whole);
      wholeRecorded = true;
    };
    TMemoryStream layerState;
    bool layerPending = false;  // layerState holds the layer being repaired
    bool changed = false;
    try {
      if (builder.TestInterpolationKinks) {
        useWhole = true;  // a raising repair is undone from the whole state
        if (builder.FixKinks(glyph)) {
          changed = true;
          recordWhole();
        } else {
          // No kink was changed, so a glyph that needs no whole record goes back to the smaller
          // per-layer ones.
          useWhole = wholeNeeded;
        }
      }
      for (int32_t l = 0; l < layers.Count(); ++l) {
        TGlyphLayerNew* layer = layers.Items(l);
        if (!builder.HasFixableIssuesOnLayer(layer)) continue;
        // Saved before FixLayer runs, but recorded only if the layer changed or the repair raised.
        if (!useWhole) {
          layerState.Clear();
          fFontManager.WriteHeaderGlyphLayer(layerState, *layer);
          layer->SaveOutlineToStream(layerState);
          layerPending = true;
        }
        if (builder.FixLayer(layer)) {
          changed = true;
          if (useWhole)
            recordWhole();
          else
            records.Add(false, layerState);
        }
        layerPending = false;
        // Also done when FixLayer changed nothing; layers without fixable issues keep their
        // selection.
        layer->GetSelection().ClearPointSelection();
      }
    } catch (...) {
      // The glyph that raised may be half repaired: its saved state goes in
      // too, so undoing the step restores it.
      if (useWhole)
        recordWhole();
      else if (layerPending)
        records.Add(false, layerState);
      records.Close();
      throw;
    }
    if (changed) ++fFixGlyphs;
  }
  records.Close();
  // Raised only after the records are closed, so the glyphs repaired before an abort stay repaired
  // and can be undone as one step.
  if (Terminated() || Aborted()) RaiseAborted();
}

void TProblemReportGeneratorThreadEx::ReportPass(uint32_t aSignature, int64_t aToken, bool aRepairing) {
  TProblemReportBuilder& builder = *fProblemReportBuilder;
  TFontContainer& font = fFontManager.FontContainer();
  const int32_t count = font.GlyphCount();
  for (int32_t i = 0; i < count; ++i) {
    if (Terminated() || Aborted()) RaiseAborted();
    // After a repair pass the bar continues from 50: glyph 30 of 120 shows 62, against 25 in a run
    // that only reports.
    const int32_t percent = aRepairing ? Percent(i, count, 50) + 50 : Percent(i, count, 100);
    UpdateProgress(TranslateSnippetFmt(ValidationProgress, {i, count}), percent);
    TGlyphContainer* glyph = font.Items(i);
    if (!glyph) continue;
    if (builder.CanSkipGlyph(glyph, aSignature)) {
      builder.MergeCachedReportInto(glyph, fProblemReportList);
      continue;
    }
    // Marks where this glyph's entries begin, so that CaptureGlyphReport can tell them from those
    // of earlier glyphs in the shared list.
    const int32_t first = fProblemReportList.Count();
    builder.AddGlyphReport(glyph, fProblemReportList);
    builder.CaptureGlyphReport(glyph, aSignature, aToken, fProblemReportList, first);
  }
}

// Clears the old flags first, so a glyph without entries in the new list ends up unflagged.
// Several entries for one glyph just set its flag again, and entries with a negative index or no
// glyph are passed over. The update is ended on both ways out to keep the calls paired.
void TProblemReportGeneratorThreadEx::FlagValidationIssues() {
  TFontContainer& font = fFontManager.FontContainer();
  font.BeginUpdate();
  try {
    font.ClearValidationIssues();
    for (int32_t i = 0; i < fProblemReportList.Count(); ++i) {
      const int32_t index = fProblemReportList.Items(i)->GlyphIndex;
      if (TGlyphContainer* glyph = index >= 0 ? font.Items(index) : nullptr) glyph->SetHasValidationIssues(true);
    }
  } catch (...) {
    font.EndUpdate();
    throw;
  }
  font.EndUpdate();
}

}  // namespace vc
