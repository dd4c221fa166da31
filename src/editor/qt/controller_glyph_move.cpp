// Pointer moves of the glyph editor controller: the drag transitions and
// feedback while a button is held, the hover and its cursor otherwise.

#include <QApplication>

#include <exception>

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_tools.h"
#include "editor/editor_cursor_numbers.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/glyphedit_painter.h"
#include "geometry/contour.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"

namespace vc {

namespace {

using M = TGlyphMode;

bool Has(TShiftState aShift, TShiftStateItem aItem) { return (aShift & ShiftBit(aItem)) != 0; }

// Covers Start and Started alike, because a guideline is pulled out of the ruler and its first
// moves still lie on the ruler strip. MouseMove must not swallow those.
bool IsRulerGuidelineMode(M aMode) {
  return aMode == M::GM_GuidelineHorizontalStart || aMode == M::GM_GuidelineHorizontalStarted ||
         aMode == M::GM_GuidelineVerticalStart || aMode == M::GM_GuidelineVerticalStarted;
}

}  // namespace

// Stores the new pointer position first, then lets DragMove or HoverMove act on it and pick the
// cursor. Those two and the helpers below them read the stored position, so the updates have to
// come before the calls.
void TControllerGlyph::MouseMove(TShiftState aShift, int32_t aX, int32_t aY) {
  // Set ahead of all the early returns, so the position handed to the painter follows the pointer
  // over the rulers too.
  fLastMousePos = {aX, aY};
  const int32_t rs = fGlyphEditPainter.fRulerSize;
  // Over a ruler the move ends here, and a running drag gets no update until the pointer is back
  // on the canvas. Only guidelines pulled from a ruler go on.
  if (rs > 0 && (aX < rs || aY < rs) && !IsRulerGuidelineMode(fGlyphMode)) {
    SetCanvasCursor(cursors::crDefault);
    return;
  }
  // Catches a release that was never reported, such as one that happened elsewhere: the event says
  // the left button is up, so the drag must not continue. A running hand drag is exempt.
  if (fLeftMouseButtonDown && !Has(aShift, TShiftStateItem::ssLeft) && fGlyphMode != M::GM_HandStarted)
    fLeftMouseButtonDown = false;
  // Drops a move that repeats the last position and modifiers. It comes after the button check, so
  // a lost release is noticed even when the pointer has not moved.
  if (MouseMoveData.SameLast(aShift, aX, aY)) return;
  MouseMoveData.SetLast(aShift, aX, aY);
  fDragData->UpdateShift(aShift);
  const TCoordinatePoint p = CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY));
  fDragData->MoveTo(p);
  fTransform.EndPointUnitsObsolete = p;
  CursorPositionInUnits = p;
  // The position is already stored at this point, so a drag that leaves the canvas keeps its
  // latest end point, but no feedback runs until the pointer returns.
  if (!IsInsideCanvas(aX, aY)) return;

  // This is only the starting value; DragMove and HoverMove overwrite it where the mode or the
  // object under the pointer calls for another cursor.
  int32_t cursor = ModeDefaultCursor(fGlyphMode, aShift, FInitialZoomMode == TInitialZoomMode::IZM_ZoomOut,
                                     ObjectType == TObjectType::Ellipse);
  // Must follow the update of CursorPositionInUnits, since GetStatus prints that value.
  if (fControllerGlyphActions) fControllerGlyphActions->UpdateStatus();
  try {
    if (fLeftMouseButtonDown)
      DragMove(aShift, aX, aY, cursor);
    else
      HoverMove(aShift, aX, aY, cursor);
  } catch (const std::exception& e) {
    // The mode stays, so the next move tries again.
    if (fControllerGlyphActions) fControllerGlyphActions->SetStatusText(e.what(), StatusGlyphInfo(), "");
    QApplication::beep();
  }
  // A zero cursor during a drag means no opinion, so the cursor already shown stays. While
  // hovering the value is always applied.
  if (!fLeftMouseButtonDown || cursor != 0) SetCanvasCursor(cursor);
}

