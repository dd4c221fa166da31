/*
 * Collects what to insert into a font, either a list of glyph names or a plain number of glyphs,
 * and checks it against the font without inserting anything itself. The text of the name page
 * passes through EditorLines and ExpandedDefinitions, which Validate, accept and Finalize share,
 * so the names that were checked are the names handed on. Initialize loads the saved choices and
 * the completion names; Finalize saves the choices and turns the controls into an operation, a
 * target and a name list. The editor offers completion by matching the text before the cursor
 * against prepared names.
 */
#include "dialogs/qt/insert_glyphs_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>
#include <unordered_set>

#include "fontdata/glyph_names.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/utils_loop.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"

namespace vc {

const TSnippetRec InsertGlyphsNoneNew{"InsertGlyphs.NoneNew",
                                      "All of the glyph names already exist in the font. None will be added."};
const TSnippetRec InsertGlyphsNumberNew{"InsertGlyphs.NumberNew", "The number of new glyph names is %d"};
const TSnippetRec InsertGlyphsTooMany{"InsertGlyphs.TooMany", "A font can hold at most 65,535 glyphs."};
const TSnippetRec InsertGlyphsRangeTooLong{"InsertGlyphs.RangeTooLong",
                                           "A name range gives more than %d names; insert it in smaller ranges."};

namespace {

void RegisterInsertGlyphsTexts() {
  static std::once_flag once;
  // The dialog's constructor calls this each time; the once flag limits the registration to the
  // first.
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&InsertGlyphsNoneNew, &InsertGlyphsNumberNew, &InsertGlyphsTooMany,
                                 &InsertGlyphsRangeTooLong})
      RegisterSnippet(*s);
  });
}

// Characters that end the name being typed.
bool EndsToken(QChar aChar) {
  // The dot is among these characters, so in "a.sc" only "sc" counts as the name being typed.
  return aChar.isSpace() || QStringLiteral("()[].,=+-").contains(aChar);
}

constexpr int kCompletionLines = 16;
constexpr int kCompletionWidth = 360;  // pixels at 96 dpi

// The item order is tied to the case numbers in TargetOfItem, which serves both lists. Reordering
// one list means changing the other and that switch.
const QStringList kPositions = {"At top", "After last glyph", "Before selected glyph", "After selected glyph"};
const QStringList kNumberPositions = {"At top", "After last glyph", "Before each selected glyph",
                                      "After each selected glyph"};

}  // namespace

// ---------------------------------------------------------------- the editor

TGlyphNamesEditor::TGlyphNamesEditor(QWidget* aParent) : QsciScintilla(aParent) {
  for (int margin = 0; margin < 5; ++margin) setMarginWidth(margin, 0);
  setMarginLineNumbers(0, false);
  setFolding(QsciScintilla::NoFoldStyle);
  setUtf8(true);
  setWrapMode(QsciScintilla::WrapNone);
  // Keeps matching case-sensitive, in step with the prefix test in CompletionItems.
  SendScintilla(SCI_AUTOCSETIGNORECASE, 0L);
  SendScintilla(SCI_AUTOCSETMAXHEIGHT, static_cast<unsigned long>(kCompletionLines));
  // Typing one of these characters while the list is open picks the highlighted entry.
  SendScintilla(SCI_AUTOCSETFILLUPS, 0UL, "()[]. ");
  // A Scintilla user list only reports the choice and inserts nothing, so CompletionChosen has to
  // put the name into the text.
  connect(this, &QsciScintilla::userListActivated, this,
          [this](int, const QString& aItem) { CompletionChosen(aItem); });
}

