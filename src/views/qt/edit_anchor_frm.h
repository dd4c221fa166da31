#pragma once
// The "Edit Anchor" dialog: the position of one anchor.

#include "runtime/qt/vcl_forms_qmbase.h"

class QPushButton;
class QSpinBox;

namespace vc {

struct TEditAnchorFormData {
  int32_t X = 0;  // in: the anchor's position; out: the new one (after OK)
  int32_t Y = 0;
};

class TFormEditAnchor : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TFormEditAnchor(QWidget* aOwner = nullptr);
  void Initialize(int32_t aX, int32_t aY);
  void Finalize() {}
  int32_t ValueX() const;
  int32_t ValueY() const;

private:
  QSpinBox* seXValue = nullptr;
  QSpinBox* seYValue = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Runs the dialog on the record; true (and X, Y set) on OK.
bool ExecuteEditAnchor(QWidget* aOwner, TEditAnchorFormData& aData);

}  // namespace vc
