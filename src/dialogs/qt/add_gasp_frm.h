#pragma once
// "Insert Range" / "Edit Range": one range of the font's gasp table, its
// upper ppem limit and its rasterisation flags. The gasp list of the font
// properties panel opens it and applies the result itself.
//
// Caller order: create, set GaspRanges and GaspRangeIndex (-1 for a new
// range; RangeMaxPPEM may preset a new range's limit), Initialize(),
// exec(); on mrOk call Finalize() and read RangeMaxPPEM and
// RangeGaspBehavior.

#include <cstdint>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vc {

class TGaspRanges;

class TAddGaspForm : public TQMBaseDialog {
public:
  explicit TAddGaspForm(QWidget* aOwner = nullptr);

  // The font's ranges; not owned, set before Initialize.
  const TGaspRanges* GaspRanges = nullptr;
  int GaspRangeIndex = -1;
  int32_t RangeMaxPPEM = 0;
  int32_t RangeGaspBehavior = 0;

  // A new range: the font's first covers every size (limit 65535, fixed);
  // a later one keeps the preset limit; no flags. An existing range:
  // caption "Edit Range", its limit and flags, the limit fixed for the last
  // range. The box shows the limit, the four check boxes flags 1, 2, 4, 8.
  void Initialize();
  // RangeMaxPPEM := the box; RangeGaspBehavior := the four check boxes
  // (every other bit cleared).
  void Finalize();

  QLabel* lblUpperLimit;
  QSpinBox* edUpperLimit;
  QGroupBox* gbStandard;
  QCheckBox* cbGridfitting;
  QCheckBox* cbGrayscale;
  QGroupBox* gbClearType;
  QCheckBox* cbSymmetricGridfit;
  QCheckBox* cbSymmetricSmoothing;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // Escape and the close box give mrCancel.
  void reject() override;

  void LanguageChanged(const std::string& aLang) override;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  bool fEditing = false;

  void UpdateCaption();
};

}  // namespace vc
