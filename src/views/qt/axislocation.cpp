/*
 * Shows a design space location as rows of text and reads an edited row back as a number. SetAxes
 * makes the rows and must come before SetAxesLocation, which fills them by position and raises an
 * error when there are too few. Rows are kept for reuse and only hidden, so a row's place in
 * fAxisPanels is its axis's location index. While either method runs, fUpdateStatus makes a nested
 * call to them return at once.
 */
#include "views/qt/axislocation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axes.h"
#include "views/qt/update_status_scope.h"

namespace vc {

namespace {

constexpr int kRowHeight = 26;
constexpr int kBoxPadding = 7;

}  // namespace

// The label and the edit box are placed by fixed coordinates, scaled once here at the box's
// resolution; no layout moves them later.
TAxisPanel::TAxisPanel(TAxisLocationBox& aBox, QWidget* aParent) : QWidget(aParent), fVariationBox(aBox) {
  setFixedHeight(aBox.Scaled(kRowHeight));
  fLabel = new QLabel(this);
  fLabel->setObjectName(QStringLiteral("lblAxis"));
  fLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  fLabel->setGeometry(aBox.Scaled(8), aBox.Scaled(4), aBox.Scaled(164), aBox.Scaled(21));
  fEdit = new QLineEdit(this);
  fEdit->setObjectName(QStringLiteral("edAxis"));
  fEdit->setAlignment(Qt::AlignRight);
  fEdit->setGeometry(aBox.Scaled(180), aBox.Scaled(4), aBox.Scaled(85), aBox.Scaled(23));
  fEdit->installEventFilter(this);
}

bool TAxisPanel::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == fEdit && aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The handler receives the row, not the edit box. DetermineChangedFontData compares against
      // the edit box, so a handler has to pass on the row's Edit().
      if (OnForceValueChanged) OnForceValueChanged(this);
      return true;
    }
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

void TAxisPanel::SetAxis(const TVariationAxis& aAxis) {
  // The row may have been hidden by an earlier SetAxes that had fewer axes.
  show();
  fLabel->setText(QString::fromStdString(aAxis.Names.DefaultName()));
}

void TAxisPanel::SetAxisValue(const TCombinedDouble& aValue) {
  switch (aValue.fCombined) {
    case TCombinedProperty::cpNone:
      fEdit->setEnabled(false);
      fEdit->clear();
      fEdit->setPlaceholderText(QString());
      break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame:
      fEdit->setEnabled(true);
      fEdit->setText(QString::fromStdString(FloatToDisplayStr(aValue.fValue, true)));
      fEdit->setPlaceholderText(QString());
      break;
    case TCombinedProperty::cpMultiple:
      fEdit->setEnabled(true);
      // A placeholder shows only in an empty box, so the old number has to go first.
      fEdit->clear();
      fEdit->setPlaceholderText(QStringLiteral("Multiple"));
      break;
  }
}

TAxisLocationBox::TAxisLocationBox(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("AxisLocationBox"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  fMainPanel = new QWidget(this);
  fMainPanel->setObjectName(QStringLiteral("pnlMain"));
  fMainLayout = new QVBoxLayout(fMainPanel);
  fMainLayout->setContentsMargins(0, 0, 0, 0);
  fMainLayout->setSpacing(0);
  fMainLayout->addStretch(1);
  outer->addWidget(fMainPanel);
  fMainPanel->setFixedHeight(Scaled(kBoxPadding));
  setFixedHeight(Scaled(kBoxPadding));
}

int TAxisLocationBox::Scaled(int aPixels) const { return ScaleToPPI(aPixels, logicalDpiY()); }

void TAxisLocationBox::ReinitDPIAwareness() { fMainLayout->invalidate(); }

void TAxisLocationBox::SetAxes(const TVariationAxes& aVariationAxes) {
  if (fUpdateStatus != TUpdateStatus::usIdle) return;
  TStatusScope busy(fUpdateStatus, TUpdateStatus::usUpdatingUI);
  int used = 0;
  for (int i = 0; i < aVariationAxes.Count(); ++i) {
    const TVariationAxis& axis = aVariationAxes.Items(i);
    if (!axis.axisUsed) continue;
    const int index = axis.LocationIndex();
    // Checked before the cast to size_t below, where a negative index would turn into a huge one
    // and the loop would go on adding rows.
    if (index < 0) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    // Makes all rows up to the index: if the first axis in use has index 2, rows 0, 1 and 2 are
    // made at once.
    while (static_cast<size_t>(index) >= fAxisPanels.size()) {
      auto* row = new TAxisPanel(*this, fMainPanel);
      row->setObjectName(QStringLiteral("AxisRow%1").arg(fAxisPanels.size()));
      row->OnForceValueChanged = OnForceValueChanged;
      // The last layout item is the stretch added in the constructor; inserting before it keeps
      // the rows packed at the top and in order.
      fMainLayout->insertWidget(fMainLayout->count() - 1, row);
      fAxisPanels.push_back(row);
    }
    fAxisPanels[static_cast<size_t>(index)]->SetAxis(axis);
    ++used;
  }
  // Hiding by count relies on the used axes having the indices 0 to used - 1 without gaps.
  for (size_t i = static_cast<size_t>(used); i < fAxisPanels.size(); ++i) fAxisPanels[i]->hide();
  // Padding and row height are scaled separately, so the sum matches the height each row gave
  // itself. Three axes at 96 dpi give 7 + 3 * 26 = 85.
  const int height = Scaled(kBoxPadding) + Scaled(kRowHeight) * used;
  fMainPanel->setFixedHeight(height);
  setFixedHeight(height);
}

void TAxisLocationBox::SetAxesLocation(const TAxesLocation& aAxesLocation) {
  if (fUpdateStatus != TUpdateStatus::usIdle) return;
  TStatusScope busy(fUpdateStatus, TUpdateStatus::usUpdatingUI);
  // Checked before the first row is written, so an error leaves the display unchanged. A shorter
  // array is accepted and leaves the remaining rows as they are.
  if (aAxesLocation.size() > fAxisPanels.size())
    throw EListError("List index out of bounds (" + std::to_string(fAxisPanels.size()) + ")");
  for (size_t i = 0; i < aAxesLocation.size(); ++i) fAxisPanels[i]->SetAxisValue(aAxesLocation[i]);
}

// The record is reset first, so after false it holds no leftover change. False covers both a
// control that is no row's edit box and text that is not a finite number.
bool TAxisLocationBox::DetermineChangedFontData(const QObject* aControl, TChangedFontData& aChangedFontData) const {
  aChangedFontData.Init();
  for (size_t i = 0; i < fAxisPanels.size(); ++i) {
    const TAxisPanel* row = fAxisPanels[i];
    // isHidden() tells whether the row itself was hidden, so the test also works while the whole
    // panel is not on screen.
    if (row->isHidden() || &row->Edit() != aControl) continue;
    double value = 0;
    if (!TryStrToFloatLocal(row->Edit().text().trimmed().toStdString(), value) || !std::isfinite(value)) return false;
    aChangedFontData.PropertyType = TFontPropertyType::fptFloat;
    aChangedFontData.ValueDouble = value;
    aChangedFontData.Index = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

}  // namespace vc
