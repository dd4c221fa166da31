// The glyph window's commands and its element menu: each command is one
// operation of the selection helper (the window's glyph and layer first
// become the document's selection, then one document step) or of the
// controller; the menu shows and enables its items from the selection.

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <functional>

#include "editor/glyph_canvas_commands.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/color_dialog.h"
#include "editor/qt/qmc_paint_box.h"
#include "fontdata/glyph_tags.h"
#include "model/guide_line_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/path_decorations.h"
#include "runtime/streams_stream.h"
#include "fontdata/smart_text.h"
#include "geometry/point_selection.h"
#include "document/true_type_font_manager.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "model/selected_glyph_list.h"
#include "geometry/composite_member.h"
#include "variation/variation_metrics.h"
#include "runtime/utils_exceptionhandler.h"
#include "views/category_search.h"
#include "views/font_overview_search.h"
#include "views/glyph_window_menus.h"
#include "views/qt/font_overview_drops.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/forms_artworkproperties.h"
#include "model/layerspanel_persistence.h"

namespace vc {

namespace {

using M = TGlyphMode;
using S = TElementSelectionMode;

constexpr TPointActions kNoActions{};

// The selection of the shown layer as the element menu reads it.
TElementMenuInput MenuInput(TControllerGlyph& aController) {
  // A null layer still yields a usable answer: Master and Mode are filled in before the layer is
  // asked for, and the remaining fields keep their defaults. Callers therefore need no layer check
  // of their own before they call this.
  TElementMenuInput in;
  in.Master = aController.ActiveLayerIsMaster();
  in.Mode = aController.SelectionMode();
  TBaseGlyphLayer* layer = aController.ActiveLayer();
  if (!layer) return in;
  TOutlineElements& elements = layer->Outline().Elements();
  in.ElementCount = elements.Count();
  const TGlyphLayerSelection& selection = layer->GetSelection();
  const TElementSelection& chosen = selection.ElementSelection();
  // The element indices are copied and sorted for the menu rules, while chosen keeps its own
  // order. If chosen holds 5 and then 2, SelectedElements becomes {2, 5} but chosen[0] is still
  // element 5, and the mask and stroke ticks further down are read from that one.
  for (int32_t i = 0; i < chosen.Count(); ++i) in.SelectedElements.push_back(chosen[i].ElementIndex);
  std::sort(in.SelectedElements.begin(), in.SelectedElements.end());
  // An index from the selection is compared with the element count before it is used on the
  // outline, here and in the lookups below. A selection that names an element the outline does not
  // have then leaves the flag at its default instead of reading past the end.
  if (in.SelectedElements.size() == 1 && in.SelectedElements[0] >= 0 && in.SelectedElements[0] < in.ElementCount)
    in.SingleIsComponent = elements[in.SelectedElements[0]]->AsComponent() != nullptr;
  const TPointSelection& points = selection.PointSelection();
  in.SelectedPoints = points.Count();
  // Starts as true for any non-empty selection and is cleared by the first point whose element
  // differs from that of point 0. Points on elements 3, 3 and 4 give false; a single point gives
  // true because the loop has nothing to compare; no points give false.
  in.PointsOnOneContour = points.Count() > 0;
  for (int32_t i = 1; i < points.Count(); ++i)
    if (points[i].ElementIndex != points[0].ElementIndex) in.PointsOnOneContour = false;
  // Masks and strokes: the first selected element, the selection, the outline.
  const auto valid = [&](int32_t aIndex) { return aIndex >= 0 && aIndex < in.ElementCount; };
  if (chosen.Count() > 0 && valid(chosen[0].ElementIndex)) {
    TOutlineElement* firstSelected = elements[chosen[0].ElementIndex];
    in.FirstSelectedIsMask = firstSelected->Mask();
    in.FirstSelectedIsStroked = firstSelected->IsStroked();
  }
  // One path among the selected elements is enough to set this, so a mixed selection of components
  // and contours counts as having a contour.
  for (int32_t index : in.SelectedElements)
    if (valid(index) && elements[index]->AsPath()) in.SelectedHasContour = true;
  // This pass covers the whole outline whatever is selected. A mask counts on any kind of element,
  // but a stroke counts only on a path, so a stroked component does not set OutlineHasStroke.
  for (int32_t i = 0; i < in.ElementCount; ++i) {
    TOutlineElement* element = elements[i];
    if (element->Mask()) in.OutlineHasMask = true;
    if (element->AsPath() && element->IsStroked()) in.OutlineHasStroke = true;
  }
  // The decoration at the one selected point.
  if (points.Count() == 1 && valid(points[0].ElementIndex)) {
    if (TOutlinePath* path = elements[points[0].ElementIndex]->AsPath()) {
      // The point index is checked against the contour before the point is read. An index outside
      // the contour reports no on-curve point, and the decoration lookup below still runs with the
      // same index.
      const int32_t node = points[0].PointIndex;
      in.SingleOnCurvePoint = node >= 0 && node < path->Contour().Count() && path->Contour()[node]->OnCurve;
      // Decorations are looked up only on a TGlyphLayerNew. For another kind of layer the cast
      // gives null and both decoration flags keep their defaults.
      if (auto* decorated = dynamic_cast<TGlyphLayerNew*>(layer))
        if (const TPathDecoration* d = decorated->PathDecorations().FindAt(decorated, points[0].ElementIndex, node)) {
          in.DecorationAtPoint = true;
          in.CornerAtPoint = d->DecorationType == TPathDecorationType::pdCorner;
        }
    }
  }
  return in;
}

// An item of one of the window's menus; a refusing command's message goes
// to the application's handler.
QAction* AddMenuItem(QObject* aContext, QMenu* aMenu, const char* aName, const char* aCaption,
                     std::function<void()> aRun) {
  // The menu owns the action it creates, so callers may drop the returned pointer or use it to set
  // a tick, shortcut or status tip. The object name matters as much as the caption, because the
  // update methods find their items again by that name.
  QAction* action = aMenu->addAction(QString::fromUtf8(aCaption));
  action->setObjectName(QString::fromLatin1(aName));
  // aContext is the receiver of the connection, so Qt drops the connection when that object is
  // destroyed and aRun is not called afterwards. The function is moved into the lambda and lives
  // as long as the connection does.
  QObject::connect(action, &QAction::triggered, aContext, [run = std::move(aRun)] {
    // Qt does not support exceptions that leave a slot and unwind through its event loop, so
    // anything derived from std::exception ends here and is handed to the application's handler.
    try {
      run();
    } catch (const std::exception& e) {
      TExceptionHandler::HandleApplicationException(e);
    }
  });
  return action;
}

// The submenu becomes a child of aMenu. That parentage lets the recursive findChildren calls,
// started from the top menu, reach the items inside the submenus too.
QMenu* AddSubmenu(QMenu* aMenu, const char* aName, const char* aCaption) {
  QMenu* menu = aMenu->addMenu(QString::fromUtf8(aCaption));
  menu->setObjectName(QString::fromLatin1(aName));
  return menu;
}

// The action of aName among aMenu's items and submenus; null when none.
QAction* MenuAction(QMenu* aMenu, const char* aName) {
  // findChildren searches recursively, so items in nested submenus are found from the top menu.
  // The name set by AddSubmenu belongs to the QMenu and not to its menu action, which is why a
  // submenu needs the second lookup by QMenu.
  for (QAction* a : aMenu->findChildren<QAction*>())
    if (a->objectName() == QLatin1String(aName)) return a;
  if (QMenu* menu = aMenu->findChild<QMenu*>(QString::fromLatin1(aName))) return menu->menuAction();
  return nullptr;
}

// The glyph of a component element, or null.
TGlyphContainer* ComponentGlyph(TOutlineElement* aElement) {
  // Handles a null element, an element that is not a component, and a component whose placed glyph
  // is missing or is not a TGlyphContainer; each gives null, so callers need only one test.
  TOutlineComponent* component = aElement ? aElement->AsComponent() : nullptr;
  return component ? dynamic_cast<TGlyphContainer*>(component->Component().GetGlyph()) : nullptr;
}

}  // namespace

// ---- commands

void TFrameGlyph::CutSelection() {
  // The text tool is tested first, so there the cut applies to the typed text and not to the
  // contours. Outside the text tool a cut happens only in normal mode; in other modes the call
  // does nothing.
  if (IsTextToolMode(fController->GlyphMode())) {
    fController->SmartText().ChangeCurrent(TCursorAction::caCut, false);
  } else if (fController->InNormalMode()) {
    fSelection->CutSelectedContours();
  }
}

// Has the same split between text tool and normal mode as CutSelection, with one more case: in
// colour edit mode the whole glyph, named by its index, is copied as a colour glyph instead of its
// selected contours.
void TFrameGlyph::CopySelection() {
  if (IsTextToolMode(fController->GlyphMode())) {
    fController->SmartText().ChangeCurrent(TCursorAction::caCopy, false);
  } else if (fController->InNormalMode()) {
    if (fController->InColorEditMode()) {
      SyncNeeded();
      fCanvasCommands->CopyGlyphAsColor(GlyphIndex());
    } else {
      fSelection->CopySelectedContours();
    }
  }
}

// Unlike cut and copy, this does not test for normal mode here. Outside the text tool every
// request goes on to the controller.
void TFrameGlyph::PasteSelection() {
  if (IsTextToolMode(fController->GlyphMode())) {
    fController->SmartText().ChangeCurrent(TCursorAction::caPaste, false);
    return;
  }
  fController->PasteSelection();
}

// The query is prepared once, outside the lambda, and each call of the lambda scans with it in the
// direction of the step it is given. The lambda reports through its result whether a glyph
// matched, and FindWithRestart works from that answer.
void TFrameGlyph::Find(const std::string& aSearchText, TSearchFields aFields, TSearchFlags aFlags,
                       TSearchPerformAction aAction) {
  using A = TSearchPerformAction;
  TFontContainer& font = fFontManager.FontContainer();
  TPreparedQuery query;
  query.PrepareQuery(font, aSearchText, aFields, aFlags);
  FindWithRestart(aSearchText, aAction, [&](A aStep) {
    const int32_t count = font.Count();
    const int32_t current = ValidGlyph() ? GlyphIndex() : -1;
    // The scan for next and previous begins beside the current glyph, so that glyph is not found
    // again. With glyph 4 current, next starts at 5 and previous at 3. With glyph 0 current,
    // previous starts at -1, the loop does not run and the step reports no match. Without a valid
    // glyph both start at 0.
    int32_t start = 0;
    switch (aStep) {
      case A::spaFindLast: start = count - 1; break;
      case A::spaFindNext: start = current >= 0 ? current + 1 : 0; break;
      case A::spaFindPrevious: start = current >= 0 ? current - 1 : 0; break;
      default: start = 0; break;
    }
    // Steps other than first and next walk downwards. The loop tests both ends of the range, so a
    // start of -1, as for the last glyph of an empty font, or a start equal to the count simply
    // ends the search.
    const bool forward = aStep == A::spaFindFirst || aStep == A::spaFindNext;
    for (int32_t i = start; i >= 0 && i < count; i += forward ? 1 : -1)
      if (query.IncludeGlyph(font.Items(i))) {
        fController->JumpToGlyph(i);
        return true;
      }
    return false;
  });
}

// The tag command is given no glyph, only the tag, so SyncNeeded has to come first for it to act
// on the glyph this window shows. An index of -1 is what the "(None)" item passes.
void TFrameGlyph::GlyphTagClick(int32_t aTagIndex) {
  SyncNeeded();
  fFontManager.ActionGlyphTagIndex(aTagIndex, false, TSelectionTarget::stAllLayers);
}

void TFrameGlyph::PrintGlyph() {
  if (TBaseGlyphLayer* layer = fController->ActiveLayer()) fFontManager.PrintGlyph(*layer);
}

// Asks about the glyphs placed by the selected components, and jumps to the glyph the user picks.
// With two components selected that place the same glyph, that glyph's index is marked twice in
// the one list.
void TFrameGlyph::UsedBy() {
  TGlyphContainer* glyph = GlyphContainer();
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!glyph || !layer) return;
  // The glyphs the selected components place, or this glyph.
  TSelectedGlyphList used;
  const TOutlineElements& elements = layer->Outline().Elements();
  for (const TElementSelectionItem& item : layer->GetSelection().ElementSelection().Items()) {
    // Selected indices outside the outline are skipped, as are elements that are not components
    // and components without a glyph.
    if (item.ElementIndex < 0 || item.ElementIndex >= elements.Count()) continue;
    if (const TOutlineComponent* component = elements.Items(item.ElementIndex)->AsComponent())
      if (const IComponentGlyph* placed = component->Component().GetGlyph()) used.SetSelected(placed->GlyphIndex(), true);
  }
  // Falls back to the window's own glyph when the selection contributed nothing, for example when
  // only contours are selected. The list given to ShowUsedBy is therefore not left empty.
  if (used.Count() == 0) used.SetSelected(glyph->GlyphIndex(), true);
  // A negative index means there is no glyph to go to, and the window then stays where it is.
  const int32_t index = fFontManager.ShowUsedBy(used);
  if (index >= 0) fController->JumpToGlyph(index);
}

