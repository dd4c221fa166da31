/*
 * Runs a modal prompt for one line of text. ExecuteFormula builds the form on the stack, puts the
 * caller's text into the edit before exec(), and reads the edit again only when the dialog was
 * accepted. OK is routed to accept(), which holds the dialog open while the edit is empty.
 */
#include "dialogs/qt/formula_frm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

constexpr int kHelpContext = 173;
const TSnippetRec kFormulaEmpty{"Forms.FormulaForm.FormulaEmpty", "Please provide a valid formula."};

}  // namespace

TFormulaForm::TFormulaForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  RegisterSnippet(kFormulaEmpty);
  setObjectName(QStringLiteral("FormulaForm"));
  setWindowTitle(QStringLiteral("Formula for Constructing Composite Glyph (anchor based)"));
  ApplySystemFont(*this, 0);
  lblFormula = new QLabel(QStringLiteral("Formula"), this);
  lblFormula->setObjectName(QStringLiteral("lblFormula"));
  edFormula = new QLineEdit(this);
  edFormula->setObjectName(QStringLiteral("edFormula"));
  lblFormula->setBuddy(edFormula);
  auto* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnHelp->setProperty("HelpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblFormula);
  layout->addWidget(edFormula);
  layout->addLayout(buttons);
  resize(520, sizeHint().height());
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
}

void TFormulaForm::accept() {
  // The only test is for an empty text: a single space or a malformed formula passes and reaches
  // the caller.
  if (edFormula->text().isEmpty()) {
    MessageDlgTranslated(TranslateSnippet(kFormulaEmpty), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  TQMBaseDialog::accept();
}

// An empty optional means the dialog was not accepted, so the caller should keep its old formula.
// A returned string has at least one character, since accept() refuses an empty edit.
std::optional<std::string> ExecuteFormula(QWidget* aOwner, const std::string& aFormula) {
  TFormulaForm form(aOwner);
  form.edFormula->setText(QString::fromStdString(aFormula));
  form.Initialize();
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  form.Finalize();
  return form.edFormula->text().toStdString();
}

}  // namespace vc
