/*
 * Edits the anchors that attach a right glyph, the mark, to a left glyph, the base, at the current
 * design-space layer. Choosing a class picks its first glyph, and on the right also the anchor
 * class; RebuildSide then derives the outline, anchor instance and current anchor of a side.
 * fValueLeft and fValueRight point into those instances and are replaced together with them. Edits
 * go to the anchor store of the feature set, addressed by glyph, anchor class, side, component and
 * master, and are followed by a rebuild where the shown anchor may change. CopyReset keeps the
 * values that ResetValues puts back.
 */
#include "designer/opentypedesigner_gpos_activemark.h"

#include <algorithm>

#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Position of aGlyph in aClass's own glyphs; -1 when it is not there.
int32_t GlyphIndexIn(const TGlyphClass* aClass, const TGlyphContainer* aGlyph) {
  // A null class and an absent glyph both give -1, which SelectNext relies on: the next index is
  // then 0.
  if (!aClass) return -1;
  const auto& items = aClass->Glyphs().Items();
  const auto it = std::find(items.begin(), items.end(), aGlyph);
  return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
}

TGlyphContainer* LastGlyph(const TGlyphClass* aClass) {
  if (!aClass || aClass->Glyphs().Count() == 0) return nullptr;
  return aClass->Glyphs()[aClass->Glyphs().Count() - 1];
}

// A layer the anchor instance holds is the master's own layer.
bool IsOwnMasterLayer(const TVarAnchorLayerInstance* aInstance) {
  // Both tests count: an instance that owns its layer is refused, and a borrowed layer qualifies
  // only when its base layer is a master.
  if (!aInstance || aInstance->OwnsLayer()) return false;
  const TBaseLayer* layer = aInstance->Layer().BaseLayer();
  return layer && layer->IsMaster();
}

}  // namespace

// The reset anchors are objects of this state, so they outlive the instances whose values they
// copy.
TActiveGPOSMarkData::TActiveGPOSMarkData(TBaseLayer* aLayer)
    : TActiveData(aLayer), fResetLeft(std::make_unique<TOTGPOSAnchor>()), fResetRight(std::make_unique<TOTGPOSAnchor>()) {}

TActiveGPOSMarkData::~TActiveGPOSMarkData() {
  // The values point into the anchor instances, so they are cleared before those are freed.
  fValueLeft = fValueRight = nullptr;
  fInstanceAnchorLeft.reset();
  fInstanceAnchorRight.reset();
  fInstanceOutlineLeft.reset();
  fInstanceOutlineRight.reset();
}

TGPOSXXXLookupSub* TActiveGPOSMarkData::SubTable() const { return SubTableAs<TGPOSXXXLookupSub>(); }

// The pointer, like that of AnchorLayerRight, lasts only until the side is rebuilt, which a change
// of glyph, anchor class or layer does.
TVarAnchorLayerMaster* TActiveGPOSMarkData::AnchorLayerLeft() const {
  return fInstanceAnchorLeft ? &fInstanceAnchorLeft->Layer() : nullptr;
}

TVarAnchorLayerMaster* TActiveGPOSMarkData::AnchorLayerRight() const {
  return fInstanceAnchorRight ? &fInstanceAnchorRight->Layer() : nullptr;
}

TGlyphLayerNew* TActiveGPOSMarkData::LayerLeft() const {
  return fInstanceOutlineLeft ? fInstanceOutlineLeft->Layer() : nullptr;
}

TGlyphLayerNew* TActiveGPOSMarkData::LayerRight() const {
  return fInstanceOutlineRight ? fInstanceOutlineRight->Layer() : nullptr;
}

// A cursive subtable supplies its own class, and other subtables handled as cursive use the shared
// entry/exit class, so aClass plays no part there. For mark lookups the class paired with aClass
// is looked up.
TAnchorClass* TActiveGPOSMarkData::PairedAnchorClass(const TGlyphClass* aClass) const {
  if (fIsCursive) {
    if (const auto* cursive = dynamic_cast<const TGPOSCursiveLookupSub*>(SubTable())) return cursive->AnchorClass();
    return fAnchorClasses ? fAnchorClasses->EntryExitClass() : nullptr;
  }
  return fPairs ? fPairs->FindAnchor(aClass) : nullptr;
}

