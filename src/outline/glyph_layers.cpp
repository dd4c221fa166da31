/*
 * Holds a glyph's stack of layers (masters, helpers, smart and interpolated ones), finds layers in
 * it, adds and removes them, and computes missing designs from those present. The stack owns its
 * layers; lookups hand out plain pointers into it. Two interpolators are built on first use and
 * kept until InvalidateInstance drops them, while compatibility results sit behind flags that
 * InvalidateCompatibility raises. Code that alters outlines must therefore drop what was derived
 * from them before the next read. Most whole-stack operations forward to each layer and then call
 * InvalidateInstance. Glyph-wide selections come from the host, or from private lists when there
 * is none.
 */
#include "outline/glyph_layers.h"

#include <algorithm>
#include <typeinfo>

#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_master_reference_list.h"
#include "variation/font_masters.h"
#include "variation/interpolators.h"
#include "variation/smart_component_interpolator.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Elements for which AsPath gives null, such as components, are passed over, so an outline without
// paths has no open contour.
bool HasOpenContour(const TOutlineBase& aOutline) {
  for (const auto& e : aOutline.Elements()) {
    const TOutlinePath* path = e->AsPath();
    if (path && !path->Contour().Closed()) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- TGlyphLayerList

void TGlyphLayerList::SortLogical() {
  // Layers without a base layer come first, and two of them count as equal, which keeps the
  // ordering consistent for the sort. Being stable, the sort leaves equal layers in their present
  // order.
  std::stable_sort(Items.begin(), Items.end(), [](TBaseGlyphLayer* a, TBaseGlyphLayer* b) {
    const TBaseLayer* la = a->GetBaseLayer();
    const TBaseLayer* lb = b->GetBaseLayer();
    if (!la || !lb) return !la && lb;
    return la->Compare(*lb) < 0;
  });
}

// ---------------------------------------------------------------- TLayerInstance

TLayerInstance::TLayerInstance(TGlyphLayers& aGlyphLayers, TBaseLayer* aLayer) {
  // An enabled layer that the stack already has is borrowed. A null or disabled layer, or one
  // without a match, falls through to a temporary layer at the same tuple (an empty tuple for
  // null).
  if (aLayer && aLayer->Enabled()) fLayer = aGlyphLayers.FindByLayer(aLayer);
  if (fLayer) return;
  auto layer = std::make_unique<TGlyphLayerInterpolated>(&aGlyphLayers, aLayer ? aLayer->Tuple() : TVarTuple(), nullptr);
  // With an empty stack there is nothing to interpolate from, so the temporary layer stays as
  // constructed. The unique_ptr keeps ownership until this call has returned, so an exception
  // leaks nothing.
  if (aGlyphLayers.Count() > 0) aGlyphLayers.InterpolateInstance(*layer);
  fLayer = layer.release();
  fOwnsLayer = true;
}

// Frees the temporary layer only; a borrowed one still belongs to the stack.
TLayerInstance::~TLayerInstance() {
  if (fOwnsLayer) delete fLayer;
}

// ---------------------------------------------------------------- TGlyphLayers

TGlyphLayers::TGlyphLayers(IGlyphLayersHost* aHost) : fHost(aHost) {}

TGlyphLayers::~TGlyphLayers() {
  // The interpolators were built on this stack, so they go before the layers they were prepared
  // from.
  fInterpolator.reset();
  fSmartInterpolator.reset();
  // Last first, each freed before the next is looked at.
  while (!fItems.empty()) fItems.pop_back();
}

TGlyphLayerNew* TGlyphLayers::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

// Appends without any notification, which lets ForceIntersections add several layers and notify
// once. The returned pointer survives later growth of the list, since the vector moves the owning
// pointers and not the layers.
TGlyphLayerNew* TGlyphLayers::Add(std::unique_ptr<TGlyphLayerNew> aLayer) {
  fItems.push_back(std::move(aLayer));
  return fItems.back().get();
}

void TGlyphLayers::Delete(int32_t aIndex) {
  // Called for its range check alone: a bad index raises EListError before an invalid iterator is
  // formed.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

// Takes the layer out and puts it back so that it ends up at aNewIndex, with those between
// shifting by one. With A B C D, Move(0, 2) gives B C A D and Move(3, 1) gives A D B C. Both
// indexes must name existing layers.
void TGlyphLayers::Move(int32_t aIndex, int32_t aNewIndex) {
  Items(aIndex);
  Items(aNewIndex);
  if (aIndex == aNewIndex) return;
  auto from = fItems.begin() + aIndex, to = fItems.begin() + aNewIndex;
  if (aIndex < aNewIndex)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
}

template <class F>
void TGlyphLayers::RemoveWhere(F aPredicate) {
  // Runs from the end because Delete shifts the later items down; the indexes still to be visited
  // stay correct.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (aPredicate(*fItems[static_cast<size_t>(i)])) Delete(i);
}

// ---------------------------------------------------------------- adding and removing

TGlyphLayerMaster* TGlyphLayers::AddMaster(TFontMaster* aFontMaster) {
  auto* layer = static_cast<TGlyphLayerMaster*>(Add(std::make_unique<TGlyphLayerMaster>(this, aFontMaster)));
  Changed();
  return layer;
}

// Returns the layer of aMaster, making it when there is none. An existing layer comes back
// untouched, whatever aInterpolate says, and without a change notification.
TGlyphLayerMaster* TGlyphLayers::ForceMaster(TFontMaster* aMaster, bool aInterpolate) {
  if (TGlyphLayerMaster* found = FindByMaster(aMaster)) return found;
  auto layer = std::make_unique<TGlyphLayerMaster>(this, aMaster);
  // Interpolates before the layer joins the stack, so the still empty layer cannot serve as a
  // source for its own outline.
  if (aInterpolate && Count() > 0) InterpolateInstance(*layer);
  auto* added = static_cast<TGlyphLayerMaster*>(Add(std::move(layer)));
  Changed();
  return added;
}

void TGlyphLayers::ForceIntersections(TFontMasters& aMasters) {
  // Settled before the loop: a stack that starts empty gets plain empty layers for all masters.
  // Testing Count() inside the loop would interpolate the second master from the blank first one.
  const bool interpolate = Count() > 0;
  for (int i = 0; i < aMasters.Count(); ++i) {
    TFontMaster* master = &aMasters.Items(i);
    if (FindByMaster(master)) continue;
    auto layer = std::make_unique<TGlyphLayerMaster>(this, master);
    // The first call prepares the interpolator and the later ones reuse it, so the layers added by
    // this loop are not part of what it was prepared from.
    if (interpolate) InterpolateInstance(*layer);
    Add(std::move(layer));
  }
  Changed();
}

bool TGlyphLayers::InterpolateInstance(TGlyphLayerNew& aLayer) { return PrepareInterpolator()->Generate(aLayer); }

TGlyphLayerInterpolator* TGlyphLayers::PrepareInterpolator() {
  if (!fInterpolator) {
    // The result is not used here; the call brings the cached issues up to date before the
    // interpolator is built and prepared.
    InterpolationIssues();
    // The font's axes, reached through the masters' list.
    const TVariationAxes* axes = nullptr;
    // The first master layer whose font master has an owner supplies the axes. They stay null when
    // no layer qualifies, and the interpolator is then built without them.
    for (const auto& l : fItems)
      if (l->LayerKind() == TGlyphLayerKind::glkMaster && l->MasterRef() && l->MasterRef()->Owner()) {
        axes = &l->MasterRef()->Owner()->VariationAxes();
        break;
      }
    auto interpolator = std::make_unique<TGlyphLayerInterpolator>(axes, *this);
    interpolator->Prepare();
    // Stored only after Prepare has succeeded; if that raises, the member stays empty and the next
    // call tries again.
    fInterpolator = std::move(interpolator);
  }
  return fInterpolator.get();
}

void TGlyphLayers::InvalidateInstance() {
  // Counts up on every call, even when no interpolator existed, so a holder of an earlier
  // generation number can tell that its result is out of date.
  ++fInstanceGeneration;
  fInterpolator.reset();
  fSmartInterpolator.reset();
}

void TGlyphLayers::InvalidateSmartInterpolator() { fSmartInterpolator.reset(); }

// Applies a smart variation to a layer that may differ from the smart default: result = base +
// (instance - default). A point at X 120 in the base, 100 in the default and 130 in the instance
// lands at 150. The caller owns the returned layer, and aBase is only copied from.
std::unique_ptr<TGlyphLayerSmart> TGlyphLayers::SmartInstanceFromBase(TBaseGlyphLayer& aBase,
                                                                      const TVarCoordinates& aSmartCoordinates) {
  if (!fSmartInterpolator) {
    // Static, so that the empty axes outlive this call just as the cached interpolator does.
    static const TSmartAxes kNoAxes;
    const TSmartAxes* axes = fHost ? fHost->HostSmartAxes() : nullptr;
    auto interpolator = std::make_unique<TSmartComponentInterpolator>(
        axes ? *axes : kNoAxes, *this, fHost ? fHost->HostGlyphAnchors() : nullptr,
        fHost ? fHost->HostGlyphContainer() : nullptr);
    interpolator->Prepare();
    fSmartInterpolator = std::move(interpolator);
  }
  auto result = std::make_unique<TGlyphLayerSmart>(this);
  if (TBaseLayer* base = aBase.GetBaseLayer()) result->SetMaster(base->MasterOrNull());
  result->Outline().AssignWithConnections(aBase.Outline());
  result->Metrics().Assign(aBase.Metrics());
  TBaseGlyphLayer* def = fSmartInterpolator->DefaultLayer();
  // Without a default layer there is no difference to apply, and the result is a plain copy of the
  // base.
  if (!def) return result;
  const std::unique_ptr<TGlyphLayerSmart> instance = fSmartInterpolator->GenerateInstance(aSmartCoordinates);
  TOutlineElements& re = result->Outline().Elements();
  TOutlineElements& de = def->Outline().Elements();
  TOutlineElements& ie = instance->Outline().Elements();
  const TOutlineContours& rc = re.OutlineContours();
  const TOutlineContours& dc = de.OutlineContours();
  const TOutlineContours& ic = ie.OutlineContours();
  // Points are paired purely by index, so all three outlines must agree. A different number of
  // contours leaves every contour as in the base; a different number of points leaves just that
  // contour.
  if (rc.Count() == dc.Count() && rc.Count() == ic.Count())
    for (int c = 0; c < rc.Count(); ++c) {
      if (rc[c]->Count() != dc[c]->Count() || rc[c]->Count() != ic[c]->Count()) continue;
      for (int k = 0; k < rc[c]->Count(); ++k) {
        TCoordinatePoint& p = (*rc[c])[k]->Coordinate;
        const TCoordinatePoint& d = (*dc[c])[k]->Coordinate;
        const TCoordinatePoint& i = (*ic[c])[k]->Coordinate;
        p.X += i.X - d.X;
        p.Y += i.Y - d.Y;
      }
    }
  const TOutlineComponents& rm = re.OutlineComponents();
  const TOutlineComponents& dm = de.OutlineComponents();
  const TOutlineComponents& im = ie.OutlineComponents();
  // Components follow the same rule as contours, independently of them: their differences still
  // apply when the contours did not match. Scales are added too, not multiplied: 0.5 in the base
  // with 1.2 against 1.0 gives 0.7.
  if (rm.Count() == dm.Count() && rm.Count() == im.Count())
    for (int k = 0; k < rm.Count(); ++k) {
      TCompositeMember& r = *rm[k];
      const TCompositeMember& d = *dm[k];
      const TCompositeMember& i = *im[k];
      r.offsetX += i.offsetX - d.offsetX;
      r.offsetY += i.offsetY - d.offsetY;
      r.xScale += i.xScale - d.xScale;
      r.yScale += i.yScale - d.yScale;
      r.scale01 += i.scale01 - d.scale01;
      r.scale10 += i.scale10 - d.scale10;
    }
  const TOutlineMetrics& dx = def->Metrics();
  const TOutlineMetrics& ix = instance->Metrics();
  result->Metrics().VFInc(ix.HorizontalOffset() - dx.HorizontalOffset(), ix.AdvanceWidth() - dx.AdvanceWidth(),
                          ix.VerticalOffset() - dx.VerticalOffset(), ix.AdvanceHeight() - dx.AdvanceHeight());
  // The loops above wrote straight into points and components, so the outline is told once, after
  // the last write.
  result->Outline().Changed();
  return result;
}

// Recomputes the layer of aMaster from the other layers, or adds an interpolated one when the
// master has none.
TGlyphLayerMaster* TGlyphLayers::Reinterpolate(TFontMaster* aMaster) {
  if (TGlyphLayerMaster* layer = FindByMaster(aMaster)) {
    const bool ignore = layer->Ignore();
    // While ignored, the layer is skipped by DefaultMaster, so its old outline is not the
    // reference for computing its new one. The former flag is put back on both ways out.
    layer->SetIgnore(true);
    try {
      // Drops the interpolator prepared while the layer still took part; the next call then
      // prepares one with the layer ignored.
      InvalidateInstance();
      InvalidateCompatibility();
      InterpolateInstance(*layer);
      // That second interpolator was prepared with the layer ignored and must not stay cached once
      // the layer counts again.
      InvalidateInstance();
    } catch (...) {
      layer->SetIgnore(ignore);
      throw;
    }
    layer->SetIgnore(ignore);
    return layer;
  }
  auto layer = std::make_unique<TGlyphLayerMaster>(this, aMaster);
  InterpolateInstance(*layer);
  auto* added = static_cast<TGlyphLayerMaster*>(Add(std::move(layer)));
  Changed();
  return added;
}

TGlyphLayerDesignHelper* TGlyphLayers::AddHelper(TFontMaster* aMaster, const std::string& aName) {
  auto helper = std::make_unique<TGlyphLayerDesignHelper>(this, aMaster);
  helper->Name = aName;
  return static_cast<TGlyphLayerDesignHelper*>(Add(std::move(helper)));
}

TGlyphLayerDesignHelper* TGlyphLayers::AddBackground(TFontMaster* aMaster) {
  // At most one background per master is made here; an existing one is returned with its
  // visibility as it stands. A new one starts hidden.
  if (TGlyphLayerDesignHelper* found = FindBackground(aMaster)) return found;
  TGlyphLayerDesignHelper* helper = AddHelper(aMaster, "Background");
  helper->LayerVisible = false;
  return helper;
}

void TGlyphLayers::DeleteMaster(TFontMaster* aFontMaster) {
  RemoveWhere([aFontMaster](TGlyphLayerNew& l) {
    return l.AsLayerMaster() && l.MasterRef() == aFontMaster;
  });
  InvalidateInstance();
}

void TGlyphLayers::DeleteVarLayers() {
  RemoveWhere([](TGlyphLayerNew& l) {
    // Master layers without a font master are removed as well, since they cannot be the default.
    return l.AsLayerMaster() && !(l.MasterRef() && l.MasterRef()->IsDefault());
  });
}

void TGlyphLayers::DeleteSmartLayers() {
  RemoveWhere([](TGlyphLayerNew& l) { return l.LayerKind() == TGlyphLayerKind::glkSmart; });
}

void TGlyphLayers::RemoveHelperLayers() {
  RemoveWhere([](TGlyphLayerNew& l) { return l.LayerKind() == TGlyphLayerKind::glkHelper; });
}

// Moves the background held inside each master layer into a helper layer named "Background".
// Masters with an empty background, or with such a helper already, are left alone, so a second run
// does not duplicate helpers.
void TGlyphLayers::MigrateLegacyMaskToBackground() {
  const int32_t n = Count();  // the helpers appended here need no visit
  for (int32_t i = 0; i < n; ++i) {
    auto* master = AsLayerMaster(Items(i));
    if (!master) continue;
    TGlyphLayerNew* background = master->Background();
    if (!background || background->Outline().IsEmpty() || FindBackground(master->MasterRef())) continue;
    // AddHelper may reallocate the list, but master and background stay valid because the layers
    // themselves do not move. The outline is copied before ClearBackground discards the source.
    TGlyphLayerDesignHelper* helper = AddHelper(master->MasterRef(), "Background");
    helper->LayerVisible = false;
    helper->Outline().Assign(background->Outline());
    master->ClearBackground();
  }
}

// ---------------------------------------------------------------- lookups

TGlyphLayerMaster* TGlyphLayers::DefaultMaster() const {
  // Remembers the first master layer that is not ignored as a fallback for a stack without the
  // font's default master. The result is null when every master layer is ignored or there are
  // none.
  TGlyphLayerMaster* first = nullptr;
  for (const auto& l : fItems) {
    auto* m = AsLayerMaster(l.get());
    if (!m || m->Ignore()) continue;
    if (m->MasterRef() && m->MasterRef()->IsDefault()) return m;
    if (!first) first = m;
  }
  return first;
}

TOutlineBase* TGlyphLayers::MainOutline() const {
  TGlyphLayerMaster* m = DefaultMaster();
  return m ? &m->Outline() : nullptr;
}

// Compares pointers and also finds ignored layers. A null aMaster matches a master layer that has
// no font master.
TGlyphLayerMaster* TGlyphLayers::FindByMaster(const TFontMaster* aMaster) const {
  for (const auto& l : fItems) {
    auto* m = AsLayerMaster(l.get());
    if (m && m->MasterRef() == aMaster) return m;
  }
  return nullptr;
}

TGlyphLayerMaster* TGlyphLayers::FindByLayer(TBaseLayer* aLayer) const {
  if (!aLayer) return nullptr;
  // The search goes from exact to loose: a master by identity, then the master hint of an
  // interpolated layer, then an equal tuple. A hint whose master has no layer here does not end
  // the search.
  if (aLayer->IsMaster()) return FindByMaster(aLayer->AsMaster());
  if (auto* interpolated = dynamic_cast<TLayerInterpolated*>(aLayer))
    if (interpolated->MasterHint())
      if (TGlyphLayerMaster* found = FindByMaster(interpolated->MasterHint())) return found;
  for (const auto& l : fItems) {
    auto* m = AsLayerMaster(l.get());
    if (m && m->GetBaseLayer() && m->GetBaseLayer()->Tuple().Equals(&aLayer->Tuple())) return m;
  }
  return nullptr;
}

// Matches by identity, unlike FindByLayer, which also accepts an equal tuple. For null it gives
// the first layer without a base layer.
int32_t TGlyphLayers::IndexByLayer(const TBaseLayer* aLayer) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->GetBaseLayer() == aLayer) return i;
  return -1;
}

TGlyphLayerDesignHelper* TGlyphLayers::FindBackground(const TFontMaster* aMaster) const {
  for (const auto& l : fItems) {
    auto* h = dynamic_cast<TGlyphLayerDesignHelper*>(l.get());
    if (h && h->MasterRef() == aMaster && h->Name == "Background") return h;
  }
  return nullptr;
}

TGlyphLayerList TGlyphLayers::FindHelpers(const TFontMaster* aMaster) const {
  TGlyphLayerList list;
  for (const auto& l : fItems) {
    auto* h = dynamic_cast<TGlyphLayerDesignHelper*>(l.get());
    if (h && h->MasterRef() == aMaster) list.Items.push_back(h);
  }
  return list;
}

int32_t TGlyphLayers::MasterCount() const {
  return static_cast<int32_t>(std::count_if(fItems.begin(), fItems.end(), [](const auto& l) {
    return l->LayerKind() == TGlyphLayerKind::glkMaster;
  }));
}

// The caller keeps the returned object for as long as it uses the layer inside: destroying it
// frees a temporary layer. A borrowed layer is valid only while it remains in the stack.
std::unique_ptr<TLayerInstance> TGlyphLayers::InstanceNeededEx(TBaseLayer* aLayer) {
  return std::make_unique<TLayerInstance>(*this, aLayer);
}

// ---------------------------------------------------------------- compatibility

void TGlyphLayers::InvalidateCompatibility() {
  // Computes nothing itself; each result is worked out again when next read.
  fCalcCompatibleLayers = true;
  fCalcInterpolationIssues = true;
  fCalcInterpolationIssuesExtended = true;
}

TInterpolationIssues TGlyphLayers::InterpolationIssues() {
  if (fCalcInterpolationIssues) {
    // Lowered before the work starts, so a nested call during the calculation returns what has
    // been gathered so far instead of recursing.
    fCalcInterpolationIssues = false;
    fInterpolationIssues.Clear();
    TGlyphLayerMaster* main = DefaultMaster();
    for (const auto& l : fItems)
      if (l->LayerKind() == TGlyphLayerKind::glkMaster) fInterpolationIssues += l->CalcCompatibilityIssues(main);
  }
  return fInterpolationIssues;
}

TInterpolationIssuesExtended TGlyphLayers::InterpolationIssuesExtended() {
  if (fCalcInterpolationIssuesExtended) {
    fCalcInterpolationIssuesExtended = false;
    fInterpolationIssuesExtended.Clear();
    TGlyphLayerMaster* main = DefaultMaster();
    for (const auto& l : fItems)
      if (l->LayerKind() == TGlyphLayerKind::glkMaster)
        fInterpolationIssuesExtended += l->CalcCompatibilityIssuesExtended(main);
  }
  return fInterpolationIssuesExtended;
}

bool TGlyphLayers::GetCompatibleLayers() {
  if (fCalcCompatibleLayers) {
    fCalcCompatibleLayers = false;
    fCompatibleLayers = true;
    // Once one master layer is incompatible the rest are no longer asked. A stack without master
    // layers counts as compatible.
    for (const auto& l : fItems)
      if (fCompatibleLayers && l->LayerKind() == TGlyphLayerKind::glkMaster) fCompatibleLayers = l->CompatibleOutlines();
  }
  return fCompatibleLayers;
}

bool TGlyphLayers::AllowMakeCompatible() {
  // Needs a second layer and a usable master to compare with. The extended issues are calculated
  // only when the basic ones are empty.
  return Count() > 1 && DefaultMaster() && (!InterpolationIssues().Empty() || !InterpolationIssuesExtended().Empty());
}

bool TGlyphLayers::HasCompatibleOutlines() {
  for (const auto& l : fItems)
    if (l->LayerKind() == TGlyphLayerKind::glkMaster &&
        l->CompatibilityIssues().Contains(TLayerCompatibilityIssue::lciOutlines))
      return false;
  return true;
}

// ---------------------------------------------------------------- states

void TGlyphLayers::Changed() {
  fStates.Include(TLayerState::lsOutlineChanged);
  StackStateEntered();
  InvalidateCompatibility();
  if (fHost) fHost->BumpMutationToken();
}

TLayerStates TGlyphLayers::CalcCombinedStates() {
  TLayerStates states = fStates;
  for (const auto& l : fItems) states += l->States();
  // Reading has a side effect: for as long as the outline state stays set, every call marks the
  // compatibility results as stale again.
  if (states.Contains(TLayerState::lsOutlineChanged)) InvalidateCompatibility();
  return states;
}

void TGlyphLayers::ResetStates() {
  fStates.Clear();
  for (const auto& l : fItems) l->DoStateChange({}, l->States());
}

// ---------------------------------------------------------------- whole stack

void TGlyphLayers::Decompose() {
  for (const auto& l : fItems) l->Decompose();
  InvalidateInstance();
}
void TGlyphLayers::DecomposedComponentsMarkedForDeletion() {
  TFontMasterReferenceList needed;
  // Collects the masters first and adds them afterwards, because ForceMaster appends to the list
  // this loop walks. The new layers are also interpolated before any component is decomposed,
  // while the sources still match in structure.
  for (const auto& l : fItems) l->Outline().NeedsSimplification(needed, false);
  for (TFontMaster* m : needed) ForceMaster(m, true);
  for (const auto& l : fItems) l->DecomposeComponentsMarkedForDeletion();
}
void TGlyphLayers::ForceDecomposedInstances(const TFontMasterReferenceList& aMasters) {
  // An empty list means nothing to do: the existing layers are not decomposed either.
  if (aMasters.Count() == 0) return;
  for (TFontMaster* m : aMasters) ForceMaster(m, true);
  Decompose();
}
void TGlyphLayers::DecomposeSmartComponents() {
  // Only master layers decide. Without a smart placement in any of them the smart layers are kept;
  // with one, the whole stack is decomposed, ordinary components included.
  const bool placesSmart = std::any_of(fItems.begin(), fItems.end(), [](const auto& l) {
    if (l->LayerKind() != TGlyphLayerKind::glkMaster) return false;
    for (const TCompositeMember* member : l->Outline().Elements().OutlineComponents())
      if (member->HasSmartCoordinates()) return true;
    return false;
  });
  if (!placesSmart) return;
  Decompose();
  DeleteSmartLayers();
}
void TGlyphLayers::DecomposeHybrids() {
  for (const auto& l : fItems) l->DecomposeHybrids();
  InvalidateInstance();
}
void TGlyphLayers::ForceSupportedComponents() {
  for (const auto& l : fItems) l->ForceSupportedComponents();
  InvalidateInstance();
}
void TGlyphLayers::ProcessElementsOutOfBounds() {
  for (const auto& l : fItems) l->ProcessElementsOutOfBounds();
  InvalidateInstance();
}
void TGlyphLayers::FlattenComponents() {
  for (const auto& l : fItems) l->FlattenComponents();
  InvalidateInstance();
}
void TGlyphLayers::FlattenMasks() {
  try {
    for (const auto& l : fItems) l->FlattenMasks();
  } catch (...) {
    // Earlier layers may already be flattened when a later one raises, so the cached interpolators
    // are dropped on this path too.
    InvalidateInstance();
    throw;
  }
  InvalidateInstance();
}
void TGlyphLayers::RemoveOverlap() {
  try {
    for (const auto& l : fItems) l->RemoveOverlap();
  } catch (...) {
    InvalidateInstance();
    throw;
  }
  InvalidateInstance();
}
void TGlyphLayers::PreventSelectionOutOfBounds() {
  for (const auto& l : fItems) l->PreventSelectionOutOfBounds();
}
void TGlyphLayers::ResetComposites() {
  for (const auto& l : fItems) l->ResetComposites();
}
void TGlyphLayers::ClearTags() {
  for (const auto& l : fItems) l->TagObject().SetTagType(TTagType::ttNone);
}
void TGlyphLayers::ColorSelectionChanged() {
  for (const auto& l : fItems) l->SelectionChanged();
}
void TGlyphLayers::ResetControlPointContour() {
  for (const auto& l : fItems) l->SelectionBoundingBoxes().ResetControlPointContour();
}
void TGlyphLayers::InvalidateSelectionBoundingBoxes() {
  for (const auto& l : fItems) l->InvalidateSelectionBoundingBoxes();
}

void TGlyphLayers::InvalidateValidationIssues() {
  for (const auto& l : fItems) l->InvalidateValidationIssues();
}

void TGlyphLayers::DeleteSinglePointContours() {
  for (const auto& l : fItems) l->DeleteSinglePointContours();
  InvalidateInstance();
}

void TGlyphLayers::DeleteOpenContours() {
  for (const auto& l : fItems) l->DeleteOpenContours();
}

// ---------------------------------------------------------------- queries

bool TGlyphLayers::HasOpenContours() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& l) {
    // Looks at the background through BackgroundIfExists, so the query does not have to create
    // one.
    return HasOpenContour(l->Outline()) || (l->BackgroundIfExists() && HasOpenContour(l->BackgroundIfExists()->Outline()));
  });
}

