#pragma once
// "Options": the program-wide preferences of the settings object, the
// preview texts of the reference data and the interface language, on eight
// pages ("General", "View", "Preview", "Font", "Personalize", "Validation",
// "Exchange", "Advanced"). Values reach the settings only in Finalize; the
// interface language changes live as it is chosen and RestoreSettings
// takes it back. The dialog writes nothing to disk itself, except the two
// data-file commands of "Advanced".
//
// Caller order: create, Initialize, SelectPage (optional), exec(); on
// acceptance Finalize, else RestoreSettings.

#include <string>
#include <vector>

#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vc {

class TAppSettings;

class TOptionsForm : public TQMBaseDialog {
public:
  explicit TOptionsForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TOptionsForm() override;

  void Initialize();
  // aPage 0 to 7; anything else keeps the page Initialize chose.
  void SelectPage(int aPage);
  void Finalize();
  void RestoreSettings();

  // Copies the program's data files the settings folder lacks, never over
  // a file that is there; failures are silent.
  static void CopyUserDataFiles();
  // The same from the first of aSources (program folders) that holds each
  // file into aSettingsFolder.
  static void CopyDataFiles(const std::vector<std::string>& aSources, const std::string& aSettingsFolder);
  // Creates the settings folder (private) and opens it with the desktop.
  static void OpenUserDataFolder();

  QTabWidget* pcPages;
  // General
  QCheckBox *cbShowWelcome, *cbOpenLastFiles, *cbForceLightBackground;
  QComboBox *cbFillMode, *cbLanguage;
  QLineEdit* edSampleFileName;
  QToolButton* btnSampleFileName;
  // View
  QCheckBox* cbShowSample;
  QComboBox *cbSampleFont, *cbCodePointNotation;
  // Preview
  QListWidget* lbPreviewTexts;
  QLineEdit* edPreviewText;
  QPushButton *btnAddPreviewText, *btnDeletePreviewText;
  // Font
  QCheckBox *cbFriendlyNames, *cbExcludeLegacy, *cbExcludeUnused, *cbCompressOTLF, *cbForceNotdef,
      *cbFlattenComponents, *cbCalcOverlap;
  // Personalize: the naming fields' boxes, edits and buttons
  struct TNamingRow {
    QCheckBox* Included = nullptr;
    QLineEdit* Edit = nullptr;
    QToolButton* Button = nullptr;  // "..." or the link button
    bool Link = false;
    const char* Name = nullptr;  // the naming editor's caption
  };
  std::vector<TNamingRow> NamingRows;
  QCheckBox* cbVendorIDIncluded;
  QComboBox* cbVendorID;
  QComboBox* cbEmbedding;
  // Validation
  QCheckBox *cbOnCurveDistance, *cbOffCurveDistance;
  QDoubleSpinBox *seOnCurveDistance, *seOffCurveDistance;
  QSpinBox *seMaxPoints, *seMaxContours, *seMaxMembers;
  QRadioButton *rbGlobalExtremes, *rbLocalExtremes;
  // Exchange
  QDoubleSpinBox *sePixelsPerEm, *seOriginX, *seOriginY;
  QCheckBox *cbMoveToOrigin, *cbResetOnNextImport;
  QComboBox* cbOutlineFormat;
  // Advanced
  QCheckBox *cbWarnTenFonts, *cbBackupCopy, *cbWarnDesignerClose, *cbWarnAnchorDelete, *cbWarnSmallImage;
  QPushButton *btnCopyDataFiles, *btnOpenDataFolder;

  QPushButton *btnOK, *btnCancel, *btnHelp;
  QFileDialog* OpenDialog;

  // The row of the named naming field ("Copyright Notice", "Vendor URL"...).
  TNamingRow* NamingRow(const std::string& aCaption);

private:
  TAppSettings& fSettings;
  std::string fLangOrg;
  std::string fLangNew;
  bool fFilling = false;
  std::vector<std::string> fLocales;  // the language list's locale per entry

  QWidget* MakeGeneralPage();
  QWidget* MakeViewPage();
  QWidget* MakePreviewPage();
  QWidget* MakeFontPage();
  QWidget* MakePersonalizePage();
  QWidget* MakeValidationPage();
  QWidget* MakeExchangePage();
  QWidget* MakeAdvancedPage();

  void FillLanguages();
  void LanguageChosen(int aIndex);
  void UpdateEnabledStates();
  void PreviewSelectionChanged();
  void AddPreviewText();
  void DeletePreviewText();
  void BrowseSampleFile();
  void EditNamingField(TNamingRow& aRow);
  void VendorChosen(int aIndex);
};

}  // namespace vc
