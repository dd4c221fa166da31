/*
 * Builds the small modal forms that ask for a language id and naming texts. Each form gets its
 * frame and buttons from shared helpers, then adds its own rows. In the adding forms OK validates
 * first: bad input brings an error message and leaves the form open, and only done(mrOk) closes it
 * with success. What a form needs, such as the existing names or the parameter type, must be set
 * before Initialize or OK reads it.
 */
#include "designer/qt/feature_param_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <set>

#include "dialogs/qt/dialog_buttons.h"
#include "fontdata/font_data_types.h"
#include "fontdata/name_data_types.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

namespace {

QLineEdit* NamedEdit(QWidget* aParent, const char* aName) {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(QString::fromLatin1(aName));
  return edit;
}

// The dialog's frame; OK runs aOKClick.
QFormLayout* MakeForm(QDialog& aDialog, const char* aName, const char* aCaption, QPushButton*& aOK,
                      QPushButton*& aCancel, QPushButton*& aHelp, const std::function<void()>& aOKClick) {
  // This call sets aOK, so the connection can only be made after it.
  QFormLayout* form = MakeFieldDialog(aDialog, aName, aCaption, aOK, aCancel, aHelp);
  // With the dialog as context, the connection ends when the dialog is destroyed, so the captured
  // pointer is not used after that.
  QObject::connect(aOK, &QPushButton::clicked, &aDialog, aOKClick);
  return form;
}

std::string Text(const QLineEdit& aEdit) { return aEdit.text().toStdString(); }

}  // namespace

// Returns the still empty form layout, which the dialog's layout owns; the caller adds the rows.
// The stretch below it takes up spare height, keeping the buttons at the bottom.
QFormLayout* MakeFieldDialog(QDialog& aDialog, const char* aName, const char* aCaption, QPushButton*& aOK,
                             QPushButton*& aCancel, QPushButton*& aHelp) {
  aDialog.setObjectName(QString::fromLatin1(aName));
  aDialog.setWindowTitle(QString::fromUtf8(aCaption));
  aDialog.setModal(true);
  auto* layout = new QVBoxLayout(&aDialog);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  layout->addStretch(1);
  layout->addLayout(MakeDialogButtons(aDialog, aOK, aCancel, aHelp));
  aDialog.resize(440, 160);
  return form;
}

// Returns nothing, so a handler can write "return RefuseInput(...)" to show the message and leave
// before done is reached.
void RefuseInput(const char* aMessage) { MessageDlgTranslated(aMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}); }

// ---------------------------------------------------------------- language combo

QComboBox* TLanguageCombo::Make(QWidget* aParent) {
  // The item text shows the language and the item data carries its numeric id, which LanguageID
  // reads back.
  auto* combo = new QComboBox(aParent);
  combo->setObjectName("cbLanguageID");
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  int preselect = -1;
  for (const TLocaleLanguageRecord& row : kLocaleLanguages) {
    combo->addItem(QString::fromUtf8(row.LCStr.data(), static_cast<qsizetype>(row.LCStr.size())), row.LCID);
    // The item was just appended, so its index is count - 1. If no row has this id, preselect
    // stays -1 and nothing is selected.
    if (row.LCID == 1033) preselect = combo->count() - 1;
  }
  // Needed in either case, because a combo box selects its first item by itself when it is filled.
  combo->setCurrentIndex(preselect);
  return combo;
}

// Tries the selected row, then a listed name regardless of case, then a decimal number. Typing "
// 1031 " gives 1031 even if no row has that id; "abc" gives -1. Callers treat every negative
// result as invalid.
int TLanguageCombo::LanguageID(const QComboBox& aCombo) {
  const QString text = aCombo.currentText();
  const int index = aCombo.currentIndex();
  // Typing does not move the current index, so the texts are compared; otherwise an edited text
  // could still return the id of the row chosen before.
  if (index >= 0 && aCombo.itemText(index) == text) return aCombo.itemData(index).toInt();
  const int named = aCombo.findText(text, Qt::MatchFixedString);
  if (named >= 0) return aCombo.itemData(named).toInt();
  bool ok = false;
  const int id = text.trimmed().toInt(&ok);
  return ok ? id : -1;
}

