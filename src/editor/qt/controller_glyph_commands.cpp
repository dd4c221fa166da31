// Editing commands of the glyph editor controller: selection, clipboard,
// alignment and the commands the window's menus forward, each to the
// selection helper or the font document.

#include "document/glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_transform.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "fontdata/smart_text.h"
#include "geometry/contour.h"
#include "geometry/point_selection.h"
#include "geometry/true_type_point.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/layerspanel_persistence.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"

namespace vc {

// Counts just the selection that belongs to the layer's mode. Three selected points give false
// while the layer is in element mode with no element selected.
bool TControllerGlyph::HasSelectionOfCurrentKind() {
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return false;
  TGlyphLayerSelection& s = layer->GetSelection();
  switch (layer->SelectionMode()) {
    case TElementSelectionMode::smElement: return s.ElementSelection().Count() > 0;
    case TElementSelectionMode::smPoint: return s.PointSelection().Count() > 0;
    case TElementSelectionMode::smColorCOLR:
    case TElementSelectionMode::smColorSVG: return s.ColorGlyphSelection().Count() > 0;
    default: return false;
  }
}

void TControllerGlyph::SelectAll() {
  if (fGlyphMode == TGlyphMode::GM_TextToolStarted) {
    // With the text tool started, the command goes to the text run and the outline selection is
    // left alone. CutSelection and PasteSelection branch the same way.
    fSmartText->ChangeCurrent(TCursorAction::caSelectAll, false);
    return;
  }
  if (!InNormalMode() || !ValidLayer()) return;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  // Created after the early returns, so a call that selects nothing opens no update. It lives
  // until the method returns and so spans the selection change.
  TFontUpdate update(*this);
  TGlyphLayerSelection& s = layer->GetSelection();
  if (InColorEditMode()) {
    s.SelectAllColorGlyphs();
  } else if (!layer->Outline().HasContours()) {
    // An outline without contours, such as one built from components alone, has no contours or
    // points to select, so its elements are selected whatever the selection mode.
    s.SelectAllElements();
  } else if (layer->SelectionMode() == TElementSelectionMode::smElement) {
    // Works in two steps. The first call selects the contours; a second call finds them all
    // selected and widens the selection to every element, components included.
    if (s.AllContoursSelected())
      s.SelectAllElements();
    else
      s.SelectAllContours();
  } else if (layer->SelectionMode() == TElementSelectionMode::smPoint) {
    s.SelectAllPoints();
  }
}

void TControllerGlyph::CutSelection() {
  if (fGlyphMode == TGlyphMode::GM_TextToolStarted)
    fSmartText->ChangeCurrent(TCursorAction::caCut, false);
  else if (InNormalMode())
    fSelection.CutSelectedContours();
}

void TControllerGlyph::PasteSelection() {
  if (fGlyphMode == TGlyphMode::GM_TextToolStarted) {
    fSmartText->ChangeCurrent(TCursorAction::caPaste, false);
    return;
  }
  if (!InNormalMode()) return;
  SyncNeeded();
  std::vector<std::string> files;
  // The first format that matches wins: copied glyphs, then contours, then file names. A null
  // clipboard object fails all three tests and ends in the two last branches, which read the
  // clipboard through the selection helper or its commands.
  if (fClipboard && fClipboard->HasSelectionFormat()) {
    PasteSelectedGlyphsToGlyph();
  } else if (fClipboard && fClipboard->HasContourFormat()) {
    fSelection.PasteContours();
  } else if (fClipboard && fClipboard->GetFileNames(files) && !files.empty()) {
    // In SVG colour mode just the first file name is used; in the other modes the whole list is
    // imported.
    if (SelectionMode() == TElementSelectionMode::smColorSVG)
      fSelection.Commands().ColorSVGLoadFromFilePerform(GlyphIndex(), files.front());
    else
      fSelection.ImportFromFiles(files);
  } else if (InColorEditMode()) {
    fSelection.Commands().ImportGlyphColorFromClipBoard(GlyphIndex());
  } else {
    fSelection.ImportGlyphOutlineFromClipBoard();
  }
}

void TControllerGlyph::PasteSelectedGlyphsToGlyph() {
  // The argument is true in COLR mode alone, so SVG colour mode pastes with the same flag as the
  // outline modes.
  fSelection.PasteSelectedGlyphsToGlyph(SelectionMode() == TElementSelectionMode::smColorCOLR);
}

// Takes the angle in degrees and turns the selected elements about the centre of their common
// bounding box. Point mode, or an empty element selection, rotates the whole glyph.
void TControllerGlyph::RotateSelection(double aAngle) {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  if (!layer) return;
  TFontUpdate update(*this);
  TGlyphLayerSelection& s = layer->GetSelection();
  if (layer->SelectionMode() != TElementSelectionMode::smElement || s.ElementSelection().Count() == 0)
    s.SelectAllElements();
  // The selection may have just changed, so the cached boxes are dropped before they are read;
  // otherwise the centre could belong to the previous selection. A box from 100 to 300 across and
  // 100 to 700 in height gives the centre (200, 400).
  layer->InvalidateSelectionBoundingBoxes();
  const TDoubleRect box = layer->SelectionBoundingBoxes().Elements();
  // The factor is pi / 180, so 90 degrees becomes about 1.5708 radians. ApplyRotation opens its
  // own update inside the one held here.
  ApplyRotation(aAngle * 0.017453292519943295, {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2});
}

TSelectionMetrics TControllerGlyph::CalcSelectionMetrics(TWorkingPoint aWorkingPoint) {

  // A selected artwork item takes precedence over the outline selection, and its bounds are
  // computed with its own matrix.
  if (const TReferenceArtworkItem* item = SelectedArtworkItem())
    return CalcArtworkSelectionMetrics(item->HasImage(), item->Matrix, ArtworkBounds(*item, item->Matrix),
                                       aWorkingPoint);

  // Without a valid layer the free function receives null, so it has to accept that.
  return vc::CalcSelectionMetrics(ValidLayer() ? ActiveLayer() : nullptr, aWorkingPoint);
}

// The common path of position, scale, rotation and skew. The command is chosen from the selection
// mode, the action and the number of selected elements; it says whether to select everything
// first, whether points or elements are moved, and which title the operation carries.
void TControllerGlyph::ApplyTransform(const TTransformRequest& aRequest) {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  if (!layer) return;
  TFontUpdate update(*this);
  const TTransformCommand command =
      TransformCommandFor(layer->SelectionMode(), aRequest.Action, NumberOfSelectedElements());
  // Has to come before the transform, which works on the current selection. The command was
  // already decided from the count before this step.
  if (command.SelectAllFirst) layer->GetSelection().SelectAllElements();
  const TCM matrix = TransformMatrix(aRequest);
  if (command.Points)
    fSelection.GlyphTransformSelectedPoints(command.Title, matrix);
  else
    fSelection.GlyphTransformSelectedElements(command.Title, matrix);
}

void TControllerGlyph::ApplyPosition(double aValueX, double aValueY, const TCoordinatePoint& aPerformPoint) {
  ApplyTransform(PositionRequest(aValueX, aValueY, aPerformPoint));
}
void TControllerGlyph::ApplyScale(double aScaleX, double aScaleY, const TCoordinatePoint& aPerformPoint) {
  ApplyTransform(ScaleRequest(aScaleX, aScaleY, aPerformPoint));
}
// aAngle is in radians here, unlike in RotateSelection, which converts before it calls.
void TControllerGlyph::ApplyRotation(double aAngle, const TCoordinatePoint& aPerformPoint) {
  ApplyTransform(RotationRequest(aAngle, aPerformPoint));
}
void TControllerGlyph::ApplySkew2(double aAngleX, double aAngleY, const TCoordinatePoint& aPerformPoint) {
  ApplyTransform(Skew2Request(aAngleX, aAngleY, aPerformPoint));
}

// Opens the glyph behind the one selected component by putting it into the text run as the current
// item. Returns false, with the run untouched, if the selection is not exactly one component or
// its link points outside the font.
bool TControllerGlyph::EditSelectedComponent() {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  if (!layer) return false;
  // Any selection kind: the double click on a component has switched to
  // points by the time its release asks for the component.
  const TElementSelection& elements = layer->GetSelection().ElementSelection();
  if (elements.Count() != 1 || !layer->Outline().Elements().ValidIndex(elements.ElementIndex(0))) return false;
  TOutlineComponent* component = layer->Outline().Elements().Items(elements.ElementIndex(0))->AsComponent();
  if (!component) return false;
  const int32_t index = component->Component().LinkedGlyphIndex();
  if (index < 0 || index >= Font().GlyphCount()) return false;
  TGlyphContainer* glyph = Font().Items(index);
  // The run keeps what stands before the cursor's item, then the
  // component's glyph follows as the new current item.
  TSmartText& t = *fSmartText;
  // With five items and the cursor on item 1, from is 2: the selection runs from 2 to 5 and is
  // deleted, two items stay, and the new glyph is added at position 2.
  const int from = t.Current() + 1;
  if (from < t.Count()) {
    t.SetSelStart(from);
    t.SetSelEnd(t.Count());
    t.ChangeCurrent(TCursorAction::caDelete, false);
  }
  // The cursor can stand behind the last item. With three items and Current at 3, from is 4,
  // nothing is deleted, and the minimum brings the position back to 3.
  t.SetCurrent(std::min(from, t.Count()));
  const int32_t cp = glyph->PreferredCodePoint();
  // A glyph without a positive code point is entered with 0; the stable id passed beside it tells
  // which glyph is meant.
  t.AddCharacter(cp > 0 ? cp : 0, glyph->StableId(), false);
  FollowTextCursor();
  return true;
}

// Elements and points have separate helper actions. In the colour modes the call does nothing, as
// in ActionDistribute.
void TControllerGlyph::ActionAlign(TAlignAction aAlignAction) {
  switch (SelectionMode()) {
    case TElementSelectionMode::smElement: fSelection.ActionOutlineElementsAlign(aAlignAction); break;
    case TElementSelectionMode::smPoint: fSelection.ActionOutlinePointsAlign(aAlignAction); break;
    default: break;
  }
}

void TControllerGlyph::ActionDistribute(TDistributeAction aDistributeAction) {
  switch (SelectionMode()) {
    case TElementSelectionMode::smElement: fSelection.ActionOutlineElementsDistribute(aDistributeAction); break;
    case TElementSelectionMode::smPoint: fSelection.ActionOutlinePointsDistribute(aDistributeAction); break;
    default: break;
  }
}

void TControllerGlyph::ActionOrder(TOrderAction aOrderAction) {
  // Colour edit mode reorders the colour glyphs of the current glyph through the commands object.
  // Every other mode, point mode included, reorders outline elements.
  if (InColorEditMode())
    fSelection.Commands().ColorGlyphOrder(GlyphIndex(), aOrderAction);
  else
    fSelection.ActionOutlineElementsOrder(aOrderAction);
}

void TControllerGlyph::CustomFormula() { fSelection.CustomFormula(); }

void TControllerGlyph::ImportImage() {
  SyncNeeded();
  fSelection.Commands().ImportImage();
}

void TControllerGlyph::SaveSVG() {
  SyncNeeded();
  fSelection.Commands().SaveSVG();
}

void TControllerGlyph::Union() { fSelection.ContoursOperation(TMSIOperation::opUnion); }

void TControllerGlyph::SetFirstPoint() { fSelection.SetFirstPoint(); }

void TControllerGlyph::DecomposeSelectedCornerDecoration() {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  // The cast of a null layer gives null, so this one test covers both a missing layer and a layer
  // of another type; layer can be used freely after it.
  auto* editable = dynamic_cast<TGlyphLayerNew*>(layer);
  if (!editable || layer->SelectionMode() != TElementSelectionMode::smPoint) return;
  const TPointSelection& points = layer->GetSelection().PointSelection();
  if (points.Count() != 1) return;
  const int32_t contour = points[0].ElementIndex, node = points[0].PointIndex;
  const TPathDecoration* decoration = editable->PathDecorations().FindAt(editable, contour, node);
  // Caps, segments and brushes on the node are left as they are.
  if (decoration && decoration->DecorationType == TPathDecorationType::pdCorner)
    fSelection.ActionDecomposeCorner(contour, node);
}

// Turns the selection into project guidelines: one point gives a cross, two points give a line
// through both, selected elements give the four sides of their box. The result is true if at least
// one guideline call returned an object.
bool TControllerGlyph::AddGuidelinesFromSelection() {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  if (!layer) return false;
  TGuideLineSettings& guides = fFontManager.Project().GuideLines();
  bool added = false;
  // The call stands before "|| added" on purpose. In the reverse order the short circuit would
  // skip every guideline after the first success.
  auto vertical = [&](double x) { added = guides.GuidelinesVertical().Force(x) != nullptr || added; };
  auto horizontal = [&](double y) { added = guides.GuidelinesHorizontal().Force(y) != nullptr || added; };
  TGlyphLayerSelection& s = layer->GetSelection();
  const TElementSelectionMode mode = layer->SelectionMode();
  bool applied = false;
  if (mode == TElementSelectionMode::smPoint) {
    const TPointSelection& points = s.PointSelection();
    std::vector<TCoordinatePoint> at;
    // Three points are enough to read, since just the counts one and two lead to guidelines. The
    // selection can hold stale indices, so both the element and the point index are checked before
    // use.
    for (int32_t i = 0; i < points.Count() && i < 3; ++i) {
      if (!layer->Outline().Elements().ValidIndex(points[i].ElementIndex)) continue;
      TOutlinePath* path = layer->Outline().Elements().Items(points[i].ElementIndex)->AsPath();
      if (!path || points[i].PointIndex < 0 || points[i].PointIndex >= path->Contour().Count()) continue;
      // Rounding here lets the comparisons below work on whole units: X values of 99.8 and 100.4
      // both become 100 and count as one vertical line.
      at.push_back(path->Contour().Items(points[i].PointIndex)->Coordinate.Round());
    }
    // The two counts must agree. If a selected point was dropped by the index checks, no guideline
    // is made from the remaining ones and the anchor is tried instead.
    if (points.Count() == 1 && at.size() == 1) {
      vertical(at[0].X);
      horizontal(at[0].Y);
      applied = true;
    } else if (points.Count() == 2 && at.size() == 2) {
      // (200, 0) and (200, 700) give one vertical line at 200; (0, 50) and (300, 50) give one
      // horizontal line at 50. Two points at the same place satisfy the first test and give just
      // the vertical line. Others become a diagonal.
      if (at[0].X == at[1].X) {
        vertical(at[0].X);
      } else if (at[0].Y == at[1].Y) {
        horizontal(at[0].Y);
      } else {
        const TPoint p1{static_cast<int32_t>(at[0].X), static_cast<int32_t>(at[0].Y)};
        const TPoint p2{static_cast<int32_t>(at[1].X), static_cast<int32_t>(at[1].Y)};
        added = guides.GuidelinesDiagonal().Add(p1, p2, 0, TGuideType::gtDiagonalPoints) != nullptr || added;
      }
      applied = true;
    }
  } else if (mode == TElementSelectionMode::smElement) {
    // The box is measured anew, so that the lines follow the present selection and not a cached
    // one.
    layer->InvalidateSelectionBoundingBoxes();
    const TDoubleRect box = layer->SelectionBoundingBoxes().Elements();
    vertical(static_cast<double>(RoundToInt(box.Left)));
    vertical(static_cast<double>(RoundToInt(box.Right)));
    horizontal(static_cast<double>(RoundToInt(box.Top)));
    horizontal(static_cast<double>(RoundToInt(box.Bottom)));
    applied = true;
  }
  // Otherwise a single selected anchor: both lines through it.
  if (!applied && fGlyphContainer && fGlyphContainer->AnchorSelection().Count() == 1) {
    TCoordinatePoint at;
    if (AnchorPosition(fGlyphContainer->AnchorSelection()[0], at)) {
      vertical(static_cast<double>(RoundToInt(at.X)));
      horizontal(static_cast<double>(RoundToInt(at.Y)));
    }
  }
  if (added) {
    // Guidelines are project settings without an undo step: the project
    // still asks to be saved.
    fFontManager.MarkChangedWithoutUndo();
    // Guidelines belong to the project and not to one glyph, so all glyph forms are updated, not
    // just this one.
    if (fControllerFontActions) fControllerFontActions->UpdateAllGlyphForms();
  }
  return added;
}

}  // namespace vc
