/*
 * Paints glyph outlines, metric guides and SVG glyph documents into a QImage, and copies or
 * resamples such images. Outline drawing converges on DrawOutlinePaths: callers supply one path of
 * closed and one of open contours, already mapped to pixels, and it layers background, guides,
 * fill, line, bars and point markers in that order. The background and guide steps open scenes of
 * their own, and because scenes nest on one QPainter they work alone or inside a larger drawing.
 * SVG documents are parsed, filtered and rendered by Qt over the same background and guides.
 * Copying and resampling work row by row on premultiplied ARGB32 pixels.
 */
#include "outline/qt/direct_drawing.h"

#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "geometry/contour.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/qt/path_data_qt.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

const TOutlinePositionScaleTransformData DefaultOutlinePosition{};

// The translation goes in before the scale, so Origin stays in pixels and is not scaled itself.
// With Origin (10, 100) and Scale 0.5, the font point (20, 40) lands on (10 + 10, 100 - 20) = (20,
// 80).
TCM TOutlinePositionScaleTransformData::Matrix() const {
  TCM m;
  IdentityMatrix(m);
  MatrixTranslate(m, Origin.X, Origin.Y);
  MatrixScale(m, Scale, -Scale);
  return m;
}

// ---------------------------------------------------------------- canvas

TOutlineCanvas::~TOutlineCanvas() {
  // A painter is still here only when a scene was left open; it has to end while the image it
  // paints on still exists.
  if (fPainter) fPainter->end();
}

// The depth rises only on success, so a failed call must not be paired with EndScene;
// TSceneBracket keeps to this by remembering the result. A nested call reuses the running painter
// with whatever state it has, which is why the drawing functions save and restore it.
bool TOutlineCanvas::BeginScene() {
  if (fImage.isNull()) return false;
  if (fDepth == 0) {
    fPainter = std::make_unique<QPainter>();
    if (!fPainter->begin(&fImage)) {
      fPainter.reset();
      return false;
    }
    fPainter->setRenderHint(QPainter::Antialiasing, true);
  }
  ++fDepth;
  return true;
}

void TOutlineCanvas::EndScene() {
  // A surplus call is ignored, so the depth cannot go negative.
  if (fDepth == 0) return;
  if (--fDepth == 0) {
    fPainter->end();
    fPainter.reset();
  }
}

QColor ToQColor(uint32_t aColor) {
  return QColor::fromRgba(static_cast<QRgb>(aColor));  // both keep alpha in the top byte
}

namespace {

QPointF Mapped(const TCM& aMatrix, double aX, double aY) {
  const TPointF p = TransformPoint(aMatrix, TCoordinatePoint{aX, aY}).AsPointF();
  return QPointF(p.X, p.Y);
}

QPen SolidPen(uint32_t aColor, double aWidth, Qt::PenCapStyle aCap = Qt::RoundCap,
              Qt::PenJoinStyle aJoin = Qt::RoundJoin) {
  QPen pen(ToQColor(aColor));
  pen.setWidthF(aWidth);
  pen.setStyle(Qt::SolidLine);
  pen.setCapStyle(aCap);
  pen.setJoinStyle(aJoin);
  return pen;
}

void StrokePath(QPainter& aPainter, const QPainterPath& aPath, uint32_t aColor, double aWidth) {
  if (aPath.isEmpty()) return;
  aPainter.strokePath(aPath, SolidPen(aColor, aWidth));
}

// The path is taken by value because the fill rule is stored in the path itself; the caller's path
// keeps its own rule.
void FillPath(QPainter& aPainter, QPainterPath aPath, uint32_t aColor, Qt::FillRule aRule) {
  if (aPath.isEmpty()) return;
  aPath.setFillRule(aRule);
  aPainter.fillPath(aPath, ToQColor(aColor));
}

// DrawOutlinePaths calls this before it opens a scene, so a rejected mode leaves the image
// untouched.
void CheckOutlineMode(TGlyphOutlineMode aMode) {
  if (aMode != TGlyphOutlineMode::gomFMX_Winding && aMode != TGlyphOutlineMode::gomFMX_Alternate &&
      aMode != TGlyphOutlineMode::gomFMX_OpenContours)
    throw Exception("Invalid GlyphOutlineMode");
}

}  // namespace

// ---------------------------------------------------------------- painter

