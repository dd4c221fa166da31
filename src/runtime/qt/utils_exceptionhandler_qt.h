#pragma once
// The Qt side of the exception handler: what error reports print about the
// monitors, the active window and the application, the message boxes, and
// an application object whose event delivery hands escaped exceptions to the
// handler.

#include <QApplication>

namespace vc {

// Fills the exception handler's user-interface hooks (monitors, active form,
// application state, message boxes). Main thread, application in place.
void InstallQtExceptionHandlerHooks();

// The application object of the program: exceptions that escape an event
// handler become error reports (source 4) instead of ending the program.
// Creating it also installs the hooks above and the synchronised-call
// dispatch of the event loop.
class TApplicationEx : public QApplication {
  Q_OBJECT

public:
  TApplicationEx(int& argc, char** argv);
  ~TApplicationEx() override;

  bool notify(QObject* aReceiver, QEvent* aEvent) override;
};

}  // namespace vc
