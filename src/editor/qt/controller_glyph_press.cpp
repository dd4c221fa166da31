// Pointer presses and double clicks of the glyph editor controller, the
// metric-line hit test and the keyboard stepping through items.

#include <QTimer>

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_anchors.h"
#include "editor/controller_glyph_tools.h"
#include "editor/editor_cursor_numbers.h"
#include "editor/glyph_canvas_commands.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/glyphedit_painter.h"
#include "geometry/contour.h"
#include "geometry/point_selection.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "outline/path_decorations.h"
#include "runtime/application_settings.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

using M = TGlyphMode;

bool Has(TShiftState aShift, TShiftStateItem aItem) { return (aShift & ShiftBit(aItem)) != 0; }

// The first hit that is already selected, else the first hit.
template <class TList, class TSelected>
int32_t PreferSelected(const TList& aHits, const TSelected& aIsSelected) {
  // With hits A, B, C and only B selected the result is 1; with none of them selected it is 0. An
  // empty list gives -1, which is no valid index, so the callers test Count() > 0 before they
  // index with the result.
  for (int32_t i = 0; i < aHits.Count(); ++i)
    if (aIsSelected(aHits[i])) return i;
  return aHits.Count() > 0 ? 0 : -1;
}

}  // namespace

// Turns a press into a starting mode. It records the press, then lets the current mode choose the
// handler: PressIdle, PressPen, PressLasso or a short case in the switch. Most drags are only
// prepared here; MouseUp reads the mode and fDragData later and carries out the edit, so a mode
// set here needs a matching case in ReleaseLeft.
void TControllerGlyph::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {
  tmrAutoScroll->start();
  // Rulers: the corner does nothing, a ruler pulls out a new guideline.
  const int32_t rs = fGlyphEditPainter.fRulerSize;
  // A ruler size of 0 turns this branch off. With a size of 20, a press at (5, 10) is in the
  // corner, (100, 10) is on the top ruler and starts a horizontal guideline, and (10, 100) is on
  // the left ruler and starts a vertical one.
  if (rs > 0 && aButton == TMouseButton::mbLeft && (aX < rs || aY < rs)) {
    if (aX < rs && aY < rs) return;
    // With guidelines hidden the press is swallowed: it neither pulls out a line nobody could see
    // nor falls through to the glyph under the ruler.
    if (!fFontManager.Project().GuideLines().ShowGuideLines()) return;
    fLeftMouseButtonDown = true;
    SetGlyphMode(aY < rs ? M::GM_GuidelineHorizontalStart : M::GM_GuidelineVerticalStart);
    RecordPress(aShift, aX, aY);
    return;
  }
  // A second button pressed during a drag is ignored. Going on would overwrite the recorded press
  // point and the mode the running drag depends on.
  if (fLeftMouseButtonDown) return;
  fMoveStartedFromLasso = false;
  if (aButton == TMouseButton::mbLeft) fLeftMouseButtonDown = true;
  RecordPress(aShift, aX, aY);
  // The second press of a double click is recorded, because DblClick reads fPointFirst, but goes
  // no further. Stopping before the guideline hit is reset keeps the indexes the first press
  // stored, which DblClick tests.
  if (Has(aShift, TShiftStateItem::ssDouble)) return;
  ResetGuidelineHit();
  // Drops a guideline mode left from an earlier press, so this press is handled as an idle one.
  // The range test relies on the guideline modes lying together between the First and Last
  // enumerators.
  if (fGlyphMode >= M::GM_Guideline_First && fGlyphMode <= M::GM_Guideline_Last) SetGlyphMode(M::GM_None);
  if (aButton == TMouseButton::mbMiddle) {
    StartSpacePan();
    // The middle button sets the flag too, so the test above ignores other presses until MouseUp
    // ends the pan and clears it.
    fLeftMouseButtonDown = true;
  }
  // Tested before ValidGlyph, so the canvas can be panned even when there is no valid glyph to
  // edit.
  if (fGlyphMode == M::GM_HandStart) {
    SetGlyphMode(M::GM_HandStarted);
    return;
  }
  if (!ValidGlyph()) return;
  TFontUpdate update(*this);
  // The press point in glyph units is kept in a member because PressIdle, PressPen and PressLasso
  // take only canvas coordinates and read this for their hit tests.
  CursorPositionInUnits = CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY));
  const bool left = aButton == TMouseButton::mbLeft;
  switch (fGlyphMode) {
    case M::GM_None: PressIdle(aButton, aShift, aX, aY); break;
    case M::GM_ZoomInStart:
      // Alt reverses the tool's initial direction. Zoom in with Alt, or zoom out without it, makes
      // the two sides differ and zooms out at once. Zoom out with Alt leaves them equal, so the
      // mode stays GM_ZoomInStart and the release zooms in.
      if (left && Has(aShift, TShiftStateItem::ssAlt) != (FInitialZoomMode == TInitialZoomMode::IZM_ZoomOut)) {
        if (fControllerGlyphActions)
          fControllerGlyphActions->ZoomAtPoint(ActualZoomFactor() * 0.8,
                                               TPointF{static_cast<float>(aX), static_cast<float>(aY)});
        RefreshGlyph();
        // The zoom is already done, so this mode tells the release to return to GM_ZoomInStart
        // without zooming again. The factor 0.8 exactly undoes one click of 1.25.
        SetGlyphMode(M::GM_ZoomOutStarted);
      }
      break;
    case M::GM_UserDefinedContour:
      if (left || aButton == TMouseButton::mbRight) PressPen(aButton, aX, aY);
      break;
    case M::GM_FreeDrawStart:
    case M::GM_FreeDrawRestart:
      SetCanvasCursor(cursors::crFreeDrawBusy);
      // Only a first stroke empties the layer. In GM_FreeDrawRestart the earlier strokes stay and
      // the new one joins them.
      if (fGlyphMode == M::GM_FreeDrawStart) fFreeDrawLayer->Clear();
      fFreeDrawLayer->Start(CursorPositionInUnits.X, CursorPositionInUnits.Y,
                            fFontManager.AppSettings().FreeDrawBrushWidth, left);
      SetGlyphMode(M::GM_FreeDrawStarted);
      InvalidateCanvas();
      break;
    case M::GM_FreehandStart:
      if (left) PressLasso(aShift, aX, aY);
      break;
    case M::GM_MeasureStart:
      if (left) {
        // The order matters: both snap calls offer candidates, ResolveSnap settles the end point,
        // and only then is that point copied to the start. The measurement therefore begins at the
        // snapped position and not at the raw pointer.
        const TSnapContext context = SnapContext();
        SnapToGuidelines(context, *fDragData);
        SnapToOutlinePoints(context, *fDragData);
        ResolveSnap(context, *fDragData);
        fDragData->SnapStart(fDragData->PointEndUnits());
        SetGlyphMode(M::GM_MeasureStarted);
        RefreshGlyph();
      }
      break;
    case M::GM_KnifeStart:
    case M::GM_NewObjectStart:
      if (left) {
        ClearLayerSelection();
        StartDragAtPointer(SnapContext(), *fDragData, aX, aY);
        // The knife enters its started mode on the press. A new object stays in its start mode,
        // which lets the release tell a click, giving a default shape, from a drag.
        if (fGlyphMode == M::GM_KnifeStart) {
          SetGlyphMode(M::GM_KnifeStarted);
          RefreshGlyph();
        }
      }
      break;
    case M::GM_PaintBucket:
      if (TBaseGlyphLayer* layer = ActiveLayer()) {
        // The press applies the colour at once and the release has nothing left to do. Only the
        // first member found is changed, and palette index 0 is used when there is no actions
        // object to ask.
        TElementSelection members;
        if (layer->ColorGlyphAtPos(CursorPositionInUnits, &members) && members.Count() > 0 && fCanvasCommands)
          fCanvasCommands->ApplyColorPaletteIndex(GlyphIndex(), members[0].ElementIndex,
                                                  fControllerGlyphActions
                                                      ? fControllerGlyphActions->GetSelectedPaletteIndex()
                                                      : 0);
      }
      break;
    default: break;
  }
}

