/*
 * Draws a glyph layer, or a stack of colour layers, onto a canvas, an image or a painter. The draw
 * mode is resolved against the layer's glyph first; only monochrome has a flattened route, and the
 * other modes fall back to the plain drawing. Elements are prepared by WithMonochromeElements or
 * WithFlattenedElements and handed to a callback, which draws them or turns them into paths. The
 * painter forms go through a pooled image, and flattened images may be drawn enlarged and then
 * reduced. Options and transforms are copies, changed on the way down so that a step already done
 * is switched off for the calls below it.
 */
#include "model/qt/layer_drawing.h"

#include <memory>

#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/qt/bitmap_pool.h"
#include "outline/qt/path_data_qt.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// Null when the layer has no glyph or its LayerGlyph() is of another class, so callers must test
// the result.
TGlyphContainer* GlyphOf(const TBaseGlyphLayer& aLayer) { return dynamic_cast<TGlyphContainer*>(aLayer.LayerGlyph()); }

TFontContainer* FontOf(const TBaseGlyphLayer& aLayer) {
  TGlyphContainer* glyph = GlyphOf(aLayer);
  return glyph ? glyph->FontContainer() : nullptr;
}

// The draw mode the layer's glyph resolves aMode to; outside a glyph a
// layer has nothing but its outline.
TGlyphDrawMode ResolvedMode(const TBaseGlyphLayer& aLayer, TGlyphDrawMode aMode) {
  const TGlyphContainer* glyph = GlyphOf(aLayer);
  if (glyph) return glyph->ModeNormalized(aMode);
  return TGlyphDrawMode::gdmMonochrome;
}

// Replaces the top byte and keeps the other three: 0xFF112233 with alpha 60 becomes 0x3C112233. An
// alpha above 255 would lose its high bits in the shift.
uint32_t WithAlpha(uint32_t aColor, uint32_t aAlpha) { return (aColor & 0x00FFFFFFu) | (aAlpha << 24); }

// Draws the existing background faintly; true when it drew (the canvas
// then holds the view's background and guides already).
bool DrawBackgroundLayer(TGlyphLayerNew& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                         const TOutlinePositionScaleTransformData& aData) {
  TGlyphLayerNew* background = aLayer.BackgroundIfExists();
  if (!background || background->Outline().IsEmpty()) return false;
  aOptions.LineColor = WithAlpha(aOptions.LineColor, 60);
  aOptions.FillColor = WithAlpha(aOptions.FillColor, 60);
  // The background is drawn as a bare outline: no decorations, and no background of its own.
  // Whether its nodes show depends on ShowBackgroundNodes, not on the ShowNodes setting meant for
  // the layer above.
  aOptions.SuppressDecorations = true;
  aOptions.ShowBackground = false;
  aOptions.ShowNodes = aOptions.ShowBackgroundNodes;
  if (aOptions.ShowBackgroundNodes) aOptions.NodeColor = 0x78808080u;
  DrawOnBitmap(background->Outline(), aCanvas, aOptions, aData);
  return true;
}

// Hands aUse the elements of the monochrome outline, with the decorations
// applied unless suppressed.
template <class TUse>
void WithMonochromeElements(TBaseGlyphLayer& aLayer, const TOutlineDrawOptions& aOptions, TUse&& aUse) {
  // Only a TGlyphLayerNew carries path decorations; any other layer goes straight to its plain
  // elements below.
  auto* concrete = dynamic_cast<TGlyphLayerNew*>(&aLayer);
  if (concrete && !aOptions.SuppressDecorations) {
    // The layer's own decorations win. Only when it has none are those of the default master
    // taken, and the lookup needs an owner.
    const TPathDecorations* decorations = &concrete->PathDecorations();
    if (decorations->Count() == 0 && aLayer.Owner())
      if (auto* main = dynamic_cast<TGlyphLayerNew*>(aLayer.Owner()->DefaultMasterGlyphLayer()))
        decorations = &main->PathDecorations();
    if (decorations->Count() > 0) {
      // The decorations are resolved on copies, so the outline's elements and a list that may
      // belong to the default master stay as they are. The copies die when this block ends: aUse
      // must finish with the elements before it returns and keep no reference to them.
      TOutlineElements work(&aLayer.Outline());
      for (const auto& e : aLayer.Outline().Elements()) CopyElementInto(work, *e);
      TPathDecorations copy;
      copy.Assign(*decorations);
      DecomposePathDecorations(aLayer, work, copy);
      aUse(work, aOptions);
      return;
    }
  }
  aUse(aLayer.Outline().Elements(), aOptions);
}

