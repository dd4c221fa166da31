/*
 * Puts the document code's questions, workers and messages on screen through Qt. The constructor
 * registers the object as the document host and keeps what it replaced, which the destructor
 * registers again, so nested hosts have to be destroyed in reverse order. The three file questions
 * share one path: Prepare copies the question into a dialog, the method sets its own modes, and
 * Answer runs the dialog and reduces the outcome to an optional path. The main window is held by a
 * QPointer, so once it is deleted the dialogs simply have no owner.
 */
#include "document/qt/document_ui_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStatusBar>

#include "dialogs/qt/wide_warning_frm.h"
#include "document/true_type_font_manager_slots.h"
#include "export/qt/web_font_demo.h"
#include "layout/otspec_features.h"
#include "runtime/qt/dialogs_progress.h"

namespace vc {
namespace {

// A dialog as the question asks for; null filters leave "All files".
void Prepare(QFileDialog& aDialog, const TFileQuestion& aQuestion) {
  // Qt wants this option set before other properties change, as they may otherwise go to a native
  // dialog first.
  aDialog.setOption(QFileDialog::DontUseNativeDialog);
  aDialog.setWindowTitle(QString::fromStdString(aQuestion.Title));
  if (!aQuestion.StartFolder.empty()) aDialog.setDirectory(QString::fromStdString(aQuestion.StartFolder));
  const QStringList filters = TQtDocumentUI::NameFilters(aQuestion.Filters);
  if (!filters.isEmpty()) {
    aDialog.setNameFilters(filters);
    // The index counts from 0. With three filters, -1 or 3 is passed over and the dialog keeps its
    // own first choice.
    if (aQuestion.FilterIndex >= 0 && aQuestion.FilterIndex < filters.size())
      aDialog.selectNameFilter(filters[aQuestion.FilterIndex]);
  }
  // Qt adds the suffix only to a name without one: with "ttf", "Font" becomes "Font.ttf" while
  // "Font.otf" stays.
  if (!aQuestion.DefaultExtension.empty()) aDialog.setDefaultSuffix(QString::fromStdString(aQuestion.DefaultExtension));
  if (!aQuestion.ProposedName.empty()) aDialog.selectFile(QString::fromStdString(aQuestion.ProposedName));
}

// Blocks until the dialog closes. No value stands for a cancelled dialog and for an accepted one
// without a file alike; of several selected files only the first counts.
std::optional<std::string> Answer(QFileDialog& aDialog) {
  if (aDialog.exec() != QDialog::Accepted || aDialog.selectedFiles().isEmpty()) return std::nullopt;
  return aDialog.selectedFiles().first().toStdString();
}

}  // namespace

TQtDocumentUI::TQtDocumentUI(QWidget* aMainWindow) : fMainWindow(aMainWindow), fPrevious(InstallDocumentUI(this)) {
  InstallWebFontDemo(true);
}

TQtDocumentUI::~TQtDocumentUI() {
  InstallWebFontDemo(false);
  InstallDocumentUI(fPrevious);
}

void TQtDocumentUI::InstallWebFontDemo(bool aInstall) {
  if (!aInstall) {
    RegisterWebFontDemo({}, {});
    return;
  }
  // Neither lambda captures anything, so the registration does not depend on the life of the
  // object that made it.
  RegisterWebFontDemo(
      [](const TWebFontDemoRequest& aRequest) {
        TOpenTypeFeatureTagRecList features;
        for (const TTag& tag : aRequest.Features) features.Add(TOpenTypeFeatureTagRec(TagToULong(tag)));
        // A new writer per request, so nothing carries over from one preview page to the next.
        TWebFontDemo demo;
        demo.CreateDemo(aRequest.FontLocation, aRequest.FontName, aRequest.WOFFVersions, aRequest.IsSymbolFont,
                        aRequest.Axes, aRequest.NamedInstances, features, aRequest.ColorFont);
      },
      [](const std::string& aText) { return EscapeSingleQuotes(aText); });
}

// Gives one entry per filter in the same order; Prepare relies on this when it uses FilterIndex on
// the result.
QStringList TQtDocumentUI::NameFilters(const std::vector<TFileFilter>& aFilters) {
  QStringList list;
  for (const TFileFilter& f : aFilters) {
    QStringList patterns;
    for (const std::string& p : f.Patterns) patterns << QString::fromStdString(p);
    QString caption = QString::fromStdString(f.Caption);
    // A caption that already ends in its patterns ("Palettes (*.cpal)")
    // shows them once, in the form the dialog reads (blank-separated).
    const qsizetype open = caption.lastIndexOf(QLatin1Char('('));
    // "Palettes (*.cpal;*.pal)" with the patterns *.cpal and *.pal is cut to "Palettes" and listed
    // as "Palettes (*.cpal *.pal)". Brackets holding anything else belong to the caption: "Fonts
    // (old)" with *.ttf gives "Fonts (old) (*.ttf)".
    if (open >= 0 && caption.endsWith(QLatin1Char(')'))) {
      static const QRegularExpression separators(QStringLiteral("[;, ]+"));
      const QStringList shown = caption.mid(open + 1, caption.size() - open - 2).split(separators, Qt::SkipEmptyParts);
      if (shown == patterns) caption = caption.left(open).trimmed();
    }
    list << caption + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return list;
}

void TQtDocumentUI::Beep() { QApplication::beep(); }

void TQtDocumentUI::RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string& aCaption,
                              bool aOwnedByMainWindow) {
  aStatus = ExecuteWithProgressDialog(aOwnedByMainWindow ? fMainWindow.data() : nullptr, &aWorker, aCaption);
}

void TQtDocumentUI::RunWorkerModeless(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string& aCaption) {
  aStatus = ExecuteWithProgressDialog(fMainWindow.data(), &aWorker, aCaption, false);
}

std::optional<std::string> TQtDocumentUI::AskOpenFile(const TFileQuestion& aQuestion) {
  QFileDialog dialog(fMainWindow.data());
  Prepare(dialog, aQuestion);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile refuses a typed name that does not exist. AnyFile lets it through, so the caller
  // must then cope with a missing file.
  dialog.setFileMode(aQuestion.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  return Answer(dialog);
}

std::optional<std::string> TQtDocumentUI::AskSaveFile(const TFileQuestion& aQuestion) {
  QFileDialog dialog(fMainWindow.data());
  Prepare(dialog, aQuestion);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt asks before overwriting by default and its option turns that off, hence the negation.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !aQuestion.ConfirmOverwrite);
  return Answer(dialog);
}

std::optional<std::string> TQtDocumentUI::AskFolder(const TFileQuestion& aQuestion) {
  QFileDialog dialog(fMainWindow.data());
  Prepare(dialog, aQuestion);
  dialog.setFileMode(QFileDialog::Directory);
  // Qt honours this option only in Directory mode.
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  return Answer(dialog);
}

TWideWarningAnswer TQtDocumentUI::ShowWideWarning(const std::string& aTitle, const std::string& aMessage,
                                                  bool aYesNo) {
  // The active window may be a dialog above the main window; the warning has to belong to it to
  // stay in front. There is no active window while another application has the focus.
  QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : fMainWindow.data();
  // The qualifier is needed: inside the class the plain name finds this method, not the free
  // function.
  const TWideWarningResult r = vc::ShowWideWarning(owner, aTitle, aMessage, aYesNo);
  return {r.ModalResult, r.ShowAgain};
}

void TQtDocumentUI::ShowStatus(const std::string& aText) {
  // The cast gives null for a deleted window as well as for one of another type, and the text is
  // then dropped. Without a timeout the message stays until it is replaced or cleared.
  if (auto* window = qobject_cast<QMainWindow*>(fMainWindow.data()))
    window->statusBar()->showMessage(QString::fromStdString(aText));
}

}  // namespace vc
