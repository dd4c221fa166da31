/*
 * Leads the user through three pages: an introduction, the choice of tests, and the report.
 * Initialize loads the choices from the application settings; Next on the settings page calls Run,
 * which stores them, hands them to a worker behind a progress dialog and, on success, has
 * ShowReport fill the last page. The dialog owns fProblemReportList, which the worker fills, the
 * tree model shows through a plain pointer and the text export reads. The model must therefore be
 * detached before that list is cleared or destroyed.
 */
#include "dialogs/qt/validation_wizard_frm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <filesystem>
#include <mutex>
#include <utility>

#include "dialogs/problem_report_generator_thread_unit.h"
#include "dialogs/problem_report_unit.h"
#include "dialogs/qt/dialog_buttons.h"
#include "dialogs/qt/report_tree_model.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dialogs_progress.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/utils_screen.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

const TSnippetRec ValidationGenerating{"Validation.Generating", "Generating font validation report"};
const TSnippetRec ValidationFixedNumber{"Validation.FixedNumber", "%d glyphs have been (partially) fixed."};
const TSnippetRec ValidationProblemsRemaining{"Validation.ProblemsRemaining", "%d glyphs still have problems."};
const TSnippetRec ValidationFixedNone{"Validation.FixedNone", "No glyphs have been fixed."};
const TSnippetRec ValidationProblemsNone{"Validation.ProblemsNone", "Congratulations! No problems were found."};
// Holds a singular and a plural form; the glyph count is passed both to choose between them and to
// fill in the %d.
const TNumberSnippetRec ValidationProblemsNumber{"Validation.ProblemsNumber", "%d glyph has problems.",
                                                 "%d glyphs have problems."};

// The constructor calls this for each dialog, but call_once lets the registration happen a single
// time per process, even if two threads arrive together.
void RegisterWizardTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&ValidationGenerating, &ValidationFixedNumber, &ValidationProblemsRemaining,
                                 &ValidationFixedNone, &ValidationProblemsNone})
      RegisterSnippet(*s);
    RegisterNumberSnippet(ValidationProblemsNumber);
  });
}

QLabel* WrappedLabel(const char* aName, const char* aText, QWidget* aParent) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  label->setWordWrap(true);
  return label;
}

// The wizard's picture: a band in the highlight colour with a check mark.
QPixmap WizardPicture(const QPalette& aPalette, int aWidth, int aHeight) {
  QPixmap picture = WizardBand(aPalette, aWidth, aHeight);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt::white, aWidth / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  // The check mark fills a square half the picture's width, a quarter in from the left and top.
  // For 120 by 380 pixels x is 30, y is 95 and s is 60, so the line runs (30, 128), (52.8, 149),
  // (90, 101) with a pen 12 pixels wide.
  const double x = aWidth * 0.25, y = aHeight * 0.25, s = aWidth * 0.5;
  p.drawPolyline(QPolygonF({QPointF(x, y + s * 0.55), QPointF(x + s * 0.38, y + s * 0.9), QPointF(x + s, y + s * 0.1)}));
  return picture;
}

}  // namespace

