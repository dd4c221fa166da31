#pragma once
// "Grid Options": the project's grid settings as the glyph editor draws
// them (shown or not, colour, solid or dotted lines, the smallest spacing
// in font units and in screen pixels, slanted vertical lines). The dialog
// edits a private copy; OK writes every control into it, also those of the
// disabled panel, and assigns the copy to the caller's settings (whose
// setters notify the project); Cancel changes nothing. The snapping switch
// is not the dialog's.

#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vc {

class TGridSettings;
class TSpTBXColorButton;

class TGridForm : public TQMBaseDialog {
public:
  // aSettings is not owned and must outlive the form.
  TGridForm(QWidget* aOwner, TGridSettings& aSettings);
  ~TGridForm() override;

  // The controls from the copy.
  void Initialize();

  QCheckBox* cbShowGrid;
  QWidget* pnlGridOptions;
  QGroupBox* gbDistance;
  QSpinBox* edDistanceInUnits;
  QSpinBox* edDistanceInPixels;
  QGroupBox* gbColor;
  TSpTBXColorButton* btnColorGridLines;
  QGroupBox* gbLineStyle;
  QRadioButton* rbLineStyleSolid;
  QRadioButton* rbLineStyleDots;
  QGroupBox* gbVerticalLines;
  QCheckBox* cbSlanted;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

private:
  TGridSettings& fSettings;
  TGridSettings* fGuiSettings;

  void UpdateControls();
  void Accept();
};

// Shows the dialog modally on aSettings; true when it closed with OK (the
// settings then hold the dialog's values).
bool ExecuteGridForm(QWidget* aOwner, TGridSettings& aSettings);

}  // namespace vc
