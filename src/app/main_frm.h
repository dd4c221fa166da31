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

#include "app/active_form_info.h"
#include "app/main_frm_files.h"
#include "app/module_commandlineargs.h"
#include "document/document_glyph_edit_commands.h"
#include "fontdata/font_data_types.h"
#include "runtime/qt/vcl_forms_qmbase.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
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
class QMenu;
class QAction;
class QTimer;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class QTabBar;

class QMouseEvent;
class QWheelEvent;

namespace vc {

class TAppSettings;
class TArtworkFileImporter;
class IElementFileImporter;
class TChromeTab;
class TChromeTabs;
class TDropHandler;
class TUndoRedoDropDown;
class TFontLogger;
class TFrameLayers;
class TMainLayersPanelHost;
class TqmcClipboardViewer;
class TqmcResourceGroupInline;
class TRasterImageTracerQt;
class TActionDecorationDecomposer;
class TOpticalSpacingRunnerQt;
class TVOLTSourceCompiler;
class TGlyphWindowDialogs;
class TFontMaster;
class TVarCoordinates;
class TVarInstance;

class TMainPropertyPanels;

class TFontContainer;
class TGridSettings;
class TGuideLineSettings;
class TMetricsSettings;

class TFramePalette;
class TFrameValidation;
class TMainValidationPanel;

class TPreviewPanel;
class TOpenTypeFeatureSet;
class TOpenTypeFeature;
class TGlyphRun;
class TBaseLayerInstance;
class TSourceImportServices;
struct TScriptLanguageInfo;
class IApplicationProcessListener;
enum class TApplicationProgressState;

class TMainFormVellumcraft : public TQMBaseMainWindow, public IFontDocumentHost, public IGlyphWindowHost {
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
  // The application's hints, cleaned, in the first status field.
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
  // The variations panel's smart rows changed: with a glyph window active
  // whose active layer has one selected element, a component of a smart
  // glyph, the component takes aCoordinates as one step. Otherwise nothing.
  void VariationBoxSmartCoordinatesChanged(const TVarCoordinates& aCoordinates);

  // The grid, metrics and guideline option dialogs as the Tools commands
  // reach them: each edits the settings it is given and answers true on OK.
  // A dialog that is not set answers "Not available yet.".
  struct TViewOptionDialogs {
    std::function<bool(TGridSettings& aSettings)> GridOptions;
    std::function<bool(TMetricsSettings& aSettings)> MetricsOptions;
    std::function<bool(TGuideLineSettings& aSettings)> GuideLinesOptions;
  };
  void SetViewOptionDialogs(TViewOptionDialogs aDialogs) { fViewOptionDialogs = std::move(aDialogs); }
  // The font document of the active document when it is available.
  TTrueTypeFontManager* ActiveDocumentFont() const;
  // The add-master drop-down: a new empty master, a copy of the current
  // location, then each open font's masters (one item for a one-master
  // font, else a submenu with "All from" and one item per master). The items
  // add to the active font; a master or font no longer open adds nothing.
  void FillAddMasterPopup(QMenu& aItem);
  void DoAddNewMaster();
  void DoAddNewMasterFromLayer();
  void DoAddMaster(const TFontMaster* aMaster);
  void DoAddMasters(const TFontContainer* aFont);

  // The active document's overview when an overview is the active document.
  TFrameFont* ActiveOverview() const;
  // Every overview re-applies the settings.
  void UpdateAllOverviews();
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
  // The document side's commands and the refresh hooks of the active
  // document (after the documents part is made).
  void ConnectDocumentActions();
  // The Font menu, the font's Tools commands, the project switches and the
  // option dialogs (main_frm_actions_font.cpp).
  void ConnectFontActions();
  TViewOptionDialogs fViewOptionDialogs;
  QAction* Connect(const char* aName, std::function<void()> aHandler);
  // Runs aRun between BeginIgnoreControlChanges and EndIgnoreControlChanges
  // (the end also when it raises).
  void RunIgnoringControlChanges(const std::function<void()>& aRun);
  QMenu* AddMenu(QMenu* aParent, const char* aName, const char* aCaption, const char* aHint);
  void AddItems(QMenu* aMenu, std::initializer_list<const char*> aNames);
  void ApplyMenuState(const TMenuState& aState, bool aItemsOnly = false);
  void ActionsIdle();
  void FillUndoRedoDropDown(TUndoRedoDropDown& aDropDown);

