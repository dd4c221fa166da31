#pragma once
// The transform script editor ("Transform Wizard"): the user picks
// operations from a tree of the available kinds, orders them in the script
// list and sets each one's options on its settings page, then chooses the
// glyph range and the layers the script runs over.
//
// The dialog owns the script it edits and changes nothing in the font; it
// reads only whether the font is variable and, for the two Validate
// buttons, which glyph names exist. The last confirmed script lives in
// "CurrentTransformProgram.xml" in the settings folder: Initialize reads it,
// Finalize writes it.
//
// Use: construct, set SelectedGlyphListCount and fFontContainer,
// Initialize, exec; on OK Finalize, then cbRangeGlyphs (1 "Selected"),
// GetTarget and TransformProgram.
//
// A page's controls move into its operation only when another entry is
// selected, one is added, the script is saved or OK is pressed.

#include <QDialog>

#include <memory>
#include <string>

#include "fontdata/font_data_types.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace vc {

class TAppSettings;
class TBaseTransformFeature;
class TFontContainer;
class TTransformProgram;
struct TDocumentForms;

class TTransformForm : public TQMBaseDialog {
public:
  explicit TTransformForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TTransformForm() override;

  int32_t SelectedGlyphListCount = 0;
  TFontContainer* fFontContainer = nullptr;

  // Prepares the range boxes and the tree and loads the stored script
  // (a failure leaves the script empty, silently).
  void Initialize();
  // Writes the script to the settings folder; failures are ignored.
  void Finalize();
  TSelectionTarget GetTarget() const;
  const std::shared_ptr<TTransformProgram>& TransformProgram() const { return fTransformProgram; }

  // Loads a script file into the list (raises the reader's error; the list
  // then stays empty). The script label is the caller's.
  void LoadProgram(const std::string& aFileName);
  // Stores the page being edited, then writes the script (raises on failure).
  void SaveProgram(const std::string& aFileName);
  // After a change of pixel density: the message font and the icon lists
  // at aPixelsPerInch.
  void ReinitDPIAwareness(int aPixelsPerInch);

  // Range and composition.
  QComboBox* cbRangeGlyphs;
  QLabel* lblRangeLayers;
  QComboBox* cbRangeLayers;
  QTreeWidget* tvAvailableFeatures;
  QLabel* lblProgram;
  QListWidget* lbProgram;
  QToolButton* sbAdd;
  QToolButton* sbRemove;
  QToolButton* sbMoveUp;
  QToolButton* sbMoveDown;
  QToolButton* sbLoad;
  QToolButton* sbSave;
  QToolButton* sbClear;
  QStackedWidget* pcFeatureSettings;
  QWidget* tsNone;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;

  // Settings pages (the page of a kind is named "ts" + its page name).
  QLineEdit* edGlyphOverrideRangeCharacters;
  QPlainTextEdit* mmGlyphOverrideRangeGlyphNames;
  QPlainTextEdit* mmGlyphInsertGlyphsNames;
  QCheckBox* cbGlyphInsertGlyphsRanges;
  QLineEdit* edGlyphInsertCharactersCharacters;
  QCheckBox* cbGlyphInsertCharactersOverrideRange;
  QComboBox* cbCompleteCompositesMechanism;
  QComboBox* cbOutlinesPositionCoverage;
  QSpinBox* seOutlinesPositionHorizontal;
  QSpinBox* seOutlinesPositionVertical;
  QButtonGroup* OutlinesPositionCorner;
  QSpinBox* seOutlinesMoveHorizontal;
  QSpinBox* seOutlinesMoveVertical;
  QDoubleSpinBox* seOutlinesRotateAngle;
  QDoubleSpinBox* seOutlinesScaleHorizontal;
  QDoubleSpinBox* seOutlinesScaleVertical;
  QCheckBox* cbOutlinesScalePreserveBearings;
  QCheckBox* cbOutlinesMirrorHorizontal;
  QCheckBox* cbOutlinesMirrorVertical;
  QCheckBox* cbOutlinesMirrorPreserveBearings;
  QDoubleSpinBox* seOutlinesSkewHorizontal;
  QDoubleSpinBox* seOutlinesSkewVertical;
  QCheckBox* cbOutlinesOnOffCurveOnCurve;
  QComboBox* cbMetricsWidthType;
  QDoubleSpinBox* edMetricsWidthWidth;
  QComboBox* cbMetricsWidthAdjust;
  QComboBox* cbMetricsBearingsLeftType;
  QComboBox* cbMetricsBearingsRightType;
  QSpinBox* edMetricsBearingsLeft;
  QSpinBox* edMetricsBearingsRight;
  QDoubleSpinBox* seEffectsItalicAngle;
  QCheckBox* cbEffectsItalicSetMetrics;
  QCheckBox* cbEffectsItalicPreserveBearings;
  QCheckBox* cbEffectsBoldSetMetrics;
  QComboBox* cbRandomMovePointsMoveType;
  QSpinBox* seRandomMovePointsMaxHorizontal;
  QSpinBox* seRandomMovePointsMaxVertical;
  QPlainTextEdit* mmOtherCommentsContent;

  // The reference-point controls of the Rotate, Scale and Skew pages.
  struct TAroundControls {
    QComboBox* Type = nullptr;
    QWidget* CornerPanel = nullptr;
    QButtonGroup* Corner = nullptr;
    QWidget* FixedPanel = nullptr;
    QSpinBox* XPos = nullptr;
    QSpinBox* YPos = nullptr;
  };
  TAroundControls OutlinesRotateAround, OutlinesScaleAround, OutlinesSkewAround;
  // Bold, Thin and Hollow.
  struct TThicknessControls {
    QSpinBox* Horizontal = nullptr;
    QSpinBox* Vertical = nullptr;
    QCheckBox* PreserveBearings = nullptr;
  };
  TThicknessControls EffectsBold, EffectsThin, EffectsHollow;

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;

private:
  TAppSettings& fSettings;
  std::shared_ptr<TTransformProgram> fTransformProgram;
  TBaseTransformFeature* fActiveTransformFeature = nullptr;
  int32_t fListBoxIndex = -1;
  bool fFillingList = false;
  QWidget* fPages[30] = {};

  void BuildPages();
  void BuildTree();
  void UpdateButtons();
  void UpdateDependentControls();
  void AddOperation();
  void RemoveOperation();
  void MoveOperation(int aDelta);
  // False (after the message) when a code-point text does not parse; the
  // operation then keeps its previous value.
  bool StorePage();
  void ShowPage();
  bool SelectEntry();
  void SetCurrentRow(int aRow);
  void ShowPageOf(const TBaseTransformFeature* aFeature);
  void ValidateCodepoints(QLineEdit& aEdit);
  void ValidateGlyphNames(QPlainTextEdit& aMemo, bool aInsert);
  void LoadClick();
  void SaveClick();
  void ClearClick();
  void OkClick();
  // Loads a file chosen or dropped and names it in the script label; a
  // failure is shown as a message.
  void LoadNamedFile(const QString& aFileName);
};

// Fills the document's TransformForm slot with this dialog owned by aOwner.
void InstallTransformForm(TDocumentForms& aForms, TAppSettings& aSettings, QWidget* aOwner);

}  // namespace vc
