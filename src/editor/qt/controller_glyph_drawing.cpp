// The drawing tools of the glyph editor controller (pen, rectangle and
// ellipse, free draw) with their commits, and the paint preparation: the
// preview of the running drag on a working copy, handed to the painter.

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_preview.h"
#include "editor/controller_glyph_tools.h"
#include "editor/editor_cursor_numbers.h"
#include "editor/glyph_canvas_commands.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/free_draw_commit.h"
#include "editor/qt/glyphedit_painter.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "model/fontcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/layer_instance.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "tools/qt/graphics_utils_ex.h"
#include "variation/base_layer.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {
using M = TGlyphMode;
}  // namespace

// Keeps an unfinished shape outside the glyph layer until a commit hands it to fSelection or
// fCanvasCommands as one named action. The pen edits fNewTrueTypeContour, the sketch lives in
// fFreeDrawLayer, and a new rectangle or ellipse exists only as the drag points in fDragData.
// PaintTheGlyph uses fGlyphMode to choose a preview, builds it on temporary objects, lends these
// to the painter and takes them back when the paint ends.
void TControllerGlyph::NewUserDefinedContour() {
  if (!ValidLayer()) return;
  TFontUpdate update(*this);
  SetCanvasCursor(cursors::crAddContour);
  SetGlyphMode(M::GM_UserDefinedContour);
  fNewTrueTypeContour->Clear();
  if (TBaseGlyphLayer* layer = ActiveLayer()) layer->GetSelection().ClearContourSelection();
  RefreshGlyph();
}

// Asks for no valid layer, unlike the pen: strokes go to fFreeDrawLayer, and CommitFreeDraw checks
// whether they can be imported.
void TControllerGlyph::NewFreeDraw() {
  TFontUpdate update(*this);
  fFreeDrawLayer->Clear();
  SetGlyphMode(M::GM_FreeDrawStart);
  if (TBaseGlyphLayer* layer = ActiveLayer()) layer->GetSelection().ClearSelections();
  RefreshGlyph();
}

QRectF TControllerGlyph::GlyphContentRect() const { return fGlyphEditPainter.OverlayContentRect(); }

// Serves both the paint preview and CommitNewObject, so the committed contour follows the same
// drag points, outline format and Shift rule as the one shown during the drag.
void TControllerGlyph::BuildNewObjectContour(TContour& aContour) {
  BuildNewObjectShape(aContour, ObjectType == TObjectType::Ellipse, fFontManager.PreferredOutlineFormat(),
                      fDragData->PointStartUnits(), fDragData->PointEndUnits(), MouseMoveData.fShiftLast,
                      static_cast<int32_t>(fFontManager.FontContainer().GlobalMetrics().fUnitsPerEm));
}

void TControllerGlyph::CommitNewObject() {
  TOutlineContours contours;
  auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  BuildNewObjectContour(*contour);
  // release() gives the contour to the list; until then the unique_ptr frees it if building the
  // shape raises.
  contours.Add(contour.release());
  fSelection.ActionOutlineAddContours(ObjectType == TObjectType::Ellipse ? "New Ellipse" : "New Rectangle",
                                      contours, true);
}

void TControllerGlyph::ApplyNewUserDefinedContour() {
  // A contour that PenPrepareCommit turns down is dropped without an outline action. Either way
  // the pen ends with an empty contour and the mode returns to GM_None.
  if (PenPrepareCommit(*fNewTrueTypeContour, fFontManager.OpenContours())) {
    TOutlineContours contours;
    contours.Add(fNewTrueTypeContour.release());
    // The other pen methods and PaintTheGlyph dereference this pointer without a null test, so a
    // new contour takes its place right after the release, before the action runs.
    fNewTrueTypeContour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    fSelection.ActionOutlineAddContours("Insert Contour", contours, true);
  } else {
    fNewTrueTypeContour->Clear();
  }
  SetGlyphMode(M::GM_None);
}

void TControllerGlyph::ApplyBackNewUserDefinedContour() {
  // Works on the pen contour alone. No fSelection action is involved, so the listener is told
  // here.
  PenBackStep(*fNewTrueTypeContour);
  DoAppliedUserAction();
  RefreshGlyph();
}

