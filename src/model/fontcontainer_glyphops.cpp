// Glyph operations applied to every glyph of a font, component clean-ups
// over the whole font, the missing-glyph outline, and a few glyph queries
// that need the font (marks, colour, tags).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "runtime/lists_inlinevector.h"
#include "runtime/parallel_for.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Glyphs per chunk of the worker threads' look at the glyphs' elements.
constexpr size_t kPlainGlyphChunk = 256;

// The outlines a walk through components is in, outermost first; a few in
// place (a walk rarely goes deeper), so that telling costs no allocation.
using TWalkPath = TInlineVector<const TOutlineBase*, 8>;

// Whether the outline places the glyph at aIndex, directly or through the
// placed glyphs' main outlines, as TOutlineBase::UsesGlyph answers, but by
// reading alone; no answer (nullopt) where an outline comes back on its own
// path or the nesting gets too deep, where that one answers otherwise or
// raises. aPath: the outlines being asked, outermost first.
std::optional<bool> OutlinePlacesGlyph(const TOutlineBase& aOutline, int32_t aIndex, TWalkPath& aPath) {
  if (aPath.size() + 1 >= size_t(kMaxComponentDepth)) return std::nullopt;
  if (std::find(aPath.begin(), aPath.end(), &aOutline) != aPath.end()) return std::nullopt;
  aPath.push_back(&aOutline);
  std::optional<bool> result = false;
  for (const auto& e : aOutline.Elements()) {
    const TOutlineComponent* c = e->AsComponent();
    const IComponentGlyph* g = c ? c->Component().GetGlyph() : nullptr;
    if (!g) continue;
    if (g->GlyphIndex() == aIndex) {
      result = true;
      break;
    }
    if (const TOutlineBase* main = g->MainOutline()) {
      result = OutlinePlacesGlyph(*main, aIndex, aPath);
      if (!result || *result) break;
    }
  }
  aPath.pop_back();
  return result;
}

// TGlyphContainer::UsesGlyph by reading alone (see OutlinePlacesGlyph).
std::optional<bool> GlyphPlacesGlyph(const TGlyphContainer& aGlyph, int32_t aIndex) {
  if (aIndex == aGlyph.GlyphIndex()) return true;
  const TGlyphLayers& layers = *aGlyph.Layers();
  TWalkPath path;
  for (int32_t k = 0; k < layers.Count(); ++k) {
    const std::optional<bool> r = OutlinePlacesGlyph(layers.Items(k)->Outline(), aIndex, path);
    if (!r || *r) return r;
  }
  return false;
}

// What the passes after loading do to a glyph, told by reading alone: the
// glyph holds only paths with points (csPlain); or, the font being as it
// is, it would keep every link and element and no layer places its own
// glyph (csSettled); or it may change (csUnsettled).
enum class TConnectionState : uint8_t { csPlain, csSettled, csUnsettled };

TConnectionState ConnectionStateOf(const TFontContainer& aFont, const TGlyphContainer& aGlyph) {
  const TGlyphLayers& layers = *aGlyph.Layers();
  bool plain = true;
  for (int32_t k = 0; plain && k < layers.Count(); ++k) plain = layers.Items(k)->Outline().Elements().HoldsOnlyValidPaths();
  if (plain) return TConnectionState::csPlain;
  for (int32_t k = 0; k < layers.Count(); ++k) {
    const TGlyphLayerNew& layer = *layers.Items(k);
    const TOutlineElements& elements = layer.Outline().Elements();
    if (const IComponentFont* font = elements.ListFont()) {
      if (font != static_cast<const IComponentFont*>(&aFont)) return TConnectionState::csUnsettled;
      const IComponentGlyph* own = elements.ListGlyph();
      for (const auto& e : elements) {
        if (const TOutlineComponent* c = e->AsComponent()) {
          const TCompositeMember& m = c->Component();
          const TGlyphContainer* target = aFont.ValidGlyphId(m.GlyphIndexOrg) ? aFont.List()[m.GlyphIndexOrg] : nullptr;
          // MayPlaceGlyph(own, target), read alone.
          bool may = target != nullptr;
          if (may && own) {
            const std::optional<bool> uses = GlyphPlacesGlyph(*target, own->GlyphIndex());
            if (!uses) return TConnectionState::csUnsettled;
            may = target != own && !*uses;
          }
          if ((may ? static_cast<const IComponentGlyph*>(target) : nullptr) != m.GetGlyph())
            return TConnectionState::csUnsettled;
        }
        if (e->IsInvalid()) return TConnectionState::csUnsettled;
      }
    }
    const int32_t index = layer.GlyphIndex();
    if (index >= 0) {
      TWalkPath path;
      const std::optional<bool> recursive = OutlinePlacesGlyph(layer.Outline(), index, path);
      if (!recursive || *recursive) return TConnectionState::csUnsettled;
    }
  }
  return TConnectionState::csSettled;
}

}  // namespace

