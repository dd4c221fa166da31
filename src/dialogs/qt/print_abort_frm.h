#pragma once
// "Printing": the small modal window that runs the glyph overview printout
// (TPrintFontOverviewThread) and shows which page and glyph it is at.
//
// Shown, it starts the worker. It closes only once the worker has ended:
// with mrOk when the job was printed to its end, with mrCancel after
// Cancel (which asks the worker to stop; the worker aborts the job at the
// next glyph). When the job fails (the printer cannot be started or cannot
// make a new page) the window stays open with the error and a "&Close"
// button, and closes with mrAbort.
//
// InstallPrintFontOverview fills the document's overview slot: the worker
// on the program printer, run under this window, with the font in its
// mutation bracket until the worker has ended.

#include <string>

#include <QTimer>

#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QPushButton;

namespace vc {

class TPrintFontOverviewThread;

class TPrintAbortForm : public TQMBaseDialog {
public:
  // aThread is not owned, created suspended and must outlive the window.
  TPrintAbortForm(QWidget* aOwner, TPrintFontOverviewThread* aThread);
  ~TPrintAbortForm() override;

  TPrintFontOverviewThread* ThePrintFontOverviewThread;
  // The worker's error text after a failed job.
  const std::string& ErrorText() const { return fErrorText; }

  QLabel* lblPrintingPage;
  QLabel* lblPageNumber;
  QLabel* lblPrintingGlyph;
  QLabel* lblGlyphNumber;
  QPushButton* btnCancel;

  void reject() override;

protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;

private:
  void Progress(int32_t aCurrentGlyphs, int32_t aTotalGlyphs, int32_t aCurrentPage, int32_t aTotalPages);
  void Finished();
  void CancelClicked();

  bool fStarted = false;
  bool fCancelled = false;
  bool fFailed = false;
  std::string fErrorText;
  QTimer fWorkerWatch;
};

// Sets DocumentForms().PrintFontOverview (windows over aOwner, may be null).
void InstallPrintFontOverview(QWidget* aOwner);

}  // namespace vc
