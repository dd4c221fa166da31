#pragma once
// The small dialogs of the designer's feature-parameter pages: a subfamily
// name of the optical size, a stylistic-set or variant name, the label,
// tooltip and sample text of a character variant, and one naming text.
// Each refuses to close with OK (saying why) until its input is valid or
// Cancel is pressed; what is entered goes nowhere until the caller takes it.

#include <optional>
#include <string>

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vc {

class TNameInfoList;
class TOpenTypeFeatureList;

// The frame of these small dialogs: aDialog named aName, captioned
// aCaption, modal, a form of labelled fields (answered) above the button
// row (OK, Cancel, the hidden Help; what OK does is the dialog's own).
QFormLayout* MakeFieldDialog(QDialog& aDialog, const char* aName, const char* aCaption, QPushButton*& aOK,
                             QPushButton*& aCancel, QPushButton*& aHelp);
// Says why a dialog stays open (an error box with OK).
void RefuseInput(const char* aMessage);

// The language combo of the dialogs: the program's language table (name,
// id attached), editable; a typed text that names no entry is read as the
// id. The last entry of id 1033 is preselected.
class TLanguageCombo {
public:
  static QComboBox* Make(QWidget* aParent);
  // The chosen entry's id, else the typed text as a number, -1 when none.
  static int LanguageID(const QComboBox& aCombo);
};

// "Add Subfamily Name".
class TAddFPSizeNameForm : public QDialog {
  Q_OBJECT
public:
  explicit TAddFPSizeNameForm(QWidget* aOwner);
  int GetLanguageID() const;
  std::string GetContent() const;
  void btnOKClick();

  // The names checked against (not changed).
  const TNameInfoList* Names = nullptr;
  QComboBox* cbLanguageID;
  QLineEdit* edContent;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

// "Add Stylistic Set Description", or in the character-variant mode "Add
// Variant Description".
class TAddFPStylisticSetNameForm : public QDialog {
  Q_OBJECT
public:
  enum class TFeatureParamType { fptStylisticSet, fptCharacterVariant };

  explicit TAddFPStylisticSetNameForm(QWidget* aOwner);
  // Fills the second combo: the stylistic sets of Features, or the
  // variants 1 to 1000.
  void Initialize();
  int GetLanguageID() const;
  // The chosen set number or variant name id (100 ...), -1 when none.
  int GetNameID() const;
  std::string GetContent() const;
  void btnOKClick();

  const TOpenTypeFeatureList* Features = nullptr;
  const TNameInfoList* Names = nullptr;
  TFeatureParamType FeatureParamType = TFeatureParamType::fptStylisticSet;
  QComboBox* cbLanguageID;
  QLabel* lblNamingID;
  QComboBox* cbNamingID;
  QLineEdit* edContent;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

// "Add Label, Tooltip, and Sample"; in the edit mode the language is fixed
// (its label and combo hidden, not checked).
class TAddFPCVLTSForm : public QDialog {
  Q_OBJECT
public:
  explicit TAddFPCVLTSForm(QWidget* aOwner);
  // Hides the language in the edit mode.
  void Initialize();
  int GetLanguageID() const;
  void btnOKClick();

  const TNameInfoList* Names = nullptr;
  bool fEditMode = false;
  QLabel* lblLanguageID;
  QComboBox* cbLanguageID;
  QLineEdit *edLabel, *edTooltip, *edSample;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

// "Edit Naming Field": one text.
class TBasicEditForm : public QDialog {
  Q_OBJECT
public:
  explicit TBasicEditForm(QWidget* aOwner);
  QLineEdit* edContent;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

// TBasicEditForm captioned aTitle over aText: the new text after OK,
// nothing after Cancel.
std::optional<std::string> EditNamingField(QWidget* aOwner, const std::string& aTitle, const std::string& aText);

}  // namespace vc
