#pragma once
// Direct outline drawing: glyph outlines painted straight into an image.
// The glyph editor's painter, the colour-glyph painter, the layer drawing
// and the previews all go through these functions.
//
// TOutlineCanvas is the drawing surface: a QImage (premultiplied ARGB32)
// with one QPainter that lives from the first BeginScene to the matching
// last EndScene, so nested scenes share it. The transform record maps font
// units to image pixels: a font point (x, y) lands on
// (Origin.X + Scale x, Origin.Y - Scale y); the y axis points up in font
// units and down in the image. Options and transforms are taken by value.

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <memory>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"
#include "outline/outline_elements.h"

namespace vc {

class TBaseLayer;
class TElementSelection;
class TOutlineBase;
class TStream;

struct TOutlinePositionScaleTransformData {
  // The design-space layer the drawing is for (not owned; may be null);
  // carried along to the layer drawing.
  TBaseLayer* Layer = nullptr;
  // The image pixel the glyph's origin lands on.
  TPointF Origin{};
  // Image pixels per font unit.
  double Scale = 1.0;
  // Identity, then a translation by Origin, then a scale (Scale, -Scale).
  TCM Matrix() const;
};

// Layer null, origin (0, 0), scale 1.
extern const TOutlinePositionScaleTransformData DefaultOutlinePosition;

// An image and the painter drawing into it. The image is not owned and
// must outlive the canvas.
class TOutlineCanvas {
public:
  explicit TOutlineCanvas(QImage& aImage) : fImage(aImage) {}
  ~TOutlineCanvas();
  TOutlineCanvas(const TOutlineCanvas&) = delete;
  TOutlineCanvas& operator=(const TOutlineCanvas&) = delete;

  QImage& Image() const { return fImage; }
  int Width() const { return fImage.width(); }
  int Height() const { return fImage.height(); }
  // Opens a scene (the painter starts with the first, antialiased); false
  // when the image cannot be painted (a null image).
  bool BeginScene();
  // Closes the scene opened last; the painter ends with the last one.
  void EndScene();
  bool InScene() const { return fDepth > 0; }
  // The scene's painter; only between BeginScene and EndScene.
  QPainter& Painter() { return *fPainter; }

private:
  QImage& fImage;
  std::unique_ptr<QPainter> fPainter;
  int fDepth = 0;
};

// Opens a scene on construction and closes it on destruction; Ok() tells
// whether it opened.
class TSceneBracket {
public:
  explicit TSceneBracket(TOutlineCanvas& aCanvas) : fCanvas(aCanvas), fOk(aCanvas.BeginScene()) {}
  ~TSceneBracket() {
    if (fOk) fCanvas.EndScene();
  }
  TSceneBracket(const TSceneBracket&) = delete;
  TSceneBracket& operator=(const TSceneBracket&) = delete;
  bool Ok() const { return fOk; }

private:
  TOutlineCanvas& fCanvas;
  bool fOk;
};

// A colour of the model (alpha in the top byte) as a Qt colour.
QColor ToQColor(uint32_t aColor);

// Paints the two paths (already in image pixels) with the background, the
// metric guides, the bars and the point markers of aElements' paths.
// Raises Exception "Invalid GlyphOutlineMode" for a mode other than the
// winding, alternate and open-contours ones (before anything else); draws
// nothing on an empty image.
void DrawOutlineOnCanvas(TOutlineCanvas& aCanvas, const TOutlineElements& aElements, const QPainterPath& aClosedPath,
                         const QPainterPath& aOpenPath, TOutlineDrawOptions aOptions,
                         TOutlinePositionScaleTransformData aData);
// The same without point markers; reads no model object.
void DrawOutlinePathsOnCanvas(TOutlineCanvas& aCanvas, const QPainterPath& aClosedPath, const QPainterPath& aOpenPath,
                              TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData);
// The same with the paths made from every element.
void DrawElementsOnCanvas(TOutlineCanvas& aCanvas, TOutlineElements& aElements, TOutlineDrawOptions aOptions,
                          TOutlinePositionScaleTransformData aData);
// The same with the paths made from the selected elements only, in the
// selection's order (indexes outside the list are skipped); point markers
// still cover every path element.
void DrawSelectedElements(TOutlineCanvas& aCanvas, TOutlineElements& aElements, const TElementSelection& aSelection,
                          TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData);
// The outline's elements (DrawElementsOnCanvas).
void DrawOnBitmap(TOutlineBase& aOutline, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                  TOutlinePositionScaleTransformData aData);
// Background and metric guides only, in a scene of their own.
void DrawOutlineBackgroundOnCanvas(TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                                   TOutlinePositionScaleTransformData aData);
// With FillBackground: the image cleared to BackgroundColor, then the tag
// colours (the glyph's on the left half and the layer's on the right with
// IncludeLayerTag, else the glyph's over everything; 0 is no tag).
void DrawCanvasBackground(TOutlineCanvas& aCanvas, const TOutlineDrawOptions& aOptions);
// With ShowMetrics: the areas outside the advance shaded (slanted by
// SlantAngle about the baseline point of SlantOffset), and the baseline.
void DrawMetricsArea(TOutlineCanvas& aCanvas, const TOutlineDrawOptions& aOptions, const TCM& aMatrix);
// At scales below 0.25 the larger of 1 and aWidth * 4 * Scale, else the
// larger of 1 and aWidth.
float ScaledPenWidth(float aWidth, const TOutlinePositionScaleTransformData& aData);
// Draws the SVG document of aSvgStream (from its position to its end) with
// aUnitsPerEm units per em at the transform, after the background and the
// guides. References other than "#..." and "data:" are removed first (the
// document is untrusted). False when the document cannot be read or the
// canvas not painted.
bool DrawSvgDocumentDirect(TOutlineCanvas& aCanvas, TStream& aSvgStream, int32_t aUnitsPerEm,
                           TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData);

// ---- image helpers
// Copies the pixels of one image into the other, which takes its size
// (aToTarget: aSource into aTarget, else aTarget into aSource). False, with
// nothing copied, when the image copied from is empty.
bool CopyBitmapPixels(QImage& aSource, QImage& aTarget, bool aToTarget);
// aTarget receives aSource resampled to aTarget's size: an exact reduction
// by a whole factor averages each block of source pixels, any other size is
// smoothly scaled. Nothing when either image is empty.
void ResampleBitmap(QImage& aTarget, const QImage& aSource);
// Draws aImage stretched into aRect of the painter (nothing for an empty
// rectangle).
void StretchDrawBitmap(QPainter& aPainter, const QRect& aRect, const QImage& aImage);
QRectF OffsetRectByHalfPen(const QRectF& aRect, float aPenWidth);
QPointF OffsetPointByHalfPen(const QPointF& aPoint, float aPenWidth);
// Draws once into a small image so that the first real paint does not pay
// for the painter's start-up.
void WarmUpDirectDrawing();

}  // namespace vc
