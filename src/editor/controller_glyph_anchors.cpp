/*
 * Decides whether a rectangle in font units holds an anchor and, when given a selection, gathers
 * the anchors found. Both functions put the edges in order first, so the rectangle may be dragged
 * out in either direction. Helper layer anchors are compared here as doubles, while the font's
 * anchors are searched by TGlyphAnchors, which takes whole-unit edges.
 */
#include "editor/controller_glyph_anchors.h"

#include <algorithm>
#include <cmath>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "variation/font_masters.h"

namespace vc {

bool HelperLayerAnchorsInRectangle(const TGlyphLayerDesignHelper& aHelper, const TDoubleRect& aRect,
                                   TAnchorSelection* aAnchors) {
  if (aAnchors) aAnchors->Clear();
  const TVarAnchorSetList& sets = aHelper.Anchors();
  if (sets.Count() == 0) return false;
  const double left = std::min(aRect.Left, aRect.Right), right = std::max(aRect.Left, aRect.Right);
  const double low = std::min(aRect.Top, aRect.Bottom), high = std::max(aRect.Top, aRect.Bottom);
  bool found = false;
  for (int s = 0; s < sets.Count(); ++s) {
    const TVarAnchorSet& set = sets.Items(s);
    const TVarAnchorLayerPrimary* layer = set.AnchorsLayers().FindByLayer(aHelper.MasterRef());
    if (!layer) continue;
    const TOTGPOSAnchorList& anchors = layer->Anchors();
    for (int k = 0; k < anchors.Count(); ++k) {
      const TOTGPOSAnchor& a = anchors[k];
      if (a.IsNULL() || a.XCoord() < left || a.XCoord() > right || a.YCoord() < low || a.YCoord() > high) continue;
      found = true;
      if (!aAnchors) return true;
      // k counts NULL anchors too, so a skipped slot does not shift the numbers after it. A set
      // without a class is recorded under id 0.
      aAnchors->AddSelection(set.AnchorClass() ? set.AnchorClass()->Id() : 0, set.Mark(), k);
    }
  }
  return found;
}

bool FontAnchorsInRectangle(const TGlyphAnchors& aGlyphAnchors, const TBaseGlyphLayer& aLayer,
                            const TDoubleRect& aRect, TAnchorSelection* aAnchors) {
  const double left = std::min(aRect.Left, aRect.Right), right = std::max(aRect.Left, aRect.Right);
  const double low = std::min(aRect.Top, aRect.Bottom), high = std::max(aRect.Top, aRect.Bottom);
  // Rounding goes inward: 10.2 to 12.9 becomes 11 to 12, while 10.2 to 10.8 becomes 11 to 10,
  // which holds no whole unit and finds nothing. The limit of a million units keeps the casts
  // below within int32_t.
  const double l = std::ceil(left), r = std::floor(right), b = std::ceil(low), t = std::floor(high);
  if (l > r || b > t || std::fabs(l) > 1e6 || std::fabs(r) > 1e6 || std::fabs(b) > 1e6 || std::fabs(t) > 1e6) {
    if (aAnchors) aAnchors->Clear();
    return false;
  }
  const TRect rect{static_cast<int32_t>(l), static_cast<int32_t>(b), static_cast<int32_t>(r), static_cast<int32_t>(t)};
  return aGlyphAnchors.AnchorsInRectangle(aLayer, rect, aAnchors);
}

}  // namespace vc
