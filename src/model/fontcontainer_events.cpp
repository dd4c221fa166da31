// Update brackets, change flags, derived-data passes and the dispatch of
// change events of the font container; the listener list and its calls.

#include <algorithm>
#include <exception>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyph_dependants.h"
#include "model/uni_var_sequences.h"
#include "outline/basic_expression.h"
#include "outline/composite_auto_positioning.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/parallel_for.h"
#include "runtime/threading_threadlist.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {

using GS = TGlyphContainerState;

// The boxes of composite layers measured on worker threads as a
// linked-metrics pass starts. A layer qualifies when its formulas are what
// reads its boxes in the pass and nothing the pass does can move what it
// measures before then: every glyph it places is drawn from contours only,
// at a layer of its own at the same location, and follows no formula (so
// the pass neither moves it nor the components placing it). The composite
// itself only moves by its own formulas, after it took the boxes.
struct TMeasuredLinkedBoxes {
  struct TEntry {
    TBaseGlyphLayer* Layer = nullptr;
    double Angle = 0;  // the layer's italic angle, in degrees
    bool WantsMember = false;
    bool Measured = false;
    TBoundingRects Boxes;
    TDoubleRect MemberBox{};
    const IComponentGlyph* Glyph = nullptr;  // of a placed layer
  };
  std::vector<TEntry> Entries;
  std::unordered_map<const TGlyphContainer*, std::pair<size_t, size_t>> ByGlyph;
  // The layers that base() reads for those composites (their first
  // components' glyphs at their locations), which the pass leaves alone,
  // by glyph: taken as their glyph's boxes are marked stale, like the
  // composites' own.
  std::vector<TEntry> Placed;
  std::unordered_map<const IComponentGlyph*, std::pair<size_t, size_t>> PlacedByGlyph;
  // By the glyph's position in the pass's list: 1 for a glyph seen to have
  // no component in any layer (0 when not looked at), which then depends on
  // no glyph for the pass.
  std::vector<uint8_t> PlacesNone;
};

// ---------------------------------------------------------------- TFontContainerEventManager

TFontContainerEventManager::~TFontContainerEventManager() {
  CheckCondition(fListeners.empty(), "Not all listeners of TFontContainerEventManager have unregistered!");
}

void TFontContainerEventManager::AddListener(const IFontContainerEventListenerPtr& aListener) {
  if (aListener) fListeners.push_back(aListener);
}

void TFontContainerEventManager::RemoveListener(const IFontContainerEventListener* aListener) {
  auto it = std::find_if(fListeners.begin(), fListeners.end(), [&](const auto& l) { return l.get() == aListener; });
  if (it != fListeners.end()) fListeners.erase(it);
}

template <class F>
void TFontContainerEventManager::CallListeners(const F& aCall) {
  // A snapshot, so that listeners may register or remove listeners during
  // their call; one removed meanwhile is not called. Each call holds its own
  // reference to its listener.
  const std::vector<IFontContainerEventListenerPtr> snapshot = fListeners;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const IFontContainerEventListenerPtr& listener = *it;
    if (std::find(fListeners.begin(), fListeners.end(), listener) == fListeners.end()) continue;
    aCall(*listener);
  }
}

void TFontContainerEventManager::BeginDispatch() {
  if (fUpdateCount++ != 0) return;
  if (!fListeners.empty()) CheckCondition(IsMainThread(), "Dispatching must be performed in main thread context!");
  CallListeners([this](IFontContainerEventListener& l) { l.BeginDispatch(*this); });
}

void TFontContainerEventManager::EndDispatch() {
  if (!CheckCondition(fUpdateCount > 0, "Begin-End Dispatch out of order!")) return;
  if (--fUpdateCount != 0) return;
  if (!fListeners.empty()) CheckCondition(IsMainThread(), "Dispatching must be performed in main thread context!");
  CallListeners([this](IFontContainerEventListener& l) { l.EndDispatch(*this); });
}

template <class F>
void TFontContainerEventManager::Dispatch(const char* aTrace, const F& aCall) {
  LogInfo(aTrace);
  BeginDispatch();
  try {
    CallListeners(aCall);
  } catch (...) {
    EndDispatch();
    throw;
  }
  EndDispatch();
}

void TFontContainerEventManager::DispatchFontChanged(TFontChangeStates aStates) {
  Dispatch("DispatchFontChanged", [&](IFontContainerEventListener& l) { l.FontChanged(*this, aStates); });
}

