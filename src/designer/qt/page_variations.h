#pragma once
// The designer's page of one feature variation: its conditions (a range
// per axis, in user units) and its feature substitutions, edited in the
// working copy at once, with the two dialogs that enter them.

#include <QDialog>
#include <QWidget>

#include "designer/qt/page_feature_params.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace vc {

class TOpenTypeDesignerForm;
class TOpenTypeFeature;
class TOpenTypeFeatureList;
class TOpenTypeFeatureVariation;
class TVariationAxes;
class TVariationAxis;

// A number as shown to the user: the locale's separators, up to five
// decimals, no trailing zeros.
QString DisplayNumber(double aValue);

// "Add Variation Condition": an axis in use and a range on it.
class TAddVariationConditionForm : public QDialog {
  Q_OBJECT
public:
  explicit TAddVariationConditionForm(QWidget* aOwner);
  // Lists the axes in use, preselects fAxis (else the first) and shows
  // fMinValue and fMaxValue.
  void Initialize();
  // Takes the choices (a minimum above the maximum becomes the maximum)
  // and closes with OK; without an axis says "Please provide a valid axis.".
  void btnOKClick();

  const TVariationAxes* VariationAxes = nullptr;
  TVariationAxis* fAxis = nullptr;
  double fMinValue = 0;
  double fMaxValue = 0;
  QComboBox* cbAxis;
  QDoubleSpinBox *seMin, *seMax;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

// "Add Variation Substitution": a feature and the feature replacing it.
class TAddVariationSubstitutionForm : public QDialog {
  Q_OBJECT
public:
  explicit TAddVariationSubstitutionForm(QWidget* aOwner);
  void Initialize();
  void btnOKClick();

  const TOpenTypeFeatureList* Features = nullptr;
  TOpenTypeFeature* fFeatureFrom = nullptr;
  TOpenTypeFeature* fFeatureTo = nullptr;
  QComboBox *cbFeatureFrom, *cbFeatureTo;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

// tsVariations, over the window's active variation.
class TVariationsPage : public QWidget {
  Q_OBJECT
public:
  TVariationsPage(TOpenTypeDesignerForm& aForm, QWidget* aParent);
  // Both lists filled anew from the active variation.
  void ShowVariation();
  void UpdateVariationButtons();
  // After every edit: buttons, reference counts, the tree and the preview.
  void VariationDataChanged();

  TNamingList *lvVariationConditions, *lvVariationSubstitutions;
  TNamingButtons ConditionButtons, SubstitutionButtons;

private:
  void AddCondition();
  void ModifyCondition();
  void DeleteCondition();
  void AddSubstitution();
  void ModifySubstitution();
  void DeleteSubstitution();
  // Runs the condition dialog over the given values; true after OK.
  bool RunConditionDialog(TAddVariationConditionForm& aDialog);
  TOpenTypeFeatureVariation* Variation() const;
  TOpenTypeDesignerForm& fForm;
};

}  // namespace vc