// Sets the common start of every drag: MouseMoveData keeps canvas pixels, while fDragData keeps
// glyph units. MouseUp fills in the other end of both, so this must run before a handler snaps or
// moves the start point.
void TControllerGlyph::RecordPress(TShiftState aShift, int32_t aX, int32_t aY) {
  MouseMoveData.SetFirst(aShift, aX, aY);
  fDragData->UpdateShift(aShift);
  fDragData->StartFrom(CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY)));
  fTransform.StartPointObsolete = {aX, aY};
}

// The pointer tool's press: the first test that claims the press wins.
// Path decorations are not hit here yet.
void TControllerGlyph::PressIdle(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {

  // Comes first, before any hit test can change the selection or the mode.
  if (PressArtworkContextMenu(aButton, aX, aY)) return;

  const bool shift = Has(aShift, TShiftStateItem::ssShift);
  const bool left = aButton == TMouseButton::mbLeft;
  const TSnapContext context = SnapContext();
  // The pointer becomes a small rectangle in glyph units, with its edges put in order for the
  // rectangle tests below.
  TDoubleRect hitRect = MarginRectUnits(context, aX, aY);
  hitRect.NormalizeRect();
  // A distance on the canvas divided by the zoom gives glyph units, so the reach looks the same at
  // every zoom. A distance of 4 at zoom 0.5 covers 8 units; at zoom 2 it covers 2.
  const double hitDist = fDragDist / ActualZoomFactor();
  bool hit = false;
  TBaseGlyphLayer* layer = ActiveLayer();

  // Anchors.
  const TAppSettings& settings = fFontManager.AppSettings();
  // Anchors come before points and elements, so an anchor lying on an outline point gets the
  // press. Hidden or locked anchors are skipped and the press goes on to what lies under them.
  if (settings.ShowAnchors && !settings.LockAnchors && layer && fGlyphContainer) {
    TAnchorSelection found;
    if (AnchorsInRectangleEx(*layer, hitRect, &found) && found.Count() > 0) {
      TAnchorSelection& selection = layer->GetSelection().AnchorSelection();
      // Among anchors that overlap, one already selected is taken, so pressing a stack drags the
      // existing selection instead of replacing it.
      const int32_t pick = PreferSelected(found, [&](const TAnchorSelectionItem& a) { return selection.Exists(a); });
      const TAnchorSelectionItem item = found[pick];
      TCoordinatePoint position;
      // The drag is measured from the anchor itself, not from the pointer that may be a few pixels
      // off, so snapping applies to the anchor's real position.
      if (AnchorPosition(item, position)) fDragData->SnapStart(position);
      if (shift) {
        // A press with Shift only changes the selection. GM_DUMMY starts no move, and the release
        // just returns it to GM_None.
        SetGlyphMode(M::GM_DUMMY);
        selection.ToggleSelection(item.AnchorClassIndex, item.Mark, item.ComponentIndex);
      } else if (selection.Exists(item)) {
        SetGlyphMode(M::GM_MoveAnchorStart);
      } else {
        SetGlyphMode(M::GM_MoveAnchorStart);
        // The old selection has to be cleared before the new anchor is added, or the clear would
        // remove the new one as well.
        ClearLayerSelection();
        selection.AddSelection(item.AnchorClassIndex, item.Mark, item.ComponentIndex);
      }
      RefreshGlyph();
      hit = true;
    }
  }

  // Colour members (the test runs even after an anchor hit).
  if (InColorEditMode()) {
    TElementSelection members;
    if (layer && layer->ColorGlyphAtPos(CursorPositionInUnits, &members) && members.Count() > 0) {
      TElementSelection& selection = layer->GetSelection().ColorGlyphSelection();
      const int32_t pick =
          PreferSelected(members, [&](const TElementSelectionItem& m) { return selection.Exists(m); });
      const TElementSelectionItem member = members[pick];
      if (shift) {
        SetGlyphMode(M::GM_DUMMY);
        // Shift adds or removes this one member and leaves the rest of the colour selection as it
        // is.
        selection.Toggle(member);
      } else if (!selection.Exists(member)) {
        selection.Clear();
        selection.Add(member);
      }
      hit = true;
      // The press is already claimed by the member, so the result is not needed. A metric line or
      // guideline at the same place can still set its own drag mode.
      if (left) PressMetricLinesAndGuidelines(aShift, aX, aY);
    } else if (!shift && layer) {
      // A press beside all members drops the colour selection. With Shift it is kept, so a near
      // miss does not lose a selection being built up.
      layer->GetSelection().ClearColorGlyphSelection();
    }
  } else if (!hit && layer) {
    TOutlineBase& outline = layer->Outline();
    TGlyphLayerSelection& selection = layer->GetSelection();

    // The selected reference image's handles.
    if (left) hit = PressArtworkHandle(aX, aY);

    // The element box.
    if (left && !hit && SelectionMode() == TElementSelectionMode::smElement) {
      const TWorkingPoint h = SelectionHandleAt(context, aX, aY);
      // The selection mode decides which handles count. When resizing, the control point is
      // excluded and a press on it goes on to the later tests; when rotating and skewing it is
      // accepted, but gets its own mode because dragging it moves the control point and not the
      // elements.
      const TContourSelectionMode mode = selection.ContourSelectionModeForw();
      if (mode == TContourSelectionMode::csmResize && h != TWorkingPoint::wpNone &&
          h != TWorkingPoint::wpControlPoint) {
        SetGlyphMode(M::GM_ContourWorkingPointStart);
        hit = true;
      } else if (mode == TContourSelectionMode::csmRotateAndSkew && h != TWorkingPoint::wpNone) {
        SetGlyphMode(h == TWorkingPoint::wpControlPoint ? M::GM_ContourWorkingControlPointStart
                                                        : M::GM_ContourWorkingPointStart);
        hit = true;
      }
      // Stored only for a claimed press. The release reads it again to tell a corner, which
      // rotates, from another handle, which skews.
      if (hit) fTransform.fActiveWorkingPoint = h;
    }
    // The point box.
    if (left && !hit && selection.PointSelectionMode() != TPointSelectionMode::psmMove) {
      const TPointSelectionMode mode = selection.PointSelectionMode();
      const TWorkingPoint h = SelectionHandleAt(context, aX, aY);
      if (mode == TPointSelectionMode::psmResize && h != TWorkingPoint::wpNone &&
          h != TWorkingPoint::wpControlPoint) {
        SetGlyphMode(M::GM_PointWorkingPointStart);
        hit = true;
      } else if (mode == TPointSelectionMode::psmRotateAndSkew && h != TWorkingPoint::wpNone) {
        SetGlyphMode(h == TWorkingPoint::wpControlPoint ? M::GM_PointWorkingControlPointStart
                                                        : M::GM_PointWorkingPointStart);
        hit = true;
      }
      if (hit) fTransform.fActiveWorkingPoint = h;
    }
    // Points.
    if (!hit && SelectionMode() == TElementSelectionMode::smPoint) {
      int32_t element = -1, point = -1;
      TTrueTypePoint* node = nullptr;
      TBestPointOptions options;
      // Without Shift a selected point is preferred, so pressing on overlapping points drags the
      // current selection. With Shift that preference is off.
      options.PreferSelected = !shift;
      options.PreferOnCurve = true;
      if (outline.Elements().BestPointInRectangle(hitRect, &selection.PointSelection(), options, element, point,
                                                  node)) {
        // The drag starts from the point's own coordinates, so a press slightly beside it adds no
        // offset to the move.
        if (node) fDragData->SnapSelectedPoint(node);
        if (shift) {
          SetGlyphMode(M::GM_DUMMY);
          selection.PointSelection().ToggleSelection(element, point);
        } else if (selection.PointSelectionExists(element, point)) {
          // Kept apart from GM_MovePointsStart because a click without a drag has a meaning here:
          // the release switches between moving and resizing the points.
          SetGlyphMode(M::GM_MovePointsAlreadySelectedStart);
        } else {
          SetGlyphMode(M::GM_MovePointsStart);
          ClearLayerSelection();
          selection.AddPointSelection(element, point);
          // A fresh selection starts in psmMove, so the first click selects and only a further
          // click on the point can bring up the resize box.
          selection.SetPointSelectionMode(TPointSelectionMode::psmMove);
        }
        hit = true;
      }
    }
    // Path decorations: a press on a placed piece picks the point it is
    // placed on.
    if (!hit) {
      const int32_t decoration =
          DecorationHitAt(fGlyphEditPainter.fDecorationHitContours.get(), CursorPositionInUnits, hitDist);
      // A negative index means no piece was hit, so the record is read only after this test. It
      // gives the contour and node the piece is placed on, and the drag then moves that node like
      // any other point.
      if (decoration >= 0) {
        const TDecorationHitContourV2& record = fGlyphEditPainter.fDecorationHitContours->Items(decoration);
        ClearLayerSelection();
        selection.AddPointSelection(record.ContourIndex, record.NodeIndex);
        SetGlyphMode(M::GM_MovePointsStart);
        hit = true;
      }
    }
    // Elements.
    if (!hit) {
      TElementSelection elements;
      // In point mode only components can be picked whole. A path is left out there, so a press on
      // its line reaches the segment test below instead of selecting the entire path.
      const TElementTypes kinds = SelectionMode() == TElementSelectionMode::smElement
                                      ? TElementTypes{TElementType::etPath, TElementType::etComponent}
                                      : TElementTypes{TElementType::etComponent};
      if (outline.Elements().ElementsAtPos(CursorPositionInUnits, hitDist, elements, kinds) &&
          elements.Count() > 0) {
        const TElementSelection& chosen = selection.ElementSelection();
        const int32_t pick =
            PreferSelected(elements, [&](const TElementSelectionItem& e) { return chosen.Exists(e); });
        const int32_t index = elements[pick].ElementIndex;
        if (shift) {
          SetGlyphMode(M::GM_DUMMY);
          selection.ElementSelection().Toggle({index});
        } else if (selection.ElementSelectionExists(index)) {
          SetGlyphMode(M::GM_MoveElementsAlreadySelectedStart);
        } else {
          SetGlyphMode(M::GM_MoveElementsStart);
          ClearLayerSelection();
          selection.AddElementSelection(index);
          // Each fresh element selection starts with the resize handles. The next click on it
          // switches to rotate and skew, and another one switches back.
          selection.SetContourSelectionModeForw(TContourSelectionMode::csmResize);
        }
        hit = true;
      }
    }
    // An outline segment.
    if (!hit && SelectionMode() == TElementSelectionMode::smPoint &&
        outline.PointOnOutline(CursorPositionInUnits, hitDist)) {
      SetGlyphMode(M::GM_OutlineSelectedStart);
      SetCanvasCursor(cursors::crSegment);
      hit = true;
    }
    // Metric lines and guidelines.
    if (!hit && left) hit = PressMetricLinesAndGuidelines(aShift, aX, aY);

    // Reference images.
    if (!hit && left) hit = PressArtworkImage(aX, aY);

  } else if (!hit && left) {
    hit = PressMetricLinesAndGuidelines(aShift, aX, aY);
  }

  if (!InColorEditMode()) PressArtworkDone(hit);

  // A press on nothing clears the selection and leaves the mode as it was. Shift keeps the
  // selection so that more can be added.
  if (!hit && !shift) ClearLayerSelection();
}

// Tries the metric lines, then the guidelines, and sets the mode and cursor of the first hit. A
// false result leaves both untouched, so PressIdle can go on to its next test.
bool TControllerGlyph::PressMetricLinesAndGuidelines(TShiftState aShift, int32_t aX, int32_t aY) {
  const TMetricsSettings& metrics = fFontManager.Project().Metrics();
  if (metrics.Visible() && !metrics.Locked()) {
    const TPoint p{aX, aY};
    struct TLine {
      int32_t Line;
      M Mode;
      int32_t Cursor;
    };
    // The order settles ties. With an advance width of 0 the left and right lines coincide and the
    // left one is taken; the release allows for that when the line was dragged to the right.
    const TLine lines[] = {{1, M::GM_MoveBearingLeftStart, cursors::crHSplit},
                           {2, M::GM_MoveBearingRightStart, cursors::crHSplit},
                           {3, M::GM_MoveBearingTopStart, cursors::crVSplit},
                           {4, M::GM_MoveBearingBottomStart, cursors::crVSplit}};
    for (const TLine& l : lines)
      if (HitMetricLine(p, l.Line)) {
        SetGlyphMode(l.Mode);
        SetCanvasCursor(l.Cursor);
        return true;
      }
  }
  const TSnapContext context = SnapContext();
  TGuidelineHit guideline;
  if (!FindGuidelineAt(context, aX, aY, guideline)) return false;
  // Kept in members because DblClick tests these indexes after this call has ended. An index below
  // 0 means that no guideline of that direction was hit.
  TheHorizontalGuidelineIndex = guideline.Horizontal;
  TheVerticalGuidelineIndex = guideline.Vertical;
  TheDiagonalGuidelineIndex = guideline.Diagonal;
  TheDiagonalCrossPoint = guideline.DiagonalCrossPoint;
  // Ctrl changes only the cursor here. Whether the drag duplicates the guideline depends on the
  // keys held at the release.
  const bool ctrl = TSystemUtils::IncludesCtrlCommand(aShift);
  TCoordinatePoint start = fDragData->PointStartUnits();
  TGuideline* grabbed = GuidelineDragStart(context, guideline, false, start);
  fDragData->SetMovingGuideline(grabbed);
  // Without a grabbed guideline there is nothing to turn, so a press with Shift falls through to
  // the plain moves below.
  if (Has(aShift, TShiftStateItem::ssShift) && grabbed) {
    // Turning: the drag starts at the press point's projection onto the
    // guideline, and the status text measures from there, so it shows the
    // guideline the release adds.
    start = grabbed->NearestPointOnGuideline(CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY)));
    fDragData->SnapStart(start);
    fDragData->SetGuidelinePos(start);
    SetGlyphMode(guideline.Horizontal >= 0 ? M::GM_MoveGuidelineHorizontalAngleStart
                 : guideline.Vertical >= 0 ? M::GM_MoveGuidelineVerticalAngleStart
                                           : M::GM_MoveGuidelineDiagonalAngleStart);
    SetCanvasCursor(cursors::crGuideline);
  } else if (guideline.Horizontal >= 0) {
    SetGlyphMode(M::GM_MoveGuidelineHorizontalStart);
    SetCanvasCursor(ctrl ? cursors::crDuplicate : cursors::crVSplit);
  } else if (guideline.Vertical >= 0) {
    SetGlyphMode(M::GM_MoveGuidelineVerticalStart);
    SetCanvasCursor(ctrl ? cursors::crDuplicate : cursors::crHSplit);
  } else {
    // A slanted line has no single coordinate to measure from, so its drag starts at the crossing
    // point stored with the hit.
    fDragData->SnapStart(TheDiagonalCrossPoint);
    SetGlyphMode(M::GM_MoveGuidelineDiagonalStart);
    SetCanvasCursor(ctrl ? cursors::crDuplicate : cursors::crSizeAll);
  }
  return true;
}