// Builds all pages and connections but loads no settings; Initialize does that and must run before
// the dialog is shown. The report list is created in the initializer list because the model is
// given a pointer to it while the report page is built.
TValidationWizardForm::TValidationWizardForm(TTrueTypeFontManager& aFontManager, TAppSettings& aSettings,
                                             QWidget* aOwner)
    : TQMBaseDialog(aOwner),
      TheFontManager(aFontManager),
      fSettings(aSettings),
      fProblemReportList(std::make_unique<TRecurReportList>()) {
  RegisterWizardTexts();
  setObjectName("ValidationWizardForm");
  setWindowTitle("Font Validation Wizard");
  ApplySystemFont(*this, 0);

  pcPages = new QStackedWidget(this);
  pcPages->setObjectName("pcPages");

  tsIntroduction = new QWidget(pcPages);
  tsIntroduction->setObjectName("tsIntroduction");
  {
    auto* layout = new QVBoxLayout(tsIntroduction);
    layout->addWidget(WrappedLabel("lblIntroduction",
                                   "This wizard identifies common potential problems and is able to fix almost all "
                                   "detected problems.\r\n\r\nHowever not all detected problems are in fact errors, "
                                   "you have to decide whether you want to fix a problem or not.",
                                   tsIntroduction));
    layout->addStretch(1);
    layout->addWidget(
        WrappedLabel("lblContinue", "Click Next to continue or click Cancel to exit this Wizard.", tsIntroduction));
  }

  tsSettings = new QWidget(pcPages);
  tsSettings->setObjectName("tsSettings");
  {
    auto* group = new QGroupBox(" Validation Tests ", tsSettings);
    group->setObjectName("gbValidationTests");
    // The group box is the parent of each check box and so deletes it; the members only point to
    // them.
    auto box = [group](const char* aName, const char* aCaption) {
      auto* check = new QCheckBox(aCaption, group);
      check->setObjectName(aName);
      return check;
    };
    cbDuplicateComponents = box("cbDuplicateComponents", "Duplicate components");
    cbEmptyComponents = box("cbEmptyComponents", "Empty components");
    cbScaledComponents = box("cbScaledComponents", "Scaled components");
    cbIntersectingComponents = box("cbIntersectingComponents", "Overlapping components *");
    cbDuplicateContours = box("cbDuplicateContours", "Duplicate contours");
    cbContoursWithOneOrTwoPoints = box("cbContoursWithOneOrTwoPoints", "Contours with one or two points");
    cbOffCurveExtremeCoordinates = box("cbOffCurveExtremeCoordinates", "Off-curve extreme coordinates");
    cbRedundantPoints = box("cbRedundantPoints", "Redundant points");
    cbDuplicateKnots = box("cbDuplicateKnots", "Duplicate knots");
    cbIntersectingContours = box("cbIntersectingContours", "Overlapping contours **");
    cbContoursWithIncorrectDirection = box("cbContoursWithIncorrectDirection", "Contours with incorrect direction");
    cbSuspiciousPoints = box("cbSuspiciousPoints", "Suspicious points");
    cbIncompatibleLayers = box("cbIncompatibleLayers", "Interpolation issues");
    cbUnbalancedComponents = box("cbUnbalancedComponents", "Unbalanced components");
    cbInterpolationKinks = box("cbInterpolationKinks", "Interpolation kinks");
    // This order decides the place in the grid, which fills downwards with eight rows to a column:
    // cbRedundantPoints at index 7 lands in row 7 of column 0, cbDuplicateKnots at index 8 in row
    // 0 of column 1.
    const QCheckBox* order[] = {cbDuplicateComponents,       cbEmptyComponents,
                                cbScaledComponents,          cbIntersectingComponents,
                                cbDuplicateContours,         cbContoursWithOneOrTwoPoints,
                                cbOffCurveExtremeCoordinates, cbRedundantPoints,
                                cbDuplicateKnots,            cbIntersectingContours,
                                cbContoursWithIncorrectDirection, cbSuspiciousPoints,
                                cbIncompatibleLayers,        cbUnbalancedComponents,
                                cbInterpolationKinks};
    auto* grid = new QGridLayout(group);
    int i = 0;
    for (const QCheckBox* check : order) {
      grid->addWidget(const_cast<QCheckBox*>(check), i % 8, i / 8);
      // clicked fires for user actions but not for setChecked, so Initialize has to call
      // UpdateButtons itself after setting the boxes.
      connect(check, &QCheckBox::clicked, this, [this] { UpdateButtons(); });
      ++i;
    }
    cbFixDetectedProblems = new QCheckBox("Fix detected problems", tsSettings);
    cbFixDetectedProblems->setObjectName("cbFixDetectedProblems");
    auto* layout = new QVBoxLayout(tsSettings);
    layout->addWidget(WrappedLabel("lblSettings",
                                   "Specify which tests you want to perform and whether detected problems should be "
                                   "fixed during the validation process.\r\n",
                                   tsSettings));
    layout->addWidget(group);
    layout->addWidget(cbFixDetectedProblems);
    layout->addStretch(1);
    layout->addWidget(WrappedLabel("lblFootnote",
                                   "* Usually overlapping components are not an issue.\r\n** In variable fonts "
                                   "overlapping contours are common practise. In non-variable fonts such overlap is "
                                   "usually avoided.",
                                   tsSettings));
  }

  tsReport = new QWidget(pcPages);
  tsReport->setObjectName("tsReport");
  {
    lblInformation = WrappedLabel("lblInformation", "", tsReport);
    tvReport = new QTreeView(tsReport);
    tvReport->setObjectName("tvReport");
    tvReport->setHeaderHidden(true);
    // Lets the view take one row's height for all rows instead of measuring each, which matters
    // for long reports; every row must then really have the same height.
    tvReport->setUniformRowHeights(true);
    fModel = new TReportTreeModel(tvReport);
    // The model gets a borrowed pointer; ownership stays with fProblemReportList.
    fModel->SetRoot(fProblemReportList.get());
    tvReport->setModel(fModel);
    btnSaveAsText = new QPushButton("&Save as Text...", tsReport);
    btnSaveAsText->setObjectName("btnSaveAsText");
    // Push buttons in a dialog are auto-default unless told otherwise, so without this Enter could
    // open the save dialog while this button has the focus.
    btnSaveAsText->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnSaveAsText);
    auto* layout = new QVBoxLayout(tsReport);
    layout->addWidget(lblInformation);
    layout->addWidget(tvReport, 1);
    layout->addLayout(row);
    connect(btnSaveAsText, &QPushButton::clicked, this, [this] { SaveAsTextClick(); });
  }
  // Navigation compares page widgets rather than indexes, so the order here does not steer Next
  // and Back.
  pcPages->addWidget(tsIntroduction);
  pcPages->addWidget(tsSettings);
  pcPages->addWidget(tsReport);

  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setDefaultSuffix("txt");
  SaveDialog->setNameFilters({"Text File (*.txt)", "All Files (*.*)"});

  // The frame sets the four button pointers, so the connections below have to come after it. The
  // picture is 120 by 380 and the dialog 620 by 440 before scaling to the screen's density.
  MakeWizardFrame(*this,
                  WizardPicture(palette(), ScaleFromScreenPPI(120, logicalDpiY()), ScaleFromScreenPPI(380, logicalDpiY())),
                  pcPages, btnBack, btnNext, btnCancel, btnHelp);
  resize(ScaleFromScreenPPI(620, logicalDpiY()), ScaleFromScreenPPI(440, logicalDpiY()));

  connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Unlike clicked, toggled also reports changes made in code, so the box for unbalanced
  // components follows this one however it changes.
  connect(cbIncompatibleLayers, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
}