void DrawCanvasBackground(TOutlineCanvas& aCanvas, const TOutlineDrawOptions& aOptions) {
  if (!aOptions.FillBackground) return;
  TSceneBracket scene(aCanvas);
  if (!scene.Ok()) return;
  QPainter& p = aCanvas.Painter();
  p.save();
  p.setOpacity(1);
  // Source mode writes the background's colour and alpha over the old pixels instead of blending
  // with them, so a translucent background does not build up on a reused image. The tags below are
  // blended again, so one with partial alpha tints the background.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect r(0, 0, aCanvas.Width(), aCanvas.Height());
  p.fillRect(r, ToQColor(aOptions.BackgroundColor));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // An odd width gives the extra column to the right half: for 101 pixels the glyph's tag covers
  // 50 and the layer's 51.
  const int centre = r.width() / 2;
  if (aOptions.IncludeLayerTag) {
    if (aOptions.GlyphTagColor != 0) p.fillRect(QRect(0, 0, centre, r.height()), ToQColor(aOptions.GlyphTagColor));
    if (aOptions.LayerTagColor != 0)
      p.fillRect(QRect(centre, 0, r.width() - centre, r.height()), ToQColor(aOptions.LayerTagColor));
  } else if (aOptions.GlyphTagColor != 0) {
    p.fillRect(r, ToQColor(aOptions.GlyphTagColor));
  }
  p.restore();
}

void DrawMetricsArea(TOutlineCanvas& aCanvas, const TOutlineDrawOptions& aOptions, const TCM& aMatrix) {
  if (!aOptions.ShowMetrics) return;
  TSceneBracket scene(aCanvas);
  if (!scene.Ok()) return;
  QPainter& p = aCanvas.Painter();
  p.save();
  const QRectF r(0, 0, aCanvas.Width(), aCanvas.Height());
  // The slant pivots on this point, so shapes sheared below keep their position at baseline
  // height.
  const QPointF p0 = Mapped(aMatrix, aOptions.SlantOffset, 0);
  // Image y grows downwards, so a negative angle leans the guides to the right going up. At -45
  // degrees the tangent is -1, and a point 100 pixels above the baseline has y - p0.y = -100 and
  // moves 100 pixels right.
  const double shear = std::tan(aOptions.SlantAngle * M_PI / 180.0);
  // x' = x + (y - p0.y) tan(angle), y' = y.
  const QTransform slant(1, 0, shear, 1, -p0.y() * shear, 0);
  // Builds an upright, image-high box from a far side to the edge at the origin or advance; the
  // slant is applied afterwards. The callers put the far side 50000 pixels outside the image, so
  // that it normally stays out of view even after the shear.
  auto area = [&](double aFarX, double aEdgeX) {
    QPainterPath path;
    path.moveTo(aFarX, r.top());
    path.lineTo(aFarX, r.bottom());
    path.lineTo(aEdgeX, r.bottom());
    path.lineTo(aEdgeX, r.top());
    path.closeSubpath();
    return path;
  };
  // With no advance there is no inside to leave clear, so the whole image gets a faint wash and a
  // thin slanted line marks the origin instead of two shaded sides.
  if (aOptions.AdvanceWidth == 0) {
    p.setOpacity(0.04);
    p.fillRect(r, ToQColor(aOptions.LineColor));
    p.setOpacity(1);
    p.strokePath(slant.map(area(r.left() - 50000, p0.x())), SolidPen(aOptions.LineColor, 0.1));
  } else {
    const QPointF p1 = Mapped(aMatrix, aOptions.SlantOffset + aOptions.AdvanceWidth, 0);
    QPainterPath both = area(r.left() - 50000, p0.x());
    both.addPath(area(r.right() + 50000, p1.x()));
    p.setOpacity(0.4);
    p.fillPath(slant.map(both), ToQColor(AdjustColorChannels(aOptions.BackgroundColor, -30)));
    p.setOpacity(1);
  }
  // The baseline is drawn unslanted and across the full image, whatever the advance.
  p.setPen(SolidPen(aOptions.LineColor, 0.1));
  p.drawLine(QPointF(r.left(), p0.y()), QPointF(r.right(), p0.y()));
  p.restore();
}

