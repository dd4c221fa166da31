/*
 * Builds a throwaway copy of the active outline and applies the running drag to it, using the real
 * layer's selection. The selection's indices fit the copy because it starts out with the same
 * outline.
 */
#include "editor/controller_glyph_preview.h"

#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/base_layer.h"
#include "fontdata/var_tuple.h"

namespace vc {

std::unique_ptr<TGlyphLayerTemp> MakePreviewLayer(TGlyphLayerNew& aActive, TBaseLayer* aShownBase) {
  TBaseLayer* base = aShownBase ? aShownBase : aActive.GetBaseLayer();
  TVarTuple location;
  // Without any base layer the location stays a default tuple and the master is null.
  if (base) location.Assign(base->Tuple());
  auto preview = std::make_unique<TGlyphLayerTemp>(aActive.Owner(), location, base ? base->MasterOrNull() : nullptr);
  preview->Outline().OnChange = nullptr;
  preview->Outline().Assign(aActive.Outline());
  // Cleared before Assign so that copying notifies nobody, and again in case Assign set it.
  preview->Outline().OnChange = nullptr;
  return preview;
}

void PreviewMovePoints(TGlyphLayerTemp& aPreview, const TGlyphLayerSelection& aSelection, const TPoint& aDiff,
                       TPointActions aActions) {
  // aActions is passed by value, so the caller's set keeps its join action.
  aActions.Exclude(TPointAction::paJoin);
  aPreview.Outline().Elements().DoMovePoints(aSelection.PointSelection(), aDiff.X, aDiff.Y, aActions, 0, nullptr);
}

void PreviewMoveElements(TGlyphLayerTemp& aPreview, const TGlyphLayerSelection& aSelection, const TPoint& aDiff) {
  TCM m;
  TranslationMatrix(m, aDiff.X, aDiff.Y);
  const TOutlineElements& elements = aPreview.Outline().Elements();
  // Indices outside the copy are skipped.
  for (const TElementSelectionItem& item : aSelection.ElementSelection().Items())
    if (elements.ValidIndex(item.ElementIndex)) elements[item.ElementIndex]->TransMatrix(m);
}

}  // namespace vc
