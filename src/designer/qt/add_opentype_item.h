#pragma once
// "Add": the wizard that adds one item to the feature set: a script (with
// its first language), a language to a script, a feature to a language
// (or an unlinked feature) or a lookup to a feature (or an unlinked
// lookup). The page it starts on follows from the tree's selection, which
// the caller puts into the f... fields before Initialize. The wizard
// changes the set itself, only once the last step of a page succeeded;
// after OK the four item fields hold what now exists, for the caller to
// suggest as the tree's focus.

#include <cstdint>
#include <vector>

#include "runtime/qt/vcl_forms_qmbase.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vc {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

class TOpenTypeItemAddFrm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TOpenTypeItemAddFrm(QWidget* aOwner = nullptr);

  void Initialize(TOpenTypeFeatureSet* aFeatureSet);
  void btnNextClick();
  void btnBackClick();

  TOpenTypeFeatureScript* fScript = nullptr;
  TOpenTypeFeatureLanguage* fLanguage = nullptr;
  TOpenTypeFeature* fFeature = nullptr;
  TAbstractFeatureSetLookup* fLookup = nullptr;
  bool fAddingUnlinkedFeature = false;
  bool fCanAddUnlinkedLookup = false;
  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  int fLookupIndex = -2;
  QWidget* fStartTab = nullptr;
  uint32_t fEnumS = 0;

  QStackedWidget* pcPages;
  QWidget *tsScript, *tsLanguage, *tsFeature, *tsLookup;
  QLabel* lblProgress;
  QPushButton *btnBack, *btnNext, *btnCancel, *btnHelp;
  // Script page.
  QGroupBox* gbScript;
  QRadioButton *rbDefaultScript, *rbKnownScript, *rbCustomScript;
  QComboBox* cmbKnownScript;
  QLineEdit* edCustomScript;
  QLabel* lbHintStep1;
  // Language page.
  QGroupBox* gbLanguage;
  QRadioButton *rbDefaultLanguage, *rbKnownLanguage, *rbCustomLanguage;
  QComboBox* cmbKnownLanguage;
  QLineEdit* edCustomLanguage;
  // Feature page.
  QGroupBox* gbFeature;
  QRadioButton *rbExistingFeature, *rbKern, *rbMark, *rbMkmk, *rbLiga, *rbSmcp, *rbSubs, *rbKnownFeature,
      *rbCustomFeature;
  QComboBox *cmbExistingFeature, *cmbKnownFeature;
  QLineEdit* edCustomFeature;
  // Lookup page: the existing-lookup choice and the thirteen types, one
  // radio group over three containers.
  QGroupBox *gbLookup, *gbGPOS, *gbGSUB;
  QRadioButton *rbExistingLookup, *rbSingleAdjustment, *rbPairAdjustment, *rbCursiveAttachment, *rbMarkToBase,
      *rbMarkToLigature, *rbMarkToMark, *rbChainedContextPositioning, *rbSingleSubstitution, *rbMultipleSubstitution,
      *rbAlternateSubstitution, *rbLigatureSubstitution, *rbChainedContextSubstitution, *rbReverseChaining;
  QComboBox* cmbExistingLookup;
  QButtonGroup* fLookupButtons;

private:
  void ShowPage(QWidget* aPage);
  void UpdateScriptHint();
  void FillExistingFeatures();
  void FillExistingLookups();
  bool NextScript();
  bool NextLanguage();
  bool NextFeature();
  bool NextLookup();
  // The lookup kind of the checked type button; 0 for none.
  int CheckedLookupKind() const;
  void Refuse(const char* aMessage);
};

}  // namespace vc
