#pragma once
// The artwork properties dialog: name, opacity and single-colour rendering
// of one reference artwork item, written back on OK.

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

class TFormArtworkProperties : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TFormArtworkProperties(QWidget* aOwner);
  void LoadFromItem(const TReferenceArtworkItem& aItem);
  // The single colour is stored opaque.
  void SaveToItem(TReferenceArtworkItem& aItem) const;
  void btnChooseColorClick();

  QLineEdit* edName = nullptr;
  QSlider* trbOpacity = nullptr;
  QLabel* lblOpacityValue = nullptr;
  QCheckBox* cbUseSingleColor = nullptr;
  QFrame* pnlColor = nullptr;
  QPushButton* btnChooseColor = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  // The panel's colour (0x00BBGGRR).
  TColor fPanelColor = 0;

private:
  void ShowColor();
};
bool EditArtworkProperties(QWidget* aOwner, TReferenceArtworkItem& aItem);

}  // namespace vc
