/*
 * Feeds the CFF charstring writer one glyph at a time: picks the layer for the exported instance,
 * has its outline converted to simple contours and returns the advance width.
 */
#include "tables/cff/cff_font_glyph_source.h"

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/variation_metrics.h"

namespace vc {

TCFFFontGlyphSource::TCFFFontGlyphSource(TFontContainer& aFontContainer, const TBaseLayerInstance& aLayerInstance)
    : fFontContainer(aFontContainer), fLayerInstance(aLayerInstance) {}

int32_t TCFFFontGlyphSource::GlyphCount() const { return fFontContainer.GlyphCount(); }

double TCFFFontGlyphSource::GlyphOutline(int32_t aIndex, TOutlineContours& aContours) {
  TGlyphContainer* glyph = fFontContainer.Items(aIndex);
  // Held in a local until the return, because the layer used below is reached through it.
  const std::unique_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(fLayerInstance.Layer());
  TGlyphLayerNew* layer = instance->Layer();
  layer->Outline().ConvertToSimple(aContours);
  return layer->Metrics().IntValueAW();
}

}  // namespace vc
