#pragma once
// The guideline dialogs. "Guidelines Settings" (TGuideLinesForm) shows the
// project's guidelines (horizontal, then vertical, then diagonal, each
// list sorted) with New, Modify, Delete and Clear, the show, snap and lock
// switches, the line style and the colour. It edits a private copy: only OK
// assigns the copy to the caller's settings, in one step whose report marks
// the project changed; Cancel discards every addition, change, deletion and
// clearing. "Guideline" (TGuideLineModifyForm) makes or edits one
// guideline; EditGuideline runs it.

#include <QPointer>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vc {

class TGuideline;
class TGuideLineSettings;
class TSpTBXColorButton;

class TGuideLineModifyForm : public TQMBaseDialog {
public:
  explicit TGuideLineModifyForm(QWidget* aOwner = nullptr);

  TGuideType TheGuideType = TGuideType::gtHorizontal;
  TPoint Point1;
  TPoint Point2;
  double Angle = 0;

  // The type's radio item and the values into the controls, then the
  // enable rule.
  void Initialize();

  QGroupBox* rgLineType;
  QGroupBox* gbLinePosition;
  QSpinBox* edX1;
  QSpinBox* edY1;
  QSpinBox* edX2;
  QSpinBox* edY2;
  QDoubleSpinBox* edAngle;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

private:
  QRadioButton* fTypes[4];

  // Horizontal: only edY1; vertical: only edX1; by angle: edX1, edY1 and
  // edAngle; by points: the four point boxes.
  void UpdateControls();
};

// Runs the Guideline dialog over aOwner on aGuideline (null: a new one,
// horizontal at 0). Cancel: null, nothing changes. OK: aGuideline is
// removed from aSettings (when it is there) and a new guideline of the
// chosen type is added and returned, so an edit ends up at the end of its
// type's list.
TGuideline* EditGuideline(QWidget* aOwner, TGuideLineSettings& aSettings, TGuideline* aGuideline);

class TGuideLinesForm : public TQMBaseDialog {
public:
  // aSettings is not owned and must outlive the form.
  TGuideLinesForm(QWidget* aOwner, TGuideLineSettings& aSettings);
  ~TGuideLinesForm() override;

  void Initialize();
  // The working copy (its lists sorted when the form was made).
  TGuideLineSettings& GUISettings() { return *fGUISettings; }
  // The guideline the list's line stands for.
  TGuideline* LineGuideline(int aRow) const;

  QCheckBox* cbShowGuideLines;
  QWidget* pnlGuideLinesOptions;
  QListWidget* lbGuidelines;
  QPushButton* btnNew;
  QPushButton* btnModify;
  QPushButton* btnDelete;
  QPushButton* btnClear;
  QCheckBox* cbSnapToGuidelines;
  QCheckBox* cbLockGuidelines;
  QGroupBox* gbLineStyle;
  QRadioButton* rbLineStyleSolid;
  QRadioButton* rbLineStyleDots;
  QGroupBox* gbColor;
  TSpTBXColorButton* btnColorGuideLines;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

private:
  TGuideLineSettings& fSettings;
  TGuideLineSettings* fGUISettings;

  void FillList();
  void UpdateButtons();
  void NewGuideline();
  void ModifyGuideline();
  void DeleteGuideline();
  void ClearGuidelines();
  void Accept();
};

// Shows Guidelines Settings modally on aSettings; true when it closed with
// OK (the settings then hold the dialog's list and options).
bool ExecuteGuideLinesForm(QWidget* aOwner, TGuideLineSettings& aSettings);

}  // namespace vc