// The factor 4 * Scale reaches 1 at scale 0.25, so the width does not jump where the two branches
// meet. A width of 4 gives 2 at scale 0.125 and stays 4 from 0.25 upwards; the floor of 1 keeps
// lines visible in tiny previews.
float ScaledPenWidth(float aWidth, const TOutlinePositionScaleTransformData& aData) {
  if (aData.Scale < 0.25) return std::max(1.0f, static_cast<float>(aWidth * 4 * aData.Scale));
  return std::max(1.0f, aWidth);
}

namespace {

// DrawOutlineOnCanvas; the point markers only with aElements.
void DrawOutlinePaths(TOutlineCanvas& aCanvas, const TOutlineElements* aElements, const QPainterPath& aClosedPath,
                      const QPainterPath& aOpenPath, const TOutlineDrawOptions& aOptions,
                      const TOutlinePositionScaleTransformData& aData) {
  CheckOutlineMode(aOptions.GlyphOutlineMode);
  if (aCanvas.Width() == 0 || aCanvas.Height() == 0) return;
  const TCM m = aData.Matrix();
  // This outer scene keeps one painter alive for the whole drawing; the brackets inside the
  // background and guide functions only raise and lower the depth.
  TSceneBracket scene(aCanvas);
  if (!scene.Ok()) return;
  QPainter& p = aCanvas.Painter();
  p.save();
  p.setOpacity(1);
  // The background has to come first because it replaces pixels rather than blending, and would
  // wipe out anything drawn earlier.
  DrawCanvasBackground(aCanvas, aOptions);
  DrawMetricsArea(aCanvas, aOptions, m);

  // In this mode nothing is filled: FillOutline strokes both paths in the fill colour at
  // StrokeWidth, and DrawLine may then add its own line on top.
  if (aOptions.GlyphOutlineMode == TGlyphOutlineMode::gomFMX_OpenContours) {
    if (aOptions.FillOutline) {
      const float width = ScaledPenWidth(aOptions.StrokeWidth, aData);
      StrokePath(p, aClosedPath, aOptions.FillColor, width);
      StrokePath(p, aOpenPath, aOptions.FillColor, width);
    }
  } else {
    const Qt::FillRule rule =
        aOptions.GlyphOutlineMode == TGlyphOutlineMode::gomFMX_Alternate ? Qt::OddEvenFill : Qt::WindingFill;
    if (aOptions.FillOutline) {
      FillPath(p, aClosedPath, aOptions.FillColor, rule);
      if (aOptions.OpenContourMode == TOpenContourMode::ocmClose) {
        FillPath(p, aOpenPath, aOptions.FillColor, rule);  // a fill closes every subpath
      } else if (!aOptions.EditMode) {
        // The open contours of a filled preview show as hairlines in the
        // line colour.
        StrokePath(p, aOpenPath, aOptions.LineColor, 1);
      }
    }
  }
  if (aOptions.DrawLine) {
    const float width = ScaledPenWidth(aOptions.PenWidth, aData);
    StrokePath(p, aClosedPath, aOptions.LineColor, width);
    // Outside edit mode the open contours get no line here; a filled preview has already drawn
    // them as hairlines unless they were filled as closed.
    if (aOptions.EditMode) StrokePath(p, aOpenPath, aOptions.LineColor, width);
  }

  // The bar hangs down from aPosition by aThickness in font units. The matrix flips y and the
  // advance may be negative, so the corners can come in any order and the rectangle is normalized
  // before filling.
  auto bar = [&](int32_t aPosition, int32_t aThickness) {
    const QPointF a = Mapped(m, 0, aPosition);
    const QPointF b = Mapped(m, aOptions.AdvanceWidth, aPosition - aThickness);
    p.fillRect(QRectF(a, b).normalized(), ToQColor(aOptions.LineColor));
  };
  if (aOptions.ShowUnderline) bar(aOptions.UnderlinePosition, aOptions.UnderlineThickness);
  if (aOptions.ShowStrikethrough) bar(aOptions.StrikethroughPosition, aOptions.StrikethroughSize);

  // Markers read the contours directly, not the painter paths, and go through the same matrix the
  // callers used for those paths. The painter has no transform of its own here, so the radii are
  // image pixels and do not grow with the zoom.
  if (aOptions.ShowNodes && aElements) {
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(aOptions.NodeColor));
    for (const auto& e : *aElements) {
      const TOutlinePath* path = e->AsPath();
      if (!path) continue;
      const TContour& c = path->Contour();
      for (int32_t i = 0; i < c.Count(); ++i) {
        const TTrueTypePoint* point = c[i];
        const TPointF centre = TransformToPointF(point->Coordinate, m);
        const double r = point->OnCurve ? aOptions.NodeRadiusOn : aOptions.NodeRadiusOff;
        p.drawEllipse(QRectF(centre.X - r, centre.Y - r, 2 * r, 2 * r));
      }
    }
  }
  p.restore();
}

}  // namespace

