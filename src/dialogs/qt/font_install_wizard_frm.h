#pragma once
// "Font Installation Wizard": installs the edited font for the current
// user. The Start page names the font and the file it gets in the user's
// font folder ($XDG_DATA_HOME/fonts) and says whether a font of that name
// is installed there already; Finish exports the font into a private
// temporary folder on a worker, copies the file into the font folder under
// a temporary name and renames it over the final one (so a failed attempt
// leaves an earlier font working), refreshes fontconfig's cache of the
// folder and the catalogue of installed fonts, and shows "Enjoy!" in the
// new font.
//
// Caller order: create, Initialize, exec(). Closing while the export runs
// asks the worker to stop ("Cancelling...") and the wizard closes once it
// has stopped.

#include <memory>
#include <string>

#include "runtime/gui_applicationprogress.h"
#include "runtime/qt/vcl_forms_qmbase.h"
#include "runtime/threading_progressthread.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTemporaryDir;
class QTimer;

namespace vc {

class TFontContainer;
class TTrueTypeFontExportThread;
class TVellumcraftProject;

enum class TInstallStep { isStart, isPreparing, isExporting, isAbortExport, isInstalling, isAborted, isFailed, isSuccess };

// Runs fc-cache on aFolder (argument vector, no shell, 30 seconds at most);
// raises Exception with fc-cache's message when it cannot start, times out
// or exits with a failure.
void RefreshFontCache(const std::string& aFolder);

class TFontInstallWizardForm : public TQMBaseDialog, public IApplicationProcessListener {
public:
  TFontInstallWizardForm(QWidget* aOwner, TVellumcraftProject& aProject);
  ~TFontInstallWizardForm() override;

  // Shows the Start page.
  void Initialize();

  TInstallStep Step() const { return fStep; }
  const std::string& FontRegistryName() const { return fFontRegistryName; }
  const std::string& InstallFontLocation() const { return fInstallFontLocation; }
  bool AlreadyInstalled() const { return fAlreadyInstalled; }

  QStackedWidget* pcPages;
  QWidget* tsStart;
  QWidget* tsReady;
  QWidget* tsProgress;
  QWidget* tsFinished;
  QLabel* lblStartText;
  QLabel* lblStartHint;
  QLabel* lblReadyText;
  QLabel* lblReadyHint;
  QLabel* lblProgressText;
  QLabel* lblStatus;
  QProgressBar* pbProgress;
  QLabel* lblError;
  QLabel* lblFinishedText;
  QLabel* lblEnjoy;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // IApplicationProcessListener
  void ProgressBegin(TObjectEx* aSender) override;
  void ProgressEnd(TObjectEx* aSender) override;
  void ProgressChanged(TObjectEx* aSender, const std::string& aAction, int32_t aProgress) override;
  void ProgressStateChanged(TObjectEx* aSender, TApplicationProgressState aState) override;

protected:
  void reject() override;
  void closeEvent(QCloseEvent* aEvent) override;

private:
  void ShowStart();
  void ComputeNames();
  void ComputeLocations();
  void NextClick();
  void BackClick();
  void StartExport();
  void ExportFinished(TProgressThreadState aState, const std::string& aText);
  void Install();
  void ShowFinished();
  void Fail(const std::string& aStatus, const std::string& aError);
  // False (and the export asked to stop) while the export runs.
  bool CanClose();

  TVellumcraftProject& fProject;
  TFontContainer& fFontContainer;
  TApplicationProgress* fApplicationProgress;
  bool fAlreadyInstalled = false;
  bool fIsCFFBased = false;
  std::string fFontRegistryName;
  std::string fFontFilename;
  std::string fCurrentFontLocation;
  std::string fInstallFontLocation;
  std::string fExportFontLocation;
  std::unique_ptr<QTemporaryDir> fExportFolder;
  std::unique_ptr<TTrueTypeFontExportThread> fExportThread;
  QTimer* fAbortWatch;
  TInstallStep fStep = TInstallStep::isStart;
};

// Installs the document slot that opens the wizard over aOwner; the slot
// empties with aOwner.
void InstallFontInstallWizardForm(QWidget* aOwner);

}  // namespace vc