// Fills two parallel vectors: fNames[i] is the bare name to match and fItems[i] the text shown for
// it. They must keep the same length and order, because CompletionItems tests one and returns the
// other.
void TGlyphNamesEditor::SetCompletionNames(std::vector<std::pair<std::string, int32_t>> aEntries) {
  fNames.clear();
  fItems.clear();
  fNames.reserve(aEntries.size());
  fItems.reserve(aEntries.size());
  for (const auto& [name, codePoint] : aEntries) {
    const QString text = QString::fromStdString(name);
    fNames.push_back(text);
    fItems.push_back(QStringLiteral("%1 (%2)").arg(text, QString::fromStdString(CodePointToStr(codePoint))));
  }
}

// An empty aTyped is a prefix of every name, so the whole list is offered, as happens right after
// a dot.
QStringList TGlyphNamesEditor::CompletionItems(const QString& aTyped) const {
  QStringList items;
  for (size_t i = 0; i < fNames.size(); ++i)
    if (fNames[i].startsWith(aTyped, Qt::CaseSensitive)) items.push_back(fItems[i]);
  return items;
}

// Walks back from the cursor to the nearest separator or the start of the line. With "A+Be" and
// the cursor at the end it returns "Be"; text to the right of the cursor is ignored.
QString TGlyphNamesEditor::TypedText() const {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  const QString text = this->text(line).left(index);
  int start = text.size();
  while (start > 0 && !EndsToken(text[start - 1])) --start;
  return text.mid(start);
}

void TGlyphNamesEditor::ShowCompletion() {
  const QStringList items = CompletionItems(TypedText());
  if (items.isEmpty()) return;
  // Scales the width to the screen and then converts it to characters, the unit Scintilla expects.
  // At 144 dpi, 360 * 144 / 96 = 540 pixels, and with characters 8 pixels wide that is 67. The
  // lower bounds prevent a division by zero and a width of 0, which Scintilla takes as no limit.
  const int width = kCompletionWidth * logicalDpiX() / 96;
  const int charWidth = std::max(1, QFontMetrics(font()).averageCharWidth());
  SendScintilla(SCI_AUTOCSETMAXWIDTH, static_cast<unsigned long>(std::max(1, width / charWidth)));
  // Scintilla needs a list number above 0. There is just one list, so the handler ignores the
  // number.
  showUserList(1, items);
}

void TGlyphNamesEditor::CompletionChosen(const QString& aItem) {
  // Cuts off the code point that SetCompletionNames appended. Searching from the end finds that
  // suffix even if the name itself contained the same two characters.
  const int open = aItem.lastIndexOf(QStringLiteral(" ("));
  const QString name = open >= 0 ? aItem.left(open) : aItem;
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  const int typed = static_cast<int>(TypedText().size());
  // Selects the typed part so the name replaces it: with the cursor at index 4 after "Be",
  // characters 2 to 4 are replaced. When nothing was typed the selection is empty and the name is
  // simply inserted.
  setSelection(line, index - typed, line, index);
  replaceSelectedText(name);
}

void TGlyphNamesEditor::keyPressEvent(QKeyEvent* aEvent) {
  // Returns without calling the base class, so Ctrl+Space does not reach the editor as input.
  if (aEvent->key() == Qt::Key_Space && (aEvent->modifiers() & Qt::ControlModifier)) {
    ShowCompletion();
    return;
  }
  // The base class must handle the key first: the dot has to be in the text before ShowCompletion
  // looks at what precedes the cursor.
  QsciScintilla::keyPressEvent(aEvent);
  if (aEvent->text() == QStringLiteral(".")) ShowCompletion();
}

// ---------------------------------------------------------------- the dialog

