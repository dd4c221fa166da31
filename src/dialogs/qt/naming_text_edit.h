#pragma once
// The multi-line text editor of the naming dialogs, which keeps the exact
// line breaks of its text, and the text-file reading and writing behind
// their "&Load..." and "&Save..." buttons.
//
// A Qt text document holds lines, not line-break characters, yet a naming
// text's breaks matter (a name written with bare LF is not the same name,
// and "Fix Line Breaks" turns every break into CR LF). TNamingTextEdit
// therefore keeps the text itself, terminators and all: it shows it, and
// applies each edit of the document to it. A typed Enter adds CR LF; pasted
// text keeps the breaks it comes with.

#include <QPlainTextEdit>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QFileDialog;
class QWidget;

namespace vc {

class TAppSettings;

// The largest text file "&Load..." reads.
constexpr size_t kMaxNamingTextFileSize = size_t{16} << 20;

// The text of a loaded file's bytes: a byte-order mark decides between
// UTF-8, UTF-16LE and UTF-16BE (the mark is dropped); without one, valid
// UTF-8 is taken as it is and anything else as Windows-1252. In UTF-16 a
// trailing odd byte and a lone surrogate become U+FFFD.
std::string DecodeNamingTextBytes(std::string_view aBytes);

// aText with every line break (CR LF, a lone CR, a lone LF) written CR LF.
std::string LineBreaksToCrLf(std::string_view aText);

class TNamingTextEdit : public QPlainTextEdit {
public:
  explicit TNamingTextEdit(QWidget* aParent = nullptr);

  // The text with its exact line breaks (UTF-8).
  const std::string& Text() const { return fText; }
  // Shows aText; OnTextChanged follows.
  void SetText(const std::string& aText);
  // Inserts aText at the cursor (over the selection) with its own breaks,
  // as pasting it does.
  void InsertText(const QString& aText);
  // True while the text has a break other than CR LF.
  bool NeedsLineBreakFix() const;

  // Called after every change of the text, by the user or by SetText.
  std::function<void()> OnTextChanged;

protected:
  bool canInsertFromMimeData(const QMimeData* aSource) const override;
  void insertFromMimeData(const QMimeData* aSource) override;
  void keyPressEvent(QKeyEvent* aEvent) override;

private:
  std::string fText;
  // The text as the document holds it: each break one U+2029.
  QString fShown;
  // The breaks of the text being inserted by InsertText, in order; empty for
  // typing, where a new break is CR LF.
  std::vector<QString> fPendingBreaks;
  bool fSetting = false;
  // The text at each undo state of the document, so that undo and redo give
  // back the breaks a state had; entries past a new edit are dropped.
  std::map<int, std::string> fHistory;
  bool fCommandAdded = false;

  void ContentsChanged(int aPosition);
};

// "&Load..." of a naming editor: runs aDialog (an open dialog) starting in
// the setting OpenDialogInitialDirNamingField (when aSettings is given);
// after a confirmed choice stores the file's folder in that setting and
// returns true with the file's text in aText. A file that cannot be read
// or is larger than kMaxNamingTextFileSize is reported with its path and
// gives false, as does Cancel.
bool LoadNamingTextFile(QFileDialog& aDialog, TAppSettings* aSettings, std::string& aText);
// Reads aFileName as "&Load..." does; false after reporting the failure.
bool ReadNamingTextFile(const std::string& aFileName, std::string& aText);
// "&Save...": runs aDialog (a save dialog) and writes aText to the chosen
// file as UTF-8, atomically; a failure is reported with the path. False on
// Cancel and failure.
bool SaveNamingTextFile(QFileDialog& aDialog, const std::string& aText);
// Writes aText to aFileName as "&Save..." does; false after reporting the
// failure.
bool WriteNamingTextFile(const std::string& aFileName, const std::string& aText);

// The open and the save dialog of a naming editor: not native (so they
// look and behave the same everywhere), default suffix "txt", filters
// "Text Files (*.txt)" and "All Files (*)".
QFileDialog* MakeNamingOpenDialog(QWidget* aParent, const char* aName);
QFileDialog* MakeNamingSaveDialog(QWidget* aParent, const char* aName);

}  // namespace vc
