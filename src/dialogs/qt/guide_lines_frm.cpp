/*
 * Runs two modal dialogs, one for a whole set of guidelines and one for a single guideline. The
 * settings form works on its own copy of the caller's settings, and its list rows carry raw
 * pointers to guidelines inside that copy, so rows and copy have to change together. New and
 * Modify go through EditGuideline, which fills the small form's public fields, calls Initialize,
 * runs it and builds a guideline from the controls. Accept moves the option controls into the copy
 * and then assigns the copy to the caller's settings. Both forms need Initialize after
 * construction and before exec.
 */
#include "dialogs/qt/guide_lines_frm.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/qt/dialog_buttons.h"
#include "fontdata/color_utils.h"
#include "model/guide_line_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {

namespace {

// The guideline a list line stands for.
constexpr int kGuidelineRole = Qt::UserRole;

// The limits are those of a signed 16-bit number. QSpinBox clamps to its range, so setValue(40000)
// would show 32767.
QSpinBox* MakeCoordinateBox(QWidget* aParent, const char* aName) {
  auto* box = new QSpinBox(aParent);
  box->setObjectName(aName);
  box->setRange(-32768, 32767);
  box->setAlignment(Qt::AlignRight);
  return box;
}

}  // namespace

// ---------------------------------------------------------------- one guideline

TGuideLineModifyForm::TGuideLineModifyForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("GuideLineModifyForm");
  setWindowTitle("Guideline");
  ApplySystemFont(*this, 0);

  rgLineType = new QGroupBox(" &Line Type ", this);
  rgLineType->setObjectName("rgLineType");
  auto* types = new QGridLayout(rgLineType);
  const char* captions[] = {"Horizontal", "Vertical", "Diagonal - angle", "Diagonal - points"};
  // The index i doubles as the numeric value of TGuideType: Initialize and UpdateControls cast
  // between the two. The captions must therefore stay in the order of the enumerators. The grid
  // has two columns, so i = 2 lands in row 1, column 0.
  for (int i = 0; i < 4; ++i) {
    fTypes[i] = new QRadioButton(captions[i], rgLineType);
    types->addWidget(fTypes[i], i / 2, i % 2);
    // clicked fires for the user's clicks but not for setChecked, which is why Initialize calls
    // UpdateControls itself.
    connect(fTypes[i], &QRadioButton::clicked, this, [this] { UpdateControls(); });
  }

  gbLinePosition = new QGroupBox(" Line Position ", this);
  gbLinePosition->setObjectName("gbLinePosition");
  edX1 = MakeCoordinateBox(gbLinePosition, "edX1");
  edY1 = MakeCoordinateBox(gbLinePosition, "edY1");
  edX2 = MakeCoordinateBox(gbLinePosition, "edX2");
  edY2 = MakeCoordinateBox(gbLinePosition, "edY2");
  edAngle = new QDoubleSpinBox(gbLinePosition);
  edAngle->setObjectName("edAngle");
  // The box rounds to its decimals as well as clamping, so an angle of 12.34567 is held as 12.346.
  edAngle->setDecimals(3);
  edAngle->setRange(0, 360);
  edAngle->setAlignment(Qt::AlignRight);
  auto* position = new QFormLayout(gbLinePosition);
  position->addRow("Point 1 &x", edX1);
  position->addRow("Poin&t 1 y", edY1);
  position->addRow("&Point 2 x", edX2);
  position->addRow("P&oint 2 y", edY2);
  position->addRow("&Angle", edAngle);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rgLineType);
  layout->addWidget(gbLinePosition);
  layout->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, [this] {
    // Brings TheGuideType in line with the checked radio button before the dialog closes, because
    // EditGuideline chooses the kind of guideline from that field.
    UpdateControls();
    done(mrOk);
  });
}

