#pragma once
// The two print option dialogs the font document shows before it prints.
//
// "Print Glyph": four options for the page of one glyph layer (grid,
// bearings, points, filled outlines), all off whenever the dialog opens.
// "Print Font": the glyph overview (all glyphs, or the selected ones when
// the document has a selection) or the properties report.
//
// Caller order for both: create, set the inputs, Initialize(), exec(); on
// mrOk Finalize() and read the result. "&Setup..." edits the program
// printer (program_printer.h), which the printing that follows uses.
// InstallPrintForms fills the document's two slots with these dialogs.

#include <cstdint>

#include "document/document_forms.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vc {

class TPrintGlyphForm : public TQMBaseDialog {
public:
  explicit TPrintGlyphForm(QWidget* aOwner = nullptr);

  // Clears the four boxes.
  void Initialize();
  // The boxes into PrintGlyphOptions.
  void Finalize();

  TPrintGlyphOptions PrintGlyphOptions;

  QGroupBox* gbPrintOptions;
  QCheckBox* cbPrintGrid;
  QCheckBox* cbPrintBearings;
  QCheckBox* cbPrintPoints;
  QCheckBox* cbFillOutlines;
  QPushButton* btnSetup;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};

class TPrintFontForm : public TQMBaseDialog {
public:
  explicit TPrintFontForm(QWidget* aOwner = nullptr);

  // Set before Initialize: the document has at least one selected glyph.
  bool AllowSelection = false;

  // "Selected" is disabled without a selection.
  void Initialize();
  // The range into PrintOverviewOptions (0 all, 1 selected).
  void Finalize();
  // 0 "Glyphs", 1 "Properties".
  int32_t PrintWhat() const;

  int32_t PrintOverviewOptions = 0;

  QGroupBox* gbPrintWhat;
  QComboBox* cbPrintWhat;
  QGroupBox* gbRange;
  QRadioButton* rbRangeAll;
  QRadioButton* rbRangeSelected;
  QPushButton* btnSetup;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  void PrintWhatChanged();
};

// Sets DocumentForms().PrintFontForm and PrintGlyphForm to show these
// dialogs over aOwner (may be null).
void InstallPrintForms(QWidget* aOwner);

}  // namespace vc