void TControllerGlyph::ApplyPreviewNewUserDefinedContour() {
  TContour& pen = *fNewTrueTypeContour;
  // Both pen[0] and pen.Last() need at least one point.
  if (pen.Count() == 0) return;
  const TOpenContours open = fFontManager.OpenContours();
  const bool strokes = open == TOpenContours::ocSingleStroke || open == TOpenContours::ocDoubleStroke;
  // With stroke settings the path stays open and the marker sits on its last point; otherwise it
  // sits on the first, where the contour closes. For points A, B, C that is C with strokes and A
  // without.
  fPenPoint.Coordinate = strokes ? pen.Last()->Coordinate : pen[0]->Coordinate;
  // The painter keeps this address after the method returns, so the coordinate is held in a member
  // and not in a local variable.
  fGlyphEditPainter.fUserDefinedContourPoint = &fPenPoint;
  fGlyphEditPainter.fUserDefinedContourOpen = strokes;
  RefreshGlyph();
}

void TControllerGlyph::CancelUserDefinedContour() {
  // The points already set stay in the pen contour; NewUserDefinedContour clears them when the pen
  // starts again.
  SetGlyphMode(M::GM_None);
  SetCanvasCursor(cursors::crDefault);
}

void TControllerGlyph::DoAppliedUserAction() {
  if (fOnAppliedUserAction) fOnAppliedUserAction();
}

void TControllerGlyph::CommitFreeDraw() {
  if (!fAvailable || !fCanvasCommands) return;
  // The sketch enters the glyph as a picture, not as strokes: the callback receives an image with
  // its multiplier and position and passes it on as a bitmap.
  CommitFreeDrawSketch(*fFreeDrawLayer,
                       static_cast<int32_t>(fFontManager.FontContainer().GlobalMetrics().fUnitsPerEm),
                       [&](const QImage& aPicture, double aMultiplier, const TPoint& aPosition) {
                         fSelection.SyncNeeded();
                         fCanvasCommands->ImportFromFreeDraw(BitmapFromImageOnWhite(aPicture), aMultiplier,
                                                             aPosition, "Free Draw");
                       });
}

void TControllerGlyph::FreeDrawCancelled() {
  fFreeDrawLayer->Clear();
  SetGlyphMode(M::GM_None);
}

void TControllerGlyph::FreeDrawUndo() {
  fFreeDrawLayer->RemoveLastStroke();
  RefreshGlyph();
}

