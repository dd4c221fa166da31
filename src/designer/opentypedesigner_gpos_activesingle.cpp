/*
 * Keeps the selected single adjustment item together with the glyph and value shown for it at the
 * designer's layer. Control runs from item to primary glyph to two instances, one for the outline
 * and one for the value; choosing another item, glyph or layer rebuilds both and then takes the
 * copy that ResetValues writes back. Edits go directly into the value the instance yields, and
 * changes gather as flags until ClearChanges. The subtable owns the items, so the raw item pointer
 * and the instances are dropped before an item is deleted.
 */
#include "designer/opentypedesigner_gpos_activesingle.h"

#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/base_layer.h"

namespace vc {

TActiveGPOSSingleData::TActiveGPOSSingleData(TBaseLayer* aLayer)
    : TActiveData(aLayer), fReset(std::make_unique<TOTGPOSValue>()) {}

// Instances go before the state they point into.
TActiveGPOSSingleData::~TActiveGPOSSingleData() { FreeInstances(); }

TGPOSSingleLookupSub* TActiveGPOSSingleData::SubTable() const { return SubTableAs<TGPOSSingleLookupSub>(); }

TGlyphClass* TActiveGPOSSingleData::GlyphClass() const { return fSingle->GlyphClass(); }

TGlyphLayerNew* TActiveGPOSSingleData::Layer() const { return fLayerInstance ? fLayerInstance->Layer() : nullptr; }

// Can be null even with item and glyph set, because RebuildInstances makes no value instance
// without a base layer.
TOTGPOSValue* TActiveGPOSSingleData::Value() const {
  if (!fSingle || !fGlyph || !fGPOSLayerInstance) return nullptr;
  return &fGPOSLayerInstance->Layer()->Value();
}

// Asks the layer the instance resolved to, not the designer's layer, so an item without its own
// layer at the current master gives false.
bool TActiveGPOSSingleData::IsMaster() const {
  if (!Value()) return false;
  const TBaseLayer* layer = fGPOSLayerInstance->Layer()->BaseLayer();
  return layer && layer->IsMaster();
}

void TActiveGPOSSingleData::FreeInstances() {
  fGPOSLayerInstance.reset();
  fLayerInstance.reset();
}

// The old instances go even when nothing new can be made, so none is left pointing at a former
// item or glyph. Neither the reset copy nor a change flag is touched here; that is up to the
// caller.
void TActiveGPOSSingleData::RebuildInstances() {
  FreeInstances();
  TBaseLayer* layer = BaseLayer();
  if (!fGlyph || !layer) return;
  if (TGlyphLayers* layers = fGlyph->Layers()) fLayerInstance = std::make_unique<TLayerInstance>(*layers, layer);
  if (fSingle) fGPOSLayerInstance = fSingle->Layers().InstanceNeededEx(layer);
}

// Without a value instance the earlier copy stays, but ResetValues does nothing in that state
// either, since Value is null too.
void TActiveGPOSSingleData::CopyReset() {
  if (fGPOSLayerInstance) fReset->Assign(fGPOSLayerInstance->Value());
}

void TActiveGPOSSingleData::SetFlags(TOTLFLookupFlags aValue) {
  TActiveData::SetFlags(aValue);
  Include(TSingleDataChange::sdcRebuildSingleListBox);
  Include(TSingleDataChange::sdcRebuildSingleCombo);
}

void TActiveGPOSSingleData::ClearChanges() {
  TActiveData::ClearChanges();
  fRequiredAdditionalUpdatesUI.Clear();
}

void TActiveGPOSSingleData::Init() {
  TActiveData::Init();
  Include(TSingleDataChange::sdcRebuildSingleListBox);
  Include(TSingleDataChange::sdcRebuildSingleCombo);
  Include(TSingleDataChange::sdcValue);
  FreeInstances();
  // Cleared before selecting, so that the equality tests in SetSingle and SetGlyph compare with
  // null and not with the previous selection.
  fSingle = nullptr;
  fGlyph = nullptr;
  if (TGPOSSingleLookupSub* sub = SubTable(); sub && sub->Items().Count() > 0) SetSingle(sub->Items()[0]);
}

void TActiveGPOSSingleData::SetSingle(TGPOSSingle* aSingle) {
  if (aSingle == fSingle) return;
  SelectSingle(aSingle);
}

void TActiveGPOSSingleData::SelectSingle(TGPOSSingle* aSingle) {
  fSingle = aSingle;
  Include(TSingleDataChange::sdcRebuildSingleCombo);
  TGlyphContainer* glyph = aSingle ? PrimaryGlyphOf(aSingle->GlyphClass()) : nullptr;
  // SetGlyph returns early for an unchanged glyph. Two items whose classes both start with the
  // same glyph would then leave the value instance on the former item, so the rebuild is done
  // here.
  if (glyph == fGlyph) {
    RebuildInstances();
    CopyReset();
  } else {
    SetGlyph(glyph);
  }
}

void TActiveGPOSSingleData::SetGlyph(TGlyphContainer* aGlyph) {
  if (aGlyph == fGlyph) return;
  fGlyph = aGlyph;
  RebuildInstances();
  CopyReset();
  Include(TSingleDataChange::sdcGlyph);
}

void TActiveGPOSSingleData::UpdateTuple(TBaseLayer* aLayer) {
  TActiveData::UpdateTuple(aLayer);
  RebuildInstances();
  CopyReset();
}

void TActiveGPOSSingleData::AddLayer(TFontMaster* aMaster) {
  if (!fSingle) return;
  // The reset copy is not renewed after this, so ResetValues still brings back the value from the
  // last choice of item, glyph or layer.
  fSingle->Layers().ForceMaster(aMaster, true);
  RebuildInstances();
  Include(TSingleDataChange::sdcValue);
}

void TActiveGPOSSingleData::DeleteLayer(TFontMaster* aMaster) {
  if (!fSingle) return;
  // The value instance may refer to the very layer that is about to be deleted, so it must go
  // first.
  FreeInstances();
  fSingle->Layers().DeleteMaster(aMaster);
  RebuildInstances();
  Include(TSingleDataChange::sdcValue);
}

void TActiveGPOSSingleData::SetValueCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement) {
  TOTGPOSValue* value = Value();
  // The value takes placement before advance, the reverse of the parameters. Coordinates (40000,
  // 0, -10, 0) become placement -10, 0 and advance 32767, 0; entering 40000 again then matches and
  // raises no flag.
  const TOTGPOSValue wanted(ClampInt16(aXPlacement), ClampInt16(aYPlacement), ClampInt16(aXAdvance),
                            ClampInt16(aYAdvance));
  if (value->Matches(&wanted)) return;
  value->Assign(wanted);
  Include(TSingleDataChange::sdcValue);
}

