// Glyph operations applied to every glyph of a font, component clean-ups
// over the whole font, the missing-glyph outline, and a few glyph queries
// that need the font (marks, colour, tags).

#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variation/font_master.h"

namespace vc {

// ---------------------------------------------------------------- passes over every glyph

void TFontContainer::ClearAnchorSelections() {
  for (TGlyphContainer* glyph : fItems) glyph->AnchorSelection().Clear();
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
  BeginUpdate();
  try {
    for (TGlyphContainer* glyph : fItems) glyph->InitCompositeConnections();
    for (TGlyphContainer* glyph : fItems) glyph->FixCompositeRecursion();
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
  return HostColorLayerCount() > 0 || !fColorSVGDocument.Bytes().empty();
}

void TGlyphContainer::ClearColor() {
  fColorGlyphs.Clear();
  fColorSVGDocument.SetSize(0);
  fColorSVGDocument.SetPosition(0);
}

void TGlyphContainer::RemoveDeletedGlyphsFromColor() {
  for (int32_t i = fColorGlyphs.Count() - 1; i >= 0; --i) {
    const TGlyphContainer* glyph = fColorGlyphs.Items(i).fGlyph;
    if (glyph && glyph->fStates.Contains(TGlyphContainerState::gsDeletePending)) fColorGlyphs.Delete(i);
  }
}

bool TGlyphContainer::HasTag(int aTagIndex) const {
  return fTagObject && fTagObject->TagType() == TTagType::ttIndex && fTagObject->TagIndex() == aTagIndex;
}

}  // namespace vc
