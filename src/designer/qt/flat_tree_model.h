#pragma once
// A read-only tree model over borrowed objects, for trees that are rebuilt
// wholesale and may hold hundreds of thousands of nodes: the nodes live in
// one vector in the order they were added (parents first, children in
// order, as a depth-first walk adds them), so walking the shown nodes in
// the order a fully expanded view shows them is a walk along the vector.
// Hiding is the model's: hidden nodes are not rows at all, and a change of
// what is shown is one pass and one reset. Texts, icons and colours come
// from the owner's callback when a view asks for them.

#include <QAbstractItemModel>

#include <cstdint>
#include <functional>
#include <vector>

namespace vc {

class TFlatTreeModel : public QAbstractItemModel {
public:
  // The data of aItem for aRole (an invalid QVariant for none).
  using TData = std::function<QVariant(const void* aItem, int aRole)>;

  explicit TFlatTreeModel(TData aData, QObject* aParent = nullptr);

  // Empties the tree inside one reset.
  void Clear();
  // Between Begin and EndBuild: appends aItem as the last child of node
  // aParent (0: the top level) and answers its node; every node is shown.
  void BeginBuild();
  int32_t Add(int32_t aParent, const void* aItem);
  void EndBuild();

  enum class TShowRule {
    // Shown when aShown holds for the node or for a node below it.
    srSelfOrBelow,
    // Shown when aShown holds for the node and its parent is shown.
    srSelfAndAbove,
  };
  // One pass over the nodes and one reset (none when nothing changes).
  void Show(const std::function<bool(const void* aItem)>& aShown, TShowRule aRule);
  void ShowAll();
  bool AllShown() const { return fAllShown; }

  int32_t NodeCount() const { return static_cast<int32_t>(fNodes.size()) - 1; }
  const void* Item(int32_t aNode) const { return fNodes[static_cast<size_t>(aNode)].Item; }
  bool Shown(int32_t aNode) const { return fNodes[static_cast<size_t>(aNode)].Shown; }
  // The node of a view index (0 for an invalid index) and back (an
  // invalid index for a hidden node or 0).
  int32_t NodeOf(const QModelIndex& aIndex) const;
  QModelIndex IndexOf(int32_t aNode) const;
  // The next or previous shown node in the view's order (0: none); from 0
  // the first and the last.
  int32_t NextShown(int32_t aNode) const;
  int32_t PreviousShown(int32_t aNode) const;

  QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override;
  QModelIndex parent(const QModelIndex& aIndex) const override;
  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;

private:
  struct TNode {
    const void* Item = nullptr;
    int32_t Parent = 0;
    int32_t Row = 0;  // among the shown children of the parent
    bool Shown = true;
    std::vector<int32_t> Children;
    std::vector<int32_t> ShownChildren;
  };
  void RebuildRows();

  TData fData;
  std::vector<TNode> fNodes;
  bool fAllShown = true;
};

}  // namespace vc
