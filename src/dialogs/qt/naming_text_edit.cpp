/*
 * Provides a plain text editor that keeps the exact line breaks of its text, and the loading and
 * saving of such texts as files. The document knows just one kind of break, so the editor holds
 * the real text in fText beside fShown, the document's form of it. ContentsChanged compares fShown
 * with the document after an edit and applies the difference to fText. fHistory stores the real
 * text for each undo depth, so that undo and redo bring the original breaks back. File bytes are
 * decoded to UTF-8 by their byte order mark or, without one, by their content.
 */
#include "dialogs/qt/naming_text_edit.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

const TSnippetRec DialogsNamingFileReadError{"Dialogs.NamingFileReadError", "The file \"%s\" cannot be read."};
const TSnippetRec DialogsNamingFileTooLarge{"Dialogs.NamingFileTooLarge",
                                            "The file \"%s\" is larger than 16 MB and was not loaded."};
const TSnippetRec DialogsNamingFileWriteError{"Dialogs.NamingFileWriteError",
                                              "The file \"%s\" cannot be written: %s"};

void RegisterNamingTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&DialogsNamingFileReadError, &DialogsNamingFileTooLarge, &DialogsNamingFileWriteError})
      RegisterSnippet(*s);
  });
}

// QTextDocument::toRawText separates paragraphs with this character, so texts in this form can be
// compared with it directly.
constexpr QChar kBreak = QChar::ParagraphSeparator;