void TActiveGPOSMarkData::ClearChanges() {
  TActiveData::ClearChanges();
  fRequiredAdditionalUpdatesUI.Clear();
}

// Rederives one side from the selected glyph, anchor class, component and layer. The references
// bound at the top choose the fields, so one body serves both sides. It changes no stored anchor
// coordinates, and a missing ingredient leaves the side without instances and value.
void TActiveGPOSMarkData::RebuildSide(bool aLeft) {
  std::unique_ptr<TVarAnchorLayerInstance>& anchors = aLeft ? fInstanceAnchorLeft : fInstanceAnchorRight;
  std::unique_ptr<TLayerInstance>& outline = aLeft ? fInstanceOutlineLeft : fInstanceOutlineRight;
  TOTGPOSAnchor*& value = aLeft ? fValueLeft : fValueRight;
  const TMarkDataChange valueBit = aLeft ? TMarkDataChange::mdcValueLeft : TMarkDataChange::mdcValueRight;
  TGlyphContainer* glyph = aLeft ? fGlyphLeft : fGlyphRight;
  // Kept only to compare addresses; it must not be dereferenced once the instance is reset. The
  // same anchor with new coordinates compares equal, so the editing methods set the value flag
  // themselves.
  TOTGPOSAnchor* previous = value;
  value = nullptr;
  anchors.reset();
  outline.reset();
  TBaseLayer* layer = BaseLayer();
  if (!glyph || !fAnchorClass || !layer || !fLookupSub) {
    if (previous) Include(valueBit);
    return;
  }
  if (aLeft) {
    // One component is the default; only a ligature glyph in a mark-to-ligature lookup uses its
    // own component count.
    fComponentCount = 1;
    if (fLookup && fLookup->GetLookupKind() == lkGPOSMarkToLigature &&
        glyph->OTTypeUsed() == TGlyphOpenTypeType::gotLigature)
      fComponentCount = glyph->LigaCompCountUsed();
  }
  // The outline does not depend on an anchor set, so a glyph without anchors still gets one.
  if (TGlyphLayers* layers = glyph->Layers()) outline = std::make_unique<TLayerInstance>(*layers, layer);
  if (TVarAnchorSet* set = fLookupSub->FeatureSet()->Anchors().FindAnchorSet(glyph, fAnchorClass, !aLeft))
    anchors = set->AnchorsLayers().InstanceNeededEx(*layer);
  // Components exist only on the left side; the right anchor is always component 0.
  if (anchors) value = anchors->Anchors().FindAnchor(aLeft ? fComponentIndex : 0);
  if (value != previous) Include(valueBit);
}

void TActiveGPOSMarkData::CopyReset() {
  // Both values are needed. If one is missing, the earlier copies stay, and ResetValues makes the
  // same test before using them.
  if (!fValueLeft || !fValueRight) return;
  fResetLeft->Assign(*fValueLeft);
  fResetRight->Assign(*fValueRight);
}

void TActiveGPOSMarkData::Init() {
  TActiveData::Init();
  Include(TMarkDataChange::mdcRebuildMarkListBox);
  Include(TMarkDataChange::mdcRebuildAnchorCombo);
  Include(TMarkDataChange::mdcAnchor);
  TGPOSXXXLookupSub* sub = SubTable();
  // The kind of subtable is settled before any group is bound, because SetGroupRight asks
  // PairedAnchorClass, which reads fPairs and fIsCursive.
  fPairs = nullptr;
  fIsCursive = false;
  fAnchorClass = nullptr;
  if (auto* mark = dynamic_cast<TGPOSMarkToXXXLookupSub*>(sub)) {
    fPairs = &mark->Pairs();
  } else if (auto* cursive = dynamic_cast<TGPOSCursiveLookupSub*>(sub)) {
    fIsCursive = true;
    fAnchorClass = cursive->AnchorClass();
  } else if (sub) {
    fIsCursive = true;
    fAnchorClass = fAnchorClasses ? fAnchorClasses->EntryExitClass() : nullptr;
  }
  // Dropping the old selection first makes the binding below count as a change, so the combo flags
  // are set even when the same class returns. SetGroupRight(nullptr) also clears fAnchorClass;
  // binding the first mark looks it up again.
  SetGlyphLeft(nullptr);
  SetGlyphRight(nullptr);
  SetGroupLeft(nullptr);
  SetGroupRight(nullptr);
  fValueLeft = fValueRight = nullptr;
  fInstanceAnchorLeft.reset();
  fInstanceAnchorRight.reset();
  fInstanceOutlineLeft.reset();
  fInstanceOutlineRight.reset();
  fComponentCount = 0;
  fComponentIndex = 0;
  if (sub) {
    // The left side is bound while no anchor class is known and so has no value yet. SetGroupRight
    // finds the class and rebuilds both sides, after which CopyReset can take the pair.
    if (sub->Bases().Count() > 0) SetGroupLeft(sub->Bases()[0]);
    if (sub->Marks().Count() > 0) SetGroupRight(sub->Marks()[0]);
  }
}

