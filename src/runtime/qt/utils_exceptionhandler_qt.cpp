/*
 * Supplies error reports with what Qt knows: the screens, the active window, the focused control
 * and whether the application is closing down. The functions go into the exception handler's hooks
 * when a TApplicationEx is constructed, and its destructor empties the hooks again. In between,
 * notify wraps event delivery and passes a std::exception that escapes it to the handler.
 */
#include "runtime/qt/utils_exceptionhandler_qt.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <exception>

#include "runtime/qt/threading_synchronize_qt.h"
#include "runtime/utils_exceptionhandler.h"

namespace vc {
namespace {

// Keeps what follows the last "::", so "vc::TOptionsForm" becomes "TOptionsForm"; the leading "T"
// stays.
std::string ClassNameOf(const QObject* aObject) {
  std::string name = aObject->metaObject()->className();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// "#.##": up to two decimals, without trailing zeros.
std::string ScaleText(double aScale) {
  // Rounding happens once, in whole hundredths: 1.25 gives 125 and prints "1.25", while 2.0 gives
  // 200, leaves no remainder and prints "2".
  const long long hundredths = std::llround(aScale * 100.0);
  std::string text = std::to_string(hundredths / 100);
  const long long frac = hundredths % 100;
  if (frac != 0) {
    // The first decimal is written even when it is zero, so 105 hundredths print as "1.05"; the
    // second is dropped when zero, so 150 print as "1.5".
    text += "." + std::to_string(frac / 10);
    if (frac % 10 != 0) text += std::to_string(frac % 10);
  }
  return text;
}

TReportLines MonitorLines() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QScreen* primary = QGuiApplication::primaryScreen();
  TReportLines lines{"Monitors     : " + std::to_string(screens.size())};
  for (qsizetype i = 0; i < screens.size(); ++i) {
    const QScreen* screen = screens[i];
    const QRect r = screen->geometry();
    lines.push_back("Display " + std::to_string(i) + (screen == primary ? ": [Primary]" : ":"));
    lines.push_back("- Left   : " + std::to_string(r.left()));
    lines.push_back("- Top    : " + std::to_string(r.top()));
    lines.push_back("- Width  : " + std::to_string(r.width()));
    lines.push_back("- Height : " + std::to_string(r.height()));
    // 96 dpi counts as scale 1, so a screen at 144 dpi prints 1.5.
    lines.push_back("- Scale  : " + ScaleText(screen->logicalDotsPerInch() / 96.0));
  }
  return lines;
}

TReportLines ActiveFormLines() {
  TReportLines lines;
  if (const QWidget* form = QApplication::activeWindow()) {
    lines.push_back("Form         : " + ClassNameOf(form) + " (" + form->objectName().toStdString() + ")");
    // The index comes from the same screen list that MonitorLines numbers, so it matches a
    // "Display" line of the report.
    if (const QScreen* screen = form->screen())
      lines.push_back("Monitor      : " + std::to_string(QGuiApplication::screens().indexOf(screen)));
  }
  // Looked up apart from the window: either can be missing, and with neither the result has no
  // lines.
  if (const QWidget* control = QApplication::focusWidget())
    lines.push_back("Control      : " + ClassNameOf(control) + " (" + control->objectName().toStdString() + ")");
  return lines;
}

std::string ApplicationState() {
  if (!QCoreApplication::instance()) return std::string();
  return QCoreApplication::closingDown() ? "Terminated" : "Running";
}

void ShowErrorBox(const std::string& aMessage) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                        QString::fromStdString(aMessage));
}

}  // namespace

void InstallQtExceptionHandlerHooks() {
  // Starts from the hooks in place, so the ones not assigned here are kept.
  TExceptionHandlerHooks hooks = TExceptionHandler::GetHooks();
  hooks.ApplicationState = &ApplicationState;
  hooks.Monitors = &MonitorLines;
  hooks.ActiveForm = &ActiveFormLines;
  // The translated dialogs replace the plain message box when they are set up.
  if (!hooks.ShowMessage) hooks.ShowMessage = &ShowErrorBox;
  if (!hooks.ShowException) hooks.ShowException = &ShowErrorBox;
  TExceptionHandler::SetHooks(std::move(hooks));
}

TApplicationEx::TApplicationEx(int& argc, char** argv) : QApplication(argc, argv) {
  // Both calls need the QApplication base to be complete: the second posts a first check to the
  // instance at once.
  InstallQtExceptionHandlerHooks();
  InstallQtMainThreadSynchronizer();
}

TApplicationEx::~TApplicationEx() {
  UninstallQtMainThreadSynchronizer();
  // The hooks reach into this application object.
  TExceptionHandler::SetHooks(TExceptionHandlerHooks{});
}

bool TApplicationEx::notify(QObject* aReceiver, QEvent* aEvent) {
  try {
    return QApplication::notify(aReceiver, aEvent);
  } catch (const std::exception& e) {
    TExceptionHandler::HandleApplicationException(e);
  }
  // Reached only after an exception; the receiver gave no answer, so the event is reported as not
  // handled.
  return false;
}

}  // namespace vc