  std::function<IActionDocument*()> fActionDocumentSource;
  // The active overview as the commands reach it, made again for another.
  std::unique_ptr<IActionDocument> fOverviewDocument;
  const TFrameFont* fOverviewDocumentFrame = nullptr;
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

  // ---- documents: opening, the active document, file actions, tabs and
  // closing (main_frm_files*.cpp)

  // The panel maker and the document operations: the program's own
  // (overview pages, the document's load, save and export) unless replaced;
  // tests give their doubles.
  void SetFontPanelFactory(TFontPanelFactory aFactory) { fFontPanelFactory = std::move(aFactory); }
  void SetDocumentOperations(TFontDocumentOperations aOperations) { fDocumentOperations = std::move(aOperations); }
  const TFontDocumentOperations& DocumentOperations() const { return fDocumentOperations; }
  // The open dialog of every window (default: Qt's own, several files).
  static void SetOpenFilesPicker(TOpenFilesPicker aPicker);

  TActiveFormInfo& ActiveFormInfo() { return *fActiveFormInfo; }
  // The open font panels in opening order.
  const std::vector<IFontDocumentPanel*>& FontPanels() const { return fFontPanels; }
  TAppSettings& Settings() override { return fSettings; }
  // The masters and layers panel in its dock.
  TFrameLayers* FrameLayers() const { return FrameLayers1; }

  // Opens one file: aIndex < 0 every member of a collection, else that
  // member; the recent lists follow. Not re-entrant (a second call beeps).
  void LoadFontFile(const std::string& aPath, int32_t aIndex);
  bool WeAreOpeningAFontFile() const { return fWeAreOpeningAFontFile; }
  bool OpeningFontFiles() const { return fOpeningFontFiles; }
  void acFileOpenFontExecute();
  void acFileOpenInstalledFontExecute();
  void acFileNewProjectExecute();
  void acFileReopenClearExecute();
  // The new-font dialog behind acFileNewProject; without one the command
  // reports that it is not available.
  void SetNewFontDialog(TNewFontDialog aDialog) { fNewFontDialog = std::move(aDialog); }
  // The installed-fonts dialog behind acFileOpenInstalledFont; without one
  // the command reports that it is not available.
  void SetInstalledFontDialog(TInstalledFontDialog aDialog) { fInstalledFontDialog = std::move(aDialog); }
  // A new untitled document made from the named font of rgTemplates and
  // docked as a template; nothing when the template does not load (after a
  // message). Raises "Resource <name> not found." for a name the group does
  // not hold. aNameDocument, when given, names the loaded document before
  // it is docked, so that its tab shows that name from the start; without
  // it the document is "Font<n>.ttf".
  TTrueTypeFontManager* NewDocumentFromTemplate(
      const std::string& aName, bool aConvertToCubic, bool aIncludeOutlines,
      const std::function<void(TTrueTypeFontManager&)>& aNameDocument = {});
  int TemplateCount() const { return fTemplateCount; }
  // The command-line handler: paths go to the queue, "/newproject" runs at
  // once; a hand-over brings the window to the front.
  void ProcessCommandLine(TCommandLineArgsSource aSource, const std::vector<std::string>& aArgs);
  // Dropped files (on the window or an overview) go to the queue.
  void DropFiles(const std::vector<std::string>& aFiles);
  void QueueFile(const TQueueEntry& aEntry);
  const std::vector<TQueueEntry>& FilesToBeOpened() const { return fFilesToBeOpened; }
  // The queue timer's tick: opens the queue unless the ignore bracket is
  // open (then it tries again on the next tick).
  void tmrOpenFilesTimer();
  QTimer* OpenFilesTimer() const { return tmrOpenFiles; }
  // Many files: true to go on (asks for 10 or more while the warning is on).
  bool ConfirmOpenFonts(int aCount);
  void AddRecentFile(const std::string& aPath, int32_t aIndex, bool aProject);
  void RemoveRecentFile(const std::string& aPath, int32_t aIndex, bool aProject);
  void RefreshReopenMenu();
  QMenu* ReopenMenu() const { return miFileReopen; }

