// Pointer releases of the glyph editor controller: each drag becomes one
// command (one undo step), a click its click meaning, and the mode returns
// to the tool's idle value.

#include <QTimer>

#include <algorithm>

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_guidelines.h"
#include "editor/editor_cursor_numbers.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/glyphedit_painter.h"
#include "geometry/contour.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace vc {

namespace {

using M = TGlyphMode;

bool Has(TShiftState aShift, TShiftStateItem aItem) { return (aShift & ShiftBit(aItem)) != 0; }

}  // namespace

// Finishes what MouseDown began: it completes the drag data, lets ReleaseLeft carry out the mode's
// action, then runs the editors a double click asked for.
void TControllerGlyph::MouseUp(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {
  // A left release that has no recorded press and no active mode has nothing to finish.
  if (fGlyphMode == M::GM_None && aButton == TMouseButton::mbLeft && !fLeftMouseButtonDown) return;
  tmrAutoScroll->stop();
  // Leaves before the drag data is touched, so ending a pan cannot be taken for the end of an
  // edit.
  if (aButton == TMouseButton::mbMiddle) {
    EndSpacePan();
    fLeftMouseButtonDown = false;
    return;
  }
  // The end point must be in place before ReleaseLeft, whose cases take their distances from
  // fDragData and their marquee from MouseMoveData.
  MouseMoveData.SetLast(aShift, aX, aY);
  fDragData->UpdateShift(aShift);
  fDragData->MoveTo(CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY)));
  bool followUps = true;
  {
    // The inner block ends this update before the follow-ups below, which can open an editor.
    TFontUpdate update(*this);
    CursorPositionInUnits = CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY));
    // The flag stays set while the left button is still held, so releasing another button does not
    // end a left drag.
    if (!Has(aShift, TShiftStateItem::ssLeft)) fLeftMouseButtonDown = false;
    if (aButton == TMouseButton::mbRight) {
      if (fGlyphMode == M::GM_FreeDrawStarted) {
        SetGlyphMode(M::GM_FreeDrawRestart);
        InvalidateCanvas();
      }
    } else if (aButton == TMouseButton::mbLeft) {
      followUps = ReleaseLeft(aShift, aX, aY);
    }
  }
  // ReleaseLeft returns false for a click taken by a glyph of the text run and for the paint
  // bucket; the cursor reset and the double click steps are then skipped.
  if (!followUps) return;
  if (fGlyphMode == M::GM_None && fControllerGlyphActions)
    fControllerGlyphActions->SetCanvasCursor(cursors::crDefault, true);
  if (CompositeDoubleClick) {
    // Cleared before the editor is called, so the request is used once whatever the outcome. If no
    // component was edited, a waiting guideline request still gets its turn.
    CompositeDoubleClick = false;
    if (EditSelectedComponent()) return;
  }
  if (GuidelineDoubleClick) {
    GuidelineDoubleClick = false;
    TGuidelineHit hit;
    const TSnapContext context = SnapContext();
    // The guideline is looked up again at the release point, so nothing opens if there is none
    // under the pointer by then.
    if (FindGuidelineAt(context, aX, aY, hit) && fControllerGlyphActions) {
      fControllerGlyphActions->EditGuideline(fFontManager.Project().GuideLines(), GuidelineOfHit(context, hit));
      if (fControllerFontActions) fControllerFontActions->UpdateAllGlyphForms();
    }
  }
}

