// The glyph window's commands and its element menu: each command is one
// operation of the selection helper (the window's glyph and layer first
// become the document's selection, then one document step) or of the
// controller; the menu shows and enables its items from the selection.

#include <QContextMenuEvent>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>

#include <algorithm>
#include <functional>

#include "editor/glyph_canvas_commands.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/qmc_paint_box.h"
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
#include "runtime/utils_exceptionhandler.h"
#include "views/glyph_window_menus.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {

using M = TGlyphMode;
using S = TElementSelectionMode;

constexpr TPointActions kNoActions{};

// The selection of the shown layer as the element menu reads it.
TElementMenuInput MenuInput(TControllerGlyph& aController) {
  TElementMenuInput in;
  in.Master = aController.ActiveLayerIsMaster();
  in.Mode = aController.SelectionMode();
  TBaseGlyphLayer* layer = aController.ActiveLayer();
  if (!layer) return in;
  TOutlineElements& elements = layer->Outline().Elements();
  in.ElementCount = elements.Count();
  const TGlyphLayerSelection& selection = layer->GetSelection();
  const TElementSelection& chosen = selection.ElementSelection();
  for (int32_t i = 0; i < chosen.Count(); ++i) in.SelectedElements.push_back(chosen[i].ElementIndex);
  std::sort(in.SelectedElements.begin(), in.SelectedElements.end());
  if (in.SelectedElements.size() == 1 && in.SelectedElements[0] >= 0 && in.SelectedElements[0] < in.ElementCount)
    in.SingleIsComponent = elements[in.SelectedElements[0]]->AsComponent() != nullptr;
  const TPointSelection& points = selection.PointSelection();
  in.SelectedPoints = points.Count();
  in.PointsOnOneContour = points.Count() > 0;
  for (int32_t i = 1; i < points.Count(); ++i)
    if (points[i].ElementIndex != points[0].ElementIndex) in.PointsOnOneContour = false;
  return in;
}

}  // namespace

// ---- commands

void TFrameGlyph::CutSelection() {
  if (IsTextToolMode(fController->GlyphMode())) {
    fController->SmartText().ChangeCurrent(TCursorAction::caCut, false);
  } else if (fController->InNormalMode()) {
    fSelection->CutSelectedContours();
  }
}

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

void TFrameGlyph::ActionAlign(TAlignAction aAlignAction) {
  if (fController->SelectionMode() == S::smElement) fSelection->ActionOutlineElementsAlign(aAlignAction);
  else if (fController->SelectionMode() == S::smPoint) fSelection->ActionOutlinePointsAlign(aAlignAction);
}

void TFrameGlyph::ActionDistribute(TDistributeAction aDistributeAction) {
  if (fController->SelectionMode() == S::smElement) fSelection->ActionOutlineElementsDistribute(aDistributeAction);
  else if (fController->SelectionMode() == S::smPoint) fSelection->ActionOutlinePointsDistribute(aDistributeAction);
}

void TFrameGlyph::ChangeSelectedPointsCurveKind(bool aOnCurve) { fSelection->GlyphSelectedPointsChangeCurveKind(aOnCurve); }
void TFrameGlyph::SelectedPointsForceG1() { fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paSetForceG1}); }
void TFrameGlyph::SelectedPointsForceAlign() { fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paForceAlign}); }
void TFrameGlyph::SelectedPointsHarmonize() {
  fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paSetForceHarmonize});
}
void TFrameGlyph::SelectedPointsRound() { fSelection->GlyphMoveSelectedPoints(0, 0, {TPointAction::paSetForceRound}); }
void TFrameGlyph::ConvertGlyphOutlines(TBezierCurve aConvertTo) { fSelection->ActionConvertCurves(aConvertTo); }

void TFrameGlyph::Colorize() {
  SyncNeeded();
  fSelection->Colorize();
  fController->SetSelectionMode(S::smColorCOLR);
}

void TFrameGlyph::PerformUndo(int32_t aCount) {
  if (fController->InNormalMode()) fFontManager.PerformUndo(aCount);
}

void TFrameGlyph::PerformRedo(int32_t aCount) {
  if (fController->InNormalMode()) fFontManager.PerformRedo(aCount);
}

