/*
 * Wraps one text editor, Memo, in a modal form with load, save and line break repair. Memo holds
 * the only copy of the text: Text and SetText pass straight through to it, and the buttons read or
 * replace its content. Its change callback keeps the repair button's state current, and fCaption
 * lets the caller's title outlast translations.
 */
#include "dialogs/qt/advanced_edit_frm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "dialogs/qt/naming_text_edit.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

TAdvancedEditForm::TAdvancedEditForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("AdvancedEditForm");
  setWindowTitle("Edit Naming Field");
  ApplySystemFont(*this, 0);

  Memo = new TNamingTextEdit(this);
  Memo->setObjectName("Memo");
  btnLoad = new QPushButton("&Load...", this);
  btnLoad->setObjectName("btnLoad");
  btnSave = new QPushButton("&Save...", this);
  btnSave->setObjectName("btnSave");
  btnFixLineBreaks = new QPushButton("Fix Line Breaks", this);
  btnFixLineBreaks->setObjectName("btnFixLineBreaks");
  OpenDialog = MakeNamingOpenDialog(this, "OpenDialog");
  SaveDialog = MakeNamingSaveDialog(this, "SaveDialog");

  auto* fileButtons = new QHBoxLayout;
  fileButtons->addWidget(btnLoad);
  fileButtons->addWidget(btnSave);
  fileButtons->addWidget(btnFixLineBreaks);
  fileButtons->addStretch(1);
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  // The stretch factor of 1 gives the memo all the spare height when the form grows.
  layout->addWidget(Memo, 1);
  layout->addLayout(fileButtons);
  layout->addLayout(buttons);
  resize(560, 420);

  Memo->OnTextChanged = [this] { UpdateControls(); };
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  // Converts the whole text and puts it back, rather than patching single lines.
  connect(btnFixLineBreaks, &QPushButton::clicked, this, [this] { Memo->SetText(LineBreaksToCrLf(Memo->Text())); });
  connect(btnLoad, &QPushButton::clicked, this, [this] {
    std::string text;
    // AppSettings is read at the click, so the caller can set it after construction. The memo is
    // replaced only when loading reports success.
    if (LoadNamingTextFile(*OpenDialog, AppSettings, text)) Memo->SetText(text);
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveNamingTextFile(*SaveDialog, Memo->Text()); });
  // Sets the button's first state, before any edit has triggered the callback.
  UpdateControls();
}

void TAdvancedEditForm::SetCaption(const std::string& aCaption) {
  // Kept as well as shown, because a later translation can replace the window title.
  fCaption = aCaption;
  setWindowTitle(QString::fromStdString(aCaption));
}

void TAdvancedEditForm::SetFileFilters(const QStringList& aFilters, const QString& aDefaultSuffix) {
  // Both dialogs get the same filters, so a saved file can be found again by loading.
  for (QFileDialog* dialog : {OpenDialog, SaveDialog}) {
    dialog->setNameFilters(aFilters);
    dialog->setDefaultSuffix(aDefaultSuffix);
  }
}

std::string TAdvancedEditForm::Text() const { return Memo->Text(); }

void TAdvancedEditForm::SetText(const std::string& aText) { Memo->SetText(aText); }

bool TAdvancedEditForm::LoadFromFile(const std::string& aFileName) {
  std::string text;
  // Reads into a local string, so a failed read never reaches the memo.
  if (!ReadNamingTextFile(aFileName, text)) return false;
  Memo->SetText(text);
  return true;
}

void TAdvancedEditForm::LanguageChanged(const std::string& aLang) {
  TQMBaseDialog::LanguageChanged(aLang);
  // Runs after the base class so that the caller's title wins. An empty fCaption means none was
  // set, and the translated title stays.
  if (!fCaption.empty()) setWindowTitle(QString::fromStdString(fCaption));
}

void TAdvancedEditForm::showEvent(QShowEvent* aEvent) {
  // The first translation happened just before: the caller's caption stays.
  if (!fCaption.empty()) setWindowTitle(QString::fromStdString(fCaption));
  TQMBaseDialog::showEvent(aEvent);
}

void TAdvancedEditForm::UpdateControls() { btnFixLineBreaks->setEnabled(Memo->NeedsLineBreakFix()); }

// Edits are not rolled back: Memo still holds them, so the caller must check the result before
// using Text.
void TAdvancedEditForm::reject() { done(mrCancel); }

}  // namespace vc
