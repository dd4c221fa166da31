/*
 * Lists a feature set's glyph classes in a flat tree and reports which single class is active.
 * Rebuild collects the classes that pass the filter, sorts them if asked, hands the rows to
 * TClassTreeModel and then restores the selection, because a model reset drops it. Clear and
 * Rebuild block the selection model's signals and call SelectionChanged themselves, so
 * OnGroupChange runs once per call, with the new rows already in place. SetFilter only stores its
 * text, which takes effect at the next Rebuild.
 */
#include "designer/qt/kerning_group_tree.h"

#include <QAbstractListModel>
#include <QHeaderView>

#include <algorithm>
#include <unordered_set>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_helpers.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"

namespace vc {

std::string ClassSourceName(TGlyphClassSource aSource) {
  switch (aSource) {
    case TGlyphClassSource::gcsAuto: return "Auto";
    case TGlyphClassSource::gcsFont:
    case TGlyphClassSource::gcsGDEF: return "Font";
    case TGlyphClassSource::gcsUser: return "User";
    case TGlyphClassSource::gcsSingle: return "Single";
    default: return "Unknown";
  }
}

// A class "Round" with 12 glyphs that no lookup refers to gives "Round (12) <- not used!".
std::string ClassNodeCaption(const TGlyphClass& aClass) {
  std::string caption = Format("%s (%d)", {aClass.Name(), aClass.Glyphs().Count()});
  if (aClass.RefCount() == 0) caption += " <- not used!";
  return caption;
}

std::string ClassNodeHint(const TGlyphClass& aClass) {
  std::string hint = "Source: " + ClassSourceName(aClass.Source());
  const int32_t count = aClass.Glyphs().Count();
  // At most five names are listed. With 8 glyphs the hint ends in "And 3 more glyph(s)"; with 5 or
  // fewer that line is left out.
  for (int32_t i = 0; i < std::min<int32_t>(count, 5); ++i) hint += "\n" + aClass.Glyphs()[i]->Name();
  if (count > 5) hint += "\nAnd " + std::to_string(count - 5) + " more glyph(s)";
  return hint;
}

// The rows of the tree: one node per class, in shown order.
class TClassTreeModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& aParent = {}) const override {
    return aParent.isValid() ? 0 : static_cast<int>(Nodes.size());
  }
  QVariant data(const QModelIndex& aIndex, int aRole) const override {
    if (!aIndex.isValid() || aIndex.row() >= rowCount()) return {};
    const TGlyphClass& cls = *Nodes[static_cast<size_t>(aIndex.row())].GlyphClass();
    if (aRole == Qt::DisplayRole) return QString::fromStdString(ClassNodeCaption(cls));
    if (aRole == Qt::ToolTipRole) return QString::fromStdString(ClassNodeHint(cls));
    return {};
  }
  // Replacing the rows between beginResetModel and endResetModel makes attached views forget their
  // selection and current row, so a caller that wants them back saves both first.
  void Reset(std::vector<TClassNodeData> aNodes) {
    beginResetModel();
    Nodes = std::move(aNodes);
    endResetModel();
  }
  void Repaint() {
    // With no rows the last index would be row -1, so nothing is emitted. Unlike a reset,
    // dataChanged leaves the selection alone.
    if (!Nodes.empty()) emit dataChanged(index(0), index(rowCount() - 1));
  }
  std::vector<TClassNodeData> Nodes;
};

TKerningSetGroupTree::TKerningSetGroupTree(QWidget* aOwner, TOpenTypeFeatureSet* aFeatureSet)
    : QTreeView(aOwner), fFeatureSet(aFeatureSet), fModel(new TClassTreeModel(this)) {
  setObjectName("vstGroups");
  setModel(fModel);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setUniformRowHeights(true);
  // setModel creates the selection model, so this connection must come after it.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
}

TKerningSetGroupTree::~TKerningSetGroupTree() = default;

void TKerningSetGroupTree::Clear() {
  {
    const QSignalBlocker block(selectionModel());
    fModel->Reset({});
  }
  SelectionChanged();
}

