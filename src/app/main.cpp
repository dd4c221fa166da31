// The program vellumcraft: start-up and shut-down of the services around the
// Qt application and its main window.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

#include "document/qt/document_ui_qt.h"
#include "runtime/qt/utils_exceptionhandler_qt.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_initializer.h"

namespace {

// Every service module of the program registers here, before Initialize.
void RegisterProgramUnits() { vc::RegisterRuntimeUnits(); }

void PrintLine(const QString& aText) {
  std::fputs((aText + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterProgramUnits();
  // The application object turns exceptions escaping event handlers into
  // error reports and runs workers' synchronised calls from the event loop.
  vc::TApplicationEx app(argc, argv);
  // The application title. The display name is left unset on purpose: Qt
  // would append it to every window caption.
  QApplication::setApplicationName(QStringLiteral("Quillmark Vellumcraft"));

  // Self-check for the start-up test: with VELLUMCRAFT_PRINT_TITLES set, the
  // program prints its title and the main window's caption once the window is
  // shown, closes the window and reports the shut-down.
  const bool printTitles = qEnvironmentVariableIsSet("VELLUMCRAFT_PRINT_TITLES");

  vc::TExceptionHandler::StoreInfo("Vellumcraft", "Initialize");
  vc::TUnitInitializer::Initialize();
  int exitCode = 0;
  {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vellumcraft"));
    window.resize(1024, 768);
    // The font documents' beep, progress windows and file dialogs.
    vc::TQtDocumentUI documentUI(&window);
    window.show();
    if (printTitles)
      QTimer::singleShot(0, &window, [&window] {
        PrintLine(QStringLiteral("title: ") + QApplication::applicationDisplayName());
        PrintLine(QStringLiteral("caption: ") + window.windowTitle());
        PrintLine(QStringLiteral("visible: ") + (window.isVisible() ? QStringLiteral("yes") : QStringLiteral("no")));
        window.close();
      });
    exitCode = QApplication::exec();
  }
  vc::TUnitInitializer::Finalize();
  vc::TExceptionHandler::StoreInfo("Vellumcraft", "Done");
  if (printTitles)
    PrintLine(vc::TUnitInitializer::GetState() == vc::TUnitInitializerState::isFinalized
                  ? QStringLiteral("shutdown: finalized")
                  : QStringLiteral("shutdown: not finalized"));
  return exitCode;
}
