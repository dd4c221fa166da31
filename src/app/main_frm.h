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

#include <functional>
#include <memory>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QDockWidget;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class QTabBar;

namespace vc {

class TAppSettings;
class TDropHandler;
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
  void ScreenDpiChanged();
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
