#pragma once
// The main window: one per process. The window itself is the dock site: the
// document tab bar over the stack of documents in the middle, the ten tool
// panels as dock widgets around it, the toolbars in the four toolbar areas
// and the status bar with its progress panel below.
//
// Life: the constructor builds the window and runs the creation steps;
// showing it the first time restores the dock layout ("layout.xml" in the
// data folder) or lays out the design-time panels; closing stores the
// placement, the layout and the settings fields; destroying it writes the
// settings file and, last of all, runs the unit finalisers.

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"
// The window's actions and their state.
#include "app/main_frm_actions.h"
#include "app/main_frm_menu_state.h"
#include "runtime/application_settings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QGroupBox;
class QMenu;
class QMenuBar;
class QRadioButton;
class QToolBar;
class QToolButton;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class QTabBar;

namespace vc {

class TAppSettings;
class TDropHandler;
class TUndoRedoDropDown;
class TFontLogger;
class TqmcClipboardViewer;

class TMainFormVellumcraft : public TQMBaseMainWindow {
  Q_OBJECT

public:
  // aSettings is the program's settings object; it must outlive the window.
  explicit TMainFormVellumcraft(TAppSettings& aSettings, QWidget* aParent = nullptr);
  ~TMainFormVellumcraft() override;

  // Registry key of the window's placement.
  static std::string PlacementKey();
  // "layout.xml" in the program's data folder.
  static std::string LayoutFileName();

  // ---- actions, menus, toolbars and their state (main_frm_actions*.cpp)

  // The active document as the commands reach it; null when none. The
  // document side installs the source.
  void SetActionDocumentSource(std::function<IActionDocument*()> aSource) { fActionDocumentSource = std::move(aSource); }
  IActionDocument* ActionDocument() const;
  // The named action, menu or widget of the window (tests find them so too).
  QAction* Action(const std::string& aName) const;

  // Adds the trail item ("Action", name) of a named action.
  static void ActionListTrailHook(const QAction& aAction);

  // The refresh of menus and panels. NotifyModelChanges postpones a change
  // of exactly [mcGlyphSelection] to the next idle moment; anything else
  // refreshes at once.
  void UpdateMenuAndToolWindows(TModelChanges aChanges);
  void NotifyModelChanges(TModelChanges aChanges);
  void UpdateMenuItems();
  void UpdatePasteItems();
  // The snapshot the refresh derives the menus from.
  TMenuStateSnapshot ReadMenuStateSnapshot() const;
  // A tool panel's part of the refresh: run when the changes meet aWhen.
  void AddPanelRefresh(TModelChanges aWhen, std::function<void(TModelChanges)> aRefresh);
  bool UpdatingPanels() const { return fUpdatingPanels; }
  int RefreshCount() const { return fRefreshCount; }
  int PanelRefreshCount() const { return fPanelRefreshCount; }
  bool SelectionUpdateRequired() const { return fSelectionUpdateRequired; }
  // Status-bar texts of the overview and the application's hints.
  void FrameFontUpdateStatusBar(const std::string& aText1, const std::string& aText2);
  void ApplicationHint(const std::string& aHint);

  // Edit, find and window commands.
  void acEditUndoExecute();
  void acEditRedoExecute();
  void PerformUndoSteps(bool aRedo, int32_t aCount);
  void DoEditCommand(TEditCommand aCommand, int32_t aArgument = 0);
  void acSearchExecute();
  void DoSearch(TSearchPerformAction aAction);
  void AddSearchHistory();
  void acTabNextExecute();
  void acTabPreviousExecute();

  // View, glyph and font commands that change settings.
  void ToggleSetting(bool TAppSettings::*aField);
  void SetFill(int32_t aAlpha);
  void ApplyFillChange(bool aApplyAllChanged);
  void btnFilledOutlinePopup(QMenu& aMenu);
  void SetGlyphDrawMode(TGlyphDrawMode aMode);
  void SetGlyphCaption(bool aAuto, TGlyphCaptionType aType);
  void DoCompleteComposites(TCompleteCompositesAction aAction);
  void btnCompositesNewClick();
  void ToggleCompatibility(TCompatibilityOption aOption);
  // The open fonts' documents (the document side installs the source; none
  // without).
  void SetOpenFontsSource(std::function<std::vector<TTrueTypeFontManager*>()> aSource) {
    fOpenFontsSource = std::move(aSource);
  }
  // An open, available font's project is dirty.
  bool AnyProjectModified() const;

private:
  void CreateActionsPart();
  void CreateActions();
  void CreateMenus();
  void CreateToolbars();
  void CreateFindPanel();
  void ConnectActions();
  void ConnectViewActions();
  QAction* Connect(const char* aName, std::function<void()> aHandler);
  QMenu* AddMenu(QMenu* aParent, const char* aName, const char* aCaption, const char* aHint);
  void AddItems(QMenu* aMenu, std::initializer_list<const char*> aNames);
  void ApplyMenuState(const TMenuState& aState, bool aItemsOnly = false);
  void ActionsIdle();
  void FillUndoRedoDropDown(TUndoRedoDropDown& aDropDown);