// Members are destroyed before the base class deletes the child widgets, so the view and its model
// outlive fProblemReportList for a moment. Without the detachment the model would hold a dangling
// pointer during that time.
TValidationWizardForm::~TValidationWizardForm() {
  // The tree goes before the report it shows.
  fModel->SetRoot(nullptr);
}

// Call before exec, with the font already in the font manager, since the number of masters decides
// which tests are offered.
void TValidationWizardForm::Initialize() {
  pcPages->setCurrentWidget(tsIntroduction);
  btnBack->setEnabled(false);
  // These three tests are offered only for a font with more than one master.
  const bool multiMaster = TheFontManager.FontContainer().FontMasters().Count() > 1;
  for (QCheckBox* check : {cbIncompatibleLayers, cbUnbalancedComponents, cbInterpolationKinks})
    check->setEnabled(multiMaster);
  // Pairs each box with its setting; StoreSettings is the reverse, so a new test has to be added
  // in both. The names differ in one place: cbIntersectingContours belongs to
  // TestIntersectingCoordinates.
  const std::pair<QCheckBox*, bool> values[] = {
      {cbDuplicateComponents, fSettings.TestDuplicateComponents},
      {cbEmptyComponents, fSettings.TestEmptyComponents},
      {cbScaledComponents, fSettings.TestScaledComponents},
      {cbIntersectingComponents, fSettings.TestIntersectingComponents},
      {cbDuplicateContours, fSettings.TestDuplicateContours},
      {cbContoursWithOneOrTwoPoints, fSettings.TestContoursWithOneOrTwoPoints},
      {cbOffCurveExtremeCoordinates, fSettings.TestOffCurveExtremeCoordinates},
      {cbRedundantPoints, fSettings.TestRedundantPoints},
      {cbDuplicateKnots, fSettings.TestDuplicateKnots},
      {cbIntersectingContours, fSettings.TestIntersectingCoordinates},
      {cbContoursWithIncorrectDirection, fSettings.TestContoursWithIncorrectDirection},
      {cbSuspiciousPoints, fSettings.TestSuspiciousPoints},
      {cbIncompatibleLayers, fSettings.TestIncompatibleLayers},
      {cbUnbalancedComponents, fSettings.TestUnbalancedComponents},
      {cbInterpolationKinks, fSettings.TestInterpolationKinks},
      {cbFixDetectedProblems, fSettings.TestFixDetectedProblems},
  };
  // Disabled boxes get their stored value as well. A single-master font therefore does not lose
  // the user's choice for the multi-master tests when StoreSettings writes the boxes back.
  for (const auto& [check, value] : values) check->setChecked(value);
  // Has to come last: it reads the boxes just set and decides anew whether cbUnbalancedComponents
  // is enabled.
  UpdateButtons();
}

