#pragma once
// The designer's list of the font's masters (variable fonts): one row per
// master, its data the master's index, with the columns "First" and
// "Second" (20 pixels each: "V" where the item chosen on the shown lookup
// page has its own values at that master) and "Name". A chosen row is
// reported through OnChosen, unless the window selects it itself.

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

namespace vc {

class TMastersList : public QTreeWidget {
  Q_OBJECT
public:
  explicit TMastersList(QWidget* aParent);

  void AddMaster(const QString& aName);
  // Selects row aRow alone, or none for -1, without reporting it.
  void SelectRow(int aRow);
  // The row chosen (-1 when none).
  int ChosenRow() const;

  // Draws one cell (aOption filled for aIndex): its text on one line, vertically centred, elided at the
  // end, in the row's content rectangle less one pixel right and below.
  void DrawMasterNode(QPainter& aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const;

  // Whether the master of aRow has its own values for the first (aColumn
  // 0) or second (1) side of the shown page's item.
  std::function<bool(int aRow, int aColumn)> OnHasValues;
  // A row chosen by the user (mouse or keys).
  std::function<void(int aRow)> OnChosen;

private:
  int fSelecting = 0;
};

}  // namespace vc
