// The refresh of the main window's menus, toolbar buttons, status bar and
// tool panels, the postponed selection refresh at idle time, and the undo
// and redo drop-downs.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include "app/active_form_info.h"
#include "app/chrome_tabs.h"
#include "app/main_frm.h"
#include "app/undo_redo_dropdown.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/utils_exceptionhandler.h"

namespace vc {

namespace {

// Clears a flag when the scope ends, also by an exception.
struct TFlagScope {
  // The destructor writes false and not the earlier value. The scope therefore suits a flag that
  // is clear on entry; an inner scope on the same flag would clear it before the outer one ends.
  explicit TFlagScope(bool& aFlag) : fFlag(aFlag) { fFlag = true; }
  ~TFlagScope() { fFlag = false; }
  bool& fFlag;
};

}  // namespace

// Builds the snapshot in layers: program settings, then what the active document reports, then the
// font's history and project settings. Without a document, or without an available font, the
// remaining fields keep their defaults or what was filled in so far.
TMenuStateSnapshot TMainFormVellumcraft::ReadMenuStateSnapshot() const {
  TMenuStateSnapshot s;
  s.ThemeMode = fSettings.ThemeMode;
  s.CompleteCompositesAction = fSettings.CompleteCompositesAction;
  s.FilledOutline = fSettings.FilledOutline;
  s.ShowBackground = fSettings.ShowBackground;
  s.ShowBackgroundNodes = fSettings.ShowBackgroundNodes;
  s.ShowRulers = fSettings.ShowRulers;
  s.ShowScrollbars = fSettings.ShowScrollbars;
  s.ShowConnections = fSettings.ShowConnectionsBetweenPoints;
  s.ShowContourDirection = fSettings.ShowContourDirection;
  s.ShowCurvatureComb = fSettings.ShowCurvatureComb;
  s.ShowAnchors = fSettings.ShowAnchors;
  s.LockAnchors = fSettings.LockAnchors;
  s.GlyphDrawMode = fSettings.GlyphDrawMode;
  s.AnyProjectModified = AnyProjectModified();
  IActionDocument* document = ActionDocument();
  if (!document) return s;
  document->ReadMenuState(s);
  // FontAvailable has just been set by the document's ReadMenuState, so this test must stay after
  // that call.
  if (!s.FontAvailable) return s;
  if (TTrueTypeFontManager* font = document->DocumentFontManager()) {
    const TqmcUndoRedoRepeatStreamer& history = font->UndoRedoRepeat();
    s.CanUndo = history.CanUndo();
    s.CanRedo = history.CanRedo();
    // The names are asked for only when there is a step to undo or redo; otherwise they stay
    // empty.
    if (s.CanUndo) s.UndoName = history.GetCurrentUndoName();
    if (s.CanRedo) s.RedoName = history.GetCurrentRedoName();
    // The project's view settings and the font's own switches.
    TVellumcraftProject& project = font->Project();
    s.GridVisible = project.Grid().Visible();
    s.SnapToGrid = project.Grid().SnapToGrid();
    s.ShowGuideLines = project.GuideLines().ShowGuideLines();
    s.SnapGuideLines = project.GuideLines().SnapGuideLines();
    s.LockGuideLines = project.GuideLines().LockGuideLines();
    s.MetricsVisible = project.Metrics().Visible();
    s.MetricsLocked = project.Metrics().Locked();
    s.ElementsSnapTo = project.ElementsSnapTo();
    s.BackgroundSnapTo = project.BackgroundSnapTo();
    s.IsSymbolFont = font->FontContainer().IsSymbol();
    s.AutoUpdateLinkedMetrics = font->FontContainer().AutoUpdateLinkedMetrics();
  }
  return s;
}

// Panels are refreshed in the order in which they are added. An empty aWhen does not mean never:
// such a panel is refreshed for every change that reaches the panels.
void TMainFormVellumcraft::AddPanelRefresh(TModelChanges aWhen, std::function<void(TModelChanges)> aRefresh) {
  fPanelRefreshes.emplace_back(aWhen, std::move(aRefresh));
}

void TMainFormVellumcraft::NotifyModelChanges(TModelChanges aChanges) {
  // Only a change of the glyph selection and nothing else is postponed. Several in a row are
  // gathered and lead to one refresh from ActionsIdle, while a set that also holds another change
  // is handled at once.
  if (aChanges == TModelChanges{TModelChange::mcGlyphSelection}) {
    fSelectionUpdateRequired = true;
    fSelectionUpdateChanges += aChanges;
    if (fActiveFormInfo) fActiveFormInfo->Invalidate();
    return;
  }
  // A change of the element selection alone keeps the active form info valid; any other set
  // invalidates it before the refresh reads it.
  if (fActiveFormInfo && aChanges != TModelChanges{TModelChange::mcElementSelection}) fActiveFormInfo->Invalidate();
  UpdateMenuAndToolWindows(aChanges);
}

void TMainFormVellumcraft::UpdateMenuAndToolWindows(TModelChanges aChanges) {
  ++fRefreshCount;
  try {
    ChromeTabs1->update();
    UpdateMenuItems();
    if (fActiveFormInfo) RefreshCaption();
    // Leaves before the postponed selection is cleared, so a menu refresh does not use up a
    // pending panel refresh.
    if (aChanges == TModelChanges{TModelChange::mcMenu}) return;
    if (fActiveFormInfo) {
      fActiveFormInfo->Update();
      if (TFrameFont* overview = ActiveOverview()) overview->InvalidateFontModified();
    }
    {
      TFlagScope updating(fUpdatingPanels);
      for (const auto& [when, refresh] : fPanelRefreshes) {
        // A panel runs when its set shares at least one change with aChanges. It gets the full
        // set, not just the shared part.
        if (!(when * aChanges).Empty() || when.Empty()) {
          ++fPanelRefreshCount;
          refresh(aChanges);
        }
      }
    }
    // Reached only when nothing above has thrown. After an exception a postponed selection stays
    // pending, and ActionsIdle tries it again.
    fSelectionUpdateRequired = false;
    fSelectionUpdateChanges.Clear();
  } catch (const std::exception& e) {
    TExceptionHandler::HandleApplicationException(e);
  }
}

void TMainFormVellumcraft::UpdateMenuItems() {
  // Setting actions and widgets can raise signals that lead back here; the inner call returns at
  // once and leaves the work to the outer one.
  if (fInUpdateMenuItems) return;
  TFlagScope guard(fInUpdateMenuItems);
  try {
    TMenuState state = DeriveMenuState(ReadMenuStateSnapshot());
    RestrictGlyphWindowCommands(state);
    ApplyMenuState(state);
  } catch (const std::exception& e) {
    sbp1->setText(QString::fromStdString(e.what()));
    QApplication::beep();
  }
}

// Derives the full state but applies just the two paste items. With aItemsOnly set, the status bar
// and the find panel are left alone.
void TMainFormVellumcraft::UpdatePasteItems() {
  const TMenuState state = DeriveMenuState(ReadMenuStateSnapshot());
  TMenuState paste;
  for (const char* n : {"acEditPaste", "acEditPasteSpecial"}) paste.Items[n] = state.Item(n);
  ApplyMenuState(paste, true);
}

// Looks each name up among the actions, then the action widgets, then the child widgets by object
// name, and skips it if none matches. A field without a value leaves that property of the control
// unchanged.
void TMainFormVellumcraft::ApplyMenuState(const TMenuState& aState, bool aItemsOnly) {
  for (const auto& [name, item] : aState.Items) {
    const QString key = QString::fromStdString(name);
    if (QAction* action = fActions.value(key, nullptr)) {
      // An action without a command in this program stays disabled; menus
      // and drop-downs have none of their own.
      const bool command = fConnected.contains(action) || action->menu();
      if (item.Enabled) action->setEnabled(*item.Enabled && command);
      if (item.Checked && action->isCheckable()) action->setChecked(*item.Checked);
      if (item.Caption) action->setText(QString::fromStdString(*item.Caption));
      if (item.Hint) action->setStatusTip(QString::fromStdString(*item.Hint));
    } else if (QWidget* widget = fActionWidgets.value(key, nullptr)) {
      // The split button has no command of its own to test, so it depends on whether
      // btnCompositesNewAuto is connected. Other widgets count as having a command.
      const bool command = widget != btnCompositesNew || fConnected.contains(Action("btnCompositesNewAuto"));
      if (item.Enabled) widget->setEnabled(*item.Enabled && command);
      if (item.Text)
        if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setEditText(QString::fromStdString(*item.Text));
    } else if (QWidget* other = findChild<QWidget*>(key)) {
      // Controls of the tool panels.
      if (item.Enabled) other->setEnabled(*item.Enabled);
    }
  }
  // The split button's hint is that of the variant it repeats.
  for (const char* n : {"btnCompositesNewAuto", "btnCompositesNewAnchor", "btnCompositesNewAnchorEx",
                        "btnCompositesNewCC"})
    if (aState.Checked(n)) btnCompositesNew->setToolTip(Action(n)->statusTip());
  if (aItemsOnly) return;
  if (aState.CloseFind && dpFind->isVisible()) dpFind->close();
  // In this case the status texts and the undo and redo buttons stay as they are, but the items
  // above have already been applied.
  if (aState.DragOnly) return;
  sbp1->setText(QString::fromStdString(aState.Status1));
  sbp2->setText(QString::fromStdString(aState.Status2));
  sbp3->setText(QString::fromStdString(aState.Status3));
  // The buttons and hidden shortcuts that show the undo and redo actions.
  if (auto* undo = fActionWidgets.value(QStringLiteral("btnUndo"), nullptr)) undo->setEnabled(Action("acEditUndo")->isEnabled());
  // Reads the action and not aState, so the result includes the test for a connected command. The
  // loop above must have run first.
  if (auto* redo = fActionWidgets.value(QStringLiteral("btnRedo"), nullptr)) redo->setEnabled(Action("acEditRedo")->isEnabled());
}

void TMainFormVellumcraft::ActionsIdle() {
  if (fCheckPasteFromClipboard) {
    // Cleared before the attempt, so a clipboard that fails is not read again at each idle call.
    fCheckPasteFromClipboard = false;
    try {
      UpdatePasteItems();
    } catch (...) {
      // A clipboard that cannot be read leaves the paste items as they are.
    }
  }
  if (fSelectionUpdateRequired) UpdateMenuAndToolWindows(fSelectionUpdateChanges);
}

void TMainFormVellumcraft::FillUndoRedoDropDown(TUndoRedoDropDown& aDropDown) {
  std::vector<std::string> names;
  IActionDocument* document = ActionDocument();
  TTrueTypeFontManager* font = document ? document->DocumentFontManager() : nullptr;
  if (font) {
    const TqmcUndoRedoRepeatStreamer& history = font->UndoRedoRepeat();
    // One function serves both drop-downs; the address tells which history to list, and anything
    // other than fRedoDropDown is treated as undo.
    const bool redo = &aDropDown == fRedoDropDown;
    // The list is cut at kRows: with more steps than rows, only the first kRows names are read.
    const int count = std::min(redo ? history.RedoCount() : history.UndoCount(), TUndoRedoDropDown::kRows);
    for (int i = 0; i < count; ++i) names.push_back(redo ? history.GetRedoName(i) : history.GetUndoName(i));
  }
  // Also called without a document or font; the empty list then replaces the steps of the document
  // shown before.
  aDropDown.SetSteps(names);
}

void TMainFormVellumcraft::ApplicationHint(const std::string& aHint) {
  sbp1->setText(QString::fromStdString(CleanStatusText(aHint)));
}

}  // namespace vc