// ---------------------------------------------------------------- passes over every glyph

void TFontContainer::ClearAnchorSelections() {
  for (TGlyphContainer* glyph : fItems) glyph->ClearAnchorSelection();
}

void TFontContainer::ClearReferences() {
  for (TGlyphContainer* glyph : fItems) glyph->ClearReferences();
}

void TFontContainer::CalcCombinedStates() {
  for (TGlyphContainer* glyph : fItems)
    if (glyph->Layers()) glyph->Layers()->CalcCombinedStates();
}

void TFontContainer::DecomposeHybrids() {
  for (TGlyphContainer* glyph : fItems) glyph->DecomposeHybrids();
}

void TFontContainer::ForceSupportedComponents() {
  for (TGlyphContainer* glyph : fItems)
    if (glyph->Layers()) glyph->Layers()->ForceSupportedComponents();
}

void TFontContainer::FlattenComponents() {
  for (TGlyphContainer* glyph : fItems)
    if (glyph->Layers()) glyph->Layers()->FlattenComponents();
}

void TFontContainer::FlattenMasks() {
  for (TGlyphContainer* glyph : fItems)
    if (glyph->Layers()) glyph->Layers()->FlattenMasks();
}

void TFontContainer::FixLSB() {
  for (TGlyphContainer* glyph : fItems)
    if (TOutlineMetrics* metrics = glyph->DefaultMetrics()) metrics->FixLSB();
}

void TFontContainer::InitGlyphReordering() {
  UpdateIndexes();
  for (TGlyphContainer* glyph : fItems) glyph->SetGlyphReorderIndex(glyph->GlyphIndex() + 1008197300);
}

bool TFontContainer::HasDependancy(int32_t aGlyphIndex) const {
  for (const TGlyphContainer* glyph : fItems)
    if (glyph->Layers() && glyph->Layers()->UsesGlyph(aGlyphIndex)) return true;
  return false;
}