TFormInsertGlyphs::TFormInsertGlyphs(TFontContainer& aFont, TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fFont(aFont), fSettings(aSettings) {
  RegisterInsertGlyphsTexts();
  setObjectName("FormInsertGlyphs");
  setWindowTitle("Insert Glyphs");
  ApplySystemFont(*this, 0);

  pcPages = new QTabWidget(this);
  pcPages->setObjectName("pcPages");

  // The page starts without a parent; addTab below hands it to the tab widget, which then owns it
  // and its controls.
  tsByName = new QWidget;
  tsByName->setObjectName("tsByName");
  lblNameInsert = new QLabel("&Insert", tsByName);
  lblNameInsert->setObjectName("lblNameInsert");
  cbNameInsert = new QComboBox(tsByName);
  cbNameInsert->setObjectName("cbNameInsert");
  cbNameInsert->addItems(kPositions);
  cbNameInsert->setCurrentIndex(1);
  lblNameInsert->setBuddy(cbNameInsert);
  mmGlyphNames = new TGlyphNamesEditor(tsByName);
  mmGlyphNames->setObjectName("mmGlyphNames");
  cbNameRanges = new QCheckBox("Ranges", tsByName);
  cbNameRanges->setObjectName("cbNameRanges");
  btnNameInsertGlyphsNamesCheck = new QToolButton(tsByName);
  btnNameInsertGlyphsNamesCheck->setObjectName("btnNameInsertGlyphsNamesCheck");
  btnNameInsertGlyphsNamesCheck->setToolTip("Validate");
  btnNameInsertGlyphsNamesCheck->setIcon(QIcon::fromTheme("dialog-ok-apply"));
  btnNameInsertGlyphsNamesCheck->setText("Validate");
  lblNameInfo = new QLabel("For glyph name completion, press CTRL + Space bar", tsByName);
  lblNameInfo->setObjectName("lblNameInfo");
  auto* nameTop = new QHBoxLayout;
  nameTop->addWidget(lblNameInsert);
  nameTop->addWidget(cbNameInsert, 1);
  auto* nameBottom = new QHBoxLayout;
  nameBottom->addWidget(cbNameRanges);
  nameBottom->addWidget(btnNameInsertGlyphsNamesCheck);
  nameBottom->addStretch(1);
  auto* namePage = new QVBoxLayout(tsByName);
  namePage->addLayout(nameTop);
  namePage->addWidget(mmGlyphNames, 1);
  namePage->addLayout(nameBottom);
  namePage->addWidget(lblNameInfo);
  pcPages->addTab(tsByName, "By Name");

  tsByNumber = new QWidget;
  tsByNumber->setObjectName("tsByNumber");
  seNumberOfGlyphs = new QSpinBox(tsByNumber);
  seNumberOfGlyphs->setObjectName("seNumberOfGlyphs");
  seNumberOfGlyphs->setRange(1, 65536);
  seNumberOfGlyphs->setValue(1);
  lblNumberOfGlyphs = new QLabel("Glyph(s)", tsByNumber);
  lblNumberOfGlyphs->setObjectName("lblNumberOfGlyphs");
  lblNumberInsert = new QLabel("&Insert", tsByNumber);
  lblNumberInsert->setObjectName("lblNumberInsert");
  cbNumberInsert = new QComboBox(tsByNumber);
  cbNumberInsert->setObjectName("cbNumberInsert");
  cbNumberInsert->addItems(kNumberPositions);
  cbNumberInsert->setCurrentIndex(1);
  lblNumberInsert->setBuddy(cbNumberInsert);
  auto* numberPage = new QGridLayout(tsByNumber);
  numberPage->addWidget(seNumberOfGlyphs, 0, 0);
  numberPage->addWidget(lblNumberOfGlyphs, 0, 1);
  numberPage->addWidget(lblNumberInsert, 1, 0);
  numberPage->addWidget(cbNumberInsert, 1, 1);
  numberPage->setRowStretch(2, 1);
  numberPage->setColumnStretch(1, 1);
  pcPages->addTab(tsByNumber, "By Number");

  btnOk = new QPushButton("&OK", this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->setVisible(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {btnOk, btnCancel, btnHelp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcPages, 1);
  layout->addLayout(buttons);
  resize(420, 360);

  // accept is this class's override, so OK closes the dialog only if its checks pass.
  connect(btnOk, &QPushButton::clicked, this, &TFormInsertGlyphs::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnNameInsertGlyphsNamesCheck, &QToolButton::clicked, this, [this] { Validate(); });
}

TFormInsertGlyphs::~TFormInsertGlyphs() = default;

void TFormInsertGlyphs::Initialize() {
  const int page = fSettings.InsertGlyphsPage;
  // A saved page number that does not fit falls back to the first page.
  pcPages->setCurrentIndex(page >= 0 && page < pcPages->count() ? page : 0);
  // A saved position outside the list clears the selection (-1) instead of picking an item.
  // TargetOfItem treats that as after the last glyph.
  auto setItem = [](QComboBox* aBox, int aItem) { aBox->setCurrentIndex(aItem >= 0 && aItem < aBox->count() ? aItem : -1); };
  setItem(cbNameInsert, fSettings.InsertGlyphsCB1);
  setItem(cbNumberInsert, fSettings.InsertGlyphsCB2);
  cbNameRanges->setChecked(fSettings.InsertGlyphsRanges);
  std::vector<std::pair<std::string, int32_t>> entries;
  // Without the default name list the editor gets no entries, and ShowCompletion then shows
  // nothing.
  if (DefaultGlyphNames) {
    entries.reserve(static_cast<size_t>(DefaultGlyphNames->Count()));
    for (int32_t i = 0; i < DefaultGlyphNames->Count(); ++i) {
      const TGlyphName* entry = DefaultGlyphNames->GetItem(i);
      entries.emplace_back(entry->GlyphName, entry->Codepoint);
    }
  }
  mmGlyphNames->SetCompletionNames(std::move(entries));
}

// Saves both position choices whichever page is open, but takes the operation and the target from
// the open page only.
void TFormInsertGlyphs::Finalize() {
  fSettings.InsertGlyphsPage = pcPages->currentIndex();
  fSettings.InsertGlyphsCB1 = cbNameInsert->currentIndex();
  fSettings.InsertGlyphsCB2 = cbNumberInsert->currentIndex();
  fSettings.InsertGlyphsRanges = cbNameRanges->isChecked();
  if (pcPages->currentWidget() == tsByName) {
    fOperation = TInsertGlyphOperation::igoByName;
    fTarget = TargetOfItem(cbNameInsert->currentIndex());
    bool complete = true;
    // The complete flag is not examined here, because accept refuses to close with OK on an
    // incomplete expansion.
    fGlyphNames = ExpandedDefinitions(complete);
  } else {
    fOperation = TInsertGlyphOperation::igoByNumber;
    fTarget = TargetOfItem(cbNumberInsert->currentIndex());
    // Drops names from an earlier call, so a by-number result carries none. The count itself is
    // read from the spin box by GetNumberOfGlyphs.
    fGlyphNames.clear();
  }
}

int32_t TFormInsertGlyphs::GetNumberOfGlyphs() const { return seNumberOfGlyphs->value(); }

TInsertGlyphTarget TFormInsertGlyphs::TargetOfItem(int aItem) {
  switch (aItem) {
    case 0: return TInsertGlyphTarget::igtFirst;
    case 2: return TInsertGlyphTarget::igtBefore;
    case 3: return TInsertGlyphTarget::igtAfter;
    default: return TInsertGlyphTarget::igtLast;
  }
}

std::vector<std::string> TFormInsertGlyphs::EditorLines() const {
  std::vector<std::string> lines;
  for (const QString& line : mmGlyphNames->text().split(QLatin1Char('\n'))) {
    QString text = line;
    // Text with CR LF line ends still has the CR after splitting at LF; left in place it would
    // become part of the glyph name.
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    lines.push_back(text.toStdString());
  }
  return lines;
}

// Turns the editor text into one definition per entry and removes duplicates. aComplete becomes
// false only when range expansion reports that it stopped short; with ranges off it stays true.
// Blank lines are skipped in that case, while other lines keep their spaces.
std::vector<std::string> TFormInsertGlyphs::ExpandedDefinitions(bool& aComplete) const {
  const std::vector<std::string> lines = EditorLines();
  std::vector<std::string> entries;
  aComplete = true;
  if (cbNameRanges->isChecked()) {
    aComplete = ExpandGlyphNameRanges(lines, entries);
  } else {
    for (const std::string& line : lines)
      if (!Trim(line).empty()) entries.push_back(line);
  }
  std::vector<std::string> unique;
  unique.reserve(entries.size());
  std::unordered_set<std::string> seen;
  for (std::string& entry : entries) {
    // Duplicates are judged by the resulting glyph name, not by the typed text, and the first one
    // wins, which keeps the typed order. Entries that give no name are all kept. The name is taken
    // before the entry is moved away.
    const std::string name = TLigatureDefinition(entry).GlyphName();
    if (!name.empty() && !seen.insert(name).second) continue;
    unique.push_back(std::move(entry));
  }
  return unique;
}

int32_t TFormInsertGlyphs::CountNew(const std::vector<std::string>& aEntries) const {
  // The check works on a copy, so the caller's entries stay as they are.
  std::vector<std::string> entries = aEntries;
  return fFont.CheckGlyphDefinitions(entries, false, true, false);
}

// Counts the named entries that the font does not contain yet, which accept adds to the glyph
// count for the size limit. Duplicates must already be gone, or a name would count twice;
// ExpandedDefinitions sees to that.
int32_t TFormInsertGlyphs::CountInserted(const std::vector<std::string>& aEntries) const {
  int32_t count = 0;
  for (const std::string& entry : aEntries) {
    const std::string name = TLigatureDefinition(entry).GlyphName();
    if (!name.empty() && fFont.GlyphIndexByName(name) < 0) ++count;
  }
  return count;
}

void TFormInsertGlyphs::Validate() {
  bool complete = true;
  const std::vector<std::string> entries = ExpandedDefinitions(complete);
  const int32_t count = CountNew(entries);
  // Only with ranges on is the editor text rewritten: a complete expansion appears as one name per
  // line, an incomplete one in compressed range form. With ranges off the text stays as typed. The
  // count was taken from the same entries before this.
  if (cbNameRanges->isChecked()) {
    std::string text;
    if (complete) {
      for (const std::string& entry : entries) text += (text.empty() ? "" : "\n") + entry;
    } else {
      text = CompressGlyphNameRanges(entries);
    }
    mmGlyphNames->setText(QString::fromStdString(text));
  }
  if (count == 0)
    MessageDlgTranslated(TranslateSnippet(InsertGlyphsNoneNew), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
  else
    MessageDlgTranslated(TranslateSnippetFmt(InsertGlyphsNumberNew, {count}), TMsgDlgType::mtInformation,
                         {TMsgDlgBtn::mbOK});
}

// Each refusal shows its message and returns before QDialog::accept, so the dialog stays open with
// its input. The range check comes first, because counts from a partial expansion would mean
// little.
void TFormInsertGlyphs::accept() {
  auto refuse = [](const std::string& aMessage) {
    MessageDlgTranslated(aMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  };
  if (pcPages->currentWidget() == tsByName) {
    bool complete = true;
    const std::vector<std::string> entries = ExpandedDefinitions(complete);
    if (!complete) return refuse(TranslateSnippetFmt(InsertGlyphsRangeTooLong, {cMaxExpandedGlyphNames}));
    if (CountNew(entries) == 0) return refuse(TranslateSnippet(InsertGlyphsNoneNew));
    // The sum is made in 64 bits so that adding two 32-bit counts cannot overflow before the
    // comparison.
    if (int64_t(fFont.Count()) + CountInserted(entries) > kMaxFontGlyphs)
      return refuse(TranslateSnippet(InsertGlyphsTooMany));
  } else if (int64_t(fFont.Count()) + GetNumberOfGlyphs() > kMaxFontGlyphs) {
    return refuse(TranslateSnippet(InsertGlyphsTooMany));
  }
  QDialog::accept();
}

}  // namespace vc
