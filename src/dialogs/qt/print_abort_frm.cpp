/*
 * Runs the overview print job under a modal window and reports how it ended. Showing the window
 * starts the worker and a polling timer; progress arrives through a callback on the main thread,
 * and the timer tick that finds the worker ended turns its state into the dialog result. Cancel,
 * Escape and a window close all lead to one handler, which only requests the stop while the worker
 * runs. At the end a document slot is filled with a function that builds the worker, the font
 * bracket and the window in the order their lifetimes need.
 */
#include "dialogs/qt/print_abort_frm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/qt/print_overview_thread.h"
#include "dialogs/qt/program_printer.h"
#include "document/document_forms.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_format.h"

namespace vc {

TPrintAbortForm::TPrintAbortForm(QWidget* aOwner, TPrintFontOverviewThread* aThread)
    : TQMBaseDialog(aOwner), ThePrintFontOverviewThread(aThread) {
  setObjectName("PrintAbortForm");
  setWindowTitle("Printing");
  // The title bar offers no close button, so Cancel is the visible way out; a close from the
  // keyboard still reaches closeEvent.
  setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint) &
                 ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
  ApplySystemFont(*this, 0);

  lblPrintingPage = new QLabel("Page number:", this);
  lblPrintingPage->setObjectName("lblPrintingPage");
  lblPageNumber = new QLabel("0", this);
  lblPageNumber->setObjectName("lblPageNumber");
  lblPrintingGlyph = new QLabel("Printing glyph:", this);
  lblPrintingGlyph->setObjectName("lblPrintingGlyph");
  lblGlyphNumber = new QLabel("Initialising...", this);
  lblGlyphNumber->setObjectName("lblGlyphNumber");
  // Wrapping matters because Finished puts the error text of a failed job into this same label.
  lblGlyphNumber->setWordWrap(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setDefault(true);

  auto* grid = new QGridLayout;
  grid->addWidget(lblPrintingPage, 0, 0);
  grid->addWidget(lblPageNumber, 0, 1);
  grid->addWidget(lblPrintingGlyph, 1, 0);
  grid->addWidget(lblGlyphNumber, 1, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setMinimumWidth(320);

  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
  // Only the interval is set here; showEvent starts the timer together with the worker.
  fWorkerWatch.setInterval(20);
  connect(&fWorkerWatch, &QTimer::timeout, this, [this] { Finished(); });
}

TPrintAbortForm::~TPrintAbortForm() {
  // The callback captures this window, and the worker outlives it, so the callback is cleared
  // before the window is gone.
  if (ThePrintFontOverviewThread) ThePrintFontOverviewThread->OnOverviewProgress = nullptr;
}

void TPrintAbortForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // A window can be shown more than once, but the worker may be started only once.
  if (fStarted || !ThePrintFontOverviewThread) return;
  fStarted = true;
  // Set before Start, so that the worker's first report already finds a receiver.
  ThePrintFontOverviewThread->OnOverviewProgress = [this](int32_t aGlyph, int32_t aGlyphs, int32_t aPage,
                                                         int32_t aPages) { Progress(aGlyph, aGlyphs, aPage, aPages); };
  ThePrintFontOverviewThread->Start();
  fWorkerWatch.start();
}

void TPrintAbortForm::Progress(int32_t aCurrentGlyphs, int32_t aTotalGlyphs, int32_t aCurrentPage,
                               int32_t aTotalPages) {
  // For example, Progress(12, 240, 1, 3) shows "page 1 out of 3 pages" and "glyph 12 out of 240
  // glyphs".
  lblPageNumber->setText(QString::fromStdString(
      SafeFormat("page %d out of %d pages", {int64_t{aCurrentPage}, int64_t{aTotalPages}})));
  lblGlyphNumber->setText(QString::fromStdString(
      SafeFormat("glyph %d out of %d glyphs", {int64_t{aCurrentGlyphs}, int64_t{aTotalGlyphs}})));
}

void TPrintAbortForm::Finished() {
  // The worker's progress calls wait for the main thread; they are run here
  // too, so the window never depends on the event loop's wake-up alone.
  TMainThreadSynchronizer::CheckSynchronize();
  // Most ticks end here, with the worker still busy.
  if (fFailed || !ThePrintFontOverviewThread || !ThePrintFontOverviewThread->Finished()) return;
  fWorkerWatch.stop();
  // Progress calls still queued are run before the window goes.
  TMainThreadSynchronizer::CheckSynchronize();
  const TProgressThreadState state = ThePrintFontOverviewThread->FinishedState();
  if (state == TProgressThreadState::tfError) {
    // From here on CancelClicked closes the window instead of asking a worker to stop, which is
    // why the button becomes "&Close".
    fFailed = true;
    fErrorText = ThePrintFontOverviewThread->FinishedText();
    lblGlyphNumber->setText(QString::fromStdString(fErrorText));
    btnCancel->setText("&Close");
    return;
  }
  // A Cancel that came too late to stop the worker still gives mrCancel, even if the state is
  // tfCompleted.
  done(state == TProgressThreadState::tfCompleted && !fCancelled ? mrOk : mrCancel);
}

void TPrintAbortForm::CancelClicked() {
  if (fFailed) {
    done(mrAbort);
    return;
  }
  if (fCancelled) return;
  // Further clicks, Escape or close requests return above; the window then waits for Finished to
  // see the worker end.
  fCancelled = true;
  btnCancel->setEnabled(false);
  if (ThePrintFontOverviewThread) ThePrintFontOverviewThread->Terminate();
  // Without a worker that ever started there is nothing to wait for.
  if (!fStarted) done(mrCancel);
}

// QDialog calls this for Escape. Without the override the dialog would close while the worker is
// still printing.
void TPrintAbortForm::reject() { CancelClicked(); }

void TPrintAbortForm::closeEvent(QCloseEvent* aEvent) {
  // The window goes only through Finished or the Close button.
  aEvent->ignore();
  CancelClicked();
}

// ---------------------------------------------------------------- the slot

namespace {

// Pairs BeginMutation with EndMutation on every way out of the scope, exceptions included; copying
// is barred because a copy would end the mutation twice.
class TMutationBracket {
public:
  explicit TMutationBracket(TFontContainer& aFont) : fFont(aFont) { fFont.BeginMutation(); }
  ~TMutationBracket() { fFont.EndMutation(); }
  TMutationBracket(const TMutationBracket&) = delete;
  TMutationBracket& operator=(const TMutationBracket&) = delete;

private:
  TFontContainer& fFont;
};

}  // namespace

void InstallPrintFontOverview(QWidget* aOwner) {
  // If the owner is destroyed before the slot is called, the pointer becomes null and the window
  // opens without a parent.
  QPointer<QWidget> owner(aOwner);
  DocumentForms().PrintFontOverview = [owner](const TPrintFontOverviewRequest& aRequest) {
    // The same choice of count as in the worker's DoWork; the two must agree.
    const int32_t count =
        aRequest.PrintOverviewOptions == 1 ? aRequest.SelectedGlyphList.Count() : aRequest.Font.Count();
    if (count < 1) return;  // nothing to print: no job
    RequireProgramPrinter();
    QPrinter& printer = ProgramPrinter();
    TPrintFontOverviewThread thread(printer, aRequest.Font, aRequest.SelectedGlyphList, aRequest.FileName);
    thread.PrintOverviewOptions = aRequest.PrintOverviewOptions;
    thread.Layer = aRequest.Layer;
    if (aRequest.InitOutlineDrawOptions) aRequest.InitOutlineDrawOptions(thread.DrawOptions, printer.logicalDpiX());
    // Locals are destroyed in reverse order: first the window, which clears its callback in the
    // worker, then the bracket, then the worker. Declaring them in another order would break one
    // of these dependencies.
    const TMutationBracket bracket(aRequest.Font);
    TPrintAbortForm form(owner.data(), &thread);
    form.exec();
    // The worker reads the font, so it must have ended before the bracket is closed.
    thread.WaitFor();
  };
}

}  // namespace vc
