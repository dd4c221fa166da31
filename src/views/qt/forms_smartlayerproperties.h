#pragma once
// The smart layer dialog: the layer's name and, per smart axis, a track bar
// for its location in user units, written back (normalised) on OK.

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

// One axis row of the smart layer dialog.
struct TAxisEditor {
  QLabel* AxisLabel = nullptr;
  QSlider* TrackBar = nullptr;
  QLabel* ValueLabel = nullptr;
  const TSmartAxis* Axis = nullptr;
};

class TFormSmartLayerProperties : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TFormSmartLayerProperties(QWidget* aOwner);
  void LoadFromLayer(TGlyphLayerSmart& aLayer, const TSmartAxes& aSmartAxes);
  // The name, and the location normalised from the track bars.
  void SaveToLayer(TGlyphLayerSmart& aLayer) const;

  QLineEdit* edName = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  const std::vector<TAxisEditor>& AxisEditors() const { return fAxisEditors; }

private:
  void BuildAxisEditors();
  std::vector<TAxisEditor> fAxisEditors;
  const TSmartAxes* fSmartAxes = nullptr;
};
bool ExecuteSmartLayerProperties(QWidget* aOwner, TGlyphLayerSmart& aLayer, const TSmartAxes& aSmartAxes);

}  // namespace vc