// Works in two stages. A Start mode waits for the drag threshold and then changes to its Started
// mode; a Started mode gives its feedback on each further move. Most modes only ask for a repaint,
// because the painter draws the drag from the shared drag data.
void TControllerGlyph::DragMove(TShiftState aShift, int32_t aX, int32_t aY, int32_t& aCursor) {
  const bool ctrl = TSystemUtils::IncludesCtrlCommand(aShift);
  // Start modes past their threshold.
  TDragTransition transition;
  if (DragTransitionOf(fGlyphMode, transition)) {
    // Remembered because SetGlyphMode changes fGlyphMode before the switch below needs to know
    // where the drag came from.
    const M start = fGlyphMode;
    // The cursor of a guideline grabbed without turning follows Ctrl on
    // every move, before and after the threshold.
    if (start == M::GM_MoveGuidelineHorizontalStart) aCursor = ctrl ? cursors::crDuplicate : cursors::crVSplit;
    if (start == M::GM_MoveGuidelineVerticalStart) aCursor = ctrl ? cursors::crDuplicate : cursors::crHSplit;
    if (start == M::GM_MoveGuidelineDiagonalAngleStart) aCursor = ctrl ? cursors::crDuplicate : cursors::crSizeAll;
    // On refusal the Start mode stays, so the next move tests again. This covers a pointer still
    // too near the press point as well as a layer that may not be edited.
    if (!CanStartDrag(transition.ThresholdKind)) return;
    // The mode changes before the drag begins, so the SnapContext built below already carries the
    // Started mode.
    SetGlyphMode(transition.Started);
    switch (start) {
      case M::GM_MovePointsStart:
      case M::GM_MovePointsAlreadySelectedStart: aCursor = cursors::crMovePoint; break;
      case M::GM_MoveElementsStart:
      case M::GM_MoveElementsAlreadySelectedStart: aCursor = ctrl ? cursors::crDuplicate : cursors::crMoveContour; break;
      case M::GM_OutlineSelectedStart: aCursor = cursors::crSegment; break;
      case M::GM_MoveArtworkStart: aCursor = cursors::crSizeAll; break;
      case M::GM_PointWorkingPointStart:
        // A resize is set up once here with BeginResizeDrag; later moves go through
        // UpdateResizeDrag, which relies on that setup in fTransform.
        if (PointSelectionMode() == TPointSelectionMode::psmResize)
          BeginResizeDrag(SnapContext(), fTransform, aShift, aX, aY, false);
        break;
      case M::GM_ContourWorkingPointStart: ContourHandleDrag(aShift, aX, aY, true); break;
      default: break;
    }
    InvalidateCanvas();
    return;
  }

  if (DragArtwork()) return;

  switch (fGlyphMode) {
    case M::GM_HandStarted:
      // Scrolls by the distance since the previous move, not since the press. If x goes from 200
      // to 190 the view scrolls by 10, and 190 becomes the new start. Without moving the start
      // along, each event would add the whole distance again.
      if (fControllerGlyphActions)
        fControllerGlyphActions->ScrollByPixels(fTransform.StartPointObsolete.X - aX,
                                                fTransform.StartPointObsolete.Y - aY);
      fTransform.StartPointObsolete = {aX, aY};
      InvalidateCanvas();
      break;
    case M::GM_MovePointsStarted: aCursor = cursors::crMovePoint; InvalidateCanvas(); break;
    case M::GM_MoveElementsStarted:
      aCursor = ctrl ? cursors::crDuplicate : cursors::crMoveContour;
      InvalidateCanvas();
      break;
    case M::GM_OutlineSelectedStarted: aCursor = cursors::crSegment; InvalidateCanvas(); break;
    case M::GM_PointWorkingPointStarted:
      if (PointSelectionMode() == TPointSelectionMode::psmResize)
        UpdateResizeDrag(SnapContext(), fTransform, aShift, aX, aY);
      InvalidateCanvas();
      break;
    case M::GM_ContourWorkingPointStarted:
      ContourHandleDrag(aShift, aX, aY, false);
      InvalidateCanvas();
      break;
    case M::GM_UserDefinedContour:
    case M::GM_UserDefinedContourDragging:
    case M::GM_UserDefinedContourSelect:
    case M::GM_UserDefinedContourSelectMove: DragPen(aX, aY); break;
    case M::GM_MoveGuidelineDiagonalAngleStarted:
      // Written directly because GetStatus returns false for this mode and supplies no info text.
      // UpdateStatus has already run in MouseMove, so this text comes after it.
      if (fControllerGlyphActions) fControllerGlyphActions->SetStatusText(DiagonalGuidelineStatusText(*fDragData), "", "");
      InvalidateCanvas();
      break;
    case M::GM_MoveGuidelineHorizontalStarted:
      aCursor = ctrl ? cursors::crDuplicate : cursors::crVSplit;
      InvalidateCanvas();
      break;
    case M::GM_MoveGuidelineVerticalStarted:
      aCursor = ctrl ? cursors::crDuplicate : cursors::crHSplit;
      InvalidateCanvas();
      break;
    case M::GM_FreeDrawStarted:
      fFreeDrawLayer->Move(CursorPositionInUnits.X, CursorPositionInUnits.Y, Has(aShift, TShiftStateItem::ssShift));
      InvalidateCanvas();
      break;
    case M::GM_FreehandStarted:
      // Each move adds a point, so the lasso follows the path of the pointer and not just its two
      // ends.
      fFreehandContour->AddNewCoordinatePoint(CursorPositionInUnits, true);
      InvalidateCanvas();
      break;
    case M::GM_NewObjectStarted:
      // MouseMove has just stored the raw pointer position in the drag data; snapping has to come
      // after that or it would be overwritten.
      SnapDrag(SnapContext(), *fDragData);
      InvalidateCanvas();
      break;
    // Nothing in the glyph is changed in these modes while the pointer moves. The end position is
    // already stored, so a repaint is all the feedback they need.
    case M::GM_RectangleSelectionStarted:
    case M::GM_ZoomInStarted:
    case M::GM_MarqueeZoomStarted:
    case M::GM_MoveBearingLeftStarted:
    case M::GM_MoveBearingRightStarted:
    case M::GM_MoveBearingTopStarted:
    case M::GM_MoveBearingBottomStarted:
    case M::GM_PointWorkingControlPointStarted:
    case M::GM_ContourWorkingControlPointStarted:
    case M::GM_MoveGuidelineDiagonalStarted:
    case M::GM_GuidelineHorizontalStarted:
    case M::GM_GuidelineVerticalStarted:
    case M::GM_MeasureStarted:
    case M::GM_KnifeStarted:
    case M::GM_MoveAnchorStarted:
    case M::GM_MoveArtworkStarted: InvalidateCanvas(); break;
    default: break;
  }
}

