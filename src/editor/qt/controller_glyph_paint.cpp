// Painter hand-over, hover and the drag helpers of the glyph editor
// controller that keep state (the geometry itself is
// controller_glyph_geometry.h and controller_glyph_snapping.h).

#include <algorithm>

#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/glyphedit_painter.h"
#include "fontdata/smart_text.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "variation/base_layer.h"
#include "variation/variation_metrics.h"

namespace vc {

// Brings the painter up to date before a paint or a hit test on the glyph run. The state goes in
// first because UpdateSmartText works on the painter that receives it. Its flag is false only in
// the text tool.
void TControllerGlyph::PaintSetup() {
  HandPainterState();
  fGlyphEditPainter.UpdateSmartText(fGlyphMode != TGlyphMode::GM_TextToolStarted);
}

// Copies the controller's current state into the painter. Objects are passed as plain pointers and
// the controller keeps the ownership, so this has to run again after one of them is replaced and
// before the painter uses it. fBaseLayerInstance must be set, since it is used unchecked.
void TControllerGlyph::HandPainterState() {
  TGlyphEditPainterBase& p = fGlyphEditPainter;
  // The painter follows the settings the document edits with.
  p.fSettings = &fFontManager.AppSettings();
  p.fVellumcraftProject = &fFontManager.Project();
  p.fLayer = fBaseLayerInstance->Layer();
  p.fActiveMetrics = ActiveMetrics();
  p.fActiveLayer = ActiveLayer();
  p.fGlyph = fGlyphContainer;
  p.fEditingAuxiliary = fAuxiliaryLayer != nullptr;
  p.fFreeDrawLayer = fFreeDrawLayer.get();
  p.fDragData = fDragData.get();
  p.fGlyphMode = fGlyphMode;
  // Relies on fActiveLayer having been assigned above; without an active layer the painter gets no
  // selection.
  p.fSelection = p.fActiveLayer ? &p.fActiveLayer->GetSelection() : nullptr;
  // Without font actions the painter keeps the script and alternate it was given before. Scale and
  // scroll position behave the same way below when there is no view.
  if (fControllerFontActions) {
    p.fScriptLanguageInfo = fControllerFontActions->GetScriptLanguageInfo();
    p.fAlternateIndex = fControllerFontActions->AlternateIndex();
  }
  p.fSmartText = fSmartText.get();
  p.fCaretHide = !fCaretVisible;
  if (fControllerGlyphActions) {
    p.fScaleFactor = fControllerGlyphActions->GetActualZoomFactor();
    p.fScrollPos = fControllerGlyphActions->GetScrollPosition();
  }
  p.fCurrentOffsetUnits = fCurrentOffsetUnits;
  p.fHoverPointVisible = fHoverPointVisible;
  p.fHoverPointNodeId = fHoverPointNodeId;
  p.fHoverDecorationIndex = fHoverDecorationIndex;
  // The lasso (and a rubber band made into one), the selected reference
  // image, the pointer, and what the rulers mark.
  p.fFreehandContour = fFreehandContour.get();
  p.fSelectedArtworkItem = SelectedArtworkItem();
  p.fArtworkRotateMode = fArtworkRotateMode;
  // Off while the hand tool is ready or dragging, and whenever a canvas hide mode is on.
  p.fShowAll = fGlyphMode != TGlyphMode::GM_HandStart && fGlyphMode != TGlyphMode::GM_HandStarted &&
               CanvasHideMode == TCanvasHideMode::hmNone;
  p.fMouseCanvasPos = fLastMousePos;
  p.fIncludesVertical = fFontManager.FontContainer().IncludesVertical();
  p.fHasHinting = p.fActiveLayer && p.fActiveLayer->Outline().HasHintingData();
}

// With aActivate false it only answers whether a click would switch to another glyph, which is how
// the hover uses it. With true it also makes that glyph current and moves the view after it.
bool TControllerGlyph::TextRunGlyphAt(int32_t aX, int32_t aY, bool aActivate) {
  if (fGlyphEditPainter.fOutdatedGlyphRun) PaintSetup();
  // Fetched after the possible PaintSetup, so the search never walks a run that was marked
  // outdated beforehand.
  TGlyphRun* run = fGlyphEditPainter.fGlyphRun.get();
  if (!run) return false;
  // The run's glyph whose laid-out cell (canvas pixels) holds the point.
  TGlyphPositioning* hit = nullptr;
  for (int32_t s = 0; s < run->Count() && !hit; ++s) {
    TScriptSegment& segment = *run->Items(s);
    for (int32_t i = 0; i < segment.Count() && !hit; ++i) {
      TGlyphPositioning* g = segment.Items(i);
      // The edges are put in order first, because a cell may have its left and right or its top
      // and bottom swapped.
      const double left = std::min(g->fLeft, g->fRight), right = std::max(g->fLeft, g->fRight);
      const double top = std::min(g->fTop, g->fBottom), bottom = std::max(g->fTop, g->fBottom);
      // Left and top belong to the cell, right and bottom do not, so neighbours never share a
      // point. With cells from 0 to 50 and 50 to 100, x = 50 hits the second.
      if (aX >= left && aX < right && aY >= top && aY < bottom) hit = g;
    }
  }
  if (!hit) return false;
  TSmartChar* item = hit->SmartChar();
  // The character being edited does not count as another glyph, so a click on it stays with the
  // editing tools.
  if (!item || item == fSmartText->CurrentChar()) return false;
  if (item->CharType() != TCharType::ctChar && item->CharType() != TCharType::ctStableId) return false;
  if (aActivate) {
    if (!fSmartText->ForceCharacter(hit)) return false;
    FollowTextCursor();
  }
  return true;
}

// Builds a snapshot of the values the snapping and drag functions need. Mode, modifiers and layer
// change between events, so it is made afresh for each one and not kept.
TSnapContext TControllerGlyph::SnapContext() {
  TSnapContext c;
  c.View = fControllerGlyphActions;
  c.ShiftLast = MouseMoveData.fShiftLast;
  c.Mode = fGlyphMode;
  // Null for an active layer of another type, and the italic angle then falls back to 0.
  c.ActiveLayer = dynamic_cast<TGlyphLayerNew*>(ActiveLayer());
  c.Project = &fFontManager.Project();
  c.ShowBackground = fFontManager.AppSettings().ShowBackground;
  c.ItalicAngle = c.ActiveLayer ? c.ActiveLayer->ItalicAngle() : 0;
  c.SelectionMargin = fSelectionMargin;
  c.SnapDist = fSnapDist;
  c.WorkDist = fWorkDist;
  return c;
}

void TControllerGlyph::ClearHover() {
  // Leaves early when there is nothing to clear, otherwise every pointer move over empty canvas
  // would cause a repaint.
  if (!fHoverPointVisible && fHoverPointNodeId == 0) return;
  fHoverPointVisible = false;
  fHoverPointNodeId = 0;
  InvalidateCanvas();
}

// Keeps the hovered point and the hovered path decoration, and asks for a repaint only when one of
// them changes. Points are looked for in point mode only, decorations in both modes; -1 stands for
// no decoration.
void TControllerGlyph::UpdateHover(int32_t aX, int32_t aY) {
  if (!ValidLayer() || !fControllerGlyphActions) {
    ClearHover();
    if (fHoverDecorationIndex >= 0) {
      fHoverDecorationIndex = -1;
      InvalidateCanvas();
    }
    return;
  }
  if (SelectionMode() == TElementSelectionMode::smPoint) {
    int64_t nodeId = 0;
    if (HoverPointAt(SnapContext(), aX, aY, nodeId)) {
      if (!fHoverPointVisible || nodeId != fHoverPointNodeId) {
        fHoverPointVisible = true;
        fHoverPointNodeId = nodeId;
        InvalidateCanvas();
      }
    } else {
      ClearHover();
    }
  } else {
    ClearHover();
  }
  // The placed path decoration under the pointer, from the last paint.
  const int32_t decoration = DecorationHitAt(fGlyphEditPainter.fDecorationHitContours.get(),
                                             CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY)),
                                             fDragDist / ActualZoomFactor());
  if (decoration != fHoverDecorationIndex) {
    fHoverDecorationIndex = decoration;
    InvalidateCanvas();
  }
}