// Expects TheGuideType, Point1, Point2 and Angle to be set by the caller first. The radio button
// has to be checked before UpdateControls runs, since that method reads the type back from the
// buttons.
void TGuideLineModifyForm::Initialize() {
  fTypes[static_cast<int>(TheGuideType)]->setChecked(true);
  edX1->setValue(Point1.X);
  edY1->setValue(Point1.Y);
  edX2->setValue(Point2.X);
  edY2->setValue(Point2.Y);
  edAngle->setValue(Angle);
  UpdateControls();
}

// Takes the type from the radio buttons and derives the enabled state of the position boxes from
// it. If no button is checked, TheGuideType keeps its value. Disabled boxes keep their numbers, so
// switching the type back and forth loses nothing that was typed.
void TGuideLineModifyForm::UpdateControls() {
  for (int i = 0; i < 4; ++i)
    if (fTypes[i]->isChecked()) TheGuideType = static_cast<TGuideType>(i);
  const bool horizontal = TheGuideType == TGuideType::gtHorizontal;
  const bool vertical = TheGuideType == TGuideType::gtVertical;
  const bool byAngle = TheGuideType == TGuideType::gtDiagonalAngle;
  const bool byPoints = TheGuideType == TGuideType::gtDiagonalPoints;
  edX1->setEnabled(!horizontal);
  edY1->setEnabled(!vertical);
  edX2->setEnabled(byPoints);
  edY2->setEnabled(byPoints);
  edAngle->setEnabled(byAngle);
}

// QDialog calls reject for Escape and for closing the window, so these too end exec with mrCancel,
// and EditGuideline then returns null.
void TGuideLineModifyForm::reject() { done(mrCancel); }

TGuideline* EditGuideline(QWidget* aOwner, TGuideLineSettings& aSettings, TGuideline* aGuideline) {
  TGuideLineModifyForm form(aOwner);
  // The casts find the concrete kind. A null aGuideline fails all three, which leaves the form at
  // its field defaults for a new guideline. A horizontal line only has a y and a vertical one only
  // an x, so the other coordinate of Point1 is set to 0.
  if (auto* h = dynamic_cast<TGuidelineHorizontal*>(aGuideline)) {
    form.TheGuideType = TGuideType::gtHorizontal;
    form.Point1 = {0, h->YValue()};
  } else if (auto* v = dynamic_cast<TGuidelineVertical*>(aGuideline)) {
    form.TheGuideType = TGuideType::gtVertical;
    form.Point1 = {v->XValue(), 0};
  } else if (auto* d = dynamic_cast<TGuidelineDiagonal*>(aGuideline)) {
    form.TheGuideType = d->GuideType();
    form.Point1 = d->Point1();
    form.Point2 = d->Point2();
    form.Angle = d->Angle();
  }
  form.Initialize();
  if (form.exec() != mrOk) return nullptr;
  // Reached only after OK, so a cancelled edit leaves the old guideline in place. The type may
  // have changed, and each type has its own list, so the guideline is replaced instead of updated.
  // Callers must drop their pointer to the old one and use the returned one.
  if (aGuideline) aSettings.RemoveGuideline(aGuideline);
  const TPoint p1{form.edX1->value(), form.edY1->value()};
  const TPoint p2{form.edX2->value(), form.edY2->value()};
  // The values come from the controls, not from the form's Point1, Point2 and Angle, which still
  // hold what the dialog started with. Horizontal uses only the y of point 1 and vertical only its
  // x; with point 1 at (50, 700) they give 700 and 50.
  switch (form.TheGuideType) {
    case TGuideType::gtHorizontal:
      return aSettings.GuidelinesHorizontal().Add(p1.Y);
    case TGuideType::gtVertical:
      return aSettings.GuidelinesVertical().Add(p1.X);
    case TGuideType::gtDiagonalAngle:
    case TGuideType::gtDiagonalPoints:
      // Both diagonal types pass the points and the angle together with the type, including the
      // values of boxes that are disabled for that type.
      return aSettings.GuidelinesDiagonal().Add(p1, p2, form.edAngle->value(), form.TheGuideType);
  }
  return nullptr;
}

// ---------------------------------------------------------------- the settings

