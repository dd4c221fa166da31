/*
 * Shows the Unicode-range bits as a check list and copies the ticks back into UnicodeRanges when
 * OK is clicked. Initialize builds the rows from OS2Version and UnicodeRanges, so both must be set
 * before it runs; reject closes without Apply, which leaves the words as they were.
 */
#include "dialogs/qt/unicode_range_frm.h"

#include <QListWidget>
#include <QPushButton>

#include "dialogs/qt/range_check_list.h"
#include "fontdata/os2_range_names.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

QString Q(std::string_view aText) { return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size())); }

}  // namespace

TUnicodeRangeForm::TUnicodeRangeForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("UnicodeRangeForm");
  setWindowTitle("Unicode Range Settings");
  ApplySystemFont(*this, 0);
  clbRanges = BuildRangeDialog(*this, btnOK, btnCancel, btnHelp);
  resize(460, 520);

  connect(btnOK, &QPushButton::clicked, this, [this] {
    Apply();
    done(mrOk);
  });
}

void TUnicodeRangeForm::Initialize(bool aSort) {
  // Each name travels with its bit, so a row still finds its bit after sorting. Until
  // FillRangeCheckList takes the items, index equals bit: a table entry with Bit 9 overwrites
  // items[9].
  std::vector<std::pair<int, QString>> items;
  items.reserve(128);
  for (int bit = 0; bit < 128; ++bit) items.emplace_back(bit, Q(kReservedUnicodeSubRanges));
  for (const TUnicodeRangeName& n : UnicodeRangeNames(OS2Version)) items[static_cast<size_t>(n.Bit)].second = Q(n.Name);
  FillRangeCheckList(*clbRanges, std::move(items), aSort, [this](int aBit) { return RangeBit(UnicodeRanges, aBit); },
                     true);
  clbRanges->setCurrentRow(0);
}

void TUnicodeRangeForm::Apply() {
  ReadRangeCheckList(*clbRanges, [this](int aBit, bool aChecked) { SetRangeBit(UnicodeRanges, aBit, aChecked); });
}

void TUnicodeRangeForm::reject() { done(mrCancel); }

}  // namespace vc
