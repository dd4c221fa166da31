// The font document's long runs: printing (the dialogs and the page and
// report content; the painting is the registered printers'), the
// transformation program with its record, and tracing bitmaps into
// contours.
//
// The transformation record's layout is in transform_recorder.h.

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "document/document_forms.h"
#include "document/document_ui.h"
#include "document/font_actions_component_flags.h"
#include "document/transform_recorder.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "geometry/outline_contours.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Collects options from registered forms and passes the work to registered printers or to workers
// run by DocumentUI. A transformation worker fills a record stream: after success the stream is
// copied into an undo item, after failure it is replayed to put the font back. SwapTransformState
// is the centre of undo, redo and rollback, since it applies one record while writing the opposite
// one. The tracing calls set up a TBitmapToContours, run it, and add its contours to the active
// layer only when the run succeeded.
const TSnippetRec kPerformTransformation{"Dialogs.PerformTransformation", "Performing transformation"};
const TSnippetRec kGenerateContours{"Dialogs.GenerateContours", "Generating contours"};

}  // namespace

using namespace transform_record;

// ---- printing

void TTrueTypeFontManager::PrintFont() {
  const auto& form = DocumentForms().PrintFontForm;
  if (!form) return ReportFormNotAvailable();
  const std::optional<TPrintFontFormResult> result = form({fSelectedGlyphList->Count() > 0});
  if (!result) return;
  // 0 prints the overview and 1 the properties report; another value prints nothing.
  if (result->PrintWhat == 0)
    PrintFontOverview(result->PrintOverviewOptions);
  else if (result->PrintWhat == 1)
    PrintFontPropertiesReport();
}

void TTrueTypeFontManager::PrintFontOverview(int32_t aRange) {
  const auto& printer = DocumentForms().PrintFontOverview;
  if (!printer) return ReportFormNotAvailable();
  // The callback lets the printer have its draw options set up by this document for the resolution
  // it passes. It captures this, so it must not be called after the document is gone.
  printer({*fFontContainer, *fSelectedGlyphList, fFileName, aRange, fSelectedLayerInstance->Layer(),
           [this](TOutlineDrawOptions& aOptions, int32_t aPPI) { InitOutlineDrawOptions(aOptions, aPPI, false); }});
}

std::string TTrueTypeFontManager::AddReportLine(const std::string& aLabel, int64_t aValue) {
  std::string line = aLabel;
  // Short labels are padded to 24 characters so that their colons line up: "NumGlyphs" gets 15
  // spaces. Longer labels are kept whole, which moves their colon to the right.
  if (line.size() < 24) line.resize(24, ' ');
  return line + ": " + std::to_string(aValue);
}

std::vector<std::string> TTrueTypeFontManager::FontPropertiesReportLines() {
  TFontContainer& font = *fFontContainer;
  // The figures describe the default master only, not the other masters of a variable font.
  const TCalculatedProperties props = font.CalcCalculatedProperties(font.FontMasters().DefaultMaster());
  // The report takes the smaller and larger of each pair of sides, so the direction of the axis
  // does not matter: Top 700 with Bottom -200 reports a Y minimum of -200 and a maximum of 700.
  const TDoubleRect& box = props.BoundingBoxInfo.BoundingBox;
  return {
      AddReportLine("NumGlyphs", font.Count()),
      AddReportLine("MaxPoints", props.MaxPoints),
      AddReportLine("MaxContours", props.MaxContours),
      AddReportLine("MaxCompositePoints", props.MaxCompositePoints),
      AddReportLine("MaxCompositeContours", props.MaxCompositeContours),
      AddReportLine("MaxComponentElements", props.MaxComponentElements),
      AddReportLine("MaxComponentDepth", props.MaxComponentDepth),
      AddReportLine("MaxSizeOfInstructions", props.MaxSizeOfInstructions),
      AddReportLine("X Minimum for all glyph bounding boxes", RoundToInt(std::min(box.Left, box.Right))),
      AddReportLine("X Maximum for all glyph bounding boxes", RoundToInt(std::max(box.Left, box.Right))),
      AddReportLine("Y Minimum for all glyph bounding boxes", RoundToInt(std::min(box.Top, box.Bottom))),
      AddReportLine("Y Maximum for all glyph bounding boxes", RoundToInt(std::max(box.Top, box.Bottom))),
      AddReportLine("AdvanceWidthMax", props.AdvanceWidthMax),
      AddReportLine("MinLeftSideBearing", props.MinLeftSideBearing),
      AddReportLine("MinRightSideBearing", props.MinRightSideBearing),
      AddReportLine("xMaxExtent", props.MaxXExtent),
      AddReportLine("FirstCharIndex", props.FirstCharacter),
      AddReportLine("LastCharIndex", props.LastCharacter),
  };
}

