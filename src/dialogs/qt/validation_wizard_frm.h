#pragma once
// The font validation wizard: three pages (introduction, the tests to run
// and whether to repair, the report). "&Next >" on the settings page runs
// the validation worker under the progress dialog; the report page shows
// the findings as a tree and saves them as a text file.
//
// Use: construct for the document, Initialize, exec. The check boxes are
// stored in the settings on every run. Each run with repairs is one undo
// step of the document; a failed or cancelled run stays on the settings
// page.

#include <memory>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace vc {

class TAppSettings;
class TRecurReportList;
class TReportTreeModel;
class TTrueTypeFontManager;

class TValidationWizardForm : public TQMBaseDialog {
public:
  TValidationWizardForm(TTrueTypeFontManager& aFontManager, TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TValidationWizardForm() override;

  // The document's file name, for the proposed report file name.
  std::string TheFileName;

  // The first page, the boxes' enabled states and their values from the
  // settings.
  void Initialize();
  // The tree's icons and row height for the window's current scale.
  void UpdateScaledImages();
  const TRecurReportList& ProblemReportList() const { return *fProblemReportList; }

  QStackedWidget* pcPages;
  QWidget* tsIntroduction;
  QWidget* tsSettings;
  QWidget* tsReport;
  QCheckBox* cbDuplicateComponents;
  QCheckBox* cbEmptyComponents;
  QCheckBox* cbScaledComponents;
  QCheckBox* cbIntersectingComponents;
  QCheckBox* cbDuplicateContours;
  QCheckBox* cbContoursWithOneOrTwoPoints;
  QCheckBox* cbOffCurveExtremeCoordinates;
  QCheckBox* cbRedundantPoints;
  QCheckBox* cbDuplicateKnots;
  QCheckBox* cbIntersectingContours;
  QCheckBox* cbContoursWithIncorrectDirection;
  QCheckBox* cbSuspiciousPoints;
  QCheckBox* cbIncompatibleLayers;
  QCheckBox* cbUnbalancedComponents;
  QCheckBox* cbInterpolationKinks;
  QCheckBox* cbFixDetectedProblems;
  QLabel* lblInformation;
  QTreeView* tvReport;
  QPushButton* btnSaveAsText;
  QFileDialog* SaveDialog;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  TTrueTypeFontManager& TheFontManager;
  TAppSettings& fSettings;
  std::unique_ptr<TRecurReportList> fProblemReportList;
  TReportTreeModel* fModel;
  bool fScreenWatched = false;

  void UpdateButtons();
  void NextClick();
  void BackClick();
  // Runs the worker; false when it failed or was cancelled.
  bool Run();
  void ShowReport(int32_t aFixCount);
  void SaveAsTextClick();
  void StoreSettings();
};

}  // namespace vc
