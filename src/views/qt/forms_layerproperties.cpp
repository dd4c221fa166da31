/*
 * Edits a helper layer's name, opacity and colour, and supplies the building blocks that other
 * dialogs reuse. Two colour forms meet here: the layer holds ARGB with 0 for no colour, while the
 * patch and the chooser use 0x00BBGGRR, so values are converted on the way to and from them.
 * Choosing a colour goes through a replaceable function first and falls back to a Qt dialog. The
 * layer is written after acceptance, from the widgets and the colour field.
 */
#include "views/qt/forms_layerproperties.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "editor/qt/color_dialog.h"
#include "outline/glyph_layer_new.h"

namespace vc {

namespace {
// One chooser shared by all dialogs, constructed on first use and empty until it is set.
TChooseColorFunction& ColorChooser() {
  static TChooseColorFunction chooser;
  return chooser;
}
}  // namespace

// Passing an empty function brings the colour dialog back.
void SetLayerDialogColorChooser(TChooseColorFunction aFunction) { ColorChooser() = std::move(aFunction); }

bool ChooseLayerDialogColor(QWidget* aOwner, TColor& aColor) {
  // An installed chooser decides alone: its answer is returned and no dialog is created.
  if (ColorChooser()) return ColorChooser()(aColor);
  QColorDialog dialog(aOwner);
  dialog.setOptions(QColorDialog::DontUseNativeDialog);
  if (!ExecuteColorDialog(dialog, aColor)) return false;
  const QColor chosen = dialog.currentColor();
  aColor = MakeRGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

// 2.5 gives 3 and -2.5 gives -3, whereas the nearbyint used when loading opacity would give 2 and
// -2 in the default rounding mode.
int RoundAway(double aValue) { return static_cast<int>(std::round(aValue)); }

void ShowPatch(QFrame& aPanel, TColor aColor) {
  // The colour is resolved before it is split, since the style sheet needs plain red, green and
  // blue numbers.
  const TColor c = ResolveColor(aColor);
  aPanel.setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
                           .arg(RedOf(c))
                           .arg(GreenOf(c))
                           .arg(BlueOf(c)));
}

QSlider* MakeOpacitySlider(QWidget* aParent, QLabel*& aValue) {
  auto* slider = new QSlider(Qt::Horizontal, aParent);
  slider->setObjectName(QStringLiteral("trbOpacity"));
  slider->setRange(0, 100);
  slider->setTickInterval(10);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setValue(100);
  aValue = new QLabel(QStringLiteral("100%"), aParent);
  aValue->setObjectName(QStringLiteral("lblOpacityValue"));
  // The lambda captures a copy of the pointer, because aValue refers to the caller's variable,
  // which may be gone or changed when the slider moves. The label is also the connection's
  // context, so the connection ends with it.
  QLabel* value = aValue;
  QObject::connect(slider, &QSlider::valueChanged, value,
                   [value](int aPosition) { value->setText(QString::number(aPosition) + QStringLiteral("%")); });
  return slider;
}

void AddOkCancel(QDialog& aDialog, QBoxLayout& aLayout, QPushButton*& aOk, QPushButton*& aCancel) {
  auto* row = new QHBoxLayout;
  // The stretch comes before the buttons and takes the spare width, which pushes them to the
  // right.
  row->addStretch(1);
  aOk = new QPushButton(QStringLiteral("OK"), &aDialog);
  aOk->setObjectName(QStringLiteral("btnOK"));
  aOk->setDefault(true);
  aCancel = new QPushButton(QStringLiteral("Cancel"), &aDialog);
  aCancel->setObjectName(QStringLiteral("btnCancel"));
  // accept and reject set the result of exec, which the opening functions compare with
  // QDialog::Accepted before writing anything back.
  QObject::connect(aOk, &QPushButton::clicked, &aDialog, &QDialog::accept);
  QObject::connect(aCancel, &QPushButton::clicked, &aDialog, &QDialog::reject);
  row->addWidget(aOk);
  row->addWidget(aCancel);
  aLayout.addLayout(row);
}

TFormLayerProperties::TFormLayerProperties(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("FormLayerProperties"));
  setWindowTitle(QStringLiteral("Layer Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* lblName = new QLabel(QStringLiteral("Name:"), this);
  lblName->setObjectName(QStringLiteral("lblName"));
  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  auto* lblOpacity = new QLabel(QStringLiteral("Opacity:"), this);
  lblOpacity->setObjectName(QStringLiteral("lblOpacity"));
  // Fills lblOpacityValue as well, so it has to come before the grid uses that label.
  trbOpacity = MakeOpacitySlider(this, lblOpacityValue);
  auto* lblColor = new QLabel(QStringLiteral("Color:"), this);
  lblColor->setObjectName(QStringLiteral("lblColor"));
  pnlColor = new QFrame(this);
  pnlColor->setObjectName(QStringLiteral("pnlColor"));
  pnlColor->setFixedSize(26, 26);
  btnChooseColor = new QPushButton(QStringLiteral("Choose..."), this);
  btnChooseColor->setObjectName(QStringLiteral("btnChooseColor"));
  connect(btnChooseColor, &QPushButton::clicked, this, [this] { btnChooseColorClick(); });
  grid->addWidget(lblName, 0, 0);
  grid->addWidget(edName, 0, 1, 1, 2);
  grid->addWidget(lblOpacity, 1, 0);
  grid->addWidget(trbOpacity, 1, 1);
  grid->addWidget(lblOpacityValue, 1, 2);
  grid->addWidget(lblColor, 2, 0);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(pnlColor);
  colorRow->addWidget(btnChooseColor);
  colorRow->addStretch(1);
  grid->addLayout(colorRow, 2, 1, 1, 2);
  layout->addLayout(grid);
  AddOkCancel(*this, *layout, btnOK, btnCancel);
  resize(330, 155);
  ShowColor();
}

// The grey is for display and never enters fLayerColor, so a layer without colour is saved with 0
// again. Any other value is reordered without alpha: 0xFF112233 is shown as 0x00332211.
void TFormLayerProperties::ShowColor() {
  // A layer without colour shows grey.
  ShowPatch(*pnlColor, fLayerColor == 0 ? MakeRGB(0x80, 0x80, 0x80) : SwapRedBlue(fLayerColor) & 0x00FFFFFFu);
}

void TFormLayerProperties::LoadFromLayer(const TGlyphLayerDesignHelper& aLayer) {
  edName->setText(QString::fromStdString(aLayer.Name));
  // A fraction such as 0.37 becomes 37 percent. Values outside 0 to 1 are limited by the slider's
  // range, so 1.4 shows and later saves as 100 percent.
  trbOpacity->setValue(static_cast<int>(std::nearbyint(aLayer.LayerOpacity * 100)));
  lblOpacityValue->setText(QString::number(trbOpacity->value()) + QStringLiteral("%"));
  // Kept in the layer's own form, not the panel's, so an unchanged colour goes back exactly as it
  // came, alpha included.
  fLayerColor = aLayer.LayerColor;
  ShowColor();
}

void TFormLayerProperties::SaveToLayer(TGlyphLayerDesignHelper& aLayer) const {
  aLayer.Name = edName->text().toStdString();
  aLayer.LayerOpacity = trbOpacity->value() / 100.0;
  aLayer.LayerColor = fLayerColor;
}

void TFormLayerProperties::btnChooseColorClick() {
  // A layer without colour opens the chooser at 0, which is black, although its patch is grey.
  TColor color = SwapRedBlue(fLayerColor) & 0x00FFFFFFu;
  if (!ChooseLayerDialogColor(this, color)) return;
  // Converted back to the layer's form after a confirmed choice; cancelling returns earlier and
  // keeps the old value, including 0.
  fLayerColor = ColorToARGB(color);
  ShowColor();
}

bool ExecuteLayerProperties(QWidget* aOwner, TGlyphLayerDesignHelper& aLayer) {
  TFormLayerProperties form(aOwner);
  // Loading must precede exec, since the dialog would otherwise show, and on OK save, its initial
  // empty name and full opacity.
  form.LoadFromLayer(aLayer);
  if (form.exec() != QDialog::Accepted) return false;
  form.SaveToLayer(aLayer);
  return true;
}

}  // namespace vc