// The glyph returns to the first of the class even when the class is unchanged; only the group
// flags depend on a real change.
void TActiveGPOSMarkData::SetGroupLeft(TGlyphClass* aClass) {
  if (aClass != fGroupLeft) {
    fGroupLeft = aClass;
    Include(TMarkDataChange::mdcRebuildMarkComboLeft);
    Include(TMarkDataChange::mdcGroupLeft);
  }
  SetGlyphLeft(PrimaryGlyphOf(aClass));
}

void TActiveGPOSMarkData::SetGroupRight(TGlyphClass* aClass) {
  if (aClass != fGroupRight) {
    fGroupRight = aClass;
    Include(TMarkDataChange::mdcRebuildMarkComboRight);
    Include(TMarkDataChange::mdcGroupRight);
  }
  if (TGlyphContainer* glyph = PrimaryGlyphOf(aClass)) {
    // Forgetting the glyph first keeps SetGlyphRight from returning early when both classes start
    // with the same glyph. It then rebuilds under the new anchor class and refreshes the reset
    // copies.
    fGlyphRight = nullptr;
    SetAnchorClass(PairedAnchorClass(aClass));
    SetGlyphRight(glyph);
  } else {
    SetAnchorClass(nullptr);
    SetGlyphRight(nullptr);
  }
}

void TActiveGPOSMarkData::SetGlyphLeft(TGlyphContainer* aGlyph) {
  if (aGlyph == fGlyphLeft) return;
  fGlyphLeft = aGlyph;
  // The old component may not exist in the new glyph, so the index returns to 0 before the left
  // side looks up its anchor.
  fComponentIndex = 0;
  RebuildSide(true);
  CopyReset();
  Include(TMarkDataChange::mdcGlyphLeft);
  Include(TMarkDataChange::mdcRebuildComponentIndex);
}

void TActiveGPOSMarkData::SetGlyphRight(TGlyphContainer* aGlyph) {
  if (aGlyph == fGlyphRight) return;
  fGlyphRight = aGlyph;
  RebuildSide(false);
  CopyReset();
  Include(TMarkDataChange::mdcGlyphRight);
}

// Anchor sets are found by glyph and anchor class together, so a new class makes the instances of
// both sides stale.
void TActiveGPOSMarkData::SetAnchorClass(TAnchorClass* aClass) {
  fAnchorClass = aClass;
  RebuildSide(true);
  RebuildSide(false);
  Include(TMarkDataChange::mdcAnchor);
}

void TActiveGPOSMarkData::SetComponentIndex(int aIndex) {
  if (aIndex == fComponentIndex) return;
  // The index is stored as given, without a check against fComponentCount.
  fComponentIndex = aIndex;
  RebuildSide(true);
  CopyReset();
  Include(TMarkDataChange::mdcValueLeft);
}

void TActiveGPOSMarkData::ChangeAnchor(TAnchorClass* aClass) {
  if (fIsCursive) return;
  SetAnchorClass(aClass);
  // The state has already switched to aClass here; without pairs or a bound mark class only the
  // display changes and nothing is stored.
  if (!fPairs || !fGroupRight) return;
  if (!fPairs->UpdateAnchor(fGroupRight, aClass)) fPairs->ForceAnchor(fGroupRight, aClass);
}