void DrawOutlineOnCanvas(TOutlineCanvas& aCanvas, const TOutlineElements& aElements, const QPainterPath& aClosedPath,
                         const QPainterPath& aOpenPath, TOutlineDrawOptions aOptions,
                         TOutlinePositionScaleTransformData aData) {
  DrawOutlinePaths(aCanvas, &aElements, aClosedPath, aOpenPath, aOptions, aData);
}

void DrawOutlinePathsOnCanvas(TOutlineCanvas& aCanvas, const QPainterPath& aClosedPath, const QPainterPath& aOpenPath,
                              TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData) {
  DrawOutlinePaths(aCanvas, nullptr, aClosedPath, aOpenPath, aOptions, aData);
}

// The paths are built with aData's matrix, and the same aData goes on to the painter, which
// derives guides, bars and markers from it. Passing a different transform to either step would
// pull them apart.
void DrawElementsOnCanvas(TOutlineCanvas& aCanvas, TOutlineElements& aElements, TOutlineDrawOptions aOptions,
                          TOutlinePositionScaleTransformData aData) {
  TQPainterPathData closed, open;
  aElements.AddToPath(closed, open, aOptions, aData.Matrix());
  DrawOutlineOnCanvas(aCanvas, aElements, closed.Path(), open.Path(), aOptions, aData);
}

void DrawSelectedElements(TOutlineCanvas& aCanvas, TOutlineElements& aElements, const TElementSelection& aSelection,
                          TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData) {
  TQPainterPathData closed, open;
  const TCM m = aData.Matrix();
  // Only the listed elements enter the paths, but the full element list is passed on below, since
  // the markers are drawn from it.
  for (const TElementSelectionItem& item : aSelection.Items())
    if (aElements.ValidIndex(item.ElementIndex)) aElements[item.ElementIndex]->AddToPath(closed, open, aOptions, m);
  DrawOutlineOnCanvas(aCanvas, aElements, closed.Path(), open.Path(), aOptions, aData);
}

void DrawOnBitmap(TOutlineBase& aOutline, TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                  TOutlinePositionScaleTransformData aData) {
  DrawElementsOnCanvas(aCanvas, aOutline.Elements(), aOptions, aData);
}

void DrawOutlineBackgroundOnCanvas(TOutlineCanvas& aCanvas, TOutlineDrawOptions aOptions,
                                   TOutlinePositionScaleTransformData aData) {
  // Holding a scene across both calls lets them share one painter instead of starting and ending
  // one each.
  TSceneBracket scene(aCanvas);
  if (!scene.Ok()) return;
  DrawCanvasBackground(aCanvas, aOptions);
  DrawMetricsArea(aCanvas, aOptions, aData.Matrix());
}

// ---------------------------------------------------------------- SVG

namespace {

// Leading whitespace is skipped before the test, so " #a" counts as a reference within the
// document. The "data:" prefix is matched in lower case only.
bool SafeReference(const char* aValue) {
  while (*aValue == ' ' || *aValue == '\t' || *aValue == '\n' || *aValue == '\r') ++aValue;
  return aValue[0] == '#' || std::strncmp(aValue, "data:", 5) == 0;
}

// Removes every reference that could reach outside the document.
void RemoveOutsideReferences(pugi::xml_node aNode) {
  // The next sibling is fetched before the child is handled, because a removed node can no longer
  // be asked for it. The attribute loop does the same.
  for (pugi::xml_node child = aNode.first_child(); child;) {
    pugi::xml_node next = child.next_sibling();
    if (child.type() == pugi::node_pi || child.type() == pugi::node_doctype) {
      aNode.remove_child(child);
    } else if (child.type() == pugi::node_element) {
      for (pugi::xml_attribute a = child.first_attribute(); a;) {
        pugi::xml_attribute nextAttribute = a.next_attribute();
        const std::string name = a.name();
        // Matches a plain href and one with any namespace prefix, such as xlink:href, whose last
        // five characters are ":href".
        const bool reference = name == "href" || (name.size() > 5 && name.compare(name.size() - 5, 5, ":href") == 0);
        if (reference && !SafeReference(a.value())) child.remove_attribute(a);
        a = nextAttribute;
      }
      RemoveOutsideReferences(child);
    }
    child = next;
  }
}

}  // namespace