// The selection mode decides whether whole elements or single points are aligned. In the colour
// modes neither branch applies and the call does nothing, although the menu items may be reached
// from there.
void TFrameGlyph::ActionAlign(TAlignAction aAlignAction) {
  if (fController->SelectionMode() == S::smElement) fSelection->ActionOutlineElementsAlign(aAlignAction);
  else if (fController->SelectionMode() == S::smPoint) fSelection->ActionOutlinePointsAlign(aAlignAction);
}

// Chooses between elements and points in the same way as ActionAlign and does nothing in other
// selection modes.
void TFrameGlyph::ActionDistribute(TDistributeAction aDistributeAction) {
  if (fController->SelectionMode() == S::smElement) fSelection->ActionOutlineElementsDistribute(aDistributeAction);
  else if (fController->SelectionMode() == S::smPoint) fSelection->ActionOutlinePointsDistribute(aDistributeAction);
}

void TFrameGlyph::ChangeSelectedPointsCurveKind(bool aOnCurve) { fSelection->GlyphSelectedPointsChangeCurveKind(aOnCurve); }
// Runs as a move by 0, 0, so the points are not shifted by the move itself; the point action
// passed along does the work. The align, harmonize and round commands below go the same way and
// differ only in that action.
void TFrameGlyph::SelectedPointsForceG1() { fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paSetForceG1}); }
void TFrameGlyph::SelectedPointsForceAlign() { fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paForceAlign}); }
void TFrameGlyph::SelectedPointsHarmonize() {
  fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paSetForceHarmonize});
}
void TFrameGlyph::SelectedPointsRound() { fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paSetForceRound}); }
void TFrameGlyph::ConvertGlyphOutlines(TBezierCurve aConvertTo) { fSelection->ActionConvertCurves(aConvertTo); }