  // The active document. ActiveFormChange picks it from the focused widget;
  // PostActivation completes a frame's BeginActivate after the current event.
  void ActiveFormChange();
  // A document took the focus: the switch starts now and completes after
  // the current event (PostActivate).
  void BeginActivate(IActiveFontFrame& aFrame);
  void BeginActivate(TFrameFont& aFrame) override;
  void PostActivate() override;
  // Commits the pending edit of the control that had the focus (aForce:
  // also when it still has it). The table maps a control to its commit.
  void CommitCheck(bool aForce);
  void RegisterControlCommit(QWidget* aControl, std::function<void()> aCommit);
  void BeginIgnoreControlChanges();
  void EndIgnoreControlChanges();
  bool IgnoringControlChanges() const { return fIgnoreControlChangeCount > 0; }
  // The refresh of menus and panels after a change (installed by the
  // refresh side; nothing without one).
  std::function<void(TModelChanges aChanges)> OnModelChanges;

  // File actions on a panel's document, or the active one.
  bool SaveToProject(IFontDocumentPanel* aPanel, bool aForce);
  // The Yes of an overview's save prompt: its own project.
  bool SaveToProject(TFrameFont& aFrame) override;
  IFontDocumentPanel* PanelOfFrame(const IActiveFontFrame* aFrame) const;
  void acFileSaveProjectExecute();
  void acFileSaveProjectAsExecute();
  void acFileSaveAllExecute();
  bool ExportDesktop(IFontDocumentPanel* aPanel, bool aAsk);
  bool ExportWoff(IFontDocumentPanel* aPanel, bool aAsk);
  void acFileExportTTFExecute();
  void acFileExportTTFAsExecute();
  void acFileExportWoffExecute();
  void acFileExportWoffAsExecute();
  void acFileExportAllFormatsExecute();
  void acFileExportAllFontsTTFExecute();
  void acFileExportAllFontsWoffExecute();
  void acFileExportAllFontsAllFormatsExecute();
  void acFileExportAsUFOExecute();
  void acFileExportDesignspaceExecute();
  void acFileExportAsGlyphsExecute();
  void acFileExportSettingsExecute();
  void acFilePrintExecute();
  // The export-settings dialog for the panel's project: 0 desktop, 1 web,
  // 2 general; true when confirmed.
  bool ShowExportSettings(IFontDocumentPanel* aPanel, int aKind);

  // Tabs and docking. The overview adds and deletes its own tab.
  void DockAsTabbedDoc(QWidget& aPanel) override;
  TChromeTab* AddDocumentTab(QWidget& aPanel);
  TChromeTab* AddDocumentTab(TDockPanelFont& aPanel) override;
  void DeleteDocumentTab(TChromeTab* aTab) override;
  void SetDocumentTabCaption(TChromeTab* aTab, const std::string& aCaption) override;
  // The modified mark: aImageIndex 208 when modified, -1 otherwise.
  void SetDocumentTabModified(TChromeTab* aTab, bool aModified, int aImageIndex) override;
  TChromeTabs* DocumentTabs() const { return ChromeTabs1; }
  // The panel is freed after the current event (once, whatever asks).
  void QueueDockPanelClose(QWidget& aPanel) override;
  // A panel's own close request (its caption or tab button).
  void DockPanelFontCloseRequest(IFontDocumentPanel* aPanel);
  IFontDocumentPanel* FontPanelOf(const QWidget* aWidget) const;
  IFontDocumentPanel* ActiveFontPanel() const;
  bool CloseFrameFont(IFontDocumentPanel* aPanel);
  void acFileCloseExecute();
  void acWindowCloseExecute();
  // Closes the fonts from the rightmost tab leftwards, stopping at the
  // first refusal; aRemember stores the closed ones in FilesFromLastTime2.
  // True when all closed.
  bool CloseAllFonts(bool aRemember, bool aForce);
  void acFileCloseAllExecute();
  // The window caption from the active document.
  void RefreshCaption();
  // A tool panel's caption: aCaption with " (glyph)" for the active
  // document's selected glyph, or with " - project" for its project.
  void UpdatePanelCaption(QWidget& aPanel, const std::string& aCaption);
  void UpdatePanelCaptionProject(QWidget& aPanel, const std::string& aCaption);
  std::string CaptionBase() const { return fCaptionBase; }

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
  void ScreenDpiChanged();
  bool LoadDockLayout();
  bool SaveDockLayout();
  void ApplyFirstStartLayout();
  // The first start's dock sizes: the right column as wide as its panels'
  // contents and tab captions need, the preview at least four text lines
  // high.
  void FitFirstStartDocks();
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