void TFontContainerEventManager::DispatchGlyphsInserted(const TGlyphListEx& aGlyphs) {
  Dispatch("DispatchGlyphsInserted", [&](IFontContainerEventListener& l) { l.GlyphsInserted(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphsChanged(const TGlyphListEx& aGlyphs) {
  Dispatch("DispatchGlyphsChanged", [&](IFontContainerEventListener& l) { l.GlyphsChanged(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphsDeleted(const TGlyphListEx& aGlyphs) {
  Dispatch("DispatchGlyphsDeleted", [&](IFontContainerEventListener& l) { l.GlyphsDeleted(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphPropertiesChanged(const TGlyphListEx& aGlyphs) {
  Dispatch("DispatchGlyphPropertiesChanged",
           [&](IFontContainerEventListener& l) { l.GlyphPropertiesChanged(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphOutlineSelectionChanged(const TGlyphListEx& aGlyphs) {
  Dispatch("DispatchGlyphOutlineSelectionChanged",
           [&](IFontContainerEventListener& l) { l.GlyphOutlineSelectionChanged(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphSyncSelection() {
  Dispatch("DispatchGlyphSyncSelection", [&](IFontContainerEventListener& l) { l.GlyphSyncSelection(*this); });
}

// ---------------------------------------------------------------- brackets

void TFontContainer::AddListener(const IFontContainerEventListenerPtr& aListener) { fEvents->AddListener(aListener); }

void TFontContainer::RemoveListener(const IFontContainerEventListener* aListener) {
  fEvents->RemoveListener(aListener);
}

void TFontContainer::BeginUpdate() {
  if (fUpdateCount == 0) {
    fDeletedGlyphList = std::make_unique<TGlyphListEx>(true);
    fDeletedCharacters = std::make_unique<TCharacterList>(this);
  }
  ++fUpdateCount;
  fIsUpdating = true;
}

void TFontContainer::EndUpdate(bool aDispatch) {
  if (fUpdateCount > 0) --fUpdateCount;
  if (fUpdateCount > 0) return;

  // The lists of this bracket; a listener that opens a bracket of its own
  // gets new ones. An end without an open bracket works on empty lists.
  std::unique_ptr<TGlyphListEx> deletedGlyphs = std::move(fDeletedGlyphList);
  std::unique_ptr<TCharacterList> deletedCharacters = std::move(fDeletedCharacters);
  if (!deletedGlyphs) deletedGlyphs = std::make_unique<TGlyphListEx>(true);
  if (!deletedCharacters) deletedCharacters = std::make_unique<TCharacterList>(this);

  std::exception_ptr error;
  try {
    RemoveDeletePendingGlyphs(*deletedGlyphs);
    UpdateIndexes();
    FlushDueVariations();
    if (aDispatch) {
      fEvents->BeginDispatch();
      try {
        DispatchChanges(*deletedGlyphs);
      } catch (...) {
        fEvents->EndDispatch();
        throw;
      }
      fEvents->EndDispatch();
    }
  } catch (...) {
    error = std::current_exception();
  }
  // What the passes of the dispatch invalidated late, and after a failure
  // what the bracket left due.
  FlushDueVariations();
  // Also after a failure: the font must not stay updating, and the deleted
  // glyphs and characters must be freed.
  ResetGlyphStates();
  TGarbageCollector::Collect(std::move(deletedCharacters));
  TGarbageCollector::Collect(std::move(deletedGlyphs));
  fIsUpdating = fUpdateCount > 0;
  if (error) std::rethrow_exception(error);
}

void TFontContainer::RemoveDeletePendingGlyphs(TGlyphListEx& aDeleted) {
  auto pending = [](const TGlyphContainer* g) { return g->States().Contains(GS::gsDeletePending); };
  // A glyph marked for deletion entered that state: it is among the touched
  // ones unless every glyph counts as touched.
  const std::vector<TGlyphContainer*>& marked = NarrowBracketEnd() ? fTouched : fItems;
  if (std::none_of(marked.begin(), marked.end(), pending)) return;
  // Characters, sequences and layout items left on a removed glyph would
  // point at a freed glyph.
  DeleteMarkedGlyphs();
  // Nothing that stays may keep pointing at a glyph that goes.
  for (TGlyphContainer* glyph : fItems)
    if (!pending(glyph)) {
      ReleasePendingGlyphs(*glyph);
      glyph->RemoveDeletedGlyphsFromColor();
    }
  // From the last glyph to the first, as the deleted list reports them.
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
    if (pending(*it)) aDeleted.Add(*it);
  // The name snapshot must not answer with a glyph that is about to be freed.
  fGlyphNameSearcher2.RemoveIf(pending);
  std::erase_if(fItems, pending);
  ListChanged();
  fDirtyGlyphIndexes = true;
}

namespace {

bool PlacesPendingGlyph(const TOutlineElement& aElement) {
  const TOutlineComponent* c = aElement.AsComponent();
  IComponentGlyph* g = c ? c->Component().GetGlyph() : nullptr;
  return g && g->States().Contains(GS::gsDeletePending);
}

void DecomposePendingComponents(TOutlineBase& aOutline) {
  TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = elements.Count() - 1; i >= 0; --i) {
    if (!PlacesPendingGlyph(*elements[i])) continue;
    try {
      elements.DecomposeElement(i);
    } catch (const Exception&) {
      // The component could not be drawn here (a location that needs
      // interpolation, decorations): it is dropped, as it was removed first.
    }
  }
}

}  // namespace

void TFontContainer::ReleasePendingGlyphs(TGlyphContainer& aGlyph) {
  TGlyphLayers& layers = *aGlyph.Layers();
  bool changed = false;
  for (int32_t i = 0; i < layers.Count(); ++i) {
    TGlyphLayerNew* layer = layers[i];
    for (TGlyphLayerNew* l : {layer, static_cast<TGlyphLayerNew*>(layer->BackgroundIfExists())}) {
      if (!l) continue;
      TOutlineElements& elements = l->Outline().Elements();
      for (int32_t k = 0; k < elements.Count(); ++k)
        if (PlacesPendingGlyph(*elements[k])) {
          DecomposePendingComponents(l->Outline());
          changed = true;
          break;
        }
    }
    const TPathDecorations& decorations = layer->PathDecorations();
    for (int32_t k = 0; k < decorations.Count(); ++k) {
      TPathDecoration* d = decorations[k];
      if (d->Glyph && d->Glyph->States().Contains(GS::gsDeletePending)) {
        d->SetGlyphName(d->GlyphName());
        d->Glyph = nullptr;
      }
    }
  }
  if (changed) layers.InvalidateInstance();
}

bool TFontContainer::DecorationsOfChangedGlyphs(TGlyphLayers& aLayers) {
  for (int32_t i = 0; i < aLayers.Count(); ++i) {
    const TPathDecorations& decorations = aLayers[i]->PathDecorations();
    for (int32_t k = 0; k < decorations.Count(); ++k)
      if (decorations[k]->Glyph && decorations[k]->Glyph->States().Contains(GS::gsOutlineChanged)) return true;
  }
  return false;
}

namespace {

// Glyphs per chunk of the worker threads' building of element lists.
constexpr size_t kOutlineListChunk = 256;

// The font whose end-of-update passes run after the element lists of all
// its glyphs' layers were built, with no element list changed since; set
// for the time of those passes.
thread_local const TFontContainer* tListsBuiltFor = nullptr;

class TListsBuiltScope {
public:
  explicit TListsBuiltScope(const TFontContainer* aFont) : fPrevious(tListsBuiltFor) { tListsBuiltFor = aFont; }
  ~TListsBuiltScope() { tListsBuiltFor = fPrevious; }
  TListsBuiltScope(const TListsBuiltScope&) = delete;
  TListsBuiltScope& operator=(const TListsBuiltScope&) = delete;

private:
  const TFontContainer* fPrevious;
};

using GF = TGlyphContainerFlag;

// The flags the member-flag pass sets afresh.
TGlyphContainerFlags MemberFlags() { return {GF::gfIsCompositeGlyphMember, GF::gfIsColorGlyphMember, GF::gfUVS}; }

// Sets the member flags (cleared before) of the glyphs each glyph's main
// outline and colour layers place and of the glyphs of variation
// sequences; aAlso(glyph) runs in the same sweep after each glyph's part.
// The glyphs marked in aPlain (by position, when given) place nothing and
// have no path decorations: they are passed over.
template <class F>
void SetMemberFlags(const std::vector<TGlyphContainer*>& aGlyphs, const std::vector<uint8_t>* aPlain,
                    TUniVarSequences& aSequences, const F& aAlso) {
  for (size_t i = 0; i < aGlyphs.size(); ++i) {
    if (aPlain && (*aPlain)[i]) continue;
    aGlyphs[i]->UpdateGlyphMemberFlags();
    aAlso(*aGlyphs[i]);
  }
  for (int32_t i = 0; i < aSequences.Count(); ++i)
    if (TGlyphContainer* glyph = aSequences.Items(i).Glyph) glyph->DoFlagChange({GF::gfUVS}, {});
}

}  // namespace

void TFontContainer::DispatchChanges(const TGlyphListEx& aDeleted) {
  if (!aDeleted.IsEmpty()) fEvents->DispatchGlyphsDeleted(aDeleted);

  TGlyphListEx inserted(false), changed(false), properties(false), selection(false);
  using LS = TLayerState;

  // A font-wide change reaches glyphs that no state names.
  if (fHaveOptionsChanged || fHaveSettingsChanged || fHaveGlyphIndexesChanged || fHaveEncodingChanged ||
      fHaveOpenTypeFeaturesChanged || fHaveValidationChanged || fHaveMastersChanged || fHaveAxesChanged ||
      !aDeleted.IsEmpty() || fMemberFlagsDueAll)
    TouchEverything();
  // Narrow: only the glyphs touched in the bracket and the glyphs placing
  // them (directly or through others) can have states or member changes;
  // the others are left as the full walk would leave them.
  bool narrow = NarrowBracketEnd();
  std::vector<TGlyphContainer*> visit;
  if (narrow) {
    IndexTouchedGlyphs();
    visit = TouchedDependants(false);
  }
  const std::vector<TGlyphContainer*>* glyphs = narrow ? &visit : &fItems;

  bool usage = !aDeleted.IsEmpty() || fHaveEncodingChanged || fHaveValidationChanged || fHaveOpenTypeFeaturesChanged ||
               fMemberFlagsDueAll;
  bool attach = !aDeleted.IsEmpty() || fHaveOpenTypeFeaturesChanged;
  for (TGlyphContainer* glyph : *glyphs) {
    const TGlyphContainerStates states = glyph->States();
    if (states.Contains(GS::gsNew)) usage = true;
    if (states.Contains(GS::gsPropertyChanged) || states.Contains(GS::gsAnchorChanged)) usage = attach = true;
    if (glyph->Layers()->CalcCombinedStates().Contains(LS::lsOutlineChanged)) usage = attach = true;
  }
  // By glyph position, seen as the element lists are built: 1 for a glyph
  // with no component and no path decoration in any layer and no colour
  // glyph, whose layers the sweeps below need not ask about placed glyphs.
  std::vector<uint8_t> plain;
  if (usage && narrow) {
    // The touched glyphs bind the decorations they name (as the member-flag
    // sweep does), which may add to what they place; then the member flags
    // of every glyph placed before or now are set afresh by the glyphs
    // placing them.
    // Also those due from brackets that did not dispatch.
    const std::vector<TGlyphContainer*> touched = fTouched;
    for (TGlyphContainer* glyph : touched) glyph->UpdateGlyphMemberFlags();
    fTouchedIndexed = 0;
    IndexTouchedGlyphs();
    const std::vector<TGlyphContainer*> memberAffected = std::move(fMemberFlagsDue);
    fMemberFlagsDue.clear();
    std::unordered_set<TGlyphContainer*> placers(touched.begin(), touched.end());
    const TGlyphContainerFlags memberFlags = MemberFlags();
    for (TGlyphContainer* glyph : memberAffected) {
      glyph->DoFlagChange({}, memberFlags);
      if (auto found = fDependants->UsedBy.find(glyph); found != fDependants->UsedBy.end())
        placers.insert(found->second.begin(), found->second.end());
    }
    std::vector<TGlyphContainer*> setters(placers.begin(), placers.end());
    std::sort(setters.begin(), setters.end(),
              [](const TGlyphContainer* a, const TGlyphContainer* b) { return a->GlyphIndex() < b->GlyphIndex(); });
    for (TGlyphContainer* glyph : setters) glyph->UpdateGlyphMemberFlags();
    if (!memberAffected.empty())
      for (int32_t i = 0; i < fUniVarSequences->Count(); ++i)
        if (TGlyphContainer* glyph = fUniVarSequences->Items(i).Glyph) glyph->DoFlagChange({GF::gfUVS}, {});
    for (TGlyphContainer* glyph : visit) glyph->Layers()->HasChangedDependancy();
  } else if (usage) {
    fMemberFlagsDue.clear();
    fMemberFlagsDueAll = false;
    // On worker threads, each glyph on its own: the element lists
    // (contours, components) of every layer's outline, which the passes
    // below read for each glyph, built as their first reader would build
    // them, and the member flags cleared for the sweep that sets them.
    const TGlyphContainerFlags memberFlags = MemberFlags();
    plain.assign(fItems.size(), 0);
    ParallelForEachIndex(fItems.size(), kOutlineListChunk, SIZE_MAX, [&](size_t aIndex) {
      TGlyphContainer* glyph = fItems[aIndex];
      glyph->DoFlagChange({}, memberFlags);
      TGlyphLayers& layers = *glyph->Layers();
      bool isPlain = glyph->ColorGlyphs().Count() == 0;
      for (int32_t i = 0; i < layers.Count(); ++i) {
        TGlyphLayerNew* layer = layers.Items(i);
        TOutlineElements& elements = layer->Outline().Elements();
        elements.OutlineContours();
        isPlain = isPlain && elements.OutlineComponents().Count() == 0 && layer->PathDecorations().Count() == 0;
      }
      plain[aIndex] = isPlain;
    });
    // One sweep sets the member flags and asks whether a placed glyph
    // changed (answered once per glyph and kept in the states of the glyphs
    // asked): neither reads what the other writes. A plain glyph flags
    // nothing and places nothing to ask about.
    SetMemberFlags(fItems, &plain, *fUniVarSequences,
                   [](TGlyphContainer& aGlyph) { aGlyph.Layers()->HasChangedDependancy(); });
  }
  if (attach) {
    // Positioning changes glyph states: it runs as if inside a bracket.
    const TListsBuiltScope lists(usage && !narrow ? this : nullptr);
    ++fUpdateCount;
    try {
      if (narrow) ProcessTouchedAutoAttach();
      else ProcessAutoAttach();
    } catch (...) {
      --fUpdateCount;
      throw;
    }
    --fUpdateCount;
    // Positioning may change outlines: what was seen of them is not known
    // to hold any more.
    if (tListsBuiltFor != this) plain.clear();
  }
  // What the passes touched, and what places it; every glyph when they
  // could not keep to the touched ones.
  if (narrow && !NarrowBracketEnd()) {
    narrow = false;
    glyphs = &fItems;
  }
  if (narrow) {
    IndexTouchedGlyphs();
    visit = TouchedDependants(false);
  }
  fLastVisitCount = glyphs->size();

  for (size_t index = 0; index < glyphs->size(); ++index) {
    TGlyphContainer* glyph = (*glyphs)[index];
    TGlyphLayers& layers = *glyph->Layers();
    bool member = false;
    // A plain glyph's layers place no glyph and have no decoration.
    if (plain.empty() || !plain[index]) {
      for (int32_t i = 0; i < layers.Count(); ++i)
        member = layers[i]->Outline().HasMemberChanges() || member;
      member = member || DecorationsOfChangedGlyphs(layers);
    }
    const TLayerStates layerStates = layers.CalcCombinedStates();
    const TGlyphContainerStates states = glyph->States();
    if (states.Contains(GS::gsNew)) {
      inserted.Add(glyph);
    } else {
      if (member || layerStates.Contains(LS::lsOutlineChanged)) {
        glyph->fStates.Include(GS::gsOutlineChanged);
        glyph->NoteTouched();
        layers.InvalidateInstance();
        changed.Add(glyph);
      } else if (states.Contains(GS::gsAnchorChanged)) {
        changed.Add(glyph);
      }
      if (states.Contains(GS::gsPropertyChanged) || states.Contains(GS::gsTagChanged)) properties.Add(glyph);
    }
    if (layerStates.Contains(LS::lsSelectionChanged) || states.Contains(GS::gsAnchorSelectionChanged))
      selection.Add(glyph);
  }
  // A full walk (re)builds the index the next bracket's end narrows with.
  if (!narrow && usage && (!fDependants || !fDependants->Valid)) RebuildDependants();

  TFontChangeStates fontStates;
  using FS = TFontChangeState;
  if (fHaveOptionsChanged) fontStates.Include(FS::fsOptions);
  if (fHaveSettingsChanged) fontStates.Include(FS::fsSettings);
  if (fHaveGlyphIndexesChanged) fontStates.Include(FS::fsIndexes);
  if (fHaveEncodingChanged) fontStates.Include(FS::fsEncoding);
  if (fHaveOpenTypeFeaturesChanged) fontStates.Include(FS::fsOpenTypeFeatures);
  if (fHaveValidationChanged) fontStates.Include(FS::fsValidation);
  if (fHaveMastersChanged) fontStates += {FS::fsMasters, FS::fsSettings};
  if (fHaveAxesChanged) fontStates += {FS::fsAxes, FS::fsSettings};
  if (!fontStates.Empty()) fEvents->DispatchFontChanged(fontStates);
  fHaveOptionsChanged = fHaveSettingsChanged = fHaveGlyphIndexesChanged = fHaveEncodingChanged = false;
  fHaveOpenTypeFeaturesChanged = fHaveValidationChanged = fHaveMastersChanged = fHaveAxesChanged = false;

  if (!inserted.IsEmpty()) fEvents->DispatchGlyphsInserted(inserted);
  if (!changed.IsEmpty()) fEvents->DispatchGlyphsChanged(changed);
  if (!properties.IsEmpty()) fEvents->DispatchGlyphPropertiesChanged(properties);
  if (!selection.IsEmpty()) fEvents->DispatchGlyphOutlineSelectionChanged(selection);
  if (fHaveGlyphSelectionChanged) {
    fEvents->DispatchGlyphSyncSelection();
    fHaveGlyphSelectionChanged = false;
  }
}

// ---------------------------------------------------------------- notifications

void TFontContainer::OpenTypeFeaturesChanged() {
  fHaveOpenTypeFeaturesChanged = true;
  AxesChanged();
}

void TFontContainer::AxesChanged() {
  fHaveAxesChanged = true;
  InvalidateVariations();
  UpdateAxesValues();
}

void TFontContainer::MastersChanged() {
  fHaveMastersChanged = true;
  fLayerInstance.SetLayer(fFontMasters->DefaultMaster());
  InvalidateVariations();
  UpdateAxesValues();
}

void TFontContainer::MastersLocationChanged() {
  InvalidateVariations();
  UpdateAxesValues();
}

void TFontContainer::InvalidateVariations() {
  fFontMasters->InvalidateInstance();
  if (fUpdateCount > 0 && fVariationsWalked) {
    fVariationsDue = true;
    return;
  }
  InvalidateGlyphVariations();
  fVariationsWalked = fUpdateCount > 0;
}

void TFontContainer::InvalidateGlyphVariations() {
  for (TGlyphContainer* glyph : fItems) {
    glyph->Layers()->InvalidateInstance();
    glyph->Layers()->InvalidateCompatibility();
  }
}

void TFontContainer::FlushDueVariations() {
  if (fVariationsDue) InvalidateGlyphVariations();
  fVariationsWalked = fVariationsDue = false;
}

void TFontContainer::ClearValidationIssues() {
  fHaveValidationChanged = true;
  for (TGlyphContainer* glyph : fItems) glyph->SetHasValidationIssues(false);
}

void TFontContainer::GlyphIndexesChanged() {
  fDirtyGlyphIndexes = true;
  fHaveGlyphIndexesChanged = true;
  if (fUpdateCount > 0) return;
  UpdateIndexes();
  const TGlyphListEx none(false);
  fEvents->BeginDispatch();
  try {
    DispatchChanges(none);
  } catch (...) {
    fEvents->EndDispatch();
    FlushDueVariations();
    throw;
  }
  fEvents->EndDispatch();
  FlushDueVariations();
}

// ---------------------------------------------------------------- derived data

void TFontContainer::ProcessAutoAttach() { ProcessAutoAttachOf(nullptr); }

void TFontContainer::ProcessTouchedAutoAttach() {
  if (fIsReadOnly) return;
  // Positioning reads anchors, kerning and names across the font: with a
  // glyph to position, every glyph takes part.
  const bool anyAutoAttach =
      std::any_of(fItems.begin(), fItems.end(), [](const TGlyphContainer* g) { return g->AutoAttach(); });
  if (anyAutoAttach || !NarrowBracketEnd()) {
    TouchEverything();
    ProcessAutoAttachOf(nullptr);
    return;
  }
  // The linked metrics can change only for the glyphs touched, the glyphs
  // placing them and the glyphs whose formulas name them, and so on.
  IndexTouchedGlyphs();
  const std::vector<TGlyphContainer*> glyphs = TouchedDependants(true);
  ProcessAutoAttachOf(&glyphs);
}

void TFontContainer::ProcessAutoAttachOf(const std::vector<TGlyphContainer*>* aGlyphs) {
  if (fIsReadOnly) return;
  // Anchors inherited in the last pass become "was inherited"; locks and
  // used-by marks of that pass go.
  fFeatureSet->Anchors().ClearInternalFlags();
  // Layers of a glyph and glyphs alike share formula texts: each text is
  // scanned once for both passes.
  const TScannedExpressionCache scannedFormulas;
  if (aGlyphs) {
    // None of them is auto-attached (ProcessTouchedAutoAttach).
    for (TGlyphContainer* glyph : *aGlyphs)
      glyph->DoStateChange({GS::gsChanging}, {GS::gsAutoAttachProcessed, GS::gsProcessedLinkedMetrics});
    if (fAutoUpdateLinkedMetrics) ProcessLinkedMetricsOf(*aGlyphs, false);
    return;
  }
  bool anyAutoAttach = false;
  for (TGlyphContainer* glyph : fItems) {
    glyph->DoStateChange({GS::gsChanging}, {GS::gsAutoAttachProcessed, GS::gsProcessedLinkedMetrics});
    anyAutoAttach = anyAutoAttach || glyph->AutoAttach();
  }
  // The positioning looks glyphs up by name in a snapshot of the names;
  // without a glyph to position the snapshot (a pass over every name after
  // a rename) is not needed.
  if (anyAutoAttach) {
    // The positioning may change outlines.
    tListsBuiltFor = nullptr;
    BeginFastGlyphNameSearch();
    try {
      // Many composites join the same pairs: each is shaped once a pass.
      const TPairKernPass kernPass;
      for (TGlyphContainer* glyph : fItems)
        if (glyph->AutoAttach()) glyph->DoPositionGlyphMembers();
    } catch (...) {
      EndFastGlyphNameSearch();
      throw;
    }
    EndFastGlyphNameSearch();
  }
  if (fAutoUpdateLinkedMetrics) ProcessLinkedMetrics();
}

namespace {

// Below this many qualifying layers the boxes are measured where they are
// read, as without the pass's measuring.
constexpr size_t kMinMeasuredLinkedLayers = 256;

// Placed composites are looked through this many levels deep; a deeper
// nesting (or a cycle) leaves the layer to be measured where it is read.
constexpr int32_t kMaxFixedNesting = 8;

// The placed glyph's layer at aBase when the pass leaves it untouched: a
// layer of its own with no formula, drawn from contours (none stroked) and
// from components placing such layers in turn, at their own locations.
bool FixedPlacedLayer(IComponentGlyph* aGlyph, const TGlyphLayers* aOwner, TBaseLayer* aBase, int32_t aNesting = 0) {
  TGlyphLayers* layers = aGlyph->Layers();
  if (!layers || layers == aOwner) return false;
  TGlyphLayerMaster* placed = aBase ? layers->FindByLayer(aBase) : layers->DefaultMaster();
  if (!placed || placed->HasPathDecorations() || placed->Metrics().HasAnyFormula()) return false;
  TOutlineElements& elements = placed->Outline().Elements();
  TBaseLayer* innerBase = nullptr;
  bool innerBaseKnown = false;
  for (const auto& e : elements) {
    if (TOutlineComponent* c = e->AsComponent()) {
      IComponentGlyph* inner = c->Component().GetGlyph();
      if (!inner) continue;  // draws nothing
      if (aNesting + 1 >= kMaxFixedNesting || c->Component().HasSmartCoordinates()) return false;
      if (!innerBaseKnown) {
        // The location its components are drawn at, as they ask for it.
        try {
          innerBase = elements.GetBaseLayer();
        } catch (const Exception&) {
          return false;
        }
        innerBaseKnown = true;
      }
      if (!FixedPlacedLayer(inner, aOwner, innerBase, aNesting + 1)) return false;
    } else if (!e->AsPath() || e->IsStroked()) {
      return false;
    }
  }
  elements.OutlineContours();  // the lists are built here, not on the workers
  elements.OutlineComponents();
  return true;
}

// Some formula of the metrics calls base() (whose member box is preset).
bool CallsBase(const TOutlineMetrics& aMetrics) {
  for (int32_t index = 0; index < 6; ++index)
    if (aMetrics.ActiveExpression(static_cast<TOutlineMetrics::TMetric>(index)).find("base") != std::string::npos) return true;
  return false;
}

// A layer of a glyph that qualifies for measuring, and the layer base()
// reads for it when the pass leaves that one alone.
struct TLinkedCandidate {
  TMeasuredLinkedBoxes::TEntry Entry;
  TGlyphLayerMaster* Placed = nullptr;
  IComponentGlyph* PlacedGlyph = nullptr;
};

// The layers of aGlyph that qualify, in layer order, appended to aOut;
// aPlacesNone is set when no layer of the glyph has a component. Only reads
// the font once the element lists of every layer are built.
void CollectLinkedCandidates(TGlyphContainer& aGlyph, std::vector<TLinkedCandidate>& aOut, uint8_t& aPlacesNone) {
  if (!aGlyph.States().Contains(GS::gsChanging) || aGlyph.States().Contains(GS::gsProcessedLinkedMetrics)) return;
  TGlyphLayers* layers = aGlyph.Layers();
  bool placesNone = true;
  for (int32_t i = 0; i < layers->Count(); ++i) {
    TGlyphLayerNew* layer = layers->Items(i);
    TOutlineBase& outline = layer->Outline();
    TOutlineElements& elements = outline.Elements();
    // Pure questions, the one that rules out most layers (no component)
    // first.
    if (elements.OutlineComponents().Count() == 0) continue;
    placesNone = false;
    if (outline.Parent() != layer || layer->GlyphLoading() ||
        layer->HasPathDecorations() || !layer->Metrics().HasAnyFormula())
      continue;
    elements.OutlineContours();
    TBaseLayer* base = layer->GetBaseLayer();
    bool fixed = true;
    for (const auto& e : elements) {
      if (TOutlineComponent* c = e->AsComponent()) {
        IComponentGlyph* placed = c->Component().GetGlyph();
        if (placed && (c->Component().HasSmartCoordinates() || !FixedPlacedLayer(placed, layers, base))) fixed = false;
      } else if (!e->AsPath() || e->IsStroked()) {
        fixed = false;
      }
      if (!fixed) break;
    }
    if (!fixed) continue;
    TLinkedCandidate& candidate = aOut.emplace_back();
    TMeasuredLinkedBoxes::TEntry& entry = candidate.Entry;
    entry.Layer = layer;
    entry.Angle = layer->ItalicAngle();
    TOutlineComponent* firstComponent = elements.Items(0)->AsComponent();
    entry.WantsMember = firstComponent && CallsBase(layer->Metrics());
    // The layer base() reads: the first glyph's own at this location.
    IComponentGlyph* placedGlyph = entry.WantsMember ? firstComponent->Component().GetGlyph() : nullptr;
    TGlyphLayerMaster* placed = placedGlyph && base && base->Enabled() ? placedGlyph->Layers()->FindByLayer(base) : nullptr;
    if (placed && placed->Outline().Parent() == placed && !placed->GlyphLoading()) {
      candidate.Placed = placed;
      candidate.PlacedGlyph = placedGlyph;
    }
  }
  aPlacesNone = placesNone;
}

// Fonts of at least this many glyphs look for the layers to measure on
// worker threads, in chunks of this many glyphs, when every element list is
// built (so that looking only reads).
constexpr size_t kParallelLinkedCandidates = 1024;
constexpr size_t kLinkedCandidateChunk = 256;

void MeasureLinkedBoxes(const std::vector<TGlyphContainer*>& aGlyphs, TMeasuredLinkedBoxes& aMeasured,
                        bool aListsBuilt) {
  std::unordered_set<const TBaseGlyphLayer*> placedLayers;
  // The candidates of each glyph taken over in glyph order: the same
  // entries, in the same order, however they were looked for.
  auto take = [&](TGlyphContainer* aGlyph, const TLinkedCandidate* aFirst, const TLinkedCandidate* aEnd) {
    const size_t first = aMeasured.Entries.size();
    for (const TLinkedCandidate* c = aFirst; c != aEnd; ++c) {
      aMeasured.Entries.push_back(c->Entry);
      if (c->Placed && placedLayers.insert(c->Placed).second) {
        TMeasuredLinkedBoxes::TEntry placedEntry;
        placedEntry.Layer = c->Placed;
        placedEntry.Angle = c->Placed->ItalicAngle();
        placedEntry.Glyph = c->PlacedGlyph;
        aMeasured.Placed.push_back(placedEntry);
      }
    }
    if (aMeasured.Entries.size() > first) aMeasured.ByGlyph[aGlyph] = {first, aMeasured.Entries.size()};
  };
  aMeasured.PlacesNone.assign(aGlyphs.size(), 0);
  if (aListsBuilt && aGlyphs.size() >= kParallelLinkedCandidates) {
    const size_t chunks = (aGlyphs.size() + kLinkedCandidateChunk - 1) / kLinkedCandidateChunk;
    std::vector<std::vector<TLinkedCandidate>> found(chunks);
    std::vector<std::vector<uint32_t>> ends(chunks);  // each glyph's end in its chunk's candidates
    ParallelForEachIndex(chunks, 1, SIZE_MAX, [&](size_t aChunk) {
      const size_t begin = aChunk * kLinkedCandidateChunk, end = std::min(aGlyphs.size(), begin + kLinkedCandidateChunk);
      ends[aChunk].reserve(end - begin);
      for (size_t i = begin; i < end; ++i) {
        CollectLinkedCandidates(*aGlyphs[i], found[aChunk], aMeasured.PlacesNone[i]);
        ends[aChunk].push_back(uint32_t(found[aChunk].size()));
      }
    });
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
      const TLinkedCandidate* data = found[chunk].data();
      uint32_t from = 0;
      for (size_t k = 0; k < ends[chunk].size(); ++k) {
        take(aGlyphs[chunk * kLinkedCandidateChunk + k], data + from, data + ends[chunk][k]);
        from = ends[chunk][k];
      }
    }
  } else {
    std::vector<TLinkedCandidate> found;
    for (size_t i = 0; i < aGlyphs.size(); ++i) {
      found.clear();
      CollectLinkedCandidates(*aGlyphs[i], found, aMeasured.PlacesNone[i]);
      take(aGlyphs[i], found.data(), found.data() + found.size());
    }
  }
  if (aMeasured.Entries.size() < kMinMeasuredLinkedLayers) {
    aMeasured.Entries.clear();
    aMeasured.ByGlyph.clear();
    aMeasured.Placed.clear();
    return;
  }
  // Pure computation: each entry reads its own outline and the layers it
  // places (lists built above) and writes only itself.
  const size_t composites = aMeasured.Entries.size();
  ParallelForEachIndex(composites + aMeasured.Placed.size(), 16, 8, [&](size_t aIndex) {
    TMeasuredLinkedBoxes::TEntry& entry =
        aIndex < composites ? aMeasured.Entries[aIndex] : aMeasured.Placed[aIndex - composites];
    try {
      TOutlineBase& outline = entry.Layer->Outline();
      if (entry.WantsMember && entry.Angle == 0) {
        // Unslanted, the first component's box is the ink box of its
        // copies in the decomposition measured for the layer's boxes.
        entry.Boxes = outline.Elements().CalcBoundings(entry.Angle, &entry.MemberBox);
      } else {
        entry.Boxes = outline.Elements().CalcBoundings(entry.Angle);
        if (entry.WantsMember)
          entry.MemberBox = outline.VisualBoundingBoxSkewedMember(0, entry.Angle * (std::numbers::pi / 180));
      }
      entry.Measured = true;
    } catch (...) {
      // Measured again, and raised, where the pass reads the boxes.
    }
  });
  std::stable_sort(aMeasured.Placed.begin(), aMeasured.Placed.end(),
                   [](const auto& a, const auto& b) { return std::less<>()(a.Glyph, b.Glyph); });
  for (size_t i = 0, end; i < aMeasured.Placed.size(); i = end) {
    for (end = i + 1; end < aMeasured.Placed.size() && aMeasured.Placed[end].Glyph == aMeasured.Placed[i].Glyph;) ++end;
    aMeasured.PlacedByGlyph[aMeasured.Placed[i].Glyph] = {i, end};
  }
}

}  // namespace

void TFontContainer::TakeMeasuredLinkedBoxes(const TGlyphContainer& aGlyph) {
  if (!fMeasuredLinkedBoxes) return;
  const auto placed = fMeasuredLinkedBoxes->PlacedByGlyph.find(&aGlyph);
  if (placed != fMeasuredLinkedBoxes->PlacedByGlyph.end())
    for (size_t i = placed->second.first; i < placed->second.second; ++i) {
      TMeasuredLinkedBoxes::TEntry& entry = fMeasuredLinkedBoxes->Placed[i];
      if (!entry.Measured) continue;
      entry.Measured = false;
      entry.Layer->Outline().TakeMeasuredBoxes(entry.Boxes);
    }
  const auto found = fMeasuredLinkedBoxes->ByGlyph.find(&aGlyph);
  if (found == fMeasuredLinkedBoxes->ByGlyph.end()) return;
  for (size_t i = found->second.first; i < found->second.second; ++i) {
    TMeasuredLinkedBoxes::TEntry& entry = fMeasuredLinkedBoxes->Entries[i];
    if (!entry.Measured) continue;
    entry.Measured = false;
    TOutlineBase& outline = entry.Layer->Outline();
    outline.TakeMeasuredBoxes(entry.Boxes);
    if (entry.WantsMember) outline.PresetMemberBox(0, entry.Angle * (std::numbers::pi / 180), entry.MemberBox);
  }
}

namespace {

// Whether some glyph that aLayers place, directly or through the layers of
// the glyphs placed, is still changing: what
// aLayers.HasChangingDependancy().Contains(gsChanging) answers. During a
// linked-metrics pass no glyph starts changing, so a placed glyph found
// settled (not changing, nor placing one that is) stays settled: those are
// kept in aSettled and not walked again. aVisited: the layer stacks this
// question walked. aCut is set when the walk skipped a stack already
// walked, whose glyphs it then did not see from here. A glyph of aGlyphs
// marked in aPlacesNone (by position) has no component: it is settled
// unless changing, without a walk over its layers.
class TChangingDependencies {
public:
  TChangingDependencies(const std::vector<TGlyphContainer*>& aGlyphs, const std::vector<uint8_t>& aPlacesNone)
      : fGlyphs(aGlyphs), fPlacesNone(aPlacesNone) {
    fSettled.reserve(aGlyphs.size());
  }

  bool Any(TGlyphLayers& aLayers) {
    fVisited.clear();
    bool cut = false;
    return Walk(aLayers, cut);
  }

private:
  bool Walk(TGlyphLayers& aLayers, bool& aCut) {
    for (int32_t i = 0; i < aLayers.Count(); ++i)
      for (const TCompositeMember* m : aLayers.Items(i)->Outline().Elements().OutlineComponents()) {
        IComponentGlyph* g = m->GetGlyph();
        if (!g || fSettled.contains(g)) continue;
        if (g->States().Contains(GS::gsChanging)) return true;
        if (PlacesNone(*g)) {
          fSettled.insert(g);
          continue;
        }
        TGlyphLayers* layers = g->Layers();
        if (layers && std::find(fVisited.begin(), fVisited.end(), layers) != fVisited.end()) {
          aCut = true;
          continue;
        }
        bool cut = false;
        if (layers) {
          fVisited.push_back(layers);
          if (Walk(*layers, cut)) return true;
        }
        if (cut)
          aCut = true;
        else
          fSettled.insert(g);
      }
    return false;
  }

  bool PlacesNone(const IComponentGlyph& aGlyph) const {
    const int32_t index = aGlyph.GlyphIndex();
    return index >= 0 && size_t(index) < fPlacesNone.size() && fPlacesNone[size_t(index)] &&
           static_cast<const IComponentGlyph*>(fGlyphs[size_t(index)]) == &aGlyph;
  }

  const std::vector<TGlyphContainer*>& fGlyphs;
  const std::vector<uint8_t>& fPlacesNone;
  std::unordered_set<const IComponentGlyph*> fSettled;
  std::vector<const TGlyphLayers*> fVisited;
};

}  // namespace

void TFontContainer::ProcessLinkedMetrics() { ProcessLinkedMetricsOf(fItems, tListsBuiltFor == this); }

void TFontContainer::ProcessLinkedMetricsOf(const std::vector<TGlyphContainer*>& aGlyphs, bool aListsBuilt) {
  TMeasuredLinkedBoxes measured;
  MeasureLinkedBoxes(aGlyphs, measured, aListsBuilt);
  // The presets hold for this pass only: afterwards the glyphs they place
  // may change without the composite hearing of it at once.
  struct TMeasuredScope {
    TFontContainer& Font;
    TMeasuredLinkedBoxes& Measured;
    ~TMeasuredScope() {
      Font.fMeasuredLinkedBoxes = nullptr;
      for (const TMeasuredLinkedBoxes::TEntry& entry : Measured.Entries) entry.Layer->Outline().DropMemberBoxPreset();
    }
  } scope{*this, measured};
  if (!measured.Entries.empty()) fMeasuredLinkedBoxes = &measured;
  // Dependency order: a pass processes the glyphs whose dependencies are
  // done; passes repeat until one processes nothing. No glyph starts
  // changing during the passes, so a pass after the first looks only at the
  // glyphs the one before had to leave waiting, in the same order.
  TChangingDependencies dependencies(aGlyphs, measured.PlacesNone);
  std::vector<TGlyphContainer*> waiting, stillWaiting;
  const std::vector<TGlyphContainer*>* pass = &aGlyphs;
  // The first pass goes over the font's list, whose glyphs without
  // components wait for none.
  const std::vector<uint8_t>* placesNone = &measured.PlacesNone;
  for (bool processed = true; processed; placesNone = nullptr) {
    processed = false;
    stillWaiting.clear();
    for (size_t index = 0; index < pass->size(); ++index) {
      TGlyphContainer* glyph = (*pass)[index];
      if (!glyph->States().Contains(GS::gsChanging)) continue;
      // Glyphs this one is built from come first; on a cycle none goes.
      const bool independent = placesNone && (*placesNone)[index];
      if (!independent && dependencies.Any(*glyph->Layers())) {
        stillWaiting.push_back(glyph);
        continue;
      }
      const bool member = glyph->HasMemberChanges();
      glyph->UpdateLinkedMetrics(member);
      glyph->MarkChanged();
      processed = true;
    }
    waiting.swap(stillWaiting);
    pass = &waiting;
  }
}

void TFontContainer::SetAutoUpdateLinkedMetrics(bool aValue) {
  if (aValue == fAutoUpdateLinkedMetrics) return;
  fAutoUpdateLinkedMetrics = aValue;
  if (!aValue) return;
  BeginUpdate();
  std::exception_ptr error;
  try {
    for (TGlyphContainer* glyph : fItems)
      glyph->DoStateChange({GS::gsChanging}, {GS::gsAutoAttachProcessed, GS::gsProcessedLinkedMetrics});
    BeginFastGlyphNameSearch();
    try {
      ProcessLinkedMetrics();
    } catch (...) {
      EndFastGlyphNameSearch();
      throw;
    }
    EndFastGlyphNameSearch();
  } catch (...) {
    error = std::current_exception();
  }
  EndUpdate(true);
  if (error) std::rethrow_exception(error);
}

}  // namespace vc

namespace vc {

void TFontContainer::UpdateGlyphMemberFlags() {
  ClearFlags(MemberFlags());
  SetMemberFlags(fItems, nullptr, *fUniVarSequences, [](TGlyphContainer&) {});
}

bool TFontContainer::HasOpenContours() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const TGlyphContainer* aGlyph) {
    return aGlyph->Layers() && aGlyph->Layers()->HasOpenContours();
  });
}

void TFontContainer::DeleteOpenContours() {
  for (TGlyphContainer* glyph : fItems)
    if (TGlyphLayers* layers = glyph->Layers()) layers->DeleteOpenContours();
}

void TFontContainer::ExpandStrokes() {
  for (TGlyphContainer* glyph : fItems) glyph->ExpandStrokes();
}

void TFontContainer::DeleteInklessStrokedPaths() {
  for (TGlyphContainer* glyph : fItems)
    if (TGlyphLayers* layers = glyph->Layers())
      for (int32_t i = 0; i < layers->Count(); ++i)
        if (layers->Items(i)->LayerKind() == TGlyphLayerKind::glkMaster)
          DeleteStrokedPathsIn(layers->Items(i)->Outline().Elements());
}

void TFontContainer::ForceCubicBezierCurves() {
  for (TGlyphContainer* glyph : fItems) glyph->ForceCubicBezierCurves();
}

void TFontContainer::ForceQuadraticBezierCurves() {
  for (TGlyphContainer* glyph : fItems) glyph->ForceQuadraticBezierCurves();
}

void TFontContainer::InvalidateValidationIssues() {
  for (TGlyphContainer* glyph : fItems)
    if (TGlyphLayers* layers = glyph->Layers()) layers->InvalidateValidationIssues();
}

void TFontContainer::ClearFlags(TGlyphContainerFlags aFlags) {
  for (TGlyphContainer* glyph : fItems) {
    if (aFlags.Empty()) glyph->ClearFlags();
    else glyph->DoFlagChange({}, aFlags);
  }
}

}  // namespace vc