bool TGlyphLayers::HasComponentsMarkedForDeletion() {
  bool found = false;
  for (const auto& l : fItems) {
    TGlyphLayerNew* background = l->Background();
    // With found placed last, the outline of every layer is asked even after a hit; putting it
    // first would skip the remaining calls.
    found = l->Outline().HasComponentsMarkedForDeletion() ||
            (background && background->Outline().HasComponentsMarkedForDeletion()) || found;
  }
  return found;
}

bool TGlyphLayers::NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers) {
  aMasters.Clear();
  // Stops at the first layer that needs simplification, so on true aMasters holds only what the
  // layers up to that one added. The list is emptied beforehand, even for an empty stack.
  return std::any_of(fItems.begin(), fItems.end(),
                     [&](const auto& l) { return l->Outline().NeedsSimplification(aMasters, aAllMembers); });
}

bool TGlyphLayers::ContainsScaledComponent() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& l) { return l->Outline().ContainsScaledComponent(); });
}

bool TGlyphLayers::ContainsOverlappingComponents() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& l) {
    return l->Outline().HasComposites() && l->Issues().HasIntersections();
  });
}

bool TGlyphLayers::HasTags() const {
  return std::any_of(fItems.begin(), fItems.end(),
                     [](const auto& l) { return l->TagObject().TagType() != TTagType::ttNone; });
}

