/*
 * Shows the selection's position, size, scale, rotation and skew in edit boxes and turns edited
 * values into transform requests for the host. UpdateTransformPanel decides whether there is
 * something to show; FillTransformPanel then measures the selection at the chosen working point,
 * keeps the result in fSelectionMetrics and writes the boxes. ApplyBox leads an edited box to its
 * apply method, which compares it with what was shown and sends a request only for a real
 * difference. fUpdatingUI marks the panel's own writes, so that they do not set off the
 * aspect-ratio lock.
 */
#include "views/qt/transform_panel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace vc {

namespace {

// The metrics hold angles in radians and the boxes show degrees: an angle of 0.5 appears as 28.65.
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;
// The limit of the number boxes in both directions. Qt clamps values set by the program too, so
// 1500000 would show as 1000000.
constexpr double kMaxUnits = 1000000;

// The display values of the four floating boxes in fShownDoubles.
enum TShown { shScaleH, shScaleV, shRotate, shSkew };

// The unit a floating box shows; an emptied box shows no unit either.
constexpr const char* kSuffixProperty = "UnitSuffix";

// QAbstractSpinBox::clear keeps the suffix, so the unit has to go first or a lone " %" would stay
// in the box.
void EmptyFloatBox(QDoubleSpinBox& aBox) {
  aBox.setSuffix(QString());
  aBox.clear();
}

// Brings back the unit that EmptyFloatBox removed, from the property MakeFloatBox stored on the
// box.
void ShowFloatBox(QDoubleSpinBox& aBox, double aValue) {
  aBox.setSuffix(aBox.property(kSuffixProperty).toString());
  aBox.setValue(aValue);
}

QDoubleSpinBox* MakeFloatBox(QWidget* aParent, const char* aName, const char* aSuffix) {
  auto* box = new QDoubleSpinBox(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setDecimals(2);
  box->setRange(-kMaxUnits, kMaxUnits);
  box->setSuffix(QString::fromUtf8(aSuffix));
  box->setProperty(kSuffixProperty, QString::fromUtf8(aSuffix));
  box->setAlignment(Qt::AlignRight);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // valueChanged waits until the entry is finished, so the lock does not recompute the partner
  // from a half-typed scale. The integer boxes keep Qt's default and report while the user types.
  box->setKeyboardTracking(false);
  return box;
}

QSpinBox* MakeIntegerBox(QWidget* aParent, const char* aName) {
  auto* box = new QSpinBox(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setRange(-static_cast<int>(kMaxUnits), static_cast<int>(kMaxUnits));
  box->setAlignment(Qt::AlignRight);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return box;
}

QLineEdit* MakeExpressionBox(QWidget* aParent, const char* aName) {
  auto* box = new QLineEdit(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setAlignment(Qt::AlignRight);
  return box;
}

bool SameShown(double aValue, double aShown) { return SameValueE7(aValue, aShown); }

}  // namespace

TTransformPanel::TTransformPanel(ITransformPanelHost& aHost, QWidget* aParent) : QWidget(aParent), fHost(aHost) {
  setObjectName(QStringLiteral("pnlTransform"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  auto label = [this](const char* aName, const char* aText) {
    auto* l = new QLabel(QString::fromUtf8(aText), this);
    l->setObjectName(QString::fromLatin1(aName));
    return l;
  };
  edTransformPosX = MakeExpressionBox(this, "edTransformPosX");
  edTransformPosY = MakeExpressionBox(this, "edTransformPosY");
  edTransformSizeH = MakeIntegerBox(this, "edTransformSizeH");
  edTransformSizeV = MakeIntegerBox(this, "edTransformSizeV");
  edTransformScaleH = MakeFloatBox(this, "edTransformScaleH", " %");
  edTransformScaleV = MakeFloatBox(this, "edTransformScaleV", " %");
  edTransformRotate = MakeFloatBox(this, "edTransformRotate", " °");
  edTransformSkewH = MakeFloatBox(this, "edTransformSkewH", " °");
  grid->addWidget(label("lblTransformPosX", "X"), 0, 0);
  grid->addWidget(edTransformPosX, 0, 1);
  grid->addWidget(label("lblTransformPosY", "Y"), 0, 2);
  grid->addWidget(edTransformPosY, 0, 3);
  grid->addWidget(label("lblTransformSizeH", "W"), 1, 0);
  grid->addWidget(edTransformSizeH, 1, 1);
  grid->addWidget(label("lblTransformSizeV", "H"), 1, 2);
  grid->addWidget(edTransformSizeV, 1, 3);
  grid->addWidget(label("lblTransformScale", "↔"), 2, 0);
  grid->addWidget(edTransformScaleH, 2, 1);
  grid->addWidget(label("lblTransformScaleV", "↕"), 2, 2);
  grid->addWidget(edTransformScaleV, 2, 3);
  grid->addWidget(label("lblTransformRotate", "⟲"), 3, 0);
  grid->addWidget(edTransformRotate, 3, 1);
  grid->addWidget(label("lblTransformSkew", "⧄"), 3, 2);
  grid->addWidget(edTransformSkewH, 3, 3);
  cbTransformLockAspectRatio = new QCheckBox(QStringLiteral("Lock aspect ratio"), this);
  cbTransformLockAspectRatio->setObjectName(QStringLiteral("cbTransformLockAspectRatio"));
  grid->addWidget(cbTransformLockAspectRatio, 4, 0, 1, 4);

  pnlPositionCorners = new QWidget(this);
  pnlPositionCorners->setObjectName(QStringLiteral("pnlPositionCorners"));
  auto* corners = new QGridLayout(pnlPositionCorners);
  corners->setContentsMargins(0, 0, 0, 0);
  corners->setSpacing(2);
  // Button k stands for TWorkingPoint k; the cells are where each sits.
  struct TCell {
    const char* Name;
    int Row, Column;
  };
  // The index order runs from the left bottom corner counterclockwise around the box and ends in
  // the middle. Grid row 0 is the top, so index 3, the right side, sits in row 1, column 2.
  // Reordering the entries would change which point a button stands for.
  static constexpr TCell kCells[kPositionButtonCount] = {
      {"rbPositionLeftBottom", 2, 0}, {"rbPositionBottom", 2, 1}, {"rbPositionRightBottom", 2, 2},
      {"rbPositionRight", 1, 2},      {"rbPositionRightTop", 0, 2}, {"rbPositionTop", 0, 1},
      {"rbPositionLeftTop", 0, 0},    {"rbPositionLeft", 1, 0},     {"rbPositionMiddle", 1, 1}};
  for (int i = 0; i < kPositionButtonCount; ++i) {
    auto* button = new QRadioButton(pnlPositionCorners);
    button->setObjectName(QString::fromLatin1(kCells[i].Name));
    corners->addWidget(button, kCells[i].Row, kCells[i].Column);
    fPositionButtons[static_cast<size_t>(i)] = button;
    // Qt emits clicked for the user's clicks but not for setChecked, so SetWorkingPoint does not
    // refill the panel by itself.
    connect(button, &QRadioButton::clicked, this, [this] { FillTransformPanel(); });
  }
  fPositionButtons[0]->setChecked(true);
  grid->addWidget(pnlPositionCorners, 0, 4, 4, 1, Qt::AlignTop);
  grid->setRowStretch(5, 1);

  // Just the size and scale boxes have a partner for the lock. These connections do not apply
  // anything to the selection; that goes through ApplyBox.
  connect(edTransformSizeH, &QSpinBox::valueChanged, this, [this] { LockChanged(edTransformSizeH); });
  connect(edTransformSizeV, &QSpinBox::valueChanged, this, [this] { LockChanged(edTransformSizeV); });
  connect(edTransformScaleH, &QDoubleSpinBox::valueChanged, this, [this] { LockChanged(edTransformScaleH); });
  connect(edTransformScaleV, &QDoubleSpinBox::valueChanged, this, [this] { LockChanged(edTransformScaleV); });
  // Nothing has been measured yet, so the boxes stay disabled until FillTransformPanel gets valid
  // metrics.
  EnableAll(false);
}

std::array<QWidget*, 8> TTransformPanel::Boxes() const {
  return {edTransformPosX,   edTransformPosY,   edTransformSizeH,  edTransformSizeV,
          edTransformScaleH, edTransformScaleV, edTransformRotate, edTransformSkewH};
}

// Passes on the state of all the buttons instead of looking for the checked one, because
// SetWorkingPoint can leave none checked.
TWorkingPoint TTransformPanel::GetWorkingPoint() const {
  TPositionButtonStates checked{};
  for (int i = 0; i < kPositionButtonCount; ++i)
    checked[static_cast<size_t>(i)] = fPositionButtons[static_cast<size_t>(i)]->isChecked();
  return WorkingPointOfButtons(checked);
}

void TTransformPanel::SetWorkingPoint(TWorkingPoint aPoint) {
  if (auto button = ButtonOfWorkingPoint(aPoint)) {
    fPositionButtons[static_cast<size_t>(*button)]->setChecked(true);
    return;
  }
  // No button: the exclusive group lets go of its checked one.
  for (QRadioButton* b : fPositionButtons) b->setAutoExclusive(false);
  // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so exclusivity
  // is off for all buttons before the first is cleared, and returns after the last.
  for (QRadioButton* b : fPositionButtons) b->setChecked(false);
  for (QRadioButton* b : fPositionButtons) b->setAutoExclusive(true);
}

bool TTransformPanel::LockAspectRatio() const { return cbTransformLockAspectRatio->isChecked(); }
void TTransformPanel::SetLockAspectRatio(bool aLock) { cbTransformLockAspectRatio->setChecked(aLock); }

void TTransformPanel::EnableAll(bool aEnabled) {
  edTransformPosX->setEnabled(aEnabled);
  edTransformPosY->setEnabled(aEnabled);
  EnableExtent(aEnabled);
}

// Kept apart from the position boxes because a selection without extent, such as a single point,
// can still be moved, while size, scale, angle and the choice of a corner have no use there.
void TTransformPanel::EnableExtent(bool aEnabled) {
  for (QWidget* box : {static_cast<QWidget*>(edTransformSizeH), static_cast<QWidget*>(edTransformSizeV),
                       static_cast<QWidget*>(edTransformScaleH), static_cast<QWidget*>(edTransformScaleV),
                       static_cast<QWidget*>(edTransformRotate), static_cast<QWidget*>(edTransformSkewH),
                       static_cast<QWidget*>(cbTransformLockAspectRatio)})
    box->setEnabled(aEnabled);
  pnlPositionCorners->setEnabled(aEnabled);
  for (QRadioButton* b : fPositionButtons) b->setEnabled(aEnabled);
}

void TTransformPanel::ClearExtentBoxes() {
  // The former value is put back at the end, not false, because FillTransformPanel calls this with
  // the flag already set and still relies on it.
  const bool updating = std::exchange(fUpdatingUI, true);
  edTransformSizeH->clear();
  edTransformSizeV->clear();
  EmptyFloatBox(*edTransformScaleH);
  EmptyFloatBox(*edTransformScaleV);
  EmptyFloatBox(*edTransformRotate);
  EmptyFloatBox(*edTransformSkewH);
  fUpdatingUI = updating;
}

void TTransformPanel::ClearAll() {
  edTransformPosX->clear();
  edTransformPosY->clear();
  ClearExtentBoxes();
}

void TTransformPanel::UpdateTransformPanel() {
  if (fHost.GlyphWindowActive()) {

    // Selected artwork is asked for first and wins over the selection mode, so the panel is filled
    // for it even in a colour mode.
    if (fHost.ArtworkSelected()) {
      FillTransformPanel();
      return;
    }

    switch (fHost.SelectionMode()) {
      case TElementSelectionMode::smElement:
      case TElementSelectionMode::smPoint:
        FillTransformPanel();
        return;
      // Leaves the boxes, their enabled state and the last metrics as they are.
      case TElementSelectionMode::smUnknown:
        return;
      // The colour modes leave the switch and end like a missing glyph window: everything is
      // disabled and emptied.
      case TElementSelectionMode::smColorCOLR:
      case TElementSelectionMode::smColorSVG:
        break;
    }
  }
  EnableAll(false);
  ClearAll();
}

void TTransformPanel::FillTransformPanel() {
  const bool updating = std::exchange(fUpdatingUI, true);
  // Restores the flag on each way out, including the early return for invalid metrics.
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{fUpdatingUI, updating};
  // Without a glyph window the metrics are marked invalid. That empties the panel below and also
  // makes the apply methods return at once.
  if (fHost.GlyphWindowActive())
    fSelectionMetrics = fHost.CalcSelectionMetrics(GetWorkingPoint());
  else
    fSelectionMetrics = TSelectionMetrics{false, {}, 0, 0, 0, 0, 0, 0};
  const TSelectionMetrics& m = fSelectionMetrics;
  if (!m.Valid) {
    EnableAll(false);
    ClearAll();
    return;
  }
  edTransformPosX->setEnabled(true);
  edTransformPosY->setEnabled(true);
  edTransformPosX->setText(QString::number(RoundToInt(m.WorkingPoint.X)));
  edTransformPosY->setText(QString::number(RoundToInt(m.WorkingPoint.Y)));
  // The test uses the rounded extent, as the size boxes do. A selection of 0.3 by 0.4 offers its
  // position only, while a flat line of 12 by 0 still enables the rest.
  if (RoundToInt(m.Width) != 0 || RoundToInt(m.Height) != 0) {
    EnableExtent(true);
    edTransformSizeH->setValue(static_cast<int>(RoundToInt(m.Width)));
    edTransformSizeV->setValue(static_cast<int>(RoundToInt(m.Height)));
    ShowFloatBox(*edTransformScaleH, m.ScaleX * 100);
    ShowFloatBox(*edTransformScaleV, m.ScaleY * 100);
    ShowFloatBox(*edTransformRotate, m.Angle * kRadiansToDegrees);
    ShowFloatBox(*edTransformSkewH, m.SkewX * kRadiansToDegrees);
    // Read back from the boxes because Qt rounds to their two decimals. A ScaleX of 1.23456 is set
    // as 123.456 and held as 123.46, and that is the value a later edit must be compared with.
    fShownDoubles = {edTransformScaleH->value(), edTransformScaleV->value(), edTransformRotate->value(),
                     edTransformSkewH->value()};
  } else {
    EnableExtent(false);
    ClearExtentBoxes();
  }
}

// Makes the other box of a pair follow the edited one while the lock is on. It changes just the
// display; the selection stays as it is until the pair is applied.
void TTransformPanel::LockChanged(QWidget* aEdited) {
  if (fUpdatingUI) return;
  // Writing the partner raises its valueChanged, which calls this method again. Without the flag
  // that call would write a rounded value back into the box being edited. The flag was false on
  // entry, so the guard below can simply reset it to false.
  fUpdatingUI = true;
  struct TRestore {
    bool& Flag;
    ~TRestore() { Flag = false; }
  } restore{fUpdatingUI};
  // A checked but disabled lock does not count, as when the selection has no extent.
  if (!cbTransformLockAspectRatio->isEnabled() || !cbTransformLockAspectRatio->isChecked()) return;
  // The proportions come from the measured, unrounded metrics and not from the boxes, so rounding
  // does not build up over several edits.
  const TSelectionMetrics& m = fSelectionMetrics;
  if (aEdited == edTransformSizeH)
    edTransformSizeV->setValue(static_cast<int>(RoundToInt(LockedPartner(edTransformSizeH->value(), m.Width, m.Height))));
  else if (aEdited == edTransformSizeV)
    edTransformSizeH->setValue(static_cast<int>(RoundToInt(LockedPartner(edTransformSizeV->value(), m.Height, m.Width))));
  else if (aEdited == edTransformScaleH)
    edTransformScaleV->setValue(LockedPartner(edTransformScaleH->value(), m.ScaleX, m.ScaleY));
  else if (aEdited == edTransformScaleV)
    edTransformScaleH->setValue(LockedPartner(edTransformScaleV->value(), m.ScaleY, m.ScaleX));
}

void TTransformPanel::ApplyPanelPosition() {
  if (!fHost.GlyphWindowActive() || !fSelectionMetrics.Valid) return;
  // The baseline is the rounded number on display. A point at 10.4 shows 10; compared with 10.4,
  // an untouched box would look like an edit and move the selection.
  const double shownX = static_cast<double>(RoundToInt(fSelectionMetrics.WorkingPoint.X));
  const double shownY = static_cast<double>(RoundToInt(fSelectionMetrics.WorkingPoint.Y));
  // A text that is no formula applies nothing and stays until the next refresh.
  const auto x = EvaluateNumberText(edTransformPosX->text().trimmed().toStdString(), shownX);
  const auto y = EvaluateNumberText(edTransformPosY->text().trimmed().toStdString(), shownY);
  // One unreadable text holds back both axes, so a valid X is not applied next to a broken Y.
  if (!x || !y) return;
  if (SameShown(*x, shownX) && SameShown(*y, shownY)) return;
  if (auto request = PanelPositionEdit(fSelectionMetrics, *x, *y)) Apply(*request);
}

void TTransformPanel::ApplyPanelSize() {
  if (!fHost.GlyphWindowActive() || !fSelectionMetrics.Valid) return;
  const double w = edTransformSizeH->value();
  const double h = edTransformSizeV->value();
  // Compared with the rounded sizes on display, so a width of 99.6 shown as 100 is no edit. When
  // one box differs, both values go into the request.
  if (SameShown(w, static_cast<double>(RoundToInt(fSelectionMetrics.Width))) &&
      SameShown(h, static_cast<double>(RoundToInt(fSelectionMetrics.Height))))
    return;
  if (auto request = PanelSizeEdit(fSelectionMetrics, w, h)) Apply(*request);
}

void TTransformPanel::ApplyPanelScale() {
  if (!fHost.GlyphWindowActive() || !fSelectionMetrics.Valid) return;
  const double sx = edTransformScaleH->value();
  const double sy = edTransformScaleV->value();
  // These baselines are the values read back in FillTransformPanel, not the metrics, whose further
  // decimals would make an untouched box look edited.
  if (SameShown(sx, fShownDoubles[shScaleH]) && SameShown(sy, fShownDoubles[shScaleV])) return;
  if (auto request = PanelScaleEdit(fSelectionMetrics, sx, sy)) Apply(*request);
}

void TTransformPanel::ApplyPanelRotation() {
  if (!fHost.GlyphWindowActive() || !fSelectionMetrics.Valid) return;
  const double r = edTransformRotate->value();
  if (SameShown(r, fShownDoubles[shRotate])) return;
  // The angle is handed over in degrees, as typed. An empty result means there is nothing to
  // apply.
  if (auto request = PanelRotationEdit(fSelectionMetrics, r)) Apply(*request);
}

void TTransformPanel::ApplyPanelSkew() {
  if (!fHost.GlyphWindowActive() || !fSelectionMetrics.Valid) return;
  const double s = edTransformSkewH->value();
  if (SameShown(s, fShownDoubles[shSkew])) return;
  auto request = PanelSkewEdit(fSelectionMetrics, s);
  if (!request) return;
  // For artwork the skew in the request is replaced. With a measured SkewX of 0.1 and 30 typed, it
  // becomes 0.5236 - 0.1 = 0.4236 radians.
  if (fHost.ArtworkSelected()) {
    // Reference images skew by the whole difference, unclamped.
    request->SkewX = s / kRadiansToDegrees - fSelectionMetrics.SkewX;
    request->SkewY = 0;
  }
  Apply(*request);
}

// The one place where requests leave the panel. The target is chosen by what is selected now, not
// by what was selected when the boxes were filled.
void TTransformPanel::Apply(const TTransformRequest& aRequest) {
  if (fHost.ArtworkSelected())
    fHost.ApplyArtworkTransform(aRequest);
  else
    fHost.ApplyTransform(aRequest);
}

// The two boxes of a pair share one method, since it reads both. True means that the widget is one
// of the eight boxes, not that something was applied; the lock check box and the corner buttons
// give false.
bool TTransformPanel::ApplyBox(QWidget* aBox) {
  if (aBox == edTransformPosX || aBox == edTransformPosY)
    ApplyPanelPosition();
  else if (aBox == edTransformSizeH || aBox == edTransformSizeV)
    ApplyPanelSize();
  else if (aBox == edTransformScaleH || aBox == edTransformScaleV)
    ApplyPanelScale();
  else if (aBox == edTransformRotate)
    ApplyPanelRotation();
  else if (aBox == edTransformSkewH)
    ApplyPanelSkew();
  else
    return false;
  return true;
}

}  // namespace vc
