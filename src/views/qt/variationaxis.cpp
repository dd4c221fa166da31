/*
 * Shows axis values as rows of a slider and a number box, and turns a user's edit into one full
 * coordinate list. SetData and SetSmartData make missing rows, fill them and size the panels. An
 * edit goes the other way: the row brings its second control into step and calls OnValueChanged,
 * then the box reads its rows and fires the owner's handler. Both directions share the box's
 * fUpdateStatus; it must not be idle while code writes the controls, or their signals would count
 * as user edits.
 */
#include "views/qt/variationaxis.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "geometry/composite_member.h"
#include "model/glyphcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "variation/ds_location.h"
#include "variation/variation_axes.h"
#include "views/qt/update_status_scope.h"

namespace vc {

namespace {

constexpr int kRowHeight = 52;
constexpr int kEditWidth = 85;
constexpr int kSmartLabelHeight = 20;

}  // namespace

// ---- one row

TVariationPanel::TVariationPanel(TVariationBox& aBox, QWidget* aParent) : QWidget(aParent), fVariationBox(aBox) {
  setFixedHeight(Scaled(kRowHeight));
  fLabel = new QLabel(this);
  fLabel->setObjectName(QStringLiteral("lblAxis"));
  fTrackbar = new QSlider(Qt::Horizontal, this);
  fTrackbar->setObjectName(QStringLiteral("tbAxis"));
  fTrackbar->setTickPosition(QSlider::NoTicks);
  fEdit = new QDoubleSpinBox(this);
  fEdit->setObjectName(QStringLiteral("edAxis"));
  fEdit->setDecimals(4);
  // Not the axis range: a number beyond the slider's end is kept and reported while the slider
  // stops at its end.
  fEdit->setRange(-1e9, 1e9);
  fEdit->setAlignment(Qt::AlignRight);
  // Without keyboard tracking a typed 450 reports once on commit, not at 4, 45 and 450.
  fEdit->setKeyboardTracking(false);
  connect(fTrackbar, &QSlider::valueChanged, this, [this] { TrackbarChanged(); });
  connect(fEdit, &QDoubleSpinBox::valueChanged, this, [this] { EditChanged(); });
  PlaceControls();
}

int TVariationPanel::Scaled(int aPixels) const { return fVariationBox.Scaled(aPixels); }

// The row has no layout, so this runs again on resize. At scale 1 and width 300 the slider spans 8
// to 191 and the edit starts at 300 - 85 - 16 = 199. The max with 0 prevents negative widths in a
// narrow row.
void TVariationPanel::PlaceControls() {
  const int editWidth = Scaled(kEditWidth);
  fLabel->move(Scaled(16), Scaled(4));
  fLabel->resize(std::max(0, width() - Scaled(24)), fLabel->sizeHint().height());
  fTrackbar->setGeometry(Scaled(8), Scaled(24), std::max(0, width() - editWidth - Scaled(32)), Scaled(24));
  fEdit->setGeometry(width() - editWidth - Scaled(16), Scaled(24), editWidth, fEdit->sizeHint().height());
}

void TVariationPanel::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  PlaceControls();
}

// Writes both controls without setting the status itself, so the caller must hold it away from
// idle, as SetData and SetSmartData do; otherwise the setRange and setValue calls below would
// report edits.
void TVariationPanel::SetValues(const std::string& aName, double aMinimum, double aDefault, double aMaximum,
                                double aValue) {
  show();
  TVariationRowData row;
  row.Name = aName;
  row.Minimum = aMinimum;
  row.Default = aDefault;
  row.Maximum = aMaximum;
  fLabel->setText(QString::fromStdString(VariationRowCaption(row)));
  const TVariationSliderRange range = VariationSliderRange(aMinimum, aMaximum, aValue);
  // Slider positions are values times this factor: with 10, position 455 stands for 45.5.
  // TrackbarChanged divides by it and EditChanged multiplies.
  fFactor = range.Factor;
  // The slider never sees a minimum above its maximum.
  if (fTrackbar->maximum() < range.Minimum) fTrackbar->setMaximum(range.Maximum);
  fTrackbar->setRange(range.Minimum, range.Maximum);
  fTrackbar->setValue(range.Position);
  fTrackbar->setSingleStep(range.LineSize);
  fTrackbar->setPageStep(range.PageSize);
  fEdit->setValue(aValue);
  // Read back rather than taken from range.Position, because the slider clamps to its range.
  fPosition = fTrackbar->value();
}

double TVariationPanel::Value() const { return fEdit->value(); }

void TVariationPanel::TrackbarChanged() {
  if (fVariationBox.fUpdateStatus != TUpdateStatus::usIdle) return;
  if (fTrackbar->value() == fPosition) return;
  fPosition = fTrackbar->value();
  // Held until the method ends, so it covers the handler too: SetData called from there returns at
  // once and does not refill the row being dragged.
  TStatusScope busy(fVariationBox.fUpdateStatus, TUpdateStatus::usUpdatingValues);
  fEdit->setValue(static_cast<double>(fPosition) / fFactor);
  if (OnValueChanged) OnValueChanged(*this);
}