// ---------------------------------------------------------------- subfamily name

TAddFPSizeNameForm::TAddFPSizeNameForm(QWidget* aOwner) : QDialog(aOwner) {
  QFormLayout* form =
      MakeForm(*this, "AddFPSizeNameForm", "Add Subfamily Name", btnOK, btnCancel, btnHelp, [this] { btnOKClick(); });
  cbLanguageID = TLanguageCombo::Make(this);
  edContent = NamedEdit(this, "edContent");
  form->addRow("Language ID", cbLanguageID);
  form->addRow("Content", edContent);
}

int TAddFPSizeNameForm::GetLanguageID() const { return TLanguageCombo::LanguageID(*cbLanguageID); }
std::string TAddFPSizeNameForm::GetContent() const { return Text(*edContent); }

void TAddFPSizeNameForm::btnOKClick() {
  const int language = GetLanguageID();
  if (language < 0) return RefuseInput("Please provide a valid language id.");
  // Names here are stored under 0 as second key, so the language alone must be unique. Without a
  // Names object the duplicate check is skipped.
  if (Names && Names->Exists(language, 0)) return RefuseInput("This field already exists. Please provide a unique language id.");
  done(mrOk);
}

// ---------------------------------------------------------------- stylistic set or variant name

TAddFPStylisticSetNameForm::TAddFPStylisticSetNameForm(QWidget* aOwner) : QDialog(aOwner) {
  QFormLayout* form = MakeForm(*this, "AddFPStylisticSetNameForm", "Add Stylistic Set Description", btnOK, btnCancel,
                               btnHelp, [this] { btnOKClick(); });
  cbLanguageID = TLanguageCombo::Make(this);
  cbNamingID = new QComboBox(this);
  cbNamingID->setObjectName("cbNamingID");
  lblNamingID = new QLabel("Stylistic Set", this);
  lblNamingID->setObjectName("lblNamingID");
  edContent = NamedEdit(this, "edContent");
  form->addRow("Language ID", cbLanguageID);
  form->addRow(lblNamingID, cbNamingID);
  form->addRow("Content", edContent);
}

// Fills the choices according to FeatureParamType. It clears them first, so a second call does not
// add them twice.
void TAddFPStylisticSetNameForm::Initialize() {
  cbNamingID->clear();
  if (FeatureParamType == TFeatureParamType::fptCharacterVariant) {
    setWindowTitle("Add Variant Description");
    lblNamingID->setText("Variant");
    // The item data is the id that GetNameID returns: Variant 1 gives 100 and Variant 1000 gives
    // 1099.
    for (int k = 1; k <= 1000; ++k) cbNamingID->addItem("Variant " + QString::number(k), 99 + k);
  } else {
    // The set sorts the numbers and drops repeats: features numbered 3, 1, 3 give the choices 1
    // and 3. Without Features, or without a stylistic set among them, the list stays empty.
    std::set<int> sets;
    if (Features)
      for (const TOpenTypeFeature* feature : *Features)
        if (GetFeatureParamType(feature->Tag()) == TFeatureParamGroup::fpgStylisticSet)
          sets.insert(GetTagNumber(feature->Tag()));
    for (int number : sets) cbNamingID->addItem("Stylistic Set " + QString::number(number), number);
  }
  cbNamingID->setCurrentIndex(cbNamingID->count() > 0 ? 0 : -1);
}

int TAddFPStylisticSetNameForm::GetLanguageID() const { return TLanguageCombo::LanguageID(*cbLanguageID); }
// Data of a missing selection would convert to 0, which btnOKClick accepts, so -1 is returned
// explicitly.
int TAddFPStylisticSetNameForm::GetNameID() const {
  return cbNamingID->currentIndex() >= 0 ? cbNamingID->currentData().toInt() : -1;
}
std::string TAddFPStylisticSetNameForm::GetContent() const { return Text(*edContent); }

