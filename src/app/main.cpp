// The program vellumcraft: start-up and shut-down of the services around the
// Qt application and its main window.

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/forms_splash.h"
#include "app/media/dm_media.h"
#include "app/ipc_multiinstance.h"
#include "app/main_frm.h"
#include "app/module_commandlineargs.h"
#include "app/shell_helpers.h"
#include "app/threading_synchronisation.h"
#include "dialogs/qt/wide_warning_frm.h"
#include "document/qt/document_ui_qt.h"
#include "export/font_export_thread.h"
#include "runtime/application_settings.h"
#include "runtime/qt/utils_exceptionhandler_qt.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_initializer.h"
#include "tools/qt/convert_bitmap_to_contours_frm.h"
#include "tools/tools_initializer.h"

#include "app/global_datamodule.h"

#include "app/qm_utils_exception_uploader.h"

namespace {

// Every service module of the program registers here, before Initialize.
void RegisterProgramUnits() {
  vc::RegisterRuntimeUnits();
  vc::ToolsInitializer(vc::TInitializerEvent::ieRegister);

  // The error-report uploader stops with the other services.
  vc::ExceptionUploaderInitializer(vc::TInitializerEvent::ieRegister);
}

// The program's answers to questions the engine and the tools ask: the
// small-image hint of the bitmap import and the support forum a failed
// hinting run offers.
void InstallProgramHooks() {
  vc::SetImportSmallImageWarning([](QWidget* aOwner, const std::string& aTitle, const std::string& aMessage) {
    return vc::ShowWideWarning(aOwner, aTitle, aMessage, false).ShowAgain;
  });
  vc::TAbstractFontExportThread::SetOpenForumFunction([] { vc::OpenMakerWebPage(7); });
}

// For the start-up tests: with VELLUMCRAFT_QUIT_FILE set, the main window is
// closed as soon as that file exists.
void WatchQuitFile(QWidget& aWindow) {
  const QString path = qEnvironmentVariable("VELLUMCRAFT_QUIT_FILE");
  if (path.isEmpty()) return;
  auto* timer = new QTimer(&aWindow);
  QObject::connect(timer, &QTimer::timeout, &aWindow, [&aWindow, path] {
    if (QFile::exists(path)) aWindow.close();
  });
  timer->start(50);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterProgramUnits();
  // The application object turns exceptions escaping event handlers into
  // error reports and runs workers' synchronised calls from the event loop.
  vc::TApplicationEx app(argc, argv);
  std::vector<std::string> args;
  for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
  vc::TCommandLineArgsProcessor::SetProgramArguments(args);

  vc::StoreProgramState("Initialize");
  vc::TUnitInitializer::Initialize();
  InstallProgramHooks();

  bool startUp = true;
  bool failed = false;
  std::unique_ptr<vc::TAppSettings> settings;
  vc::TStartupModules modules;
  vc::TMainFormVellumcraft* mainForm = nullptr;
  // The font documents' beep, progress windows and file dialogs, owned by
  // the main window; it outlives the window's documents.
  std::unique_ptr<vc::TQtDocumentUI> documentUI;
  std::unique_ptr<vc::TNamedMutex> mutex;
  std::unique_ptr<vc::TMultiInstanceHandler> instances;
  // The themes, the reset question of Ctrl at start and the translation.
  std::unique_ptr<vc::TdmMedia> media;
  try {
    mutex = std::make_unique<vc::TNamedMutex>("QMVellumcraft16");
    instances = std::make_unique<vc::TMultiInstanceHandler>("TMainFormVellumcraft");
    // A later instance with arguments hands them to the primary one and ends.
    if (!args.empty() && !instances->PrimaryInstance()) {
      vc::ProgramTrace("handover: asking");
      startUp = !instances->SendArgsToPrimaryInstance();
      vc::ProgramTrace(startUp ? "handover: not accepted" : "handover: accepted");
    }
  } catch (const std::exception& e) {
    vc::TExceptionHandler::HandleApplicationException(e);
  }
  try {
    // The application title. The display name is left unset on purpose: Qt
    // would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("Quillmark Vellumcraft"));
    if (startUp) {
      // The program's default font: the system's message font.
      QFont font;
      vc::AssignSystemFont(font);
      QApplication::setFont(font);
      settings = std::make_unique<vc::TAppSettings>();
      settings->LoadFromFile();
      media = std::make_unique<vc::TdmMedia>(*settings);
      startUp = vc::TSplashFormVellumcraft::Execute(modules, &failed);
    }
    if (startUp) {
      mainForm = new vc::TMainFormVellumcraft(*settings);
      documentUI = std::make_unique<vc::TQtDocumentUI>(mainForm);
      if (instances) instances->SetMainWindow();
      WatchQuitFile(*mainForm);

      // The main window's progress on the taskbar button, while it runs.
      if (modules.Global) vc::TApplicationProgressManager::AddListener(modules.Global.get());

      mainForm->show();
      QApplication::exec();

      if (modules.Global) vc::TApplicationProgressManager::RemoveListener(modules.Global.get());
    }
  } catch (const std::exception& e) {
    vc::TExceptionHandler::HandleApplicationException(e);
    failed = true;
  }
  instances.reset();
  mutex.reset();
  // Without a main window nobody else runs the finalisers.
  if (!mainForm && vc::TUnitInitializer::GetState() == vc::TUnitInitializerState::isInitialized)
    vc::TUnitInitializer::Finalize();
  vc::StoreProgramState("Done");
  // The main window's destruction writes the settings, ends the run and runs
  // the finalisers.
  delete mainForm;
  documentUI.reset();
  return failed ? 1 : 0;
}