// The element box's handle drag: resize, or rotate (corners) and skew
// (edges) in the rotate-and-skew tool.
void TControllerGlyph::ContourHandleDrag(TShiftState aShift, int32_t aX, int32_t aY, bool aFirst) {
  const TSnapContext context = SnapContext();
  if (ContourSelectionMode() == TContourSelectionMode::csmResize) {
    // aFirst is true only for the move that crosses the threshold, so the resize is begun once per
    // drag and updated from then on.
    if (aFirst)
      BeginResizeDrag(context, fTransform, aShift, aX, aY, true);
    else
      UpdateResizeDrag(context, fTransform, aShift, aX, aY);
    return;
  }
  // The skew's pivot is fixed by the first move; later moves only change
  // the angle.
  (void)aFirst;
  // Corner handles rotate and edge handles skew. GetStatus splits the same way when it words the
  // angle, so the two have to agree. Other values leave the shape alone.
  switch (fTransform.fActiveWorkingPoint) {
    case TWorkingPoint::wpLeftTop:
    case TWorkingPoint::wpRightTop:
    case TWorkingPoint::wpRightBottom:
    case TWorkingPoint::wpLeftBottom: UpdateRotateDrag(context, fTransform, aShift, aX, aY); break;
    case TWorkingPoint::wpTop:
    case TWorkingPoint::wpRight:
    case TWorkingPoint::wpBottom:
    case TWorkingPoint::wpLeft: UpdateSkewDrag(context, fTransform, aShift, aX, aY); break;
    default: break;
  }
}

