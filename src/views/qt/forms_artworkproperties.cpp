/*
 * Edits a reference artwork item through widgets that hold a working copy, so the item changes
 * when the dialog is accepted. Loading converts the opacity fraction to a whole percentage and the
 * colour to the panel's byte order; saving reverses both. The slider, button row, colour patch and
 * colour chooser come from the layer properties dialog's shared helpers.
 */
#include "views/qt/forms_artworkproperties.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "model/layerspanel_persistence.h"

namespace vc {

TFormArtworkProperties::TFormArtworkProperties(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("FormArtworkProperties"));
  setWindowTitle(QStringLiteral("Artwork Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* lblName = new QLabel(QStringLiteral("Name:"), this);
  lblName->setObjectName(QStringLiteral("lblName"));
  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  auto* lblOpacity = new QLabel(QStringLiteral("Opacity:"), this);
  lblOpacity->setObjectName(QStringLiteral("lblOpacity"));
  // Also creates lblOpacityValue through the reference argument, so this must run before the label
  // is added to the grid.
  trbOpacity = MakeOpacitySlider(this, lblOpacityValue);
  cbUseSingleColor = new QCheckBox(QStringLiteral("Use single color"), this);
  cbUseSingleColor->setObjectName(QStringLiteral("cbUseSingleColor"));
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
  grid->addWidget(cbUseSingleColor, 2, 0, 1, 3);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(pnlColor);
  colorRow->addWidget(btnChooseColor);
  colorRow->addStretch(1);
  grid->addLayout(colorRow, 3, 1, 1, 2);
  layout->addLayout(grid);
  AddOkCancel(*this, *layout, btnOK, btnCancel);
  ShowColor();
}

void TFormArtworkProperties::ShowColor() { ShowPatch(*pnlColor, fPanelColor); }

void TFormArtworkProperties::LoadFromItem(const TReferenceArtworkItem& aItem) {
  edName->setText(QString::fromStdString(aItem.Name));
  // nearbyint sends halves to the even number in the default rounding mode: 0.125 becomes 12.5 and
  // then 12. The slider limits the result to 0 to 100, and the label below reads the limited value
  // back.
  trbOpacity->setValue(static_cast<int>(std::nearbyint(aItem.Opacity * 100)));
  lblOpacityValue->setText(QString::number(trbOpacity->value()) + QStringLiteral("%"));
  cbUseSingleColor->setChecked(aItem.UseSingleColor);
  // Reorders the item's colour for the panel and drops its alpha: 0xFF112233 becomes 0x00332211.
  fPanelColor = SwapRedBlue(aItem.SingleColor) & 0x00FFFFFFu;
  ShowColor();
}

void TFormArtworkProperties::SaveToItem(TReferenceArtworkItem& aItem) const {
  aItem.Name = edName->text().toStdString();
  // Opacity returns in whole percents even if the slider was not moved: 0.375 loads as 38 and is
  // saved as 0.38.
  aItem.Opacity = trbOpacity->value() / 100.0;
  aItem.UseSingleColor = cbUseSingleColor->isChecked();
  // Written even when the single colour is switched off, so the choice is kept for later.
  aItem.SingleColor = ColorToARGB(ResolveColor(fPanelColor));
}

void TFormArtworkProperties::btnChooseColorClick() {
  // The chooser works on a copy, so a cancelled choice leaves the panel's colour as it was.
  TColor color = fPanelColor;
  if (!ChooseLayerDialogColor(this, color)) return;
  fPanelColor = color;
  ShowColor();
}

bool EditArtworkProperties(QWidget* aOwner, TReferenceArtworkItem& aItem) {
  TFormArtworkProperties form(aOwner);
  form.LoadFromItem(aItem);
  if (form.exec() != QDialog::Accepted) return false;
  form.SaveToItem(aItem);
  return true;
}

}  // namespace vc