// The selection mode is switched after the glyph has been colorized, so the window turns to colour
// members only once the command has run. If the command throws, the mode stays as it was.
// Decolorize is the counterpart and returns to element mode.
void TFrameGlyph::Colorize() {
  SyncNeeded();
  fSelection->Colorize();
  fController->SetSelectionMode(S::smColorCOLR);
}

// Undo, like redo below, is ignored outside normal mode, so the document is not stepped back from
// here while the window is in another mode.
void TFrameGlyph::PerformUndo(int32_t aCount) {
  if (fController->InNormalMode()) fFontManager.PerformUndo(aCount);
}

void TFrameGlyph::PerformRedo(int32_t aCount) {
  if (fController->InNormalMode()) fFontManager.PerformRedo(aCount);
}

// Inverts only the kind of selection the current mode works with: elements, points or colour
// members. Other modes leave the selection as it is.
void TFrameGlyph::InvertSelection() {
  if (!fController->InNormalMode()) return;
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer) return;
  TFontContainer& font = fFontManager.FontContainer();
  // BeginUpdate and EndUpdate must stay paired. The catch block closes the update before it throws
  // again, since otherwise an exception from the inversion would leave the font with an update
  // open.
  font.BeginUpdate();
  try {
    switch (fController->SelectionMode()) {
      case S::smElement: layer->GetSelection().InvertAllElements(); break;
      case S::smPoint: layer->GetSelection().InvertAllPoints(); break;
      case S::smColorCOLR: layer->GetSelection().InvertAllColorGlyphs(); break;
      default: break;
    }
  } catch (...) {
    font.EndUpdate();
    throw;
  }
  font.EndUpdate();
}

void TFrameGlyph::AddSelectedPoints() { fSelection->AddSelectedPoints(); }
void TFrameGlyph::ChangeSelectedContoursDirection() { fSelection->ChangeDirectionSelectedContours(); }
void TFrameGlyph::MakeEmpty() { fSelection->ActionGlyphMakeEmpty(); }
void TFrameGlyph::Decompose() { fSelection->ActionGlyphDecompose(); }
void TFrameGlyph::DecomposePathDecorations() { fSelection->ActionDecomposePathDecorations(); }
void TFrameGlyph::FlattenOutlines() { fSelection->ActionFlattenOutlines(); }
void TFrameGlyph::AddToBackground() { fSelection->ActionOutlineAddToBackground(); }
void TFrameGlyph::SetAsBackground() { fSelection->ActionOutlineSetAsBackground(); }
void TFrameGlyph::ClearBackground() { fSelection->ActionOutlineClearBackground(); }
void TFrameGlyph::SwapWithBackground() { fSelection->ActionOutlineSwapWithBackground(); }
void TFrameGlyph::CustomFormula() { fSelection->CustomFormula(); }
void TFrameGlyph::SaveSVG() { fSelection->SaveSVG(); }
void TFrameGlyph::ImportImage() { fSelection->ImportImage(); }
void TFrameGlyph::AddCompositeGlyphMember() { fSelection->ShowAddCompositeGlyphMember(); }

// The name comes from the AskComponentName hook when one is set and from an input dialog
// otherwise, both starting from "Component". Only ok decides whether the command runs, so a
// cancelled question changes nothing.
void TFrameGlyph::TurnIntoComponent() {
  std::string name = "Component";
  bool ok = false;
  if (AskComponentName) {
    ok = AskComponentName(name);
  } else {
    const QString text = QInputDialog::getText(this, QStringLiteral("Enter new glyph name"),
                                               QStringLiteral("Glyph name"), QLineEdit::Normal,
                                               QString::fromStdString(name), &ok);
    name = text.toStdString();
  }
  if (ok) fSelection->ActionTurnIntoComponent(name);
}

// ---- the element menu