void TControllerGlyph::UpdatePenPreview(int32_t aX, int32_t aY) {
  // The coordinate is rounded, so the preview and the point PressPen then places are on whole
  // units and agree. The painter receives the address of the member fPenPoint, which outlives this
  // call; a local variable would leave it with a dangling pointer.
  fPenPoint.Coordinate = UpdatePenRubberBand(SnapContext(), *fDragData, *fNewTrueTypeContour, aX, aY).Round();
  fGlyphEditPainter.fUserDefinedContourPoint = &fPenPoint;
  fGlyphEditPainter.fUserDefinedContourOpen = true;
}

// The pen: pick a pen point, split the pen outline, or place a point.
void TControllerGlyph::PressPen(TMouseButton aButton, int32_t aX, int32_t aY) {
  TContour& pen = *fNewTrueTypeContour;
  if (aButton == TMouseButton::mbLeft) {
    // Existing points are tried before segments, so pressing a point never inserts a second one on
    // top of it. Index 0 matters at the release: a click on the first point applies the finished
    // contour.
    const int32_t picked = PenPointAt(pen, MarginRectUnits(SnapContext(), aX, aY));
    if (picked >= 0) {
      fNewContourPointIndex = picked;
      SetGlyphMode(M::GM_UserDefinedContourSelect);
      return;
    }
    int32_t inserted = -1;
    // Splitting needs a segment, and so at least two points. The index of the inserted point is
    // kept so that the same press can go on to drag it.
    if (pen.Count() > 1 &&
        pen.SplitContourSegmentAtPos(CursorPositionInUnits, fDragDist / ActualZoomFactor(), inserted)) {
      fNewContourPointIndex = inserted;
      SetGlyphMode(M::GM_UserDefinedContourSelectMove);
      return;
    }
  }
  // Must run before the append, which takes its coordinate from fPenPoint. A right press comes
  // straight here, as it neither picks nor splits.
  UpdatePenPreview(aX, aY);
  // The flag passes on whether the right button was used. When nothing was appended, no user
  // action is recorded and the view is not redrawn.
  if (PenAppendPoint(pen, fPenPoint.Coordinate, aButton == TMouseButton::mbRight,
                     fFontManager.PreferredOutlineFormat())) {
    DoAppliedUserAction();
    RefreshGlyph();
  }
}