void TFrameGlyph::InvertSelection() {
  if (!fController->InNormalMode()) return;
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer) return;
  TFontContainer& font = fFontManager.FontContainer();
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
  pmElements = new QMenu(this);
  pmElements->setObjectName("pmElements");
  TControllerGlyph& c = *fController;
  TGlyphSelectionHelper& h = *fSelection;
  const auto item = [this](QMenu* aMenu, const char* aName, const char* aCaption, std::function<void()> aRun) {
    QAction* action = aMenu->addAction(QString::fromUtf8(aCaption));
    action->setObjectName(QString::fromLatin1(aName));
    // A refusing command's message goes to the application's handler.
    connect(action, &QAction::triggered, this, [run = std::move(aRun)] {
      try {
        run();
      } catch (const std::exception& e) {
        TExceptionHandler::HandleApplicationException(e);
      }
    });
    return action;
  };
  const auto submenu = [this](const char* aName, const char* aCaption) {
    QMenu* menu = pmElements->addMenu(QString::fromUtf8(aCaption));
    menu->setObjectName(QString::fromLatin1(aName));
    return menu;
  };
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
  pmElements->addSeparator();
  item(pmElements, "miCut", "Cu&t", [this] { CutSelection(); });
  item(pmElements, "miCopy", "&Copy", [this] { CopySelection(); });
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
  pmElements->addSeparator();
  item(pmElements, "miAddComponent", "&Add Component...", [&h] { h.ShowAddCompositeGlyphMember(); });
  item(pmElements, "miReplaceComponent", "R&eplace Component...", [&h] { h.ShowReplaceCompositeGlyphMember(); });
  item(pmElements, "acDecomposeComponents", "Decompose Components", [&h] { h.ActionDecomposeComponents(); });
  item(pmElements, "acTurnIntoComponent", "Turn into Component...", [this] { TurnIntoComponent(); });
  item(pmElements, "miJumpToComponent", "&Jump to Component", [&c] { c.EditSelectedComponent(); });
  connect(pmElements, &QMenu::aboutToShow, this, [this] { UpdateElementsMenu(); });
}

void TFrameGlyph::UpdateElementsMenu() {
  if (!pmElements) return;
  TControllerGlyph& c = *fController;
  const TElementMenuInput in = MenuInput(c);
  const TElementMenuFlags f = ElementMenuFlags(in);
  const bool m = in.Master;
  const bool element = in.Mode == S::smElement;
  const bool point = in.Mode == S::smPoint;
  const auto n = static_cast<int32_t>(in.SelectedElements.size());
  TGlyphContainer* glyph = GlyphContainer();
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
  for (const char* name : {"miAlignLeft", "miAlignCenter", "miAlignRight", "miAlignTop", "miAlignMiddle", "miAlignBottom"})
    set(name, true, f.Align());
  set("miDistributeHorizontally", true, f.Distribute());
  set("miDistributeVertically", true, f.Distribute());
  set("miConvert", true, m);
  set("miToggleOpenContours", true, true);
  set("miCut", true, c.AllowCutToClipboard());
  set("miCopy", true, c.AllowCopyToClipboard());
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

bool TFrameGlyph::ShowContextMenu(const QPoint& aPoint) {
  TControllerGlyph& c = *fController;
  if (c.LeftMouseButtonDown()) return false;
  const QPoint screen = aPoint == QPoint(-1, -1) ? QCursor::pos() : PaintBox1->mapToGlobal(aPoint);
  // The text tool has its own menu, not built yet.
  if (IsTextToolMode(c.GlyphMode())) return false;
  if (!ValidGlyph() || !c.ActiveLayer()) return false;
  const M mode = c.GlyphMode();
  if ((mode >= M::GM_UserDefinedContour_First && mode <= M::GM_UserDefinedContour_Last) ||
      mode == M::GM_FreeDrawStart || mode == M::GM_FreeDrawStarted || mode == M::GM_FreeDrawRestart)
    return false;
  if (!c.InNormalMode()) c.SetGlyphMode(M::GM_None);
  // The artwork and colour-member menus are not built yet.
  if (c.InColorEditMode()) return false;
  pmElements->popup(screen);
  return true;
}

void TFrameGlyph::contextMenuEvent(QContextMenuEvent* aEvent) {
  const QPoint at = aEvent->reason() == QContextMenuEvent::Keyboard
                        ? QPoint(-1, -1)
                        : PaintBox1->mapFrom(this, aEvent->pos());
  if (ShowContextMenu(at)) aEvent->accept();
  else aEvent->ignore();
}

}  // namespace vc
