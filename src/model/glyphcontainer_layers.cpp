// The glyph container's layer stack: the operations that forward to it, the
// change tests of the font's dispatch, and the glyph as the outline classes
// see it (IComponentGlyph) and as the host of its stack (IGlyphLayersHost).

#include <algorithm>
#include <unordered_set>

#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/element_flattening.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

using GS = TGlyphContainerState;
using GF = TGlyphContainerFlag;

namespace {

// Every component glyph of aOutline that is a glyph container, in element
// order.
template <class F>
void ForEachPlacedGlyph(TOutlineBase& aOutline, const F& aVisit) {
  for (const TCompositeMember* m : aOutline.Elements().OutlineComponents())
    if (auto* g = dynamic_cast<TGlyphContainer*>(m->GetGlyph())) aVisit(*g);
}

}  // namespace

// ---------------------------------------------------------------- layers and outlines

TGlyphLayerSelection* TGlyphContainer::MainSelection() const {
  // Null when the stack has no default master, which callers have to expect; DefaultMetrics works
  // the same way.
  TGlyphLayerMaster* main = fLayers->DefaultMaster();
  return main ? &main->GetSelection() : nullptr;
}

TOutlineMetrics* TGlyphContainer::DefaultMetrics() const {
  TGlyphLayerMaster* main = fLayers->DefaultMaster();
  return main ? &main->Metrics() : nullptr;
}

// Automatic attachment needs the setting and at least one composite in the main outline.
bool TGlyphContainer::CanAutoAttach() const {
  const TOutlineBase* main = MainOutline();
  return main && fAutoAttach && main->HasComposites();
}

// Without a layer the default master is measured, and a glyph lacking one gives a
// default-constructed rectangle. With a layer the stack supplies an instance, which is freed on
// return; the box is returned by value and does not depend on it.
TDoubleRect TGlyphContainer::BoundingBoxInk(TBaseLayer* aLayer) {
  if (!aLayer) {
    TGlyphLayerMaster* main = fLayers->DefaultMaster();
    return main ? main->Outline().BoundingBoxInk() : TDoubleRect();
  }
  const std::unique_ptr<TLayerInstance> instance = fLayers->InstanceNeededEx(aLayer);
  return instance->Layer()->Outline().BoundingBoxInk();
}

// Besides the issues its master layers report, a glyph mapped to U+00A0 must have the same advance
// width as the glyph of U+0020. The comparison is in whole units. It is skipped when the space or
// its metrics are missing, and an unused glyph has no issues at all.
bool TGlyphContainer::HasOutlineMetricsIssues() {
  if (!IsUsed()) return false;
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    TGlyphLayerNew* layer = fLayers->Items(i);
    if (layer->LayerKind() == TGlyphLayerKind::glkMaster && layer->HasOutlineMetricsIssues()) return true;
  }
  if (!fFontContainer || !fCodepoints.Contains(0x00A0)) return false;
  TCharacterContainer* space = fFontContainer->CharacterByCodepoint(0x0020);
  TGlyphContainer* spaceGlyph = space ? space->Glyph() : nullptr;
  TOutlineMetrics* own = DefaultMetrics();
  TOutlineMetrics* other = spaceGlyph ? spaceGlyph->DefaultMetrics() : nullptr;
  return own && other && own->IntValueAW() != other->IntValueAW();
}

bool TGlyphContainer::HasColorMetricsIssues() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    TGlyphLayerNew* layer = fLayers->Items(i);
    if (layer->LayerKind() == TGlyphLayerKind::glkMaster && layer->HasColorMetricsIssues()) return true;
  }
  return false;
}

// A glyph counts as using itself, so a caller interested in real nesting has to exclude the glyph
// itself first, as ConvertCOLRtoMono does.
bool TGlyphContainer::UsesGlyph(int32_t aGlyphIndex) const {
  return aGlyphIndex == fGlyphIndex || fLayers->UsesGlyph(aGlyphIndex);
}

// Looks at the master layers and then at the colour layers, since both can refer to a marked
// glyph.
bool TGlyphContainer::ContainsMarkedComponent() const {
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    TGlyphLayerNew* layer = fLayers->Items(i);
    if (dynamic_cast<TGlyphLayerMaster*>(layer) && layer->Outline().ContainsMarkedComponent()) return true;
  }
  return Extras().ColorGlyphs.ContainsMarkedComponent();
}