// Reads the checked state alone and ignores whether a box is enabled. Run calls it before the work
// starts, so the choices are kept even when the validation is cancelled or fails.
void TValidationWizardForm::StoreSettings() {
  fSettings.TestDuplicateComponents = cbDuplicateComponents->isChecked();
  fSettings.TestEmptyComponents = cbEmptyComponents->isChecked();
  fSettings.TestScaledComponents = cbScaledComponents->isChecked();
  fSettings.TestIntersectingComponents = cbIntersectingComponents->isChecked();
  fSettings.TestDuplicateContours = cbDuplicateContours->isChecked();
  fSettings.TestContoursWithOneOrTwoPoints = cbContoursWithOneOrTwoPoints->isChecked();
  fSettings.TestOffCurveExtremeCoordinates = cbOffCurveExtremeCoordinates->isChecked();
  fSettings.TestRedundantPoints = cbRedundantPoints->isChecked();
  fSettings.TestDuplicateKnots = cbDuplicateKnots->isChecked();
  fSettings.TestIntersectingCoordinates = cbIntersectingContours->isChecked();
  fSettings.TestContoursWithIncorrectDirection = cbContoursWithIncorrectDirection->isChecked();
  fSettings.TestSuspiciousPoints = cbSuspiciousPoints->isChecked();
  fSettings.TestIncompatibleLayers = cbIncompatibleLayers->isChecked();
  fSettings.TestUnbalancedComponents = cbUnbalancedComponents->isChecked();
  fSettings.TestInterpolationKinks = cbInterpolationKinks->isChecked();
  fSettings.TestFixDetectedProblems = cbFixDetectedProblems->isChecked();
}

// Derives the enabled states from the current page and the boxes, so it must run after every
// change of either.
void TValidationWizardForm::UpdateButtons() {
  // The test for unbalanced components depends on the one for interpolation issues: it is
  // available only while that box is both enabled and ticked.
  cbUnbalancedComponents->setEnabled(cbIncompatibleLayers->isEnabled() && cbIncompatibleLayers->isChecked());
  // cbUnbalancedComponents is left out of the list because it can be enabled only when
  // cbIncompatibleLayers is ticked, and that box counts already.
  bool anyTest = false;
  for (QCheckBox* check : {cbDuplicateComponents, cbEmptyComponents, cbScaledComponents, cbIntersectingComponents,
                           cbDuplicateContours, cbContoursWithOneOrTwoPoints, cbOffCurveExtremeCoordinates,
                           cbRedundantPoints, cbDuplicateKnots, cbIntersectingContours,
                           cbContoursWithIncorrectDirection, cbSuspiciousPoints, cbIncompatibleLayers,
                           cbInterpolationKinks})
    anyTest = anyTest || check->isChecked();
  // Only the settings page can block Next, when no test is ticked. On the report page the same
  // button closes the dialog and has to stay enabled.
  btnNext->setEnabled(pcPages->currentWidget() != tsSettings || anyTest);
  btnBack->setEnabled(pcPages->currentWidget() != tsIntroduction);
}

