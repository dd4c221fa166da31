#pragma once
// "Generate and Update OpenType Features": which feature families the
// feature builder writes into the designer's working copy. Every option is
// a check box kept in one application setting; the capital spacing also
// has its amount and kind, fractions and ordinals an extended form, each
// enabled while its parent option is ticked (a disabled option keeps its
// tick). The settings change only in Finalize, after OK.
//
//   TFeatureSettingsForm dialog(owner, settings);
//   dialog.Initialize();
//   if (dialog.exec() == QDialog::Accepted) { dialog.Finalize(); RunFeatureGenerators(builder, settings); }

#include <vector>

#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QWidget;

namespace vc {

class TAppSettings;
class TOpenTypeFeatureBuilder;

class TFeatureSettingsForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TFeatureSettingsForm(QWidget* aOwner, TAppSettings& aSettings);

  // Loads every stored control from the settings, then the enabled states.
  void Initialize();
  // Stores every stored control into the settings.
  void Finalize();
  // Every option ticked, the focus on OK.
  void PrepareScreenshot();
  void UpdateEnabledStates();
  // Every check box of pnlSettings takes cbAll's state.
  void SetAllOptions();

  QWidget* pnlSettings;
  QGroupBox *gbSpacingAndPositioning, *gbNumerals, *gbOtherFormsAndVariants, *gbLocalizedForms;
  QWidget *pnlCapitalSpacing, *pnlFractions, *pnlOrdinals;
  QCheckBox *cbIncludeAnchorBased, *cbIncludeCapitalSpacing, *cbIncludeCurs;
  QComboBox* cbCapitalSpacing;
  QDoubleSpinBox* seCapitalSpacing;
  QCheckBox *cbIncludeFractions, *cbIncludeFractionsAdv, *cbIncludeAltFractions, *cbIncludeLnum, *cbIncludeOnum,
      *cbIncludeTnum, *cbIncludePnum, *cbIncludeSinf, *cbIncludeZero;
  QCheckBox *cbIncludeAalt, *cbIncludeLiga, *cbIncludeHlig, *cbIncludeDlig, *cbIncludeSmallCapitals,
      *cbIncludePetiteCapitals, *cbIncludeSubs, *cbIncludeSups, *cbIncludeStylisticSets, *cbIncludeSalt,
      *cbIncludeCharacterVariants, *cbIncludeCase, *cbIncludeTitl, *cbIncludeSwsh, *cbIncludeOrnaments,
      *cbIncludeNalt, *cbIncludeOrdinals, *cbIncludeOrdinalsAdv, *cbIncludeInit, *cbIncludeMedi, *cbIncludeFina,
      *cbIncludeIsol;
  QCheckBox *cbIncludeLoclCommon, *cbIncludeLoclCustom;
  // Kept hidden: nothing loads, stores or reads them.
  QComboBox* cbIncludeFractionsOption;
  QCheckBox *cbIncludeNumr, *cbIncludeDnom;
  QCheckBox* cbAll;
  QPushButton *btnOk, *btnCancel, *btnHelp;

private:
  struct TStoredBox {
    QCheckBox* Box;
    bool TAppSettings::*Field;
  };
  TAppSettings& fSettings;
  std::vector<TStoredBox> fStored;
};

// The builder's families for the options ticked in aSettings, in the fixed
// order of a generate run (standard ligatures, historical forms and
// historical ligatures always, with their tick: unticked, they remove an
// earlier run's lookups). An error of the builder passes to the caller.
void RunFeatureGenerators(TOpenTypeFeatureBuilder& aBuilder, const TAppSettings& aSettings);

}  // namespace vc
