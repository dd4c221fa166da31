// What the font's change passes ask an outline about the glyphs it places:
// member changes, changed and changing dependencies, glyphs pending deletion
// and glyphs marked as searched for. The answers come from the placed glyphs
// (IComponentGlyph), which cache theirs in their states for the bracket.

#include <vector>

#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/glyph_layer_new.h"
#include "variation/font_master_reference_list.h"

namespace vc {

namespace {

// Calls aVisit with every linked placed glyph in element order; stops when
// it answers true.
template <class F>
bool AnyPlacedGlyph(TOutlineElements& aElements, const F& aVisit) {
  for (const TCompositeMember* m : aElements.OutlineComponents())
    if (IComponentGlyph* g = m->GetGlyph())
      if (aVisit(*g)) return true;
  return false;
}

}  // namespace

bool TOutlineElements::HasMemberChanges() const {
  auto& self = const_cast<TOutlineElements&>(*this);
  bool changed = false;
  AnyPlacedGlyph(self, [&](IComponentGlyph& g) {
    changed = g.HasMemberChanges() || changed;  // every glyph is asked
    return false;
  });
  return changed;
}

bool TOutlineElements::HasChangedDependancy() const {
  return AnyPlacedGlyph(const_cast<TOutlineElements&>(*this),
                        [](IComponentGlyph& g) { return g.HasChangedDependancy(); });
}

namespace {

// The layer stacks one question about changing dependencies has asked: each
// stack is asked once per question (its answer is a union of states, which
// asking again cannot change), so a glyph placed in many layers of many
// glyphs is not walked again for each of them. The first (outermost) call
// on a thread owns the walk and clears the marks at its end; the list keeps
// its room from question to question.
thread_local std::vector<TGlyphLayers*>* gChangingWalk = nullptr;

template <class F>
TGlyphContainerStates InChangingWalk(const F& aAsk) {
  if (gChangingWalk) return aAsk();
  thread_local std::vector<TGlyphLayers*> asked;
  asked.clear();
  gChangingWalk = &asked;
  struct TEnd {
    ~TEnd() {
      for (TGlyphLayers* layers : *gChangingWalk) layers->CheckingDependancy = false;
      gChangingWalk = nullptr;
    }
  } end;
  return aAsk();
}

}  // namespace

TGlyphContainerStates TOutlineElements::HasChangingDependancy() const {
  return InChangingWalk([this] {
    TGlyphContainerStates result;
    AnyPlacedGlyph(const_cast<TOutlineElements&>(*this), [&](IComponentGlyph& g) {
      result += g.States();
      TGlyphLayers* layers = g.Layers();
      if (layers && !layers->CheckingDependancy) {
        gChangingWalk->push_back(layers);
        layers->CheckingDependancy = true;
        result += layers->HasChangingDependancy();
      }
      return false;
    });
    return result;
  });
}

bool TOutlineElements::HasComponentsMarkedForDeletion() const {
  return AnyPlacedGlyph(const_cast<TOutlineElements&>(*this), [](IComponentGlyph& g) {
    return g.States().Contains(TGlyphContainerState::gsDeletePending);
  });
}

bool TOutlineElements::ContainsMarkedComponent() const {
  return AnyPlacedGlyph(const_cast<TOutlineElements&>(*this),
                        [](IComponentGlyph& g) { return g.Flags().Contains(TGlyphContainerFlag::gfUsedBy); });
}

namespace {

// Adds the font master of every master layer of the glyph, once each.
void AddMasterLayers(const IComponentGlyph& aGlyph, TFontMasterReferenceList& aMasters) {
  const TGlyphLayers* layers = aGlyph.Layers();
  if (!layers) return;
  for (int32_t i = 0; i < layers->Count(); ++i) {
    const TGlyphLayerNew* l = layers->Items(i);
    if (l->LayerKind() == TGlyphLayerKind::glkMaster && l->MasterRef()) aMasters.AddUnique(l->MasterRef());
  }
}

}  // namespace

bool TOutlineBase::NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers) const {
  bool taken = false;
  AnyPlacedGlyph(*fElements, [&](IComponentGlyph& g) {
    if (aAllMembers || g.States().Contains(TGlyphContainerState::gsDeletePending)) {
      AddMasterLayers(g, aMasters);
      taken = true;
    }
    return false;
  });
  return taken;
}

void TOutlineBase::CollectMasters(TFontMasterReferenceList& aFontMasters) const {
  AnyPlacedGlyph(*fElements, [&](IComponentGlyph& g) {
    AddMasterLayers(g, aFontMasters);
    return false;
  });
}

void TOutlineBase::DecomposeComponentsMarkedForDeletion() {
  TElementSelection marked;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    TOutlineComponent* c = fElements->Items(i)->AsComponent();
    IComponentGlyph* g = c ? c->Component().GetGlyph() : nullptr;
    if (g && g->States().Contains(TGlyphContainerState::gsDeletePending)) marked.AddSelection(i);
  }
  TElementSelection scratch;
  Decompose(marked, scratch);
}

bool TOutlineBase::HasMemberChanges() {
  if (!fElements->HasMemberChanges()) return false;
  Changed();
  return true;
}

}  // namespace vc

namespace vc {

void TGlyphLayerNew::SetHasMemberRemoveHinting() {
  using LS = TLayerState;
  if (States().Contains(LS::lsCustom)) return;
  DoStateChange({LS::lsCustom}, {});
  for (const TCompositeMember* m : Outline().Elements().OutlineComponents()) {
    IComponentGlyph* g = m->GetGlyph();
    TGlyphLayers* layers = g ? g->Layers() : nullptr;
    TGlyphLayerMaster* layer = layers ? layers->FindByLayer(GetBaseLayer()) : nullptr;
    if (!layer) continue;
    layer->SetHasMemberRemoveHinting();
    if (layer->States().Contains(LS::lsRemoveHinting) || layer->States().Contains(LS::lsHasMemberRemoveHinting))
      DoStateChange({LS::lsHasMemberRemoveHinting}, {});
  }
}

bool TGlyphLayers::HasMemberChanges() {
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphLayerNew* l = Items(i);
    if (l->States().Contains(TLayerState::lsOutlineChanged) || l->Outline().HasMemberChanges()) return true;
  }
  return false;
}

bool TGlyphLayers::HasChangedDependancy() {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Outline().HasChangedDependancy()) return true;
  return false;
}

TGlyphContainerStates TGlyphLayers::HasChangingDependancy() {
  return InChangingWalk([this] {
    TGlyphContainerStates result;
    for (int32_t i = 0; i < Count(); ++i) result += Items(i)->Outline().HasChangingDependancy();
    return result;
  });
}

void TGlyphLayers::DecomposeDecorationsMarkedForDeletion() {
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphLayerNew& layer = *Items(i);
    const TPathDecorations& decorations = layer.PathDecorations();
    for (int32_t k = 0; k < decorations.Count(); ++k) {
      IComponentGlyph* g = decorations[k]->Glyph;
      if (g && g->States().Contains(TGlyphContainerState::gsDeletePending)) {
        layer.ApplyPathDecorations();
        break;
      }
    }
  }
}

bool TGlyphLayers::HasDecorationsMarkedForDeletion() const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TPathDecorations& decorations = Items(i)->PathDecorations();
    for (int32_t k = 0; k < decorations.Count(); ++k) {
      IComponentGlyph* g = decorations[k]->Glyph;
      if (g && g->States().Contains(TGlyphContainerState::gsDeletePending)) return true;
    }
  }
  return false;
}

void TGlyphLayers::SetHasMemberRemoveHinting() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetHasMemberRemoveHinting();
}

}  // namespace vc