void TActiveGPOSMarkData::ReinitAnchor() {
  if (fIsCursive || !fGroupRight) return;
  // Reads the pairing again without writing it, for use after the pairs have been changed
  // elsewhere.
  fAnchorClass = PairedAnchorClass(fGroupRight);
  RebuildSide(true);
  RebuildSide(false);
  Include(TMarkDataChange::mdcRebuildAnchorCombo);
  Include(TMarkDataChange::mdcAnchor);
}

void TActiveGPOSMarkData::UpdateTuple(TBaseLayer* aLayer) {
  // RebuildSide reads the layer through BaseLayer, so the base must store the new one first.
  // CopyReset then makes the values at this layer the ones to return to.
  TActiveData::UpdateTuple(aLayer);
  RebuildSide(true);
  RebuildSide(false);
  CopyReset();
}

void TActiveGPOSMarkData::AddLayer(TFontMaster* aMaster) {
  if (fAnchorClass && fLookupSub) {
    TGlyphAnchors& store = fLookupSub->FeatureSet()->Anchors();
    // Uses the same keys as RebuildSide: the left glyph with the selected component, the right
    // glyph as mark with component 0.
    const struct {
      TGlyphContainer* Glyph;
      bool Mark;
      int Component;
    } sides[] = {{fGlyphLeft, false, fComponentIndex}, {fGlyphRight, true, 0}};
    for (const auto& side : sides) {
      if (!side.Glyph) continue;
      // Only an anchor set that already exists receives the master's layer; a glyph without one is
      // passed over.
      if (TVarAnchorSet* set = store.FindAnchorSet(side.Glyph, fAnchorClass, side.Mark))
        set->AnchorsLayers().ForceMaster(aMaster, true)->Anchors().ForceAnchor(side.Component);
    }
  }
  // No CopyReset follows, so ResetValues still returns to the values taken before the layer was
  // added.
  RebuildSide(true);
  RebuildSide(false);
  Include(TMarkDataChange::mdcValueLeft);
  Include(TMarkDataChange::mdcValueRight);
}

void TActiveGPOSMarkData::DeleteLayer(TFontMaster* aMaster) {
  if (fAnchorClass && fLookupSub) {
    // An instance may borrow the very layer that is deleted below, so values and instances are let
    // go before the store is touched.
    fValueLeft = fValueRight = nullptr;
    fInstanceAnchorLeft.reset();
    fInstanceAnchorRight.reset();
    TGlyphAnchors& store = fLookupSub->FeatureSet()->Anchors();
    if (TVarAnchorSet* set = fGlyphLeft ? store.FindAnchorSet(fGlyphLeft, fAnchorClass, false) : nullptr)
      set->AnchorsLayers().DeleteMaster(aMaster);
    if (TVarAnchorSet* set = fGlyphRight ? store.FindAnchorSet(fGlyphRight, fAnchorClass, true) : nullptr)
      set->AnchorsLayers().DeleteMaster(aMaster);
  }
  RebuildSide(true);
  RebuildSide(false);
  Include(TMarkDataChange::mdcValueLeft);
  Include(TMarkDataChange::mdcValueRight);
}

// Writes directly when the shown anchor lies in a master's own layer; otherwise it creates or
// finds the current master's anchor and writes there. Without an anchor instance for the side
// nothing happens.
void TActiveGPOSMarkData::SetValueCoord(bool aLeft, int aX, int aY) {
  const std::unique_ptr<TVarAnchorLayerInstance>& instance = aLeft ? fInstanceAnchorLeft : fInstanceAnchorRight;
  if (!instance) return;
  const int16_t x = ClampInt16(aX), y = ClampInt16(aY);
  TOTGPOSAnchor* value = aLeft ? fValueLeft : fValueRight;
  if (value && IsOwnMasterLayer(instance.get())) {
    // Compared after clamping: with x already at 32767, a drag to 40000 at the same y changes
    // nothing and sets no flag.
    if (value->XCoord() == x && value->YCoord() == y) return;
    value->SetIsNULL(false);
    value->SetXCoord(x);
    value->SetYCoord(y);
    Include(aLeft ? TMarkDataChange::mdcValueLeft : TMarkDataChange::mdcValueRight);
    return;
  }
  TFontMaster* master = CurrentMaster();
  // An interpolated location has no master to store a value for, so the edit is dropped.
  if (!master) return;
  TOTGPOSAnchor* anchor = fLookupSub->FeatureSet()->Anchors().ForceAnchor(
      aLeft ? fGlyphLeft : fGlyphRight, fAnchorClass, !aLeft, aLeft ? fComponentIndex : 0, master);
  anchor->SetXCoord(x);
  anchor->SetYCoord(y);
  // The value still points at what the old instance showed, or at nothing; rebuilding makes it
  // follow the anchor just written.
  RebuildSide(aLeft);
  Include(aLeft ? TMarkDataChange::mdcValueLeft : TMarkDataChange::mdcValueRight);
}

