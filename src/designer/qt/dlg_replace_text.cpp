/*
 * Extends the search dialog with a second labelled combo box, placed in the grid row under the one
 * the base constructor fills. The base class handles OK and calls the overridden UpdateHistories,
 * so one click records both texts. The history helpers are shared with the search text.
 */
#include "designer/qt/dlg_replace_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace vc {

TTextReplaceDialog::TTextReplaceDialog(QWidget* aOwner) : TTextSearchDialog(aOwner) {
  setObjectName(QStringLiteral("TextReplaceDialog"));
  setWindowTitle(QStringLiteral("Replace text"));
  cbReplaceText = new QComboBox(this);
  cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
  cbReplaceText->setEditable(true);
  cbReplaceText->setInsertPolicy(QComboBox::NoInsert);
  auto* label = new QLabel(QStringLiteral("&Replace with:"), this);
  label->setObjectName(QStringLiteral("lblReplaceText"));
  label->setBuddy(cbReplaceText);
  fTextRows->addWidget(label, 1, 0);
  fTextRows->addWidget(cbReplaceText, 1, 1);
}

std::string TTextReplaceDialog::ReplaceText() const { return cbReplaceText->currentText().toStdString(); }
void TTextReplaceDialog::SetReplaceText(const std::string& aValue) {
  cbReplaceText->setEditText(QString::fromStdString(aValue));
}
std::string TTextReplaceDialog::ReplaceTextHistory() const { return ComboHistory(*cbReplaceText); }
void TTextReplaceDialog::SetReplaceTextHistory(const std::string& aValue) { SetComboHistory(*cbReplaceText, aValue); }

// The base call records the search text; without it OK would store only the replacement. An empty
// replacement is not added to the list.
void TTextReplaceDialog::UpdateHistories() {
  TTextSearchDialog::UpdateHistories();
  MoveTextToTopOfHistory(*cbReplaceText);
}

}  // namespace vc
