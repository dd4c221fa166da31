#pragma once
// The modal window that runs a worker thread with progress and Cancel.

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "runtime/gui_applicationprogress.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/vcl_forms_qmbase.h"
#include "runtime/threading_progress_types.h"
#include "runtime/threading_progressthread.h"

namespace vc {

// Runs the worker when shown, mirrors the application progress, offers
// Cancel (Escape presses it) and shows the worker's error text. It closes
// only when the worker has finished: with mrOk when it completed, mrCancel
// when it was aborted; after an error the button becomes Close (mrClose).
class TProgressDialog : public TQMBaseDialog, public IApplicationProcessListener {
  Q_OBJECT

public:
  TProgressDialog(QWidget* aOwner, TApplicationProgress* aApplicationProgress, TProgressThreadEx* aProgressThread);
  ~TProgressDialog() override;

  TProgressThreadEx* Thread() const { return fThread; }
  bool CaptionProgress() const { return fCaptionProgress; }
  // With caption progress on, the window caption shows "<caption> (n%)".
  void SetCaptionProgress(bool aValue);

  // Set by a caller that has begun the application progress itself.
  bool AlreadyInProgress = false;

  // IApplicationProcessListener
  void ProgressBegin(TObjectEx* aSender) override;
  void ProgressEnd(TObjectEx* aSender) override;
  void ProgressChanged(TObjectEx* aSender, const std::string& aAction, int32_t aProgress) override;
  void ProgressStateChanged(TObjectEx* aSender, TApplicationProgressState aState) override;

  // The worker's error text cleaned for display: line breaks become blanks
  // except before "[", runs of blanks become one, trimmed.
  static std::string CleanErrorText(const std::string& aText);

  QLabel* lblAction;
  QPlainTextEdit* memError;
  QProgressBar* ProgressBar1;
  QPushButton* btnCancel;

public slots:
  void reject() override;

protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  void done(int aResult) override;

private:
  void ButtonClicked();
  void WorkerProgress(const std::string& aTitle, int32_t aPercent);
  void WorkerFinished(TProgressThreadState aState, const std::string& aText);
  void ShowError(const std::string& aText);
  // A worker terminated before its work method began ends without a
  // finished report; the dialog notices the end of its thread instead.
  void CheckWorkerEnded();

  TApplicationProgress* fApplicationProgress;
  TProgressThreadEx* fThread;
  bool fButtonClicked = false;
  bool fCaptionProgress = false;
  QString fOrgCaption;
  bool fInProgress = false;
  bool fInErrorLayout = false;
  bool fStarted = false;
  bool fFinished = false;
  int fButtonResult = mrCancel;
  QTimer fWorkerWatch;
};

// Shows the dialog modally for a worker created suspended by the caller (and
// freed by it afterwards) and maps the outcome: completed → Success, aborted
// → Abort (also a worker cancelled before its work began), error → Failed,
// still busy → ResetStatus. Not aModal: the dialog leaves the other windows
// usable and the call returns when it has closed.
TActionStatus ExecuteWithProgressDialog(QWidget* aOwner, TProgressThreadEx* aThread, const std::string& aCaption,
                                        bool aModal = true);

}  // namespace vc
