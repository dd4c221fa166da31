/*
 * Keeps a flat table of cell texts, with a bold flag and an item number per row, and builds and
 * queries the tree views that show it. Changes to the row or column count are bracketed by Qt's
 * begin and end calls, so views can carry their selection over, while the cell setters write
 * without telling anyone. A refresh therefore sets the row count, writes the cells and then calls
 * Changed once. The selection helpers work on the view's selection model and treat a row as one
 * unit.
 */
#include "dialogs/qt/font_properties_frame_list.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTreeView>

namespace vc::font_properties {

void TPropertiesListModel::SetHeaders(const QStringList& aHeaders) {
  const int before = static_cast<int>(fHeaders.size());
  const int after = static_cast<int>(aHeaders.size());
  if (after < before) {
    // Qt takes an inclusive range: going from 5 titles to 3 removes columns 3 and 4.
    beginRemoveColumns(QModelIndex(), after, before - 1);
    fHeaders = aHeaders;
    // The stored texts are cut as well, or a column added later would show the text of the one
    // removed here.
    for (TRow& row : fRows)
      if (static_cast<int>(row.Texts.size()) > after) row.Texts.resize(static_cast<size_t>(after));
    endRemoveColumns();
  } else if (after > before) {
    // Rows are not widened here: data() gives an empty string for a column past a row's texts, and
    // SetText widens the row when needed.
    beginInsertColumns(QModelIndex(), before, after - 1);
    fHeaders = aHeaders;
    endInsertColumns();
  } else {
    fHeaders = aHeaders;
  }
  if (after > 0) emit headerDataChanged(Qt::Horizontal, 0, after - 1);
}

void TPropertiesListModel::SetRowCount(int aCount) {
  const int before = static_cast<int>(fRows.size());
  if (aCount < before) {
    beginRemoveRows(QModelIndex(), aCount, before - 1);
    fRows.resize(static_cast<size_t>(aCount));
    endRemoveRows();
  } else if (aCount > before) {
    beginInsertRows(QModelIndex(), before, aCount - 1);
    fRows.resize(static_cast<size_t>(aCount));
    // A new row stands for the item of its own index until SetItem says otherwise; rows that stay
    // keep their item.
    for (int i = before; i < aCount; ++i) fRows[static_cast<size_t>(i)].Item = i;
    endInsertRows();
  }
}

void TPropertiesListModel::SetText(int aRow, int aColumn, const QString& aText) {
  // Cells outside the table are dropped silently, so the headers and the row count must be set
  // before the texts.
  if (aRow < 0 || aRow >= static_cast<int>(fRows.size()) || aColumn < 0 || aColumn >= fHeaders.size()) return;
  std::vector<QString>& texts = fRows[static_cast<size_t>(aRow)].Texts;
  if (static_cast<int>(texts.size()) <= aColumn) texts.resize(static_cast<size_t>(fHeaders.size()));
  texts[static_cast<size_t>(aColumn)] = aText;
}

void TPropertiesListModel::SetBold(int aRow, bool aBold) {
  if (aRow >= 0 && aRow < static_cast<int>(fRows.size())) fRows[static_cast<size_t>(aRow)].Bold = aBold;
}

void TPropertiesListModel::SetItem(int aRow, int aItem) {
  if (aRow >= 0 && aRow < static_cast<int>(fRows.size())) fRows[static_cast<size_t>(aRow)].Item = aItem;
}

int TPropertiesListModel::Item(int aRow) const {
  return aRow >= 0 && aRow < static_cast<int>(fRows.size()) ? fRows[static_cast<size_t>(aRow)].Item : -1;
}

void TPropertiesListModel::Changed() {
  // An empty table has no first and last cell to name, so nothing is emitted for it.
  if (!fRows.empty() && !fHeaders.isEmpty())
    emit dataChanged(index(0, 0), index(static_cast<int>(fRows.size()) - 1, static_cast<int>(fHeaders.size()) - 1));
}

// Only the invisible root has rows; answering 0 below any cell keeps the tree view flat.
int TPropertiesListModel::rowCount(const QModelIndex& aParent) const {
  return aParent.isValid() ? 0 : static_cast<int>(fRows.size());
}

int TPropertiesListModel::columnCount(const QModelIndex& aParent) const {
  return aParent.isValid() ? 0 : static_cast<int>(fHeaders.size());
}

QVariant TPropertiesListModel::data(const QModelIndex& aIndex, int aRole) const {
  if (!aIndex.isValid() || aIndex.row() >= static_cast<int>(fRows.size())) return {};
  const TRow& row = fRows[static_cast<size_t>(aIndex.row())];
  switch (aRole) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return aIndex.column() < static_cast<int>(row.Texts.size()) ? row.Texts[static_cast<size_t>(aIndex.column())]
                                                                  : QString();
    case Qt::UserRole:
      return row.Item;
    case Qt::FontRole: {
      if (!row.Bold) return {};
      // Only the weight is set: the view's font gives the rest.
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    default:
      return {};
  }
}

QVariant TPropertiesListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole || aSection < 0 || aSection >= fHeaders.size())
    return {};
  return fHeaders[aSection];
}

void TPropertiesListDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                    const QModelIndex& aIndex) const {
  if (!fShowing()) return;
  QStyleOptionViewItem option = aOption;
  option.textElideMode = Qt::ElideRight;
  option.features.setFlag(QStyleOptionViewItem::WrapText, false);
  QStyledItemDelegate::paint(aPainter, option, aIndex);
}

QTreeView* MakePropertiesList(QWidget* aParent, const char* aName,
                              const std::vector<std::pair<const char*, int>>& aColumns,
                              QAbstractItemView::SelectionMode aMode) {
  auto* list = new QTreeView(aParent);
  list->setObjectName(QString::fromLatin1(aName));
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setSelectionMode(aMode);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setUniformRowHeights(true);
  list->setTextElideMode(Qt::ElideRight);
  // The list is the model's parent and so deletes it.
  auto* model = new TPropertiesListModel(list);
  QStringList titles;
  for (const auto& column : aColumns) titles << QString::fromUtf8(column.first);
  model->SetHeaders(titles);
  list->setModel(model);
  // The header has no sections until the model is set, so the widths must come after setModel.
  for (size_t i = 0; i < aColumns.size(); ++i) list->setColumnWidth(static_cast<int>(i), aColumns[i].second);
  return list;
}

// The cast is unchecked: aList must come from MakePropertiesList and still have its own model.
TPropertiesListModel& ListModel(const QTreeView& aList) { return *static_cast<TPropertiesListModel*>(aList.model()); }

// Looks at column 0 alone, so a row counts even when some of its other cells are not selected.
bool IsRowSelected(const QTreeView& aList, int aRow) {
  return aList.selectionModel()->isSelected(aList.model()->index(aRow, 0));
}

int SelectedRowCount(const QTreeView& aList) {
  // (Rows selected before columns were added count too.)
  int count = 0;
  for (int row = 0; row < aList.model()->rowCount(); ++row)
    if (IsRowSelected(aList, row)) ++count;
  return count;
}

void SelectRows(QTreeView& aList, const std::function<bool(int)>& aSelected) {
  QAbstractItemModel& model = *aList.model();
  const int rows = model.rowCount();
  const int last = model.columnCount() - 1;
  QItemSelection selection;
  if (last >= 0) {
    int start = -1;
    // Runs one step past the last row so that a run reaching the end is closed too. With rows 1, 2
    // and 4 of 5 wanted, the ranges are 1 to 2 and 4 to 4, the second closed at row 5.
    for (int row = 0; row <= rows; ++row) {
      const bool on = row < rows && aSelected(row);
      if (on && start < 0) start = row;
      if (!on && start >= 0) {
        selection.select(model.index(start, 0), model.index(row - 1, last));
        start = -1;
      }
    }
  }
  // An empty selection simply clears the list.
  aList.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace vc::font_properties