// Hands aUse the elements the flattened drawing of a monochrome layer
// draws: the flattened form when the outline has anything to resolve,
// else the outline's as the layer draws it.
template <class TUse>
void WithFlattenedElements(TGlyphLayerNew& aLayer, TOutlineDrawOptions aOptions, TUse&& aUse) {
  if (std::unique_ptr<TOutlineElements> flat = aLayer.FlattenedElements()) {
    // The flattened elements already contain the resolved decorations; leaving them on would apply
    // them a second time.
    aOptions.SuppressDecorations = true;
    aUse(*flat, aOptions);
    return;
  }
  WithMonochromeElements(aLayer, aOptions, aUse);
}

// The monochrome outline, with the decorations applied unless suppressed.
void DrawMonochrome(TBaseGlyphLayer& aLayer, TOutlineCanvas& aCanvas, const TOutlineDrawOptions& aOptions,
                    const TOutlinePositionScaleTransformData& aData) {
  WithMonochromeElements(aLayer, aOptions, [&](TOutlineElements& aElements, const TOutlineDrawOptions& aUsed) {
    DrawElementsOnCanvas(aCanvas, aElements, aUsed, aData);
  });
}

// Supersampling: at 0 < CurrentPPI < 144 into a non-empty image.
bool SuperSamples(const TOutlineDrawOptions& aOptions, const QImage& aBitmap) {
  // Both size tests keep an empty image from being enlarged and resampled. A CurrentPPI of 0 turns
  // supersampling off, as does 144 or more.
  return aOptions.SuperSample && aOptions.CurrentPPI > 0 && aOptions.CurrentPPI < 144 && aBitmap.width() > 0 &&
         aBitmap.height() > 0;
}

// The options and transform of the image three times the size.
void ToSuperSample(TOutlineDrawOptions& aOptions, TOutlinePositionScaleTransformData& aData) {
  // Clearing the flag is what ends the recursion in DrawFlattenedAlpha: its second pass draws
  // directly. Origin and scale grow together, so each point lands at three times its position; an
  // origin of 10, 20 with scale 0.5 becomes 30, 60 with scale 1.5.
  aOptions.SuperSample = false;
  aData.Origin.X *= 3;
  aData.Origin.Y *= 3;
  aData.Scale *= 3;
}

// Paints aDraw's image into aDestRect of the painter: the image starts
// with what the painter's image holds there unless the options fill the
// background.
template <class TDraw>
void DrawThroughImage(QPainter& aPainter, const QRect& aDestRect, const TOutlineDrawOptions& aOptions,
                      TOutlinePositionScaleTransformData aData, TDraw&& aDraw) {
  if (aDestRect.width() <= 0 || aDestRect.height() <= 0) return;
  TPooledBitmap pooled(BitmapPool(), aDestRect.width(), aDestRect.height());
  QImage& image = pooled.Image();
  bool taken = false;
  if (!aOptions.FillBackground) {
    // Only a painter on a QImage lets its pixels be read back. On any other device the drawing
    // starts transparent and is blended over the device at the end.
    if (auto* device = dynamic_cast<QImage*>(aPainter.device())) {
      QImage area = device->copy(aDestRect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      CopyBitmapPixels(area, image, true);
      taken = true;
    } else {
      image.fill(Qt::transparent);
    }
  }
  // The transform is given in the painter's pixels, while the image starts at the rectangle's
  // corner. With left at 100, an origin of 130 becomes 30.
  aData.Origin.X -= static_cast<float>(aDestRect.left());
  aData.Origin.Y -= static_cast<float>(aDestRect.top());
  aDraw(image, aData);
  // An image that holds the old pixels or its own background is complete and goes in by
  // StretchDrawBitmap; a transparent one has to be composited by drawImage.
  if (taken || aOptions.FillBackground) {
    StretchDrawBitmap(aPainter, aDestRect, image);
  } else {
    aPainter.drawImage(aDestRect, image);
  }
}

}  // namespace

