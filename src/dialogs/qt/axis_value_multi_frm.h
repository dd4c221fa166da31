#pragma once
// "Edit Axis Value Combination": one (axis, value) pair of a STAT axis
// value that combines several axes. The axis-value editor of the font
// properties panel opens it and applies the result itself.
//
// Caller order: create, set VariationAxes and optionally VariationAxis and
// Value, Initialize(), exec(); on mrOk call Finalize() and read
// VariationAxis and Value.

#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace vc {

class TVariationAxes;
class TVariationAxis;

// An axis's list text: "%s (%s - %s)" with its default name, minimum and
// maximum as display numbers.
std::string AxisValueMultiItemText(const TVariationAxis& aAxis);

class TAxisValueMultiForm : public TQMBaseDialog {
public:
  explicit TAxisValueMultiForm(QWidget* aOwner = nullptr);

  // The font's axes; not owned, set before Initialize.
  TVariationAxes* VariationAxes = nullptr;
  // The axis being edited (not owned); null for a new pair, which takes
  // the first axis at its default value.
  TVariationAxis* VariationAxis = nullptr;
  double Value = 0;

  // Lists the axes in axis order, selects VariationAxis (none when it is
  // not among them) and shows Value.
  void Initialize();
  // VariationAxis := the selected axis (null when none), Value := the box.
  void Finalize();

  QLabel* lblAxis;
  QComboBox* cbAxis;
  QLabel* lblValue;
  QDoubleSpinBox* edValue;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // Escape and the close box give mrCancel.
  void reject() override;

  // Gives the form's icon users the lists of its current scale.
  void ReinitDPIAwareness();

protected:
  void showEvent(QShowEvent* aEvent) override;
};

}  // namespace vc