bool DrawSvgDocumentDirect(TOutlineCanvas& aCanvas, TStream& aSvgStream, int32_t aUnitsPerEm,
                           TOutlineDrawOptions aOptions, TOutlinePositionScaleTransformData aData) {
  // Everything left in the stream is read as the document, so the stream ends up consumed even
  // when parsing fails and false is returned.
  const int64_t remaining = aSvgStream.Remaining();
  if (remaining <= 0 || aUnitsPerEm <= 0) return false;
  std::string text(static_cast<size_t>(remaining), '\0');
  aSvgStream.ReadBuffer(text.data(), remaining);
  pugi::xml_document doc;
  // The two extra flags make processing instructions and the doctype appear as nodes, which the
  // walk below then removes. Qt is given the text saved from the filtered tree, not the bytes that
  // were read.
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_pi | pugi::parse_doctype))
    return false;
  RemoveOutsideReferences(doc);
  std::ostringstream cleaned;
  doc.save(cleaned, "", pugi::format_raw);
  const std::string bytes = cleaned.str();
  QSvgRenderer renderer(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!renderer.isValid()) return false;
  // The canvas is touched only after the document has proved renderable, so a bad document leaves
  // not even a background behind.
  TSceneBracket scene(aCanvas);
  if (!scene.Ok()) return false;
  DrawCanvasBackground(aCanvas, aOptions);
  DrawMetricsArea(aCanvas, aOptions, aData.Matrix());
  QPainter& p = aCanvas.Painter();
  p.save();
  // The document's user units are font units with y pointing down and the
  // glyph's origin at (0, 0); its initial viewport is the em square.
  p.translate(aData.Origin.X, aData.Origin.Y);
  // Both factors are positive, unlike in Matrix(), because SVG's y axis already points down like
  // the image's.
  p.scale(aData.Scale, aData.Scale);
  const QRectF em(0, 0, aUnitsPerEm, aUnitsPerEm);
  // Either way the view box is rendered into a rectangle equal to itself, which keeps one user
  // unit at one font unit. A document with viewBox "0 -800 1000 1000" is drawn into (0, -800,
  // 1000, 1000) and so stays above the baseline; stretching it into the em square would shift it
  // down by 800 units.
  const bool ownViewBox = doc.document_element().attribute("viewBox");
  if (!ownViewBox) renderer.setViewBox(em);
  renderer.render(&p, ownViewBox ? renderer.viewBoxF() : em);
  p.restore();
  return true;
}

// ---------------------------------------------------------------- images

bool CopyBitmapPixels(QImage& aSource, QImage& aTarget, bool aToTarget) {
  QImage& from = aToTarget ? aSource : aTarget;
  QImage& to = aToTarget ? aTarget : aSource;
  if (from.width() == 0 || from.height() == 0) return false;
  // The receiving image is replaced only when its size or format differs; otherwise its existing
  // pixels are overwritten in place.
  if (to.size() != from.size() || to.format() != QImage::Format_ARGB32_Premultiplied)
    to = QImage(from.size(), QImage::Format_ARGB32_Premultiplied);
  const QImage converted = from.format() == QImage::Format_ARGB32_Premultiplied
                               ? from
                               : from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const size_t row = static_cast<size_t>(from.width()) * 4;
  for (int y = 0; y < from.height(); ++y) std::memcpy(to.scanLine(y), converted.constScanLine(y), row);
  return true;
}

