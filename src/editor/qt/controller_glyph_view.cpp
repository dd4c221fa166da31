// Zoom, centring and the temporary marquee zoom of the glyph editor
// controller.

#include <algorithm>

#include "editor/qt/controller_glyph.h"
#include "editor/qt/editor_cursors.h"
#include "editor/qt/glyphedit_painter.h"
#include "geometry/contour.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The middle does not depend on which of Top and Bottom is larger: 700 and -200 give 250 either
// way.
TPointF CentreOf(const TDoubleRect& aBox) {
  return {static_cast<float>((aBox.Left + aBox.Right) / 2), static_cast<float>((aBox.Top + aBox.Bottom) / 2)};
}

}  // namespace

// Fits the glyph into the canvas with a margin of 8 percent on the tighter side. A box 500 wide
// and 1000 high on a free area of 800 by 600 gives 0.92 * min(1.6, 0.6) = 0.552.
void TControllerGlyph::CenterAndZoomGlyph() {
  if (!ValidLayer() || !fControllerGlyphActions) return;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  AutoCenterAndZoomGlyph = true;
  TDoubleRect box = layer->Outline().BoundingBoxInk();
  const double w = box.Right - box.Left;
  // Without ink width the box takes the advance width, shifted by the horizontal offset, so that
  // the view has a horizontal centre to aim at.
  if (w == 0) {
    box.Left = layer->Metrics().HorizontalOffset();
    box.Right = layer->Metrics().HorizontalOffset() + layer->Metrics().AdvanceWidth();
  }
  // Bottom holds the larger y here. The box only ever grows: ink from 0 to 500 with limits of -200
  // and 900 becomes -200 to 900, so a low glyph such as a dash is not blown up to fill the canvas.
  if (TVariationMetrics* metrics = ActiveMetrics()) {
    box.Bottom = std::max(box.Bottom, static_cast<double>(metrics->f_hcla));
    box.Top = std::min(box.Top, static_cast<double>(metrics->f_hcld));
  }
  const double h = box.Bottom - box.Top;
  IControllerGlyphActions& view = *fControllerGlyphActions;
  // The rulers cover part of the canvas, so their size is taken off before fitting.
  const int32_t cw = view.GetCanvasWidth() - fGlyphEditPainter.fRulerSize;
  const int32_t ch = view.GetCanvasHeight() - fGlyphEditPainter.fRulerSize;
  double zoom;
  if (w <= 0 && h <= 0)
    zoom = 0.2;
  else if (w <= 0)
    zoom = 0.92 * ch / h;
  else if (h <= 0)
    zoom = 0.92 * cw / w;
  else
    zoom = 0.92 * std::min(cw / w, ch / h);
  view.SetActualZoomFactor(zoom, false);
  view.CenterCoordinate(CentreOf(box));
}

// aScale is the share of the canvas that the box fills on its tighter side. With nothing selected
// the box of the whole layer is used instead.
void TControllerGlyph::ZoomToSelection(double aScale) {
  if (!ValidLayer() || !fControllerGlyphActions) return;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  // The boxes must be dropped before they are read, because callers such as SelectAndCenterContour
  // have only just changed the selection.
  layer->InvalidateSelectionBoundingBoxes();
  TGlyphLayerSelection& selection = layer->GetSelection();
  TDoubleRect box{};
  switch (layer->SelectionMode()) {
    case TElementSelectionMode::smColorCOLR:
    case TElementSelectionMode::smColorSVG:
      box = selection.ColorGlyphSelection().Count() > 0 ? layer->SelectionBoundingBoxes().ColorGlyph()
                                                        : layer->BoundingBoxByMode(TGlyphDrawMode::gdmColorCOLR);
      break;
    case TElementSelectionMode::smPoint:
      box = selection.PointSelection().Count() > 0 ? layer->SelectionBoundingBoxes().Point()
                                                   : layer->BoundingBoxByMode(TGlyphDrawMode::gdmMonochrome);
      break;
    case TElementSelectionMode::smElement:
      box = selection.ElementSelection().Count() > 0 ? layer->SelectionBoundingBoxes().Elements()
                                                     : layer->BoundingBoxByMode(TGlyphDrawMode::gdmMonochrome);
      break;
    // Other modes leave the box at zero, which gives the fixed zoom of 5 centred on the origin.
    default:
      break;
  }
  IControllerGlyphActions& view = *fControllerGlyphActions;
  const double cw = view.GetCanvasWidth() - fGlyphEditPainter.fRulerSize;
  const double ch = view.GetCanvasHeight() - fGlyphEditPainter.fRulerSize;
  const double w = box.Right - box.Left;
  const double h = box.Bottom - box.Top;
  double zoom;
  // A single point or a straight horizontal or vertical line has no size in one or both
  // directions. Only sides that are not zero are divided by.
  if (w == 0 && h == 0)
    zoom = 5;
  else if (w != 0 && h != 0)
    zoom = aScale * std::min(cw / w, ch / h);
  else if (w != 0)
    zoom = aScale * cw / w;
  else
    zoom = aScale * ch / h;
  view.SetActualZoomFactor(zoom, true);
  view.CenterCoordinate(CentreOf(box));
}

