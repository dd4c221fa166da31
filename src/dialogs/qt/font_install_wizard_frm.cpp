#include "dialogs/qt/font_install_wizard_frm.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "dialogs/installed_fonts.h"
#include "dialogs/qt/dialog_buttons.h"
#include "document/document_forms.h"
#include "export/font_export_thread.h"
#include "fontdata/font_data_types.h"
#include "fontdata/fontconfig_files.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "platform/file_io.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "variation/var_instances.h"

namespace vc {

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

const char* const kStartIntro =
    "In order to use your font, you need to install it. Installing a font makes the font available to all "
    "applications (including but not limited to most word processing, spreadsheets, desktop publishing and "
    "graphic design programs like Microsoft Word, Adobe Illustrator, etc.) on your computer.\r\n\r\n";
const char* const kStartReplace =
    "A font named '%s' is already installed and will be replaced with this font. After completing this wizard, "
    "the font file will be installed and located at:";
const char* const kStartNew = "After completing this wizard, the font named '%s' will be installed and located at:";
const char* const kReadyText =
    "The wizard is ready to install the font.\r\n\r\nIf you are trying to install a font that is already being "
    "used by another process or you encounter other problems related to installing a font, try one or more of "
    "these options:\r\n\r\n- Use Shelfkeeper to uninstall the previous version\r\n- Remove the previous version "
    "through Windows Fonts folder\r\n- Close all applications that use the specific font file\r\n- Restart "
    "Windows\r\n- Change the font name (see the user manual)";
const char* const kPreparing = "Preparing font for installation...";
const char* const kInstallFailed = "Could not complete font installation:\r\n";

// Shown as the labels' text: a line break of the texts is CR LF.
QString Shown(const std::string& aText) { return Q(aText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The picture: a letter on a sheet going into a folder.
QPixmap InstallPicture(const QPalette& aPalette, int aWidth, int aHeight) {
  QPixmap picture = WizardBand(aPalette, aWidth, aHeight);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 220), 2));
  p.setBrush(QColor(255, 255, 255, 90));
  const QRectF sheet(aWidth * 0.25, aHeight * 0.18, aWidth * 0.5, aWidth * 0.62);
  p.drawRoundedRect(sheet, 4, 4);
  QFont font = p.font();
  font.setPixelSize(int(sheet.height() * 0.6));
  font.setBold(true);
  p.setFont(font);
  p.drawText(sheet, Qt::AlignCenter, QStringLiteral("A"));
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawRoundedRect(QRectF(aWidth * 0.15, sheet.bottom() + aWidth * 0.1, aWidth * 0.7, aWidth * 0.35), 4, 4);
  return picture;
}

QLabel* PageLabel(const char* aName, const QString& aText, QWidget* aPage) {
  auto* label = new QLabel(aText, aPage);
  label->setObjectName(QString::fromLatin1(aName));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// aPath, or aPath with "_0", "_1", ... before its extension: the first that
// names no file.
std::string MakeUnique(const std::string& aPath) {
  const fs::path path(aPath);
  const std::string base = (path.parent_path() / path.stem()).string();
  const std::string ext = path.extension().string();
  std::error_code ec;
  for (int n = 0;; ++n) {
    const std::string candidate = base + "_" + std::to_string(n) + ext;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

std::string SamePath(const std::string& aPath) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(aPath, ec);
  return ec ? aPath : canonical.string();
}

// Writes aSource's bytes to aTarget through a temporary file in aTarget's
// folder renamed over it (readable by everyone, as fonts are); raises on
// failure.
void ReplaceFile(const std::string& aSource, const std::string& aTarget) {
  std::string bytes;
  if (!platform::ReadFileBytes(aSource, bytes)) throw Exception("Cannot read " + aSource + ".");
  std::string error;
  if (!platform::WriteFileAtomic(aTarget, bytes, 0644, &error)) throw Exception("Cannot write " + aTarget + ": " + error);
}

}  // namespace

void RefreshFontCache(const std::string& aFolder) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("fc-cache"), {Q(aFolder)});
  if (!process.waitForStarted(30000)) throw Exception("fc-cache: " + process.errorString().toStdString());
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(1000);
    throw Exception("fc-cache did not finish within 30 seconds.");
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const std::string output = QString::fromLocal8Bit(process.readAll()).trimmed().toStdString();
    throw Exception("fc-cache failed (exit code " + std::to_string(process.exitCode()) + ")" +
                    (output.empty() ? std::string(".") : ": " + output));
  }
}

