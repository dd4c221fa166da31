// The font document's long runs: printing (the dialogs and the page and
// report content; the painting is the registered printers'), the
// transformation program with its record, and tracing bitmaps into
// contours.
//
// The transformation record (all integers little-endian; offsets counted
// from the record's start P):
//   0  Boolean  remove-added flag (1: the added glyphs are at the font's end
//               and a replay removes them; 0: a replay adds them back from
//               the added-glyphs block)
//   1  Int32    masters offset        5  Int32  glyph list offset
//   9  Int32    added count          13  Int32  glyph data offset
//  17  Int32    added glyphs offset (0: none)
//  21  Int32    characters offset (0: the map is not part of the record)
//  25  Int32    selection offset     29  Int32  next selection offset
//  33  blocks: masters (integer list of master indexes, each master's undo
//      state, every named instance's style names); glyph list (integer
//      list); glyph data (per glyph: index, AutoAttach, its master layers of
//      the listed masters, its anchors); added glyphs (glyph records);
//      characters (the character map); selections (glyph lists).

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "document/document_forms.h"
#include "document/document_ui.h"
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

const TSnippetRec kPerformTransformation{"Dialogs.PerformTransformation", "Performing transformation"};
const TSnippetRec kGenerateContours{"Dialogs.GenerateContours", "Generating contours"};

// ---- the record's pieces

constexpr int64_t kHeaderSize = 33;

struct TTransformHeader {
  bool RemoveAdded = true;
  int32_t Masters = 0;
  int32_t GlyphList = 0;
  int32_t AddedCount = 0;
  int32_t GlyphData = 0;
  int32_t AddedGlyphs = 0;
  int32_t Characters = 0;
  int32_t Selection = 0;
  int32_t NextSelection = 0;
};

void WriteHeader(TStream& aOut, const TTransformHeader& aHeader) {
  WriteBoolean(aOut, aHeader.RemoveAdded);
  for (int32_t value : {aHeader.Masters, aHeader.GlyphList, aHeader.AddedCount, aHeader.GlyphData,
                        aHeader.AddedGlyphs, aHeader.Characters, aHeader.Selection, aHeader.NextSelection})
    WriteInt32(aOut, value);
}

TTransformHeader ReadHeader(TStream& aIn) {
  aIn.CheckRemaining(kHeaderSize);
  TTransformHeader header;
  header.RemoveAdded = ReadRecordedFlag(aIn);
  for (int32_t* field : {&header.Masters, &header.GlyphList, &header.AddedCount, &header.GlyphData,
                         &header.AddedGlyphs, &header.Characters, &header.Selection, &header.NextSelection})
    *field = ReadInt32(aIn);
  return header;
}

// Seeks to a block of the record; an offset inside the header or beyond
// the stream does not fit.
void SeekBlock(TStream& aIn, int64_t aStart, int32_t aOffset) {
  if (aOffset < kHeaderSize || aStart + aOffset > aIn.Size()) RaiseUndoHistoryMisfit();
  aIn.SetPosition(aStart + aOffset);
}

int32_t OffsetOf(TStream& aOut, int64_t aStart) { return static_cast<int32_t>(aOut.Position() - aStart); }

std::vector<int32_t> ReadIndexList(TStream& aIn, int32_t aLimit) {
  TIntegerList list;
  list.LoadFromStream(aIn);
  std::vector<int32_t> indexes;
  indexes.reserve(static_cast<size_t>(list.Count()));
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int32_t index = list.Get(i);
    if (index < 0 || index >= aLimit) RaiseUndoHistoryMisfit();
    indexes.push_back(index);
  }
  return indexes;
}

void WriteIndexList(TStream& aOut, const std::vector<int32_t>& aIndexes) {
  TIntegerList list;
  for (int32_t index : aIndexes) list.Add(index);
  list.SaveToStream(aOut);
}

void WriteMasterStates(TFontContainer& aFont, TStream& aOut, const std::vector<int32_t>& aMasters) {
  for (int32_t index : aMasters) aFont.FontMasters().Items(index).SaveToUndoStream(aOut);
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) instances.Items(i).StyleName.SaveToStream(aOut);
}