void DrawOnBitmap(TBaseGlyphLayer& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                  TOutlinePositionScaleTransformData aData) {
  // Kept beside the resolved mode because the glyph may resolve a request to another mode, and the
  // DrawLine choice below depends on what was asked for.
  const TGlyphDrawMode requested = aOptions.GlyphDrawMode;
  const TGlyphDrawMode mode = ResolvedMode(aLayer, requested);
  // One bracket spans the background and the layer. The colour glyph overload and the run drawing
  // open their own on the same canvas, so brackets nest.
  TSceneBracket scene(aCanvas);
  if (!scene.Ok()) return;
  // The layer draws over its background: what the background's drawing
  // cleared and guided is not cleared again.
  if (auto* concrete = dynamic_cast<TGlyphLayerNew*>(&aLayer); concrete && aOptions.ShowBackground)
    if (DrawBackgroundLayer(*concrete, aCanvas, aOptions, aData)) {
      aOptions.FillBackground = false;
      aOptions.ShowMetrics = false;
    }
  switch (mode) {
    case TGlyphDrawMode::gdmMonochrome:
      DrawMonochrome(aLayer, aCanvas, aOptions, aData);
      break;
    case TGlyphDrawMode::gdmColorCOLR:
    case TGlyphDrawMode::gdmColorDev: {
      if (requested == TGlyphDrawMode::gdmColorDev) aOptions.DrawLine = true;
      // A location the caller has set, such as that of a run's segment, is kept.
      if (!aData.Layer) aData.Layer = aLayer.GetBaseLayer();  // the colour layers at this layer's location
      TGlyphContainer* glyph = GlyphOf(aLayer);
      TFontContainer* font = glyph ? glyph->FontContainer() : nullptr;
      if (font && font->Palettes().ValidIndex(aOptions.PaletteIndex))
        DrawOnBitmap(glyph->ColorGlyphs(), aCanvas, aOptions, aData, font->Palettes().Items(aOptions.PaletteIndex));
      break;
    }
    case TGlyphDrawMode::gdmColorSVG: {
      // Without a glyph ResolvedMode answers monochrome, so the glyph exists here and only its
      // font can be missing.
      TGlyphContainer* glyph = GlyphOf(aLayer);
      TFontContainer* font = glyph ? glyph->FontContainer() : nullptr;
      if (!font) break;
      TMemoryStream document;
      document.WriteBuffer(glyph->ColorSVGDocument().Bytes().data(),
                           static_cast<int64_t>(glyph->ColorSVGDocument().Bytes().size()));
      // Writing leaves the position at the end of the stream; it goes back to 0 so that the
      // document is read from its first byte.
      document.SetPosition(0);
      DrawSvgDocumentDirect(aCanvas, document, font->GlobalMetrics().fUnitsPerEm, aOptions, aData);
      break;
    }
    // Any other mode draws nothing beyond the background handled above.
    default:
      break;
  }
}

void DrawAlpha(TBaseGlyphLayer& aLayer, QImage& aBitmap, TOutlineDrawOptions aOptions,
               TOutlinePositionScaleTransformData aData) {
  TOutlineCanvas canvas(aBitmap);
  DrawOnBitmap(aLayer, canvas, aOptions, aData);
}

void DrawCanvas(TBaseGlyphLayer& aLayer, QPainter& aPainter, const QRect& aDestRect, TOutlineDrawOptions aOptions,
                TOutlinePositionScaleTransformData aData) {
  // The lambda uses aMoved, not aData: only the moved transform fits the image, whose corner is
  // the rectangle's corner.
  DrawThroughImage(aPainter, aDestRect, aOptions, aData,
                   [&](QImage& aImage, const TOutlinePositionScaleTransformData& aMoved) {
                     DrawAlpha(aLayer, aImage, aOptions, aMoved);
                   });
}

void DrawBackgroundOnBitmap(TGlyphLayerNew& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                            TOutlinePositionScaleTransformData aData) {
  // In a colour mode nothing is drawn. Otherwise the options apply as given, so the background
  // appears in full colour and not faintly as under DrawOnBitmap.
  if (ResolvedMode(aLayer, aOptions.GlyphDrawMode) != TGlyphDrawMode::gdmMonochrome) return;
  TBackgroundLayer* background = aLayer.BackgroundIfExists();
  if (background) DrawOnBitmap(background->Outline(), aCanvas, aOptions, aData);
}