  std::function<IActionDocument*()> fActionDocumentSource;
  std::function<std::vector<TTrueTypeFontManager*>()> fOpenFontsSource;
  QHash<QString, QAction*> fActions;
  QHash<QString, QWidget*> fActionWidgets;
  QSet<QAction*> fConnected;
  std::vector<std::pair<TModelChanges, std::function<void(TModelChanges)>>> fPanelRefreshes;
  QToolBar* tbMenuBar = nullptr;
  QMenuBar* fMenuBar = nullptr;
  TUndoRedoDropDown* fUndoDropDown = nullptr;
  TUndoRedoDropDown* fRedoDropDown = nullptr;
  QComboBox* cbSearchText = nullptr;
  QCheckBox* cbFindCaseSens = nullptr;
  QCheckBox* cbFindWholeWords = nullptr;
  QGroupBox* rgFindScope = nullptr;
  QRadioButton* fScopeGlobal = nullptr;
  QRadioButton* fScopeCategory = nullptr;
  QComboBox* edZoomFactor = nullptr;
  QToolButton* btnCompositesNew = nullptr;
  bool fSelectionUpdateRequired = false;
  TModelChanges fSelectionUpdateChanges;
  bool fUpdatingPanels = false;
  bool fInUpdateMenuItems = false;
  int fRefreshCount = 0;
  int fPanelRefreshCount = 0;

public:

  bool Available() const { return fAvailable; }
  bool IsFirstTime() const { return fIsFirstTime; }
  bool NotFirstShow() const { return fNotFirstShow; }
  // Whether the dock layout was taken from "layout.xml" at the first show.
  bool LayoutLoaded() const { return fLayoutLoaded; }
  // The docks and toolbars as built (the design-time layout).
  const QByteArray& DesignLayout() const { return fDesignLayout; }

  bool ShowProgressBar() const;
  void SetShowProgressBar(bool aShow);

  // Enter and Escape in edit controls: Enter commits the focused control's
  // edit at once (OnCommitEdit); Escape, with a document active, has it
  // re-read and refreshed (OnCancelEdit) and takes the focus away. Both keys
  // are swallowed. The document side installs the two handlers.
  bool GenericKeyPress(QObject* aSender, QKeyEvent& aKey);
  // Installs GenericKeyPress on every combo box, line edit and spin box
  // below aOwner.
  void SetAllGenericKeyPress(QObject& aOwner);
  std::function<void()> OnCommitEdit;
  std::function<bool()> OnCancelEdit;  // false when no document is active

  // Set when the clipboard changed; the idle step re-evaluates pasting.
  bool CheckPasteFromClipboard() const { return fCheckPasteFromClipboard; }
  TDropHandler& DropFileTarget() { return *DropFileTarget1; }
  TFontLogger& FontLogger() { return *fFontLogger; }

  // Runs the idle steps now (the event loop does so before it waits).
  void ApplicationIdle();

protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  QDockWidget* AddPanel(const char* aName, const char* aCaption, Qt::DockWidgetArea aArea, QWidget* aContent);
  void FormCreate();
  void FormShow();
  void FormDestroy();
  // Icon lists of the window's scale and the tab bar's fonts.
  void ApplyDPIAwareLook();
  void WatchScreen();
  bool LoadDockLayout();
  bool SaveDockLayout();
  void ApplyFirstStartLayout();
  void StoreStateOnClose();

  TAppSettings& fSettings;
  bool fAvailable = false;
  bool fNotFirstShow = false;
  bool fIsFirstTime = true;
  bool AlreadyInOnIdle = false;
  bool fCreating = true;
  bool fLayoutLoaded = false;
  QByteArray fDesignLayout;
  QMetaObject::Connection fIdleConnection;
  QMetaObject::Connection fScreenConnection;
  QMetaObject::Connection fDpiConnection;

  QTabBar* ChromeTabs1 = nullptr;
  QStackedWidget* fDocuments = nullptr;
  QStatusBar* sb = nullptr;
  QWidget* sppnl = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* sbp1 = nullptr;
  QLabel* sbp2 = nullptr;
  QLabel* sbp3 = nullptr;
  QWidget* pnlFind = nullptr;
  QDockWidget* dpAnchors = nullptr;
  QDockWidget* dpFind = nullptr;
  QDockWidget* dpFontProperties = nullptr;
  QDockWidget* dpGlyphProperties = nullptr;
  QDockWidget* dpMasters = nullptr;
  QDockWidget* dpPalette = nullptr;
  QDockWidget* dpPreview = nullptr;
  QDockWidget* dpTransform = nullptr;
  QDockWidget* dpValidation = nullptr;
  QDockWidget* dpVariations = nullptr;
  TDropHandler* DropFileTarget1 = nullptr;
  TqmcClipboardViewer* qmcClipboardViewer1 = nullptr;
  std::unique_ptr<TFontLogger> fFontLogger;
  bool fCheckPasteFromClipboard = false;
};

// The program's main window; null before it is made and after it is gone.
extern TMainFormVellumcraft* MainFormVellumcraft;

}  // namespace vc