void ReadMasterStates(TFontContainer& aFont, TStream& aIn, const std::vector<int32_t>& aMasters) {
  for (int32_t index : aMasters) aFont.FontMasters().Items(index).LoadFromUndoStream(aIn);
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) instances.Items(i).StyleName.LoadFromStream(aIn);
}

// The glyph's master layers whose master is listed, in layer order.
std::vector<TGlyphLayerMaster*> ListedMasterLayers(TGlyphContainer& aGlyph, const std::set<TFontMaster*>& aMasters) {
  std::vector<TGlyphLayerMaster*> layers;
  if (!aGlyph.Layers()) return layers;
  for (int32_t i = 0; i < aGlyph.Layers()->Count(); ++i) {
    TGlyphLayerMaster* layer = aGlyph.Layers()->Items(i)->AsLayerMaster();
    if (layer && aMasters.count(layer->MasterRef())) layers.push_back(layer);
  }
  return layers;
}

std::set<TFontMaster*> MasterSet(TFontContainer& aFont, const std::vector<int32_t>& aMasters) {
  std::set<TFontMaster*> set;
  for (int32_t index : aMasters) set.insert(&aFont.FontMasters().Items(index));
  return set;
}

// One glyph's entry of the glyph data block; aClear empties the written
// layers' outlines.
void WriteGlyphData(TFontContainer& aFont, TStream& aOut, int32_t aGlyphIndex, const std::set<TFontMaster*>& aMasters,
                    bool aClear) {
  TGlyphContainer& glyph = *aFont.Items(aGlyphIndex);
  WriteInt32(aOut, aGlyphIndex);
  WriteBoolean(aOut, glyph.AutoAttach());
  for (TGlyphLayerMaster* layer : ListedMasterLayers(glyph, aMasters)) {
    layer->SaveToStreamVL14(aOut);
    if (aClear) layer->Outline().Clear();
  }
  aFont.FeatureSet().Anchors().SaveToUniversalStream(aOut, &glyph);
}

std::vector<uint8_t> CharacterMapBytes(TFontContainer& aFont) {
  TMemoryStream stream;
  aFont.SaveCharactersToStream(stream);
  return std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + stream.GetSize());
}

// The masters a run with aTarget changes.
std::vector<int32_t> TargetMasters(TFontContainer& aFont, TSelectionTarget aTarget, TBaseLayer* aLayer) {
  std::vector<int32_t> masters;
  TFontMasters& all = aFont.FontMasters();
  switch (aTarget) {
    case TSelectionTarget::stActiveLayer:
      if (aLayer && aLayer->AsMaster()) {
        const int index = all.IndexOf(aLayer->AsMaster());
        if (index >= 0) masters.push_back(index);
      }
      break;
    case TSelectionTarget::stAllLayers:
      for (int i = 0; i < all.Count(); ++i) masters.push_back(i);
      break;
    case TSelectionTarget::stVisibleLayers:
      for (int i = 0; i < all.Count(); ++i)
        if (all.Items(i).Visible()) masters.push_back(i);
      break;
    default:
      break;
  }
  return masters;
}

}  // namespace

// ---- printing

void TTrueTypeFontManager::PrintFont() {
  const auto& form = DocumentForms().PrintFontForm;
  if (!form) return ReportFormNotAvailable();
  const std::optional<TPrintFontFormResult> result = form({fSelectedGlyphList->Count() > 0});
  if (!result) return;
  if (result->PrintWhat == 0)
    PrintFontOverview(result->PrintOverviewOptions);
  else if (result->PrintWhat == 1)
    PrintFontPropertiesReport();
}

void TTrueTypeFontManager::PrintFontOverview(int32_t aRange) {
  const auto& printer = DocumentForms().PrintFontOverview;
  if (!printer) return ReportFormNotAvailable();
  printer({*fFontContainer, *fSelectedGlyphList, fFileName, aRange, fSelectedLayerInstance->Layer(),
           [this](TOutlineDrawOptions& aOptions, int32_t aPPI) { InitOutlineDrawOptions(aOptions, aPPI, false); }});
}