void TActiveGPOSMarkData::SetValueLeftCoord(int aX, int aY) { SetValueCoord(true, aX, aY); }
void TActiveGPOSMarkData::SetValueRightCoord(int aX, int aY) { SetValueCoord(false, aX, aY); }

// Moves both anchors to the origin; this differs from making them null, and each side obeys the
// conditions of SetValueCoord.
void TActiveGPOSMarkData::ClearValues() {
  SetValueLeftCoord(0, 0);
  SetValueRightCoord(0, 0);
}

void TActiveGPOSMarkData::ResetValues() {
  if (!fValueLeft || !fValueRight) return;
  // An anchor made null is no longer shown from its master's layer (the
  // instance interpolates past it), so the master's own anchor is the one
  // reset where there is one.
  TFontMaster* master = CurrentMaster();
  TGlyphAnchors& store = fLookupSub->FeatureSet()->Anchors();
  // At a location without a master both lookups are skipped, and the shown anchors themselves
  // receive the reset values.
  TOTGPOSAnchor* left = master ? store.FindAnchor(fGlyphLeft, fAnchorClass, false, fComponentIndex, master) : nullptr;
  TOTGPOSAnchor* right = master ? store.FindAnchor(fGlyphRight, fAnchorClass, true, 0, master) : nullptr;
  (left ? left : fValueLeft)->Assign(*fResetLeft);
  (right ? right : fValueRight)->Assign(*fResetRight);
  RebuildSide(true);
  RebuildSide(false);
  Include(TMarkDataChange::mdcValueLeft);
  Include(TMarkDataChange::mdcValueRight);
}

void TActiveGPOSMarkData::AnchorAsNull(bool aLeft) {
  TOTGPOSAnchor* value = aLeft ? fValueLeft : fValueRight;
  // Only an anchor in a master's own layer can be made null; for an interpolated one the call does
  // nothing.
  if (!value || !IsOwnMasterLayer((aLeft ? fInstanceAnchorLeft : fInstanceAnchorRight).get())) return;
  value->SetIsNULL(true);
  RebuildSide(aLeft);
  Include(aLeft ? TMarkDataChange::mdcValueLeft : TMarkDataChange::mdcValueRight);
}

void TActiveGPOSMarkData::AnchorFirstAsNull() { AnchorAsNull(true); }
void TActiveGPOSMarkData::AnchorSecondAsNull() { AnchorAsNull(false); }

// Gives every glyph of the side's class the shown coordinates at the current master. On the left
// only the selected component is written. An interpolated location has no master and is left
// alone.
void TActiveGPOSMarkData::Same(bool aLeft) {
  TFontMaster* master = CurrentMaster();
  TOTGPOSAnchor* value = aLeft ? fValueLeft : fValueRight;
  TGlyphClass* group = aLeft ? fGroupLeft : fGroupRight;
  if (!master || !value || !group) return;
  // Copied before the loop, so the result does not depend on the shown anchor while ForceAnchor
  // works on the store.
  const int16_t x = value->XCoord(), y = value->YCoord();
  TGlyphAnchors& store = fLookupSub->FeatureSet()->Anchors();
  for (TGlyphContainer* glyph : group->Glyphs().Items()) {
    TOTGPOSAnchor* anchor = store.ForceAnchor(glyph, fAnchorClass, !aLeft, aLeft ? fComponentIndex : 0, master);
    anchor->SetXCoord(x);
    anchor->SetYCoord(y);
  }
  RebuildSide(aLeft);
  Include(aLeft ? TMarkDataChange::mdcValueLeft : TMarkDataChange::mdcValueRight);
}

