/*
 * Serves a tree to Qt views from one vector, in which a node's number is its position and number 0
 * is the invisible root. BeginBuild, a run of Add calls and EndBuild fill it inside one model
 * reset. Show later marks nodes as shown or hidden, and RebuildRows turns those marks into row
 * numbers. A model index carries the node's number as its internal id, so index, parent and data
 * reach their node without a search.
 */
#include "designer/qt/flat_tree_model.h"

#include <utility>

namespace vc {

TFlatTreeModel::TFlatTreeModel(TData aData, QObject* aParent) : QAbstractItemModel(aParent), fData(std::move(aData)) {
  fNodes.emplace_back();
}

void TFlatTreeModel::Clear() {
  BeginBuild();
  EndBuild();
}

void TFlatTreeModel::BeginBuild() {
  beginResetModel();
  fNodes.clear();
  fNodes.emplace_back();
  fAllShown = true;
}

int32_t TFlatTreeModel::Add(int32_t aParent, const void* aItem) {
  const auto node = static_cast<int32_t>(fNodes.size());
  // The reference stays valid because the vector does not grow again before it is filled. aParent
  // is not range-checked, so it must be 0 or a number Add returned since BeginBuild.
  TNode& n = fNodes.emplace_back();
  n.Item = aItem;
  n.Parent = aParent;
  fNodes[static_cast<size_t>(aParent)].Children.push_back(node);
  return node;
}

void TFlatTreeModel::EndBuild() {
  // Must come before endResetModel, since views ask for row counts as soon as the reset ends.
  RebuildRows();
  endResetModel();
}

void TFlatTreeModel::RebuildRows() {
  for (TNode& n : fNodes) {
    n.ShownChildren.clear();
    for (int32_t child : n.Children) {
      TNode& c = fNodes[static_cast<size_t>(child)];
      if (!c.Shown) continue;
      // With children 3, 5 and 8 and 5 hidden, 3 gets row 0 and 8 gets row 1. Node 5 keeps its old
      // row, which IndexOf does not use for a hidden node.
      c.Row = static_cast<int32_t>(n.ShownChildren.size());
      n.ShownChildren.push_back(child);
    }
  }
}

void TFlatTreeModel::Show(const std::function<bool(const void* aItem)>& aShown, TShowRule aRule) {
  std::vector<char> shown(fNodes.size(), 0);
  shown[0] = 1;
  if (aRule == TShowRule::srSelfAndAbove) {
    // Parents come before their children.
    for (size_t i = 1; i < fNodes.size(); ++i)
      shown[i] = shown[static_cast<size_t>(fNodes[i].Parent)] && aShown(fNodes[i].Item);
  } else {
    // Children come after their parents: last to first, a shown node
    // shows its parent.
    for (size_t i = fNodes.size(); i-- > 1;) {
      if (!shown[i] && aShown(fNodes[i].Item)) shown[i] = 1;
      if (shown[i]) shown[static_cast<size_t>(fNodes[i].Parent)] = 1;
    }
  }
  bool changed = false;
  bool all = true;
  for (size_t i = 1; i < fNodes.size(); ++i) {
    changed = changed || fNodes[i].Shown != static_cast<bool>(shown[i]);
    all = all && shown[i];
  }
  // Leaving before the reset spares the views the loss of selection and expansion that a reset
  // brings.
  if (!changed) return;
  beginResetModel();
  for (size_t i = 1; i < fNodes.size(); ++i) fNodes[i].Shown = shown[i];
  fAllShown = all;
  RebuildRows();
  endResetModel();
}

void TFlatTreeModel::ShowAll() {
  if (fAllShown) return;
  Show([](const void*) { return true; }, TShowRule::srSelfAndAbove);
}

int32_t TFlatTreeModel::NodeOf(const QModelIndex& aIndex) const {
  // Foreign indexes count as the root too, because their internal id means nothing here.
  if (!aIndex.isValid() || aIndex.model() != this) return 0;
  return static_cast<int32_t>(aIndex.internalId());
}

QModelIndex TFlatTreeModel::IndexOf(int32_t aNode) const {
  if (aNode <= 0 || aNode >= static_cast<int32_t>(fNodes.size()) || !fNodes[static_cast<size_t>(aNode)].Shown)
    return {};
  return createIndex(fNodes[static_cast<size_t>(aNode)].Row, 0, static_cast<quintptr>(aNode));
}

int32_t TFlatTreeModel::NextShown(int32_t aNode) const {
  for (auto i = static_cast<size_t>(aNode) + 1; i < fNodes.size(); ++i)
    if (fNodes[i].Shown) return static_cast<int32_t>(i);
  return 0;
}

int32_t TFlatTreeModel::PreviousShown(int32_t aNode) const {
  // From 5 the first node tested is 4; from 0 it is the last one. The loop stops after node 1, so
  // the root is not a candidate.
  for (size_t i = aNode > 0 ? static_cast<size_t>(aNode) : fNodes.size(); i-- > 1;)
    if (fNodes[i].Shown) return static_cast<int32_t>(i);
  return 0;
}

QModelIndex TFlatTreeModel::index(int aRow, int aColumn, const QModelIndex& aParent) const {
  if (aColumn != 0 || aRow < 0) return {};
  const int32_t parent = NodeOf(aParent);
  const TNode& p = fNodes[static_cast<size_t>(parent)];
  if (aRow >= static_cast<int>(p.ShownChildren.size())) return {};
  return createIndex(aRow, 0, static_cast<quintptr>(p.ShownChildren[static_cast<size_t>(aRow)]));
}

QModelIndex TFlatTreeModel::parent(const QModelIndex& aIndex) const {
  const int32_t node = NodeOf(aIndex);
  if (node == 0) return {};
  return IndexOf(fNodes[static_cast<size_t>(node)].Parent);
}

int TFlatTreeModel::rowCount(const QModelIndex& aParent) const {
  if (aParent.isValid() && aParent.column() != 0) return 0;
  return static_cast<int>(fNodes[static_cast<size_t>(NodeOf(aParent))].ShownChildren.size());
}

int TFlatTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TFlatTreeModel::data(const QModelIndex& aIndex, int aRole) const {
  const int32_t node = NodeOf(aIndex);
  if (node == 0 || !fData) return {};
  return fData(fNodes[static_cast<size_t>(node)].Item, aRole);
}

}  // namespace vc
