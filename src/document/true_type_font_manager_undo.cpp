// Undo groups of the font document, step titles, record headers and the
// document's own undo records: hinting removal, layer state, generic
// outline changes and master enabling.

#include <string>

#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "runtime/debug_logging.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptionhandler.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

// The outline format the layer records are read with.
constexpr uint32_t kOutlineRecordVersion = 21;

// A negative index gives empty text instead of "-1", so the title of a layer that belongs to no
// glyph shows a gap where the number would stand.
std::string IndexText(int32_t aIndex) { return aIndex < 0 ? std::string() : std::to_string(aIndex); }

// The master name appears just for variable fonts: glyph 36 gives "Glyph 36 - Bold - " in a
// variable font and "Glyph 36 - " otherwise. The trailing separator lets callers append the step
// text directly.
std::string TitlePrefix(bool aVariable, int32_t aGlyphIndex, const std::string& aMasterName) {
  if (aVariable) return "Glyph " + IndexText(aGlyphIndex) + " - " + aMasterName + " - ";
  return "Glyph " + IndexText(aGlyphIndex) + " - ";
}

}  // namespace

// ---------------------------------------------------------------------------
// Groups and titles

void TTrueTypeFontManager::UndoBeginUpdate(const std::string& aTitle) {
  // The font update opens before the undo group, and UndoEndUpdate closes them in the reverse
  // order, so the font is still inside its update while the group is being closed. Each successful
  // call needs exactly one UndoEndUpdate, on failure paths too.
  fFontContainer->BeginUpdate();
  TExceptionHandler::StoreInfo("TTrueTypeFontManager.UndoBeginUpdate", aTitle);
  TExceptionHandler::StoreTrail("Undo.begin", aTitle, "");
  TLogCollector::LogString("TTrueTypeFontManager.UndoBeginUpdate %s", {aTitle});
  try {
    fUndoRedoRepeat->UndoBeginUpdate(aTitle);
  } catch (...) {
    // A refused group leaves no font update open behind it.
    fFontContainer->EndUpdate(true);
    throw;
  }
}

void TTrueTypeFontManager::UndoEndUpdate() {
  // The flag is reset at the end of every group, including groups closed after an exception,
  // because a group may have changed the font by then.
  fValidInternalCopyState = false;
  fUndoRedoRepeat->UndoEndUpdate();
  fFontContainer->EndUpdate(true);
}

// Opens a group named after the action. The action's own glyph selection takes precedence over the
// document's, and the title names a glyph just when the action targets glyphs and exactly one is
// selected. Glyph 36 named A with an action called Round gives "Glyph 36 (A) - Round"; an unnamed
// or null glyph gives "Glyph 36 - Round".
void TTrueTypeFontManager::UndoBeginUpdateForAction(TActionBase& aAction) {
  const TSelectedGlyphList* glyphs =
      aAction.SelectedGlyphList() ? aAction.SelectedGlyphList() : fSelectedGlyphList.get();
  std::string title = aAction.Name();
  if (aAction.Target() == TSelectionTarget::stGlyphs && glyphs->Count() == 1) {
    const int32_t index = glyphs->Items(0);
    const TGlyphContainer* glyph = fFontContainer->Items(index);
    const std::string glyphName = glyph ? glyph->Name() : std::string();
    if (!glyphName.empty())
      title = "Glyph " + IndexText(index) + " (" + glyphName + ") - " + title;
    else
      title = "Glyph " + IndexText(index) + " - " + title;
  }
  UndoBeginUpdate(title);
}

std::string TTrueTypeFontManager::GlyphUndoTitlePrefix(TGlyphContainer& aGlyph, TFontMaster* aMaster) const {
  return TitlePrefix(fFontContainer->IsVariable(), aGlyph.GlyphIndex(), aMaster ? aMaster->GetName() : std::string());
}

std::string TTrueTypeFontManager::LayerUndoTitlePrefix(TGlyphLayerNew& aLayer) const {
  // The referenced master wins over the layer's own base layer. When both are null the name is
  // empty, but in a variable font its separator still appears.
  TBaseLayer* base = aLayer.MasterRef() ? aLayer.MasterRef() : aLayer.GetBaseLayer();
  return TitlePrefix(fFontContainer->IsVariable(), aLayer.GlyphIndex(), base ? base->GetName() : std::string());
}

void TTrueTypeFontManager::UndoBeginUpdateForGlyph(TGlyphContainer& aGlyph, TFontMaster* aMaster,
                                                   const std::string& aText) {
  UndoBeginUpdate(GlyphUndoTitlePrefix(aGlyph, aMaster) + aText);
}