  TChromeTabs* ChromeTabs1 = nullptr;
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
  // The image tracing the documents' file imports use, installed while the
  // window lives.
  std::unique_ptr<TRasterImageTracerQt> fRasterImageTracer;
  // The artwork readers of the file and clipboard imports, installed while
  // the window lives, and the file importer installed before.
  std::unique_ptr<TArtworkFileImporter> fArtworkFileImporter;
  // The UFO import, its feature compile and the glyph-order reader.
  std::unique_ptr<TSourceImportServices> fSourceImportServices;
  IElementFileImporter* fPreviousElementFileImporter = nullptr;
  std::unique_ptr<TActionDecorationDecomposer> fDecorationDecomposer;
  std::unique_ptr<TOpticalSpacingRunnerQt> fOpticalSpacingRunner;
  // The compiler of the VOLT projects fonts keep in TSIV, registered with
  // the font importer while the window lives.
  std::unique_ptr<TVOLTSourceCompiler> fVOLTSourceCompiler;
  std::unique_ptr<TGlyphWindowDialogs> fGlyphWindowDialogs;
  // The masters and layers panel and its view of this window.
  TFrameLayers* FrameLayers1 = nullptr;
  std::unique_ptr<TMainLayersPanelHost> fLayersPanelHost;

  // The transform, variations, glyph properties and anchors panels.
public:
  TMainPropertyPanels* PropertyPanels() const { return fPropertyPanels.get(); }

private:
  std::unique_ptr<TMainPropertyPanels> fPropertyPanels;
  bool fCheckPasteFromClipboard = false;

  // ---- documents (main_frm_files*.cpp)
  void CreateDocumentsPart();
  void DocumentsIdle();
  bool CloseDocumentsOnClose();
  void DestroyDocuments();
  void ProcessFilesQueue();
  IFontDocumentPanel* CreateProgramFontPanel(std::unique_ptr<TTrueTypeFontManager> aDocument);
  // The first two texts of an overview's status line.
  void ChromeTabs1ActiveTabChanged(int aIndex);
  void FrameFontUpdateStatusBar(const std::string& aHint1, const std::string& aHint2);
  // aBehind: docked as the last tab without taking the front from the tab
  // shown (a collection's member that arrives while the first is in use).
  IFontDocumentPanel* DockFontDocument(std::unique_ptr<TTrueTypeFontManager> aDocument, bool aTemplate,
                                       bool aBehind = false);
  void FontPanelDestroyed(QObject* aPanel);
  void ApplicationFocusChanged(QWidget* aOld, QWidget* aNow);
  IFontDocumentPanel* PanelForFileAction() const;
  // The zoom box's list for the active kind of document (a glyph window's
  // percentages or the overview's sizes); the box keeps its text.
  void RefillZoomFactorList(bool aGlyphWindow);
  bool DockPanelDragFilter(QObject* aWatched, QEvent* aEvent);

  TFontPanelFactory fFontPanelFactory;
  TFontDocumentOperations fDocumentOperations;
  std::unique_ptr<TActiveFormInfo> fActiveFormInfo;
  std::vector<IFontDocumentPanel*> fFontPanels;
  // The frames of fFontPanels by panel object, read after a panel is gone.
  std::vector<std::pair<QObject*, IActiveFontFrame*>> fPanelFrames;
  std::vector<QPointer<QWidget>> fDockPanelsPendingClose;
  std::vector<TQueueEntry> fFilesToBeOpened;
  QTimer* tmrOpenFiles = nullptr;
  bool fWeAreOpeningAFontFile = false;
  // A close asked for while a collection was opening (done at its end).
  bool fCloseWhenOpened = false;
  // Set while a panel docks behind the tab shown.
  bool fDockBehind = false;
  bool fOpeningFontFiles = false;
  bool fDestroyingDocuments = false;
  int fTemplateCount = 0;
  std::unique_ptr<TqmcResourceGroupInline> rgTemplates;
  TNewFontDialog fNewFontDialog;
  TInstalledFontDialog fInstalledFontDialog;
  int fIgnoreControlChangeCount = 0;
  struct TActiveControlInfo {
    TTrueTypeFontManager* FontManager = nullptr;
    QPointer<QWidget> Control;
  } fActiveControlInfo;
  std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> fControlCommits;
  QWidget* fDraggedDock = nullptr;
  QMenu* miFileReopen = nullptr;
  QAction* miFileReopenClear = nullptr;
  QAction* miFileReopenProjects = nullptr;
  QAction* miFileReopenFonts = nullptr;
  std::vector<QAction*> fReopenProjectSlots;
  std::vector<QAction*> fReopenFontSlots;
  std::string fCaptionBase;
  QMetaObject::Connection fFocusConnection;