void TTrueTypeFontManager::PrintFontPropertiesReport() {
  const auto& printer = DocumentForms().ReportPrinter;
  if (!printer) return ReportFormNotAvailable();
  printer(FontPropertiesReportLines(), SafeFormat("Font Properties - %s", {fFileName}));
}

void TTrueTypeFontManager::PrintGlyph(TBaseGlyphLayer& aLayer) {
  const auto& form = DocumentForms().PrintGlyphForm;
  if (!form) return ReportFormNotAvailable();
  // The form may offer the selection only when the outline has elements and at least one of them
  // is selected.
  const bool allowSelection = aLayer.Outline().Elements().Count() > 0 &&
                              aLayer.GetSelection().ElementSelection().Count() > 0;
  const std::optional<TPrintGlyphFormResult> result = form({allowSelection});
  if (result) PrintGlyphPage(aLayer, result->Options);
}

void TTrueTypeFontManager::PrintGlyphPage(TBaseGlyphLayer& aLayer, const TPrintGlyphOptions& aOptions) {
  const auto& printer = DocumentForms().GlyphPagePrinter;
  if (!printer) return ReportFormNotAvailable();
  printer(*this, aLayer, aOptions);
}

// ---- the transformation run

int64_t TTrueTypeFontManager::WriteTransformRecordStart(TStream& aOut, const std::vector<int32_t>& aGlyphs,
                                                        TSelectionTarget aTarget, TBaseLayer* aLayer) {
  TFontContainer& font = *fFontContainer;
  // Checks the whole list first, so a bad index raises before anything is recorded or written.
  for (int32_t index : aGlyphs)
    if (!font.ValidGlyphId(index)) RaiseUndoHistoryMisfit();
  TTransformRecorder recorder;
  // Begin fixes the masters and takes the present selection, so it must come before the glyphs are
  // recorded and before the run changes either.
  recorder.Begin(font, TargetMasters(font, aTarget, aLayer), *fSelectedGlyphList);
  for (int32_t index : aGlyphs) recorder.RecordGlyph(index);
  // Until the run ends the record keeps the character map and the added
  // count holds minus one minus the glyph count before it (a replay reads
  // that as no added glyphs).
  return recorder.Write(aOut, nullptr, true, true);
}

// Completes in place a record begun by WriteTransformRecordStart: the header is read, corrected
// and written back, and the selection after the run is appended. The stream is left at its end.
void TTrueTypeFontManager::WriteTransformRecordFinish(TStream& aOut, int64_t aRecordStart,
                                                      const TSelectedGlyphList& aNextSelection) {
  TFontContainer& font = *fFontContainer;
  aOut.SetPosition(aRecordStart);
  THeader header = ReadHeader(aOut);
  // An unfinished record has no next selection and a negative added count. Finishing the same
  // record twice therefore raises instead of spoiling the count.
  if (header.NextSelection != 0 || header.AddedCount >= 0) RaiseUndoHistoryMisfit();
  // Decodes the glyph count from before the run: with 100 glyphs the record held -101, and -(-101)
  // - 1 is 100. If the font now has 103 glyphs, the added count becomes 3.
  header.AddedCount = font.Count() - (-header.AddedCount - 1);
  // The recorded map lies between the characters and the selection.
  const int64_t mapSize = header.Selection - header.Characters;
  std::vector<uint8_t> recorded(static_cast<size_t>(std::max<int64_t>(mapSize, 0)));
  SeekBlock(aOut, aRecordStart, header.Characters);
  if (!recorded.empty()) aOut.ReadBuffer(recorded.data(), static_cast<int64_t>(recorded.size()));
  // When the run left the character map as it was, a zero offset tells the replay to skip it. The
  // recorded bytes remain in the stream but nothing points to them.
  if (recorded == CharacterMapBytes(font)) header.Characters = 0;
  // Reading the map moved the position back into the record, so the selection must be sent to the
  // end or it would overwrite recorded data.
  aOut.SetPosition(aOut.Size());
  header.NextSelection = OffsetOf(aOut, aRecordStart);
  aNextSelection.SaveToStream(aOut);
  const int64_t end = aOut.Position();
  aOut.SetPosition(aRecordStart);
  WriteHeader(aOut, header);
  aOut.SetPosition(end);
}