// The lasso: a press on a point or element starts a move that returns to
// the lasso; elsewhere (or with Shift) the lasso starts.
void TControllerGlyph::PressLasso(TShiftState aShift, int32_t aX, int32_t aY) {
  const bool shift = Has(aShift, TShiftStateItem::ssShift);
  TBaseGlyphLayer* layer = ActiveLayer();
  // With Shift the hit tests are skipped, so a lasso can be started even on top of a point or
  // element.
  if (!shift && layer) {
    TGlyphLayerSelection& selection = layer->GetSelection();
    TOutlineElements& elements = layer->Outline().Elements();
    if (SelectionMode() == TElementSelectionMode::smPoint) {
      int32_t element = -1, point = -1;
      TTrueTypePoint* node = nullptr;
      TDoubleRect rect = MarginRectUnits(SnapContext(), aX, aY);
      rect.NormalizeRect();
      if (elements.BestPointInRectangle(rect, &selection.PointSelection(), {true, true, false}, element, point,
                                        node)) {
        if (node) fDragData->SnapSelectedPoint(node);
        if (selection.PointSelectionExists(element, point)) {
          SetGlyphMode(M::GM_MovePointsAlreadySelectedStart);
        } else {
          SetGlyphMode(M::GM_MovePointsStart);
          ClearLayerSelection();
          selection.AddPointSelection(element, point);
          selection.SetPointSelectionMode(TPointSelectionMode::psmMove);
        }
        // Tells the release that this was a lasso press, so a plain click on a selected item does
        // not switch its handles as it would with the pointer tool.
        fMoveStartedFromLasso = true;
        return;
      }
    } else if (SelectionMode() == TElementSelectionMode::smElement) {
      // The element branch works like the point branch: a selected element is kept with the rest
      // of its selection, another one replaces it.
      TElementSelection hits;
      if (elements.ElementsAtPos(CursorPositionInUnits, fDragDist / ActualZoomFactor(), hits,
                                 {TElementType::etPath, TElementType::etComponent}) &&
          hits.Count() > 0) {
        const int32_t pick = PreferSelected(
            hits, [&](const TElementSelectionItem& e) { return selection.ElementSelection().Exists(e); });
        const int32_t index = hits[pick].ElementIndex;
        if (selection.ElementSelectionExists(index)) {
          SetGlyphMode(M::GM_MoveElementsAlreadySelectedStart);
        } else {
          SetGlyphMode(M::GM_MoveElementsStart);
          ClearLayerSelection();
          selection.AddElementSelection(index);
          selection.SetContourSelectionModeForw(TContourSelectionMode::csmResize);
        }
        fMoveStartedFromLasso = true;
        return;
      }
    }
  }
  // The points of the previous lasso must go first, or the new one would continue the old shape.
  fFreehandContour->Clear();
  SetGlyphMode(M::GM_FreehandStarted);
  fFreehandContour->AddNewCoordinatePoint(CursorPositionInUnits, true);
  // Without Shift the lasso starts from an empty selection. With Shift the selection stays, and
  // the release toggles the enclosed items against it.
  if (!shift && layer) {
    layer->GetSelection().ClearElementSelection();
    layer->GetSelection().ClearContourSelection();
    layer->GetSelection().ClearPointSelection();
  }
}

