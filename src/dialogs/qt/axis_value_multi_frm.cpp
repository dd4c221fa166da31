/*
 * Lets the user pick one variation axis and a value on it. The caller sets VariationAxes, and
 * optionally VariationAxis with Value, before Initialize, then reads the last two after Finalize.
 * VariationAxis points into the caller's list, so that list must outlive its use.
 */
#include "dialogs/qt/axis_value_multi_frm.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

// An axis named Weight from 100 to 900 reads like "Weight (100 - 900)".
std::string AxisValueMultiItemText(const TVariationAxis& aAxis) {
  return SafeFormat("%s (%s - %s)", {aAxis.Names.DefaultName(), FloatToDisplayStr(aAxis.minValue, true),
                                     FloatToDisplayStr(aAxis.maxValue, true)});
}

TAxisValueMultiForm::TAxisValueMultiForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("AxisValueMultiForm");
  setWindowTitle("Edit Axis Value Combination");
  ApplySystemFont(*this, 0);

  lblAxis = new QLabel("Axis", this);
  lblAxis->setObjectName("lblAxis");
  cbAxis = new QComboBox(this);
  cbAxis->setObjectName("cbAxis");
  cbAxis->setMaxVisibleItems(16);
  lblAxis->setBuddy(cbAxis);
  lblValue = new QLabel("Value", this);
  lblValue->setObjectName("lblValue");
  edValue = new QDoubleSpinBox(this);
  edValue->setObjectName("edValue");
  // Set before the range, because QDoubleSpinBox rounds its bounds to the current decimals; with
  // the default two, the upper bound would become 32768.
  edValue->setDecimals(4);
  // Axis values are stored as 16.16 fixed-point numbers.
  edValue->setRange(-32768.0, 32767.9999);
  edValue->setAlignment(Qt::AlignRight);
  edValue->setButtonSymbols(QAbstractSpinBox::NoButtons);
  lblValue->setBuddy(edValue);

  auto* fields = new QFormLayout;
  fields->addRow(lblAxis, cbAxis);
  fields->addRow(lblValue, edValue);
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(360, 130);

  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TAxisValueMultiForm::Initialize() {
  // Applies only when no axis was given; Value is then replaced by that axis's default.
  if (!VariationAxis && VariationAxes && VariationAxes->Count() > 0) {
    VariationAxis = &VariationAxes->Items(0);
    Value = VariationAxis->defaultValue;
  }
  cbAxis->clear();
  int selected = -1;
  const int count = VariationAxes ? VariationAxes->Count() : 0;
  for (int i = 0; i < count; ++i) {
    TVariationAxis& axis = VariationAxes->Items(i);
    cbAxis->addItem(QString::fromStdString(AxisValueMultiItemText(axis)));
    // Matched by address, so an equal copy from elsewhere selects nothing.
    if (&axis == VariationAxis) selected = i;
  }
  cbAxis->setCurrentIndex(selected);
  edValue->setValue(Value);
}

void TAxisValueMultiForm::Finalize() {
  const int index = cbAxis->currentIndex();
  // No selection yields null, though Value is still taken from the field.
  VariationAxis = VariationAxes && index >= 0 && index < VariationAxes->Count() ? &VariationAxes->Items(index) : nullptr;
  Value = edValue->value();
}

void TAxisValueMultiForm::ReinitDPIAwareness() {
  // Without the data module the dialog keeps its present icons.
  if (!dm) return;
  const int scale = ScalePercentage(*this);
  ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
}

void TAxisValueMultiForm::showEvent(QShowEvent* aEvent) {
  ReinitDPIAwareness();
  TQMBaseDialog::showEvent(aEvent);
}

// QDialog also calls this for Escape and for closing the window, so those end with mrCancel too.
void TAxisValueMultiForm::reject() { done(mrCancel); }

}  // namespace vc
