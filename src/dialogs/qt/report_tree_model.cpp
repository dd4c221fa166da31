/*
 * Presents a tree of report nodes to Qt views as a one-column item model, and saves such a tree as
 * text with a message on failure. An index carries its node's pointer, and fPlaces maps each node
 * below the root to its parent and row, which is how parent() finds its way up. The map is rebuilt
 * between beginResetModel and endResetModel, so a changed tree must pass through Reset or the
 * BeginRebuild and EndRebuild pair.
 */
#include "dialogs/qt/report_tree_model.h"

#include <QIcon>
#include <QSize>
#include <QTreeView>

#include <mutex>

#include "dialogs/problem_report_unit.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {
const TSnippetRec ValidationSaveFailed{"Validation.SaveFailed", "The report could not be saved as %s:\n%s"};
}  // namespace

TReportTreeModel::TReportTreeModel(QObject* aParent) : QAbstractItemModel(aParent) {
  // The windows that show a report save it too.
  static std::once_flag once;
  // Runs once however many models are made, so the snippet is registered a single time.
  std::call_once(once, [] { RegisterSnippet(ValidationSaveFailed); });
}

void TReportTreeModel::SetRoot(const TRecurReportList* aRoot) {
  fRoot = aRoot;
  Reset();
}

void TReportTreeModel::SetImageList(const TImageList* aImageList) {
  fImageList = aImageList;
  // Rows already shown have cached icons and heights; the reset makes the views ask for them
  // again. An empty model has nothing to refresh.
  if (rowCount() > 0) Reset();
}

void TReportTreeModel::SetRowHeight(int aHeight) {
  if (aHeight == fRowHeight) return;
  fRowHeight = aHeight;
  if (rowCount() > 0) Reset();
}

void TReportTreeModel::Reset() {
  BeginRebuild();
  EndRebuild();
}

void TReportTreeModel::BeginRebuild() {
  beginResetModel();
  // The keys are node pointers, so they are dropped before the caller frees or replaces the nodes.
  fPlaces.clear();
}

void TReportTreeModel::EndRebuild() {
  if (fRoot) IndexTree(*fRoot);
  endResetModel();
}

void TReportTreeModel::ApplyScale(QTreeView& aView) {
  if (!dm) return;
  const TImageList& icons = dm->GetScaledIcons(ScalePercentage(aView), true);
  SetImageList(&icons);
  aView.setIconSize(QSize(icons.Size(), icons.Size()));
  SetRowHeight(ScaleFromScreenPPI(17, aView.logicalDpiY()) + 3);
}

bool SaveReportShowingErrors(const TRecurReportList& aRoot, const std::string& aFileName) {
  try {
    SaveReportAsText(aRoot, aFileName);
    return true;
  } catch (const std::exception& e) {
    MessageDlgTranslated(TranslateSnippetFmt(ValidationSaveFailed, {aFileName, std::string(e.what())}),
                         TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
  }
}

void TReportTreeModel::IndexTree(const TRecurReportList& aNode) {
  for (int32_t i = 0; i < aNode.Count(); ++i) {
    const TRecurReportList* child = aNode.Items(i);
    // The third child of a node is stored with that node and row 2; the recursion then does the
    // same for its own children.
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
  // The root has no index of its own, so its direct children answer with an invalid parent. An
  // unknown node does too.
  if (it == fPlaces.end() || it->second.Parent == fRoot) return QModelIndex();
  const auto up = fPlaces.find(it->second.Parent);
  if (up == fPlaces.end()) return QModelIndex();
  // The parent's index needs the parent's own row, not the child's, hence the second lookup.
  return createIndex(up->second.Row, 0, const_cast<TRecurReportList*>(it->second.Parent));
}

int TReportTreeModel::rowCount(const QModelIndex& aParent) const {
  // By Qt's convention only column 0 has children.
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
