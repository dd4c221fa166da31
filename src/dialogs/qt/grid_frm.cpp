/*
 * Builds the grid options dialog in code and moves values between its controls and a working copy
 * of the settings. The constructor creates the controls but loads nothing into them, so Initialize
 * has to run before exec. Accept reads the controls back into the copy and assigns that to the
 * caller's object, while reject closes without touching either. ExecuteGridForm runs this sequence
 * for callers that need just the yes or no.
 */
#include "dialogs/qt/grid_frm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "fontdata/color_utils.h"
#include "model/grid_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {

TGridForm::TGridForm(QWidget* aOwner, TGridSettings& aSettings)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fGuiSettings(new TGridSettings) {
  // Accept overwrites just the values that have a control here; whatever else this Assign copied
  // goes back to the caller as it came.
  fGuiSettings->Assign(aSettings);
  setObjectName("GridForm");
  setWindowTitle("Grid Options");
  ApplySystemFont(*this, 0);

  cbShowGrid = new QCheckBox("&Show grid", this);
  cbShowGrid->setObjectName("cbShowGrid");
  pnlGridOptions = new QWidget(this);
  pnlGridOptions->setObjectName("pnlGridOptions");

  gbDistance = new QGroupBox(" Minimum &distance between grid points  ", pnlGridOptions);
  gbDistance->setObjectName("gbDistance");
  edDistanceInUnits = new QSpinBox(gbDistance);
  edDistanceInUnits->setObjectName("edDistanceInUnits");
  // A spin box clamps what it is given: Initialize shows a stored 2 as 4 and a stored 3000 as
  // 2500, and OK then stores the clamped number even if the user changed nothing. The pixel box
  // does the same with 4 to 50.
  edDistanceInUnits->setRange(4, 2500);
  edDistanceInPixels = new QSpinBox(gbDistance);
  edDistanceInPixels->setObjectName("edDistanceInPixels");
  edDistanceInPixels->setRange(4, 50);
  auto* lblUnits = new QLabel("Between grid points in units", gbDistance);
  lblUnits->setObjectName("lblDistanceInUnits");
  auto* lblPixels = new QLabel("Between grid points in pixels", gbDistance);
  lblPixels->setObjectName("lblDistanceInPixels");
  auto* distance = new QFormLayout(gbDistance);
  distance->addRow(edDistanceInUnits, lblUnits);
  distance->addRow(edDistanceInPixels, lblPixels);

  gbColor = new QGroupBox(" &Color ", pnlGridOptions);
  gbColor->setObjectName("gbColor");
  btnColorGridLines = new TSpTBXColorButton(gbColor);
  btnColorGridLines->setObjectName("btnColorGridLines");
  btnColorGridLines->SetColorDefault(MakeRGB(166, 166, 255));
  auto* color = new QVBoxLayout(gbColor);
  color->addWidget(btnColorGridLines);
  color->addStretch(1);

  gbLineStyle = new QGroupBox(" &Line style ", pnlGridOptions);
  gbLineStyle->setObjectName("gbLineStyle");
  // The two buttons exclude each other because they share the parent gbLineStyle; under separate
  // parents both could be checked.
  rbLineStyleSolid = new QRadioButton("Solid", gbLineStyle);
  rbLineStyleSolid->setObjectName("rbLineStyleSolid");
  rbLineStyleDots = new QRadioButton("Dots", gbLineStyle);
  rbLineStyleDots->setObjectName("rbLineStyleDots");
  auto* style = new QVBoxLayout(gbLineStyle);
  style->addWidget(rbLineStyleSolid);
  style->addWidget(rbLineStyleDots);

  gbVerticalLines = new QGroupBox(" &Vertical Lines", pnlGridOptions);
  gbVerticalLines->setObjectName("gbVerticalLines");
  cbSlanted = new QCheckBox("Slanted (equal to italic angle)", gbVerticalLines);
  cbSlanted->setObjectName("cbSlanted");
  auto* vertical = new QVBoxLayout(gbVerticalLines);
  vertical->addWidget(cbSlanted);

  auto* row = new QHBoxLayout;
  row->addWidget(gbColor);
  row->addWidget(gbLineStyle, 1);
  auto* panel = new QVBoxLayout(pnlGridOptions);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(gbDistance);
  panel->addLayout(row);
  panel->addWidget(gbVerticalLines);

  // Sets the three button members through references, so the connect to btnOK has to come after
  // it.
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbShowGrid);
  layout->addWidget(pnlGridOptions);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The clicked signal comes from the user's clicks and not from setChecked, which is why
  // Initialize calls UpdateControls itself.
  connect(cbShowGrid, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(cbSlanted, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { Accept(); });
}

// The copy has no parent to free it, unlike the widgets, which go with their Qt parents.
TGridForm::~TGridForm() { delete fGuiSettings; }

void TGridForm::Initialize() {
  const TGridSettings& s = *fGuiSettings;
  cbShowGrid->setChecked(s.Visible());
  btnColorGridLines->SetColorActive(static_cast<TColor>(s.LineColor()), true);
  // Just 0 and 1 have a button. With another stored value a fresh form shows neither checked, and
  // Accept then stores 0 unless Dots is chosen.
  rbLineStyleSolid->setChecked(s.LineStyle() == 0);
  rbLineStyleDots->setChecked(s.LineStyle() == 1);
  edDistanceInUnits->setValue(s.MinGridUnits());
  edDistanceInPixels->setValue(s.MinGridPixel());
  cbSlanted->setChecked(s.Slanted());
  UpdateControls();
}

// Disabling the panel disables its child controls too, but they keep their values, so Accept can
// still read them while the grid is hidden.
void TGridForm::UpdateControls() { pnlGridOptions->setEnabled(cbShowGrid->isChecked()); }

void TGridForm::Accept() {
  TGridSettings& s = *fGuiSettings;
  s.SetVisible(cbShowGrid->isChecked());
  s.SetLineColor(static_cast<int32_t>(btnColorGridLines->ColorActive()));
  s.SetLineStyle(rbLineStyleDots->isChecked() ? 1 : 0);
  s.SetMinGridUnits(edDistanceInUnits->value());
  s.SetMinGridPixel(edDistanceInPixels->value());
  s.SetSlanted(cbSlanted->isChecked());
  // Comes after all six values are in the copy and before done ends exec, so the caller's object
  // is assigned once, with the full set, by the time ExecuteGridForm returns true.
  fSettings.Assign(s);
  done(mrOk);
}

void TGridForm::reject() { done(mrCancel); }

bool ExecuteGridForm(QWidget* aOwner, TGridSettings& aSettings) {
  TGridForm form(aOwner, aSettings);
  form.Initialize();
  return form.exec() == mrOk;
}

}  // namespace vc