bool TGlyphContainer::IsIncomplete() {
  if (!fFontContainer) return false;
  // One incomplete character among those mapped to the glyph is enough. Code points without a
  // character object are passed over, and IsOvercomplete follows the same pattern.
  for (int32_t value : fCodepoints.Items()) {
    TCharacterContainer* character = fFontContainer->CharacterByCodepoint(value);
    if (character && character->IsIncomplete()) return true;
  }
  return false;
}

bool TGlyphContainer::IsOvercomplete() {
  if (!fFontContainer) return false;
  for (int32_t value : fCodepoints.Items()) {
    TCharacterContainer* character = fFontContainer->CharacterByCodepoint(value);
    if (character && character->IsOvercomplete()) return true;
  }
  return false;
}

void TGlyphContainer::InitCompositeConnections() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->Outline().InitCompositeConnections();
}

void TGlyphContainer::FixCompositeRecursion() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->FixCompositeRecursion();
}

void TGlyphContainer::ConvertVariableComposites() {
  // Components are given up only when the stack reports this particular issue; otherwise the
  // composites stay as they are.
  if (fLayers->InterpolationIssues().Contains(TLayerCompatibilityIssue::lciOutlineGlyphMatrix)) fLayers->Decompose();
}

void TGlyphContainer::PerformSingleStroke() {
  // Works on the main outline alone, while PerformDoubleStroke goes through all layers.
  if (TOutlineBase* outline = MainOutline()) outline->Elements().PerformSingleStroke();
}

void TGlyphContainer::PerformDoubleStroke() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->Outline().Elements().PerformDoubleStroke();
}

void TGlyphContainer::RemoveAllOutlines() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->Outline().Clear();
}

void TGlyphContainer::ClearBackground() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->ClearBackground();
}

void TGlyphContainer::SwapWithBackground() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->SwapWithBackground();
}

void TGlyphContainer::CopyToBackground() {
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    TGlyphLayerNew* layer = fLayers->Items(i);
    TGlyphLayerNew* background = layer->Background();
    // A layer without a background is left out; none is created for it here.
    if (background) background->Outline().Assign(layer->Outline());
  }
}

