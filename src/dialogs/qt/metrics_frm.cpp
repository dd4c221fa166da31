/*
 * Shows the metric line settings in a modal dialog and hands them back on OK. The constructor
 * copies the caller's settings into fGUISettings, Initialize loads the controls from that copy,
 * and Accept writes the controls into the copy and assigns it to the caller's object in one step.
 * The check list is tied to the settings by position alone: item i stands for kIncludeLines[i]
 * both when loading and when storing. ExecuteMetricsForm runs these steps in the order they need.
 */
#include "dialogs/qt/metrics_frm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "fontdata/color_utils.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {

using L = TMetricReferenceLine;

// The order must match the captions added to clbInclude in the constructor. Index 5, for example,
// is mrlWinAscent here and "Win Ascent" there; moving one without the other would tick the wrong
// line.
const std::array<TMetricReferenceLine, 12> TMetricsForm::kIncludeLines = {
    L::mrlLeftSideBearing, L::mrlRightSideBearing, L::mrlTopSideBearing, L::mrlBottomSideBearing,
    L::mrlYAxis,           L::mrlWinAscent,        L::mrlTypoAscender,   L::mrlCapHeight,
    L::mrlXHeight,         L::mrlBaseLine,         L::mrlTypoDescender,  L::mrlWinDescent,
};

// The form owns the copy and deletes it in the destructor, while fSettings stays a reference to
// the caller's object and is written only in Accept. The controls show none of the values until
// Initialize is called.
TMetricsForm::TMetricsForm(QWidget* aOwner, TMetricsSettings& aSettings)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fGUISettings(new TMetricsSettings) {
  fGUISettings->Assign(aSettings);
  setObjectName("MetricsForm");
  setWindowTitle("Metrics Options");
  ApplySystemFont(*this, 0);

  cbShowFixedGridLines = new QCheckBox("&Show metrics and reference lines", this);
  cbShowFixedGridLines->setObjectName("cbShowFixedGridLines");
  pnlFixedGridOptions = new QWidget(this);
  pnlFixedGridOptions->setObjectName("pnlFixedGridOptions");

  gbColor = new QGroupBox(" &Color ", pnlFixedGridOptions);
  gbColor->setObjectName("gbColor");
  btnColorRefLines = new TSpTBXColorButton(gbColor);
  btnColorRefLines->setObjectName("btnColorRefLines");
  btnColorRefLines->SetColorDefault(MakeRGB(223, 96, 2));
  auto* color = new QVBoxLayout(gbColor);
  color->addWidget(btnColorRefLines);
  color->addStretch(1);

  gbLineStyle = new QGroupBox(" &Line style ", pnlFixedGridOptions);
  gbLineStyle->setObjectName("gbLineStyle");
  rbLineStyleSolid = new QRadioButton("Solid", gbLineStyle);
  rbLineStyleSolid->setObjectName("rbLineStyleSolid");
  rbLineStyleDot = new QRadioButton("Dots", gbLineStyle);
  rbLineStyleDot->setObjectName("rbLineStyleDot");
  rbLineStyleDashDotDot = new QRadioButton("Dash Dot Dot", gbLineStyle);
  rbLineStyleDashDotDot->setObjectName("rbLineStyleDashDotDot");
  auto* style = new QVBoxLayout(gbLineStyle);
  style->addWidget(rbLineStyleSolid);
  style->addWidget(rbLineStyleDot);
  style->addWidget(rbLineStyleDashDotDot);

  clbInclude = new QListWidget(pnlFixedGridOptions);
  clbInclude->setObjectName("clbInclude");
  // Twelve captions for the twelve entries of kIncludeLines; Initialize and Accept fetch an item
  // for each index, so the counts must stay equal.
  for (const char* caption : {"Left side bearing", "Right side bearing", "Top side bearing", "Bottom side bearing",
                              "Y-Axis", "Win Ascent", "Typo Ascender", "CapHeight", "x-Height", "Baseline",
                              "Typo Descender", "Win Descent"}) {
    auto* item = new QListWidgetItem(caption, clbInclude);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  cbLockMetrics = new QCheckBox("&Lock", pnlFixedGridOptions);
  cbLockMetrics->setObjectName("cbLockMetrics");

  auto* left = new QVBoxLayout;
  left->addWidget(gbColor);
  left->addWidget(gbLineStyle);
  left->addWidget(cbLockMetrics);
  left->addStretch(1);
  auto* panel = new QHBoxLayout(pnlFixedGridOptions);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addLayout(left);
  panel->addWidget(clbInclude, 1);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbShowFixedGridLines);
  layout->addWidget(pnlFixedGridOptions, 1);
  layout->addLayout(buttons);

  // The clicked signal comes from the user's action and not from setChecked, so Initialize calls
  // UpdateControls itself.
  connect(cbShowFixedGridLines, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { Accept(); });
}

TMetricsForm::~TMetricsForm() { delete fGUISettings; }

// A line style other than 0, 1 or 2 leaves the three radio buttons of a new form unchecked. The
// panel state is set last because it depends on the check box filled at the top.
void TMetricsForm::Initialize() {
  const TMetricsSettings& s = *fGUISettings;
  cbShowFixedGridLines->setChecked(s.Visible());
  cbLockMetrics->setChecked(s.Locked());
  btnColorRefLines->SetColorActive(static_cast<TColor>(s.LineColor()), true);
  rbLineStyleSolid->setChecked(s.LineStyle() == 0);
  rbLineStyleDot->setChecked(s.LineStyle() == 1);
  rbLineStyleDashDotDot->setChecked(s.LineStyle() == 2);
  for (size_t i = 0; i < kIncludeLines.size(); ++i)
    clbInclude->item(static_cast<int>(i))
        ->setCheckState(s.Lines().Contains(kIncludeLines[i]) ? Qt::Checked : Qt::Unchecked);
  UpdateControls();
}

void TMetricsForm::UpdateControls() { pnlFixedGridOptions->setEnabled(cbShowFixedGridLines->isChecked()); }

void TMetricsForm::Accept() {
  TMetricsSettings& s = *fGUISettings;
  s.SetVisible(cbShowFixedGridLines->isChecked());
  s.SetLocked(cbLockMetrics->isChecked());
  s.SetLineColor(static_cast<int32_t>(btnColorRefLines->ColorActive()));
  // If no radio button is checked, the copy keeps the style it came with, so a value the dialog
  // cannot show survives OK.
  if (rbLineStyleSolid->isChecked())
    s.SetLineStyle(0);
  else if (rbLineStyleDot->isChecked())
    s.SetLineStyle(1);
  else if (rbLineStyleDashDotDot->isChecked())
    s.SetLineStyle(2);
  // The set is built from nothing, so a line whose item is unchecked drops out without an explicit
  // removal.
  TMetricReferenceLines lines;
  for (size_t i = 0; i < kIncludeLines.size(); ++i)
    if (clbInclude->item(static_cast<int>(i))->checkState() == Qt::Checked) lines.Include(kIncludeLines[i]);
  s.SetLines(lines);
  // The caller's object changes here for the first time, after the copy is complete, and before
  // exec returns.
  fSettings.Assign(s);
  done(mrOk);
}

// Nothing has to be undone, since the edits so far exist only in the controls and the private
// copy.
void TMetricsForm::reject() { done(mrCancel); }

// The form lives on the stack for the length of the call. By the time true is returned, Accept has
// already stored the values in aSettings.
bool ExecuteMetricsForm(QWidget* aOwner, TMetricsSettings& aSettings) {
  TMetricsForm form(aOwner, aSettings);
  form.Initialize();
  return form.exec() == mrOk;
}

}  // namespace vc
