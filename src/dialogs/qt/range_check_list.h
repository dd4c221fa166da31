#pragma once
// The check lists of the OS/2 range dialogs: one checkable item per range
// bit, the item's data (Qt::UserRole) its bit number, so that sorting the
// list by name keeps every item's bit.

#include <QString>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class QDialog;
class QListWidget;
class QPushButton;

namespace vc {

// The order of range names "alphabetically": case-insensitive, without the
// locale, ties kept in their order by the stable sort that uses it.
bool RangeNameLess(const QString& aA, const QString& aB);

// Lays out a range dialog: the list "clbRanges" above OK (default),
// Cancel and a hidden Help; returns the list.
QListWidget* BuildRangeDialog(QDialog& aForm, QPushButton*& aOK, QPushButton*& aCancel, QPushButton*& aHelp);

// Replaces the items of aList by one checkable item per (bit, name), in the
// given order or sorted by name (aSort); an item is checked when aChecked
// says so for its bit. With aHints every item's tooltip is its name.
void FillRangeCheckList(QListWidget& aList, std::vector<std::pair<int, QString>> aItems, bool aSort,
                        const std::function<bool(int aBit)>& aChecked, bool aHints);
// Calls aApply with every item's bit and check mark, in list order.
void ReadRangeCheckList(const QListWidget& aList, const std::function<void(int aBit, bool aChecked)>& aApply);

// Bit aBit of a field split into 32-bit words (word aBit / 32, position
// aBit % 32), and setting it.
template <class TWords>
bool RangeBit(const TWords& aWords, int aBit) {
  return (aWords[static_cast<size_t>(aBit / 32)] >> (aBit % 32) & 1u) != 0;
}
template <class TWords>
void SetRangeBit(TWords& aWords, int aBit, bool aOn) {
  auto& word = aWords[static_cast<size_t>(aBit / 32)];
  const auto mask = static_cast<std::remove_reference_t<decltype(word)>>(1u) << (aBit % 32);
  word = aOn ? word | mask : word & ~mask;
}

}  // namespace vc
