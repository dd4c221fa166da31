#pragma once
// Finding anchors on the glyph canvas: the anchors of a rectangle in font
// units, either the font's anchors of a glyph layer (the feature set's
// glyph anchors at the layer's base layer) or, while a design helper
// layer is edited, the helper layer's own anchor sets at its master.
//
// The pointer's press and hover and the rubber band use these; the found
// anchors are named as the glyph's anchor selection names them (class id,
// mark side, slot). NULL anchors are never found. Nothing here changes a
// font.

#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TAnchorSelection;
class TBaseGlyphLayer;
class TGlyphAnchors;
class TGlyphLayerDesignHelper;

// Whether an anchor of the helper layer lies in aRect (normalised first,
// edges included). With aAnchors (emptied first) every such anchor is
// collected in set order and slot order: the set's class id, its mark
// flag, the slot. False at once for a layer without anchor sets.
bool HelperLayerAnchorsInRectangle(const TGlyphLayerDesignHelper& aHelper, const TDoubleRect& aRect,
                                   TAnchorSelection* aAnchors);
// The same for the font's anchors of aLayer's glyph at its base layer.
// Anchor coordinates are whole units, so the rectangle is narrowed to the
// whole units inside it.
bool FontAnchorsInRectangle(const TGlyphAnchors& aGlyphAnchors, const TBaseGlyphLayer& aLayer,
                            const TDoubleRect& aRect, TAnchorSelection* aAnchors);

}  // namespace vc