// One UTF-16 text, little- or big-endian; an odd last byte becomes U+FFFD.
std::string DecodeUtf16(std::string_view aBytes, bool aBigEndian) {
  std::u16string units;
  units.reserve(aBytes.size() / 2 + 1);
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    // The bytes 41 00 in little-endian order and 00 41 in big-endian order both give lo = 0x41 and
    // hi = 0, which is the letter A.
    const auto lo = static_cast<unsigned char>(aBytes[i + (aBigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(aBytes[i + (aBigEndian ? 0 : 1)]);
    units.push_back(static_cast<char16_t>(lo | hi << 8));
  }
  std::string text = Utf16ToUtf8(units);
  if (aBytes.size() % 2 != 0) text += "\xEF\xBF\xBD";
  return text;
}

bool IsValidUtf8(std::string_view aBytes) {
  size_t pos = 0;
  while (pos < aBytes.size()) {
    const size_t start = pos;
    const char32_t c = Utf8NextCodePoint(aBytes, pos);
    // U+FFFD is valid when it is spelled out; the decoder's replacement for a
    // bad sequence is not.
    if (c == 0xFFFD && aBytes.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

// The document form of a text: each line break one U+2029; the breaks
// themselves in order into aBreaks when given.
QString ShownForm(const QString& aText, std::vector<QString>* aBreaks) {
  // For "a\r\nb\n" the result is a, U+2029, b, U+2029, and aBreaks receives "\r\n" and "\n". A CR
  // LF pair shrinks to one character, which is why positions have to be converted by TextPosition.
  QString shown;
  shown.reserve(aText.size());
  for (qsizetype i = 0; i < aText.size(); ++i) {
    const QChar c = aText[i];
    if (c == u'\r' || c == u'\n') {
      const bool pair = c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n';
      if (aBreaks) aBreaks->push_back(pair ? QStringLiteral("\r\n") : QString(c));
      if (pair) ++i;
      shown += kBreak;
    } else {
      shown += c;
    }
  }
  return shown;
}

// The position in aText (with real breaks) of document position aShown.
qsizetype TextPosition(const QString& aText, qsizetype aShown) {
  // In "a\r\nb" document position 2 gives 3: one step over a, then one over both characters of the
  // pair. A position past the end gives the length of the text.
  qsizetype i = 0;
  for (qsizetype n = 0; n < aShown && i < aText.size(); ++n) {
    if (aText[i] == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n') ++i;
    ++i;
  }
  return i;
}

void ReportFileError(const TSnippetRec& aMessage, const std::string& aFileName, const std::string& aDetail = {}) {
  RegisterNamingTexts();
  const std::string text = aDetail.empty() ? TranslateSnippetFmt(aMessage, {aFileName})
                                           : TranslateSnippetFmt(aMessage, {aFileName, aDetail});
  ShowErrorMessage(text);
}

// An empty result stands for a cancelled dialog as well as for no selected file.
std::string ChosenFile(QFileDialog& aDialog) {
  if (aDialog.exec() != QDialog::Accepted) return {};
  const QStringList files = aDialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.first().toStdString();
}

QFileDialog* MakeNamingDialog(QWidget* aParent, const char* aName, QFileDialog::AcceptMode aMode) {
  auto* dialog = new QFileDialog(aParent);
  dialog->setObjectName(aName);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(aMode);
  dialog->setFileMode(aMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setDefaultSuffix("txt");
  dialog->setNameFilters({"Text Files (*.txt)", "All Files (*)"});
  return dialog;
}

}  // namespace

// The marks are tested first and are not part of the result. Unmarked bytes count as UTF-8 only if
// they are valid throughout: "caf" followed by the single byte E9 is not, and goes through
// AnsiToUtf8. Empty input is valid and gives an empty text.
std::string DecodeNamingTextBytes(std::string_view aBytes) {
  if (aBytes.starts_with("\xEF\xBB\xBF")) {
    // Marked UTF-8: still outside input, so bad sequences become U+FFFD.
    const std::string_view body = aBytes.substr(3);
    return Utf16ToUtf8(Utf8ToUtf16(body));
  }
  if (aBytes.starts_with("\xFF\xFE")) return DecodeUtf16(aBytes.substr(2), false);
  if (aBytes.starts_with("\xFE\xFF")) return DecodeUtf16(aBytes.substr(2), true);
  if (IsValidUtf8(aBytes)) return std::string(aBytes);
  return AnsiToUtf8(aBytes);
}

// "a\nb\r" becomes "a\r\nb\r\n". Existing pairs are taken as one break and written out unchanged,
// so a second run alters nothing; NeedsLineBreakFix relies on that.
std::string LineBreaksToCrLf(std::string_view aText) {
  std::string out;
  out.reserve(aText.size() + aText.size() / 16);
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// TNamingTextEdit

TNamingTextEdit::TNamingTextEdit(QWidget* aParent) : QPlainTextEdit(aParent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int aPosition, int /*aRemoved*/, int /*aAdded*/) { ContentsChanged(aPosition); });
  // Tells a new edit from an undo or redo, which add no command. Typing that the document merges
  // into the previous command does not raise the signal either; ContentsChanged then updates the
  // text stored for the same depth.
  connect(document(), &QTextDocument::undoCommandAdded, this, [this] { fCommandAdded = true; });
}

// Replaces the text and forgets the undo history. fSetting makes ContentsChanged ignore the
// document's reports meanwhile, as fText and fShown are already set here, and OnTextChanged is
// called once at the end.
void TNamingTextEdit::SetText(const std::string& aText) {
  fText = aText;
  const QString text = QString::fromStdString(aText);
  fShown = ShownForm(text, nullptr);
  {
    const bool old = fSetting;
    fSetting = true;
    QString plain = fShown;
    plain.replace(kBreak, u'\n');
    setPlainText(plain);
    fSetting = old;
  }
  fHistory.clear();
  // The starting text is filed under the current undo depth, so undoing back to it restores the
  // breaks it came with.
  fHistory[document()->availableUndoSteps()] = fText;
  fCommandAdded = false;
  if (OnTextChanged) OnTextChanged();
}

void TNamingTextEdit::InsertText(const QString& aText) {
  std::vector<QString> breaks;
  const QString shown = ShownForm(aText, &breaks);
  // The insertion calls ContentsChanged, which takes the real breaks from here in order, so a
  // pasted "x\ny" keeps its LF. They are cleared afterwards; otherwise a later Enter would pick up
  // a stale break.
  fPendingBreaks = std::move(breaks);
  textCursor().insertText(shown);
  fPendingBreaks.clear();
}

bool TNamingTextEdit::NeedsLineBreakFix() const { return LineBreaksToCrLf(fText) != fText; }

bool TNamingTextEdit::canInsertFromMimeData(const QMimeData* aSource) const { return aSource && aSource->hasText(); }

void TNamingTextEdit::insertFromMimeData(const QMimeData* aSource) {
  if (!aSource || !aSource->hasText()) return;
  InsertText(aSource->text());
  ensureCursorVisible();
}

void TNamingTextEdit::keyPressEvent(QKeyEvent* aEvent) {
  // Shift+Enter would insert a line separator inside the paragraph, which no
  // text file holds: it is a plain Enter here.
  if ((aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) &&
      aEvent->modifiers().testFlag(Qt::ShiftModifier)) {
    // Starts a new paragraph. No breaks are pending, so ContentsChanged stores it as CR LF.
    textCursor().insertText(QString(kBreak));
    ensureCursorVisible();
    return;
  }
  QPlainTextEdit::keyPressEvent(aEvent);
}

void TNamingTextEdit::ContentsChanged(int aPosition) {
  if (fSetting) return;
  // The document's own report of an edit may cover more than the edit (a
  // layout change reports the whole text), so the change is found by
  // comparing the shown text before and after, starting no later than the
  // reported position.
  const QString now = document()->toRawText();
  const int state = document()->availableUndoSteps();
  const bool added = std::exchange(fCommandAdded, false);
  // The depth alone does not prove an undo, because merged typing changes the text at the same
  // depth. So the stored text must also have the document's present form before it is taken over.
  if (const auto known = fHistory.find(state);
      !added && known != fHistory.end() && ShownForm(QString::fromStdString(known->second), nullptr) == now) {
    // Undo or redo back to a state of the history.
    fText = known->second;
    fShown = now;
    if (OnTextChanged) OnTextChanged();
    return;
  }
  const qsizetype oldSize = fShown.size(), newSize = now.size();
  qsizetype prefix = 0;
  // The limit decides between equal breaks. Inserting an LF at position 1 of "x\r\n" gives x and
  // two U+2029; without the limit the prefix would run to 2 and put the LF after the pair, while
  // stopping at 1 gives "x\n\r\n".
  const qsizetype limit = std::min<qsizetype>({oldSize, newSize, std::max(aPosition, 0)});
  while (prefix < limit && fShown[prefix] == now[prefix]) ++prefix;
  // The suffix stops where the prefix ended, so the two cannot overlap. Typing c after a in
  // "a\r\nb" gives prefix 1 and suffix 2; from and to are both 1, and the text becomes "ac\r\nb".
  qsizetype suffix = 0;
  while (suffix < oldSize - prefix && suffix < newSize - prefix &&
         fShown[oldSize - 1 - suffix] == now[newSize - 1 - suffix])
    ++suffix;
  if (prefix == oldSize && prefix == newSize) return;

  QString text = QString::fromStdString(fText);
  const qsizetype from = TextPosition(text, prefix);
  const qsizetype to = TextPosition(text, oldSize - suffix);
  QString inserted;
  size_t nextBreak = 0;
  // Breaks without a pending original, such as a typed Enter, are stored as CR LF.
  for (qsizetype i = prefix; i < newSize - suffix; ++i) {
    const QChar c = now[i];
    if (c == kBreak)
      inserted += nextBreak < fPendingBreaks.size() ? fPendingBreaks[nextBreak++] : QStringLiteral("\r\n");
    else
      inserted += c;
  }
  text.replace(from, to - from, inserted);
  fText = text.toStdString();
  fShown = now;
  // A new command makes the undone states unreachable. After undoing from depth 3 to 1 and typing,
  // the depth is 2: entry 3 is erased here and entry 2 is overwritten below.
  if (added) fHistory.erase(fHistory.upper_bound(state), fHistory.end());
  fHistory[state] = fText;
  if (OnTextChanged) OnTextChanged();
}

// ---------------------------------------------------------------------------
// Files

bool ReadNamingTextFile(const std::string& aFileName, std::string& aText) {
  // aText is assigned only on success, and each failure shows its own message. The size is tested
  // before reading so that a huge file is not brought into memory, and it means something only
  // when ec is clear.
  std::error_code ec;
  const auto size = std::filesystem::file_size(aFileName, ec);
  if (!ec && size > kMaxNamingTextFileSize) {
    ReportFileError(DialogsNamingFileTooLarge, aFileName);
    return false;
  }
  std::string bytes;
  if (ec || !platform::ReadFileBytes(aFileName, bytes)) {
    ReportFileError(DialogsNamingFileReadError, aFileName);
    return false;
  }
  // The file may have grown since its size was asked for.
  if (bytes.size() > kMaxNamingTextFileSize) {
    ReportFileError(DialogsNamingFileTooLarge, aFileName);
    return false;
  }
  aText = DecodeNamingTextBytes(bytes);
  return true;
}

// The bytes go out as they are, with no mark added and the line breaks of aText kept.
bool WriteNamingTextFile(const std::string& aFileName, const std::string& aText) {
  std::string error;
  if (platform::WriteFileAtomic(aFileName, aText, 0644, &error)) return true;
  ReportFileError(DialogsNamingFileWriteError, aFileName, error);
  return false;
}

bool LoadNamingTextFile(QFileDialog& aDialog, TAppSettings* aSettings, std::string& aText) {
  if (aSettings && !aSettings->OpenDialogInitialDirNamingField.empty())
    aDialog.setDirectory(QString::fromStdString(aSettings->OpenDialogInitialDirNamingField));
  const std::string file = ChosenFile(aDialog);
  if (file.empty()) return false;
  // The folder is remembered as soon as a file is chosen, even if reading it fails afterwards.
  // Without settings the dialog keeps its own directory.
  if (aSettings) aSettings->OpenDialogInitialDirNamingField = platform::ExtractFolder(file);
  return ReadNamingTextFile(file, aText);
}

// False covers both a cancelled dialog and a failed write, but only the latter shows a message.
// Unlike loading, this leaves the stored folder alone.
bool SaveNamingTextFile(QFileDialog& aDialog, const std::string& aText) {
  const std::string file = ChosenFile(aDialog);
  return !file.empty() && WriteNamingTextFile(file, aText);
}

QFileDialog* MakeNamingOpenDialog(QWidget* aParent, const char* aName) {
  return MakeNamingDialog(aParent, aName, QFileDialog::AcceptOpen);
}

QFileDialog* MakeNamingSaveDialog(QWidget* aParent, const char* aName) {
  return MakeNamingDialog(aParent, aName, QFileDialog::AcceptSave);
}

}  // namespace vc
