/*
 * Keeps the editing state for pair positioning: one selected pair, a glyph for each of its sides,
 * and per side an outline instance and a value instance at the current layer. Storage goes by
 * first and second, while the left and right methods translate through RightToLeft(). Choosing a
 * pair picks its glyphs, then rebuilds the instances, then snapshots the values for ResetValues.
 * Edits force a master before writing, and changes are recorded as flags that stay until
 * ClearChanges. Instances are released before the pair they came from is removed or loses a
 * master.
 */
#include "designer/opentypedesigner_gpos_activepair.h"

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/base_layer.h"

namespace vc {

TActiveGPOSPairData::TActiveGPOSPairData(TBaseLayer* aLayer)
    : TActiveData(aLayer), fResetFirst(std::make_unique<TOTGPOSValue>()), fResetSecond(std::make_unique<TOTGPOSValue>()) {}

TActiveGPOSPairData::~TActiveGPOSPairData() {
  FreeSide(true);
  FreeSide(false);
}

TGPOSPairLookupSub* TActiveGPOSPairData::SubTable() const { return SubTableAs<TGPOSPairLookupSub>(); }

// Left and right are display sides, first and second are storage order. With a first class A and a
// second class V, the left group is A normally and V when RightToLeft() is true.
TGlyphClass* TActiveGPOSPairData::GroupLeft() const {
  if (!fPair) return nullptr;
  return RightToLeft() ? fPair->ClassSecond() : fPair->ClassFirst();
}

TGlyphClass* TActiveGPOSPairData::GroupRight() const {
  if (!fPair) return nullptr;
  return RightToLeft() ? fPair->ClassFirst() : fPair->ClassSecond();
}

TGlyphContainer* TActiveGPOSPairData::GlyphLeft() const { return RightToLeft() ? fGlyphSecond : fGlyphFirst; }

TGlyphContainer* TActiveGPOSPairData::GlyphRight() const { return RightToLeft() ? fGlyphFirst : fGlyphSecond; }

TGlyphLayerNew* TActiveGPOSPairData::LayerOf(bool aFirst) const {
  const std::unique_ptr<TLayerInstance>& instance = aFirst ? fLayerInstanceFirst : fLayerInstanceSecond;
  return instance ? instance->Layer() : nullptr;
}

// The pointer belongs to the side's instance, so it lasts only until the next FreeSide or
// RebuildSide of that side. Fetch it again after either.
TOTGPOSValue* TActiveGPOSPairData::ValueOf(bool aFirst) const {
  const std::unique_ptr<TGPOSLayerInstance>& instance = aFirst ? fGPOSLayerInstanceFirst : fGPOSLayerInstanceSecond;
  return instance ? &instance->Layer()->Value() : nullptr;
}

TGlyphLayerNew* TActiveGPOSPairData::LayerLeft() const { return LayerOf(!RightToLeft()); }
TGlyphLayerNew* TActiveGPOSPairData::LayerRight() const { return LayerOf(RightToLeft()); }
TOTGPOSValue* TActiveGPOSPairData::ValueLeft() const { return ValueOf(!RightToLeft()); }
TOTGPOSValue* TActiveGPOSPairData::ValueRight() const { return ValueOf(RightToLeft()); }

void TActiveGPOSPairData::FreeSide(bool aFirst) {
  (aFirst ? fGPOSLayerInstanceFirst : fGPOSLayerInstanceSecond).reset();
  (aFirst ? fLayerInstanceFirst : fLayerInstanceSecond).reset();
}

// Releases the side before any check, so an early return leaves it empty and its getters give
// nullptr. Both glyphs are required even to build one side. The outline instance needs only the
// glyph's layers, the value instance also needs a selected pair.
void TActiveGPOSPairData::RebuildSide(bool aFirst) {
  FreeSide(aFirst);
  TBaseLayer* layer = BaseLayer();
  if (!fGlyphFirst || !fGlyphSecond || !layer) return;
  TGlyphContainer* glyph = aFirst ? fGlyphFirst : fGlyphSecond;
  if (TGlyphLayers* layers = glyph->Layers())
    (aFirst ? fLayerInstanceFirst : fLayerInstanceSecond) = std::make_unique<TLayerInstance>(*layers, layer);
  if (fPair)
    (aFirst ? fGPOSLayerInstanceFirst : fGPOSLayerInstanceSecond) =
        (aFirst ? fPair->LayersFirst() : fPair->LayersSecond()).InstanceNeededEx(layer);
}

void TActiveGPOSPairData::RebuildBoth() {
  RebuildSide(true);
  RebuildSide(false);
}

// Takes the snapshot that ResetValues restores. It runs when the glyphs, pair, flags or tuple
// change, but not after a value edit, so a reset goes back to the values held before editing. If
// either side lacks an instance, the previous snapshot stays.
void TActiveGPOSPairData::CopyReset() {
  if (!fGPOSLayerInstanceFirst || !fGPOSLayerInstanceSecond) return;
  fResetFirst->Assign(fGPOSLayerInstanceFirst->Value());
  fResetSecond->Assign(fGPOSLayerInstanceSecond->Value());
}

// Answers from a cache and scans the pairs only after fRecalcIsBasic was set, stopping at the
// first pair that is not basic. An empty or absent subtable counts as basic.
bool TActiveGPOSPairData::IsBasic() {
  if (fRecalcIsBasic) {
    fRecalcIsBasic = false;
    fIsBasic = true;
    if (TGPOSPairLookupSub* sub = SubTable()) {
      const bool rtl = RightToLeft();
      for (const TGPOSPair* pair : sub->Items())
        if (!pair->IsBasic(rtl)) {
          fIsBasic = false;
          break;
        }
    }
  }
  return fIsBasic;
}

void TActiveGPOSPairData::SetFlags(TOTLFLookupFlags aValue) {
  TActiveData::SetFlags(aValue);
  RebuildBoth();
  CopyReset();
  // The cached answer was worked out under the previous flags, so it can't be kept.
  fRecalcIsBasic = true;
  Include(TPairDataChange::pdcRebuildPairListBox);
  Include(TPairDataChange::pdcRebuildPairCombos);
}

void TActiveGPOSPairData::ClearChanges() {
  TActiveData::ClearChanges();
  fRequiredAdditionalUpdatesUI.Clear();
}

void TActiveGPOSPairData::Init() {
  TActiveData::Init();
  Include(TPairDataChange::pdcRebuildPairListBox);
  Include(TPairDataChange::pdcRebuildPairCombos);
  Include(TPairDataChange::pdcValueLeft);
  Include(TPairDataChange::pdcValueRight);
  FreeSide(true);
  FreeSide(false);
  // The pair and glyphs are cleared before SetPair so that the first pair is not taken for the one
  // already selected, which would skip the rebuild.
  fPair = nullptr;
  fGlyphFirst = nullptr;
  fGlyphSecond = nullptr;
  fRecalcIsBasic = true;
  if (TGPOSPairLookupSub* sub = SubTable(); sub && sub->Items().Count() > 0) SetPair(sub->Items()[0]);
}

void TActiveGPOSPairData::SetPair(TGPOSPair* aPair) {
  if (aPair == fPair) return;
  SelectPair(aPair);
}

// Unlike SetPair, this does its work even when aPair equals fPair, which callers rely on after
// they have set fPair to nullptr themselves.
void TActiveGPOSPairData::SelectPair(TGPOSPair* aPair) {
  fPair = aPair;
  Include(TPairDataChange::pdcRebuildPairCombos);
  TGlyphContainer* first = aPair ? PrimaryGlyphOf(aPair->ClassFirst()) : nullptr;
  TGlyphContainer* second = aPair ? PrimaryGlyphOf(aPair->ClassSecond()) : nullptr;
  // Glyphs are shown both or not at all: if the second class has no primary glyph, the first glyph
  // is dropped too.
  if (!first || !second) first = second = nullptr;
  // Two pairs can share the same primary glyphs. SetGlyphs would return at once then, leaving
  // value instances from the former pair, so they are rebuilt here.
  if (first == fGlyphFirst && second == fGlyphSecond) {
    RebuildBoth();
    CopyReset();
  } else {
    SetGlyphs(first, second);
  }
}

void TActiveGPOSPairData::SetGlyphs(TGlyphContainer* aFirst, TGlyphContainer* aSecond) {
  if (aFirst == fGlyphFirst && aSecond == fGlyphSecond) return;
  fGlyphFirst = aFirst;
  fGlyphSecond = aSecond;
  RebuildBoth();
  CopyReset();
  fRecalcIsBasic = true;
  Include(TPairDataChange::pdcGlyphLeft);
  Include(TPairDataChange::pdcGlyphRight);
}

void TActiveGPOSPairData::SetGlyphLeft(TGlyphContainer* aGlyph) {
  if (aGlyph == GlyphLeft()) return;
  const bool first = !RightToLeft();
  (first ? fGlyphFirst : fGlyphSecond) = aGlyph;
  RebuildSide(first);
  // The other side has no instances while this one had no glyph.
  if (!LayerOf(!first) && !ValueOf(!first)) RebuildSide(!first);
  CopyReset();
  Include(TPairDataChange::pdcGlyphLeft);
}

void TActiveGPOSPairData::SetGlyphRight(TGlyphContainer* aGlyph) {
  if (aGlyph == GlyphRight()) return;
  const bool first = RightToLeft();
  (first ? fGlyphFirst : fGlyphSecond) = aGlyph;
  RebuildSide(first);
  if (!LayerOf(!first) && !ValueOf(!first)) RebuildSide(!first);
  CopyReset();
  Include(TPairDataChange::pdcGlyphRight);
}

void TActiveGPOSPairData::UpdateTuple(TBaseLayer* aLayer) {
  // The base class goes first because RebuildSide reads the layer through BaseLayer().
  TActiveData::UpdateTuple(aLayer);
  RebuildBoth();
  CopyReset();
}

void TActiveGPOSPairData::AddLayer(TFontMaster* aMaster) {
  if (!fPair) return;
  fPair->LayersFirst().ForceMaster(aMaster, true);
  fPair->LayersSecond().ForceMaster(aMaster, true);
  // The snapshot is not renewed here, so ResetValues still restores the values from before the
  // layer was added.
  RebuildBoth();
  Include(TPairDataChange::pdcValueLeft);
  Include(TPairDataChange::pdcValueRight);
}

void TActiveGPOSPairData::DeleteLayer(TFontMaster* aMaster) {
  if (!fPair) return;
  // The instances are obtained from the pair's layers, so they are let go before a master is
  // deleted from those layers.
  FreeSide(true);
  FreeSide(false);
  fPair->LayersFirst().DeleteMaster(aMaster);
  fPair->LayersSecond().DeleteMaster(aMaster);
  RebuildBoth();
  Include(TPairDataChange::pdcValueLeft);
  Include(TPairDataChange::pdcValueRight);
}

// Does nothing when there is no current master or no pair. The side is rebuilt afterwards so that
// its instance reflects the forced master.
void TActiveGPOSPairData::ForceMaster(bool aFirst) {
  TFontMaster* master = CurrentMaster();
  if (!master || !fPair) return;
  (aFirst ? fPair->LayersFirst() : fPair->LayersSecond()).ForceMaster(master, true);
  RebuildSide(aFirst);
}

void TActiveGPOSPairData::SetValueCoord(bool aLeft, int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement) {
  aLeft ? ForceMasterLeft() : ForceMasterRight();
  // Read only after the master is forced, since that can replace the side's instance and leave an
  // earlier pointer dangling.
  TOTGPOSValue* value = aLeft ? ValueLeft() : ValueRight();
  // The constructor takes placement before advance, the reverse of this method's parameters. Each
  // number is clamped to 16 bits, so 40000 becomes 32767.
  const TOTGPOSValue wanted(ClampInt16(aXPlacement), ClampInt16(aYPlacement), ClampInt16(aXAdvance),
                            ClampInt16(aYAdvance));
  if (value->Matches(&wanted)) return;
  value->Assign(wanted);
  // Updates the cached answer cheaply. If all pairs were basic, only the edited one can change
  // that, so it alone is tested. If some pair was not, this edit may have repaired the last such
  // pair, which takes a full scan, left to the next IsBasic call.
  if (!fRecalcIsBasic) {
    if (fIsBasic)
      fIsBasic = fPair->IsBasic(RightToLeft());
    else
      fRecalcIsBasic = true;
  }
  Include(aLeft ? TPairDataChange::pdcValueLeft : TPairDataChange::pdcValueRight);
}

void TActiveGPOSPairData::SetValueLeftCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement) {
  SetValueCoord(true, aXAdvance, aYAdvance, aXPlacement, aYPlacement);
}

