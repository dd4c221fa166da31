#pragma once
// Drawing glyph layers and colour glyphs into images: a layer draws itself
// by its glyph's draw mode (the outline, its colour layers or its SVG
// document), and a concrete layer can draw its flattened form (path
// decorations, components, strokes and masks resolved) with 3x
// supersampling on screens below 144 ppi. The overview, the previews and
// the glyph editor call these.
//
// Every function takes the options and the transform by value; the forms
// that draw into a caller's QPainter paint the rectangle they are given
// (taken from the painter's image first when the options do not fill the
// background).

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include <optional>

#include "outline/qt/direct_drawing.h"

namespace vc {

class TBaseGlyphLayer;
class TColorGlyphs;
class TFontPalette;
class TGlyphLayerNew;

// The layer by its glyph's resolved draw mode: its existing background
// first (faint, when ShowBackground asks); monochrome: the outline, with
// the layer's path decorations (or the default master's) applied unless
// SuppressDecorations; COLR modes: the colour layers in the options'
// palette (nothing for a palette the font lacks); SVG: the SVG document.
void DrawOnBitmap(TBaseGlyphLayer& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                  TOutlinePositionScaleTransformData aData);
// DrawOnBitmap into an image.
void DrawAlpha(TBaseGlyphLayer& aLayer, QImage& aBitmap, TOutlineDrawOptions aOptions,
               TOutlinePositionScaleTransformData aData);
// DrawAlpha into aDestRect of the painter's device.
void DrawCanvas(TBaseGlyphLayer& aLayer, QPainter& aPainter, const QRect& aDestRect, TOutlineDrawOptions aOptions,
                TOutlinePositionScaleTransformData aData);

// ---- flattened drawing (colour modes draw the layer itself)
// Monochrome: the existing background's outline; nothing otherwise.
void DrawBackgroundOnBitmap(TGlyphLayerNew& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                            TOutlinePositionScaleTransformData aData);
// Monochrome: the flattened form when the outline has anything to
// resolve; otherwise the layer itself.
void DrawFlattenedOnBitmap(TGlyphLayerNew& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                           TOutlinePositionScaleTransformData aData);
// DrawFlattenedOnBitmap into an image; with SuperSample at 0 < CurrentPPI
// < 144 drawn at three times the size into a pooled image and reduced
// (each pixel the mean of its 3 x 3 block; the image's pixels taken in
// first unless FillBackground).
void DrawFlattenedAlpha(TGlyphLayerNew& aLayer, QImage& aBitmap, TOutlineDrawOptions aOptions,
                        TOutlinePositionScaleTransformData aData);
void DrawFlattenedCanvas(TGlyphLayerNew& aLayer, QPainter& aPainter, const QRect& aDestRect,
                         TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData);

// ---- the flattened drawing in two steps, for images drawn on other threads
// What DrawFlattenedAlpha draws of a monochrome layer, as paths in the
// pixels of the image it draws (three times the size when it
// supersamples).
struct TFlattenedPaths {
  QPainterPath Closed, Open;
  TOutlineDrawOptions Options;  // as given
  TOutlinePositionScaleTransformData Data;
};
// The paths DrawFlattenedAlpha would fill and stroke into an image of
// aBitmap's size; none for a drawing that needs the layer itself (a colour
// or SVG mode, nodes, a background layer shown). Reads the model: only on
// the thread that owns the font.
std::optional<TFlattenedPaths> FlattenedPaths(TGlyphLayerNew& aLayer, const QImage& aBitmap,
                                              TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData);
// Draws such paths into aBitmap, the same pixels as DrawFlattenedAlpha;
// touches no model object, so any thread may call it.
void DrawFlattenedPathsAlpha(const TFlattenedPaths& aPaths, QImage& aBitmap);

// The layer as runs and pooled images place it: a concrete layer (not a
// temporary one) draws flattened, any other itself. Nothing while the
// layer's font is being changed.
void DrawPlacedLayer(TBaseGlyphLayer& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                     TOutlinePositionScaleTransformData aData);
// A layer into an image through a pooled image, placed as DrawPlacedLayer
// places it. Nothing for an empty image or while the layer's font is being
// changed.
void DrawLayerOnBitmap(QImage& aBitmap, TBaseGlyphLayer& aLayer, TOutlineDrawOptions aOptions,
                       TOutlinePositionScaleTransformData aData);

// The colour layers bottom to top, each filled (with FillOutline) in its
// palette colour and drawn at aData.Layer (through an instance where its
// glyph has no layer there); background and guides with the first layer
// only. Without layers only the background and the guides.
void DrawOnBitmap(const TColorGlyphs& aColorGlyphs, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                  TOutlinePositionScaleTransformData aData, const TFontPalette& aPalette);

}  // namespace vc
