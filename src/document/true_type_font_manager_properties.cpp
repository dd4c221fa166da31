// The combined properties of the selected glyphs and their layers, as the
// glyph property panel shows them.

#include <string>

#include "document/true_type_font_manager.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "variation/base_layer.h"
#include "variation/variation_metrics.h"

namespace vc {

TCombinedGlyphProperties TTrueTypeFontManager::CalcCombinedGlyphProperties() {
  TCombinedGlyphProperties result;
  TFontContainer& font = *fFontContainer;
  const bool acrossLayers = AppSettings().EditAcrossLayers;
  for (int32_t n = 0; n < fSelectedGlyphList->Count(); ++n) {
    TGlyphContainer* glyph = font.Items(fSelectedGlyphList->Items(n));
    if (!glyph) continue;
    result.AddOTType(glyph->OTType());
    result.fZIZavi.Add(glyph->LigaCompCountUsed());
    result.AddTagGlyph(glyph->TagObject());
    result.fNote.Add(glyph->GlyphNote());

    TGlyphLayers& layers = *glyph->Layers();
    bool ownsAuxiliary = false;
    for (int32_t i = 0; fAuxiliaryLayer && i < layers.Count(); ++i) ownsAuxiliary |= layers[i] == fAuxiliaryLayer;
    if (ownsAuxiliary) {
      CombineLayerProperties(result, *fAuxiliaryLayer, false);
      continue;
    }
    TBaseLayer* location = fSelectedLayerInstance->Layer();
    TGlyphLayerMaster* layer = layers.FindByLayer(location);
    if (!layer && location) {
      std::unique_ptr<TLayerInstance> instance = layers.InstanceNeededEx(location);
      if (instance->Layer()) CombineLayerProperties(result, *instance->Layer(), true);
    } else if (layer && !acrossLayers) {
      CombineLayerProperties(result, *layer, false);
    }
    if (acrossLayers)
      for (int32_t i = 0; i < layers.Count(); ++i)
        if (auto* master = dynamic_cast<TGlyphLayerMaster*>(layers[i])) CombineLayerProperties(result, *master, false);
  }
  return result;
}

void TTrueTypeFontManager::CombineLayerProperties(TCombinedGlyphProperties& aProperties, TGlyphLayerNew& aLayer,
                                                  bool aInterpolated) {
  aProperties.fInterpolated.Add(aInterpolated);
  TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex());
  std::string texts[6];
  if (glyph) {
    texts[0] = glyph->ExpressionLSB();
    texts[1] = glyph->ExpressionRSB();
    texts[2] = glyph->ExpressionAW();
    texts[3] = glyph->ExpressionTSB();
    texts[4] = glyph->ExpressionBSB();
    texts[5] = glyph->ExpressionAH();
  }
  if (aLayer.TagObject().TagType() != TTagType::ttNone) aProperties.AddTagLayer(aLayer.TagObject());
  TOutlineMetrics& metrics = aLayer.Metrics();
  const int32_t values[6] = {metrics.IntValueLSBSlanted(), metrics.IntValueRSBSlanted(), metrics.IntValueAW(),
                             metrics.IntValueTSB(),        metrics.IntValueBSB(),        metrics.IntValueAH()};
  for (int m = 0; m < 6; ++m) {
    const auto metric = static_cast<TOutlineMetrics::TMetric>(m);
    switch (metrics.Target(metric)) {
      case TExpressionTarget::etLayer: texts[m] = metrics.Expression(metric); break;
      case TExpressionTarget::etValue: texts[m] = std::to_string(values[m]); break;
      case TExpressionTarget::etGlyph:
      case TExpressionTarget::etReset: break;
    }
  }
  aProperties.fLSB.Add(texts[0], values[0]);
  aProperties.fRSB.Add(texts[1], values[1]);
  aProperties.fAW.Add(texts[2], values[2]);
  aProperties.fTSB.Add(texts[3], values[3]);
  aProperties.fBSB.Add(texts[4], values[4]);
  aProperties.fAH.Add(texts[5], values[5]);
}

}  // namespace vc
