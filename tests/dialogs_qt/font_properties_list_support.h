#pragma once
// Reading and clicking the font properties panel's lists (tree views over
// the panel's own models) as the tests need them.

#include <QAbstractItemModel>
#include <QTest>
#include <QTreeView>

#include <initializer_list>

namespace vc::testing {

inline int RowCount(const QTreeView& aList) { return aList.model()->rowCount(); }
inline int ColumnCount(const QTreeView& aList) { return aList.model()->columnCount(); }
inline QString Cell(const QTreeView& aList, int aRow, int aColumn) {
  return aList.model()->index(aRow, aColumn).data().toString();
}
inline QString HeaderText(const QTreeView& aList, int aColumn) {
  return aList.model()->headerData(aColumn, Qt::Horizontal).toString();
}
// The model item a row shows (the instances list is sorted).
inline int RowItem(const QTreeView& aList, int aRow) { return aList.model()->index(aRow, 0).data(Qt::UserRole).toInt(); }
inline bool RowBold(const QTreeView& aList, int aRow, int aColumn) {
  return aList.model()->index(aRow, aColumn).data(Qt::FontRole).value<QFont>().bold();
}
// The row's place in the viewport, scrolled into view first.
inline QPoint RowPoint(QTreeView& aList, int aRow) {
  const QModelIndex index = aList.model()->index(aRow, 0);
  aList.scrollTo(index);
  return aList.visualRect(index).center();
}
// Clicks the rows as a user does: the first plainly, the others with Ctrl.
inline void ClickRows(QTreeView& aList, std::initializer_list<int> aRows) {
  bool first = true;
  for (int row : aRows) {
    QTest::mouseClick(aList.viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                      RowPoint(aList, row));
    first = false;
  }
}

}  // namespace vc::testing
