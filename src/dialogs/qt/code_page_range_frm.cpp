/*
 * Fills a check list with the code-page range names and copies the ticks back into the two range
 * words. Initialize reads CodePageRanges bit by bit, and only OK runs Apply, so a cancelled dialog
 * leaves the words as they were.
 */
#include "dialogs/qt/code_page_range_frm.h"

#include <QListWidget>
#include <QPushButton>

#include "dialogs/qt/range_check_list.h"
#include "fontdata/os2_range_names.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

TCodePageRangeForm::TCodePageRangeForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("CodePageRangeForm");
  setWindowTitle("Code Page Range Settings");
  ApplySystemFont(*this, 0);
  clbRanges = BuildRangeDialog(*this, btnOK, btnCancel, btnHelp);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // Apply has to run before done, because the caller reads CodePageRanges once exec returns.
    Apply();
    done(mrOk);
  });
}

void TCodePageRangeForm::Initialize(bool aSort) {
  std::vector<std::pair<int, QString>> items;
  // The index in the name table is the bit number, so the table must stay in bit order.
  for (size_t bit = 0; bit < kCodePageRangeNames.size(); ++bit)
    items.emplace_back(static_cast<int>(bit), QString::fromUtf8(kCodePageRangeNames[bit].data(),
                                                                static_cast<qsizetype>(kCodePageRangeNames[bit].size())));
  FillRangeCheckList(*clbRanges, std::move(items), aSort, [this](int aBit) { return RangeBit(CodePageRanges, aBit); },
                     false);
}

void TCodePageRangeForm::Apply() {
  ReadRangeCheckList(*clbRanges, [this](int aBit, bool aChecked) { SetRangeBit(CodePageRanges, aBit, aChecked); });
}

void TCodePageRangeForm::reject() { done(mrCancel); }

}  // namespace vc