void TControllerGlyph::DblClick() {
  const int32_t rs = fGlyphEditPainter.fRulerSize;
  // Each bar is tested without the corner. With a ruler of 20, (100, 10) is over the top bar, (10,
  // 100) over the left one, and (10, 10) over neither.
  const bool overTop = fLastMousePos.Y < rs && fLastMousePos.X >= rs;
  const bool overLeft = fLastMousePos.X < rs && fLastMousePos.Y >= rs;
  if (rs > 0 && (overTop || overLeft)) {
    // The first press on the ruler may have begun pulling out a guideline; resetting the mode
    // drops that drag.
    SetGlyphMode(M::GM_None);
    if (fControllerGlyphActions) fControllerGlyphActions->GuidelinesChanged();
    if (fControllerFontActions) fControllerFontActions->UpdateAllGlyphForms();
    return;
  }
  if (TextRunGlyphAt(MouseMoveData.fPointFirst.X, MouseMoveData.fPointFirst.Y, true) || !ValidLayer()) return;
  if (TFontMaster* master = ShownMaster(); master && fGlyphContainer && !EditedHelperLayer()) {
    TDoubleRect rect = MarginRectUnits(SnapContext(), MouseMoveData.fPointFirst.X, MouseMoveData.fPointFirst.Y);
    TAnchorSelection found;
    if (FontAnchorsInRectangle(fFontManager.FontContainer().FeatureSet().Anchors(), *ActiveLayer(), rect,
                               &found) &&
        found.Count() > 0) {
      TCoordinatePoint at;
      // When no position can be worked out for the anchor, the double click is not used up and
      // goes on to the tests below.
      if (AnchorPosition(found[0], at)) {
        if (fCanvasCommands)
          fCanvasCommands->EditAnchor(*fGlyphContainer, *master, found[0].AnchorClassIndex, found[0].Mark,
                                      found[0].ComponentIndex, static_cast<int32_t>(RoundToInt(at.X)),
                                      static_cast<int32_t>(RoundToInt(at.Y)));
        return;
      }
    }
  }
  // In these tools quick presses in one place are ordinary work, so they must not switch the
  // selection mode.
  if (fGlyphMode == M::GM_ZoomInStart || fGlyphMode == M::GM_UserDefinedContour ||
      fGlyphMode == M::GM_FreeDrawStart || fGlyphMode == M::GM_FreeDrawStarted ||
      fGlyphMode == M::GM_FreeDrawRestart)
    return;
  if (TheHorizontalGuidelineIndex >= 0 || TheVerticalGuidelineIndex >= 0 || TheDiagonalGuidelineIndex >= 0) {
    // Only a note for MouseUp, which opens the guideline's editor after the mode and the drag data
    // of the second click have been settled.
    GuidelineDoubleClick = true;
    return;
  }
  if (InColorEditMode()) return;
  // The selection mode switches at once, while the flag leaves the component to MouseUp, which
  // tries to open the selected one after the release.
  CompositeDoubleClick = true;
  SetSelectionMode(SelectionMode() == TElementSelectionMode::smElement ? TElementSelectionMode::smPoint
                                                                       : TElementSelectionMode::smElement);
}