// Applies the record in aIn and writes its opposite to aOut, so replaying the result reverses this
// call. Each part's current state must be written before the recorded one is loaded over it, which
// fixes the order of the steps. aOut must be a stream of its own, as its header goes to position
// 0.
void TTrueTypeFontManager::SwapTransformState(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  // Offsets in the incoming record count from this position. The outgoing record starts at 0, so
  // its stream positions serve directly as offsets.
  const int64_t start = aIn.Position();
  const THeader in = ReadHeader(aIn);
  THeader out;
  // Flipping the flag makes undo and redo alternate: a replay that removes the added glyphs leaves
  // a record that adds the same number back.
  out.RemoveAdded = !in.RemoveAdded;
  out.AddedCount = in.AddedCount;
  // Leaves room for the header, which can be written only when all block offsets are known.
  aOut.SetPosition(kHeaderSize);

  // Masters: the current states out, the recorded ones read later.
  SeekBlock(aIn, start, in.Masters);
  const std::vector<int32_t> masters = ReadIndexList(aIn, font.FontMasters().Count());
  out.Masters = static_cast<int32_t>(aOut.Position());
  WriteIndexList(aOut, masters);
  // The recorded master states follow the index list directly. Their position is kept because they
  // are loaded only after the current masters and glyphs have been written out.
  const int64_t masterStates = aIn.Position();
  WriteMasterStates(font, aOut, masters);
  const std::set<TFontMaster*> masterSet = MasterSet(font, masters);

  // Glyphs: the current data out, the listed layers emptied.
  SeekBlock(aIn, start, in.GlyphList);
  const std::vector<int32_t> glyphs = ReadIndexList(aIn, font.Count());
  out.GlyphList = static_cast<int32_t>(aOut.Position());
  WriteIndexList(aOut, glyphs);
  out.GlyphData = static_cast<int32_t>(aOut.Position());
  for (int32_t index : glyphs) WriteGlyphData(font, aOut, index, masterSet, true);

  // Added glyphs.
  const int32_t added = in.AddedCount;
  if (added >= 1) {
    if (in.RemoveAdded) {
      // The added glyphs are the last ones in the font, so a count above the font's own would give
      // a negative start index.
      if (added > font.Count()) RaiseUndoHistoryMisfit();
      // A listed glyph must not be among those to be removed. With 103 glyphs and 3 added, index
      // 99 is accepted and 100 raises.
      for (int32_t index : glyphs)
        if (index >= font.Count() - added) RaiseUndoHistoryMisfit();
      // The glyphs are saved whole before they go, since the opposite record needs them to add
      // them back.
      out.AddedGlyphs = static_cast<int32_t>(aOut.Position());
      for (int32_t index = font.Count() - added; index < font.Count(); ++index) {
        TGlyphContainer& glyph = *font.Items(index);
        glyph.SaveGlyphToStreamVL14(aOut);
        // Marking leaves the glyph in the container for now, so indexes and Count() hold for the
        // rest of this replay.
        glyph.MarkForDeletion();
        if (glyph.Layers())
          for (int32_t l = 0; l < glyph.Layers()->Count(); ++l) glyph.Layers()->Items(l)->Outline().Clear();
      }
    } else {
      SeekBlock(aIn, start, in.AddedGlyphs);
      // Glyphs are loaded in the order the removal saved them, lowest index first.
      for (int32_t i = 0; i < added; ++i)
        font.AddGlyph()->LoadGlyphFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
    }
  }
  // The glyphs that stay after this replay (the removed ones leave when the
  // update closes).
  const int32_t staying = in.RemoveAdded && added >= 1 ? font.Count() - added : font.Count();

  // Goes back to the position kept above; by now the glyph data of the current state is already in
  // aOut.
  aIn.SetPosition(masterStates);
  ReadMasterStates(font, aIn, masters);

  SeekBlock(aIn, start, in.GlyphData);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const int32_t index = ReadInt32(aIn);
    // Each glyph's data starts with its own index. A mismatch with the list means the stream is
    // out of step, and reading on would load one glyph's data into another.
    if (index != glyphs[i]) RaiseUndoHistoryMisfit();
    TGlyphContainer& glyph = *font.Items(index);
    // The reads from here to the component flags must keep the order in which the glyph data was
    // written, as no field carries a label.
    glyph.SetAutoAttach(ReadRecordedFlag(aIn));
    for (TGlyphLayerMaster* layer : ListedMasterLayers(glyph, masterSet))
      layer->LoadFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
    font.FeatureSet().Anchors().LoadFromUniversalStream(aIn, &glyph, 1);
    glyph.LoadExpressionsFromStream(aIn);
    LoadComponentFlagsRecord(glyph, aIn);
  }

  // A zero offset means the map did not change, so it is neither saved nor loaded. Otherwise the
  // current map goes out before the recorded one replaces it.
  if (in.Characters >= 1) {
    out.Characters = static_cast<int32_t>(aOut.Position());
    font.SaveCharactersToStream(aOut);
    SeekBlock(aIn, start, in.Characters);
    font.LoadChararactersFromStream(aIn);
  }

  SeekBlock(aIn, start, in.Selection);
  TSelectedGlyphList selection;
  selection.LoadFromStream(aIn);
  // Removed glyphs are still in the container, so the test uses the staying count: with 103 glyphs
  // and 3 leaving, a selected index of 100 raises.
  for (int32_t i = 0; i < selection.Count(); ++i)
    if (selection.Items(i) >= staying) RaiseUndoHistoryMisfit();
  SeekBlock(aIn, start, in.NextSelection);
  TSelectedGlyphList next;
  next.LoadFromStream(aIn);
  // The two selections trade places. The recorded Selection becomes current and is written as the
  // opposite record's NextSelection, while the recorded NextSelection is written as its Selection.
  // The Assign must come before the last SaveToStream, which writes the restored list.
  fSelectedGlyphList->Assign(selection);
  out.Selection = static_cast<int32_t>(aOut.Position());
  next.SaveToStream(aOut);
  out.NextSelection = static_cast<int32_t>(aOut.Position());
  fSelectedGlyphList->SaveToStream(aOut);

  const int64_t end = aOut.Position();
  aOut.SetPosition(0);
  WriteHeader(aOut, out);
  aOut.SetPosition(end);
  // Signalled after glyphs, map and selection are all in place, so nothing is refreshed from a
  // half-replayed font.
  font.FontSettingsChanged();
  font.ForceSyncSelection();
}

