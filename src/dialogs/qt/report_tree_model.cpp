#include "dialogs/qt/report_tree_model.h"

#include <QIcon>
#include <QSize>

#include "dialogs/problem_report_unit.h"
#include "runtime/qt/dm_unit.h"

namespace vc {

TReportTreeModel::TReportTreeModel(QObject* aParent) : QAbstractItemModel(aParent) {}

void TReportTreeModel::SetRoot(const TRecurReportList* aRoot) {
  fRoot = aRoot;
  Reset();
}

void TReportTreeModel::SetImageList(const TImageList* aImageList) {
  fImageList = aImageList;
  if (rowCount() > 0) Reset();
}

void TReportTreeModel::SetRowHeight(int aHeight) {
  if (aHeight == fRowHeight) return;
  fRowHeight = aHeight;
  if (rowCount() > 0) Reset();
}

void TReportTreeModel::Reset() {
  beginResetModel();
  fPlaces.clear();
  if (fRoot) IndexTree(*fRoot);
  endResetModel();
}

void TReportTreeModel::IndexTree(const TRecurReportList& aNode) {
  for (int32_t i = 0; i < aNode.Count(); ++i) {
    const TRecurReportList* child = aNode.Items(i);
    fPlaces[child] = {&aNode, i};
    IndexTree(*child);
  }
}

const TRecurReportList* TReportTreeModel::Node(const QModelIndex& aIndex) const {
  return aIndex.isValid() ? static_cast<const TRecurReportList*>(aIndex.internalPointer()) : nullptr;
}

QModelIndex TReportTreeModel::index(int aRow, int aColumn, const QModelIndex& aParent) const {
  const TRecurReportList* parentNode = aParent.isValid() ? Node(aParent) : fRoot;
  if (!parentNode || aColumn != 0 || aRow < 0 || aRow >= parentNode->Count()) return QModelIndex();
  return createIndex(aRow, 0, const_cast<TRecurReportList*>(parentNode->Items(aRow)));
}

QModelIndex TReportTreeModel::parent(const QModelIndex& aChild) const {
  const auto it = fPlaces.find(Node(aChild));
  if (it == fPlaces.end() || it->second.Parent == fRoot) return QModelIndex();
  const auto up = fPlaces.find(it->second.Parent);
  if (up == fPlaces.end()) return QModelIndex();
  return createIndex(up->second.Row, 0, const_cast<TRecurReportList*>(it->second.Parent));
}

int TReportTreeModel::rowCount(const QModelIndex& aParent) const {
  if (aParent.column() > 0) return 0;
  const TRecurReportList* node = aParent.isValid() ? Node(aParent) : fRoot;
  return node ? node->Count() : 0;
}

int TReportTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TReportTreeModel::data(const QModelIndex& aIndex, int aRole) const {
  const TRecurReportList* node = Node(aIndex);
  if (!node) return QVariant();
  if (aRole == Qt::DisplayRole) return QString::fromStdString(node->DisplayString());
  if (aRole == Qt::DecorationRole && fImageList && node->ImageIndex() >= 0) return fImageList->Icon(node->ImageIndex());
  if (aRole == Qt::SizeHintRole && fRowHeight > 0) return QSize(-1, fRowHeight);
  return QVariant();
}

}  // namespace vc