std::string TTrueTypeFontManager::AddReportLine(const std::string& aLabel, int64_t aValue) {
  std::string line = aLabel;
  if (line.size() < 24) line.resize(24, ' ');
  return line + ": " + std::to_string(aValue);
}

std::vector<std::string> TTrueTypeFontManager::FontPropertiesReportLines() {
  TFontContainer& font = *fFontContainer;
  const TCalculatedProperties props = font.CalcCalculatedProperties(font.FontMasters().DefaultMaster());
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
  for (int32_t index : aGlyphs)
    if (!font.ValidGlyphId(index)) RaiseUndoHistoryMisfit();
  const int64_t start = aOut.Position();
  TTransformHeader header;
  WriteHeader(aOut, header);
  const std::vector<int32_t> masters = TargetMasters(font, aTarget, aLayer);
  header.Masters = OffsetOf(aOut, start);
  WriteIndexList(aOut, masters);
  WriteMasterStates(font, aOut, masters);
  header.GlyphList = OffsetOf(aOut, start);
  WriteIndexList(aOut, aGlyphs);
  header.GlyphData = OffsetOf(aOut, start);
  const std::set<TFontMaster*> masterSet = MasterSet(font, masters);
  for (int32_t index : aGlyphs) WriteGlyphData(font, aOut, index, masterSet, false);
  header.Characters = OffsetOf(aOut, start);
  font.SaveCharactersToStream(aOut);
  header.Selection = OffsetOf(aOut, start);
  fSelectedGlyphList->SaveToStream(aOut);
  // Until the run ends the added count holds minus one minus the glyph
  // count before it (a replay reads that as no added glyphs).
  header.AddedCount = -font.Count() - 1;
  const int64_t end = aOut.Position();
  aOut.SetPosition(start);
  WriteHeader(aOut, header);
  aOut.SetPosition(end);
  return start;
}

void TTrueTypeFontManager::WriteTransformRecordFinish(TStream& aOut, int64_t aRecordStart,
                                                      const TSelectedGlyphList& aNextSelection) {
  TFontContainer& font = *fFontContainer;
  aOut.SetPosition(aRecordStart);
  TTransformHeader header = ReadHeader(aOut);
  if (header.NextSelection != 0 || header.AddedCount >= 0) RaiseUndoHistoryMisfit();
  header.AddedCount = font.Count() - (-header.AddedCount - 1);
  // The recorded map lies between the characters and the selection.
  const int64_t mapSize = header.Selection - header.Characters;
  std::vector<uint8_t> recorded(static_cast<size_t>(std::max<int64_t>(mapSize, 0)));
  SeekBlock(aOut, aRecordStart, header.Characters);
  if (!recorded.empty()) aOut.ReadBuffer(recorded.data(), static_cast<int64_t>(recorded.size()));
  if (recorded == CharacterMapBytes(font)) header.Characters = 0;
  aOut.SetPosition(aOut.Size());
  header.NextSelection = OffsetOf(aOut, aRecordStart);
  aNextSelection.SaveToStream(aOut);
  const int64_t end = aOut.Position();
  aOut.SetPosition(aRecordStart);
  WriteHeader(aOut, header);
  aOut.SetPosition(end);
}

