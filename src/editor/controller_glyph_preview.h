#pragma once
// The working copy the glyph editor paints while a drag runs: the active
// layer's outline copied into a temporary layer at the shown base layer's
// location, moved by the drag, and thrown away after the paint. The font
// is never changed before the release commits the drag; editing the copy
// tells nobody.

#include <memory>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "geometry/contour_editing.h"

namespace vc {

class TBaseLayer;
class TGlyphLayerNew;
class TGlyphLayerSelection;
class TGlyphLayerTemp;

// A temporary layer of aActive's layer stack (not listed in it) at
// aShownBase's location (aActive's own base layer when null) holding a
// copy of aActive's outline, with its change notification detached.
std::unique_ptr<TGlyphLayerTemp> MakePreviewLayer(TGlyphLayerNew& aActive, TBaseLayer* aShownBase);
// Moves the points of aSelection in the copy by aDiff with the point-move
// actions of the drag (no join: joining is the release's).
void PreviewMovePoints(TGlyphLayerTemp& aPreview, const TGlyphLayerSelection& aSelection, const TPoint& aDiff,
                       TPointActions aActions);
// Translates the elements of aSelection in the copy by aDiff.
void PreviewMoveElements(TGlyphLayerTemp& aPreview, const TGlyphLayerSelection& aSelection, const TPoint& aDiff);

}  // namespace vc