void TFrameGlyph::BuildElementsMenu() {
  // The window is the parent of the menu and so deletes it. The handlers below hold references to
  // the controller and the selection helper, so those two objects must stay in place, and not be
  // replaced, for as long as the menu can be used.
  pmElements = new QMenu(this);
  pmElements->setObjectName("pmElements");
  TControllerGlyph& c = *fController;
  TGlyphSelectionHelper& h = *fSelection;
  // Object names given here are the keys by which UpdateElementsMenu shows, enables and ticks the
  // items. Renaming an item in only one of the two places leaves it without updates and raises no
  // error, because an unknown name is skipped there.
  const auto item = [this](QMenu* aMenu, const char* aName, const char* aCaption, std::function<void()> aRun) {
    return AddMenuItem(this, aMenu, aName, aCaption, std::move(aRun));
  };
  const auto submenu = [this](const char* aName, const char* aCaption) { return AddSubmenu(pmElements, aName, aCaption); };
  item(pmElements, "miNewContour", "Ne&w Contour...", [&c] { c.NewUserDefinedContour(); });
  item(pmElements, "miColorize", "Colori&ze", [this] { Colorize(); });
  item(pmElements, "miDelete", "&Delete", [&c] { c.DeleteSelection(); });
  pmElements->addSeparator();
  item(pmElements, "miChangeDirection", "Chang&e Direction", [&h] { h.ChangeDirectionSelectedContours(); });
  item(pmElements, "miSplitSelfIntersecting", "&Split Self Intersecting", [&h] { h.SplitSelfIntersectingContours(); });
  QMenu* join = submenu("miJoinContoursMenu", "&Join Contours");
  item(join, "miUnion", "&Union", [&h] { h.ContoursOperation(TMSIOperation::opUnion); });
  item(join, "miIntersection", "&Intersection", [&h] { h.ContoursOperation(TMSIOperation::opIntersection); });
  item(join, "miExclusion", "&Exclusion", [&h] { h.ContoursOperation(TMSIOperation::opExclusion); });
  QMenu* order = submenu("miOrder", "&Order");
  item(order, "miBringToFront", "Bring to Fron&t", [&c] { c.ActionOrder(TOrderAction::oaBringToFront); });
  item(order, "miSendToBack", "Send to Bac&k", [&c] { c.ActionOrder(TOrderAction::oaSendToBack); });
  item(order, "miBringForward", "Bring &Forward", [&c] { c.ActionOrder(TOrderAction::oaBringForward); });
  item(order, "miSendBackward", "Send &Backward", [&c] { c.ActionOrder(TOrderAction::oaSendBackward); });
  QMenu* align = submenu("miAlignDistribute", "Align or Distri&bute");
  item(align, "miAlignLeft", "Align &Left", [this] { ActionAlign(TAlignAction::aaAlignLeft); });
  item(align, "miAlignCenter", "Align &Center", [this] { ActionAlign(TAlignAction::aaAlignCenter); });
  item(align, "miAlignRight", "Align &Right", [this] { ActionAlign(TAlignAction::aaAlignRight); });
  item(align, "miAlignTop", "Align &Top", [this] { ActionAlign(TAlignAction::aaAlignTop); });
  item(align, "miAlignMiddle", "Align &Middle", [this] { ActionAlign(TAlignAction::aaAlignMiddle); });
  item(align, "miAlignBottom", "Align &Bottom", [this] { ActionAlign(TAlignAction::aaAlignBottom); });
  align->addSeparator();
  item(align, "miDistributeHorizontally", "Distribute &Horizontally",
       [this] { ActionDistribute(TDistributeAction::daHorizontally); });
  item(align, "miDistributeVertically", "Distribute &Vertically",
       [this] { ActionDistribute(TDistributeAction::daVertically); });
  QMenu* convert = submenu("miConvert", "Con&vert");
  item(convert, "miConvertQuadratic", "Convert to &Quadratic (TrueType based Outlines)",
       [this] { ConvertGlyphOutlines(TBezierCurve::bcQuadraticTTF); });
  item(convert, "miConvertCubic", "Convert to &Cubic (CFF based Outlines)",
       [this] { ConvertGlyphOutlines(TBezierCurve::bcCubicCFF); });
  item(pmElements, "miToggleOpenContours", "Toggle Open Contour(s)", [&h] { h.ToggleOpenContours(); });
  // Qt flips the tick of a checkable item by itself when it is clicked, before the handler runs.
  // The tick is therefore not taken as the state: UpdateElementsMenu sets it again from the first
  // selected element before each showing. The same holds for the stroke item.
  item(pmElements, "miMask", "&Mask", [&h] { h.ActionOutlineToggleMask(); })->setCheckable(true);
  item(pmElements, "miStroke", "Str&oke", [&h] { h.ActionOutlineToggleStroke(); })->setCheckable(true);
  item(pmElements, "miContoursDecomposeMask", "Decompose &with Mask", [&h] { h.ActionDecomposeMask(); });
  item(pmElements, "miContoursDecomposeStroke", "Decompose &Stroke", [&h] { h.ActionDecomposeStroke(); });
  pmElements->addSeparator();
  item(pmElements, "miCut", "Cu&t", [this] { CutSelection(); });
  item(pmElements, "miCopy", "&Copy", [this] { CopySelection(); });
  // The main window pastes inside its own bracket when it offers one.
  item(pmElements, "miPaste", "&Paste", [this] {
    if (PasteFromMenu)
      PasteFromMenu(*this);
    else
      PasteSelection();
  });
  pmElements->addSeparator();
  item(pmElements, "miUsedBy", "Used B&y...", [this] { UsedBy(); });
  item(pmElements, "acAddAnchor", "Add A&nchor...", [this] {
    TGlyphContainer* glyph = GlyphContainer();
    TBaseLayer* layer = fController->BaseLayerInstance().Layer();
    if (!glyph || !layer) return;
    // Takes the position stored when the menu was opened, not the present cursor position, which
    // by now is over the menu item. The units are rounded to the nearest whole number, with halves
    // away from zero: 120.5 becomes 121 and -120.5 becomes -121.
    const TCoordinatePoint at = PopupPositionInUnits();
    fFontManager.ShowAddAnchor(*glyph, *layer,
                               TPoint{static_cast<int32_t>(std::lround(at.X)), static_cast<int32_t>(std::lround(at.Y))});
    InvalidateGlyph();
  })
      ->setStatusTip(QStringLiteral("Add an anchor at the current position"));
  miTag = submenu("miTag", "T&ag");
  item(miTag, "miTagNone", "(None)", [this] { GlyphTagClick(-1); });
  miTag->addSeparator();
  // Builds five entries named miGlyphTag0 to miGlyphTag4 with the shortcuts Ctrl+1 to Ctrl+5.
  // UpdateTagMenu counts to the same five and rebuilds the same names, so both loops must change
  // together. The index is captured by value because the loop variable is gone when an item is
  // clicked.
  for (int32_t i = 0; i < 5; ++i) {
    QAction* tag = item(miTag, ("miGlyphTag" + std::to_string(i)).c_str(), "Tag", [this, i] { GlyphTagClick(i); });
    tag->setCheckable(true);
    tag->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    tag->setShortcutContext(Qt::WidgetShortcut);
  }
  miTag->addSeparator();
  item(miTag, "miTagCustom", "Custom...", [this] { ChooseCustomTag(); })
      ->setStatusTip(QStringLiteral("Set a custom color"));
  // The tag submenu has its own refresh, run when it opens, so its texts and ticks follow the
  // current tag settings and layer without the main menu's update having to deal with them.
  connect(miTag, &QMenu::aboutToShow, this, [this] { UpdateTagMenu(); });
  item(pmElements, "miAddBoundingGuidelines", "Add Bounding &Guidelines", [this] { AddBoundingGuidelines(); });
  pmElements->addSeparator();
  item(pmElements, "miImportImage", "&Import Image...", [&h] { h.ImportImage(); });
  pmElements->addSeparator();
  item(pmElements, "miAddPoints", "&Add Points", [&h] { h.AddSelectedPoints(); });
  item(pmElements, "miOnCurve", "&On Curve", [this] { ChangeSelectedPointsCurveKind(true); });
  item(pmElements, "miOffCurve", "O&ff Curve", [this] { ChangeSelectedPointsCurveKind(false); });
  item(pmElements, "miExtendCorner", "&Extend Corner", [&h] { h.ExtendCorner(); });
  item(pmElements, "miAddOverlap", "Add Overlap", [&h] { h.AddOverlap(); });
  item(pmElements, "miSmoothCurves", "&Smooth Curves", [this] { SelectedPointsForceG1(); });
  item(pmElements, "miSmoothAlignCurves", "Smooth and Align Cur&ves", [this] { SelectedPointsForceAlign(); });
  item(pmElements, "miRoundXY", "Round &XY Coordinates", [this] { SelectedPointsRound(); });
  item(pmElements, "miJoinPoints", "&Join Contours", [&h] { h.JoinContours(); });
  item(pmElements, "miSplitContour", "Sp&lit Contour", [&h] { h.SplitContours(); });
  item(pmElements, "miFirstPoint", "First Point", [&h] { h.SetFirstPoint(); });
  QMenu* decoration = submenu("miPathDecoration", "Path Decoration");
  item(decoration, "miDecorationAddCorner", "Add Corner Component...",
       [&c] { c.AddPathDecoration(TPathDecorationType::pdCorner); });
  item(decoration, "miDecorationAddCap", "Add Cap Component...", [&c] { c.AddPathDecoration(TPathDecorationType::pdCap); });
  item(decoration, "miDecorationRemove", "Remove Decoration", [this] { RemoveSelectedPointDecoration(); });
  item(decoration, "miDecorationDecompose", "Decompose &Corner", [&c] { c.DecomposeSelectedCornerDecoration(); });
  item(decoration, "miDecorationGoToSource", "Go to Source Glyph", [&c] { c.GoToPathDecorationSource(); });
  pmElements->addSeparator();
  item(pmElements, "miAddComponent", "&Add Component...", [&h] { h.ShowAddCompositeGlyphMember(); });
  item(pmElements, "miReplaceComponent", "R&eplace Component...", [&h] { h.ShowReplaceCompositeGlyphMember(); });
  item(pmElements, "acDecomposeComponents", "Decompose Components", [&h] { h.ActionDecomposeComponents(); });
  item(pmElements, "acTurnIntoComponent", "Turn into Component...", [this] { TurnIntoComponent(); });
  QMenu* attach = submenu("miAutoAttach", "A&uto Attach");
  item(attach, "miAutoAttachEnable", "&Enable", [&h] { h.CompositesAutoAttach(true); })->setCheckable(true);
  item(attach, "miAutoAttachDisable", "&Disable", [&h] { h.CompositesAutoAttach(false); })->setCheckable(true);
  // The two items are independent checkable actions and not an exclusive group, so their ticks are
  // set as opposites each time the submenu opens. Without a glyph, the disable item is the one
  // ticked.
  connect(attach, &QMenu::aboutToShow, this, [this, attach] {
    const bool on = GlyphContainer() && GlyphContainer()->AutoAttach();
    for (QAction* a : attach->actions()) {
      if (a->objectName() == QLatin1String("miAutoAttachEnable")) a->setChecked(on);
      if (a->objectName() == QLatin1String("miAutoAttachDisable")) a->setChecked(!on);
    }
  });
  // The handler works on every component of the active layer, not just the selected ones.
  item(pmElements, "miAddComponentsToText", "&Add Components to Text", [this] { AddComponentsToText(); });
  item(pmElements, "miJumpToComponent", "&Jump to Component", [&c] { c.EditSelectedComponent(); });
  item(pmElements, "miOpenInNewWindow", "Open in New &Window", [this] { OpenComponentInNewWindow(); });
  item(pmElements, "miGlyphProperties", "Glyp&h Properties", [this] {
    if (ToggleGlyphProperties) ToggleGlyphProperties();
  })->setCheckable(true);
  // Connected to aboutToShow, so visibility and enabling are worked out from the selection at the
  // moment of opening and nothing has to refresh the menu whenever the selection changes.
  connect(pmElements, &QMenu::aboutToShow, this, [this] { UpdateElementsMenu(); });
}

