/*
 * Lets the user enter a base, a selector and a glyph name as text and closes with OK only when the
 * three hold up. Initialize fills the edits from the sequence being modified, the getters parse
 * the edits anew on each call, and Check runs them when done is asked to accept. The form writes
 * nothing back to the sequence or the list.
 */
#include "designer/qt/add_uvs_frm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/uni_var_sequences.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

QLineEdit* Edit(const char* aName, QWidget* aParent) {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(aName);
  return edit;
}

}  // namespace

TAddUVSForm::TAddUVSForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("AddUVSForm");
  setWindowTitle("Add Unicode Variation Sequence");
  ApplySystemFont(*this, 0);
  edBase = Edit("edBase", this);
  edSelector = Edit("edSelector", this);
  edGlyphName = Edit("edGlyphName", this);
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->hide();  // the program has no help system yet
  // A QPushButton in a dialog is auto-default unless told otherwise; with that off, Enter keeps
  // going to OK even when Cancel has the focus.
  for (QPushButton* b : {btnCancel, btnHelp}) b->setAutoDefault(false);

  auto* form = new QFormLayout;
  form->addRow("Base", edBase);
  form->addRow("Selector", edSelector);
  form->addRow("Glyph Name", edGlyphName);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// When adding there is no sequence to show, and the edits keep what they hold. A sequence without
// a glyph gives an empty name.
void TAddUVSForm::Initialize() {
  if (!UniVarSequence) return;
  edBase->setText(QString::fromStdString(CodePointToStr(UniVarSequence->Base)));
  edSelector->setText(QString::fromStdString(CodePointToStr(UniVarSequence->Selector)));
  edGlyphName->setText(UniVarSequence->Glyph ? QString::fromStdString(UniVarSequence->Glyph->Name()) : QString());
}

int32_t TAddUVSForm::GetBase() const { return CodePointFromStr(edBase->text().toStdString()); }

int32_t TAddUVSForm::GetSelector() const { return CodePointFromStr(edSelector->text().toStdString()); }

// Gives nullptr without a font, for an unknown name, and for a found glyph that is not a
// TGlyphContainer; Check treats the three cases alike.
TGlyphContainer* TAddUVSForm::GetGlyph() const {
  if (!FontContainer) return nullptr;
  return dynamic_cast<TGlyphContainer*>(FontContainer->GlyphByName(Trim(edGlyphName->text().toStdString())));
}

std::string TAddUVSForm::Check() const {
  const int32_t base = GetBase(), selector = GetSelector();
  if (base < 0) return "Please provide a valid code point for the base.";
  if (selector < 0) return "Please provide a valid code point for the selector.";
  if (!GetGlyph()) return "Glyph not found in the font. Please provide a valid glyph name.";
  // Must come before the duplicate test: a user who changes only the glyph name keeps the
  // sequence's own pair, which the list may already hold.
  if (UniVarSequence && UniVarSequence->IsSame(base, selector)) return {};
  if (UniVarSequences && UniVarSequences->Exists(base, selector))
    return "This sequence already exists. Please provide a unique combination of base and selector.";
  return {};
}

// Returning without the base call keeps the dialog open with the entered text. Cancel arrives here
// with another result and closes unchecked.
void TAddUVSForm::done(int aResult) {
  if (aResult == QDialog::Accepted) {
    const std::string problem = Check();
    if (!problem.empty()) {
      MessageDlgTranslated(problem, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
      return;
    }
  }
  TQMBaseDialog::done(aResult);
}

}  // namespace vc