// Opens the group and, inside it, drops the hinting that the coming outline change would
// invalidate, so one undo brings back both. If the removal throws, the group is closed here and
// the caller must not call UndoEndUpdate; after a normal return the caller must.
void TTrueTypeFontManager::UndoBeginUpdateForLayer(TGlyphLayerNew& aLayer, const std::string& aText) {
  UndoBeginUpdate(LayerUndoTitlePrefix(aLayer) + aText);
  try {
    RemoveHintingWithDependents(aLayer);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
}

// ---------------------------------------------------------------------------
// Headers

void TTrueTypeFontManager::WriteHeaderGlyphLayer(TStream& aStream, TGlyphLayerNew& aLayer) {
  // The header is two 32-bit integers, glyph index and then master index, with -1 for a layer
  // without a base layer. ReadHeaderGlyphLayer has to read them in this same order, and whatever
  // follows in the record starts right after them.
  TBaseLayer* base = aLayer.GetBaseLayer();
  WriteInt32(aStream, aLayer.GlyphIndex());
  WriteInt32(aStream, base ? base->ItemIndex() : -1);
}

TGlyphLayerMaster& TTrueTypeFontManager::ReadHeaderGlyphLayer(TStream& aStream) {
  const int32_t glyph = ReadInt32(aStream);
  const int32_t master = ReadInt32(aStream);
  // Layers are recorded by index and not by pointer, so the layer is looked up anew when the
  // record runs.
  return FitLayer(glyph, master);
}

void TTrueTypeFontManager::WriteHeaderAnchorLayer(TStream& aStream, TGlyphContainer& aGlyph, TFontMaster& aMaster) {
  WriteInt32(aStream, aGlyph.GlyphIndex());
  WriteInt32(aStream, aMaster.ItemIndex());
}

// Both indices are checked before either output is assigned. With three masters, 0 to 2 are
// accepted, while -1 or 3 is reported as a history misfit instead of indexing outside the list.
void TTrueTypeFontManager::ReadHeaderAnchorLayer(TStream& aStream, TGlyphContainer*& aGlyph, TFontMaster*& aMaster) {
  const int32_t glyph = ReadInt32(aStream);
  const int32_t master = ReadInt32(aStream);
  if (!fFontContainer->ValidGlyphId(glyph)) RaiseUndoHistoryMisfit();
  if (master < 0 || master >= fFontContainer->FontMasters().Count()) RaiseUndoHistoryMisfit();
  aGlyph = fFontContainer->Items(glyph);
  aMaster = &fFontContainer->FontMasters()[master];
}

// The flags are stored as a big-endian 16-bit value; writer and reader must keep the same width
// and byte order, because the flags decide how the rest of the record is parsed.
void TTrueTypeFontManager::WriteLayerStateFlags(TStream& aStream, uint16_t aFlags) { WriteUInt16BE(aStream, aFlags); }

uint16_t TTrueTypeFontManager::ReadLayerStateFlags(TStream& aStream) { return ReadUInt16BE(aStream); }

// ---------------------------------------------------------------------------
// Hinting removal

void TTrueTypeFontManager::RemoveHintingUndoable(TGlyphLayerNew& aLayer) {
  // Without hinting data no record is added, so repeated calls on the same layer within a group
  // cost nothing and leave no empty steps.
  if (!aLayer.Outline().HasHintingData()) return;
  // A record names its layer by glyph and master, which finds the master
  // layer alone: another layer keeps its instructions.
  TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex());
  if (!glyph || glyph->Layers()->FindByLayer(aLayer.GetBaseLayer()) != &aLayer) return;
  TMemoryStream* s = fUndoRedoRepeat->Add(OnUndoRemoveHinting());
  WriteHeaderGlyphLayer(*s, aLayer);
  // The data must be saved before the next statement removes it; the record is its sole source
  // when UndoRemoveHinting puts it back.
  aLayer.Outline().SaveHintingDataToStream(*s);
  aLayer.Outline().RemoveHintingData();
}

// Removes the layer's hinting and that of the other glyphs' layers for the same master whose
// outlines use this glyph, since their instructions may refer to points that come from it. Must
// run inside an open undo group, because each removal adds its own record.
void TTrueTypeFontManager::RemoveHintingWithDependents(TGlyphLayerNew& aLayer) {
  RemoveHintingUndoable(aLayer);
  // Layers that are not master layers stop here, so glyphs using this one keep their hinting.
  if (!dynamic_cast<TGlyphLayerMaster*>(&aLayer)) return;
  TBaseLayer* base = aLayer.GetBaseLayer();
  const int32_t used = aLayer.GlyphIndex();
  TFontContainer& font = *fFontContainer;
  for (int32_t g = 0; g < font.Count(); ++g) {
    // This glyph's own layer was already handled above.
    if (g == used) continue;
    TGlyphLayerMaster* layer = font.Items(g)->Layers()->FindByLayer(base);
    if (layer && layer->Outline().UsesGlyph(used)) RemoveHintingUndoable(*layer);
  }
}