// Pairs layers and then elements by position, up to the shorter of the two lists: with three
// layers here and two in the source, the third is not touched. A pair counts only if both layers
// are masters and both elements are components, so the two glyphs should be built alike.
void TGlyphContainer::CopySmartCoordinatesFrom(const TGlyphContainer& aSource) {
  const int32_t layers = std::min(fLayers->Count(), aSource.fLayers->Count());
  for (int32_t i = 0; i < layers; ++i) {
    TGlyphLayerNew* own = fLayers->Items(i);
    TGlyphLayerNew* source = aSource.fLayers->Items(i);
    if (own->LayerKind() != TGlyphLayerKind::glkMaster || source->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    TOutlineElements& ownElements = own->Outline().Elements();
    TOutlineElements& sourceElements = source->Outline().Elements();
    const int32_t elements = std::min(ownElements.Count(), sourceElements.Count());
    for (int32_t k = 0; k < elements; ++k) {
      TOutlineComponent* a = ownElements[k]->AsComponent();
      TOutlineComponent* b = sourceElements[k]->AsComponent();
      if (a && b) a->Component().SetSmartCoordinates(b->Component().SmartCoordinates());
    }
  }
}

// ---------------------------------------------------------------- change tests

int64_t TGlyphContainer::CollectMaxMutationToken(std::vector<const TGlyphContainer*>& aVisited) const {
  // A glyph met in an earlier call with the same list gives only its own token. Its components
  // were covered by that earlier call, so a caller has to take the maximum over all its calls.
  if (std::find(aVisited.begin(), aVisited.end(), this) != aVisited.end()) return fMutationToken;
  // The set repeats aVisited for fast lookup. Both have to grow together, because the list carries
  // the visited glyphs over to the next call.
  std::unordered_set<const TGlyphContainer*> seen(aVisited.begin(), aVisited.end());
  int64_t result = fMutationToken;
  // An explicit stack replaces recursion, so deep nesting does not use up the call stack. As a
  // glyph enters it once, components that form a loop come to an end.
  std::vector<const TGlyphContainer*> pending{this};
  seen.insert(this);
  aVisited.push_back(this);
  while (!pending.empty()) {
    const TGlyphContainer* glyph = pending.back();
    pending.pop_back();
    result = std::max(result, glyph->fMutationToken);
    for (int32_t i = 0; i < glyph->fLayers->Count(); ++i)
      ForEachPlacedGlyph(glyph->fLayers->Items(i)->Outline(), [&](TGlyphContainer& placed) {
        if (!seen.insert(&placed).second) return;
        aVisited.push_back(&placed);
        pending.push_back(&placed);
      });
  }
  return result;
}


// Answers from two states once it has run: gsOutlineChanged holds a positive result, and
// gsProcessedOutlineChanged says that the question was already asked.
bool TGlyphContainer::HasMemberChanges() {
  // Must be tested first. A changed glyph carries both states, and the next test alone would
  // report it as unchanged.
  if (fStates.Contains(GS::gsOutlineChanged)) return true;
  if (fStates.Contains(GS::gsProcessedOutlineChanged)) return false;
  // Set before the layers are asked. If their check comes back to this glyph through a component
  // loop, it gets false at once instead of descending again.
  fStates.Include(GS::gsProcessedOutlineChanged);
  NoteTouched();
  if (!fLayers->HasMemberChanges()) return false;
  fStates.Include(GS::gsOutlineChanged);
  return true;
}

// The same scheme as HasMemberChanges, with its own pair of states, so the two questions do not
// disturb each other's results.
bool TGlyphContainer::HasChangedDependancy() {
  if (fStates.Contains(GS::gsChanged)) return true;
  if (fStates.Contains(GS::gsProcessedChanged)) return false;
  fStates.Include(GS::gsProcessedChanged);
  NoteTouched();
  if (!fLayers->HasChangedDependancy()) return false;
  fStates.Include(GS::gsChanged);
  return true;
}

// Spreads gsGeneric to everything this glyph places, at any depth. The state doubles as the
// visited mark.
void TGlyphContainer::MarkGeneric(TBaseLayer* aLayer) {
  std::vector<TGlyphContainer*> pending{this};
  // The starting glyph is walked even if it was generic before; a placed glyph that is already
  // generic is not entered again.
  DoStateChange({GS::gsGeneric}, {});
  while (!pending.empty()) {
    TGlyphContainer* glyph = pending.back();
    pending.pop_back();
    // The outline at aLayer (the main one for none): the master layer
    // there, else an instance, freed when the walk moves on.
    std::unique_ptr<TLayerInstance> instance;
    TOutlineBase* outline = aLayer ? nullptr : glyph->MainOutline();
    if (aLayer) {
      instance = glyph->fLayers->InstanceNeededEx(aLayer);
      outline = &instance->Layer()->Outline();
    }
    // Happens when no layer was given and the glyph has no main outline: it places nothing, but
    // keeps its state.
    if (!outline) continue;
    ForEachPlacedGlyph(*outline, [&](TGlyphContainer& placed) {
      if (placed.fStates.Contains(GS::gsGeneric)) return;
      // Marked before it is pushed, so a glyph placed several times is queued once and loops end.
      placed.DoStateChange({GS::gsGeneric}, {});
      pending.push_back(&placed);
    });
  }
}

// Tells the glyphs used as components or colour layers that they are members, and links path
// decorations to their glyphs by name. It only adds flags, so a glyph that is no longer used does
// not lose its flag here.
void TGlyphContainer::UpdateGlyphMemberFlags() {
  if (TOutlineBase* main = MainOutline()) {
    const TOutlineComponents& members = main->Elements().OutlineComponents();
    for (int32_t i = members.Count() - 1; i >= 0; --i)
      if (auto* g = dynamic_cast<TGlyphContainer*>(members[i]->GetGlyph()))
        g->DoFlagChange({GF::gfIsCompositeGlyphMember}, {});
  }
  for (int32_t i = Extras().ColorGlyphs.Count() - 1; i >= 0; --i)
    if (TGlyphContainer* g = Extras().ColorGlyphs.Items(i).fGlyph) g->DoFlagChange({GF::gfIsColorGlyphMember}, {});
  if (!fFontContainer) return;
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    const TPathDecorations& decorations = fLayers->Items(i)->PathDecorations();
    for (int32_t k = 0; k < decorations.Count(); ++k) {
      TPathDecoration* d = decorations[k];
      // Decorations that are already linked or have no name are skipped. A name that is not found
      // leaves the link null, so the next call tries again.
      if (d->Glyph || d->GlyphName().empty()) continue;
      TGlyphContainer* glyph = nullptr;
      if (fFontContainer->GlyphByName(d->GlyphName(), glyph)) d->Glyph = glyph;
    }
  }
}