// Handles two separate drags of the pen tool: pulling handles out of a point just placed, and
// moving a point picked from the unfinished contour. Each has a waiting mode and a running mode,
// with the drag threshold between them.
void TControllerGlyph::DragPen(int32_t aX, int32_t aY) {
  const TSnapContext context = SnapContext();
  TContour& pen = *fNewTrueTypeContour;
  switch (fGlyphMode) {
    case M::GM_UserDefinedContour:
      if (pen.Count() >= 2 && CanStartDrag(4)) {
        SetGlyphMode(M::GM_UserDefinedContourDragging);
        // The preview is given this move's position before fPenPoint is read, so the handle drag
        // does not begin from the coordinate of an earlier move.
        UpdatePenPreview(aX, aY);
        PenBeginHandleDrag(pen, fPenPoint.Coordinate);
        InvalidateCanvas();
      }
      break;
    case M::GM_UserDefinedContourDragging:
      UpdatePenPreview(aX, aY);
      PenUpdateHandleDrag(pen, fPenPoint.Coordinate);
      InvalidateCanvas();
      break;
    case M::GM_UserDefinedContourSelect:
      // The move that crosses the threshold already shifts the point, so the point does not lag
      // one event behind the pointer.
      if (CanStartDrag(4)) {
        SetGlyphMode(M::GM_UserDefinedContourSelectMove);
        MovePenPoint(context, *fDragData, pen, fNewContourPointIndex, aX, aY);
        InvalidateCanvas();
      }
      break;
    case M::GM_UserDefinedContourSelectMove:
      MovePenPoint(context, *fDragData, pen, fNewContourPointIndex, aX, aY);
      InvalidateCanvas();
      break;
    default: break;
  }
}

// Also runs while only the right button is held, since MouseMove decides by the left button alone.
// Modes not listed keep the default cursor of the mode.
void TControllerGlyph::HoverMove(TShiftState aShift, int32_t aX, int32_t aY, int32_t& aCursor) {
  switch (fGlyphMode) {
    case M::GM_None: aCursor = HoverCursorIdle(aShift, aX, aY); break;
    case M::GM_UserDefinedContour:
      UpdatePenPreview(aX, aY);
      RefreshGlyph();
      break;
    case M::GM_FreeDrawStart:
    case M::GM_FreeDrawRestart:
      // Read from the settings on every hover, so a changed brush width shows before the next
      // stroke begins.
      fFreeDrawLayer->fBrushWidth = fFontManager.AppSettings().FreeDrawBrushWidth;
      InvalidateCanvas();
      break;
    case M::GM_FreeDrawStarted:  // an eraser stroke runs with the right button
      fFreeDrawLayer->Move(CursorPositionInUnits.X, CursorPositionInUnits.Y, Has(aShift, TShiftStateItem::ssShift));
      InvalidateCanvas();
      break;
    case M::GM_FreehandStart: UpdateHover(aX, aY); break;
    case M::GM_MeasureStart: InvalidateCanvas(); break;
    // No button is down yet, so the start of the new object is moved along with the pointer.
    case M::GM_NewObjectStart: StartDragAtPointer(SnapContext(), *fDragData, aX, aY); break;
    case M::GM_PaintBucket:
      // The bucket cursor appears only where there is a colour glyph to fill; elsewhere the mode's
      // default stays.
      if (InColorEditMode() && ActiveLayer() && ActiveLayer()->ColorGlyphAtPos(CursorPositionInUnits, nullptr))
        aCursor = cursors::crPaintBucket;
      break;
    default: break;
  }
}

