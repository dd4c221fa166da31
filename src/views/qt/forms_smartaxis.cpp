/*
 * Lets the user edit one axis in a dialog: the axis values are copied into text fields, and copied
 * back from them only after OK. ExecuteSmartAxis runs the whole sequence of load, exec and save.
 * Until the save the axis is not written to, so Cancel needs no undo.
 */
#include "views/qt/forms_smartaxis.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "runtime/utils_numbers.h"
#include "variation/ds_location.h"

namespace vc {

namespace {
// The edit belongs to aParent, so callers keep a plain pointer. aText is only the starting text,
// which LoadFromAxis replaces.
QLineEdit* AddEdit(QWidget* aParent, QFormLayout& aForm, const char* aName, const char* aLabel, const char* aText) {
  auto* edit = new QLineEdit(QString::fromLatin1(aText), aParent);
  edit->setObjectName(QString::fromLatin1(aName));
  aForm.addRow(QString::fromLatin1(aLabel), edit);
  return edit;
}

// The fallback applies to a single field: "abc" as the maximum is saved as 100, while a valid
// minimum and default are kept as typed. Spaces around the number are ignored.
double ReadNumber(const QLineEdit& aEdit, double aFallback) {
  double value = 0;
  if (!TryStrToFloatLocal(aEdit.text().trimmed().toStdString(), value) || !std::isfinite(value)) return aFallback;
  return value;
}

QString ShortNumber(double aValue) { return QString::fromStdString(FloatToDisplayStr(aValue, true)); }
}  // namespace

TFormSmartAxis::TFormSmartAxis(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("FormSmartAxis"));
  setWindowTitle(QStringLiteral("Smart Axis"));
  auto* layout = new QVBoxLayout(this);
  // Created without a parent; addLayout hands it to the outer layout, which then owns it.
  auto* form = new QFormLayout;
  edName = AddEdit(this, *form, "edName", "Name:", "Width");
  edMinValue = AddEdit(this, *form, "edMinValue", "Minimum value:", "0");
  edDefaultValue = AddEdit(this, *form, "edDefaultValue", "Default value:", "50");
  edMaxValue = AddEdit(this, *form, "edMaxValue", "Maximum value:", "100");
  layout->addLayout(form);
  AddOkCancel(*this, *layout, btnOK, btnCancel);
  resize(330, 185);
}

void TFormSmartAxis::LoadFromAxis(const TSmartAxis& aAxis) {
  edName->setText(QString::fromStdString(aAxis.Name()));
  edMinValue->setText(ShortNumber(aAxis.MinValue()));
  edDefaultValue->setText(ShortNumber(aAxis.DefaultValue()));
  edMaxValue->setText(ShortNumber(aAxis.MaxValue()));
}

void TFormSmartAxis::SaveToAxis(TSmartAxis& aAxis) const {
  aAxis.SetName(edName->text().toStdString());
  aAxis.SetMinValue(ReadNumber(*edMinValue, 0));
  aAxis.SetDefaultValue(ReadNumber(*edDefaultValue, 50));
  aAxis.SetMaxValue(ReadNumber(*edMaxValue, 100));
}

bool ExecuteSmartAxis(QWidget* aOwner, TSmartAxis& aAxis) {
  TFormSmartAxis form(aOwner);
  form.LoadFromAxis(aAxis);
  if (form.exec() != QDialog::Accepted) return false;
  form.SaveToAxis(aAxis);
  return true;
}

}  // namespace vc