// One button serves three steps: it opens the settings, starts the validation, and on the report
// page closes the dialog with mrOk.
void TValidationWizardForm::NextClick() {
  if (pcPages->currentWidget() == tsIntroduction) {
    pcPages->setCurrentWidget(tsSettings);
  } else if (pcPages->currentWidget() == tsSettings) {
    // When the run does not succeed the settings page stays, with its ticks unchanged, so the user
    // can start again.
    if (!Run()) return;
    pcPages->setCurrentWidget(tsReport);
    // From here the user leaves with Close or goes Back; BackClick enables Cancel again and must
    // undo both this and the caption set below.
    btnCancel->setEnabled(false);
    btnNext->setText(QString::fromStdString(TranslateSnippet(MsgDlgButtonSnippet(TMsgDlgBtn::mbClose))));
  } else {
    done(mrOk);
    return;
  }
  UpdateButtons();
}

// Leaving the report page takes back what NextClick changed for it. The old report stays in the
// list until the next Run clears it.
void TValidationWizardForm::BackClick() {
  if (pcPages->currentWidget() == tsReport) {
    pcPages->setCurrentWidget(tsSettings);
    btnCancel->setEnabled(true);
    btnNext->setText("&Next >");
    Localize();
  } else if (pcPages->currentWidget() == tsSettings) {
    pcPages->setCurrentWidget(tsIntroduction);
  }
  UpdateButtons();
}

// Validates the font with the chosen tests and returns true once the report page is filled. The
// work may change glyphs when cbFixDetectedProblems is ticked.
bool TValidationWizardForm::Run() {
  StoreSettings();
  // The model is detached while the list is emptied, so that the tree cannot reach entries that
  // are being removed, and is then attached to the empty list.
  fModel->SetRoot(nullptr);
  fProblemReportList->Clear();
  fModel->SetRoot(fProblemReportList.get());
  int32_t fixCount = 0;
  TActionStatus status;
  {
    // The worker writes straight into fProblemReportList and lives only in this block, so the
    // status and the number of fixes are copied out before it ends.
    TProblemReportGeneratorThreadEx worker(TheFontManager, *fProblemReportList);
    TProblemReportBuilder& builder = worker.ProblemReportBuilder();
    builder.TestDuplicateComponents = cbDuplicateComponents->isChecked();
    builder.TestEmptyComponents = cbEmptyComponents->isChecked();
    builder.TestScaledComponents = cbScaledComponents->isChecked();
    builder.TestIntersectingComponents = cbIntersectingComponents->isChecked();
    builder.TestDuplicateContours = cbDuplicateContours->isChecked();
    builder.TestContoursWithOneOrTwoPoints = cbContoursWithOneOrTwoPoints->isChecked();
    builder.TestOffCurveExtremeCoordinates = cbOffCurveExtremeCoordinates->isChecked();
    builder.TestRedundantPoints = cbRedundantPoints->isChecked();
    builder.TestDuplicateKnots = cbDuplicateKnots->isChecked();
    builder.TestIntersectingContours = cbIntersectingContours->isChecked();
    builder.TestContoursWithIncorrectDirection = cbContoursWithIncorrectDirection->isChecked();
    builder.TestSuspiciousPoints = cbSuspiciousPoints->isChecked();
    builder.TestIncompatibleLayers = cbIncompatibleLayers->isChecked();
    // Unticking the box for interpolation issues disables this one but leaves its tick, so the
    // enabled state has to be checked too. With this box ticked but disabled the test is off,
    // while StoreSettings still keeps the tick.
    builder.TestUnbalancedComponents = cbUnbalancedComponents->isEnabled() && cbUnbalancedComponents->isChecked();
    builder.TestInterpolationKinks = cbInterpolationKinks->isChecked();
    builder.FixValidations = cbFixDetectedProblems->isChecked();
    builder.LocalExtremeCoordinatesDetection = fSettings.LocalExtremeCoordinatesDetection;
    // These limits have no controls in the wizard and come directly from the application settings.
    // They are set on the worker itself, not on its builder.
    worker.DiagonalRedundantOnCurvePointsDetection = fSettings.DiagonalRedundantOnCurvePointsDetection;
    worker.DiagonalRedundantOffCurvePointsDetection = fSettings.DiagonalRedundantOffCurvePointsDetection;
    worker.MaximumRedundantOnCurvePointsDistance = fSettings.MaximumRedundantOnCurvePointsDistance;
    worker.MaximumRedundantOffCurvePointsDistance = fSettings.MaximumRedundantOffCurvePointsDistance;
    // Everything on the builder and the worker must be set before this call, which carries out the
    // work and returns its outcome.
    status = ExecuteWithProgressDialog(this, &worker, TranslateSnippet(ValidationGenerating));
    fixCount = worker.FixCount();
  }
  // A run that stopped early may have left entries in the list, so the model is reset to match it
  // before the settings page is used again.
  if (status.fResult != TActionResult::arSucceeded) {
    fModel->Reset();
    return false;
  }
  ShowReport(fixCount);
  return true;
}

