#pragma once
// The "New Font" dialog: the family name, style, predefined outlines and
// outline format of a font made from a template. The caller creates it,
// calls Initialize, shows it modally and after OK calls Finalize (which
// remembers the outlines choice) and reads GetFontSubfamily,
// Generated_FontFamilyName and the radio buttons.

#include <QDialog>

#include <cstdint>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vc {

class TAppSettings;

class TNewTrueTypeFontForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TNewTrueTypeFontForm(QWidget* aOwner = nullptr);

  // Enables OK for the current name and checks "Include outlines" or
  // "Don't include outlines" from aSettings.NewFontIncludeOutlines.
  void Initialize(TAppSettings& aSettings);
  // Stores the outlines choice in the settings given to Initialize.
  void Finalize();

  // 1 "Regular" (and any other text), 2 "Italic", 3 "Bold", 4 "Bold Italic",
  // from Generated_FontSubfamilyName.
  int32_t GetFontSubfamily() const;

  // Filled by OK: the trimmed family name and the checked style's caption.
  std::string Generated_FontFamilyName;
  std::string Generated_FontSubfamilyName;

  QGroupBox* gbFamilyName;
  QLineEdit* edFamilyName;
  QGroupBox* rgFontStyle;
  QRadioButton* rbRegular;
  QRadioButton* rbItalic;
  QRadioButton* rbBold;
  QRadioButton* rbBoldItalic;
  QGroupBox* rgPredefinedOutlines;
  QLabel* lblPredefinedOutlines;
  QRadioButton* rbIncludeOutlines;
  QRadioButton* rbDontIncludeOutlines;
  QGroupBox* rgOutlineFormat;
  QRadioButton* rbTrueType;
  QRadioButton* rbCFF;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  void UpdateOK();
  void OKClick();
  TAppSettings* fSettings = nullptr;
};

}  // namespace vc
