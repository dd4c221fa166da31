#pragma once
// The free-draw sketch turned into the picture the document traces back
// into contours when the free-draw tool is left: a white square bitmap
// covering four times A font units each way from (-A, -A) (A and the
// multiplier from FreeDrawBitmapGeometry), the strokes drawn in black and
// the eraser strokes in white, at one pixel per Multiplier units.

#include <QImage>
#include <functional>

#include "editor/controller_glyph_tools.h"
#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TFreeDrawLayer;

// The sketch at the geometry of aUnitsPerEm (ARGB32, Side x Side pixels).
QImage RenderFreeDrawSketch(const TFreeDrawLayer& aSketch, int32_t aUnitsPerEm);

// Hands the rendered sketch to aImport (the picture, the multiplier and
// the picture's lower left corner (-A, -A) in font units). Nothing for an
// empty sketch: false. The picture is freed after the call.
using TFreeDrawImport = std::function<void(const QImage& aPicture, double aMultiplier, const TPoint& aPosition)>;
bool CommitFreeDrawSketch(const TFreeDrawLayer& aSketch, int32_t aUnitsPerEm, const TFreeDrawImport& aImport);

}  // namespace vc
