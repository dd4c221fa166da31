#pragma once
// The "Add Anchor" dialog: an anchor class of the feature set (the cursive
// entry/exit class first), the kind (base or mark; exit or entry for the
// cursive class), the position and, for a ligature glyph, the component.
// OK is refused while the glyph already has that anchor at the master.
//
// Callers hand it a plain record (TAddAnchorFormData) and read the choice
// back from it; ExecuteAddAnchor runs the dialog modally.

#include <QListWidget>

#include "runtime/qt/vcl_forms_qmbase.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vc {

class TAnchorClass;
class TFontMaster;
class TGlyphContainer;
class TOpenTypeFeatureSet;

struct TAddAnchorFormData {
  // In: where the anchor goes, and its first position.
  TOpenTypeFeatureSet* FeatureSet = nullptr;
  TGlyphContainer* Glyph = nullptr;
  TFontMaster* FontMaster = nullptr;
  int32_t X = 0;
  int32_t Y = 0;
  // Out (after OK).
  TAnchorClass* SelectedClass = nullptr;
  bool IsMark = false;
  int32_t ValueX = 0;
  int32_t ValueY = 0;
  int32_t ComponentIndex = 0;
};

class TFormAddAnchor : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TFormAddAnchor(QWidget* aOwner = nullptr);

  void Initialize(TOpenTypeFeatureSet& aFeatureSet, TGlyphContainer& aGlyph, TFontMaster& aFontMaster, int32_t aX,
                  int32_t aY);
  void Finalize() {}

  TAnchorClass* SelectedClass() const;
  bool IsMark() const;
  int32_t ValueX() const;
  int32_t ValueY() const;
  int32_t ComponentIndex() const { return fComponentIndex; }

  // OK: closes unless the anchor exists (then the error, and the dialog stays).
  void btnOKClick();

private:
  void UpdateTypeLabels();

  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  TFontMaster* fFontMaster = nullptr;
  int32_t fComponentIndex = 0;

  QLabel* lblInfo = nullptr;
  QListWidget* lbClasses = nullptr;
  QGroupBox* rgAnchorType = nullptr;
  QRadioButton* fTypeItem0 = nullptr;
  QRadioButton* fTypeItem1 = nullptr;
  QSpinBox* seXValue = nullptr;
  QSpinBox* seYValue = nullptr;
  QGroupBox* gbComponent = nullptr;
  QSpinBox* seLigatureComponentIndex = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
};

// Runs the dialog on the record; true (and the out fields set) on OK.
bool ExecuteAddAnchor(QWidget* aOwner, TAddAnchorFormData& aData);

}  // namespace vc
