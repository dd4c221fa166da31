#pragma once
// "OpenType Designer Settings": edits the visual lookup editor's colours
// and switches (page 0, opened by the designer) and the code editor's
// settings (page 1, opened by the code editor); only the chosen page shows.
// The dialog works on copies: the application settings change only in
// Finalize, after OK. Choosing a code-editor colour marks the quick pick
// "Custom" without changing the other colours.
//
//   TFormOpenTypeDesignerSettings dialog(owner, settings);
//   dialog.Initialize(1);
//   if (dialog.exec() == QDialog::Accepted) { dialog.Finalize(); use(dialog.CodeSettings()); }

#include <functional>

#include "designer/opentypedesigner_codesettings.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace vc {

class TAppSettings;
class TSpTBXColorButton;

class TFormOpenTypeDesignerSettings : public TQMBaseDialog {
  Q_OBJECT
public:
  TFormOpenTypeDesignerSettings(QWidget* aOwner, TAppSettings& aSettings);

  // Fills both pages from the settings and shows page aTabIndex (0 visual
  // editor, 1 code editor).
  void Initialize(int aTabIndex);
  // Stores both pages into the settings.
  void Finalize();
  void PrepareScreenshot();

  const TOpenTypeFeatureEditorSettings& CodeSettings() const { return fCodeSettings; }

  // The font dialog (fixed-pitch fonts); tests replace it.
  std::function<bool(TEditorFont& aFont)> ChooseFont;

  QStackedWidget* pcTabs;
  QWidget* tsVisualEditor;
  QWidget* tsCodeEditor;
  TSpTBXColorButton* btnGrid;
  TSpTBXColorButton* btnBackground;
  TSpTBXColorButton* btnBaseLine;
  TSpTBXColorButton* btnGlyphFillColor;
  TSpTBXColorButton* btnAnchorCloud;
  QCheckBox* cbShowGrid;
  QCheckBox* cbShowBearings;
  QCheckBox* cbShowBaseline;
  QCheckBox* cbFillGlyphOutlines;
  QCheckBox* cbShowAnchorCloud;
  QLabel* lblSelectedFont;
  QPushButton* btnSelect;
  QCheckBox* cbShowLineNumbers;
  QCheckBox* cbUseLineWrapping;
  QComboBox* cbQuickPick;
  QComboBox* cbElement;
  TSpTBXColorButton* btnForeGroundColor;
  TSpTBXColorButton* btnBackgroundColor;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  void FillCodeEditorControls();
  void ElementChange();
  void ColorChange(bool aForeground);
  void QuickPickChange(int aIndex);
  void SelectFont();

  TAppSettings& fSettings;
  TOpenTypeFeatureEditorSettings fCodeSettings;
  bool fChanging = false;
  bool fLoading = true;
};

}  // namespace vc