void TFrameGlyph::UpdateElementsMenu() {
  // The menu may be asked to update before BuildElementsMenu has made it.
  if (!pmElements) return;
  TControllerGlyph& c = *fController;
  // The selection is read once into a plain value, and ElementMenuFlags derives the enabling rules
  // from that value alone. Conditions that depend on the clipboard, the colour members or the
  // property panel are asked for separately below.
  const TElementMenuInput in = MenuInput(c);
  const TElementMenuFlags f = ElementMenuFlags(in);
  const bool m = in.Master;
  const bool element = in.Mode == S::smElement;
  const bool point = in.Mode == S::smPoint;
  // Counts the selected elements. Items that need exactly one, such as the jump to a component,
  // test for 1 without checking that it is a component; OpenComponentInNewWindow does that check
  // itself and does nothing for a contour.
  const auto n = static_cast<int32_t>(in.SelectedElements.size());
  TGlyphContainer* glyph = GlyphContainer();
  // The second argument hides an item and the third only greys it. Passing element or point as the
  // second shows an item in that selection mode alone, while true keeps it in place in every mode.
  // For a submenu the menu's own action is changed, so hiding miOrder takes its whole submenu
  // away.
  const auto set = [this](const char* aName, bool aVisible, bool aEnabled) {
    QAction* action = nullptr;
    for (QAction* a : pmElements->findChildren<QAction*>())
      if (a->objectName() == QLatin1String(aName)) action = a;
    if (!action)
      if (QMenu* menu = pmElements->findChild<QMenu*>(QString::fromLatin1(aName))) action = menu->menuAction();
    if (!action) return;
    action->setVisible(aVisible);
    action->setEnabled(aEnabled);
  };
  const auto check = [this](const char* aName, bool aChecked) {
    for (QAction* a : pmElements->findChildren<QAction*>())
      if (a->objectName() == QLatin1String(aName)) a->setChecked(aChecked);
  };
  set("miNewContour", true, m);
  set("miColorize", true, glyph && glyph->ColorGlyphs().Count() == 0);
  set("miDelete", true, c.CanDelete());
  set("miChangeDirection", element, f.Any);
  set("miSplitSelfIntersecting", element, m);
  set("miJoinContoursMenu", element, m);
  set("miOrder", element, true);
  set("miBringToFront", true, f.ToFront);
  set("miBringForward", true, f.ToFront);
  set("miSendToBack", true, f.ToBack);
  set("miSendBackward", true, f.ToBack);
  // The six align items share one condition and stay visible, since the submenu that holds them
  // has no hiding rule.
  for (const char* name : {"miAlignLeft", "miAlignCenter", "miAlignRight", "miAlignTop", "miAlignMiddle", "miAlignBottom"})
    set(name, true, f.Align());
  set("miDistributeHorizontally", true, f.Distribute());
  set("miDistributeVertically", true, f.Distribute());
  set("miConvert", true, m);
  set("miToggleOpenContours", true, true);
  set("miMask", element, f.Mask);
  set("miStroke", element, f.Stroke);
  set("miContoursDecomposeMask", element, f.DecomposeMask);
  set("miContoursDecomposeStroke", element, f.DecomposeStroke);
  // Ticks show the first selected element's state, in the selection's own order, even when several
  // elements with different states are selected.
  check("miMask", in.FirstSelectedIsMask);
  check("miStroke", in.FirstSelectedIsStroked);
  set("miCut", true, c.AllowCutToClipboard());
  set("miCopy", true, c.AllowCopyToClipboard());
  set("miPaste", true, c.AllowPasteOutlineFromClipboard() || c.AllowPasteImageFromClipboard());
  set("miUsedBy", true, true);
  set("acAddAnchor", true, m);
  set("miTag", true, true);
  set("miAddBoundingGuidelines", true, f.BoundingGuidelines);
  set("miPathDecoration", point || element, true);
  set("miDecorationAddCorner", true, f.AddDecoration);
  set("miDecorationAddCap", true, f.AddDecoration);
  set("miDecorationRemove", true, f.RemoveDecoration);
  set("miDecorationDecompose", true, f.DecomposeCorner);
  set("miDecorationGoToSource", true, f.DecorationSource);
  set("miAutoAttach", true, true);
  set("miAddComponentsToText", true, true);
  set("miOpenInNewWindow", true, n == 1);
  set("miGlyphProperties", true, true);
  // The hook is optional. Without it the short-circuit gives false and the item is shown without a
  // tick.
  check("miGlyphProperties", GlyphPropertiesVisible && GlyphPropertiesVisible());
  set("miImportImage", true, m);
  set("miAddPoints", point, f.Points);
  set("miOnCurve", point, f.Points);
  set("miOffCurve", point, f.Points);
  set("miExtendCorner", point, f.PointOps);
  set("miAddOverlap", point, f.Overlap);
  set("miSmoothCurves", point, f.PointOps);
  set("miSmoothAlignCurves", point, f.PointOps);
  set("miRoundXY", point, f.PointOps);
  set("miJoinPoints", point, f.Join);
  set("miSplitContour", point, f.Split);
  set("miFirstPoint", point, f.Points);
  set("miAddComponent", true, m);
  set("miReplaceComponent", true, f.OneComponent);
  set("acDecomposeComponents", true, m);
  set("acTurnIntoComponent", true, f.Any);
  set("miJumpToComponent", true, n == 1);
}