// Tests the objects in a fixed order and lets the first hit decide, so the order of the blocks is
// the priority: what stands earlier hides what lies beneath it. It also updates the hover state,
// and may store the diagonal guideline index.
int32_t TControllerGlyph::HoverCursorIdle(TShiftState aShift, int32_t aX, int32_t aY) {
  UpdateHover(aX, aY);
  if (!ValidGlyph()) return cursors::crDefault;
  const TSnapContext context = SnapContext();
  TDoubleRect hitRect = MarginRectUnits(context, aX, aY);
  hitRect.NormalizeRect();
  // Turns a distance in pixels into font units, so the reach stays the same on screen at any zoom:
  // 6 pixels at zoom 2 are 3 units.
  const double hitDist = fDragDist / ActualZoomFactor();
  TBaseGlyphLayer* layer = ActiveLayer();
  const TAppSettings& settings = fFontManager.AppSettings();
  int32_t cursor = 0;
  bool hit = false;
  // Hidden or locked anchors are not offered. A hit is remembered and not returned at once,
  // because in colour editing a colour glyph under the pointer takes precedence over the anchor.
  if (settings.ShowAnchors && !settings.LockAnchors && layer && AnchorsInRectangleEx(*layer, hitRect, nullptr)) {
    cursor = cursors::crMovePoint;
    hit = true;
  }
  // Colour editing skips the artwork, handle, point and outline tests. Without a hit it still goes
  // on to metric lines, guidelines and the text run.
  if (InColorEditMode()) {
    if (layer && layer->ColorGlyphAtPos(CursorPositionInUnits, nullptr)) return cursors::crSelectContour;
    if (hit) return cursor;
  } else if (!hit && layer) {
    TOutlineBase* outline = &layer->Outline();

    // 3. The selected reference image's handles.
    if (int32_t artworkCursor = 0; HoverArtworkHandle(aX, aY, artworkCursor)) return artworkCursor;

    // Selection box handles.
    const TUserSelector selector = layer->GetSelection().UserSelector();
    const TWorkingPoint h = SelectionHandleAt(context, aX, aY);
    // The control point counts as a handle only for rotating and skewing; a resize box passes over
    // it and goes on to the points and elements.
    if (selector == TUserSelector::usResize && h != TWorkingPoint::wpNone && h != TWorkingPoint::wpControlPoint)
      return ScaleHandleCursor(h);
    if (selector == TUserSelector::usRotateAndSkew && h != TWorkingPoint::wpNone) return RotateSkewHandleCursor(h);
    // 5. Points.
    if (SelectionMode() == TElementSelectionMode::smPoint && PointsUnderCursor(context, aX, aY))
      return cursors::crDefault;
    // 6. Elements.
    if (outline) {
      TElementSelection elements;
      // In point mode paths are left out here, as they are reached through their points and the
      // outline test below. Components have no such tests and can be hit in both modes.
      const TElementTypes kinds = SelectionMode() == TElementSelectionMode::smElement
                                      ? TElementTypes{TElementType::etPath, TElementType::etComponent}
                                      : TElementTypes{TElementType::etComponent};
      if (outline->Elements().ElementsAtPos(CursorPositionInUnits, hitDist, elements, kinds))
        return TSystemUtils::IncludesCtrlCommand(aShift) ? cursors::crDuplicate : cursors::crSelectContour;
      // 7. The outline.
      if (SelectionMode() == TElementSelectionMode::smPoint && outline->PointOnOutline(CursorPositionInUnits, hitDist))
        return cursors::crSegment;
    }

    // 8. A reference image.
    if (ArtworkAt(aX, aY)) return cursors::crSizeAll;

  }
  if (hit) return cursor;
  // 9. Metric lines.
  const TMetricsSettings& metrics = fFontManager.Project().Metrics();
  if (metrics.Visible() && !metrics.Locked()) {
    const TPoint p{aX, aY};
    if (HitMetricLine(p, 1) || HitMetricLine(p, 2)) return cursors::crHSplit;
    if (HitMetricLine(p, 3) || HitMetricLine(p, 4)) return cursors::crVSplit;
  }
  // 10. Guidelines.
  TGuidelineHit guideline;
  if (FindGuidelineAt(context, aX, aY, guideline)) {
    // Hovering has a side effect here: the diagonal index is stored for others to use. A hit on
    // another kind of guideline leaves the earlier value in place.
    if (guideline.Diagonal >= 0) TheDiagonalGuidelineIndex = guideline.Diagonal;
    // Ctrl is asked before Shift, so with both held the duplicate cursor wins.
    if (TSystemUtils::IncludesCtrlCommand(aShift)) return cursors::crDuplicate;
    if (Has(aShift, TShiftStateItem::ssShift)) return cursors::crGuideline;
    // If neither index is set the hit is a diagonal guideline, which can move in any direction.
    return guideline.Horizontal >= 0 ? cursors::crVSplit
           : guideline.Vertical >= 0 ? cursors::crHSplit
                                     : cursors::crSizeAll;
  }
  // 11. Another glyph of the text run.
  if (TextRunGlyphAt(aX, aY, false)) return cursors::crHandPoint;
  return cursors::crDefault;
}

}  // namespace vc