  // ---- document and panel services (main_frm_document_services.cpp): what
  // the documents and panels ask of the window for the active document.
public:
  // The active document moves to the master, or to the named instance's
  // location (a master's layer when one lies there exactly).
  void SetMaster(TFontMaster* aMaster);
  void SetVarInstance(const TVarInstance& aInstance);
  // The overview's layer change and the coordinates panel's location change.
  void LayerChange(TBaseLayer* aLayer);
  void CoordinatesChange(const TVarCoordinates& aCoordinates);
  // Next and previous master of the masters and layers panel.
  void ChangeLayer(TLayerChange aLayerChange);
  void SelectGlyph(int32_t aGlyphIndex);
  void InvalidateActiveFont();
  void UpdateActiveGlyphForms();
  void UpdateAllGlyphForms();
  // Paste and file imports of the active document, with control changes
  // ignored meanwhile.
  void FrameFontPaste() override;
  bool FrameFontImportFromFiles(const std::vector<int32_t>& aGlyphIndexes, const std::vector<std::string>& aFileNames);
  void FrameGlyphPaste();
  // The glyph properties panel's requests: a name from the code points (or
  // the glyph index), a code point from the name. The texts are the panel's
  // name and code-point boxes; the code-point request answers false when it
  // asks the panel to clear its code-point box.
  void FramePropertiesGenerateName(const std::string& aNameText, const std::string& aCodePointsText);
  bool FramePropertiesGenerateCodePoint(const std::string& aNameText);
  // The overview's colour commands and its glyph properties item.
  void SetDrawModeToColorIfAvailable() override;
  void ShowGlyphPropertiesPanel() override;
  bool GlyphPropertiesPanelVisible() const override;

private:
  void ConnectDocumentServices();
  // The naming, character and new-font dialogs (main_frm_naming_dialogs.cpp).
  void ConnectNamingDialogs();
  void DisconnectNamingDialogs();
  // The screen density the layers panel's columns were last scaled for.
  int fLastLogicalDpi = 96;

  // ---- glyph windows (main_frm_glyph_windows.cpp): the overviews open them
  // through the window. Each open document has one editing-commands object,
  // made at its first glyph window and kept until its overview is gone.
public:
  IGlyphEditCommands& GlyphEditCommands(TTrueTypeFontManager& aDocument) override;
  // Shapes a window's text run with the preview panel's script, language
  // and alternate; one per document, kept as its editing commands are.
  IControllerFontActions& GlyphWindowFontActions(TTrueTypeFontManager& aDocument) override;
  // The glyph window's tab at (place of aParentTab) + aIndex + 1, made the
  // current one; its caption follows the window's title, and it goes with
  // the window. Its close button closes the window after the current event.
  TChromeTab* InsertGlyphTab(TDockPanelGlyph& aPanel, TChromeTab* aParentTab, int32_t aIndex) override;