// ---------------------------------------------------------------- IComponentGlyph

bool TGlyphContainer::MainOutlineIsEmpty() const {
  // A glyph without a main outline returns false here, so false does not prove that there is
  // something to draw.
  const TOutlineBase* main = MainOutline();
  return main && main->IsEmpty();
}

IComponentFont* TGlyphContainer::ComponentFont() const { return fFontContainer; }

// Finds existing master layers only and returns null for any other position. PlacedElements
// creates an instance in that case.
TOutlineBase* TGlyphContainer::LayerOutline(TBaseLayer* aBaseLayer) const {
  TGlyphLayerMaster* layer = fLayers->FindByLayer(aBaseLayer);
  return layer ? &layer->Outline() : nullptr;
}

// Returns the elements a component shows at aBaseLayer, together with whatever has to stay alive
// for them. The layer is the default master, a master at that position or a new instance. Smart
// coordinates replace its elements by those of a smart instance, and path decorations lead to a
// decomposed copy. The result is null if there is no layer.
std::shared_ptr<TOutlineElements> TGlyphContainer::PlacedElements(TBaseLayer* aBaseLayer,
                                                                  const TVarCoordinates& aSmartCoordinates) {
  std::shared_ptr<TLayerInstance> instance;
  // A master at the position is used directly; an instance is made only if there is none.
  TGlyphLayerNew* layer = aBaseLayer ? fLayers->FindByLayer(aBaseLayer) : fLayers->DefaultMaster();
  if (!layer && aBaseLayer) {
    instance = fLayers->InstanceNeededEx(aBaseLayer);
    layer = instance->Layer();
  }
  if (!layer) return nullptr;
  std::shared_ptr<TOutlineElements> placed;
  if (IsSmartComponent() && aSmartCoordinates.Count() > 0) {
    std::shared_ptr<TGlyphLayerSmart> smart = fLayers->SmartInstanceFromBase(*layer, aSmartCoordinates);
    // The pointer addresses the elements but shares ownership of the smart layer, which therefore
    // lives as long as the caller holds the result.
    placed = std::shared_ptr<TOutlineElements>(smart, &smart->Outline().Elements());
  } else if (instance) {
    // The same sharing as for the smart layer, here with the instance as the owner.
    placed = std::shared_ptr<TOutlineElements>(instance, &layer->Outline().Elements());
  } else {
    // These elements belong to the glyph's own layer, so the deleter does nothing. The pointer
    // does not prolong their life and must not be used after the layer is gone.
    placed = std::shared_ptr<TOutlineElements>(&layer->Outline().Elements(), [](TOutlineElements*) {});
  }
  if (!layer->HasPathDecorations()) return placed;
  // The decorations are placed on a copy (the decomposer's error passes on).
  // The copy keeps its source (and the instance it lives in) alive; the
  // copy goes first.
  auto held = std::make_shared<std::pair<std::shared_ptr<TOutlineElements>, std::unique_ptr<TOutlineElements>>>(
      placed, std::make_unique<TOutlineElements>(&layer->Outline()));
  // A pair destroys its second member before its first, which gives the order needed: the copy
  // goes, then the source.
  TOutlineElements& decomposed = *held->second;
  for (const auto& e : *placed) CopyElementInto(decomposed, *e);
  TPathDecorations decorations;
  // The decomposer works on a copy of the decorations, so the layer keeps its own list.
  decorations.Assign(layer->PathDecorations());
  DecomposePathDecorations(*layer, decomposed, decorations);
  // Points at the copy but owns the whole pair.
  return std::shared_ptr<TOutlineElements>(held, &decomposed);
}

// ---------------------------------------------------------------- IGlyphLayersHost

TTagSettings* TGlyphContainer::HostTags() const { return fFontContainer ? &fFontContainer->Tags() : nullptr; }

// Without a layer the angle of the default master is taken. A glyph without a font, or a font
// without a default master, gives 0.
double TGlyphContainer::HostItalicAngle(TBaseLayer* aBaseLayer) const {
  if (!fFontContainer) return 0;
  TFontMasters& masters = fFontContainer->FontMasters();
  const TBaseLayer* layer = aBaseLayer ? aBaseLayer : masters.DefaultMaster();
  if (!layer) return 0;
  TMetricsInstance metrics(masters, *layer);
  return metrics.MetricsEx().ItalicAngle();
}