void TFontContainer::InitCompositeConnections() {
  // Both passes leave a glyph whose layers hold only paths with points as
  // it is (nothing to link, delete or clear), and a pass over one glyph
  // changes no other glyph's elements: such glyphs are skipped. When, in
  // addition, every other glyph's links already are those the first pass
  // would make, none of its elements is invalid and none of its layers
  // places its own glyph, neither pass changes anything anywhere (each
  // glyph sees the font as it was) and both are skipped. Telling this
  // only reads the glyphs, so it runs on worker threads.
  std::vector<TConnectionState> states(fItems.size(), TConnectionState::csPlain);
  ParallelForEachIndex(fItems.size(), kPlainGlyphChunk, SIZE_MAX,
                       [&](size_t i) {
                         // A glyph the look raises on is left to the passes, which raise as before.
                         try {
                           states[i] = ConnectionStateOf(*this, *fItems[i]);
                         } catch (...) {
                           states[i] = TConnectionState::csUnsettled;
                         }
                       });
  const bool settled = std::none_of(states.begin(), states.end(),
                                    [](TConnectionState s) { return s == TConnectionState::csUnsettled; });
  BeginUpdate();
  try {
    if (!settled) {
      for (size_t i = 0; i < fItems.size(); ++i)
        if (states[i] != TConnectionState::csPlain) fItems[i]->InitCompositeConnections();
      for (size_t i = 0; i < fItems.size(); ++i)
        if (states[i] != TConnectionState::csPlain) fItems[i]->FixCompositeRecursion();
    }
    for (TGlyphContainer* glyph : fItems) glyph->DoStateChange({}, {TGlyphContainerState::gsLoading});
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TFontContainer::AdjustKerningPairs(int32_t, int32_t, int32_t) {}

// ---------------------------------------------------------------- components

void TFontContainer::ProcessComponentAction(TComponentAction aComponentAction) {
  using A = TComponentAction;
  if (aComponentAction == A::comNoChange) return;
  const bool all = aComponentAction == A::comDecomposeAll;
  const bool scaled = aComponentAction == A::comDecomposeScaled || aComponentAction == A::comDecomposeOverScal;
  const bool overlapping =
      aComponentAction == A::comDecomposeOverlapping || aComponentAction == A::comDecomposeOverScal;
  for (TGlyphContainer* glyph : fItems) {
    TGlyphLayers* layers = glyph->Layers();
    if (!layers) continue;
    if (all || (scaled && layers->ContainsScaledComponent()) ||
        (overlapping && layers->ContainsOverlappingComponents()))
      layers->Decompose();
  }
}

void TFontContainer::DecomposeCompositesThatUseGlyph(int32_t aGlyphIndex) {
  for (TGlyphContainer* glyph : fItems) {
    TOutlineBase* outline = glyph->MainOutline();
    if (outline && outline->UsesGlyph(aGlyphIndex)) outline->Decompose();
  }
}

// ---------------------------------------------------------------- missing-glyph box

void TFontContainer::ForceNotdefOutline(TGlyphContainer& aGlyph) {
  TGlyphLayers* layers = aGlyph.Layers();
  if (!layers) return;
  TOutlineBase* main = layers->MainOutline();
  if (main && !main->IsEmpty()) return;
  while (layers->Count() > 0) layers->Delete(layers->Count() - 1);
  const int32_t em = fGlobalMetrics.fUnitsPerEm;
  for (int i = 0; i < FontMasters().Count(); ++i) {
    TFontMaster& master = FontMasters()[i];
    int32_t height = master.Metrics().f_cpht;
    if (em / 4.0 > height) height = static_cast<int32_t>(RoundToInt(em * 0.7));
    const int32_t t = static_cast<int32_t>(RoundToInt(height * 0.0125));
    TGlyphLayerMaster* layer = layers->FindByMaster(&master);
    if (!layer) layer = layers->AddMaster(&master);
    layer->AddMissingGlyphOutlines(height * 3 / 4, height, t * 10, t * 10);
  }
}

// ---------------------------------------------------------------- drawing

TGlyphOutlineMode TFontContainer::OutlineMode(TOpenContours aOpenContours, bool aGlyphOutlineFillMode) {
  if (aOpenContours == TOpenContours::ocSingleStroke || aOpenContours == TOpenContours::ocDoubleStroke)
    return TGlyphOutlineMode::gomFMX_OpenContours;
  return aGlyphOutlineFillMode ? TGlyphOutlineMode::gomFMX_Alternate : TGlyphOutlineMode::gomFMX_Winding;
}

// ---------------------------------------------------------------- glyph queries

bool TGlyphContainer::GlyphIsMark() {
  if (OTTypeUsed() == TGlyphOpenTypeType::gotMark) return true;
  if (fFontContainer && fFontContainer->FeatureSet().Anchors().GlyphHasMarkAnchors(this)) return true;
  const TGeneralCategory category = GeneralCategory();
  return category == TGeneralCategory::gcNonspacingMark || category == TGeneralCategory::gcModifierSymbol;
}

bool TGlyphContainer::HasColor() const {
  return HostColorLayerCount() > 0 || !Extras().ColorSVGDocument.Bytes().empty();
}

void TGlyphContainer::ClearColor() {
  ClearColorGlyphs();
  SetColorSVGBytes(nullptr, 0);
}

void TGlyphContainer::RemoveDeletedGlyphsFromColor() {
  for (int32_t i = Extras().ColorGlyphs.Count() - 1; i >= 0; --i) {
    const TGlyphContainer* glyph = Extras().ColorGlyphs.Items(i).fGlyph;
    if (glyph && glyph->fStates.Contains(TGlyphContainerState::gsDeletePending)) fExtras->ColorGlyphs.Delete(i);
  }
}

bool TGlyphContainer::HasTag(int aTagIndex) const {
  return fTagObject && fTagObject->TagType() == TTagType::ttIndex && fTagObject->TagIndex() == aTagIndex;
}

}  // namespace vc