// Restores the hinting saved by RemoveHintingUndoable. The opposite record needs just the header,
// because RedoRemoveHinting saves the hinting itself before removing it again.
void TTrueTypeFontManager::UndoRemoveHinting(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TMemoryStream* out = fUndoRedoRepeat->Add(OnRedoRemoveHinting());
  TGlyphLayerMaster& layer = ReadHeaderGlyphLayer(aRecord);
  WriteHeaderGlyphLayer(*out, layer);
  // The header has been consumed by now, so the stream stands at the first byte of the hinting
  // data.
  layer.Outline().LoadHintingDataFromStream(aRecord);
}

// Repeats the removal and writes a record of the same layout as RemoveHintingUndoable, header and
// then hinting data, so the two callbacks can alternate for any number of undo and redo steps.
void TTrueTypeFontManager::RedoRemoveHinting(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TMemoryStream* out = fUndoRedoRepeat->Add(OnUndoRemoveHinting());
  TGlyphLayerMaster& layer = ReadHeaderGlyphLayer(aRecord);
  WriteHeaderGlyphLayer(*out, layer);
  layer.Outline().SaveHintingDataToStream(*out);
  layer.Outline().RemoveHintingData();
}

// ---------------------------------------------------------------------------
// Layer state

void TTrueTypeFontManager::RestoreLayerState(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  // The new record is bound to this same callback: SwapLayerState writes a record in the layout it
  // reads, so one method serves both directions.
  TMemoryStream* out = fUndoRedoRepeat->Add(OnRestoreLayerState());
  SwapLayerState(aRecord, *out);
}

// Applies a layer record and writes its counterpart. The flags come first, then the header, then
// one section per flag in the order of the tests below. Input and output advance in step, so a
// section added or moved here must be added or moved in the code that creates the records as well.
void TTrueTypeFontManager::SwapLayerState(TStream& aIn, TStream& aOut) {
  const uint16_t flags = ReadLayerStateFlags(aIn);
  WriteLayerStateFlags(aOut, flags);
  TGlyphLayerMaster& layer = ReadHeaderGlyphLayer(aIn);
  WriteHeaderGlyphLayer(aOut, layer);
  TGlyphLayerSelection& selection = layer.GetSelection();
  if (flags & kLayerStateOutline) {
    // The current outline has to be saved before the load overwrites it.
    layer.SaveOutlineToStream(aOut);
    layer.LoadOutlineFromStream(aIn, kOutlineRecordVersion);
  }
  if (flags & kLayerStateBackground) {
    layer.SaveBackgroundToStream(aOut);
    layer.LoadBackgroundFromStream(aIn);
  }
  if (flags & kLayerStateSwapBackground) {
    // Swapping is its own inverse, so this flag needs no data in the record; the copied flag alone
    // makes the next run swap back.
    layer.SwapWithBackground();
    selection.ClearSelections();
  }
  // The old selection refers to the outline just replaced. It is cleared before the sections below
  // load a recorded one, which a later clear would wipe out.
  if (flags & kLayerStateOutline) selection.ClearSelections();
  if (flags & kLayerStateElementSelection) {
    // The first recorded selection becomes current. With a second one present the two trade places
    // in the output: a record holding A, B applies A and writes B, A, so the next run applies B
    // and writes A, B. Without a second one, A is applied in both directions.
    selection.ElementSelection().LoadFromStream(aIn);
    if (flags & kLayerStateSecondElementSelection) {
      TElementSelection second;
      second.LoadFromStream(aIn);
      second.SaveToStream(aOut);
    }
    selection.ElementSelection().SaveToStream(aOut);
  }
  if (flags & kLayerStatePointSelection) {
    // Point selections follow the same scheme as the element selections above, including the
    // exchanged order.
    selection.PointSelection().LoadFromStream(aIn);
    if (flags & kLayerStateSecondPointSelection) {
      TPointSelection second;
      second.LoadFromStream(aIn);
      second.SaveToStream(aOut);
    }
    selection.PointSelection().SaveToStream(aOut);
  }
  // Recorded selections name elements and points of the outline then.
  if (flags & (kLayerStateElementSelection | kLayerStatePointSelection)) layer.PreventSelectionOutOfBounds();
  if (flags & kLayerStateControlPoint) {
    const TCoordinatePoint point = ReadCoordinatePoint(aIn);
    layer.SelectionBoundingBoxes().SetControlPoint(point);
    WriteCoordinatePoint(aOut, layer.SelectionBoundingBoxes().ControlPoint());
  }
}