void TVariationPanel::EditChanged() {
  if (fVariationBox.fUpdateStatus != TUpdateStatus::usIdle) return;
  TStatusScope busy(fVariationBox.fUpdateStatus, TUpdateStatus::usUpdatingValues);
  fTrackbar->setValue(static_cast<int>(std::lround(fFactor * fEdit->value())));
  if (OnValueChanged) OnValueChanged(*this);
}

// ---- the box

TVariationBox::TVariationBox(QWidget* aParent) : QScrollArea(aParent) {
  setObjectName(QStringLiteral("VariationBox"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  fContent = new QWidget(this);
  auto* content = new QVBoxLayout(fContent);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);

  fMainPanel = new QWidget(fContent);
  fMainPanel->setObjectName(QStringLiteral("pnlMain"));
  fMainLayout = new QVBoxLayout(fMainPanel);
  fMainLayout->setContentsMargins(0, 0, 0, 0);
  fMainLayout->setSpacing(0);
  fMainLayout->addStretch(1);
  fMainPanel->setFixedHeight(0);
  content->addWidget(fMainPanel);

  fSmartContainer = new QWidget(fContent);
  fSmartContainer->setObjectName(QStringLiteral("pnlSmart"));
  auto* smart = new QVBoxLayout(fSmartContainer);
  smart->setContentsMargins(0, 0, 0, 0);
  smart->setSpacing(0);
  fSmartLabel = new QLabel(fSmartContainer);
  fSmartLabel->setObjectName(QStringLiteral("lblSmart"));
  fSmartLabel->setFixedHeight(Scaled(kSmartLabelHeight));
  fSmartLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  smart->addWidget(fSmartLabel);
  fSmartMainPanel = new QWidget(fSmartContainer);
  fSmartMainPanel->setObjectName(QStringLiteral("pnlSmartMain"));
  fSmartLayout = new QVBoxLayout(fSmartMainPanel);
  fSmartLayout->setContentsMargins(0, 0, 0, 0);
  fSmartLayout->setSpacing(0);
  fSmartLayout->addStretch(1);
  smart->addWidget(fSmartMainPanel);
  fSmartContainer->setFixedHeight(0);
  fSmartContainer->hide();
  content->addWidget(fSmartContainer);
  content->addStretch(1);
  setWidget(fContent);
  ReinitDPIAwareness();
}

int TVariationBox::Scaled(int aPixels) const { return ScaleToPPI(aPixels, logicalDpiY()); }

void TVariationBox::ReinitDPIAwareness() {
  QFont bold = font();
  bold.setBold(true);
  fSmartLabel->setFont(bold);
}

// Makes a row owned by aParent through Qt; aRows merely points to it. aLayout must end in a
// stretch: with two rows and the stretch, count() - 1 is 2, which puts the third row after the
// others and before the stretch.
TVariationPanel* TVariationBox::AppendRow(QWidget& aParent, QVBoxLayout& aLayout, TVariationPanels& aRows,
                                          bool aSmart) {
  auto* row = new TVariationPanel(*this, &aParent);
  row->setObjectName(QStringLiteral("%1%2").arg(aSmart ? QStringLiteral("SmartRow") : QStringLiteral("AxisRow"))
                         .arg(aRows.size()));
  aLayout.insertWidget(aLayout.count() - 1, row);
  if (aSmart)
    row->OnValueChanged = [this](TVariationPanel&) { SmartRowChanged(); };
  else
    row->OnValueChanged = [this](TVariationPanel&) { AxisRowChanged(); };
  aRows.push_back(row);
  return row;
}

void TVariationBox::SetData(const TVarTuple& aTuple, TVariationAxes* aVariationAxes) {
  TVarCoordinates coordinates;
  if (aVariationAxes) aVariationAxes->SetCoordinates(coordinates, aTuple, true);
  SetData(coordinates, aVariationAxes);
}

void TVariationBox::SetData(const TVarCoordinates& aCoordinates, TVariationAxes* aVariationAxes) {
  // A call while the box is busy changes nothing, not even the axes pointer.
  if (fUpdateStatus != TUpdateStatus::usIdle) return;
  // Kept without ownership and used by AxisRowChanged on later edits, so the axes must live until
  // another SetData replaces them.
  fVariationAxes = aVariationAxes;
  TStatusScope busy(fUpdateStatus, TUpdateStatus::usUpdatingUI);
  if (!aVariationAxes) {
    fMainPanel->setFixedHeight(0);
    return;
  }
  const std::vector<TVariationRowData> rows = VariationRows(*aVariationAxes, aCoordinates, fDisplayMode);
  for (const TVariationRowData& row : rows) {
    // Checked before the cast: -1 as size_t would be a huge index and the loop below would go on
    // adding rows. On the throw, TStatusScope still puts the status back.
    if (row.Row < 0) throw EListError("List index out of bounds (" + std::to_string(row.Row) + ")");
    while (static_cast<size_t>(row.Row) >= fVariationPanels.size())
      AppendRow(*fMainPanel, *fMainLayout, fVariationPanels, false);
    fVariationPanels[static_cast<size_t>(row.Row)]->SetValues(row.Name, row.Minimum, row.Default, row.Maximum,
                                                                row.Value);
  }
  for (size_t i = rows.size(); i < fVariationPanels.size(); ++i) fVariationPanels[i]->hide();
  fMainPanel->setFixedHeight(Scaled(kRowHeight) * static_cast<int>(rows.size()));
  PlaceSmartContainer();
}

void TVariationBox::HideData() { fMainPanel->setFixedHeight(0); }

void TVariationBox::AxisRowChanged() {
  if (!fVariationAxes) return;
  std::vector<double> values;
  values.reserve(fVariationPanels.size());
  // Hidden rows are read as well, so a value's place in the list is its row index; the list can be
  // longer than the axes now shown.
  for (TVariationPanel* row : fVariationPanels) values.push_back(row->Value());
  const TVarCoordinates coordinates = CoordinatesOfRows(*fVariationAxes, values, fDisplayMode);
  if (OnCoordinatesChanged) OnCoordinatesChanged(this, coordinates);
}

void TVariationBox::SmartRowChanged() {
  if (fUpdateStatus == TUpdateStatus::usUpdatingUI) return;
  TVarCoordinates coordinates;
  // Unlike AxisRowChanged, this leaves hidden rows out, so values of an earlier component with
  // more axes are not reported.
  for (TVariationPanel* row : fSmartPanels)
    if (!row->isHidden()) coordinates.Add(static_cast<float>(row->Value()));
  if (OnSmartCoordinatesChanged) OnSmartCoordinatesChanged(this, coordinates);
}

void TVariationBox::SetSmartData(const TCompositeMember* aComponent) {
  if (fUpdateStatus != TUpdateStatus::usIdle) return;
  const auto* glyph = aComponent ? dynamic_cast<const TGlyphContainer*>(aComponent->GetGlyph()) : nullptr;
  if (!glyph || !glyph->IsSmartComponent()) {
    HideSmartData();
    return;
  }
  ReinitDPIAwareness();
  fSmartAxes = &glyph->SmartAxes();
  TStatusScope busy(fUpdateStatus, TUpdateStatus::usUpdatingUI);
  const int count = fSmartAxes->Count();
  if (count == 0) {
    HideSmartData();
    return;
  }
  fSmartLabel->setText(QString::fromStdString("  Smart component: " + glyph->Name()));
  const TVarCoordinates& values = aComponent->SmartCoordinates();
  for (int i = 0; i < count; ++i) {
    if (static_cast<size_t>(i) >= fSmartPanels.size()) AppendRow(*fSmartMainPanel, *fSmartLayout, fSmartPanels, true);
    const TSmartAxis& axis = fSmartAxes->Items(i);
    // A component may store fewer values than the glyph has axes: with one value and three axes,
    // rows 1 and 2 show their defaults.
    const double value = i < values.Count() ? values.Get(i) : axis.DefaultValue();
    fSmartPanels[static_cast<size_t>(i)]->SetValues(axis.Name(), axis.MinValue(), axis.DefaultValue(),
                                                      axis.MaxValue(), value);
  }
  for (size_t i = static_cast<size_t>(count); i < fSmartPanels.size(); ++i) fSmartPanels[i]->hide();
  fSmartMainPanel->setFixedHeight(Scaled(kRowHeight) * count);
  // Shown first, because PlaceSmartContainer does nothing for a hidden container.
  fSmartContainer->show();
  PlaceSmartContainer();
}

void TVariationBox::PlaceSmartContainer() {
  if (!fSmartContainer->isHidden())
    fSmartContainer->setFixedHeight(fSmartLabel->height() + fSmartMainPanel->height());
}

void TVariationBox::HideSmartData() {
  fSmartContainer->hide();
  fSmartContainer->setFixedHeight(0);
  for (TVariationPanel* row : fSmartPanels) row->hide();
  fSmartAxes = nullptr;
}

// One step of the bar per unit of angle delta: a usual notch of 120 away from the user lowers its
// value by 120. The event is accepted even at the end of the range, so a parent does not scroll
// instead.
void TVariationBox::wheelEvent(QWheelEvent* aEvent) {
  if (rect().contains(mapFromGlobal(aEvent->globalPosition().toPoint()))) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() - aEvent->angleDelta().y());
    aEvent->accept();
    return;
  }
  QScrollArea::wheelEvent(aEvent);
}

}  // namespace vc
