/*
 * Runs a transform program on a worker thread and turns what it changes into a record. The
 * constructor and destructor hold the font's brackets around the whole life of the object. In
 * between, DoWork starts the recorder and passes this object to the run as its host, whose calls
 * go on to the recorder, the font manager and the progress display. The record is written on each
 * way out of the run, before an abort or an exception is raised.
 */
#include "dialogs/transformation_thread.h"

#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "tools/transform_features_glyph.h"
#include "tools/transform_program.h"

namespace vc {

namespace {

bool CompletesComposites(const TTransformProgram& aProgram) {
  // One such step is enough, wherever it stands in the program.
  for (int32_t i = 0; i < aProgram.Count(); ++i)
    if (aProgram[i]->Feature() == TFeature::fGlyphCompleteComposites) return true;
  return false;
}

}  // namespace

TTransformationThread::TTransformationThread(TTrueTypeFontManager& aFontManager)
    : TProgressThreadEx("TTransformationThread"), fFontManager(aFontManager), fFont(aFontManager.FontContainer()) {
  fFont.BeginUpdate();
  fFont.BeginMutation();
}

TTransformationThread::~TTransformationThread() {
  // The worker has ended before its brackets close (their events run on
  // this thread, the main one).
  Terminate();
  WaitFor();
  // The brackets close in the reverse order of their opening.
  fFont.EndMutation();
  fFont.EndUpdate();
}

void TTransformationThread::DoWork() {
  fSuccess = false;
  fStream.Clear();
  // Completing composites builds every master layer of the glyphs it
  // completes, so such a script records every master whatever the target.
  const bool allMasters = TransformProgram && CompletesComposites(*TransformProgram);
  // Must come before the run, whose RecordGlyph and RecordAllGlyphs calls go to this recorder. It
  // is given the selection as it was before the run.
  fRecorder.Begin(fFont,
                  allMasters ? transform_record::AllMasters(fFont)
                             : transform_record::TargetMasters(fFont, Target, Layer),
                  fSelectedGlyphList);
  bool cancelled = false;
  try {
    if (TransformProgram) {
      TTransformRunOptions options;
      options.RangeSelection = UseRangeSelection ? &fSelectedGlyphList : nullptr;
      options.Target = Target;
      options.Layer = Layer;
      options.Seed = Seed;
      const TTransformRunResult result = RunTransformProgram(*TransformProgram, fFont, *this, options);
      cancelled = result.Cancelled;
      // The options point at this same list, so it may be refilled only after the run has
      // returned.
      fSelectedGlyphList.Clear();
      for (const int32_t g : result.Range) fSelectedGlyphList.SetSelected(g, true);
    }
  } catch (...) {
    // A failed run still leaves a complete record of what it changed.
    fRecorder.Write(fStream, &fSelectedGlyphList);
    throw;
  }
  fRecorder.Write(fStream, &fSelectedGlyphList);
  // Raised only after the record is written; fSuccess is still false at this point.
  if (cancelled || Stopped()) RaiseAborted();
  fSuccess = true;
}

void TTransformationThread::RecordGlyph(int32_t aGlyphIndex) { fRecorder.RecordGlyph(aGlyphIndex); }

void TTransformationThread::RecordAllGlyphs() { fRecorder.RecordAllGlyphs(); }

void TTransformationThread::InsertGlyphs(const TTransformFeatureGlyphInsertGlyphs& aFeature) {
  fFontManager.TransformGlyphInsertGlyphs(aFeature.GlyphNames, aFeature.Ranges);
}

void TTransformationThread::InsertCharacters(const TTransformFeatureGlyphInsertCharacters& aFeature) {
  fFontManager.TransformGlyphInsertCharacters(aFeature.Characters);
}

void TTransformationThread::CompleteComposites(int32_t aMechanism, const std::vector<int32_t>& aRange) {
  // Values outside 0 to 3 become 3, so the cast below gets a number in that range: -1 and 7 both
  // give 3.
  const int32_t mechanism = aMechanism < 0 || aMechanism > 3 ? 3 : aMechanism;
  fFontManager.TransformCompleteComposites(static_cast<TCompleteCompositesAction>(mechanism), aRange);
}

void TTransformationThread::Progress(const std::string& aText, int32_t aPercent) { UpdateProgress(aText, aPercent); }

// Also true after Terminate, so destroying the object asks a running program to stop.
bool TTransformationThread::Stopped() { return Aborted() || Terminated(); }

TTransformationWorker MakeTransformationWorker(const TTransformationRequest& aRequest) {
  auto thread = std::make_unique<TTransformationThread>(aRequest.Document);
  thread->TransformProgram = aRequest.Program;
  thread->UseRangeSelection = aRequest.UseRangeSelection;
  thread->Target = aRequest.Target;
  thread->Layer = aRequest.Layer;
  TTransformationWorker worker;
  // Both pointers lead into the thread object, so they are valid only as long as worker.Thread
  // keeps it. They are taken before the move, which leaves the local pointer null but does not
  // move the object itself.
  worker.Stream = &thread->Stream();
  worker.SelectedGlyphList = &thread->SelectedGlyphList();
  worker.Thread = std::move(thread);
  return worker;
}

}  // namespace vc
