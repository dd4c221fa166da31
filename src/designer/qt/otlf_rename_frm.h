#pragma once
// "Change Name": gives a feature or a lookup of the feature set a new name
// that is unique in its list. A plain dialog (its texts are not
// translated). The caller sets the feature set and one of fFeature and
// fLookup, calls Initialize and runs it modally; OK renames in place.

#include <string>

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vc {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureSet;

class TOTLFRenameForm : public QDialog {
  Q_OBJECT
public:
  explicit TOTLFRenameForm(QWidget* aOwner = nullptr);

  void Initialize();
  void Finalize() {}
  // Takes the trimmed text when it is a unique name (a feature's rename
  // re-sorts the features by natural name) and closes with OK; otherwise
  // puts the old name back and says "Please provide a unique name.".
  void btnOkClick();

  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TOpenTypeFeature* fFeature = nullptr;
  TAbstractFeatureSetLookup* fLookup = nullptr;
  std::string fOriginalName;

  QGroupBox* gbChangeName;
  QLineEdit* edCustom;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};

}  // namespace vc