  // Frees the glyph windows of the overview while it is whole (its panel
  // is about to go).
  static void CloseGlyphWindowsOf(TDockPanelFont& aPanel);
  // The window starts becoming the active document; the posted step ends it.
  void ActivateGlyphWindow(TFrameGlyph& aFrame) override;
  // The active-document record and the commands forget the window.
  void GlyphWindowClosed(TFrameGlyph& aFrame) override;
  // The active glyph window, or null (also while an overview is active).
  TFrameGlyph* ActiveGlyphWindow() const;
  // The window's paste inside the bracket that ignores control changes.
  void FrameGlyphPaste(TFrameGlyph& aFrame);

private:
  void GlyphTabCloseRequested(int aIndex);
  // The Glyph menu, the glyph and alignment toolbars, the drawing tools,
  // selection modes, navigation and zoom on the active glyph window
  // (main_frm_actions_glyph.cpp).
  void ConnectGlyphWindowActions();
  // The active glyph window as the commands reach it; made again for another.
  IActionDocument* GlyphActionDocument(TFrameGlyph& aFrame);
  // The tool buttons show the active glyph window's tool.
  void ResetDrawingToolButtons();
  void DoGlyphZoom(bool aZoomIn, bool aForce);
  // The glyph-window commands are disabled while no glyph window is active.
  void RestrictGlyphWindowCommands(TMenuState& aState) const;
  // The zoom button that last picked the zoom tool.
  QAction* fGlyphZoomButton = nullptr;
  std::unique_ptr<IActionDocument> fGlyphDocument;
  const TFrameGlyph* fGlyphDocumentFrame = nullptr;
  struct TDocumentGlyphLinks {
    TTrueTypeFontManager* Document = nullptr;
    std::unique_ptr<TDocumentGlyphEditCommands> Commands;
    std::unique_ptr<IControllerFontActions> FontActions;
  };
  // The document's entry, made at first use; entries of documents whose
  // overview is gone are dropped first.
  TDocumentGlyphLinks& GlyphLinksOf(TTrueTypeFontManager& aDocument);
  std::vector<TDocumentGlyphLinks> fGlyphLinks;

  // ---- Tools and Help commands, the outside programs and the about and
  // welcome dialogs (main_frm_tools_help.cpp)
public:
  // The options, externals and collection dialogs as the Tools commands
  // reach them. A dialog that is not set answers "Not available yet.".
  struct TToolsDialogs {
    // aPage < 0: the dialog chooses its page.
    std::function<void(int aPage)> ShowOptions;
    // True when the user confirmed (the settings were written).
    std::function<bool()> ConfigureExternals;
    // aFileName may be empty.
    std::function<void(const std::string& aFileName)> ExtractFromCollection;
  };
  void SetToolsDialogs(TToolsDialogs aDialogs) { fToolsDialogs = std::move(aDialogs); }
  void ShowOptions(int aPage);
  void ExtractFromCollection(const std::string& aFileName);
  // Opens a file or program with the desktop; a missing file is reported.
  void LaunchExternalFile(const std::string& aFileName);
  // Starts the n-th (1 to 3) user-configured program.
  void LaunchCustomExternal(int aIndex);
  // The custom items are visible when their location is set, captioned with
  // their titles.
  void UpdateExternalsMenu();
  // The welcome dialog, modeless, freed when closed.
  void ShowWelcomeDialog();

private:
  void ConnectToolsHelpActions();
  TToolsDialogs fToolsDialogs;

  // ---- the palette panel (main_frm_palette_panel.cpp)
public:
  TFramePalette* FramePalette() const { return FramePalette1; }
  // The panel reads the active document again.
  void UpdatePalettePanel();
  // A colour slider or spin box of the panel changed.
  void FramePalette1trbRedChange(QObject* aSender);
  // The user picked an entry: a glyph window in colour edit mode takes the
  // paint bucket.
  void PaletteColorIndexChanged(int32_t aNewIndex);

private:
  void InstallPalettePanel();
  TFramePalette* FramePalette1 = nullptr;

  // ---- the validation panel (main_frm_validation_panel.cpp)
public:
  TFrameValidation* FrameValidation() const { return FrameValidation1; }

private:
  void InstallValidationPanel();
  TFrameValidation* FrameValidation1 = nullptr;
  std::unique_ptr<TMainValidationPanel> fValidationPanel;

