/*
 * Fills, lays out and reads back a checkable list of named bits. BuildRangeDialog makes the empty
 * list, FillRangeCheckList puts in one item per bit, and ReadRangeCheckList hands each item's bit
 * and check mark to a callback. The bit travels in the item's Qt::UserRole data, so no step relies
 * on row numbers.
 */
#include "dialogs/qt/range_check_list.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/qt/dialog_buttons.h"

namespace vc {

bool RangeNameLess(const QString& aA, const QString& aB) { return QString::compare(aA, aB, Qt::CaseInsensitive) < 0; }

void FillRangeCheckList(QListWidget& aList, std::vector<std::pair<int, QString>> aItems, bool aSort,
                        const std::function<bool(int aBit)>& aChecked, bool aHints) {
  // Sorting touches only aItems, a by-value copy, so the caller's order stays as it was.
  if (aSort)
    std::stable_sort(aItems.begin(), aItems.end(),
                     [](const auto& aA, const auto& aB) { return RangeNameLess(aA.second, aB.second); });
  aList.clear();
  for (const auto& [bit, name] : aItems) {
    auto* item = new QListWidgetItem(name, &aList);
    item->setData(Qt::UserRole, bit);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(aChecked(bit) ? Qt::Checked : Qt::Unchecked);
    if (aHints) item->setToolTip(name);
  }
}

void ReadRangeCheckList(const QListWidget& aList, const std::function<void(int aBit, bool aChecked)>& aApply) {
  for (int i = 0; i < aList.count(); ++i) {
    const QListWidgetItem* item = aList.item(i);
    aApply(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
  }
}

QListWidget* BuildRangeDialog(QDialog& aForm, QPushButton*& aOK, QPushButton*& aCancel, QPushButton*& aHelp) {
  auto* list = new QListWidget(&aForm);
  list->setObjectName("clbRanges");
  list->setUniformItemSizes(true);
  QHBoxLayout* buttons = MakeDialogButtons(aForm, aOK, aCancel, aHelp);
  // This layout installs itself on aForm, so the form must not have a layout yet.
  auto* layout = new QVBoxLayout(&aForm);
  layout->addWidget(list, 1);
  layout->addLayout(buttons);
  aForm.resize(420, 460);
  return list;
}

}  // namespace vc