// ---- the wizard ----------------------------------------------------------------------------

TFontInstallWizardForm::TFontInstallWizardForm(QWidget* aOwner, TVellumcraftProject& aProject)
    : TQMBaseDialog(aOwner),
      fProject(aProject),
      fFontContainer(*aProject.FontContainer()),
      fApplicationProgress(TApplicationProgressManager::Instance()) {
  setObjectName(QStringLiteral("FontInstallWizardForm"));
  setWindowTitle(QStringLiteral("Font Installation Wizard"));
  ApplySystemFont(*this, 0);
  const int ppi = logicalDpiY();

  pcPages = new QStackedWidget(this);
  pcPages->setObjectName(QStringLiteral("pcPages"));
  const auto page = [this](const char* aName) {
    auto* widget = new QWidget(pcPages);
    widget->setObjectName(QString::fromLatin1(aName));
    pcPages->addWidget(widget);
    return widget;
  };
  const QString hint = QStringLiteral("Click Next to continue, or click Cancel to exit.");
  tsStart = page("tsStart");
  {
    lblStartText = PageLabel("lblStartText", QString(), tsStart);
    lblStartHint = PageLabel("lblStartHint", hint, tsStart);
    auto* layout = new QVBoxLayout(tsStart);
    layout->addWidget(lblStartText);
    layout->addStretch(1);
    layout->addWidget(lblStartHint);
    layout->setContentsMargins(0, 0, 0, 4);
  }
  tsReady = page("tsReady");
  {
    lblReadyText = PageLabel("lblReadyText", Shown(kReadyText), tsReady);
    lblReadyHint = PageLabel(
        "lblReadyHint",
        QStringLiteral("Click Finish to complete the installation, or click Back if you want to review any settings."),
        tsReady);
    auto* layout = new QVBoxLayout(tsReady);
    layout->addWidget(lblReadyText);
    layout->addStretch(1);
    layout->addWidget(lblReadyHint);
    layout->setContentsMargins(0, 0, 0, 4);
  }
  tsProgress = page("tsProgress");
  {
    lblProgressText = PageLabel("lblProgressText", QStringLiteral("Please wait while the font is being installed."),
                                tsProgress);
    lblStatus = PageLabel("lblStatus", Q(kPreparing), tsProgress);
    pbProgress = new QProgressBar(tsProgress);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    lblError = PageLabel("lblError", QString(), tsProgress);
    auto* layout = new QVBoxLayout(tsProgress);
    layout->addWidget(lblProgressText);
    layout->addSpacing(ScaleFromScreenPPI(12, ppi));
    layout->addWidget(lblStatus);
    layout->addWidget(pbProgress);
    layout->addWidget(lblError);
    layout->addStretch(1);
  }
  tsFinished = page("tsFinished");
  {
    lblFinishedText = PageLabel("lblFinishedText",
                                QStringLiteral("Your font is now ready for use! Please note that some applications "
                                               "might need to be restarted before they can \"see\" your font."),
                                tsFinished);
    lblEnjoy = new QLabel(QStringLiteral("Enjoy!"), tsFinished);
    lblEnjoy->setObjectName(QStringLiteral("lblEnjoy"));
    lblEnjoy->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(tsFinished);
    layout->addWidget(lblFinishedText);
    layout->addStretch(1);
    layout->addWidget(lblEnjoy);
  }

  MakeWizardFrame(*this, InstallPicture(palette(), ScaleFromScreenPPI(120, ppi), ScaleFromScreenPPI(300, ppi)),
                  pcPages, btnBack, btnNext, btnCancel, btnHelp);
  resize(ScaleFromScreenPPI(560, ppi), ScaleFromScreenPPI(360, ppi));

  // A worker ended before its work began reports nothing: the watch sees
  // it stopped.
  fAbortWatch = new QTimer(this);
  fAbortWatch->setInterval(50);
  connect(fAbortWatch, &QTimer::timeout, this, [this] {
    if (fStep == TInstallStep::isAbortExport && fExportThread && fExportThread->Finished() &&
        fExportThread->FinishedState() == TProgressThreadState::tfBusy)
      ExportFinished(TProgressThreadState::tfAbortedByUser, {});
  });

  connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  if (fApplicationProgress) fApplicationProgress->AddListener(this);
}

