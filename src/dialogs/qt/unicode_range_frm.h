#pragma once
// "Unicode Range Settings": the four OS/2 Unicode-range words as a check
// list of the 128 Unicode-range bits, named by the range table of the
// font's OS/2 version. The font properties panel opens it (version 1 for a
// symbol font, else 4) and applies the result itself.
//
// Caller order: create, set OS2Version and UnicodeRanges,
// Initialize(aSort), exec(); on mrOk read UnicodeRanges.

#include <array>
#include <cstdint>

#include "runtime/qt/vcl_forms_qmbase.h"

class QListWidget;
class QPushButton;

namespace vc {

class TUnicodeRangeForm : public TQMBaseDialog {
public:
  explicit TUnicodeRangeForm(QWidget* aOwner = nullptr);

  int OS2Version = 4;
  // Bits 0-31, 32-63, 64-95, 96-127.
  std::array<uint32_t, 4> UnicodeRanges{};

  // 128 items, "Reserved for Unicode SubRanges" where the version's table
  // names no bit (every item for version 0), each checked by its bit; sorted
  // by name when aSort is set; the first item selected.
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