void TGlyphContainer::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance, bool aKeepCompatible) {
  // The stack converts all layers together here. The loop below treats each element by itself, so
  // nothing there keeps the layers' points in step.
  if (aKeepCompatible) {
    fLayers->ForceCompatibleCurves(aBezierCurve, aTolerance);
    return;
  }
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    TOutlineBase& outline = fLayers->Items(i)->Outline();
    for (const auto& element : outline.Elements()) element->SetBezierCurve(aBezierCurve, aTolerance);
    outline.OptimizeContours(0.5);
    outline.Changed();
  }
  // An instance calculated from the former curves no longer fits the outlines.
  fLayers->InvalidateInstance();
}

// The order of steps matters. Components are dissolved first, so that the outlines they bring in
// are converted too. The start points are set on the converted curves, since a quadratic contour
// may begin with an off-curve point. Contours of a single point are removed at the end.
void TGlyphContainer::ForceCubicBezierCurves() {
  fLayers->Decompose();
  SetAllBezierCurves(TBezierCurve::bcCubicCFF, 0.5, true);
  for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->Outline().Elements().ForceFirstOnCurve();
  fLayers->DeleteSinglePointContours();
}

// Hands all master layers over in one list, so that they are expanded together and not one by one.
// The list merely refers to layers that stay in the stack.
void TGlyphContainer::ExpandStrokes() {
  TGlyphLayerList masters;
  for (int32_t i = 0; i < fLayers->Count(); ++i)
    if (fLayers->Items(i)->LayerKind() == TGlyphLayerKind::glkMaster) masters.Items.push_back(fLayers->Items(i));
  if (masters.Count() > 0) fLayers->ExpandStrokesCompatible(&masters, nullptr);
}

std::string TGlyphContainer::HostExpression(int32_t aMetric) const {
  constexpr auto same = [](auto aText, auto aMetric) { return int(aText) == int(aMetric); };
  // aMetric is a TOutlineMetrics number but is used directly as an index into fTexts. The
  // assertion stops the build if the two numberings drift apart.
  static_assert(same(kTextLSB, TOutlineMetrics::mLSB) && same(kTextRSB, TOutlineMetrics::mRSB) &&
                same(kTextAW, TOutlineMetrics::mAW) && same(kTextTSB, TOutlineMetrics::mTSB) &&
                same(kTextBSB, TOutlineMetrics::mBSB) && same(kTextAH, TOutlineMetrics::mAH));
  // An index outside the table gives an empty expression, the same answer as for a metric without
  // one.
  if (aMetric < 0 || aMetric >= static_cast<int32_t>(kExpressionCount)) return {};
  return fTexts[static_cast<size_t>(aMetric)];
}

TFontMasters* TGlyphContainer::HostFontMasters() const {
  return fFontContainer ? &fFontContainer->FontMasters() : nullptr;
}

const TGlyphAnchors* TGlyphContainer::HostGlyphAnchors() const {
  return fFontContainer ? &fFontContainer->FeatureSet().Anchors() : nullptr;
}

void TGlyphContainer::HostTransformAnchors(const TBaseLayer* aBaseLayer, const TCM& aMatrix) {
  if (fFontContainer) fFontContainer->FeatureSet().Anchors().TransMatrix(this, aBaseLayer, aMatrix);
}

// Moves every placement of this glyph in the main outlines of the whole font, horizontally only.
// It goes through all glyphs, so its cost grows with the font.
void TGlyphContainer::HostMoveCompositeMembers(double aDiffX) {
  if (!fFontContainer) return;
  for (TGlyphContainer* glyph : fFontContainer->List())
    if (TOutlineBase* main = glyph->MainOutline()) main->Elements().MoveGlyph(this, aDiffX, 0);
}

bool TGlyphContainer::HostExportCalcOverlap() const {
  return fFontContainer && fFontContainer->ExportCalcOverlap();
}

TElementSelectionMode TGlyphContainer::HostDrawSelectionMode() const {
  // Uses the same preference as drawing does, so the selection applies to the form that is shown:
  // COLR, then SVG, then the plain elements.
  switch (ModeNormalized(TGlyphDrawMode::gdmColorIfAvailable)) {
    case TGlyphDrawMode::gdmColorCOLR: return TElementSelectionMode::smColorCOLR;
    case TGlyphDrawMode::gdmColorSVG: return TElementSelectionMode::smColorSVG;
    default: return TElementSelectionMode::smElement;
  }
}

}  // namespace vc