TFontInstallWizardForm::~TFontInstallWizardForm() {
  if (fApplicationProgress) fApplicationProgress->RemoveListener(this);
  // Closing waits for the export, so the worker has ended here.
  fExportThread.reset();
}

void TFontInstallWizardForm::Initialize() {
  fStep = TInstallStep::isPreparing;
  btnBack->hide();
  ShowStart();
}

void TFontInstallWizardForm::ComputeNames() {
  TMemIniFileEx& settings = fProject.ExportSettings();
  fIsCFFBased = settings.ReadInteger("options.ttf", "outlinefmt", 0) == 1;
  const bool variable = fFontContainer.IsVariable();
  const TVarInstance& instance = fFontContainer.GetDefaultVarInstance();
  if (settings.ReadBool("options", "autocalcnaming", true)) {
    const std::string family = Trim(fFontContainer.GlobalMetrics().fFontName.DefaultName());
    if (variable) {
      fFontRegistryName = family;
      fFontFilename = MakeFontFileName(family, {});
    } else {
      const std::string style = Trim(instance.StyleName.DefaultName());
      fFontRegistryName = family + " " + style;
      fFontFilename = MakeFontFileName(family, style);
    }
  } else {
    fFontRegistryName = instance.NameFullFontName.DefaultName();
    fFontFilename = instance.NamePostScript.DefaultName();
  }
  if (Trim(fFontRegistryName).empty()) fFontRegistryName = "Undefined";
  if (Trim(fFontFilename).empty()) fFontFilename = "Undefined";
  if (variable) fFontFilename += "-VF";
  fFontFilename += fIsCFFBased ? ".otf" : ".ttf";
}

void TFontInstallWizardForm::ComputeLocations() {
  const std::string folder = TSystemUtils::PersonalFontsFolder();
  fInstallFontLocation = (fs::path(folder) / TSystemUtils::GetValidFileName(fFontFilename)).string();
  fCurrentFontLocation = FindFontFileByName(folder, fFontRegistryName);
  fAlreadyInstalled = !fCurrentFontLocation.empty();
  std::error_code ec;
  // A font that replaces its own earlier file keeps that file's name.
  if (fs::exists(fInstallFontLocation, ec) &&
      (!fAlreadyInstalled || SamePath(fInstallFontLocation) != SamePath(fCurrentFontLocation)))
    fInstallFontLocation = MakeUnique(fInstallFontLocation);
}

void TFontInstallWizardForm::ShowStart() {
  ComputeNames();
  ComputeLocations();
  const std::string text = kStartIntro +
                           Format(fAlreadyInstalled ? kStartReplace : kStartNew, {fFontRegistryName}) + "\r\n" +
                           fInstallFontLocation;
  lblStartText->setText(Shown(text));
  pcPages->setCurrentWidget(tsStart);
  btnNext->setText(Q(TranslateSnippet(GlobalTextNext)));
  btnNext->setEnabled(true);
}

void TFontInstallWizardForm::NextClick() {
  QWidget* current = pcPages->currentWidget();
  if (current == tsStart) {
    pcPages->setCurrentWidget(tsReady);
    btnBack->show();
    btnBack->setEnabled(true);
    btnNext->setText(Q(TranslateSnippet(GlobalTextFinish)));
    btnNext->setEnabled(true);
  } else if (current == tsReady) {
    pcPages->setCurrentWidget(tsProgress);
    btnNext->setEnabled(false);
    btnBack->setEnabled(false);
    lblError->clear();
    lblStatus->setText(Q(kPreparing));
    pbProgress->setValue(0);
    try {
      StartExport();
    } catch (const std::exception& e) {
      Fail(TranslateSnippet(GlobalTextOperationFailed), e.what());
      if (fApplicationProgress && fApplicationProgress->InProgress()) fApplicationProgress->EndProgress();
    }
  } else if (current == tsFinished) {
    accept();
  }
}

void TFontInstallWizardForm::BackClick() {
  QWidget* current = pcPages->currentWidget();
  if (current == tsReady) {
    btnBack->hide();
    ShowStart();
  } else if (current == tsProgress) {
    pcPages->setCurrentWidget(tsReady);
    btnNext->setText(Q(TranslateSnippet(GlobalTextFinish)));
    btnNext->setEnabled(true);
  }
}