// Registers itself as the handler of the new item and fills that item's stream with the opposite
// record, so one function serves undo and redo in turn.
void TTrueTypeFontManager::RestoreTransform(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TMemoryStream& out =
      *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTransform(s, r); });
  SwapTransformState(aRecord, out);
}

// Replays the record without leaving an undo item: the opposite record goes to a scratch stream
// and is dropped. The update is closed on both paths, and that is when removed glyphs leave. The
// caller must place the stream at the start of the record.
void TTrueTypeFontManager::RollbackTransform(TStream& aStream) {
  TMemoryStream scratch;
  fFontContainer->BeginUpdate();
  try {
    SwapTransformState(aStream, scratch);
  } catch (...) {
    fFontContainer->EndUpdate();
    throw;
  }
  fFontContainer->EndUpdate();
}

void TTrueTypeFontManager::Transform() {
  const TDocumentForms& forms = DocumentForms();
  if (!forms.TransformForm || !forms.TransformationThread) return ReportFormNotAvailable();
  const std::optional<TTransformFormResult> result =
      forms.TransformForm({fSelectedGlyphList->Count(), *fFontContainer});
  if (!result || !result->Program) return;
  TTransformationWorker worker = forms.TransformationThread(
      {*this, result->Program, result->RangeGlyphs == 1, result->Target, fSelectedLayerInstance->Layer()});
  if (!worker.Thread || !worker.Stream || !worker.SelectedGlyphList) return ReportFormNotAvailable();
  // The worker gets its own list, so the document's selection changes only after a successful run.
  worker.SelectedGlyphList->Assign(*fSelectedGlyphList);
  TActionStatus status;
  DocumentUI().RunWorker(status, *worker.Thread, TranslateSnippet(kPerformTransformation), true);
  if (!status.StatusSucceeded()) {
    // An empty stream means nothing was recorded, so there is nothing to roll back.
    if (worker.Stream->Size() > 0) {
      // A worker that stopped before finishing its record leaves the
      // next selection unwritten.
      worker.Stream->SetPosition(0);
      if (ReadHeader(*worker.Stream).NextSelection == 0)
        WriteTransformRecordFinish(*worker.Stream, 0, *worker.SelectedGlyphList);
      // Reading or finishing the header moved the position, and the rollback takes its start from
      // it.
      worker.Stream->SetPosition(0);
      RollbackTransform(*worker.Stream);
    }
    return;
  }
  UndoBeginUpdate("Glyph Transformer");
  try {
    // Adding the item and copying the record stay inside the try so that an exception still closes
    // the undo update opened above.
    fSelectedGlyphList->Assign(*worker.SelectedGlyphList);
    TMemoryStream& record =
        *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTransform(s, r); });
    worker.Stream->SetPosition(0);
    record.CopyFrom(*worker.Stream, worker.Stream->Size());
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