// The release step of the mode; false when the follow-ups are skipped.
bool TControllerGlyph::ReleaseLeft(TShiftState aShift, int32_t aX, int32_t aY) {
  // Ctrl is read from the release, so pressing or letting go of it during a drag still decides
  // between copying and moving.
  const bool ctrl = TSystemUtils::IncludesCtrlCommand(aShift);
  const TSnapContext context = SnapContext();
  const double hitDist = fDragDist / ActualZoomFactor();
  // Zooms about the middle of the press and the release.
  auto ZoomAtMarquee = [&](double aZoom) {
    const TPoint mid = MouseMoveData.MidPoint();
    if (fControllerGlyphActions)
      fControllerGlyphActions->ZoomAtPoint(aZoom, TPointF{static_cast<float>(mid.X), static_cast<float>(mid.Y)});
    RefreshGlyph();
  };

  // A drag of a reference image ends here and does not reach the glyph modes. Returning true keeps
  // the follow-ups running.
  if (ReleaseArtwork()) return true;

  auto MarqueeFactor = [&](bool aDegenerateGuard, bool aInvert) {
    // Without an actions object there is no canvas size to fit the marquee to, so the present zoom
    // is returned unchanged.
    if (!fControllerGlyphActions) return ActualZoomFactor();
    return MarqueeZoomFactor(MouseMoveData.fPointFirst, MouseMoveData.fPointLast,
                             fControllerGlyphActions->GetCanvasWidth(), fControllerGlyphActions->GetCanvasHeight(),
                             fGlyphEditPainter.fRulerSize, ActualZoomFactor(), aDegenerateGuard, aInvert);
  };
  switch (fGlyphMode) {
    case M::GM_None:
      if (TextRunGlyphAt(aX, aY, true)) return false;
      break;
    case M::GM_HandStarted: SetGlyphMode(M::GM_HandStart); break;
    case M::GM_RectangleSelectionStarted:
      // The items are toggled, not just added, so a rectangle drawn over selected items deselects
      // them.
      if (TBaseGlyphLayer* layer = ActiveLayer())
        ToggleItemsInRectangle(*layer, layer->GetSelection(), *fDragData, *fFreehandContour);
      RefreshGlyph();
      SetGlyphMode(M::GM_None);
      break;
    case M::GM_ZoomInStart: ZoomAtMarquee(ActualZoomFactor() * 1.25); break;
    case M::GM_ZoomInStarted:
      SetGlyphMode(M::GM_ZoomInStart);
      ZoomAtMarquee(MarqueeFactor(false, false));
      break;
    // The press already zoomed out, so only the mode is put back.
    case M::GM_ZoomOutStarted: SetGlyphMode(M::GM_ZoomInStart); break;
    case M::GM_MarqueeZoomStart:
      ZoomAtMarquee(ActualZoomFactor() * (FInitialZoomMode == TInitialZoomMode::IZM_ZoomIn ? 1.25 : 0.8));
      break;
    case M::GM_MarqueeZoomStarted:
      SetGlyphMode(M::GM_MarqueeZoomStart);
      ZoomAtMarquee(MarqueeFactor(true, FInitialZoomMode == TInitialZoomMode::IZM_ZoomOut));
      break;
    // A click that never became a drag leaves the metrics as they are.
    case M::GM_MoveBearingLeftStart:
    case M::GM_MoveBearingRightStart:
    case M::GM_MoveBearingTopStart:
    case M::GM_MoveBearingBottomStart: SetGlyphMode(M::GM_None); break;
    case M::GM_MoveBearingLeftStarted:
    case M::GM_MoveBearingRightStarted:
    case M::GM_MoveBearingTopStarted:
    case M::GM_MoveBearingBottomStarted: {
      // Saved first, because the next call resets fGlyphMode and the branches below still need to
      // know which line was dragged.
      const M mode = fGlyphMode;
      SetGlyphMode(M::GM_None);
      TBaseGlyphLayer* layer = ActiveLayer();
      if (!layer) break;
      // The release point decides, not the last paint's.
      ResolveSnap(context, *fDragData);
      const TPoint& diff = fDragData->DiffUnits();
      TOutlineMetrics& metrics = layer->Metrics();
      const double d = diff.X;
      // Moving the left line by d changes the bearing by -d: 50 units and a drag of 10 to the
      // right give 40, and the view scrolls by -10. With an advance width of 0 both lines
      // coincide, so a drag of 1 or more to the right counts as the right line and adds d to that
      // bearing.
      if (mode == M::GM_MoveBearingLeftStarted && (metrics.AdvanceWidth() != 0 || d < 1)) {
        fSelection.OutlineMetricsLSB(metrics.ValueLSBSlanted() - d);
        if (fControllerGlyphActions) fControllerGlyphActions->ScrollByUnits(static_cast<float>(-d), 0);
      } else if (mode == M::GM_MoveBearingLeftStarted || mode == M::GM_MoveBearingRightStarted) {
        fSelection.OutlineMetricsRSB(metrics.ValueRSBSlanted() + d);
      } else {
        // The vertical bearings come from the pointer's position, not the drag distance. With ink
        // from -20 to 700, releasing the top line at 800 gives 100, and releasing the bottom line
        // at -120 also gives 100. Taking max and min makes this independent of which edge the box
        // calls Top.
        const TDoubleRect ink = layer->Outline().BoundingBox();
        const double high = std::max(ink.Top, ink.Bottom), low = std::min(ink.Top, ink.Bottom);
        if (mode == M::GM_MoveBearingTopStarted)
          fSelection.OutlineMetricsTSB(CursorPositionInUnits.Y - high);
        else
          fSelection.OutlineMetricsBSB(low - CursorPositionInUnits.Y);
      }
      RefreshGlyph();
      break;
    }
    case M::GM_MovePointsStart: FinishMoveMode(); break;
    case M::GM_MovePointsAlreadySelectedStart:
      // A click on a selected point leaves the resize box if one is shown, otherwise opens it. A
      // single point stays in psmMove, since one point has no extent to resize.
      if (!fMoveStartedFromLasso) {
        if (PointSelectionMode() != TPointSelectionMode::psmMove)
          SetPointSelectionMode(TPointSelectionMode::psmMove);
        else if (NumberOfSelectedPoints() > 1)
          SetPointSelectionMode(TPointSelectionMode::psmResize);
      }
      FinishMoveMode();
      break;
    case M::GM_MovePointsStarted: {
      // Snapping changes the end point, so it must come before the distance is read. The distance
      // is then copied, ahead of FinishMoveMode, and handed to the command.
      const TPointActions actions = SnapPointsDrag(context, *fDragData);
      const TPoint moved = fDragData->DiffUnits();
      const double joinMargin = fSnapDist / ActualZoomFactor();
      FinishMoveMode();
      fSelection.GlyphMoveSelectedPointsAndJoin(moved.X, moved.Y, actions, joinMargin);
      break;
    }
    case M::GM_MoveElementsStart: FinishMoveMode(); break;
    case M::GM_MoveElementsAlreadySelectedStart:
      if (!fMoveStartedFromLasso) {
        // Each further click on a selected element changes between the resize and the rotate and
        // skew handles.
        SetContourSelectionMode(ContourSelectionMode() == TContourSelectionMode::csmResize
                                    ? TContourSelectionMode::csmRotateAndSkew
                                    : TContourSelectionMode::csmResize);
      }
      FinishMoveMode();
      break;
    case M::GM_MoveElementsStarted: {
      // As with points, the snap comes first so that the copy or move uses the snapped distance.
      SnapElementsDrag(context, *fDragData);
      const TPoint moved = fDragData->DiffUnits();
      FinishMoveMode();
      if (ctrl)
        fSelection.GlyphCopySelectedElements(moved.X, moved.Y);
      else
        fSelection.GlyphMoveSelectedElements(moved.X, moved.Y);
      break;
    }
    case M::GM_OutlineSelectedStart:
      SetGlyphMode(M::GM_None);
      // Splits at the press point, which was the one tested against the outline, so a pointer that
      // slipped before the release does no harm.
      fSelection.SplitContourSegmentAtPos(fDragData->PointStartUnits(), static_cast<float>(hitDist));
      break;
    case M::GM_OutlineSelectedStarted:
      SetGlyphMode(M::GM_None);
      fSelection.SegmentMove(fDragData->PointStartUnits(), CursorPositionInUnits, static_cast<float>(hitDist));
      break;
    case M::GM_PointWorkingPointStart:
    case M::GM_PointWorkingControlPointStart:
    case M::GM_ContourWorkingPointStart:
    case M::GM_ContourWorkingControlPointStart: SetGlyphMode(M::GM_None); break;
    case M::GM_PointWorkingPointStarted:
      SetGlyphMode(M::GM_None);
      // Points are transformed only by resizing. The drag is brought up to the release position
      // first, because the matrix is built from fTransform.
      if (PointSelectionMode() == TPointSelectionMode::psmResize) {
        UpdateResizeDrag(context, fTransform, aShift, aX, aY);
        fSelection.GlyphTransformSelectedPoints("Stretch Points",
                                                PreviewTransformMatrix(fTransform, TContourSelectionMode::csmResize));
      }
      RefreshGlyph();
      break;
    case M::GM_PointWorkingControlPointStarted:
      SetGlyphMode(M::GM_None);
      SetPointSelectionControlPointUnits(CursorPositionInUnits);
      RefreshGlyph();
      break;
    case M::GM_ContourWorkingPointStarted: {
      const TContourSelectionMode mode = ContourSelectionMode();
      // The last update and the matrix come before the mode is reset, so the command works from
      // the drag as it stood at the release.
      ContourHandleDrag(aShift, aX, aY, false);
      const TCM matrix = PreviewTransformMatrix(fTransform, mode);
      SetGlyphMode(M::GM_None);
      const TWorkingPoint h = fTransform.fActiveWorkingPoint;
      // In rotate and skew mode the four corners rotate and the remaining handles skew. The choice
      // here only names the command; the matrix already holds the change.
      const bool corner = h == TWorkingPoint::wpLeftTop || h == TWorkingPoint::wpRightTop ||
                          h == TWorkingPoint::wpRightBottom || h == TWorkingPoint::wpLeftBottom;
      if (mode == TContourSelectionMode::csmResize)
        fSelection.GlyphTransformSelectedElements("Stretch Elements", matrix);
      else if (corner)
        fSelection.GlyphTransformSelectedElements("Rotate Elements", matrix);
      else
        fSelection.GlyphTransformSelectedElements("Skew Elements", matrix);
      RefreshGlyph();
      break;
    }
    case M::GM_ContourWorkingControlPointStarted:
      SetGlyphMode(M::GM_None);
      SetContourSelectionControlPointUnits(CursorPositionInUnits);
      RefreshGlyph();
      break;
    case M::GM_UserDefinedContour:
    case M::GM_UserDefinedContourDragging:
    case M::GM_UserDefinedContourSelectMove: SetGlyphMode(M::GM_UserDefinedContour); break;
    case M::GM_UserDefinedContourSelect:
      // Clicking the first point completes the pen outline. On another point the pen just carries
      // on, with nothing added.
      if (fNewContourPointIndex == 0)
        ApplyNewUserDefinedContour();
      else
        SetGlyphMode(M::GM_UserDefinedContour);
      break;
    case M::GM_MoveGuidelineDiagonalStart:
    case M::GM_MoveGuidelineDiagonalAngleStart:
    case M::GM_MoveGuidelineHorizontalAngleStart:
    case M::GM_MoveGuidelineVerticalAngleStart:
    case M::GM_GuidelineHorizontalStart:
    case M::GM_GuidelineVerticalStart:
    case M::GM_MoveGuidelineHorizontalStart:
    case M::GM_MoveGuidelineVerticalStart: SetGlyphMode(M::GM_None); break;
    case M::GM_MoveGuidelineDiagonalStarted:
    case M::GM_MoveGuidelineDiagonalAngleStarted:
    case M::GM_GuidelineHorizontalStarted:
    case M::GM_GuidelineVerticalStarted:
    case M::GM_MoveGuidelineHorizontalStarted:
    case M::GM_MoveGuidelineVerticalStarted: {
      const M mode = fGlyphMode;
      // Outside the canvas the guideline is not snapped, and CommitGuidelineDrag is told so that
      // it can treat the release differently.
      const bool inside = IsInsideCanvas(aX, aY);
      if (mode == M::GM_MoveGuidelineDiagonalStarted) ResolveSnap(context, *fDragData);
      // The diagonal modes are left out: a moved diagonal was already snapped by the line above,
      // and a turned one keeps the angle the pointer gave it.
      if (inside && mode != M::GM_MoveGuidelineDiagonalStarted && mode != M::GM_MoveGuidelineDiagonalAngleStarted)
        SnapGuidelineDrag(context, *fDragData);
      TGuideline* grabbed = fDragData->SelectedGuideline();
      SetGlyphMode(M::GM_None);
      // A true result marks the document as changed without an undo step. The glyph views are
      // refreshed either way.
      if (CommitGuidelineDrag(fFontManager.Project().GuideLines(), mode, grabbed, *fDragData, ctrl, inside))
        fFontManager.MarkChangedWithoutUndo();
      if (fControllerFontActions) fControllerFontActions->UpdateAllGlyphForms();
      break;
    }
    case M::GM_FreeDrawStarted:
      SetGlyphMode(M::GM_FreeDrawRestart);
      InvalidateCanvas();
      break;
    case M::GM_FreehandStart: RefreshGlyph(); break;
    case M::GM_FreehandStarted:
      // The lasso contour is used before the mode goes back, and the tool stays active for another
      // loop.
      if (TBaseGlyphLayer* layer = ActiveLayer())
        ToggleItemsInLasso(*layer, layer->GetSelection(), *fFreehandContour);
      RefreshGlyph();
      SetGlyphMode(M::GM_FreehandStart);
      break;
    case M::GM_MeasureStart:
    case M::GM_MeasureStarted:
      RefreshGlyph();
      SetGlyphMode(M::GM_MeasureStart);
      break;
    case M::GM_KnifeStarted: {
      SnapDrag(context, *fDragData);
      // The destructor restores the knife mode after the cut, even if KnifeOperation throws, so
      // the tool cannot be left in its started mode.
      struct TBackToKnife {
        TControllerGlyph& C;
        ~TBackToKnife() {
          C.SetGlyphMode(M::GM_KnifeStart);
          C.RefreshGlyph();
        }
      } back{*this};
      fSelection.KnifeOperation(fDragData->PointStartUnits(), fDragData->PointEndUnits());
      break;
    }
    case M::GM_NewObjectStart:
    case M::GM_NewObjectStarted:
      SnapDrag(context, *fDragData);
      // Still in the start mode, the pointer never passed the threshold: a
      // click, which adds the 100 x 100 unit shape at the snapped point
      // (the hand's jitter made a sliver of a few units).
      if (fGlyphMode == M::GM_NewObjectStart) fDragData->SnapStart(fDragData->PointEndUnits());
      // Comes after the test above, which needs the old mode to tell a click from a drag.
      SetGlyphMode(M::GM_NewObjectStart);
      CommitNewObject();
      RefreshGlyph();
      break;
    case M::GM_MoveAnchorStart: SetGlyphMode(M::GM_None); break;
    case M::GM_MoveAnchorStarted: {
      // The distance is read after snapping to the guides. Anchors of an edited helper layer take
      // their own path; others move through the general selection command.
      SnapDragToGuides(context, *fDragData);
      const TPoint moved = fDragData->DiffUnits();
      SetGlyphMode(M::GM_None);
      if (EditedHelperLayer())
        MoveHelperLayerAnchors(moved.X, moved.Y);
      else
        fSelection.GlyphMoveSelectedElements(moved.X, moved.Y);
      break;
    }
    // The colour was applied by the press, so there is nothing to commit.
    case M::GM_PaintBucket: return false;
    case M::GM_DUMMY:
      // Ends a press with Shift that only toggled an item; the selection is left as the press made
      // it.
      SetGlyphMode(M::GM_None);
      SetCanvasCursor(cursors::crDefault);
      break;
    default: break;
  }
  return true;
}

}  // namespace vc