// Returns whether a menu was opened, which contextMenuEvent uses to accept or ignore the event.
// aPoint is in canvas pixels, and the value (-1, -1) is reserved to mean the cursor's position.
// The checks run from the most specific mode to the ordinary element menu, and the first that
// applies decides.
bool TFrameGlyph::ShowContextMenu(const QPoint& aPoint) {
  TControllerGlyph& c = *fController;
  // With the left button held, a right click opens nothing, so a drag in progress is not
  // interrupted by a menu.
  if (c.LeftMouseButtonDown()) return false;
  const bool atCursor = aPoint == QPoint(-1, -1);
  const QPoint screen = atCursor ? QCursor::pos() : PaintBox1->mapToGlobal(aPoint);
  // The text tool's menu comes before the glyph and layer checks, so it opens even when the window
  // has no valid glyph. It stores no popup position, as its items do not use one.
  if (IsTextToolMode(c.GlyphMode())) {
    pmTextTool->popup(screen);
    return true;
  }
  if (!ValidGlyph() || !c.ActiveLayer()) return false;
  const M mode = c.GlyphMode();
  // The range test relies on the user-defined contour modes lying together in the enumeration
  // between the two markers. In these modes, and while drawing freely, no menu is opened and the
  // mode is left unchanged.
  if ((mode >= M::GM_UserDefinedContour_First && mode <= M::GM_UserDefinedContour_Last) ||
      mode == M::GM_FreeDrawStart || mode == M::GM_FreeDrawStarted || mode == M::GM_FreeDrawRestart)
    return false;
  // From any other special mode the window first goes back to GM_None, because the commands behind
  // the menus, such as cut, copy and undo, act only in normal mode.
  if (!c.InNormalMode()) c.SetGlyphMode(M::GM_None);
  // Has to be stored before the menu opens: popup returns at once and the chosen item runs later.
  // Mapping back from the screen point also gives a proper canvas position when the menu was
  // opened at the cursor.
  StorePopupPosition(PaintBox1->mapFromGlobal(screen));

  // Reference artwork takes precedence over both the colour menu and the element menu.
  if (c.ArtworkContextActive()) {
    pmArtwork->popup(screen);
    return true;
  }

  if (c.InColorEditMode())
    TBpmColor->popup(screen);
  else
    pmElements->popup(screen);
  return true;
}

// Converts at the current view scale when the menu opens, so later use of the position does not
// depend on where the cursor has moved meanwhile.
void TFrameGlyph::StorePopupPosition(const QPoint& aCanvasPoint) {
  fPopupPositionInUnits = {PixelToUnitX(static_cast<float>(aCanvasPoint.x())),
                           PixelToUnitY(static_cast<float>(aCanvasPoint.y()))};
}

// ---- the colour-member and text-tool menus

void TFrameGlyph::BuildColorMenu() {
  // Uses names of its own, beginning with miColor for most items, because UpdateColorMenu looks
  // them up in the same way as the element menu's items. As there, the handlers refer to the
  // controller, which must outlive the menu.
  TBpmColor = new QMenu(this);
  TBpmColor->setObjectName("TBpmColor");
  TControllerGlyph& c = *fController;
  const auto item = [this](QMenu* aMenu, const char* aName, const char* aCaption, std::function<void()> aRun) {
    return AddMenuItem(this, aMenu, aName, aCaption, std::move(aRun));
  };
  item(TBpmColor, "miColorAdd", "&Add...", [this] {
    if (TGlyphContainer* glyph = GlyphContainer())
      fFontManager.ShowAddColorGlyphMember(fController->BaseLayerInstance(), glyph->GlyphIndex());
  });
  QMenu* color = AddSubmenu(TBpmColor, "miColorColor", "&Color");
  item(color, "miColorColorize", "&Colorize", [this] { Colorize(); });
  item(color, "miColorDecolorize", "&Decolorize", [this] { Decolorize(); });
  // The conversion is given no glyph index, unlike the SVG load and save items below, so the
  // window's glyph has to be synchronised first.
  item(color, "miColorCOLRtoSVG", "Convert COLR to SVG", [this] {
    SyncNeeded();
    fFontManager.ActionGlyphCOLRtoSVG();
  });
  QMenu* svg = AddSubmenu(TBpmColor, "miColorSVG", "SVG");
  item(svg, "miEditSVG", "Edit SVG...", [this] { EditSVG(); });
  item(svg, "miSVGLoad", "Load SVG from File...", [this] { fFontManager.ColorSVGLoadFromFile(GlyphIndex()); });
  item(svg, "miSVGSave", "Save SVG to File...", [this] { fFontManager.ColorSVGSaveToFile(GlyphIndex()); });
  TBpmColor->addSeparator();
  item(TBpmColor, "miColorDelete", "&Delete", [&c] { c.DeleteSelection(); });
  QMenu* order = AddSubmenu(TBpmColor, "miColorOrder", "&Order");
  item(order, "miColorBringToFront", "Bring to Fron&t", [&c] { c.ActionOrder(TOrderAction::oaBringToFront); });
  item(order, "miColorSendToBack", "Send to Bac&k", [&c] { c.ActionOrder(TOrderAction::oaSendToBack); });
  item(order, "miColorBringForward", "Bring &Forward", [&c] { c.ActionOrder(TOrderAction::oaBringForward); });
  item(order, "miColorSendBackward", "Send &Backward", [&c] { c.ActionOrder(TOrderAction::oaSendBackward); });
  connect(TBpmColor, &QMenu::aboutToShow, this, [this] { UpdateColorMenu(); });
}

void TFrameGlyph::UpdateColorMenu() {
  if (!TBpmColor) return;
  TControllerGlyph& c = *fController;
  TGlyphContainer* glyph = GlyphContainer();
  // Without a glyph the count is 0, so the items that need colour members are greyed.
  const int32_t members = glyph ? glyph->ColorGlyphs().Count() : 0;
  // Stays at -1 unless exactly one member is selected. ColorMenuOrder gets the count as well, so
  // it can tell an empty selection from a multiple one.
  int32_t selected = -1;
  int32_t selectedCount = 0;
  if (TBaseGlyphLayer* layer = c.ActiveLayer()) {
    const TElementSelection& chosen = layer->GetSelection().ColorGlyphSelection();
    selectedCount = chosen.Count();
    if (selectedCount == 1) selected = chosen[0].ElementIndex;
  }
  const TColorMenuOrder order = ColorMenuOrder(selectedCount, selected, members);
  const auto enable = [this](const char* aName, bool aEnabled) {
    if (QAction* a = MenuAction(TBpmColor, aName)) a->setEnabled(aEnabled);
  };
  // Colorize and the other two are opposites: a glyph with no members can only be colorized, while
  // one with 3 members can be decolorized or converted.
  enable("miColorColorize", members == 0);
  enable("miColorDecolorize", members > 0);
  enable("miColorCOLRtoSVG", members > 0);
  enable("miColorDelete", c.CanDelete());
  enable("miColorBringToFront", order.ToFront);
  enable("miColorBringForward", order.ToFront);
  enable("miColorSendToBack", order.ToBack);
  enable("miColorSendBackward", order.ToBack);
}

