// Interpolating, adding, deleting and reconciling the master layers of the
// selected glyphs.

#include "document/font_actions_master_layers.h"

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/streams_stream.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

constexpr int32_t kLayerRecordVersion = 21;

// The master at a recorded index; the misfit otherwise.
TFontMaster& RecordedMaster(TFontContainer& aFont, int32_t aIndex) {
  TFontMasters& masters = aFont.FontMasters();
  // The index comes from an undo record, and the master list may have become shorter than it was
  // when the record was written.
  if (aIndex < 0 || aIndex >= masters.Count()) RaiseUndoHistoryMisfit();
  return masters[aIndex];
}

// The master the shown layer is, or null.
TFontMaster* ShownMaster(const TActionBase& aAction) {
  // Three cases give null: no layer instance is shown, the instance has no layer, or its layer is
  // not a master.
  TBaseLayerInstance* shown = aAction.SelectedLayerInstance();
  if (!shown || !shown->Layer() || !shown->Layer()->IsMaster()) return nullptr;
  return shown->Layer()->AsMaster();
}

// Removes the glyph's layers of aMaster after a replay found one.
void RemoveMasterLayer(TFontContainer& aFont, TGlyphContainer& aGlyph, TFontMaster& aMaster) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // A missing layer means the glyph is not in the state the record describes, so the misfit is
  // raised before anything is deleted.
  if (!layers.FindByMaster(&aMaster)) RaiseUndoHistoryMisfit();
  layers.DeleteMaster(&aMaster);
  layers.InvalidateCompatibility();
  aFont.MastersChanged();
}

}  // namespace

// ---- TActionFontMastersInterpolate --------------------------------------

bool TActionFontMastersInterpolate::Perform() { return ShownMaster(*this) != nullptr; }

bool TActionFontMastersInterpolate::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  TFontMaster* master = ShownMaster(*this);
  if (!master) return false;
  InterpolateMasterLayer(aGlyph, aStream, *master);
  return true;
}

// Shared by perform and redo. An existing layer is saved and then reinterpolated; a missing one is
// created. The Boolean tells the undo which happened: true is followed by the old layer, false by
// nothing, since the undo then only has to remove the layer.
void TActionFontMastersInterpolate::InterpolateMasterLayer(TGlyphContainer& aGlyph, TStream& aStream,
                                                           TFontMaster& aMaster) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // Runs before ItemIndex() is read, because the undo takes that number as a position in the
  // master list. The same order is kept in the add and delete actions.
  fFontContainer->FontMasters().RebuildIds();
  WriteInt32(aStream, aMaster.ItemIndex());
  if (TGlyphLayerMaster* layer = layers.FindByMaster(&aMaster)) {
    WriteBoolean(aStream, true);
    layer->SaveToStreamVL14(aStream);
    layers.Reinterpolate(&aMaster);
  } else {
    WriteBoolean(aStream, false);
    layers.ForceMaster(&aMaster, true);
  }
  layers.InvalidateCompatibility();
}

void TActionFontMastersInterpolate::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  const int32_t index = ReadInt32(aIn);
  TFontMaster& master = RecordedMaster(*fFontContainer, index);
  const bool had = ReadRecordedFlag(aIn);
  // The master index is all the redo needs, because it interpolates again and does not load a
  // stored result.
  WriteInt32(aOut, index);
  if (had) {
    TGlyphLayers& layers = *aGlyph.Layers();
    TGlyphLayerMaster* layer = layers.FindByMaster(&master);
    // The record says the layer existed before the action, so it must still be there to receive
    // the old contents.
    if (!layer) RaiseUndoHistoryMisfit();
    layer->LoadFromStreamVL14(aIn, kLayerRecordVersion);
    layers.Changed();
    layers.InvalidateInstance();
    layers.InvalidateCompatibility();
  } else {
    RemoveMasterLayer(*fFontContainer, aGlyph, master);
  }
}

// Computes the layer anew from the glyph as it is now and writes a full undo record to aOut, just
// as the first run did.
void TActionFontMastersInterpolate::RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  InterpolateMasterLayer(aGlyph, aOut, RecordedMaster(*fFontContainer, ReadInt32(aIn)));
}

// ---- TActionFontMastersAddLayer -----------------------------------------

