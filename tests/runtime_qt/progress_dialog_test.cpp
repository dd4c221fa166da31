/*
 * Runs small workers under the modal progress dialog and checks what the user sees and which
 * status the caller gets after a cancel, an error and a normal end. ExecuteWithProgressDialog
 * blocks until the dialog closes, so a test that has to act on the dialog queues a timer first,
 * and the timer runs inside the dialog's event loop. The timers poll until the dialog reaches the
 * wanted state, as the worker runs on its own thread at its own pace. The fixture installs the
 * main thread synchronizer before each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "qt_test_environment.h"
#include "runtime/qt/dialogs_progress.h"
#include "runtime/qt/threading_synchronize_qt.h"

namespace vc {
namespace {

// Works until cancelled, then lingers a little before it returns.
class TPatientWorker : public TProgressThreadEx {
public:
  TPatientWorker() : TProgressThreadEx("PatientWorker", true) {}
  // Atomic because the worker's thread sets it while the main thread reads it.
  std::atomic<bool> fReturned{false};

protected:
  void DoWork() override {
    for (int i = 0; !Terminated(); ++i) {
      // The remainder keeps the percentage within 0 to 99 however long the loop runs: step 250
      // reports 50.
      UpdateProgress("Step " + std::to_string(i), i % 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Much longer than the 50 ms after which the test looks at the dialog again, so the worker is
    // still running at that moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fReturned = true;
  }
};

class TFailingWorker : public TProgressThreadEx {
public:
  TFailingWorker() : TProgressThreadEx("FailingWorker", true) {}

protected:
  void DoWork() override {
    UpdateProgress("Working", 10, true);
    // The line break inside the sentence and the one before the bracket are there for the clean-up
    // of the text: the first becomes a space, the second stays.
    throw Exception("The glyph\r\ncould not be read\n[Error E42]");
  }
};

class TQuickWorker : public TProgressThreadEx {
public:
  TQuickWorker() : TProgressThreadEx("QuickWorker", true) {}

protected:
  // Ends at 50 percent on purpose of the checks that read 50 from the bar and the title
  // afterwards.
  void DoWork() override { UpdateProgress("Half", 50, true); }
};

// Cancelled on the main thread just before the dialog starts it, so its
// thread ends without running the work method (as when Cancel comes before
// a busy machine has scheduled the worker).
class TCancelledBeforeStartWorker : public TProgressThreadEx {
public:
  TCancelledBeforeStartWorker() : TProgressThreadEx("CancelledBeforeStart", true) {}
  std::atomic<bool> fWorked{false};
  // Cancels the worker before its thread has begun, which makes the outcome independent of timing.
  void Init() override {
    Abort();
    Terminate();
  }

protected:
  void DoWork() override { fWorked = true; }
};

class ProgressDialog : public ::testing::Test {
protected:
  void SetUp() override { InstallQtMainThreadSynchronizer(); }
  void TearDown() override { UninstallQtMainThreadSynchronizer(); }
};

TEST_F(ProgressDialog, EscapeCancelsButWaitsForTheWorker) {
  TPatientWorker worker;
  // Both flags start with the value that the checks reject, so the test also fails if the timer
  // code never got to the dialog.
  bool visibleAfterEscape = false;
  bool returnedAtEscape = true;
  std::string label;
  // Escape once the worker is busy (it has reported progress).
  std::function<void()> pressEscape = [&] {
    // There is no modal widget until the dialog runs, and the label begins with "Step" only after
    // the first progress report. Until then the function queues itself again. It captures the
    // locals by reference, which holds because the test is still blocked in
    // ExecuteWithProgressDialog.
    auto* dialog = qobject_cast<TProgressDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->lblAction->text().startsWith("Step")) {
      QTimer::singleShot(10, pressEscape);
      return;
    }
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once, so the event may live on the stack and the next line reads the
    // worker's state directly after the key was handled.
    QApplication::sendEvent(dialog, &esc);
    returnedAtEscape = worker.fReturned;
    // The dialog pointer is captured by value, as it is a local of the outer function and is gone
    // when this timer fires.
    QTimer::singleShot(50, [&, dialog] {
      visibleAfterEscape = dialog->isVisible();
      label = dialog->lblAction->text().toStdString();
    });
  };
  QTimer::singleShot(10, pressEscape);
  const TActionStatus status = ExecuteWithProgressDialog(nullptr, &worker, "Patience");
  EXPECT_FALSE(returnedAtEscape);
  EXPECT_TRUE(visibleAfterEscape);
  EXPECT_EQ(label, "Cancelling...");
  EXPECT_TRUE(worker.fReturned);
  EXPECT_EQ(worker.FinishedState(), TProgressThreadState::tfAbortedByUser);
  EXPECT_EQ(status.fResult, TActionResult::arCancelled);
}

TEST_F(ProgressDialog, WorkerCancelledBeforeItsWorkBeganClosesAsCancelled) {
  TCancelledBeforeStartWorker worker;
  const TActionStatus status = ExecuteWithProgressDialog(nullptr, &worker, "Cancelled");
  EXPECT_FALSE(worker.fWorked);
  // The state stays at tfBusy because the work method never ran. The dialog must therefore learn
  // of the cancel in some other way than from a finished state.
  EXPECT_EQ(worker.FinishedState(), TProgressThreadState::tfBusy);
  EXPECT_EQ(status.fResult, TActionResult::arCancelled);
}

TEST_F(ProgressDialog, ErrorShowsTheTextAndACloseButton) {
  TFailingWorker worker;
  std::string memo, button;
  std::function<void()> poll = [&] {
    auto* dialog = qobject_cast<TProgressDialog*>(QApplication::activeModalWidget());
    // The caption changes to "&Close" when the error is shown, so it serves as the sign that the
    // worker has failed.
    if (!dialog || dialog->btnCancel->text() != "&Close") {
      QTimer::singleShot(10, poll);
      return;
    }
    memo = dialog->memError->toPlainText().toStdString();
    button = dialog->btnCancel->text().toStdString();
    EXPECT_TRUE(dialog->memError->isVisible());
    EXPECT_FALSE(dialog->lblAction->isVisible());
    // The dialog stays open after an error. Without this click ExecuteWithProgressDialog would not
    // return.
    dialog->btnCancel->click();
  };
  QTimer::singleShot(10, poll);
  const TActionStatus status = ExecuteWithProgressDialog(nullptr, &worker, "Failing");
  EXPECT_EQ(memo, "The glyph could not be read\n[Error E42]");
  EXPECT_EQ(button, "&Close");
  EXPECT_EQ(status.fResult, TActionResult::arFailed);
  // The message is shown in the dialog and is not handed on in the status.
  EXPECT_EQ(status.fInfo, "");
}

TEST_F(ProgressDialog, CompletedWorkerClosesWithSuccess) {
  TQuickWorker worker;
  const TActionStatus status = ExecuteWithProgressDialog(nullptr, &worker, "Quick");
  EXPECT_EQ(status.fResult, TActionResult::arSucceeded);
}

TEST_F(ProgressDialog, MirrorsTheApplicationProgress) {
  TApplicationProgress progress;
  TQuickWorker worker;
  std::string caption;
  {
    // The inner block ends the dialog's life before the listener count is read again: the dialog
    // adds itself as a listener when built and takes itself off when destroyed. The title has to
    // be copied out before that.
    TProgressDialog dialog(nullptr, &progress, &worker);
    dialog.setWindowTitle("Work");
    dialog.SetCaptionProgress(true);
    EXPECT_EQ(progress.ListenerCount(), 1u);
    EXPECT_EQ(dialog.exec(), mrOk);
    caption = dialog.windowTitle().toStdString();
    EXPECT_EQ(dialog.ProgressBar1->value(), 50);
    EXPECT_FALSE(progress.InProgress());  // begun and ended by the dialog
    EXPECT_EQ(progress.LastAction(), "Half");
  }
  EXPECT_EQ(progress.ListenerCount(), 0u);
  EXPECT_EQ(caption, "Work (50%)");
}

// A line break stays only directly before a bracket and otherwise becomes a space; runs of spaces
// shrink to one and the ends are trimmed. In "line\n\n[x]" the first break becomes a space and the
// second stays, which gives "line \n[x]".
TEST(ProgressDialogText, CleansErrorTexts) {
  struct Case {
    const char* text;
    const char* clean;
  } cases[] = {
      {"one\r\ntwo", "one two"},
      {"one\r\n[two]", "one\n[two]"},
      {"  a  \r  b   c \n", "a b c"},
      {"line\n\n[x]", "line \n[x]"},
  };
  for (const auto& c : cases) EXPECT_EQ(TProgressDialog::CleanErrorText(c.text), c.clean) << c.text;
}

}  // namespace
}  // namespace vc