// May be called again while the key is held, for example to change from zooming in to zooming out;
// later calls update only the direction and the cursor.
void TControllerGlyph::StartTemporaryMarqueeZoom(bool aZoomOut) {
  // The mode to return to is saved on the first call only. Saving it again would store the marquee
  // mode itself, and EndTemporaryMarqueeZoom could not go back to the earlier tool.
  if (!fTemporaryMarqueeZoomKeyDown) {
    if (!InNormalMode()) return;
    fTemporaryMarqueeZoomKeyDown = true;
    fTemporaryMarqueeZoom = true;
    fTemporaryMarqueeZoomRestoreMode = fGlyphMode;
  }
  TCursor cursor;
  if (aZoomOut) {
    FInitialZoomMode = TInitialZoomMode::IZM_ZoomOut;
    cursor = cursors::crZoomOut;
  } else {
    FInitialZoomMode = TInitialZoomMode::IZM_ZoomIn;
    cursor = cursors::crZoomIn;
  }
  // A marquee already being dragged keeps its started state instead of being set back to the
  // start.
  if (fGlyphMode != TGlyphMode::GM_MarqueeZoomStart && fGlyphMode != TGlyphMode::GM_MarqueeZoomStarted)
    SetGlyphMode(TGlyphMode::GM_MarqueeZoomStart);
  SetCanvasCursor(cursor);
  if (fControllerGlyphActions) fControllerGlyphActions->RepeatMousePosition();
}

// Does nothing unless a temporary zoom is active, so a stray key release is harmless to the
// current mode.
void TControllerGlyph::EndTemporaryMarqueeZoom() {
  if (!fTemporaryMarqueeZoom) return;
  fTemporaryMarqueeZoom = false;
  fTemporaryMarqueeZoomKeyDown = false;
  FInitialZoomMode = TInitialZoomMode::IZM_None;
  // If another mode was set in the meantime, that one stays and the saved mode is not restored.
  if (fGlyphMode == TGlyphMode::GM_MarqueeZoomStart || fGlyphMode == TGlyphMode::GM_MarqueeZoomStarted)
    SetGlyphMode(fTemporaryMarqueeZoomRestoreMode);
  SetCanvasCursor(crDefault);
  if (fControllerGlyphActions) fControllerGlyphActions->RepeatMousePosition();
}

// The index is checked before anything changes, so a bad one leaves selection and view alone. The
// scale of 0.4 leaves room around the contour: one 500 wide, limited by a free width of 1000, is
// zoomed to 0.8 and covers 400.
void TControllerGlyph::SelectAndCenterContour(int32_t aElementIndex) {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  if (!layer || !layer->Outline().Elements().ValidIndex(aElementIndex)) return;
  TFontUpdate update(*this);
  // The mode must be set before ZoomToSelection, which uses it to choose the box to fit.
  SetSelectionMode(TElementSelectionMode::smElement);
  layer->GetSelection().Clear();
  layer->GetSelection().AddElementSelection(aElementIndex);
  ZoomToSelection(0.4);
}

void TControllerGlyph::SelectAndCenterPoint(int32_t aContourIndex, int32_t aPointIndex) {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  if (!layer || !layer->Outline().Elements().ValidIndex(aContourIndex)) return;
  // Elements that are not paths give null and have no points to select, so they are turned away
  // along with point indexes out of range.
  TOutlinePath* path = layer->Outline().Elements().Items(aContourIndex)->AsPath();
  if (!path || aPointIndex < 0 || aPointIndex >= path->Contour().Count()) return;
  TFontUpdate update(*this);
  SetSelectionMode(TElementSelectionMode::smPoint);
  layer->GetSelection().Clear();
  layer->GetSelection().AddPointSelection(aContourIndex, aPointIndex);
  // When the point's box has no size, ZoomToSelection uses its fixed zoom of 5 and this scale has
  // no effect.
  ZoomToSelection(0.75);
}

}  // namespace vc