bool TActionFontMastersAddLayer::Perform() {
  // PerformGlyph dereferences fFontMaster without a test, so a null master or one outside this
  // font's list stops the action here.
  return fFontMaster && fFontContainer->FontMasters().IndexOf(fFontMaster) >= 0;
}

bool TActionFontMastersAddLayer::IncludeGlyph(TGlyphContainer& aGlyph) {
  // AddMasterLayer raises the misfit for a glyph that already has this layer, so such glyphs are
  // left out beforehand.
  return fFontMaster && aGlyph.Layers()->IndexByLayer(fFontMaster) < 0;
}

TGlyphLayerNew* TActionFontMastersAddLayer::AddMasterLayer(TGlyphContainer& aGlyph, TStream& aStream,
                                                           TFontMaster& aMaster) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // Checked before the record is written. On a redo it catches a glyph that has gained the layer
  // in the meantime.
  if (layers.FindByMaster(&aMaster)) RaiseUndoHistoryMisfit();
  fFontContainer->FontMasters().RebuildIds();
  // The layer's contents are not recorded: the undo deletes it by its master, and the redo makes
  // it again.
  WriteInt32(aStream, aMaster.ItemIndex());
  TGlyphLayerNew* layer = layers.ForceMaster(&aMaster, true);
  layers.InvalidateCompatibility();
  return layer;
}

bool TActionFontMastersAddLayer::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  AddMasterLayer(aGlyph, aStream, *fFontMaster);
  return true;
}

void TActionFontMastersAddLayer::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  const int32_t index = ReadInt32(aIn);
  TFontMaster& master = RecordedMaster(*fFontContainer, index);
  WriteInt32(aOut, index);
  RemoveMasterLayer(*fFontContainer, aGlyph, master);
}

void TActionFontMastersAddLayer::RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  AddMasterLayer(aGlyph, aOut, RecordedMaster(*fFontContainer, ReadInt32(aIn)));
}

// ---- TActionFontMastersDeleteLayer --------------------------------------

bool TActionFontMastersDeleteLayer::IncludeGlyph(TGlyphContainer& aGlyph) {
  // PerformGlyph uses the shown layer without testing it, so this filter has to rule out a missing
  // instance or layer, a glyph lacking that layer, and a layer that is not a master layer.
  TBaseLayerInstance* shown = SelectedLayerInstance();
  if (!shown || !shown->Layer()) return false;
  const int32_t index = aGlyph.Layers()->IndexByLayer(shown->Layer());
  return index >= 0 && (*aGlyph.Layers())[index]->AsLayerMaster() != nullptr;
}

bool TActionFontMastersDeleteLayer::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  DeleteMasterLayer(aGlyph, aStream, aGlyph.Layers()->IndexByLayer(SelectedLayerInstance()->Layer()));
  return true;
}

// The record holds the master index, the layer index, the layer itself and then an outline.
// UndoGlyph reads them in this order. On a redo the layer index comes from a record, hence the
// checks before anything is written.
void TActionFontMastersDeleteLayer::DeleteMasterLayer(TGlyphContainer& aGlyph, TStream& aStream,
                                                      int32_t aLayerIndex) {
  TGlyphLayers& layers = *aGlyph.Layers();
  if (aLayerIndex < 0 || aLayerIndex >= layers.Count()) RaiseUndoHistoryMisfit();
  TGlyphLayerMaster* layer = layers[aLayerIndex]->AsLayerMaster();
  if (!layer || !layer->Master()) RaiseUndoHistoryMisfit();
  fFontContainer->FontMasters().RebuildIds();
  WriteInt32(aStream, layer->Master()->ItemIndex());
  WriteInt32(aStream, aLayerIndex);
  layer->SaveToStreamVL14(aStream);
  // The layer's record holds its background already; the outline follows
  // again in universal form, read from the background when there is one
  // (none is made for it: the layer goes).
  if (TBackgroundLayer* background = layer->BackgroundIfExists()) {
    background->Outline().SaveToUniversalStream(aStream);
  } else {
    // This temporary helper only supplies an empty outline. The undo reads an outline in either
    // case, so one must be written even without a background.
    TGlyphLayerDesignHelper empty(&layers, nullptr);
    empty.Outline().SaveToUniversalStream(aStream);
  }
  // Must follow the writes above, since layer and its background cannot be used after the
  // deletion.
  layers.Delete(aLayerIndex);
  layers.Changed();
  layers.InvalidateInstance();
  layers.InvalidateCompatibility();
  fFontContainer->MastersChanged();
}