void TFontInstallWizardForm::StartExport() {
  fExportThread.reset();
  fStep = TInstallStep::isExporting;
  if (fApplicationProgress) fApplicationProgress->BeginProgress();
  fExportFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vc-install-XXXXXX"));
  if (!fExportFolder->isValid())
    throw Exception("Cannot create a temporary folder: " + fExportFolder->errorString().toStdString());
  fExportFontLocation =
      (fs::path(fExportFolder->path().toStdString()) / fs::path(fInstallFontLocation).filename()).string();

  fExportThread = std::make_unique<TTrueTypeFontExportThread>(fFontContainer, &fProject.ExportSettings());
  TAbstractTTFExportOptions& options = fExportThread->Options();
  options.ExportVar = fFontContainer.IsVariable() ? TExportVar::evVariable : TExportVar::evSingleInstance;
  options.FileName = fExportFontLocation;
  fExportThread->OnProgress = [this](TObjectEx*, const std::string& aAction, int32_t aPercent) {
    if (fApplicationProgress) fApplicationProgress->SetProgress(aAction, aPercent);
  };
  fExportThread->OnFinished = [this](TObjectEx*, TProgressThreadState aState, const std::string& aText) {
    // Delivered from the worker's last step: the rest runs on the event
    // loop, where the worker may be waited for.
    QTimer::singleShot(0, this, [this, aState, aText] { ExportFinished(aState, aText); });
  };
  fExportThread->Start();
}

void TFontInstallWizardForm::ExportFinished(TProgressThreadState aState, const std::string& aText) {
  if (fStep != TInstallStep::isExporting && fStep != TInstallStep::isAbortExport) return;
  // A cancelled export ends cancelled, even when it had written the file.
  if (fStep == TInstallStep::isAbortExport) aState = TProgressThreadState::tfAbortedByUser;
  fAbortWatch->stop();
  if (fExportThread) fExportThread->WaitFor();
  switch (aState) {
    case TProgressThreadState::tfCompleted: Install(); break;
    case TProgressThreadState::tfAbortedByUser:
      fStep = TInstallStep::isAborted;
      fExportFolder.reset();
      break;
    case TProgressThreadState::tfError:
    case TProgressThreadState::tfBusy:
      fStep = TInstallStep::isFailed;
      if (fApplicationProgress) {
        fApplicationProgress->SetProgress(aText, 100);
        fApplicationProgress->SetProgressState(TApplicationProgressState::apsError);
      } else {
        lblStatus->setText(Q(aText));
      }
      fExportFolder.reset();
      btnBack->setEnabled(true);
      break;
  }
  if (fApplicationProgress && fApplicationProgress->InProgress()) fApplicationProgress->EndProgress();
  if (fStep == TInstallStep::isAborted) QDialog::reject();
}

void TFontInstallWizardForm::Install() {
  fStep = TInstallStep::isInstalling;
  if (fApplicationProgress) {
    fApplicationProgress->SetProgress("Installing Font...", 100);
    fApplicationProgress->SetProgressState(TApplicationProgressState::apsPause);
  }
  try {
    const std::string folder = TSystemUtils::PersonalFontsFolder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      fs::create_directories(folder);
      ::chmod(folder.c_str(), 0755);
    }
    fCurrentFontLocation = FindFontFileByName(folder, fFontRegistryName);
    // Until the cache knows the new file, the earlier one of that name can
    // come back.
    std::string previous;
    if (fs::exists(fInstallFontLocation, ec)) {
      previous = fExportFolder->filePath(QStringLiteral("previous")).toStdString();
      fs::copy_file(fInstallFontLocation, previous);
    }
    ReplaceFile(fExportFontLocation, fInstallFontLocation);
    try {
      RefreshFontCache(folder);
    } catch (...) {
      if (previous.empty())
        fs::remove(fInstallFontLocation, ec);
      else
        ReplaceFile(previous, fInstallFontLocation);
      throw;
    }
    if (!fCurrentFontLocation.empty() && SamePath(fCurrentFontLocation) != SamePath(fInstallFontLocation)) {
      QFile::moveToTrash(Q(fCurrentFontLocation));
      RefreshFontCache(folder);
    }
  } catch (const std::exception& e) {
    fExportFolder.reset();
    Fail(TranslateSnippet(GlobalTextOperationFailed), kInstallFailed + std::string(e.what()));
    return;
  }
  fExportFolder.reset();
  if (fApplicationProgress) {
    fApplicationProgress->SetProgress("Font successfully installed", 100);
    fApplicationProgress->SetProgressState(TApplicationProgressState::apsNormal);
  }
  fExportThread->CheckStatus();
  InstalledFonts().Update();
  ShowFinished();
}

