/*
 * Runs a worker thread behind a small window with a label, a bar and one button, and turns the way
 * the worker ended into an action status. Showing the window hooks up and starts the thread. Its
 * reports go through the application progress while that is running, or straight to the widgets
 * when it is not. Closing is gated by fFinished: until the worker has ended, an attempt to close
 * with anything but mrOk becomes a press of Cancel. An error keeps the window open with the text
 * in place of the label, and the same button then closes it.
 */
#include "runtime/qt/dialogs_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/kbl_language_manager_qt.h"

namespace vc {

TProgressDialog::TProgressDialog(QWidget* aOwner, TApplicationProgress* aApplicationProgress,
                                 TProgressThreadEx* aProgressThread)
    : TQMBaseDialog(aOwner), fApplicationProgress(aApplicationProgress), fThread(aProgressThread) {
  setObjectName("ProgressDialog");
  setWindowTitle("Progress");
  // CustomizeWindowHint with only the title hint leaves out the system buttons, so the title bar
  // offers no way round Cancel.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(QApplication::font("QMessageBox"));

  auto* bevelOuter = new QFrame(this);
  bevelOuter->setFrameShape(QFrame::Box);
  bevelOuter->setFrameShadow(QFrame::Sunken);
  auto* bevelInner = new QFrame(bevelOuter);
  bevelInner->setFrameShape(QFrame::Panel);
  bevelInner->setFrameShadow(QFrame::Sunken);

  lblAction = new QLabel("Message", bevelInner);
  lblAction->setObjectName("lblAction");
  lblAction->setWordWrap(true);
  lblAction->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblAction->setTextFormat(Qt::PlainText);
  lblAction->setMinimumSize(377, 50);
  memError = new QPlainTextEdit(bevelInner);
  memError->setObjectName("memError");
  memError->setReadOnly(true);
  memError->setFrameShape(QFrame::NoFrame);
  memError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memError->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memError->setFocusPolicy(Qt::NoFocus);
  memError->setBackgroundRole(QPalette::Button);
  memError->hide();
  auto* inner = new QVBoxLayout(bevelInner);
  inner->setContentsMargins(8, 6, 8, 6);
  inner->addWidget(lblAction);
  inner->addWidget(memError, 1);

  ProgressBar1 = new QProgressBar(bevelOuter);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(17);
  auto* outer = new QVBoxLayout(bevelOuter);
  outer->setContentsMargins(12, 12, 12, 8);
  outer->addWidget(bevelInner, 1);
  outer->addWidget(ProgressBar1);

  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setFixedSize(75, 25);
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, [this] { ButtonClicked(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(bevelOuter, 1);
  layout->addLayout(buttons);
  resize(428, 158);

  // The timer is only set up here; showEvent starts it together with the thread.
  fWorkerWatch.setInterval(50);
  connect(&fWorkerWatch, &QTimer::timeout, this, [this] { CheckWorkerEnded(); });

  // Registered last, because the listener methods write to the label and bar created above.
  if (fApplicationProgress) fApplicationProgress->AddListener(this);
}

// The thread belongs to the caller and may outlive the window. Its two callbacks capture this, so
// they are cleared here, as is the listener entry.
TProgressDialog::~TProgressDialog() {
  if (fApplicationProgress) fApplicationProgress->RemoveListener(this);
  if (fThread) {
    fThread->OnFinished = nullptr;
    fThread->OnProgress = nullptr;
  }
}

void TProgressDialog::SetCaptionProgress(bool aValue) {
  // The caption is saved only on the change from off to on. A second call with true would
  // otherwise save a caption that already carries a percentage, such as "Export (40%)", as the
  // original.
  if (aValue && !fCaptionProgress) fOrgCaption = windowTitle();
  if (!aValue && fCaptionProgress) setWindowTitle(fOrgCaption);
  fCaptionProgress = aValue;
}

void TProgressDialog::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // Qt can send further show events, for example after the window was hidden, and the thread must
  // be started only once.
  if (fStarted) return;
  fStarted = true;
  if (!AlreadyInProgress && fApplicationProgress) {
    fApplicationProgress->BeginProgress();
    // Remembers that this window began the progress, so that done ends only what was begun here.
    fInProgress = true;
  } else if (!fApplicationProgress) {
    ProgressBegin(nullptr);
  }
  if (!fThread) return;
  // Both callbacks are in place before Start, so an early report finds its receiver.
  fThread->OnProgress = [this](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
    WorkerProgress(aTitle, aPercent);
  };
  fThread->OnFinished = [this](TObjectEx*, TProgressThreadState aState, const std::string& aText) {
    WorkerFinished(aState, aText);
  };
  fThread->Init();
  fThread->Start();
  fWorkerWatch.start();
}

// Timer handler that closes the window for a thread that ended without a report. The pending
// main-thread calls are run first, so that a queued completion or error still decides the result;
// fFinished is then tested again because such a call may have set it.
void TProgressDialog::CheckWorkerEnded() {
  if (fFinished || !fThread || !fThread->Finished()) return;
  // The thread is gone: its finished report, if any, has already been
  // delivered, unless it is still queued.
  TMainThreadSynchronizer::CheckSynchronize();
  if (fFinished) return;
  // Must precede done, which would otherwise take the worker as still running and only press
  // Cancel.
  fFinished = true;
  done(mrCancel);
}

void TProgressDialog::WorkerProgress(const std::string& aTitle, int32_t aPercent) {
  if (fApplicationProgress && fApplicationProgress->InProgress())
    fApplicationProgress->SetProgress(aTitle, aPercent);
  else
    ProgressChanged(nullptr, aTitle, aPercent);
}

void TProgressDialog::ProgressBegin(TObjectEx*) {
  ProgressBar1->setValue(0);
  lblAction->clear();
  setCursor(Qt::WaitCursor);
}

void TProgressDialog::ProgressEnd(TObjectEx*) {}

void TProgressDialog::ProgressChanged(TObjectEx*, const std::string& aAction, int32_t aProgress) {
  lblAction->setText(ToQt(aAction));
  // QProgressBar ignores values outside its range, so a report of 104 is clamped to 100 instead of
  // leaving the bar where it was.
  ProgressBar1->setValue(std::clamp(aProgress, 0, 100));
  if (fCaptionProgress) setWindowTitle(ToQt(SafeFormat("%s (%d%%)", {ToStd(fOrgCaption), aProgress})));
}

void TProgressDialog::ProgressStateChanged(TObjectEx*, TApplicationProgressState aState) {
  // Qt's progress bar has no paused or error look; the cursor tells.
  if (aState == TApplicationProgressState::apsNormal) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

// Takes the worker's final report. Completed and aborted close the window at once; an error leaves
// it open until the user has read the text and pressed the button.
void TProgressDialog::WorkerFinished(TProgressThreadState aState, const std::string& aText) {
  switch (aState) {
    case TProgressThreadState::tfCompleted:
      fFinished = true;
      done(mrOk);
      break;
    case TProgressThreadState::tfAbortedByUser:
      fFinished = true;
      done(mrCancel);
      break;
    case TProgressThreadState::tfError:
      fFinished = true;
      if (fApplicationProgress && fApplicationProgress->InProgress()) {
        fApplicationProgress->SetProgress(aText, 100);
        fApplicationProgress->SetProgressState(TApplicationProgressState::apsError);
      } else {
        ProgressChanged(nullptr, aText, 100);
        ProgressStateChanged(nullptr, TApplicationProgressState::apsError);
      }
      ShowError(aText);
      btnCancel->setText(ToQt(TranslateSnippet(MsgDlgButtonSnippet(TMsgDlgBtn::mbClose))));
      // From here ButtonClicked closes the window instead of cancelling, and reject goes through
      // the button too, so Escape also yields mrClose.
      fButtonResult = mrClose;
      // An earlier press of Cancel may have disabled the button; without this the error window
      // could not be closed by it.
      btnCancel->setEnabled(true);
      break;
    case TProgressThreadState::tfBusy:
      break;
  }
}

// Works in three passes: line ends are unified to "\n", breaks are kept or turned into blanks,
// then blanks are collapsed and the ends trimmed. "Failed\r\n[a]  x\n" becomes "Failed\n[a] x".
// Text of white space alone gives an empty string.
std::string TProgressDialog::CleanErrorText(const std::string& aText) {
  std::string s;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] == '\r') {
      if (i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
      s += '\n';
    } else {
      s += aText[i];
    }
  }
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') out += (i + 1 < s.size() && s[i + 1] == '[') ? '\n' : ' ';
    else out += s[i];
  }
  // Removes one blank of a pair at a time and searches again, so a run of three shrinks to two and
  // then to one.
  for (size_t p; (p = out.find("  ")) != std::string::npos;) out.erase(p, 1);
  const size_t b = out.find_first_not_of(" \t\n");
  if (b == std::string::npos) return "";
  const size_t e = out.find_last_not_of(" \t\n");
  return out.substr(b, e - b + 1);
}

void TProgressDialog::ShowError(const std::string& aText) {
  const QString text = ToQt(CleanErrorText(aText));
  if (!fInErrorLayout) {
    fInErrorLayout = true;
    // Measured before the label is hidden. The aim is a text area of 250 pixels at 96 dpi, or 375
    // at 144; with a label 50 high at 96 dpi the window grows by 200. The flag above keeps a
    // second error from growing it again.
    const int grow = static_cast<int>(250 * (logicalDpiY() / 96.0)) - lblAction->height();
    if (grow > 0) resize(width(), height() + grow);
    lblAction->hide();
    memError->show();
  }
  memError->setPlainText(text);
}

void TProgressDialog::ButtonClicked() {
  // After an error the worker is already done, so the press only closes.
  if (fButtonResult == mrClose) {
    fButtonClicked = true;
    done(mrClose);
    return;
  }
  // A cancel request is sent to the thread once. The window stays open, and the end of the worker
  // closes it.
  if (fButtonClicked) return;
  fButtonClicked = true;
  btnCancel->setEnabled(false);
  if (fThread) {
    fThread->Abort();
    fThread->Terminate();
  }
  lblAction->setText(ToQt(TranslateSnippet(GlobalTextCancelling)));
}

void TProgressDialog::reject() {
  // Escape presses the button; the window stays until the worker is done.
  if (fFinished && fButtonResult != mrClose) {
    done(mrCancel);
    return;
  }
  if (btnCancel->isEnabled()) ButtonClicked();
}

void TProgressDialog::closeEvent(QCloseEvent* aEvent) {
  if (result() == mrOk || fButtonClicked || fFinished) {
    TQMBaseDialog::closeEvent(aEvent);
  } else {
    aEvent->ignore();
  }
}

void TProgressDialog::done(int aResult) {
  // A completed worker passes with mrOk, and the error layout passes with any result. An early
  // done(mrCancel) presses the button, if it is still enabled, and returns with the window open.
  if (!fFinished && !fInErrorLayout && aResult != mrOk) {
    // Not before the worker has finished: cancel it instead.
    if (btnCancel->isEnabled()) ButtonClicked();
    return;
  }
  if (fInProgress && !AlreadyInProgress && fApplicationProgress && fApplicationProgress->InProgress()) {
    fApplicationProgress->EndProgress();
    // Cleared so that a second call of done does not end the application progress twice.
    fInProgress = false;
  }
  fWorkerWatch.stop();
  unsetCursor();
  TQMBaseDialog::done(aResult);
}

TActionStatus ExecuteWithProgressDialog(QWidget* aOwner, TProgressThreadEx* aThread, const std::string& aCaption,
                                        bool aModal) {
  TActionStatus status;
  {
    // The inner block destroys the dialog before the thread's state is read, so the callbacks and
    // the listener are detached by the time the caller gets the status and may free the thread.
    TProgressDialog dialog(aOwner, TApplicationProgressManager::Instance(), aThread);
    dialog.setWindowTitle(ToQt(aCaption));
    if (aModal) {
      dialog.exec();
    } else {
      QEventLoop loop;
      bool closed = false;
      QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        closed = true;
        loop.quit();
      });
      dialog.setWindowModality(Qt::NonModal);
      dialog.show();
      // quit has no effect on a loop that is not running yet. The flag catches a window that
      // closed during show, which would otherwise leave exec waiting for good.
      if (!closed) loop.exec();
    }
  }
  // The status comes from the thread, not from the dialog's result: an error that the user
  // dismissed with Close is still reported as failed.
  switch (aThread->FinishedState()) {
    case TProgressThreadState::tfCompleted: status.Success(); break;
    case TProgressThreadState::tfAbortedByUser: status.Abort(); break;
    case TProgressThreadState::tfError: status.Failed(); break;
    case TProgressThreadState::tfBusy:
      // A worker cancelled before its work method began never reports.
      if (aThread->Finished() && aThread->Aborted())
        status.Abort();
      else
        status.ResetStatus();
      break;
  }
  return status;
}

}  // namespace vc
