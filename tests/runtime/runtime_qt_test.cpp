// The Qt side of the runtime: synchronised calls drained by the event loop,
// and exceptions escaping event handlers turned into error reports.

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "runtime/qt/utils_exceptionhandler_qt.h"
#include "runtime/threading_threadex.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime_test_support.h"

namespace vc {
namespace {

// A worker that makes five synchronised calls and then raises a flag. fDone is set after the fifth
// Synchronize has come back, so a test that sees it true can expect fCalls to be 5. Both members
// are atomic because the main thread reads them while the worker may still run.
class TSyncingThread : public TThreadEx {
public:
  TSyncingThread() : TThreadEx("TSyncingThread", true, false) {}
  // Ends the thread here, because fCalls and fDone are already gone by the time the base
  // destructor runs, and Execute uses both.
  ~TSyncingThread() override { DestroyThread(); }
  std::atomic<int> fCalls{0};
  std::atomic<bool> fDone{false};

protected:
  void Execute() override {
    for (int i = 0; i < 5; ++i) Synchronize([this] { ++fCalls; }, "Count");
    fDone = true;
  }
};

// Raises from its event handler.
class TThrowingObject : public QObject {
public:
  // Throws for QEvent::User alone; other events take QObject's normal path.
  bool event(QEvent* aEvent) override {
    if (aEvent->type() == QEvent::User) throw EWriteException("handler failed");
    return QObject::event(aEvent);
  }
};

TEST(RuntimeQt, EventLoopRunsSynchronizedCalls) {
  int argc = 1;
  char name[] = "vc_test_runtime";
  // Qt's application object goes on referring to argc and argv, so they are declared before app
  // and outlive it.
  char* argv[] = {name, nullptr};
  TApplicationEx app(argc, argv);
  TSyncingThread thread;
  thread.Start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (thread.fDone) loop.quit();
  });
  poll.start(5);
  // A time limit of 20 seconds: a worker that stalls fails the fDone check below instead of
  // keeping the loop running.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(thread.fDone);
  EXPECT_EQ(thread.fCalls, 5);
  EXPECT_TRUE(thread.WaitFor());
}

TEST(RuntimeQt, ExceptionInAnEventHandlerBecomesAReport) {
  int argc = 1;
  char name[] = "vc_test_runtime";
  char* argv[] = {name, nullptr};
  TApplicationEx app(argc, argv);
  test::TTempFolder folder;
  TReportEnvironment env = TExceptionHandler::SystemEnvironment();
  env.ErrorFolder = folder.Path();
  env.BuildDate = TClock::Now();
  TExceptionHandler::ResetForTesting();
  TExceptionHandler::SetEnvironment(env);
  std::string shown;
  TExceptionHandlerHooks hooks = TExceptionHandler::GetHooks();
  hooks.ShowException = [&](const std::string& aMessage) { shown = aMessage; };
  TExceptionHandler::SetHooks(hooks);

  TThrowingObject object;
  QEvent event(QEvent::User);
  // The exception must not come out of sendEvent; the event counts as not handled, hence false.
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
  EXPECT_EQ(shown, "handler failed");
  // An ASSERT, because Files()[0] below needs an entry to exist.
  ASSERT_EQ(folder.Files().size(), 1u);
  const std::string report = test::ReadFile(folder.Path() + folder.Files()[0]);
  EXPECT_NE(report.find("Source       : 4\r\n"), std::string::npos);
  EXPECT_NE(report.find("Message:\r\nException EWriteException\r\nhandler failed at address 00000000\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("State        : Running\r\n"), std::string::npos);
  EXPECT_NE(report.find("Monitors     : 1\r\nDisplay 0: [Primary]\r\n"), std::string::npos);
  // The environment is static state and still names a folder that is deleted when this test ends,
  // so the system one is put back.
  TExceptionHandler::SetEnvironment(TExceptionHandler::SystemEnvironment());
}

}  // namespace
}  // namespace vc