void DrawFlattenedOnBitmap(TGlyphLayerNew& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                           TOutlinePositionScaleTransformData aData) {
  // The flattened elements go straight to the canvas and do not pass through DrawOnBitmap, so its
  // ShowBackground step applies only when there is nothing to flatten.
  if (ResolvedMode(aLayer, aOptions.GlyphDrawMode) == TGlyphDrawMode::gdmMonochrome)
    if (std::unique_ptr<TOutlineElements> flat = aLayer.FlattenedElements()) {
      aOptions.SuppressDecorations = true;
      DrawElementsOnCanvas(aCanvas, *flat, aOptions, aData);
      return;
    }
  DrawOnBitmap(aLayer, aCanvas, aOptions, aData);
}

void DrawFlattenedAlpha(TGlyphLayerNew& aLayer, QImage& aBitmap, TOutlineDrawOptions aOptions,
                        TOutlinePositionScaleTransformData aData) {
  // Tested before supersampling, so the colour and SVG modes are drawn at the image's own size.
  if (ResolvedMode(aLayer, aOptions.GlyphDrawMode) != TGlyphDrawMode::gdmMonochrome) {
    DrawAlpha(aLayer, aBitmap, aOptions, aData);
    return;
  }
  if (SuperSamples(aOptions, aBitmap)) {
    TPooledBitmap pooled(BitmapPool(), aBitmap.width() * 3, aBitmap.height() * 3);
    QImage& big = pooled.Image();
    // The drawing goes over the existing picture, so its pixels must be in the enlarged image
    // before anything is drawn. A 100 x 50 image is drawn at 300 x 150 and then reduced over the
    // original.
    if (!aOptions.FillBackground) ResampleBitmap(big, aBitmap);
    ToSuperSample(aOptions, aData);
    DrawFlattenedAlpha(aLayer, big, aOptions, aData);
    ResampleBitmap(aBitmap, big);
    return;
  }
  TOutlineCanvas canvas(aBitmap);
  DrawFlattenedOnBitmap(aLayer, canvas, aOptions, aData);
}

std::optional<TFlattenedPaths> FlattenedPaths(TGlyphLayerNew& aLayer, const QImage& aBitmap,
                                              TOutlineDrawOptions aOptions,
                                              TOutlinePositionScaleTransformData aData) {
  if (ResolvedMode(aLayer, aOptions.GlyphDrawMode) != TGlyphDrawMode::gdmMonochrome || aOptions.ShowNodes)
    return std::nullopt;
  // An absent or empty background draws nothing, the same test as in DrawBackgroundLayer, so the
  // paths still suffice.
  if (aOptions.ShowBackground)
    if (TGlyphLayerNew* background = aLayer.BackgroundIfExists(); background && !background->Outline().IsEmpty())
      return std::nullopt;
  TFlattenedPaths result;
  // Options and transform are stored before ToSuperSample changes them, because
  // DrawFlattenedPathsAlpha repeats the same test and the same step. Stored afterwards,
  // SuperSample would be off and paths of three times the size would go into the small image.
  result.Options = aOptions;
  result.Data = aData;
  if (SuperSamples(aOptions, aBitmap)) ToSuperSample(aOptions, aData);
  WithFlattenedElements(aLayer, aOptions, [&](TOutlineElements& aElements, const TOutlineDrawOptions& aUsed) {
    TQPainterPathData closed, open;
    // The matrix puts the paths into final pixels, so they fit only the scale and origin they were
    // made with.
    aElements.AddToPath(closed, open, aUsed, aData.Matrix());
    result.Closed = closed.Path();
    result.Open = open.Path();
  });
  return result;
}