void TActiveGPOSMarkData::SameFirst() { Same(true); }
void TActiveGPOSMarkData::SameSecond() { Same(false); }

void TActiveGPOSMarkData::AddBase(TGlyphClass* aClass) {
  // Requires a bound subtable of this kind; SubTable() is dereferenced untested, here and in
  // AddMark.
  SubTable()->Bases().Add(aClass);
  SetGroupLeft(aClass);
  Include(TMarkDataChange::mdcRebuildMarkListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGPOSMarkData::AddMark(TGlyphClass* aClass) {
  // A chosen anchor class is kept. Otherwise the first existing one is taken, and a new one is
  // created only when the list is empty.
  if (!fAnchorClass && fAnchorClasses) {
    if (fAnchorClasses->Count() > 0) {
      fAnchorClass = fAnchorClasses->Items(0);
    } else {
      fAnchorClass = fAnchorClasses->CreateUniqueClass();
      fAnchorClasses->RebuildIds();
    }
    Include(TMarkDataChange::mdcRebuildAnchorCombo);
    Include(TMarkDataChange::mdcAnchor);
    fComponentIndex = 0;
    Include(TMarkDataChange::mdcRebuildComponentIndex);
  }
  SubTable()->Marks().Add(aClass);
  // The pair must be stored before SetGroupRight, which looks the anchor class up through the
  // pairs and would otherwise not find the one meant for this mark.
  if (fPairs) fPairs->ForceAnchor(aClass, fAnchorClass);
  SetGroupRight(aClass);
  Include(TMarkDataChange::mdcRebuildMarkListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGPOSMarkData::RemoveMarkClass(TGlyphClass* aClass) {
  TAnchorClass* dropped = nullptr;
  if (fPairs) fPairs->RemoveByMark(aClass, dropped);
}

void TActiveGPOSMarkData::DeleteBase() {
  TGPOSXXXLookupSub* sub = SubTable();
  const int32_t index = sub && fGroupLeft ? sub->Bases().IndexOf(fGroupLeft) : -1;
  if (index < 0) return;
  sub->Bases().Delete(index);
  const int32_t count = sub->Bases().Count();
  // Selects the class that moved into the gap, or the new last one: deleting index 2 of three
  // leaves two, and min(2, 1) gives 1.
  SetGroupLeft(count == 0 ? nullptr : sub->Bases()[std::min(index, count - 1)]);
  Include(TMarkDataChange::mdcRebuildMarkListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGPOSMarkData::DeleteMark() {
  TGPOSXXXLookupSub* sub = SubTable();
  const int32_t index = sub && fGroupRight ? sub->Marks().IndexOf(fGroupRight) : -1;
  if (index < 0) return;
  // The pairing goes together with the list entry, while fGroupRight still names the class;
  // SetGroupRight below replaces that reference.
  RemoveMarkClass(fGroupRight);
  sub->Marks().Delete(index);
  const int32_t count = sub->Marks().Count();
  SetGroupRight(count == 0 ? nullptr : sub->Marks()[std::min(index, count - 1)]);
  Include(TMarkDataChange::mdcRebuildMarkListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGPOSMarkData::SelectionDelete() {
  TGPOSXXXLookupSub* sub = SubTable();
  if (sub && fSelectionPart != TSelectionPart::spNone) {
    const bool bases = fSelectionPart == TSelectionPart::spBase;
    TGlyphClassReferenceList& list = bases ? sub->Bases() : sub->Marks();
    for (TAbstractFeatureSetObject* object : fSelection) {
      auto* cls = dynamic_cast<TGlyphClass*>(object);
      // Looked up anew for each object, because every deletion shifts the entries behind it.
      // Objects that are not classes of this list are skipped.
      const int32_t index = cls ? list.IndexOf(cls) : -1;
      if (index < 0) continue;
      if (!bases) RemoveMarkClass(cls);
      list.Delete(index);
    }
    // The group of the affected side is unbound even when the class shown was not among those
    // deleted.
    if (bases)
      SetGroupLeft(nullptr);
    else
      SetGroupRight(nullptr);
  }
  // The selection is emptied even when no part was chosen or no subtable is bound, so its borrowed
  // pointers do not linger.
  fSelection.clear();
  Include(TMarkDataChange::mdcRebuildMarkListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

// Steps through the pairs with the right glyph moving fastest, then the mark class, the left glyph
// and the base class. With bases A and B of one glyph each and one mark class holding x and y, the
// order is A x, A y, B x, B y. At the last pair nothing changes.
void TActiveGPOSMarkData::SelectNext() {
  TGPOSXXXLookupSub* sub = SubTable();
  if (!sub || !fGroupLeft || !fGroupRight) return;
  const int32_t rg = GlyphIndexIn(fGroupRight, fGlyphRight), rc = sub->Marks().IndexOf(fGroupRight);
  const int32_t lg = GlyphIndexIn(fGroupLeft, fGlyphLeft), lc = sub->Bases().IndexOf(fGroupLeft);
  // For an empty class the index is -1 and the test reads -1 < -1, so the step goes on to the next
  // class.
  if (rg < fGroupRight->Glyphs().Count() - 1) {
    SetGlyphRight(fGroupRight->Glyphs()[rg + 1]);
  } else if (rc < sub->Marks().Count() - 1) {
    SetGroupRight(sub->Marks()[rc + 1]);
  } else if (lg < fGroupLeft->Glyphs().Count() - 1) {
    SetGlyphLeft(fGroupLeft->Glyphs()[lg + 1]);
    // Rebinding the first mark class also returns to its first glyph, which starts the inner cycle
    // again.
    SetGroupRight(sub->Marks()[0]);
  } else if (lc < sub->Bases().Count() - 1) {
    SetGroupLeft(sub->Bases()[lc + 1]);
    SetGroupRight(sub->Marks()[0]);
  }
}

// Runs the order of SelectNext backwards. Binding a class always selects its first glyph, so each
// step into a previous class is followed by a jump to its last glyph. At the first pair nothing
// changes.
void TActiveGPOSMarkData::SelectPrevious() {
  TGPOSXXXLookupSub* sub = SubTable();
  if (!sub || !fGroupLeft || !fGroupRight || sub->Marks().Count() == 0) return;
  const int32_t rg = GlyphIndexIn(fGroupRight, fGlyphRight), rc = sub->Marks().IndexOf(fGroupRight);
  const int32_t lg = GlyphIndexIn(fGroupLeft, fGlyphLeft), lc = sub->Bases().IndexOf(fGroupLeft);
  TGlyphClass* lastMark = sub->Marks()[sub->Marks().Count() - 1];
  if (rg > 0) {
    SetGlyphRight(fGroupRight->Glyphs()[rg - 1]);
  } else if (rc > 0) {
    SetGroupRight(sub->Marks()[rc - 1]);
    // fGroupRight already names the previous class here, because SetGroupRight has just replaced
    // it.
    SetGlyphRight(LastGlyph(fGroupRight));
  } else if (lg > 0) {
    SetGlyphLeft(fGroupLeft->Glyphs()[lg - 1]);
    SetGroupRight(lastMark);
    SetGlyphRight(LastGlyph(lastMark));
  } else if (lc > 0) {
    SetGroupLeft(sub->Bases()[lc - 1]);
    // Must follow SetGroupLeft, which would otherwise put the selection back on the first glyph of
    // the class.
    SetGlyphLeft(LastGlyph(fGroupLeft));
    SetGroupRight(lastMark);
    SetGlyphRight(LastGlyph(lastMark));
  }
}

std::string TActiveGPOSMarkData::SelectionToPreviewText() {
  // An attachment shows only with both glyphs, so one missing side gives an empty text; the base
  // is named before the mark.
  if (!fGlyphLeft || !fGlyphRight) return std::string();
  return "/" + fGlyphLeft->Name() + "/" + fGlyphRight->Name();
}

}  // namespace vc