  // ---- the preview panel (main_frm_preview.cpp)
public:
  TPreviewPanel* PreviewPanel() const { return fPreview; }
  // UpdatePreview when instances are shown or the changes touch the font,
  // a glyph, the coordinates or the masters; never re-entered.
  void UpdatePreviewIfNeeded(TModelChanges aModelChanges);
  // Shapes, lays out and draws the preview text; lists the glyph names.
  void UpdatePreview();
  // With mcAny or mcFontProperties: the script, language and feature
  // choices from the active font, or the panel disabled and emptied.
  void UpdatePreviewScripts(TModelChanges aModelChanges);
  void FillPreviewScripts(TOpenTypeFeatureSet* aFeatureSet);
  void FillPreviewLanguages(TOpenTypeFeatureSet* aFeatureSet);
  void FillPreviewFeatures(TOpenTypeFeatureSet* aFeatureSet);
  TScriptLanguageInfo GetScriptLanguageInfo(TOpenTypeFeatureSet& aFeatureSet) const;
  // The overview's preview text: appended or replacing; shows the panel.
  void SetPreviewText(const std::string& aText, bool aAppend);
  void SavePreviewText();
  // The run after it was filled and prepared, before shaping (tests make
  // the shaping fail here).
  std::function<void(TGlyphRun& aRun)> PreviewShapingHook;

private:
  void InstallPreviewPanel();
  // The preview panel's list of texts from the reference data's texts; the
  // typed text stays.
  void RefillPreviewTexts();
  TTrueTypeFontManager* PreviewDocument() const;
  TFrameFont* PreviewOverview() const;
  std::string PreviewFeatureHint(const TOpenTypeFeature& aFeature) const;
  void PreviewFeatureChecked();
  void PreviewFeaturePresetChosen(int aIndex);
  bool PreviewWheel(QWheelEvent& aEvent);
  void PreviewMouseDown(QMouseEvent& aEvent);
  void PreviewMouseMove(QMouseEvent& aEvent);
  std::string PreviewInputAsText();
  TPreviewPanel* fPreview = nullptr;
  bool fInUpdatePreview = false;
  bool fFillingPreview = false;
  // The interpolated layers of the instances shown, kept with the run.
  std::vector<std::unique_ptr<TBaseLayerInstance>> fPreviewLayers;
  // The preview's choices go to the settings when the window closes.
  void StorePreviewSettings();

  // ---- toolbars, panels, themes and the status bar (main_frm_toolbars.cpp)
public:
  void ToggleToolbar(QWidget& aBar);
  // Opens a closed panel (or, with aForce, an open one again), brought into
  // view first; closes an open one.
  void TogglePanel(QDockWidget& aPanel, bool aForce);
  // Open: docked, floating or as a tab.
  bool PanelVisible(const QDockWidget& aPanel) const;
  // A floating panel comes back onto its monitor's work area.
  void BringPanelIntoView(QDockWidget& aPanel);
  // Docked toolbars move only while the lock is off.
  void ApplyToolbarLock();
  // The theme of the settings, then the style colours.
  void ApplyTheme();
  void ApplyStyleColors();
  void SubmenuPopupToolbars();
  void SubmenuPopupPanels();
  // The status bar's fields for its width (run on every resize).
  void LayoutStatusBar();
  // The desktop's settings change: "ImmersiveColorSet" re-applies the theme.
  void SettingChangeMessage(const QString& aText);
  // The dock style of the theme ("VS2012", "VS2012Dark", "VCLStyle").
  const std::string& DockStyleName() const { return fDockStyleName; }
  // The progress bar's state: "normal", "paused" or "error".
  QString ProgressState() const;
  void ProgressBegun();
  void ProgressPosition(int32_t aPercent);
  void ProgressEnded();
  void ProgressStateChange(TApplicationProgressState aState);
  // The docks' popup menu: "Toolbars" and "Panels".
  QMenu* createPopupMenu() override;

private:
  void ConnectFrameActions();
  // After a layout was loaded: oversized and lost floating panels.
  void GuardDockSitesAfterLoad();
  std::unique_ptr<IApplicationProcessListener> fProgressListener;
  std::string fDockStyleName = "VS2012";
  bool fStatusBarStretched = false;
};

// Puts aPanel into aDock inside a scroll area, so the dock can be smaller
// than the panel (main_frm_palette_panel.cpp).
void PlaceInDockScroller(QDockWidget& aDock, QWidget& aPanel);

// The program's main window; null before it is made and after it is gone.
extern TMainFormVellumcraft* MainFormVellumcraft;

}  // namespace vc
