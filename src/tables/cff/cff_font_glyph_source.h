#pragma once
// The glyphs of a font container as the CFF CharStrings writer reads them
// (TCFFFontGlyphSource): for every glyph in glyph order, its layer for the
// layer instance being exported (a master's own layer, or one interpolated
// at the instance's location), with every component decomposed, and that
// layer's advance width. CFF has no components, so a composite glyph is
// written as the contours it draws.
//
// The exporter makes one for the font and layer instance it writes and sets
// it on the CFF font entry (TCFFFontEntry::SetGlyphSource) before saving.

#include <cstdint>

#include "tables/cff/cff_charstrings.h"

namespace vc {

class TBaseLayerInstance;
class TFontContainer;

class TCFFFontGlyphSource : public ICFFGlyphSource {
public:
  // Neither is owned; both must outlive the source.
  TCFFFontGlyphSource(TFontContainer& aFontContainer, const TBaseLayerInstance& aLayerInstance);

  // The font's glyph count.
  int32_t GlyphCount() const override;
  // Appends the decomposed contours of glyph aIndex's layer for the
  // instance's layer (TGlyphLayers::InstanceNeededEx: the master's own
  // layer, else one interpolated at the location) and returns that layer's
  // rounded advance width. Raises EListError for an index outside the font;
  // interpolation and decomposition failures pass on.
  double GlyphOutline(int32_t aIndex, TOutlineContours& aContours) override;

private:
  TFontContainer& fFontContainer;
  const TBaseLayerInstance& fLayerInstance;
};

}  // namespace vc
