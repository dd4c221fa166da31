/*
 * Edits an anchor's X and Y in a small modal dialog. ExecuteEditAnchor fills the spin boxes from
 * the caller's data, runs the dialog and copies the values back only when it was accepted.
 */
#include "views/qt/edit_anchor_frm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "runtime/qt/utils_screen.h"

namespace vc {

// The widgets are created with Qt parents or handed to a layout, so they go away with the dialog
// and need no destructor code here.
TFormEditAnchor::TFormEditAnchor(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("FormEditAnchor"));
  setWindowTitle(QStringLiteral("Edit Anchor"));
  ApplySystemFont(*this, 0);
  auto* layout = new QVBoxLayout(this);
  auto* value = new QGroupBox(QStringLiteral(" Value "), this);
  value->setObjectName(QStringLiteral("gbValue"));
  auto* values = new QFormLayout(value);
  auto box = [value](const char* aName) {
    auto* spin = new QSpinBox(value);
    spin->setObjectName(QString::fromLatin1(aName));
    // The range is that of a signed 16-bit integer. QSpinBox clamps what it is given, so an
    // initial 40000 shows as 32767, and that is what OK then returns.
    spin->setRange(-32768, 32767);
    return spin;
  };
  seXValue = box("seXValue");
  seYValue = box("seYValue");
  values->addRow(QStringLiteral("X"), seXValue);
  values->addRow(QStringLiteral("Y"), seYValue);
  layout->addWidget(value);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because the size hint depends on the font and on every widget already being in the
  // layout.
  setFixedSize(sizeHint());
}

void TFormEditAnchor::Initialize(int32_t aX, int32_t aY) {
  seXValue->setValue(aX);
  seYValue->setValue(aY);
}

int32_t TFormEditAnchor::ValueX() const { return seXValue->value(); }
int32_t TFormEditAnchor::ValueY() const { return seYValue->value(); }

bool ExecuteEditAnchor(QWidget* aOwner, TEditAnchorFormData& aData) {
  TFormEditAnchor form(aOwner);
  form.Initialize(aData.X, aData.Y);
  // Leaving by Cancel or by closing the window returns here, with aData unchanged.
  if (form.exec() != QDialog::Accepted) return false;
  aData.X = form.ValueX();
  aData.Y = form.ValueY();
  form.Finalize();
  return true;
}

}  // namespace vc
