/*
 * Edits a smart layer's name and its location along the smart axes. The constructor makes the
 * fixed controls, and LoadFromLayer then adds one slider row per axis and sets it from the layer's
 * normalised tuple. SaveToLayer turns the slider positions back into such a tuple. Row order, axis
 * order and tuple order are the same, and both directions rely on that.
 */
#include "views/qt/forms_smartlayerproperties.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "outline/glyph_layer_new.h"
#include "variation/ds_location.h"

namespace vc {

TFormSmartLayerProperties::TFormSmartLayerProperties(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("FormSmartLayerProperties"));
  setWindowTitle(QStringLiteral("Smart Layer Properties"));
  auto* lblName = new QLabel(QStringLiteral("Name:"), this);
  lblName->setObjectName(QStringLiteral("lblName"));
  lblName->move(16, 16);
  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  edName->setGeometry(110, 12, 210, 24);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  btnOK->setGeometry(170, 160, 75, 25);
  btnCancel->setGeometry(250, 160, 75, 25);
  setFixedSize(340, 200);
}

// Appends rows without removing earlier ones, so it is meant to run once per dialog, after
// fSmartAxes is set. Positions are counted in 96 dpi pixels and scaled by px: with two axes y ends
// at 48 + 24 + 2 * 36 = 144, which puts the buttons at 154 and makes the dialog 189 high.
void TFormSmartLayerProperties::BuildAxisEditors() {
  const double scale = logicalDpiX() / 96.0;
  auto px = [scale](double aValue) { return RoundAway(aValue * scale); };
  int y = 48;
  const int count = fSmartAxes ? fSmartAxes->Count() : 0;
  if (count > 0) {
    auto* title = new QLabel(QStringLiteral("Axis values:"), this);
    title->setObjectName(QStringLiteral("lblAxisValues"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->move(px(16), px(y));
    y += 24;
  }
  for (int i = 0; i < count; ++i) {
    const TSmartAxis& axis = fSmartAxes->Items(i);
    TAxisEditor editor;
    // The row keeps a pointer to the caller's axis for both loading and saving, so the axes must
    // outlive the dialog and stay in place while it is open.
    editor.Axis = &axis;
    editor.AxisLabel = new QLabel(QString::fromStdString(axis.Name()) + QStringLiteral(":"), this);
    editor.AxisLabel->move(px(16), px(y + 6));
    editor.TrackBar = new QSlider(Qt::Horizontal, this);
    editor.TrackBar->setObjectName(QStringLiteral("trbAxis%1").arg(i));
    editor.TrackBar->setGeometry(px(110), px(y), px(160), px(30));
    // The slider works in whole user units, so fractional limits are rounded. The range is set
    // before the value because QSlider clamps a value to its current range.
    editor.TrackBar->setRange(static_cast<int>(std::nearbyint(axis.MinValue())),
                              static_cast<int>(std::nearbyint(axis.MaxValue())));
    editor.TrackBar->setTickPosition(QSlider::TicksBelow);
    // Ten steps over the axis, but at least 1, so that a short axis does not end up with an
    // interval of 0.
    editor.TrackBar->setTickInterval(
        std::max(1, static_cast<int>(std::nearbyint((axis.MaxValue() - axis.MinValue()) / 10))));
    editor.TrackBar->setValue(static_cast<int>(std::nearbyint(axis.DefaultValue())));
    editor.ValueLabel = new QLabel(QString::number(editor.TrackBar->value()), this);
    editor.ValueLabel->setObjectName(QStringLiteral("lblAxisValue%1").arg(i));
    editor.ValueLabel->setGeometry(px(280), px(y + 6), px(40), editor.ValueLabel->sizeHint().height());
    QLabel* value = editor.ValueLabel;
    connect(editor.TrackBar, &QSlider::valueChanged, value, [value](int aPos) { value->setText(QString::number(aPos)); });
    fAxisEditors.push_back(editor);
    y += 36;
  }
  btnOK->move(btnOK->x(), px(y + 10));
  btnCancel->move(btnCancel->x(), px(y + 10));
  setFixedSize(width(), px(y + 45));
}

void TFormSmartLayerProperties::LoadFromLayer(TGlyphLayerSmart& aLayer, const TSmartAxes& aSmartAxes) {
  fSmartAxes = &aSmartAxes;
  edName->setText(QString::fromStdString(aLayer.Name()));
  BuildAxisEditors();
  const TVarTuple& tuple = aLayer.SmartTuple();
  // Stops at the shorter of rows and coordinates; an axis without a coordinate keeps the default
  // position it was built with.
  for (size_t i = 0; i < fAxisEditors.size() && static_cast<int>(i) < tuple.Count(); ++i) {
    const TSmartAxis& axis = *fAxisEditors[i].Axis;
    const double v = tuple[static_cast<int>(i)];
    // The two sides of the default are scaled separately. For an axis 100, 400, 900 a coordinate
    // of -0.5 gives 400 - 0.5 * 300 = 250, and 0.5 gives 400 + 0.5 * 500 = 650.
    const double user = v < 0 ? axis.DefaultValue() + v * (axis.DefaultValue() - axis.MinValue())
                              : axis.DefaultValue() + v * (axis.MaxValue() - axis.DefaultValue());
    fAxisEditors[i].TrackBar->setValue(static_cast<int>(std::nearbyint(user)));
    fAxisEditors[i].ValueLabel->setText(QString::number(fAxisEditors[i].TrackBar->value()));
  }
}

void TFormSmartLayerProperties::SaveToLayer(TGlyphLayerSmart& aLayer) const {
  aLayer.SetName(edName->text().toStdString());
  TVarTuple& tuple = aLayer.SmartTuple();
  // The tuple is rebuilt from nothing, so afterwards it has exactly one coordinate per row, even
  // if it was shorter or longer before.
  tuple.Clear();
  for (const TAxisEditor& editor : fAxisEditors) tuple.Add(editor.Axis->NormalizeValue(editor.TrackBar->value()));
}

bool ExecuteSmartLayerProperties(QWidget* aOwner, TGlyphLayerSmart& aLayer, const TSmartAxes& aSmartAxes) {
  TFormSmartLayerProperties form(aOwner);
  form.LoadFromLayer(aLayer, aSmartAxes);
  if (form.exec() != QDialog::Accepted) return false;
  form.SaveToLayer(aLayer);
  return true;
}

}  // namespace vc