void TFrameGlyph::BuildTextToolMenu() {
  // Has no update step on opening; both items stay enabled.
  pmTextTool = new QMenu(this);
  pmTextTool->setObjectName("pmTextTool");
  QAction* placeholder = AddMenuItem(this, pmTextTool, "acTextToolAddPlaceholder", "Add &Placeholder", [this] {
    fController->SmartText().AddPlaceholder();
    InvalidateCanvas();
  });
  placeholder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  AddMenuItem(this, pmTextTool, "acTextToolAddGlyphs", "Add &Glyphs", [this] { fController->TextToolAddGlyphs(); });
}

// ---- the reference artwork menu

void TFrameGlyph::BuildArtworkMenu() {
  pmArtwork = new QMenu(this);
  pmArtwork->setObjectName("pmArtwork");
  TControllerGlyph& c = *fController;
  const auto item = [this](const char* aName, const char* aCaption, std::function<void()> aRun) {
    return AddMenuItem(this, pmArtwork, aName, aCaption, std::move(aRun));
  };
  item("miArtworkHide", "Hide Artwork", [&c] { c.HideSelectedArtwork(); });
  item("miArtworkLock", "Lock Artwork", [&c] { c.LockSelectedArtwork(); });
  pmArtwork->addSeparator();
  item("miArtworkBringToFront", "Bring to Front", [&c] { c.OrderSelectedArtwork(TOrderAction::oaBringToFront); });
  item("miArtworkBringForward", "Bring Forward", [&c] { c.OrderSelectedArtwork(TOrderAction::oaBringForward); });
  item("miArtworkSendBackward", "Send Backward", [&c] { c.OrderSelectedArtwork(TOrderAction::oaSendBackward); });
  item("miArtworkSendToBack", "Send to Back", [&c] { c.OrderSelectedArtwork(TOrderAction::oaSendToBack); });
  pmArtwork->addSeparator();
  // The item is fetched again at the click and may be null, in which case nothing opens. The
  // change is announced only if the dialog returns true, so a cancelled dialog causes no
  // notification.
  item("miArtworkProperties", "Properties...", [this, &c] {
    if (TReferenceArtworkItem* selected = c.SelectedArtworkItem())
      if (EditArtworkProperties(this, *selected)) c.NotifyArtworkChanged();
  });
  item("miArtworkDelete", "Delete", [&c] { c.DeleteSelectedArtwork(); });
  connect(pmArtwork, &QMenu::aboutToShow, this, [this] { UpdateArtworkMenu(); });
}

void TFrameGlyph::UpdateArtworkMenu() {
  if (!pmArtwork) return;
  // First means frontmost here, so the forward commands depend on it and the backward commands on
  // last. A selected item with first true and last false can only go back; one in the middle can
  // go both ways; an only sibling, with both true, can go neither way.
  bool first = true, last = true;
  const bool selected = fController->SelectedArtworkSiblingInfo(first, last);
  const auto enable = [this](const char* aName, bool aEnabled) {
    if (QAction* a = MenuAction(pmArtwork, aName)) a->setEnabled(aEnabled);
  };
  enable("miArtworkBringToFront", selected && !first);
  enable("miArtworkBringForward", selected && !first);
  enable("miArtworkSendBackward", selected && !last);
  enable("miArtworkSendToBack", selected && !last);
}

// ---- tags

void TFrameGlyph::UpdateTagMenu() {
  if (!miTag) return;
  TTagSettings& tags = fFontManager.FontContainer().Tags();
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  const bool master = layer && fController->ActiveLayerIsMaster();
  // The tick is cleared before the index is checked, so an entry whose tag no longer exists does
  // not keep an old tick. Such an entry also keeps its previous text.
  for (int32_t i = 0; i < 5; ++i) {
    QAction* tag = MenuAction(miTag, ("miGlyphTag" + std::to_string(i)).c_str());
    if (!tag) continue;
    tag->setChecked(false);
    if (!tags.ValidIndex(i)) continue;
    // An ampersand of the description is shown, not taken as an accelerator.
    tag->setText(QString::fromStdString(tags.Items(i).TagDescription()).replace('&', QStringLiteral("&&")));
    // Only a master layer can show a tick, and only when its tag is stored as an index. With tag
    // index 2 the third entry, miGlyphTag2, is ticked; a custom colour ticks none of the five. The
    // master flag already includes the layer's null check.
    tag->setChecked(master && layer->TagObject().TagType() == TTagType::ttIndex && layer->TagObject().TagIndex() == i);
  }
}

void TFrameGlyph::ChooseCustomTag() {
  // Navy blue (as the platform's colour value) to start with.
  TColor color = 0x800000;
  bool ok = false;
  // The hook, when set, replaces the dialog and writes its choice straight into color.
  if (AskTagColor) {
    ok = AskTagColor(color);
  } else {
    QColorDialog dialog(this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    ok = ExecuteColorDialog(dialog, color);
    if (ok) {
      const QColor chosen = dialog.currentColor();
      // Red goes into the lowest byte and blue into the third, the reverse of the usual RRGGBB
      // notation. Red 255, green 128, blue 0 gives 0x0080FF, and the navy start value 0x800000 is
      // blue 128 alone.
      color = static_cast<TColor>(chosen.red()) | static_cast<TColor>(chosen.green()) << 8 |
              static_cast<TColor>(chosen.blue()) << 16;
    }
  }
  if (!ok) return;
  // Synchronising waits until a colour has been chosen, so a cancelled dialog leaves the
  // document's selection alone. The tag is then set with full opacity, 255.
  SyncNeeded();
  fFontManager.ActionGlyphTagCustom(ColorToARGBAlpha(color, 255), TSelectionTarget::stAllLayers);
}

// ---- the other element-menu commands

void TFrameGlyph::Decolorize() {
  SyncNeeded();
  fFontManager.ActionGlyphDecolorize();
  fController->SetSelectionMode(S::smElement);
}

void TFrameGlyph::EditSVG() {
  TGlyphContainer* glyph = GlyphContainer();
  IGlyphWindowDialogs* dialogs = GlyphWindowDialogs();
  if (!glyph || !ValidGlyph()) return;
  if (!dialogs) {
    ShowGlyphCommandNotAvailable();
    return;
  }
  // The text is edited in a copy, so the glyph's document stays unchanged until the user accepts.
  // An empty document simply opens as empty text.
  const std::vector<uint8_t>& bytes = glyph->ColorSVGDocument().Bytes();
  std::string svg(bytes.begin(), bytes.end());
  if (dialogs->EditSvgText(svg)) {
    TMemoryStream stream;
    stream.WriteBuffer(svg.data(), static_cast<int64_t>(svg.size()));
    // Writing leaves the stream at its end. Without going back to 0 the loader would start there
    // and find nothing to read.
    stream.SetPosition(0);
    fFontManager.ColorSVGLoadFromStream(GlyphIndex(), stream);
  }
  InvalidateCanvas();
}

// Collects what the selection offers, lets BoundingGuidelines turn it into lines and adds those to
// the project's guidelines, not to the glyph. An empty result ends the method before the settings
// are touched.
void TFrameGlyph::AddBoundingGuidelines() {
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer) return;
  const S mode = fController->SelectionMode();
  std::vector<TCoordinatePoint> points;
  const TPointSelection& chosen = layer->GetSelection().PointSelection();
  TOutlineElements& elements = layer->Outline().Elements();
  // Points are gathered only for a selection of at most two. With three or more the list stays
  // empty, and so it does for indices that no longer fit the outline or that name an element
  // without a contour.
  if (mode == S::smPoint && chosen.Count() <= 2) {
    for (int32_t i = 0; i < chosen.Count(); ++i) {
      const int32_t e = chosen[i].ElementIndex, p = chosen[i].PointIndex;
      TOutlinePath* path = e >= 0 && e < elements.Count() ? elements[e]->AsPath() : nullptr;
      if (path && p >= 0 && p < path->Contour().Count()) points.push_back(path->Contour()[p]->Coordinate);
    }
  }
  // Only element mode has a meaningful box here; in the other modes an empty default rectangle is
  // passed.
  const TDoubleRect bounds = mode == S::smElement ? fController->SelectionBoundingBoxUnitsElements() : TDoubleRect{};
  const std::vector<TBoundingGuideline> lines = BoundingGuidelines(mode, points, bounds);
  if (lines.empty()) return;
  TGuideLineSettings& settings = fFontManager.Project().GuideLines();
  // The lines are added within one update of the settings. The catch block ends that update before
  // passing the exception on, so BeginUpdate is matched on both paths.
  settings.BeginUpdate();
  try {
    for (const TBoundingGuideline& g : lines) {
      switch (g.Type) {
        case TGuideType::gtVertical: settings.GuidelinesVertical().Add(g.X); break;
        case TGuideType::gtHorizontal: settings.GuidelinesHorizontal().Add(g.Y); break;
        // Everything that is neither vertical nor horizontal is added as a diagonal through two
        // points. The cast to whole units drops the fraction towards zero, so 10.7 becomes 10 and
        // -10.7 becomes -10.
        default:
          settings.GuidelinesDiagonal().Add(
              TPoint{static_cast<int32_t>(g.X), static_cast<int32_t>(g.Y)},
              TPoint{static_cast<int32_t>(g.X2), static_cast<int32_t>(g.Y2)}, 0, TGuideType::gtDiagonalPoints);
          break;
      }
    }
  } catch (...) {
    settings.EndUpdate();
    throw;
  }
  settings.EndUpdate();
  // Guidelines belong to the project, so other windows may show them too; the optional hook tells
  // them, and this window is repainted directly.
  if (UpdateAllGlyphs) UpdateAllGlyphs(this);
  InvalidateGlyph();
}

