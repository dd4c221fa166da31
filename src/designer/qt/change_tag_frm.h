#pragma once
// "Change Tag": changes the tag of one script, one language system or one
// feature, keeping the set consistent: tags stay unique among siblings,
// the default script keeps its one default language, and a language moves
// between the default slot and the language list when its tag turns into
// or away from the default-language tag. The caller sets fFeatureSet and
// fFeature (feature mode), or fScript with fLanguage (language mode), or
// fScript alone (script mode), calls Initialize and runs the dialog; OK
// closes only when the tag was changed.

#include <cstdint>

#include "runtime/qt/vcl_forms_qmbase.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vc {

class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

class TChangeTagForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TChangeTagForm(QWidget* aOwner = nullptr);

  void Initialize();
  void Finalize() {}
  void btnOkClick();

  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TOpenTypeFeature* fFeature = nullptr;
  TOpenTypeFeatureScript* fScript = nullptr;
  TOpenTypeFeatureLanguage* fLanguage = nullptr;

  QGroupBox* gbChangeTag;
  QRadioButton* rbDefault;
  QRadioButton* rbPredefined;
  QRadioButton* rbCustom;
  QComboBox* lbPredefined;
  QLineEdit* edCustom;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  void Refuse(const char* aMessage);
  bool ChangeScript(uint32_t aTag);
  bool ChangeLanguage(uint32_t aTag);
  bool ChangeFeature(uint32_t aTag);
};

}  // namespace vc
