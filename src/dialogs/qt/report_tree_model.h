#pragma once
// The item model of a glyph problem report: one row per report node below
// the root, the node's DisplayString as text and its ImageIndex in the
// program's icon lists as picture. The validation wizard's report page and
// the validation panel show it in a QTreeView.
//
// The model does not own the tree. After the tree changed (rebuilt,
// cleared) the owner calls Reset, which re-reads it inside one
// beginResetModel/endResetModel; the tree must not change otherwise while
// the model shows it.

#include <QAbstractItemModel>

#include <string>
#include <unordered_map>

class QTreeView;

namespace vc {

class TImageList;
class TRecurReportList;

// Saves the report's text form as aFileName; on failure says so in a
// message naming the file ("Validation.SaveFailed") and answers false.
bool SaveReportShowingErrors(const TRecurReportList& aRoot, const std::string& aFileName);

class TReportTreeModel : public QAbstractItemModel {
public:
  explicit TReportTreeModel(QObject* aParent = nullptr);

  // The tree shown (null: none) and the icons (null: none).
  void SetRoot(const TRecurReportList* aRoot);
  const TRecurReportList* Root() const { return fRoot; }
  void SetImageList(const TImageList* aImageList);
  // The height of every row in pixels (0: the style's).
  void SetRowHeight(int aHeight);
  // Re-reads the tree.
  void Reset();
  // The same in two steps around a change of the tree (clearing and
  // rebuilding it): the views let go of their rows before the nodes go.
  void BeginRebuild();
  void EndRebuild();
  // The program's icons at aView's scale, and rows of 17 pixels at 96 dpi
  // plus 3 for the selection's frame.
  void ApplyScale(QTreeView& aView);
  // The node of an index; null for the invalid index.
  const TRecurReportList* Node(const QModelIndex& aIndex) const;

  QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& aChild) const override;
  int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;

private:
  struct TPlace {
    const TRecurReportList* Parent;
    int Row;
  };
  void IndexTree(const TRecurReportList& aNode);

  const TRecurReportList* fRoot = nullptr;
  const TImageList* fImageList = nullptr;
  int fRowHeight = 0;
  std::unordered_map<const TRecurReportList*, TPlace> fPlaces;
};

}  // namespace vc