// Uses the menu's own reading of the selection, so the answer agrees with what enables the
// decoration items. It is true only when exactly one point is selected.
bool TFrameGlyph::SelectedPointHasDecoration() const { return MenuInput(*fController).DecorationAtPoint; }

// Needs exactly one selected point and otherwise does nothing. The command identifies the
// decoration by element and point index, and SyncNeeded must precede it because no glyph or layer
// is passed.
void TFrameGlyph::RemoveSelectedPointDecoration() {
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer) return;
  const TPointSelection& points = layer->GetSelection().PointSelection();
  if (points.Count() != 1) return;
  SyncNeeded();
  fFontManager.ActionRemovePathDecoration(points[0].ElementIndex, points[0].PointIndex);
}

// Inserts the glyph of each component in the layer's element order, skipping contours and
// components without a glyph. The caret moves one character right before the insertions and one
// left after them, so the two moves belong together.
void TFrameGlyph::AddComponentsToText() {
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer) return;
  TSmartText& text = fController->SmartText();
  text.ChangeCurrent(TCursorAction::caRightChar, false);
  TOutlineElements& elements = layer->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (TGlyphContainer* glyph = ComponentGlyph(elements[i]))
      text.AddCharacter(glyph->PreferredCodePoint(), glyph->StableId(), false);
  text.ChangeCurrent(TCursorAction::caLeftChar, false);
  InvalidateCanvas();
}

// Needs the EditGlyph hook and a single selected element. The index is checked before use, and a
// selected contour gives no component glyph, so no window opens.
void TFrameGlyph::OpenComponentInNewWindow() {
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer || !EditGlyph) return;
  const TElementSelection& chosen = layer->GetSelection().ElementSelection();
  TOutlineElements& elements = layer->Outline().Elements();
  if (chosen.Count() != 1 || chosen[0].ElementIndex < 0 || chosen[0].ElementIndex >= elements.Count()) return;
  if (TGlyphContainer* glyph = ComponentGlyph(elements[chosen[0].ElementIndex])) EditGlyph(this, glyph);
}

// ---- dropped files

void TFrameGlyph::DropFiles(const std::vector<std::string>& aFiles) {
  // Font files and other files are treated separately, with the others first. Fonts are passed on
  // only if the others were not imported: if a font and an image are dropped together and the
  // image import succeeds, the font is left out.
  if (aFiles.empty()) return;
  try {
    std::vector<std::string> fonts, others;
    for (const std::string& file : aFiles) (IsSupportedFontFile(file) ? fonts : others).push_back(file);
    bool handled = false;
    if (!others.empty()) {
      PaintBox1->setFocus(Qt::OtherFocusReason);
      // In the SVG colour mode only the first of the other files is loaded, since a glyph's SVG
      // document is replaced as a whole, and the drop counts as handled once the load returns.
      if (fController->SelectionMode() == S::smColorSVG) {
        fFontManager.ColorSVGLoadFromFilePerform(GlyphIndex(), others.front());
        handled = true;
      } else {
        handled = fSelection->ImportFromFiles(others);
      }
    }
    if (!handled && !fonts.empty() && DragFontFiles) DragFontFiles(this, fonts);
  } catch (const std::exception& e) {
    // This runs inside Qt's event handling, so a failed import is reported here and does not
    // travel out through the event loop.
    TExceptionHandler::HandleApplicationException(e);
  }
}

// Returns true only for drag and drop events that carry usable local files; others return false,
// so the caller can go on with its normal handling.
bool TFrameGlyph::DropEvent(QEvent* aEvent) {
  switch (aEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // One cast serves both events, as Qt derives the drag enter and drag move events from
      // QDropEvent.
      auto* e = static_cast<QDropEvent*>(aEvent);
      if (LocalDropFiles(e->mimeData()).empty()) return false;
      // The action is set to copy explicitly and accept is used instead of acceptProposedAction. A
      // source that proposes a move could otherwise take it as done and remove its files.
      e->setDropAction(Qt::CopyAction);
      e->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(aEvent);
      const std::vector<std::string> files = LocalDropFiles(e->mimeData());
      if (files.empty()) return false;
      e->setDropAction(Qt::CopyAction);
      e->accept();
      DropFiles(files);
      return true;
    }
    default: return false;
  }
}

void TFrameGlyph::contextMenuEvent(QContextMenuEvent* aEvent) {
  // The event's position is relative to the window and is mapped to the canvas, which must be a
  // descendant of the window for mapFrom. A menu key press passes the reserved (-1, -1), so the
  // menu opens at the cursor.
  const QPoint at = aEvent->reason() == QContextMenuEvent::Keyboard
                        ? QPoint(-1, -1)
                        : PaintBox1->mapFrom(this, aEvent->pos());
  if (ShowContextMenu(at)) aEvent->accept();
  else aEvent->ignore();
}

}  // namespace vc
