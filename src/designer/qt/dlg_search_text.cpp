/*
 * Builds the search dialog and translates between its widgets and plain UTF-8 strings and flags.
 * The histories live in the combo box lists: a setter loads one, OK reorders it, and the getter
 * reads it back. The free functions do this list work for the replace dialog as well.
 */
#include "designer/qt/dlg_search_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"

namespace vc {

namespace {

// Limits what ComboHistory returns, not how long the list in the combo box may grow.
constexpr int kHistoryEntries = 10;

}  // namespace

// Moves the entry instead of adding a second one: the list a, b, c with the text "c" becomes c, a,
// b. The match is case-sensitive, so "Ab" and "ab" stay separate entries.
void MoveTextToTopOfHistory(QComboBox& aCombo) {
  // Copied first, because removing the selected item changes the combo box's text.
  const QString text = aCombo.currentText();
  if (text.isEmpty()) return;
  const int at = aCombo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) aCombo.removeItem(at);
  aCombo.insertItem(0, text);
  aCombo.setCurrentIndex(0);
  aCombo.setEditText(text);
}

std::string ComboHistory(const QComboBox& aCombo) {
  std::string result;
  for (int i = 0; i < aCombo.count() && i < kHistoryEntries; ++i) {
    // The separator goes between entries only; a trailing one would come back from SetComboHistory
    // as an extra empty item.
    if (i > 0) result += "\r\n";
    result += aCombo.itemText(i).toStdString();
  }
  return result;
}

// Clearing and refilling the list both change the edit text, so it is saved first and put back
// last. Loading a history therefore never disturbs the text shown.
void SetComboHistory(QComboBox& aCombo, const std::string& aValue) {
  const QString text = aCombo.currentText();
  aCombo.clear();
  // Splitting an empty string yields one empty line, so without this test an empty history would
  // become one blank entry. In the pattern CR LF comes before the single characters, so that the
  // pair counts as one break.
  if (!aValue.empty())
    for (const QString& line : QString::fromStdString(aValue).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
      aCombo.addItem(line);
  aCombo.setEditText(text);
}

TTextSearchDialog::TTextSearchDialog(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("TextSearchDialog"));
  setWindowTitle(QStringLiteral("Search Text"));
  setModal(true);
  cbSearchText = new QComboBox(this);
  cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
  cbSearchText->setEditable(true);
  // Enter must not add the typed text to the list; only MoveTextToTopOfHistory does that, when the
  // dialog is accepted.
  cbSearchText->setInsertPolicy(QComboBox::NoInsert);
  cbSearchText->setMinimumContentsLength(30);
  auto* label = new QLabel(QStringLiteral("&Search for:"), this);
  label->setObjectName(QStringLiteral("lblSearchText"));
  label->setBuddy(cbSearchText);
  // Row 0 holds the search text. A derived dialog adds its own rows from 1 on, after this
  // constructor has run.
  fTextRows = new QGridLayout;
  fTextRows->addWidget(label, 0, 0);
  fTextRows->addWidget(cbSearchText, 0, 1);

  gbSearchOptions = new QGroupBox(QStringLiteral("Options"), this);
  gbSearchOptions->setObjectName(QStringLiteral("gbSearchOptions"));
  auto* options = new QVBoxLayout(gbSearchOptions);
  // Takes the member pointer by reference, so each call also sets the field that the getters and
  // setters use.
  auto check = [&](QCheckBox*& aBox, const char* aName, const char* aCaption) {
    aBox = new QCheckBox(QString::fromUtf8(aCaption), gbSearchOptions);
    aBox->setObjectName(QString::fromLatin1(aName));
    options->addWidget(aBox);
  };
  check(cbSearchCaseSensitive, "cbSearchCaseSensitive", "C&ase sensitivity");
  check(cbSearchWholeWords, "cbSearchWholeWords", "&Whole words only");
  check(cbSearchFromCursor, "cbSearchFromCursor", "Search from &caret");
  check(cbSearchSelectedOnly, "cbSearchSelectedOnly", "&Selected text only");
  check(cbRegularExpression, "cbRegularExpression", "&Regular expression");

  rgSearchDirection = new QGroupBox(QStringLiteral("Direction"), this);
  rgSearchDirection->setObjectName(QStringLiteral("rgSearchDirection"));
  auto* direction = new QVBoxLayout(rgSearchDirection);
  rbForward = new QRadioButton(QStringLiteral("&Forward"), rgSearchDirection);
  rbForward->setObjectName(QStringLiteral("rbForward"));
  rbBackward = new QRadioButton(QStringLiteral("&Backward"), rgSearchDirection);
  rbBackward->setObjectName(QStringLiteral("rbBackward"));
  // Radio buttons with the same parent exclude each other. Checking one here means a direction is
  // chosen from the start.
  rbForward->setChecked(true);
  direction->addWidget(rbForward);
  direction->addWidget(rbBackward);
  direction->addStretch();

  QPushButton* help = nullptr;
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, help);
  // accept is virtual, so the click reaches the override below and the histories are updated.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* groups = new QHBoxLayout;
  groups->addWidget(gbSearchOptions);
  groups->addWidget(rgSearchDirection);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fTextRows);
  layout->addLayout(groups);
  layout->addLayout(buttons);
}

std::string TTextSearchDialog::SearchText() const { return cbSearchText->currentText().toStdString(); }
void TTextSearchDialog::SetSearchText(const std::string& aValue) {
  cbSearchText->setEditText(QString::fromStdString(aValue));
}
std::string TTextSearchDialog::SearchTextHistory() const { return ComboHistory(*cbSearchText); }
void TTextSearchDialog::SetSearchTextHistory(const std::string& aValue) { SetComboHistory(*cbSearchText, aValue); }
bool TTextSearchDialog::SearchBackwards() const { return rbBackward->isChecked(); }
// Checks the wanted button, which unchecks the other; unchecking a button would not select its
// opposite.
void TTextSearchDialog::SetSearchBackwards(bool aValue) { (aValue ? rbBackward : rbForward)->setChecked(true); }
bool TTextSearchDialog::SearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
void TTextSearchDialog::SetSearchCaseSensitive(bool aValue) { cbSearchCaseSensitive->setChecked(aValue); }
bool TTextSearchDialog::SearchFromCursor() const { return cbSearchFromCursor->isChecked(); }
void TTextSearchDialog::SetSearchFromCursor(bool aValue) { cbSearchFromCursor->setChecked(aValue); }
bool TTextSearchDialog::SearchInSelectionOnly() const { return cbSearchSelectedOnly->isChecked(); }
void TTextSearchDialog::SetSearchInSelectionOnly(bool aValue) { cbSearchSelectedOnly->setChecked(aValue); }
bool TTextSearchDialog::SearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
void TTextSearchDialog::SetSearchWholeWords(bool aValue) { cbSearchWholeWords->setChecked(aValue); }
bool TTextSearchDialog::SearchRegularExpression() const { return cbRegularExpression->isChecked(); }
void TTextSearchDialog::SetSearchRegularExpression(bool aValue) { cbRegularExpression->setChecked(aValue); }

void TTextSearchDialog::UpdateHistories() { MoveTextToTopOfHistory(*cbSearchText); }

// The histories are updated before the dialog closes, so a caller reads the new order as soon as
// exec returns.
void TTextSearchDialog::accept() {
  UpdateHistories();
  QDialog::accept();
}

}  // namespace vc