// Gathers what the metric line test needs in one value. Without a layer the default value is
// returned.
TMetricLineHitData TControllerGlyph::MetricLineHitData() {
  TMetricLineHitData d;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return d;
  const TMetricReferenceLines lines = fFontManager.Project().Metrics().Lines();
  const bool vertical = fFontManager.FontContainer().IncludesVertical();
  d.ShowLeft = lines.Contains(TMetricReferenceLine::mrlLeftSideBearing);
  d.ShowRight = lines.Contains(TMetricReferenceLine::mrlRightSideBearing);
  // The top and bottom lines count only if the font includes vertical metrics, even when the
  // project's settings list them.
  d.ShowTop = vertical && lines.Contains(TMetricReferenceLine::mrlTopSideBearing);
  d.ShowBottom = vertical && lines.Contains(TMetricReferenceLine::mrlBottomSideBearing);
  const double caret = ActiveMetrics() ? ActiveMetrics()->f_hcof : 0;
  // An offset of 0, a caret shift of 20 and an advance width of 600 put the left line at 20 and
  // the right one at 620. Without active metrics the shift is 0.
  d.LeftX = layer->Metrics().HorizontalOffset() + caret;
  d.RightX = layer->Metrics().HorizontalOffset() + layer->Metrics().AdvanceWidth() + caret;
  d.ItalicAngle = SnapContext().ItalicAngle;
  d.VerticalOffset = layer->Metrics().VerticalOffset();
  d.AdvanceHeight = layer->Metrics().AdvanceHeight();
  return d;
}