void TTrueTypeFontManager::SwapTransformState(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  const int64_t start = aIn.Position();
  const TTransformHeader in = ReadHeader(aIn);
  TTransformHeader out;
  out.RemoveAdded = !in.RemoveAdded;
  out.AddedCount = in.AddedCount;
  aOut.SetPosition(kHeaderSize);

  // Masters: the current states out, the recorded ones read later.
  SeekBlock(aIn, start, in.Masters);
  const std::vector<int32_t> masters = ReadIndexList(aIn, font.FontMasters().Count());
  out.Masters = static_cast<int32_t>(aOut.Position());
  WriteIndexList(aOut, masters);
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
      if (added > font.Count()) RaiseUndoHistoryMisfit();
      for (int32_t index : glyphs)
        if (index >= font.Count() - added) RaiseUndoHistoryMisfit();
      out.AddedGlyphs = static_cast<int32_t>(aOut.Position());
      for (int32_t index = font.Count() - added; index < font.Count(); ++index) {
        TGlyphContainer& glyph = *font.Items(index);
        glyph.SaveGlyphToStreamVL14(aOut);
        glyph.MarkForDeletion();
        if (glyph.Layers())
          for (int32_t l = 0; l < glyph.Layers()->Count(); ++l) glyph.Layers()->Items(l)->Outline().Clear();
      }
    } else {
      SeekBlock(aIn, start, in.AddedGlyphs);
      for (int32_t i = 0; i < added; ++i)
        font.AddGlyph()->LoadGlyphFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
    }
  }
  // The glyphs that stay after this replay (the removed ones leave when the
  // update closes).
  const int32_t staying = in.RemoveAdded && added >= 1 ? font.Count() - added : font.Count();

  aIn.SetPosition(masterStates);
  ReadMasterStates(font, aIn, masters);

  SeekBlock(aIn, start, in.GlyphData);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const int32_t index = ReadInt32(aIn);
    if (index != glyphs[i]) RaiseUndoHistoryMisfit();
    TGlyphContainer& glyph = *font.Items(index);
    glyph.SetAutoAttach(ReadRecordedFlag(aIn));
    for (TGlyphLayerMaster* layer : ListedMasterLayers(glyph, masterSet))
      layer->LoadFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
    font.FeatureSet().Anchors().LoadFromUniversalStream(aIn, &glyph, 1);
  }

  if (in.Characters >= 1) {
    out.Characters = static_cast<int32_t>(aOut.Position());
    font.SaveCharactersToStream(aOut);
    SeekBlock(aIn, start, in.Characters);
    font.LoadChararactersFromStream(aIn);
  }

  SeekBlock(aIn, start, in.Selection);
  TSelectedGlyphList selection;
  selection.LoadFromStream(aIn);
  for (int32_t i = 0; i < selection.Count(); ++i)
    if (selection.Items(i) >= staying) RaiseUndoHistoryMisfit();
  SeekBlock(aIn, start, in.NextSelection);
  TSelectedGlyphList next;
  next.LoadFromStream(aIn);
  fSelectedGlyphList->Assign(selection);
  out.Selection = static_cast<int32_t>(aOut.Position());
  next.SaveToStream(aOut);
  out.NextSelection = static_cast<int32_t>(aOut.Position());
  fSelectedGlyphList->SaveToStream(aOut);

  const int64_t end = aOut.Position();
  aOut.SetPosition(0);
  WriteHeader(aOut, out);
  aOut.SetPosition(end);
  font.FontSettingsChanged();
  font.ForceSyncSelection();
}

void TTrueTypeFontManager::RestoreTransform(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TMemoryStream& out =
      *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTransform(s, r); });
  SwapTransformState(aRecord, out);
}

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
  worker.SelectedGlyphList->Assign(*fSelectedGlyphList);
  TActionStatus status;
  DocumentUI().RunWorker(status, *worker.Thread, TranslateSnippet(kPerformTransformation), true);
  if (!status.StatusSucceeded()) {
    if (worker.Stream->Size() > 0) {
      // A worker that stopped before finishing its record leaves the
      // next selection unwritten.
      worker.Stream->SetPosition(0);
      if (ReadHeader(*worker.Stream).NextSelection == 0)
        WriteTransformRecordFinish(*worker.Stream, 0, *worker.SelectedGlyphList);
      worker.Stream->SetPosition(0);
      RollbackTransform(*worker.Stream);
    }
    return;
  }
  UndoBeginUpdate("Glyph Transformer");
  try {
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
  auto tracer = std::make_unique<TBitmapToContours>();
  tracer->ConversionBitmapOrg() = aBitmap;
  tracer->SetResize(1.0);
  tracer->SetErode(0);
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
  if (!status.StatusSucceeded()) return false;
  ActionOutlineAddContours("Import Image", tracer.Contours(), false, false, TSelectionTarget::stActiveLayer);
  return true;
}

void TTrueTypeFontManager::ImportImageFromClipBoard() {
  const auto& reader = DocumentForms().ClipboardBitmapReader;
  if (!reader) return ReportFormNotAvailable();
  TBitmap32 bitmap;
  if (reader(bitmap)) TraceImportImageBitmap(bitmap);
}

}  // namespace vc