namespace {

// Each target pixel the mean of its k x k block (premultiplied channels).
void BoxReduce(QImage& aTarget, const QImage& aSource, int k) {
  const int w = aTarget.width(), h = aTarget.height();
  const uint32_t area = static_cast<uint32_t>(k * k);
  // Adding half the area before dividing rounds to the nearest value. For k = 2 and channel values
  // 10, 11, 11, 11 the sum is 43, and (43 + 2) / 4 gives 11 where plain division would give 10.
  const uint32_t half = area / 2;
  // One row of target sums, four channels per pixel, is reused for each target row and filled from
  // k source rows. All channels are rounded alike, so a colour that never exceeds alpha in the
  // source does not exceed it in the result either, as premultiplied pixels require.
  std::vector<uint32_t> sums(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int dy = 0; dy < k; ++dy) {
      const auto* src = reinterpret_cast<const uint32_t*>(aSource.constScanLine(y * k + dy));
      for (int x = 0; x < w; ++x) {
        uint32_t* s = &sums[static_cast<size_t>(x) * 4];
        for (int dx = 0; dx < k; ++dx) {
          const uint32_t px = src[x * k + dx];
          s[0] += px & 0xFF;
          s[1] += (px >> 8) & 0xFF;
          s[2] += (px >> 16) & 0xFF;
          s[3] += px >> 24;
        }
      }
    }
    auto* dst = reinterpret_cast<uint32_t*>(aTarget.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t* s = &sums[static_cast<size_t>(x) * 4];
      dst[x] = ((s[0] + half) / area) | (((s[1] + half) / area) << 8) | (((s[2] + half) / area) << 16) |
               (((s[3] + half) / area) << 24);
    }
  }
}

}  // namespace

void ResampleBitmap(QImage& aTarget, const QImage& aSource) {
  if (aTarget.isNull() || aSource.isNull() || aTarget.width() == 0 || aTarget.height() == 0 ||
      aSource.width() == 0 || aSource.height() == 0)
    return;
  if (aTarget.format() != QImage::Format_ARGB32_Premultiplied)
    aTarget = aTarget.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage source = aSource.format() == QImage::Format_ARGB32_Premultiplied
                            ? aSource
                            : aSource.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The block average needs the same whole factor both ways. 300 x 300 into 100 x 100 gives k = 3
  // and qualifies; 300 x 200 does not, and enlarging gives k = 0. Equal sizes give k = 1, which
  // amounts to a plain copy.
  const int k = source.width() / aTarget.width();
  if (k >= 1 && source.width() == k * aTarget.width() && source.height() == k * aTarget.height()) {
    BoxReduce(aTarget, source, k);
    return;
  }
  // The scaled image is converted again because the row copy below relies on four bytes per pixel
  // in the target's format.
  const QImage scaled = source.scaled(aTarget.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const size_t row = static_cast<size_t>(aTarget.width()) * 4;
  for (int y = 0; y < aTarget.height(); ++y) std::memcpy(aTarget.scanLine(y), scaled.constScanLine(y), row);
}

void StretchDrawBitmap(QPainter& aPainter, const QRect& aRect, const QImage& aImage) {
  if (aRect.width() == 0 || aRect.height() == 0 || aImage.isNull()) return;
  aPainter.save();
  // Source mode makes the image replace what lies under aRect, alpha included, so its transparent
  // pixels clear the destination instead of letting it show through.
  aPainter.setCompositionMode(QPainter::CompositionMode_Source);
  aPainter.drawImage(aRect, aImage);
  aPainter.restore();
}

// Moves the rectangle up and left without resizing it: a pen of width 3 shifts it by 1.5 in both
// directions.
QRectF OffsetRectByHalfPen(const QRectF& aRect, float aPenWidth) {
  return aRect.translated(-aPenWidth / 2, -aPenWidth / 2);
}

QPointF OffsetPointByHalfPen(const QPointF& aPoint, float aPenWidth) {
  return aPoint - QPointF(aPenWidth / 2, aPenWidth / 2);
}

void WarmUpDirectDrawing() {
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  TOutlineCanvas canvas(image);
  {
    // The inner block ends the scene, and with it the painter, before the image's pixels are
    // copied out and written back below.
    TSceneBracket scene(canvas);
    if (!scene.Ok()) return;
    QPainter& p = canvas.Painter();
    p.fillRect(QRect(0, 0, 10, 10), ToQColor(0xFF0000FF));
    const QRectF ellipse(QPointF(2, 3), QPointF(6, 8));
    p.setBrush(Qt::black);
    p.drawEllipse(ellipse);
    p.setBrush(Qt::NoBrush);
    p.setPen(SolidPen(0xFFFF0000, 2.5));
    p.drawEllipse(ellipse);
  }
  QImage copy;
  // The first call allocates the null copy at the image's size; the second goes the other way into
  // an image that already fits.
  CopyBitmapPixels(image, copy, true);
  CopyBitmapPixels(image, copy, false);
}

}  // namespace vc