bool TGlyphLayers::UsesGlyph(int32_t aGlyphIndex) const {
  return std::any_of(fItems.begin(), fItems.end(),
                     [aGlyphIndex](const auto& l) { return l->Outline().UsesGlyph(aGlyphIndex); });
}

// True only if every layer is tagged and all share one colour. aColor is left alone for an empty
// stack, but otherwise receives the first layer's colour even when the answer is false.
bool TGlyphLayers::SameTagColor(TAlphaColor& aColor) const {
  if (fItems.empty()) return false;
  aColor = fItems.front()->TagObject().TagColor();
  for (const auto& l : fItems) {
    const TTagObject& tag = l->TagObject();
    if (tag.TagType() == TTagType::ttNone || tag.TagColor() != aColor) return false;
  }
  return true;
}

TElementSelection& TGlyphLayers::GlyphColorSelection() {
  // The host's selection has precedence; the private list is made on first use for a stack without
  // a host, and the reference stays valid as long as the stack.
  if (fHost) return fHost->HostColorSelection();
  if (!fLooseColorSelection) fLooseColorSelection = std::make_unique<TElementSelection>();
  return *fLooseColorSelection;
}

// Clears without creating: with no host and no private list yet, the selection is already empty
// and nothing is allocated.
void TGlyphLayers::ClearGlyphColorSelection() {
  if (fHost)
    fHost->HostClearColorSelection();
  else if (fLooseColorSelection)
    fLooseColorSelection->Clear();
}

void TGlyphLayers::ClearGlyphAnchorSelection() {
  if (fHost)
    fHost->HostClearAnchorSelection();
  else if (fLooseAnchorSelection)
    fLooseAnchorSelection->Clear();
}

TAnchorSelection& TGlyphLayers::GlyphAnchorSelection() {
  if (fHost) return fHost->HostAnchorSelection();
  if (!fLooseAnchorSelection) fLooseAnchorSelection = std::make_unique<TAnchorSelection>();
  return *fLooseAnchorSelection;
}

}  // namespace vc