// Composes the summary, suggests a file name and opens the tree down to the layers. Run calls it
// after a successful run, when the worker no longer touches the list.
void TValidationWizardForm::ShowReport(int32_t aFixCount) {
  const int32_t glyphs = ReportGlyphCount(*fProblemReportList);
  std::string text;
  // With fixing on there are three cases. Three fixed and two remaining glyphs give "3 glyphs have
  // been (partially) fixed.", a blank line and "2 glyphs still have problems."; no fixes but a
  // filled list gives the "none fixed" text with the remaining count; no fixes and an empty list
  // gives the congratulations.
  if (cbFixDetectedProblems->isChecked()) {
    const std::string remaining = TranslateSnippetFmt(ValidationProblemsRemaining, {glyphs});
    if (aFixCount > 0)
      text = TranslateSnippetFmt(ValidationFixedNumber, {aFixCount}) + "\n\n" + remaining;
    else if (fProblemReportList->Count() > 0)
      text = TranslateSnippet(ValidationFixedNone) + "\n\n" + remaining;
    else
      text = TranslateSnippet(ValidationProblemsNone);
  } else {
    text = TranslateNumberSnippetFmt(ValidationProblemsNumber, glyphs, {glyphs});
  }
  lblInformation->setText(QString::fromStdString(text));
  // Only the last part of the font's path is used and its extension replaced: a font file
  // "Sans.ttf" leads to "Validation Report Sans.txt".
  const std::filesystem::path reportName = std::filesystem::path(TheFileName).filename().replace_extension(".txt");
  SaveDialog->selectFile(QString::fromStdString("Validation Report " + reportName.string()));

  // Painting is held back while the model is reset and many nodes are expanded, then switched on
  // again at the end; every way out of this part has to restore it.
  tvReport->setUpdatesEnabled(false);
  fModel->Reset();
  // Glyph and layer headers open.
  std::vector<QModelIndex> pending{QModelIndex()};
  // Walks the tree with a stack instead of recursion, starting from the invalid index, which
  // stands for the root. Only expanded nodes are pushed, so a header below any other kind of node
  // is not reached.
  while (!pending.empty()) {
    const QModelIndex parent = pending.back();
    pending.pop_back();
    for (int row = 0; row < fModel->rowCount(parent); ++row) {
      const QModelIndex child = fModel->index(row, 0, parent);
      const TRecurReportList* node = fModel->Node(child);
      // Entries of other kinds stay closed, which leaves their details folded under the glyph or
      // layer.
      if (node->ValidationReportType() == TValidationReportType::vrtGlyph ||
          node->ValidationReportType() == TValidationReportType::vrtLayer) {
        tvReport->expand(child);
        pending.push_back(child);
      }
    }
  }
  tvReport->setUpdatesEnabled(true);
}

// Writes the report as it stands in the list; the export does not depend on which nodes are open
// in the tree.
void TValidationWizardForm::SaveAsTextClick() {
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  const std::string file = SaveDialog->selectedFiles().front().toStdString();
  // After a failed save the suggested file name is left alone.
  if (!SaveReportShowingErrors(*fProblemReportList, file)) return;
  // Offers the name just used for the next save, without its folder.
  SaveDialog->selectFile(QString::fromStdString(std::filesystem::path(file).filename().string()));
}

void TValidationWizardForm::UpdateScaledImages() {
  fModel->ApplyScale(*tvReport);
}

// The images are scaled at each showing, after the base class has handled the event, because the
// density is that of the screen the dialog appears on.
void TValidationWizardForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  UpdateScaledImages();
  // The native window may not exist before the dialog is first shown, so the connection is made
  // here and not in the constructor. The flag keeps repeated showings from connecting again, which
  // would rescale several times for each change of screen.
  if (!fScreenWatched && windowHandle()) {
    fScreenWatched = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { UpdateScaledImages(); });
  }
}

}  // namespace vc