void TControllerGlyph::PaintTheGlyph() {
  if (!fAvailable) return;
  TGlyphEditPainterBase& p = fGlyphEditPainter;
  // The transformation runs change the shown font on a worker thread: while
  // one works nothing of the font is read here (the painter paints the
  // background only).
  if (fFontManager.FontContainer().IsMutating()) {
    // Only the mode is handed over. The preview pointers are still null from the TDetach of the
    // paint before.
    p.fGlyphMode = fGlyphMode;
    p.Paint();
    return;
  }
  UpdateActiveLayer();
  // These own the preview objects, the painter only borrows them. They are declared before detach
  // and so destroyed after it, when the painter's pointers are already null.
  std::unique_ptr<TGlyphLayerTemp> moving;
  std::unique_ptr<TGlyphLayerSelection> selection;
  std::unique_ptr<TContour> newObject;
  // The painter opens the pen contour to show the rubber band: it gets a
  // copy, so painting never changes the contour the pen edits.
  std::unique_ptr<TContour> pen;
  // Relies on the pen modes lying side by side in the enum, between the First and Last markers.
  if (fGlyphMode >= M::GM_UserDefinedContour_First && fGlyphMode <= M::GM_UserDefinedContour_Last) {
    pen = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    pen->Assign(*fNewTrueTypeContour);
  }
  TBaseGlyphLayer* active = ActiveLayer();
  // A null active layer and a layer of another type both give null here: the previews are skipped,
  // but the paint goes on.
  auto* layer = dynamic_cast<TGlyphLayerNew*>(active);
  if (ValidGlyph() && layer) {
    const TSnapContext context = SnapContext();
    TBaseLayer* shown = fBaseLayerInstance->Layer();
    switch (fGlyphMode) {
      case M::GM_None: fDragData->ResetAll(); break;
      case M::GM_RectangleSelectionStarted:
        // The rubber band becomes the lasso outline, as the painter shows it.
        selection = std::make_unique<TGlyphLayerSelection>(layer);
        // Toggling works on a fresh copy at each paint, with the layer's own selection as the
        // fixed start. A selected point inside the band shows as unselected however often the
        // canvas repaints; toggling the real selection would flip it every time.
        selection->Assign(layer->GetSelection());
        ToggleItemsInRectangle(*layer, *selection, *fDragData, *fFreehandContour);
        break;
      case M::GM_FreehandStarted:
        selection = std::make_unique<TGlyphLayerSelection>(layer);
        selection->Assign(layer->GetSelection());
        ToggleItemsInLasso(*layer, *selection, *fFreehandContour);
        break;
      case M::GM_MoveBearingLeftStarted:
      case M::GM_MoveBearingRightStarted:
      case M::GM_MoveGuidelineDiagonalStarted: ResolveSnap(context, *fDragData); break;
      case M::GM_MovePointsStarted: {
        // Snapping comes first because DiffUnits() is read after it: the preview then moves by the
        // snapped distance.
        const TPointActions actions = SnapPointsDrag(context, *fDragData);
        moving = MakePreviewLayer(*layer, shown);
        PreviewMovePoints(*moving, layer->GetSelection(), fDragData->DiffUnits(), actions);
        break;
      }
      case M::GM_MoveElementsStarted:
        SnapElementsDrag(context, *fDragData);
        moving = MakePreviewLayer(*layer, shown);
        PreviewMoveElements(*moving, layer->GetSelection(), fDragData->DiffUnits());
        break;
      case M::GM_OutlineSelectedStarted:
        moving = MakePreviewLayer(*layer, shown);
        // The division keeps the distance constant on the canvas: an fDragDist of 4 becomes 2
        // units at a zoom factor of 2.
        moving->Outline().Elements().PerformSegmentMove(fDragData->PointStartUnits(), CursorPositionInUnits,
                                                        fDragDist / ActualZoomFactor());
        break;
      case M::GM_PointWorkingPointStarted:
      case M::GM_ContourWorkingPointStarted:
        moving = MakePreviewLayer(*layer, shown);
        PreviewTransform(*moving, fTransform);
        break;
      case M::GM_GuidelineHorizontalStarted:
      case M::GM_MoveGuidelineHorizontalStarted:
      case M::GM_GuidelineVerticalStarted:
      case M::GM_MoveGuidelineVerticalStarted: SnapGuidelineDrag(context, *fDragData); break;
      case M::GM_MeasureStart:
      case M::GM_MeasureStarted:
        SnapToGuidelines(context, *fDragData);
        SnapToOutlinePoints(context, *fDragData);
        ResolveSnap(context, *fDragData);
        // Comes after ResolveSnap, so the measured values belong to the settled end points.
        UpdateMeasureInfo();
        break;
      case M::GM_KnifeStarted: SnapDrag(context, *fDragData); break;
      case M::GM_NewObjectStarted:
        newObject = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
        BuildNewObjectContour(*newObject);
        break;
      case M::GM_MoveAnchorStarted:
        SnapDragToGuides(context, *fDragData);
        moving = MakePreviewLayer(*layer, shown);
        PreviewMoveElements(*moving, layer->GetSelection(), fDragData->DiffUnits());
        break;
      default: break;
    }
  }
  if (fControllerGlyphActions) fControllerGlyphActions->UpdateStatus();

  UpdateContextInfo();

  PaintSetup();
  // Set after PaintSetup so that these values have the last word. The selection is replaced only
  // when a preview selection was built.
  p.fMovingLayer = moving.get();
  if (selection) p.fSelection = selection.get();
  p.fUserDefinedContour = pen.get();
  p.fContourNewObject = newObject.get();
  p.fShowAll = fGlyphMode != M::GM_HandStart && fGlyphMode != M::GM_HandStarted &&
               CanvasHideMode == TCanvasHideMode::hmNone;
  p.fForegroundLayer = fAuxiliaryLayer && fLayerInstance ? fLayerInstance->Layer() : nullptr;
  p.fMouseCanvasPos = fLastMousePos;
  p.fShowRulers = fFontManager.AppSettings().ShowRulers;
  p.fIncludesVertical = fFontManager.FontContainer().IncludesVertical();
  if (active) {
    p.fMetricsLeft = MetricsLeft();
    p.fMetricsRight = MetricsRight();
    p.fMetricsTop = MetricsTop();
    p.fMetricsBottom = MetricsBottom();
    p.fHasHinting = active->Outline().HasHintingData();
  }
  // The preview objects go with this paint, also when painting raises.
  struct TDetach {
    TGlyphEditPainterBase& P;
    ~TDetach() {
      P.fMovingLayer = nullptr;
      P.fContourNewObject = nullptr;
      P.fUserDefinedContour = nullptr;
      P.fSelection = nullptr;
    }
  } detach{p};
  p.Paint();
  if (fGlyphMode != M::GM_TextToolStarted) UpdateCurrentOffsetUnits();
}

}  // namespace vc