// ---- tracing bitmaps

void TTrueTypeFontManager::ImportFromFreeDraw(const TBitmap32& aBitmap, double aMultiplier, TPoint aPosition,
                                              const std::string& aTitle) {
  TraceFreeDrawBitmap(aBitmap, aMultiplier, aPosition, aTitle);
}

bool TTrueTypeFontManager::TraceFreeDrawBitmap(const TBitmap32& aBitmap, double aMultiplier, TPoint aPosition,
                                               const std::string& aTitle) {
  // Lives on the heap because it is handed to the garbage collector at the end; its contours must
  // be used before that.
  auto tracer = std::make_unique<TBitmapToContours>();
  tracer->ConversionBitmapOrg() = aBitmap;
  tracer->SetResize(1.0);
  tracer->SetErode(0);
  // Drawn bitmaps are traced with fixed values; only the multiplier and the position come from the
  // caller. TraceImportImageBitmap takes its values from the settings instead.
  tracer->SetThreshold(192);
  tracer->SetSmoothFilter(0);
  tracer->SetPixelTrace(false);
  tracer->SetInvertBitmap(false);
  tracer->SetMultiplier(aMultiplier);
  tracer->SetGlyphPosition(aPosition);
  tracer->SetBitmapPositionOrigin(TBitmapPositionOrigin::bpoLeftBottom);
  tracer->SetBitmapPositionType(TBitmapPositionType::bptImage);
  TActionStatus status;
  DocumentUI().RunWorker(status, *tracer, TranslateSnippet(kGenerateContours), true);
  bool done = false;
  if (status.StatusSucceeded()) {
    ActionOutlineAddContours(aTitle, tracer->Contours(), false, false, TSelectionTarget::stActiveLayer);
    done = true;
  }
  TGarbageCollector::Collect(std::move(tracer));
  return done;
}

bool TTrueTypeFontManager::TraceImportImageBitmap(const TBitmap32& aBitmap) {
  const TAppSettings& settings = AppSettings();
  TBitmapToContours tracer;
  tracer.ConversionBitmapOrg() = aBitmap;
  tracer.SetResize(settings.ImportImageResize);
  tracer.SetErode(settings.ImportImageErode);
  // Only the low eight bits of the setting are used: 192 stays 192, while 300 would become 44.
  tracer.SetThreshold(static_cast<uint8_t>(settings.ImportImageThreshold & 0xFF));
  tracer.SetSmoothFilter(settings.ImportImageSmoothFilter);
  tracer.SetPixelTrace(settings.ImportImageImportMode == 1);
  tracer.SetInvertBitmap(settings.ImportImageInvertBitmap);
  tracer.SetMultiplier(settings.ImportImageMultiplier);
  tracer.SetGlyphPosition({settings.ImportImageGlyphPositionX, settings.ImportImageGlyphPositionY});
  tracer.SetBitmapPositionOrigin(settings.ImportImageBitmapPositionOrigin);
  tracer.SetBitmapPositionType(settings.ImportImageBitmapPositionType);
  TActionStatus status;
  DocumentUI().RunWorker(status, tracer, TranslateSnippet(kGenerateContours), true);
  // Returns before any outline action, so a run that did not succeed leaves the active layer as it
  // was.
  if (!status.StatusSucceeded()) return false;
  ActionOutlineAddContours("Import Image", tracer.Contours(), false, false, TSelectionTarget::stActiveLayer);
  return true;
}

void TTrueTypeFontManager::ImportImageFromClipBoard() {
  const auto& reader = DocumentForms().ClipboardBitmapReader;
  if (!reader) return ReportFormNotAvailable();
  TBitmap32 bitmap;
  // A reader that returns false ends the command without a message and without starting a trace.
  if (reader(bitmap)) TraceImportImageBitmap(bitmap);
}

}  // namespace vc
