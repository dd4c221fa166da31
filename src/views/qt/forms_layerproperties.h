#pragma once
// The layer properties dialog of the masters and layers panel, and what the
// panel's other dialogs share. The dialogs edit a helper layer (name,
// opacity, colour), a smart axis, a smart layer and a reference
// artwork item (name, opacity, single colour). Each opening function loads
// the object, shows the dialog modally and writes the object back only
// when the dialog closes with OK; it answers whether it did. None records
// an undo step.

#include <QSlider>

#include <functional>
#include <memory>
#include <vector>

#include "fontdata/color_utils.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vc {

class TGlyphLayerDesignHelper;
class TGlyphLayerSmart;
class TReferenceArtworkItem;
class TSmartAxes;
class TSmartAxis;

// The colour chooser the dialogs use: true with the chosen colour
// (0x00BBGGRR) in aColor. Tests replace it; unset, the colour dialog.
using TChooseColorFunction = std::function<bool(TColor& aColor)>;
void SetLayerDialogColorChooser(TChooseColorFunction aFunction);

class TFormLayerProperties : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TFormLayerProperties(QWidget* aOwner);
  void LoadFromLayer(const TGlyphLayerDesignHelper& aLayer);
  void SaveToLayer(TGlyphLayerDesignHelper& aLayer) const;
  void btnChooseColorClick();

  QLineEdit* edName = nullptr;
  QSlider* trbOpacity = nullptr;
  QLabel* lblOpacityValue = nullptr;
  QFrame* pnlColor = nullptr;
  QPushButton* btnChooseColor = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  TAlphaColor fLayerColor = 0;

private:
  void ShowColor();
};
bool ExecuteLayerProperties(QWidget* aOwner, TGlyphLayerDesignHelper& aLayer);

// The chooser's colour, or the colour dialog's (true on OK).
bool ChooseLayerDialogColor(QWidget* aOwner, TColor& aColor);
// The colour patch of a dialog.
void ShowPatch(QFrame& aPanel, TColor aColor);
// The opacity track bar (0 to 100, ticks every 10, at 100) and its value
// label, which follows the position with a "%".
QSlider* MakeOpacitySlider(QWidget* aParent, QLabel*& aValue);
// "OK" (default, accepts) and "Cancel" (rejects) at the bottom right.
void AddOkCancel(QDialog& aDialog, QBoxLayout& aLayout, QPushButton*& aOk, QPushButton*& aCancel);

// Rounding of dialog positions and column widths: halves away from zero.
int RoundAway(double aValue);

}  // namespace vc