void DrawFlattenedPathsAlpha(const TFlattenedPaths& aPaths, QImage& aBitmap) {
  TOutlineDrawOptions options = aPaths.Options;
  TOutlinePositionScaleTransformData data = aPaths.Data;
  if (SuperSamples(options, aBitmap)) {
    // An image of its own and not one from the shared pool, as this runs on any thread. The QImage
    // constructor leaves the pixels uninitialised, so without FillBackground the target's pixels
    // have to be scaled in first.
    QImage big(aBitmap.width() * 3, aBitmap.height() * 3, QImage::Format_ARGB32_Premultiplied);
    if (!options.FillBackground) ResampleBitmap(big, aBitmap);
    ToSuperSample(options, data);
    TOutlineCanvas canvas(big);
    DrawOutlinePathsOnCanvas(canvas, aPaths.Closed, aPaths.Open, options, data);
    ResampleBitmap(aBitmap, big);
    return;
  }
  TOutlineCanvas canvas(aBitmap);
  DrawOutlinePathsOnCanvas(canvas, aPaths.Closed, aPaths.Open, options, data);
}

void DrawFlattenedCanvas(TGlyphLayerNew& aLayer, QPainter& aPainter, const QRect& aDestRect,
                         TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData) {
  if (ResolvedMode(aLayer, aOptions.GlyphDrawMode) != TGlyphDrawMode::gdmMonochrome) {
    DrawCanvas(aLayer, aPainter, aDestRect, aOptions, aData);
    return;
  }
  DrawThroughImage(aPainter, aDestRect, aOptions, aData,
                   [&](QImage& aImage, const TOutlinePositionScaleTransformData& aMoved) {
                     DrawFlattenedAlpha(aLayer, aImage, aOptions, aMoved);
                   });
}

void DrawPlacedLayer(TBaseGlyphLayer& aLayer, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                     TOutlinePositionScaleTransformData aData) {
  if (TFontContainer* font = FontOf(aLayer); font && font->IsMutating()) return;
  auto* concrete = dynamic_cast<TGlyphLayerNew*>(&aLayer);
  // The second cast keeps out a temporary layer that also passes as a TGlyphLayerNew.
  if (concrete && !dynamic_cast<TGlyphLayerTemp*>(&aLayer))
    DrawFlattenedOnBitmap(*concrete, aCanvas, aOptions, aData);
  else
    DrawOnBitmap(aLayer, aCanvas, aOptions, aData);
}

void DrawLayerOnBitmap(QImage& aBitmap, TBaseGlyphLayer& aLayer, TOutlineDrawOptions aOptions,
                       TOutlinePositionScaleTransformData aData) {
  if (aBitmap.width() == 0 || aBitmap.height() == 0) return;
  // DrawPlacedLayer makes the same test, but here it comes before any pixels are copied, so
  // aBitmap stays untouched.
  if (TFontContainer* font = FontOf(aLayer); font && font->IsMutating()) return;
  TPooledBitmap pooled(BitmapPool(), aBitmap.width(), aBitmap.height());
  QImage& image = pooled.Image();
  if (!aOptions.FillBackground) CopyBitmapPixels(aBitmap, image, true);
  {
    TOutlineCanvas canvas(image);
    DrawPlacedLayer(aLayer, canvas, aOptions, aData);
  }
  CopyBitmapPixels(image, aBitmap, true);
}

void DrawOnBitmap(const TColorGlyphs& aColorGlyphs, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                  TOutlinePositionScaleTransformData aData, const TFontPalette& aPalette) {
  // Background and guides normally come with the first layer; with no layers they need a call of
  // their own.
  if (aColorGlyphs.Count() == 0) {
    DrawOutlineBackgroundOnCanvas(aCanvas, aOptions, aData);
    return;
  }
  TSceneBracket scene(aCanvas);
  if (!scene.Ok()) return;
  for (int32_t i = 0; i < aColorGlyphs.Count(); ++i) {
    const TColorGlyph& layer = aColorGlyphs.Items(i);
    // A skipped entry leaves FillBackground and ShowMetrics on, so the next layer reached still
    // brings the background.
    if (!layer.fGlyph || !layer.fGlyph->Layers()) continue;
    if (aOptions.FillOutline) aOptions.FillColor = aPalette.GetColor(layer.fPaletteEntryIndex);
    // The instance is owned here and must live until its layer is drawn.
    std::unique_ptr<TLayerInstance> instance = layer.fGlyph->Layers()->InstanceNeededEx(aData.Layer);
    if (instance && instance->Layer()) DrawOnBitmap(instance->Layer()->Outline(), aCanvas, aOptions, aData);
    // A later layer that filled the background again would cover the layers below it.
    aOptions.FillBackground = false;
    aOptions.ShowMetrics = false;
  }
}

}  // namespace vc
