#pragma once
// The smart axis dialog: name, minimum, default and maximum of one axis of
// a smart component, written back on OK.

#include <QSlider>

#include <vector>

#include "views/qt/forms_layerproperties.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vc {

class TGlyphLayerSmart;
class TReferenceArtworkItem;
class TSmartAxes;
class TSmartAxis;

class TFormSmartAxis : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TFormSmartAxis(QWidget* aOwner);
  void LoadFromAxis(const TSmartAxis& aAxis);
  // Numbers in the user's locale; what is not a finite number becomes 0,
  // 50 and 100 for minimum, default and maximum.
  void SaveToAxis(TSmartAxis& aAxis) const;

  QLineEdit* edName = nullptr;
  QLineEdit* edMinValue = nullptr;
  QLineEdit* edDefaultValue = nullptr;
  QLineEdit* edMaxValue = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};
bool ExecuteSmartAxis(QWidget* aOwner, TSmartAxis& aAxis);

}  // namespace vc