// The pair of language and name id must be unique: one language may describe sets 1 and 2, but not
// set 1 twice. The language is tested first, so its message comes first when both are invalid.
void TAddFPStylisticSetNameForm::btnOKClick() {
  const bool variant = FeatureParamType == TFeatureParamType::fptCharacterVariant;
  const int language = GetLanguageID();
  const int nameId = GetNameID();
  if (language < 0) return RefuseInput("Please provide a valid language id.");
  if (nameId < 0) return RefuseInput(variant ? "Please provide a valid variant." : "Please provide a valid stylistic set.");
  if (Names && Names->Exists(language, nameId))
    return RefuseInput(variant ? "This field already exists. Please provide a unique combination of variant and language id."
                          : "This field already exists. Please provide a unique combination of stylistic set and "
                            "language id.");
  done(mrOk);
}

// ---------------------------------------------------------------- label, tooltip and sample

TAddFPCVLTSForm::TAddFPCVLTSForm(QWidget* aOwner) : QDialog(aOwner) {
  QFormLayout* form = MakeForm(*this, "AddFPCVLTSForm", "Add Label, Tooltip, and Sample", btnOK, btnCancel, btnHelp,
                               [this] { btnOKClick(); });
  cbLanguageID = TLanguageCombo::Make(this);
  lblLanguageID = new QLabel("Language ID", this);
  lblLanguageID->setObjectName("lblLanguageID");
  edLabel = NamedEdit(this, "edLabel");
  edTooltip = NamedEdit(this, "edTooltip");
  edSample = NamedEdit(this, "edSample");
  form->addRow(lblLanguageID, cbLanguageID);
  form->addRow("Label", edLabel);
  form->addRow("Tooltip", edTooltip);
  form->addRow("Sample Text", edSample);
}

// In edit mode the language cannot be chosen, so its label and combo box are both hidden. The mode
// must be set before this call.
void TAddFPCVLTSForm::Initialize() {
  lblLanguageID->setVisible(!fEditMode);
  cbLanguageID->setVisible(!fEditMode);
}

int TAddFPCVLTSForm::GetLanguageID() const { return TLanguageCombo::LanguageID(*cbLanguageID); }

void TAddFPCVLTSForm::btnOKClick() {
  // The hidden language plays no part in edit mode, and the entry being edited must not be refused
  // as its own duplicate.
  if (!fEditMode) {
    const int language = GetLanguageID();
    if (language < 0) return RefuseInput("Please provide a valid language id.");
    if (Names && Names->Exists(language, 1))
      return RefuseInput("These fields already exists. Please provide a unique language id.");
  }
  // One filled field is enough, in both modes. The texts are not trimmed, so a single space counts
  // as filled.
  if (edLabel->text().isEmpty() && edTooltip->text().isEmpty() && edSample->text().isEmpty())
    return RefuseInput("Please make sure at least one field is provided.");
  done(mrOk);
}

// ---------------------------------------------------------------- one naming text

TBasicEditForm::TBasicEditForm(QWidget* aOwner) : QDialog(aOwner) {
  QFormLayout* form =
      MakeForm(*this, "BasicEditForm", "Edit Naming Field", btnOK, btnCancel, btnHelp, [this] { done(mrOk); });
  edContent = NamedEdit(this, "edContent");
  form->addRow("Content", edContent);
}

// No value means the dialog was not accepted, while an empty string means the user confirmed an
// empty text; callers must keep the two apart.
std::optional<std::string> EditNamingField(QWidget* aOwner, const std::string& aTitle, const std::string& aText) {
  TBasicEditForm form(aOwner);
  form.setWindowTitle(QString::fromStdString(aTitle));
  form.edContent->setText(QString::fromStdString(aText));
  // With the whole text selected, typing replaces it at once.
  form.edContent->selectAll();
  if (form.exec() != mrOk) return std::nullopt;
  return form.edContent->text().toStdString();
}

}  // namespace vc