void TActionFontMastersDeleteLayer::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  TGlyphLayers& layers = *aGlyph.Layers();
  const int32_t masterIndex = ReadInt32(aIn);
  TFontMaster& master = RecordedMaster(*fFontContainer, masterIndex);
  const int32_t layerIndex = ReadInt32(aIn);
  // Equality is allowed because the layer is inserted: with 3 layers left, index 3 puts it back at
  // the end.
  if (layerIndex < 0 || layerIndex > layers.Count()) RaiseUndoHistoryMisfit();
  // Read aside, then put in place through the stack's own insertion of
  // recorded master layers.
  TGlyphLayerMaster read(&layers, &master);
  read.LoadFromStreamVL14(aIn, kLayerRecordVersion);
  TGlyphLayerDesignHelper backgroundRead(&layers, nullptr);
  backgroundRead.Outline().LoadFromUniversalStream(aIn, 1.0);
  // Builds a masters record for a single layer: the count 1, its place in the stack, its master
  // and its contents. The stream is rewound before LoadFromUndoStreamMasters reads it.
  TMemoryStream insertion;
  WriteInt32(insertion, 1);
  WriteInt32(insertion, layerIndex);
  WriteInt32(insertion, masterIndex);
  read.SaveToStreamVL14(insertion);
  insertion.SetPosition(0);
  layers.LoadFromUndoStreamMasters(insertion, fFontContainer->FontMasters());
  TGlyphLayerNew* restored = layers[layerIndex];
  // A background the layer record did not bring comes from the outline.
  if (!restored->BackgroundIfExists() && !backgroundRead.Outline().IsEmptyRecord()) {
    // The outline is carried over through a second stream. Background() is called only here, when
    // there is something to put in it, while the test above uses BackgroundIfExists().
    TMemoryStream outline;
    backgroundRead.Outline().SaveToUniversalStream(outline);
    outline.SetPosition(0);
    restored->Background()->Outline().LoadFromUniversalStream(outline, 1.0);
  }
  // Only the layer index is kept for the redo, which finds the layer there and records master and
  // contents afresh.
  WriteInt32(aOut, layerIndex);
  fFontContainer->MastersChanged();
}

// Its input is the single index written by UndoGlyph, not the longer record that the undo reads.
void TActionFontMastersDeleteLayer::RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  DeleteMasterLayer(aGlyph, aOut, ReadInt32(aIn));
}

// ---- TActionFontMastersMakeCompatible -----------------------------------

bool TActionFontMastersMakeCompatible::IncludeGlyph(TGlyphContainer& aGlyph) {
  return aGlyph.Layers()->AllowMakeCompatible();
}

bool TActionFontMastersMakeCompatible::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // The whole glyph is recorded because the steps below can alter each master layer, and it must
  // happen before FixKinks().
  aGlyph.SaveGlyphToStreamVL14(aStream);
  layers.FixKinks();
  // The default master is the model the master layers are matched to. It is fetched after the
  // kinks are fixed, and layers of other kinds are passed over.
  TGlyphLayerMaster* main = layers.DefaultMaster();
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers[i]->LayerKind() == TGlyphLayerKind::glkMaster) layers[i]->MakeCompatible(main);
  // The selection was made on the outlines as they were before and may no longer fit them, so it
  // is emptied. The undo does the same after loading the old glyph.
  if (TGlyphLayerSelection* selection = aGlyph.MainSelection()) selection->Clear();
  layers.InvalidateInstance();
  layers.InvalidateCompatibility();
  return true;
}

void TActionFontMastersMakeCompatible::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  // Saved before the load replaces the glyph. Input and output are both whole-glyph records, so
  // the output can be replayed in the same manner.
  aGlyph.SaveGlyphToStreamVL14(aOut);
  aGlyph.LoadGlyphFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
  if (TGlyphLayerSelection* selection = aGlyph.MainSelection()) selection->Clear();
  aGlyph.Layers()->InvalidateInstance();
  aGlyph.Layers()->InvalidateCompatibility();
}

}  // namespace vc
