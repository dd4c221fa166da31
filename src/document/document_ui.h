#pragma once
// What the font documents need from the program's windows: the system beep,
// running a worker under a progress window, file and folder questions, and
// the main window as the owner of dialogs, the wide warning and the status
// bar. The application installs one host
// for the whole program; without one the documents run headless: no beep,
// workers are waited for, questions are answered with none.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/kbl_dialogs.h"
#include "runtime/threading_progress_types.h"

namespace vc {

class TProgressThreadEx;

// A file dialog's filter: its caption and its patterns ("*.ttf", "*.otf").
struct TFileFilter {
  std::string Caption;
  std::vector<std::string> Patterns;
};

// Parses "Name|*.ext;*.ext2|Other|*.x" into filters; a trailing caption
// without patterns is dropped, blanks around the parts are trimmed.
std::vector<TFileFilter> ParseFileFilters(const std::string& aFilter);

// One open, save or folder question.
struct TFileQuestion {
  std::string Title;
  std::vector<TFileFilter> Filters;
  int32_t FilterIndex = 0;  // the filter shown first, from 0
  std::string StartFolder;
  std::string ProposedName;
  std::string DefaultExtension;  // without the dot; appended when the answer has none
  bool ConfirmOverwrite = true;  // save: ask before replacing a file
  bool MustExist = true;         // open: only existing files
};

// The answer to a wide warning: the button pressed and whether the warning
// is to be shown next time (false when "Don't show this warning again" was
// ticked).
struct TWideWarningAnswer {
  int ModalResult = mrNo;
  bool ShowAgain = true;
};

class IDocumentUI {
public:
  virtual ~IDocumentUI() = default;

  virtual void Beep() = 0;
  // Runs aWorker (not started yet) until it ends, with a progress window
  // owned by the main window when aOwnedByMainWindow, else by none.
  // aStatus gets the outcome: succeeded, cancelled, or the worker's error.
  virtual void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string& aCaption,
                         bool aOwnedByMainWindow) = 0;
  // As RunWorker, with a progress window owned by the main window that
  // leaves it usable while the worker runs (its Cancel still stops the
  // worker); the worker's synchronised calls run meanwhile. A host without
  // such a window runs the worker as RunWorker does.
  virtual void RunWorkerModeless(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string& aCaption) {
    RunWorker(aStatus, aWorker, aCaption, true);
  }
  // A path, or none when the user declines.
  virtual std::optional<std::string> AskOpenFile(const TFileQuestion& aQuestion) = 0;
  virtual std::optional<std::string> AskSaveFile(const TFileQuestion& aQuestion) = 0;
  virtual std::optional<std::string> AskFolder(const TFileQuestion& aQuestion) = 0;
  // The main window (a QWidget* in the Qt host), null without one.
  virtual void* MainWindow() = 0;
  // A warning with room for a long text and a "Don't show this warning
  // again" box, owned by the active window: Yes and No (aYesNo) or OK
  // alone. A host that cannot ask answers No.
  virtual TWideWarningAnswer ShowWideWarning(const std::string& aTitle, const std::string& aMessage, bool aYesNo) {
    (void)aTitle;
    (void)aMessage;
    (void)aYesNo;
    return {};
  }
  // Shows aText in the main window's status bar until the next message; a
  // host without one shows nothing.
  virtual void ShowStatus(const std::string& aText) { (void)aText; }
};

// The installed host, or the headless one. Never null.
IDocumentUI& DocumentUI();
// Installs aHost (not owned; null restores the headless host); returns the
// previous host, null when it was the headless one.
IDocumentUI* InstallDocumentUI(IDocumentUI* aHost);

// The headless host's worker run: starts aWorker, waits for it while
// servicing its synchronised calls, and maps its end to aStatus as the
// progress window does (completed: succeeded; aborted: cancelled; error:
// the error with its text).
void RunWorkerHeadless(TActionStatus& aStatus, TProgressThreadEx& aWorker);

}  // namespace vc