void TFontInstallWizardForm::ShowFinished() {
  fStep = TInstallStep::isSuccess;
  pcPages->setCurrentWidget(tsFinished);
  btnBack->setEnabled(false);
  btnCancel->setEnabled(false);
  btnHelp->setEnabled(true);
  btnNext->setText(Q(TranslateSnippet(MsgDlgButtonSnippet(TMsgDlgBtn::mbClose))));
  btnNext->setEnabled(true);
  // Qt's own font list does not see new files: the program loads this one.
  QFont font = lblEnjoy->font();
  const int id = QFontDatabase::addApplicationFont(Q(fInstallFontLocation));
  const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
  font.setFamilies({families.isEmpty() ? Q(fFontRegistryName) : families.first()});
  font.setPointSize(32);
  lblEnjoy->setFont(font);
  lblEnjoy->setMinimumHeight(QFontMetrics(font).height() + 8);
  tsFinished->layout()->activate();
}

void TFontInstallWizardForm::Fail(const std::string& aStatus, const std::string& aError) {
  fStep = TInstallStep::isFailed;
  if (fApplicationProgress && fApplicationProgress->InProgress())
    fApplicationProgress->SetProgressState(TApplicationProgressState::apsError);
  else
    ProgressStateChanged(nullptr, TApplicationProgressState::apsError);
  lblStatus->setText(Q(aStatus));
  lblError->setText(Shown(aError));
  btnBack->setEnabled(true);
}

bool TFontInstallWizardForm::CanClose() {
  switch (fStep) {
    case TInstallStep::isExporting:
      fStep = TInstallStep::isAbortExport;
      fExportThread->Abort();
      fExportThread->OnProgress = nullptr;
      fExportThread->Terminate();
      lblStatus->setText(Q(TranslateSnippet(GlobalTextCancelling)));
      fAbortWatch->start();
      return false;
    case TInstallStep::isAbortExport:
    case TInstallStep::isInstalling: return false;
    default: return true;
  }
}

void TFontInstallWizardForm::reject() {
  if (CanClose()) QDialog::reject();
}

void TFontInstallWizardForm::closeEvent(QCloseEvent* aEvent) {
  if (CanClose())
    QDialog::closeEvent(aEvent);
  else
    aEvent->ignore();
}

void TFontInstallWizardForm::ProgressBegin(TObjectEx*) {
  pbProgress->setValue(0);
  ProgressStateChanged(nullptr, TApplicationProgressState::apsNormal);
}

void TFontInstallWizardForm::ProgressEnd(TObjectEx*) {}

void TFontInstallWizardForm::ProgressChanged(TObjectEx*, const std::string& aAction, int32_t aProgress) {
  lblStatus->setText(Q(aAction));
  pbProgress->setValue(aProgress);
}

void TFontInstallWizardForm::ProgressStateChanged(TObjectEx*, TApplicationProgressState aState) {
  // The bar's colour tells the state: the palette's for normal, amber when
  // paused, red for an error.
  QPalette colours = palette();
  if (aState == TApplicationProgressState::apsPause)
    colours.setColor(QPalette::Highlight, QColor(218, 165, 32));
  else if (aState == TApplicationProgressState::apsError)
    colours.setColor(QPalette::Highlight, QColor(200, 40, 40));
  pbProgress->setPalette(colours);
  pbProgress->setProperty("progressState", int(aState));
}

void InstallFontInstallWizardForm(QWidget* aOwner) {
  DocumentForms().FontInstallWizardForm =
      [aOwner](const TFontInstallWizardFormInput& aInput) -> std::optional<TFormAccepted> {
    TFontInstallWizardForm form(aOwner, aInput.Project);
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return TFormAccepted{};
  };
  QObject::connect(aOwner, &QObject::destroyed, [] { DocumentForms().FontInstallWizardForm = nullptr; });
}

}  // namespace vc