bool TControllerGlyph::HitMetricLine(const TPoint& aCanvasPoint, int32_t aLine) {
  if (!fControllerGlyphActions) return false;
  // The vc:: prefix is needed: inside the class the member function hides the free function of the
  // same name.
  return vc::HitMetricLine(*fControllerGlyphActions, MetricLineHitData(), aCanvasPoint, aLine, fSelectionMargin);
}

bool TControllerGlyph::PointNearLine(const TPoint& aCanvasPoint, const TCoordinatePoint& aLinePoint,
                                     double aAngle) {
  if (!fControllerGlyphActions) return false;
  // Passes the same margin as the metric line test, so both kinds of line are equally easy to hit.
  return vc::PointNearLine(*fControllerGlyphActions, aCanvasPoint, aLinePoint, aAngle, fSelectionMargin);
}

// Steps forward through points or elements, depending on the selection mode. SelectPreviousItem
// differs only in the direction flag, so a change here normally belongs there too.
void TControllerGlyph::SelectNextItem(bool aReplace) {
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  TFontUpdate update(*this);
  StepSelectedItem(layer->Outline().Elements(), layer->GetSelection(), SelectionMode(), true, aReplace);
  InvalidateCanvas();
}

void TControllerGlyph::SelectPreviousItem(bool aReplace) {
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  TFontUpdate update(*this);
  StepSelectedItem(layer->Outline().Elements(), layer->GetSelection(), SelectionMode(), false, aReplace);
  InvalidateCanvas();
}

}  // namespace vc