void TKerningSetGroupTree::Rebuild(bool aKeepSelection, const TGlyphClass* aClassToSelect) {
  // The filter names a glyph: only the classes holding it are listed.
  const TGlyphContainer* filterGlyph = nullptr;
  const QString filter = QString::fromStdString(fFilter).trimmed();
  if (!filter.isEmpty()) {
    TGlyphContainer* g = nullptr;
    // A filter that names no glyph of the font, or a set without a font container, empties the
    // tree and so leaves no active class.
    if (!fFeatureSet->FontContainer() || !fFeatureSet->FontContainer()->GlyphByName(filter.toStdString(), g)) {
      Clear();
      return;
    }
    filterGlyph = g;
  }
  // Only the addresses of the kept classes are compared, never read.
  std::unordered_set<const TGlyphClass*> selected;
  const TGlyphClass* focused = nullptr;
  if (aKeepSelection) {
    for (TGlyphClass* c : Selection()) selected.insert(c);
    // Without a current row the index is -1, for which GetNodeData returns nullptr, and no class
    // counts as focused.
    if (const TClassNodeData* node = GetNodeData(currentIndex().row())) focused = node->GlyphClass();
  }
  const std::string selectName = aClassToSelect ? aClassToSelect->Name() : std::string();

  std::vector<TClassNodeData> nodes;
  for (TGlyphClass* c : fFeatureSet->GlyphClasses()) {
    if (c->IsSingleClass()) continue;
    if (filterGlyph && !c->Glyphs().Contains(filterGlyph)) continue;
    nodes.emplace_back(c);
  }
  // The sort is stable, so classes whose names compare equal keep their class-list order.
  if (fKeepSortedByName)
    std::stable_sort(nodes.begin(), nodes.end(), [](const TClassNodeData& a, const TClassNodeData& b) {
      return NaturalCompareText(a.GlyphClass()->Name(), b.GlyphClass()->Name()) < 0;
    });

  const QSignalBlocker block(selectionModel());
  fModel->Reset(std::move(nodes));
  QItemSelection selection;
  int focus = -1;
  bool found = false;
  for (int row = 0; row < RowCount(); ++row) {
    const TGlyphClass* c = fModel->Nodes[static_cast<size_t>(row)].GlyphClass();
    // With neither aKeepSelection nor aClassToSelect no row matches, and the tree ends with
    // nothing selected.
    const bool select = aKeepSelection ? selected.count(c) > 0 : (aClassToSelect && c->Name() == selectName);
    if (select) {
      selection.select(fModel->index(row), fModel->index(row));
      found = true;
      if (!aKeepSelection && focus < 0) focus = row;
    }
    if (aKeepSelection && c == focused) focus = row;
  }
  // This fallback also covers a single selected class that is gone. If A and B were selected and a
  // filter now lists only C and D, C is selected and, unless D had the focus, also focused.
  if (aKeepSelection && !selected.empty() && !found && RowCount() > 0) {
    selection.select(fModel->index(0), fModel->index(0));
    if (focus < 0) focus = 0;
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (focus >= 0) {
    // NoUpdate moves the focus without touching the selection just made, which may span several
    // rows.
    selectionModel()->setCurrentIndex(fModel->index(focus), QItemSelectionModel::NoUpdate);
    scrollTo(fModel->index(focus));
  }
  SelectionChanged();
}

void TKerningSetGroupTree::GetSelection(TGlyphClassReferenceList& aList) const {
  for (TGlyphClass* c : Selection()) aList.Add(c);
}

std::vector<TGlyphClass*> TKerningSetGroupTree::Selection() const {
  std::vector<TGlyphClass*> classes;
  for (int row = 0; row < RowCount(); ++row)
    if (selectionModel()->isRowSelected(row, {})) classes.push_back(fModel->Nodes[static_cast<size_t>(row)].GlyphClass());
  return classes;
}

const TClassNodeData* TKerningSetGroupTree::GetNodeData(int aRow) const {
  // The pointer goes into the model's vector and is valid only until the next Rebuild or Clear.
  return aRow >= 0 && aRow < RowCount() ? &fModel->Nodes[static_cast<size_t>(aRow)] : nullptr;
}

int TKerningSetGroupTree::RowCount() const { return fModel->rowCount(); }

int TKerningSetGroupTree::RowOf(const TGlyphClass* aClass) const {
  for (int row = 0; row < RowCount(); ++row)
    if (fModel->Nodes[static_cast<size_t>(row)].GlyphClass() == aClass) return row;
  return -1;
}

void TKerningSetGroupTree::SelectRow(int aRow) {
  if (aRow < 0 || aRow >= RowCount()) return;
  // Signals are not blocked here, so a change of selection reaches OnGroupChange through the
  // connection made in the constructor.
  selectionModel()->setCurrentIndex(fModel->index(aRow), QItemSelectionModel::ClearAndSelect);
  scrollTo(fModel->index(aRow));
}

void TKerningSetGroupTree::RepaintNodes() { fModel->Repaint(); }

void TKerningSetGroupTree::SetKeepSortedByName(bool aValue) {
  if (fKeepSortedByName == aValue) return;
  fKeepSortedByName = aValue;
  Rebuild(true);
}

void TKerningSetGroupTree::SelectionChanged() {
  const std::vector<TGlyphClass*> classes = Selection();
  fActiveGroup = classes.size() == 1 ? classes[0] : nullptr;
  if (OnGroupChange) OnGroupChange(*this, fActiveGroup);
}

}  // namespace vc