TGuideLinesForm::TGuideLinesForm(QWidget* aOwner, TGuideLineSettings& aSettings)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fGUISettings(new TGuideLineSettings) {
  // From here on the form edits the copy; fSettings is touched again only in Accept. Sorting
  // happens before FillList stores any pointers, and the sorted order reaches the caller's
  // settings when OK assigns the copy.
  fGUISettings->Assign(aSettings);
  fGUISettings->GuidelinesHorizontal().SortByValue();
  fGUISettings->GuidelinesVertical().SortByValue();
  fGUISettings->GuidelinesDiagonal().SortByValue();
  setObjectName("GuideLinesForm");
  setWindowTitle("Guidelines Settings");
  ApplySystemFont(*this, 0);

  cbShowGuideLines = new QCheckBox("&Show &Guidelines", this);
  cbShowGuideLines->setObjectName("cbShowGuideLines");
  pnlGuideLinesOptions = new QWidget(this);
  pnlGuideLinesOptions->setObjectName("pnlGuideLinesOptions");
  lbGuidelines = new QListWidget(pnlGuideLinesOptions);
  lbGuidelines->setObjectName("lbGuidelines");
  lbGuidelines->setSelectionMode(QAbstractItemView::SingleSelection);
  auto makeButton = [this](const char* aCaption, const char* aName) {
    auto* button = new QPushButton(aCaption, pnlGuideLinesOptions);
    button->setObjectName(aName);
    return button;
  };
  btnNew = makeButton("&New...", "btnNew");
  btnModify = makeButton("&Modify...", "btnModify");
  btnDelete = makeButton("&Delete", "btnDelete");
  btnClear = makeButton("&Clear", "btnClear");
  cbSnapToGuidelines = new QCheckBox("&Snap", pnlGuideLinesOptions);
  cbSnapToGuidelines->setObjectName("cbSnapToGuidelines");
  cbLockGuidelines = new QCheckBox("&Lock", pnlGuideLinesOptions);
  cbLockGuidelines->setObjectName("cbLockGuidelines");
  gbLineStyle = new QGroupBox(" &Line style ", pnlGuideLinesOptions);
  gbLineStyle->setObjectName("gbLineStyle");
  // The two radio buttons share gbLineStyle as parent, which makes Qt treat them as one exclusive
  // pair.
  rbLineStyleSolid = new QRadioButton("Solid", gbLineStyle);
  rbLineStyleSolid->setObjectName("rbLineStyleSolid");
  rbLineStyleDots = new QRadioButton("Dots", gbLineStyle);
  rbLineStyleDots->setObjectName("rbLineStyleDots");
  auto* style = new QVBoxLayout(gbLineStyle);
  style->addWidget(rbLineStyleSolid);
  style->addWidget(rbLineStyleDots);
  gbColor = new QGroupBox(" &Color ", pnlGuideLinesOptions);
  gbColor->setObjectName("gbColor");
  btnColorGuideLines = new TSpTBXColorButton(gbColor);
  btnColorGuideLines->setObjectName("btnColorGuideLines");
  btnColorGuideLines->SetColorDefault(MakeRGB(0, 0, 0));
  auto* color = new QVBoxLayout(gbColor);
  color->addWidget(btnColorGuideLines);

  auto* listButtons = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{btnNew, btnModify, btnDelete, btnClear}) listButtons->addWidget(w);
  listButtons->addStretch(1);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(lbGuidelines, 1);
  listRow->addLayout(listButtons);
  auto* optionsRow = new QHBoxLayout;
  auto* switches = new QVBoxLayout;
  switches->addWidget(cbSnapToGuidelines);
  switches->addWidget(cbLockGuidelines);
  switches->addStretch(1);
  optionsRow->addLayout(switches);
  optionsRow->addWidget(gbLineStyle);
  optionsRow->addWidget(gbColor);
  auto* panel = new QVBoxLayout(pnlGuideLinesOptions);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addLayout(listRow, 1);
  panel->addLayout(optionsRow);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbShowGuideLines);
  layout->addWidget(pnlGuideLinesOptions, 1);
  layout->addLayout(buttons);
  resize(420, 360);

  // The show switch greys the whole panel. UpdateButtons follows because three of the buttons also
  // depend on the list and its selection.
  connect(cbShowGuideLines, &QCheckBox::toggled, this, [this] {
    pnlGuideLinesOptions->setEnabled(cbShowGuideLines->isChecked());
    UpdateButtons();
  });
  connect(lbGuidelines, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(lbGuidelines, &QListWidget::itemDoubleClicked, this, [this] { ModifyGuideline(); });
  connect(btnNew, &QPushButton::clicked, this, [this] { NewGuideline(); });
  connect(btnModify, &QPushButton::clicked, this, [this] { ModifyGuideline(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteGuideline(); });
  connect(btnClear, &QPushButton::clicked, this, [this] { ClearGuidelines(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { Accept(); });
}

// The copy is a plain owned pointer and is deleted here, which ends the life of the guidelines
// that GUISettings and LineGuideline gave access to. The widgets belong to their Qt parents.
TGuideLinesForm::~TGuideLinesForm() { delete fGUISettings; }

// Loads the controls from the working copy, not from the caller's settings.
void TGuideLinesForm::Initialize() {
  const TGuideLineSettings& s = *fGUISettings;
  btnColorGuideLines->SetColorActive(static_cast<TColor>(s.GuideColor()), true);
  rbLineStyleSolid->setChecked(s.GuideLineStyle() == TGuideLineStyle::glsLine);
  rbLineStyleDots->setChecked(s.GuideLineStyle() == TGuideLineStyle::glsDots);
  cbShowGuideLines->setChecked(s.ShowGuideLines());
  cbSnapToGuidelines->setChecked(s.SnapGuideLines());
  cbLockGuidelines->setChecked(s.LockGuideLines());
  // Set directly because toggled fires only on a change: with guidelines hidden, the new box is
  // already unchecked, setChecked(false) emits nothing and the panel would stay enabled.
  pnlGuideLinesOptions->setEnabled(cbShowGuideLines->isChecked());
  FillList();
  UpdateButtons();
}

// Returns null for a row outside the list, since QListWidget::item gives null there. The pointer
// stays good only until that guideline is modified, deleted or cleared.
TGuideline* TGuideLinesForm::LineGuideline(int aRow) const {
  QListWidgetItem* item = lbGuidelines->item(aRow);
  return item ? static_cast<TGuideline*>(item->data(kGuidelineRole).value<void*>()) : nullptr;
}

void TGuideLinesForm::FillList() {
  lbGuidelines->clear();
  // The address is stored as a void pointer made from a TGuideline reference, and each reader
  // casts it back to exactly TGuideline*. Storing the address of a derived type instead would
  // break that round trip. Giving the item its list as parent also appends it.
  auto add = [this](TGuideline& aGuideline) {
    auto* item = new QListWidgetItem(QString::fromStdString(aGuideline.ToString()), lbGuidelines);
    item->setData(kGuidelineRole, QVariant::fromValue(static_cast<void*>(&aGuideline)));
  };
  TGuideLineSettings& s = *fGUISettings;
  for (int i = 0; i < s.GuidelinesHorizontal().Count(); ++i) add(s.GuidelinesHorizontal().Get(i));
  for (int i = 0; i < s.GuidelinesVertical().Count(); ++i) add(s.GuidelinesVertical().Get(i));
  for (int i = 0; i < s.GuidelinesDiagonal().Count(); ++i) add(s.GuidelinesDiagonal().Get(i));
}

// Must run after anything that changes the selection, the number of rows or the show switch.
// Modify and Delete need a selected row, while Clear needs only a non-empty list.
void TGuideLinesForm::UpdateButtons() {
  const bool shown = cbShowGuideLines->isChecked();
  const bool selected = !lbGuidelines->selectedItems().isEmpty();
  btnModify->setEnabled(shown && selected);
  btnDelete->setEnabled(shown && selected);
  btnClear->setEnabled(shown && lbGuidelines->count() > 0);
}

void TGuideLinesForm::NewGuideline() {
  TGuideline* guideline = EditGuideline(this, *fGUISettings, nullptr);
  if (!guideline) return;
  // The row goes to the end of the whole list, whatever the type of the guideline; the grouping by
  // type comes from FillList, which is not run again here.
  auto* item = new QListWidgetItem(QString::fromStdString(guideline->ToString()), lbGuidelines);
  item->setData(kGuidelineRole, QVariant::fromValue(static_cast<void*>(guideline)));
  lbGuidelines->setCurrentItem(item);
  UpdateButtons();
}

void TGuideLinesForm::ModifyGuideline() {
  QListWidgetItem* item = lbGuidelines->currentItem();
  // In a Qt list the current item need not be selected, for instance after a Ctrl+click on it, so
  // both are tested. This matters for double clicks, which come here without passing the button's
  // enabled state.
  if (!item || !item->isSelected()) return;
  TGuideline* old = static_cast<TGuideline*>(item->data(kGuidelineRole).value<void*>());
  TGuideline* guideline = EditGuideline(this, *fGUISettings, old);
  if (!guideline) return;
  item->setText(QString::fromStdString(guideline->ToString()));
  // EditGuideline has replaced the old guideline, so the row must take the new pointer along with
  // the new text. The row keeps its place on screen although the guideline is now last in the list
  // of its type.
  item->setData(kGuidelineRole, QVariant::fromValue(static_cast<void*>(guideline)));
  lbGuidelines->setCurrentItem(item);
  UpdateButtons();
}

void TGuideLinesForm::DeleteGuideline() {
  QListWidgetItem* item = lbGuidelines->currentItem();
  if (!item || !item->isSelected()) return;
  // The row number is taken before the item is deleted, as it is needed to choose the next
  // selection.
  const int row = lbGuidelines->row(item);
  fGUISettings->RemoveGuideline(static_cast<TGuideline*>(item->data(kGuidelineRole).value<void*>()));
  // Deleting a QListWidgetItem also takes it out of its list, so count below is already the
  // reduced one.
  delete item;
  lbGuidelines->clearSelection();
  // Selects the row that moved up, or the new last row: after deleting row 4 of five, min(4, 3)
  // selects row 3.
  if (lbGuidelines->count() > 0) lbGuidelines->setCurrentRow(std::min(row, lbGuidelines->count() - 1));
  UpdateButtons();
}

// The rows go together with the guidelines they point to. The option controls are left as they
// are, and Accept reads the options from them.
void TGuideLinesForm::ClearGuidelines() {
  fGUISettings->Clear();
  lbGuidelines->clear();
  UpdateButtons();
}

// All option setters run on the copy before Assign, so the caller's settings receive list and
// options together. A style other than Solid is stored as dots.
void TGuideLinesForm::Accept() {
  TGuideLineSettings& s = *fGUISettings;
  s.SetShowGuideLines(cbShowGuideLines->isChecked());
  s.SetSnapGuideLines(cbSnapToGuidelines->isChecked());
  s.SetLockGuideLines(cbLockGuidelines->isChecked());
  s.SetGuideLineStyle(rbLineStyleSolid->isChecked() ? TGuideLineStyle::glsLine : TGuideLineStyle::glsDots);
  s.SetGuideColor(static_cast<int32_t>(btnColorGuideLines->ColorActive()));
  fSettings.Assign(s);
  done(mrOk);
}

void TGuideLinesForm::reject() { done(mrCancel); }

// The form lives on the stack, so its working copy is gone on return; after Cancel nothing of it
// has reached aSettings.
bool ExecuteGuideLinesForm(QWidget* aOwner, TGuideLineSettings& aSettings) {
  TGuideLinesForm form(aOwner, aSettings);
  form.Initialize();
  return form.exec() == mrOk;
}

}  // namespace vc