void TActiveGPOSPairData::SetValueRightCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement) {
  SetValueCoord(false, aXAdvance, aYAdvance, aXPlacement, aYPlacement);
}

void TActiveGPOSPairData::ClearValues() {
  SetValueLeftCoord(0, 0, 0, 0);
  SetValueRightCoord(0, 0, 0, 0);
}

void TActiveGPOSPairData::ResetValues() {
  if (!fGPOSLayerInstanceFirst || !fGPOSLayerInstanceSecond) return;
  fGPOSLayerInstanceFirst->Layer()->Value().Assign(*fResetFirst);
  fGPOSLayerInstanceSecond->Layer()->Value().Assign(*fResetSecond);
  fRecalcIsBasic = true;
  Include(TPairDataChange::pdcValueLeft);
  Include(TPairDataChange::pdcValueRight);
}

void TActiveGPOSPairData::AddPair(std::unique_ptr<TGPOSPair> aPair) {
  TGPOSPairLookupSub* sub = SubTable();
  // The raw pointer is kept because the list takes over the pair and SortItems may move it, so its
  // index can't be predicted.
  TGPOSPair* pair = aPair.get();
  sub->Items().Add(aPair.release());
  sub->SortItems();
  SetPair(pair);
  fRecalcIsBasic = true;
  Include(TPairDataChange::pdcRebuildPairListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
  Include(TCommonDataChange::cdcRepaintEditArea);
}

void TActiveGPOSPairData::DeletePair() {
  TGPOSPairLookupSub* sub = SubTable();
  if (!fPair || !sub) return;
  const int32_t index = sub->Items().IndexOf(fPair);
  if (index < 0) return;
  FreeSide(true);
  FreeSide(false);
  fPair = nullptr;
  sub->Items().Delete(index);
  fRecalcIsBasic = true;
  const int32_t count = sub->Items().Count();
  // Selects the pair that moved into the gap, or the new last one: deleting index 0 of 3 selects
  // index 0, deleting index 2 of 3 selects index 1. SelectPair is used because SetPair would
  // ignore nullptr once fPair is nullptr, leaving the old glyphs shown.
  SelectPair(count == 0 ? nullptr : sub->Items()[index < count ? index : count - 1]);
  Include(TPairDataChange::pdcRebuildPairListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGPOSPairData::SelectionDelete() {
  if (TGPOSPairLookupSub* sub = SubTable()) {
    FreeSide(true);
    FreeSide(false);
    fPair = nullptr;
    for (TAbstractFeatureSetObject* object : fSelection) {
      // The index is looked up anew for each object, since every deletion shifts the pairs behind
      // it.
      const int32_t index = sub->Items().IndexOf(dynamic_cast<TGPOSPair*>(object));
      if (index >= 0) sub->Items().Delete(index);
    }
    fRecalcIsBasic = true;
    // No neighbour is selected here, unlike in DeletePair; pair and glyphs end up empty.
    SelectPair(nullptr);
  }
  fSelection.clear();
  Include(TPairDataChange::pdcRebuildPairListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

// Uses the two shown glyphs, not fSelection, in storage order whatever the direction: glyphs named
// A and V give "/A/V".
std::string TActiveGPOSPairData::SelectionToPreviewText() {
  if (!fGlyphFirst || !fGlyphSecond) return std::string();
  return "/" + fGlyphFirst->Name() + "/" + fGlyphSecond->Name();
}

}  // namespace vc