// ---------------------------------------------------------------------------
// Generic outline records

void TTrueTypeFontManager::RestorePerformGenericOutlineOperation(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TMemoryStream* out = fUndoRedoRepeat->Add(OnRestorePerformGenericOutlineOperation());
  const int32_t count = ReadInt32(aRecord);
  // Each entry takes at least one byte for its boolean, so a count above the remaining bytes
  // cannot be right: with 10 bytes left, 11 is refused before the loop starts.
  if (count < 0 || count > aRecord.Remaining()) RaiseUndoHistoryMisfit();
  WriteInt32(*out, count);
  for (int32_t i = 0; i < count; ++i) {
    const bool wholeGlyph = ReadBoolean(aRecord);
    WriteBoolean(*out, wholeGlyph);
    if (wholeGlyph) {
      const int32_t g = ReadInt32(aRecord);
      if (!fFontContainer->ValidGlyphId(g)) RaiseUndoHistoryMisfit();
      WriteInt32(*out, g);
      TGlyphLayers& layers = *fFontContainer->Items(g)->Layers();
      // Saving comes before loading, so the output receives the outlines that the record is about
      // to replace.
      layers.OutlinesSaveToStream(*out);
      layers.OutlinesLoadFromStream(aRecord);
    } else {
      TGlyphLayerMaster& layer = ReadHeaderGlyphLayer(aRecord);
      WriteHeaderGlyphLayer(*out, layer);
      layer.SaveOutlineToStream(*out);
      layer.LoadOutlineFromStream(aRecord, kOutlineRecordVersion);
      layer.GetSelection().ClearSelections();
    }
  }
}

// ---------------------------------------------------------------------------
// Master enabling

void TTrueTypeFontManager::LayerState(TGlyphLayerMaster* aLayer, bool aEnable) {
  if (!aLayer) return;
  UndoBeginUpdateForLayer(*aLayer, "Layer State Change");
  try {
    TBaseLayer* master = aLayer->GetBaseLayer();
    TMemoryStream* s = fUndoRedoRepeat->Add(OnRestoreMasterEnabled());
    WriteInt32(*s, master->ItemIndex());
    // The record takes the state before the change; RestoreMasterEnabled reads index and state in
    // this order.
    WriteBoolean(*s, master->Enabled());
    master->SetEnabled(aEnable);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

// Exchanges the recorded state with the current one. After master 2 was switched off the record
// holds (2, true); undo switches it on and writes (2, false) for redo.
void TTrueTypeFontManager::RestoreMasterEnabled(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TMemoryStream* out = fUndoRedoRepeat->Add(OnRestoreMasterEnabled());
  const int32_t index = ReadInt32(aRecord);
  const bool enabled = ReadBoolean(aRecord);
  TFontMasters& masters = fFontContainer->FontMasters();
  // Masters may have different positions or count than the record expects, so the index is checked
  // before it is used.
  if (index < 0 || index >= masters.Count()) RaiseUndoHistoryMisfit();
  TFontMaster& master = masters[index];
  WriteInt32(*out, index);
  WriteBoolean(*out, master.Enabled());
  master.SetEnabled(enabled);
}

// ---------------------------------------------------------------------------
// Bound callbacks

TOnUndoRedoRepeat TTrueTypeFontManager::OnRestorePerformSelectionAction() {
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestorePerformSelectionAction(aSender, aStream); };
}
TOnUndoRedoRepeat TTrueTypeFontManager::OnRestoreLayerState() {
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreLayerState(aSender, aStream); };
}
TOnUndoRedoRepeat TTrueTypeFontManager::OnUndoRemoveHinting() {
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { UndoRemoveHinting(aSender, aStream); };
}
TOnUndoRedoRepeat TTrueTypeFontManager::OnRedoRemoveHinting() {
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RedoRemoveHinting(aSender, aStream); };
}
TOnUndoRedoRepeat TTrueTypeFontManager::OnRestorePerformGenericOutlineOperation() {
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) {
    RestorePerformGenericOutlineOperation(aSender, aStream);
  };
}
TOnUndoRedoRepeat TTrueTypeFontManager::OnRestoreMasterEnabled() {
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreMasterEnabled(aSender, aStream); };
}

}  // namespace vc