void TActiveGPOSSingleData::ResetValues() {
  if (TOTGPOSValue* value = Value()) {
    value->Assign(*fReset);
    Include(TSingleDataChange::sdcValue);
  }
}

void TActiveGPOSSingleData::AddSingle(std::unique_ptr<TGPOSSingle> aSingle) {
  TGPOSSingleLookupSub* sub = SubTable();
  TGPOSSingle* single = aSingle.get();
  sub->Items().Add(aSingle.release());
  sub->SortItems();
  SetSingle(single);
  Include(TSingleDataChange::sdcRebuildSingleListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
  Include(TCommonDataChange::cdcRepaintEditArea);
}

void TActiveGPOSSingleData::DeleteSingle() {
  TGPOSSingleLookupSub* sub = SubTable();
  if (!fSingle || !sub) return;
  const int32_t index = sub->Items().IndexOf(fSingle);
  if (index < 0) return;
  FreeInstances();
  fSingle = nullptr;
  sub->Items().Delete(index);
  const int32_t count = sub->Items().Count();
  // With three items, deleting index 2 selects index 1, while deleting index 0 selects the new
  // index 0. SelectSingle is called because fSingle is already null: SetSingle(nullptr) would
  // return at once and leave the old glyph shown.
  SelectSingle(count == 0 ? nullptr : sub->Items()[index < count ? index : count - 1]);
  Include(TSingleDataChange::sdcRebuildSingleListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGPOSSingleData::SelectionDelete() {
  if (TGPOSSingleLookupSub* sub = SubTable()) {
    FreeInstances();
    fSingle = nullptr;
    for (TAbstractFeatureSetObject* object : fSelection) {
      // Looked up afresh for each object, since a deletion shifts the items behind it.
      const int32_t index = sub->Items().IndexOf(dynamic_cast<TGPOSSingle*>(object));
      if (index >= 0) sub->Items().Delete(index);
    }
    SelectSingle(nullptr);
  }
  // The entries may point at items deleted above, so none may stay in the selection.
  fSelection.clear();
  Include(TSingleDataChange::sdcRebuildSingleListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

std::string TActiveGPOSSingleData::SelectionToPreviewText() {
  return fGlyph ? "/" + fGlyph->Name() : std::string();
}

}  // namespace vc
