#pragma once
// "Code Page Range Settings": the two OS/2 code-page range words as a check
// list of the 64 code-page range bits. The font properties panel opens it
// and applies the result itself.
//
// Caller order: create, set CodePageRanges, Initialize(aSort), exec(); on
// mrOk read CodePageRanges (OK has written every item's bit back).

#include <array>
#include <cstdint>

#include "runtime/qt/vcl_forms_qmbase.h"

class QListWidget;
class QPushButton;

namespace vc {

class TCodePageRangeForm : public TQMBaseDialog {
public:
  explicit TCodePageRangeForm(QWidget* aOwner = nullptr);

  // [0] Range1 (bits 0-31), [1] Range2 (bits 32-63).
  std::array<uint32_t, 2> CodePageRanges{};

  // Fills the list with the 64 names in bit order, each checked by its bit,
  // then sorts it by name when aSort is set (items keep their bits).
  void Initialize(bool aSort);

  QListWidget* clbRanges;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // Escape and the close box give mrCancel.
  void reject() override;

private:
  void Apply();
};

}  // namespace vc