// A move that began inside the lasso tool goes back to the lasso, any other to idle. The flag is
// cleared before the switch so that it counts for one move only.
void TControllerGlyph::FinishMoveMode() {
  if (fMoveStartedFromLasso) {
    fMoveStartedFromLasso = false;
    SetGlyphMode(TGlyphMode::GM_FreehandStart);
  } else {
    SetGlyphMode(TGlyphMode::GM_None);
  }
}

// A missing base layer is judged in two ways: an auxiliary layer without one counts as unlocked,
// while without an auxiliary layer the active layer must be a master with an unlocked base.
bool TControllerGlyph::LayerUnlocked() {
  if (fAuxiliaryLayer) {
    TBaseLayer* base = fAuxiliaryLayer->GetBaseLayer();
    return !base || !base->Locked();
  }
  if (!fActiveLayerIsMaster || !fActiveLayerMaster) return false;
  TBaseLayer* base = fActiveLayerMaster->GetBaseLayer();
  return base && !base->Locked();
}

bool TControllerGlyph::HasEditableElements() {
  if (!ValidGlyph() || !ActiveLayerIsEditable()) return false;
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer && layer->Outline().Elements().Count() > 0;
}

// Every kind first needs the pointer to be farther from the press point than fDragDist. With a
// distance of 5, a press at (100,100) and the pointer at (102,101) gives false. The kind then
// chooses which layer must be editable; kinds not listed need the distance only.
bool TControllerGlyph::CanStartDrag(uint8_t aKind) {
  if (WithinDistance(MouseMoveData.fPointFirst, MouseMoveData.fPointLast, fDragDist)) return false;
  switch (aKind) {
    case 1:
      return ActiveLayer() != nullptr;
    case 3:
    case 4:
      ActiveLayer();
      return fActiveLayerIsMaster && fActiveLayerMaster && !fAuxiliaryLayer && LayerUnlocked();
    // A helper layer answers for itself if it is open. Otherwise the shown layer decides, and it
    // must be an unlocked master.
    case 5: {
      auto* helper = fAuxiliaryLayer && fAuxiliaryLayer->LayerKind() == TGlyphLayerKind::glkHelper ? fAuxiliaryLayer
                                                                                                    : nullptr;
      if (helper) {
        TBaseLayer* base = helper->GetBaseLayer();
        return !base || !base->Locked();
      }
      TBaseLayer* shown = fBaseLayerInstance->Layer();
      return shown && shown->IsMaster() && !shown->Locked();
    }
    default:
      return true;
  }
}

// Width and height are exclusive: on a canvas 800 wide, x runs from 0 to 799. Without a view the
// answer is false, so MouseMove stops before any feedback.
bool TControllerGlyph::IsInsideCanvas(int32_t aX, int32_t aY) const {
  if (!fControllerGlyphActions) return false;
  return aX >= 0 && aX < fControllerGlyphActions->GetCanvasWidth() && aY >= 0 &&
         aY < fControllerGlyphActions->GetCanvasHeight();
}

// Guideline indexes count from 0, so -1 means that none is grabbed.
void TControllerGlyph::ResetGuidelineHit() {
  TheHorizontalGuidelineIndex = -1;
  TheVerticalGuidelineIndex = -1;
  TheDiagonalGuidelineIndex = -1;
}

}  // namespace vc
