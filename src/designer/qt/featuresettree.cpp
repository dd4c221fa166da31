/*
 * Shows an OpenType feature set as a tree of four views (scripts, features, lookups, variations)
 * and edits it from there. TFeatureSetTreeModel holds the nodes and gives Qt indexes that contain
 * raw node pointers, so structural edits go through RebuildWith: states are stored, nodes cleared,
 * the edit run on the data, and the nodes built anew by the views. Changes of the current node
 * reach the owner through callbacks, which fBuilding and fInDelete silence while nodes or focus
 * are in flux. The Can tests and the getters of active items go by the selected node, not the
 * current one.
 */
#include "designer/qt/featuresettree.h"

#include <QContextMenuEvent>
#include <QDataStream>
#include <QFont>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>
#include <atomic>

#include "designer/qt/form_delete_feature_lookup.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_lookuptypes.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"

namespace vc {

namespace {

QColor QtColor(TColor aColor) { return QColor::fromRgba(ColorToARGB(aColor)); }

// Gives each tree its own number, starting at 1. The number travels with the drag data, so that a
// tree refuses rows that were counted in another tree.
std::atomic<uint64_t> gNextTreeId{1};

bool IsOneOf(TLookupKind aKind, std::initializer_list<TLookupKind> aKinds) {
  return std::find(aKinds.begin(), aKinds.end(), aKind) != aKinds.end();
}

}  // namespace

// State 1 is the highlighted row in the active palette group, 2 the highlighted row in the
// inactive one, and any other value an ordinary row. ApplyPalette turns these numbers into palette
// entries.
TColor StateBackgroundColor(int aState) {
  switch (aState) {
    case 1: return clHighlight;
    case 2: return clBtnFace;
    default: return clWindow;
  }
}

// Takes the same state numbers as StateBackgroundColor. The two must be changed together, or a
// text may no longer stand out from its background.
TColor StateTextColor(int aState) {
  switch (aState) {
    case 1: return clHighlightText;
    case 2: return clGrayText;
    default: return clWindowText;
  }
}

// ================================================================ model

TFeatureSetTreeModel::TFeatureSetTreeModel(TVirtualKerningFeatureTree& aTree) : fTree(aTree) {}

// The index's internal pointer is the node itself, so an index kept from before a rebuild must not
// be passed in: its node is gone. An invalid index gives null; where it means the top level,
// callers put in fRoot themselves.
TFeatureTreeNode* TFeatureSetTreeModel::NodeOf(const QModelIndex& aIndex) const {
  return aIndex.isValid() ? static_cast<TFeatureTreeNode*>(aIndex.internalPointer()) : nullptr;
}

// Relies on Row matching the node's place in Children, which SortAndNumber sees to. Null and the
// hidden root both become the invalid index, Qt's sign for the top level.
QModelIndex TFeatureSetTreeModel::IndexOf(const TFeatureTreeNode* aNode) const {
  if (!aNode || aNode == &fRoot) return {};
  return createIndex(aNode->Row, 0, const_cast<TFeatureTreeNode*>(aNode));
}

// A row or column out of range gives an invalid index, so Children is not read past its end.
QModelIndex TFeatureSetTreeModel::index(int aRow, int aColumn, const QModelIndex& aParent) const {
  const TFeatureTreeNode* parent = aParent.isValid() ? NodeOf(aParent) : &fRoot;
  if (aColumn != 0 || aRow < 0 || aRow >= static_cast<int>(parent->Children.size())) return {};
  return createIndex(aRow, 0, parent->Children[static_cast<size_t>(aRow)].get());
}

// Top-level nodes have fRoot as their Parent and must answer with an invalid index; an index for
// fRoot would show Qt a level that rowCount and index do not know.
QModelIndex TFeatureSetTreeModel::parent(const QModelIndex& aIndex) const {
  const TFeatureTreeNode* node = NodeOf(aIndex);
  if (!node || !node->Parent || node->Parent == &fRoot) return {};
  return IndexOf(node->Parent);
}

// By Qt's convention only column 0 has children, hence the 0 for any other column.
int TFeatureSetTreeModel::rowCount(const QModelIndex& aParent) const {
  if (aParent.column() > 0) return 0;
  const TFeatureTreeNode* parent = aParent.isValid() ? NodeOf(aParent) : &fRoot;
  return static_cast<int>(parent->Children.size());
}

int TFeatureSetTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Text, icon and boldness are copies made by AddNode, so painting does not ask the node data. A
// changed name therefore shows after a rebuild, or where Text is written again as in
// ReplaceLookup.
QVariant TFeatureSetTreeModel::data(const QModelIndex& aIndex, int aRole) const {
  const TFeatureTreeNode* node = NodeOf(aIndex);
  if (!node) return {};
  switch (aRole) {
    case Qt::DisplayRole:
      return QString::fromStdString(node->Text);
    case Qt::DecorationRole:
      // A negative number means no icon. dm is tested too, so the tree also works without the
      // shared icon list.
      if (node->Icon >= 0 && dm) return dm->ilIcons16.Icon(node->Icon);
      return {};
    case Qt::FontRole:
      if (node->Bold) {
        // Starts from the tree's own font, so bold rows keep its family and size.
        QFont font = fTree.font();
        font.setBold(true);
        return font;
      }
      return {};
    default:
      return {};
  }
}

// Only lookups can be dragged, but every node accepts drops; DoDrop decides what a drop on a node
// that is neither a lookup nor a feature means.
Qt::ItemFlags TFeatureSetTreeModel::flags(const QModelIndex& aIndex) const {
  const TFeatureTreeNode* node = NodeOf(aIndex);
  if (!node) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (node->Kind() == TFeatureNodeKind::fnkLookup) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList TFeatureSetTreeModel::mimeTypes() const { return {QString::fromLatin1(kLookupMimeType)}; }

// Describes the dragged lookup by its path of rows and not by a pointer, so that DecodeSource can
// check every step. Example: the third lookup of the first feature in the second language of the
// first script, in the first category, gives 0, 0, 1, 0, 2. Null for any other node, so nothing is
// dragged. The caller takes over the returned object.
QMimeData* TFeatureSetTreeModel::mimeData(const QModelIndexList& aIndexes) const {
  if (aIndexes.isEmpty()) return nullptr;
  const TFeatureTreeNode* node = NodeOf(aIndexes.first());
  if (!node || node->Kind() != TFeatureNodeKind::fnkLookup) return nullptr;
  // The tree's number, then the rows from the top down to the node.
  std::vector<int> rows;
  for (const TFeatureTreeNode* n = node; n && n != &fRoot; n = n->Parent) rows.push_back(n->Row);
  std::reverse(rows.begin(), rows.end());
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << quint64(fTree.InstanceId()) << quint32(rows.size());
  for (int r : rows) out << qint32(r);
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLookupMimeType), bytes);
  return data;
}

// Walks the rows written by mimeData down from the hidden root and gives the lookup node, or null.
// The path is read against the nodes of this moment: a row that no longer exists, or a path that
// now ends on another kind of node, is refused.
TFeatureTreeNode* TFeatureSetTreeModel::DecodeSource(const QMimeData* aData) const {
  if (!aData || !aData->hasFormat(QString::fromLatin1(kLookupMimeType))) return nullptr;
  QByteArray bytes = aData->data(QString::fromLatin1(kLookupMimeType));
  QDataStream in(&bytes, QIODevice::ReadOnly);
  quint64 id = 0;
  quint32 count = 0;
  in >> id >> count;
  // The tree number rules out drags from another tree. A count of 0 would end the walk on fRoot
  // itself, and the upper limit bounds the loop whatever the data says.
  if (in.status() != QDataStream::Ok || id != fTree.InstanceId() || count == 0 || count > 16) return nullptr;
  const TFeatureTreeNode* node = &fRoot;
  for (quint32 i = 0; i < count; ++i) {
    qint32 row = -1;
    in >> row;
    if (in.status() != QDataStream::Ok || row < 0 || row >= static_cast<qint32>(node->Children.size())) return nullptr;
    node = node->Children[static_cast<size_t>(row)].get();
  }
  auto* result = const_cast<TFeatureTreeNode*>(node);
  return result->Kind() == TFeatureNodeKind::fnkLookup ? result : nullptr;
}

// Qt reports a drop on an item as row -1 with that item as the parent, and a drop between items as
// their parent with the row below the gap. The second form is turned into the child at that row;
// below the last of three children Qt gives row 3, which is clamped to 2, the last child.
TFeatureTreeNode* TFeatureSetTreeModel::DropTarget(int aRow, const QModelIndex& aParent) const {
  TFeatureTreeNode* parent = aParent.isValid() ? NodeOf(aParent) : nullptr;
  if (!parent) return nullptr;  // nothing under the pointer
  if (aRow < 0) return parent;
  if (parent->Children.empty()) return parent;
  const size_t row = std::min(static_cast<size_t>(aRow), parent->Children.size() - 1);
  return parent->Children[row].get();
}

// Asked repeatedly while the pointer moves, so it only decodes and changes nothing. Both a source
// in this tree and a target node are required.
bool TFeatureSetTreeModel::canDropMimeData(const QMimeData* aData, Qt::DropAction aAction, int aRow, int,
                                           const QModelIndex& aParent) const {
  if (aAction != Qt::CopyAction && aAction != Qt::MoveAction) return false;
  return DecodeSource(aData) && DropTarget(aRow, aParent);
}

bool TFeatureSetTreeModel::dropMimeData(const QMimeData* aData, Qt::DropAction aAction, int aRow, int aColumn,
                                        const QModelIndex& aParent) {
  if (!canDropMimeData(aData, aAction, aRow, aColumn, aParent)) return false;
  // Source and target are worked out anew, since no node pointer is kept between drag events.
  // DoDrop rebuilds the nodes, so neither these pointers nor aParent may be used after it.
  fTree.DoDrop(DecodeSource(aData), DropTarget(aRow, aParent), aAction == Qt::CopyAction);
  return true;
}

// A null aParent stands for the hidden root. No inserted row is announced to Qt, so nodes may be
// added only while a rebuild is open. The Row given here is provisional, because SortAndNumber may
// still change the order.
TFeatureTreeNode* TFeatureSetTreeModel::AddNode(TFeatureTreeNode* aParent, TAbstractNodeData* aData, bool aOwnsData,
                                                bool aExpanded) {
  TFeatureTreeNode* parent = aParent ? aParent : &fRoot;
  auto node = std::make_unique<TFeatureTreeNode>();
  node->Data = aData;
  node->OwnsData = aOwnsData;
  node->Parent = parent;
  node->Expanded = aExpanded;
  node->Row = static_cast<int>(parent->Children.size());
  // A name that cannot be made leaves the row blank instead of breaking off the rebuild. Only
  // exceptions derived from std::exception are caught here.
  try {
    node->Text = aData->GetDisplayName();
  } catch (const std::exception&) {
    node->Text.clear();
  }
  node->Icon = aData->GetIcon();
  node->Bold = aData->GetShowBold();
  parent->Children.push_back(std::move(node));
  return parent->Children.back().get();
}

// Works down the tree level by level: each list of children is sorted if need be, then numbered,
// before its own children are visited.
void TFeatureSetTreeModel::SortAndNumber(TFeatureTreeNode& aNode) {
  auto& c = aNode.Children;
  // A level is sorted only when all its children are features. Lookups and variations keep the
  // order in which they were added, because that order has meaning and DoMove lets the user change
  // it.
  const bool features = !c.empty() && std::all_of(c.begin(), c.end(), [](const auto& n) {
    return n->Kind() == TFeatureNodeKind::fnkFeature;
  });
  // Stable, so features with the same text stay in the order in which the view added them.
  if (features)
    std::stable_sort(c.begin(), c.end(),
                     [](const auto& a, const auto& b) { return NaturalCompareText(a->Text, b->Text) < 0; });
  for (size_t i = 0; i < c.size(); ++i) {
    // Must follow the sort: IndexOf, the drag path and NeighbourOf all take Row as the position in
    // Children.
    c[i]->Row = static_cast<int>(i);
    SortAndNumber(*c[i]);
  }
}

// ================================================================ tree

TVirtualKerningFeatureTree::TVirtualKerningFeatureTree(QWidget* aOwner, TAppSettings* aSettings)
    : QTreeView(aOwner), fModel(std::make_unique<TFeatureSetTreeModel>(*this)), fSettings(aSettings),
      fInstanceId(gNextTreeId.fetch_add(1)) {
  setObjectName("fTree");
  setFrameShape(QFrame::NoFrame);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // A drag without modifier keys moves the lookup; a copy reaches DoDrop as aCopy.
  setDefaultDropAction(Qt::MoveAction);
  // Without the overwrite mode Qt also offers the gaps between rows as places to drop, and
  // DropTarget turns a gap into a node.
  setDragDropOverwriteMode(false);
  setAutoScroll(true);
  setExpandsOnDoubleClick(true);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  // Without settings all four flags are false, and the destructor then has nowhere to save them.
  const bool cs = fSettings && fSettings->OpenTypeDesignerCollapsedScripts;
  const bool cf = fSettings && fSettings->OpenTypeDesignerCollapsedFeatures;
  const bool cl = fSettings && fSettings->OpenTypeDesignerCollapsedLookups;
  const bool cv = fSettings && fSettings->OpenTypeDesignerCollapsedVariations;
  auto scripts = std::make_unique<TScriptLangFeatLookView>(cs);
  auto features = std::make_unique<TFeatureView>(cf);
  auto lookups = std::make_unique<TLookupView>(cl);
  auto variations = std::make_unique<TVariationsView>(cv);
  // The plain pointers are taken before ownership moves into fViews, since the unique_ptrs are
  // empty afterwards. The order of the Add calls is the order in which RebuildWith lets the views
  // build, and ForceSelection expects the scripts to be the first top-level node.
  fScriptLangFeatLookView = scripts.get();
  fFeatureView = features.get();
  fLookupView = lookups.get();
  fVariationsView = variations.get();
  fViews.Add(std::move(scripts));
  fViews.Add(std::move(features));
  fViews.Add(std::move(lookups));
  fViews.Add(std::move(variations));
  setModel(fModel.get());
  // Keeps the nodes' Expanded flags in step with what is opened and closed in the view.
  // ApplyExpansion reads these flags after a rebuild.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
    if (auto* n = fModel->NodeOf(i)) n->Expanded = true;
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
    if (auto* n = fModel->NodeOf(i)) n->Expanded = false;
  });
  // The default question, held in a replaceable function. DoDelete reads the answer: 0 undoes the
  // single link, 1 removes, 2 deletes, anything else cancels. aNoSingleRef is set for a node
  // outside a language or feature, where there is no single link to undo.
  AskDelete = [this](bool aLookup, bool aNoSingleRef) {
    TDeleteConfirmationOpts opts;
    if (aNoSingleRef) opts = {TDeleteConfirmationOpt::dcoNoSingleRefDelete};
    return aLookup ? AskDeleteLookup(this, opts) : AskDeleteFeature(this, opts);
  };
  ApplyPalette();
}

// The order matters: the states are stored while the nodes still exist, and the collapsed flags
// are read from the views after that. The settings object must still be alive at this point.
TVirtualKerningFeatureTree::~TVirtualKerningFeatureTree() {
  fViews.StoreNodeStates(false);
  if (fSettings) {
    fSettings->OpenTypeDesignerCollapsedScripts = fScriptLangFeatLookView->Collapsed();
    fSettings->OpenTypeDesignerCollapsedFeatures = fFeatureView->Collapsed();
    fSettings->OpenTypeDesignerCollapsedLookups = fLookupView->Collapsed();
    fSettings->OpenTypeDesignerCollapsedVariations = fVariationsView->Collapsed();
  }
  // Tearing down the view moves no focus the handlers hear of.
  fInDelete = true;
  // The view lets go of the model first, because its indexes point into the nodes that the next
  // line clears.
  setModel(nullptr);
  fModel->ClearNodes();
}

// The ordinary colours are the same in both palette groups; only the highlight differs, so a
// selection looks different while its window is inactive.
void TVirtualKerningFeatureTree::ApplyPalette() {
  QPalette p = palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Base, QtColor(StateBackgroundColor(0)));
    p.setColor(g, QPalette::Text, QtColor(StateTextColor(0)));
  }
  p.setColor(QPalette::Active, QPalette::Highlight, QtColor(StateBackgroundColor(1)));
  p.setColor(QPalette::Active, QPalette::HighlightedText, QtColor(StateTextColor(1)));
  p.setColor(QPalette::Inactive, QPalette::Highlight, QtColor(StateBackgroundColor(2)));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, QtColor(StateTextColor(2)));
  setPalette(p);
}

// Repaints all rows after the base class has taken the event, so that the highlight is drawn for
// the new focus state; losing the focus is handled the same way.
void TVirtualKerningFeatureTree::focusInEvent(QFocusEvent* aEvent) {
  QTreeView::focusInEvent(aEvent);
  viewport()->update();
}

void TVirtualKerningFeatureTree::focusOutEvent(QFocusEvent* aEvent) {
  QTreeView::focusOutEvent(aEvent);
  viewport()->update();
}

// ---------------------------------------------------------------- building

TFeatureTreeNode* TVirtualKerningFeatureTree::AddNode(TFeatureTreeNode* aParent, TAbstractNodeData* aData,
                                                      bool aOwnsData, bool aExpanded) {
  return fModel->AddNode(aParent, aData, aOwnsData, aExpanded);
}

// During a rebuild the old nodes are gone and the current index says nothing, so the answer is the
// focus chosen so far, null until one is chosen.
TFeatureTreeNode* TVirtualKerningFeatureTree::FocusedNode() const {
  if (fBuilding) return fPendingFocus;
  return fModel->NodeOf(currentIndex());
}

// Switches the tree to aFeatureSet, or refreshes it if it is the same one. A null set is allowed
// and leaves an empty tree, as the views are then not asked to build.
void TVirtualKerningFeatureTree::Rebuild(TOpenTypeFeatureSet* aFeatureSet, bool aStoreStates, bool aScrollIntoView) {
  fFeatureSet = aFeatureSet;
  RebuildWith({}, aStoreStates, aScrollIntoView);
}

// The frame of the structural edits. aEdit runs after the old nodes are cleared and before new
// ones are built, so it can free scripts, features or lookups while no node refers to them. For
// the same reason it must not use nodes or indexes; callers pick out the data objects beforehand,
// as DoDelete does. An empty aEdit only builds the nodes again.
void TVirtualKerningFeatureTree::RebuildWith(const std::function<void()>& aEdit, bool aStoreStates,
                                             bool aScrollIntoView) {
  fViews.ResetNodeStates();
  // Has to come before ClearNodes, after which there are no nodes left to take states from.
  fViews.StoreNodeStates(aStoreStates);
  // Noted now, because the scroll position would not survive the change of all rows.
  const int offsetY = verticalScrollBar()->value();
  setUpdatesEnabled(false);
  // From here to the end of the build currentChanged reports nothing and FocusedNode answers with
  // fPendingFocus.
  fBuilding = true;
  fPendingFocus = nullptr;
  fModel->BeginRebuild();
  fModel->ClearNodes();
  for (int i = 0; i < fViews.Count(); ++i) fViews.Get(i)->ForgetNodes();
  try {
    if (aEdit) aEdit();
  } catch (...) {
    // The nodes are built again from what the edit left.
    if (fFeatureSet)
      for (int i = 0; i < fViews.Count(); ++i) fViews.Get(i)->Rebuild(this, fFeatureSet, nullptr);
    // A failed edit must close the rebuild too. Without these steps the widget would stay switched
    // off for painting and currentChanged would stay silent after the exception has passed on.
    fModel->SortAndNumber(fModel->Root());
    fModel->EndRebuild();
    fBuilding = false;
    setUpdatesEnabled(true);
    throw;
  }
  if (fFeatureSet)
    for (int i = 0; i < fViews.Count(); ++i) fViews.Get(i)->Rebuild(this, fFeatureSet, nullptr);
  // Sorting and numbering come before EndRebuild, so that the view meets only final rows when it
  // asks again.
  fModel->SortAndNumber(fModel->Root());
  fModel->EndRebuild();
  fBuilding = false;
  // Comes before the focus and the scroll position, since both depend on which rows are visible.
  ApplyExpansion(fModel->Root());
  TFeatureTreeNode* focus = fPendingFocus;
  fPendingFocus = nullptr;
  // fBuilding is false by now, so the owner hears of a new focus. If the focus returns to the
  // lookup that was active before, currentChanged finds fActiveLookup equal and OnLookupChange
  // does not fire.
  if (focus) setCurrentIndex(fModel->IndexOf(focus));  // fires the focus-change events
  if (aStoreStates) RestoreNodeStates();
  // Qt lays out rows lazily. Without this the scroll bar could still have its old range and would
  // clamp the offset set next.
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(offsetY);
  // Overrides the restored offset: centring the current row was asked for explicitly.
  if (aScrollIntoView && currentIndex().isValid()) scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
  if (!currentIndex().isValid()) fActiveLookup = nullptr;
  setUpdatesEnabled(true);
  // Comes last, so a handler finds the nodes, the focus and the painting in their final state.
  DoRebuildDone();
}

// Carries the nodes' Expanded flags over to the view. A childless node keeps its flag without
// being opened.
void TVirtualKerningFeatureTree::ApplyExpansion(TFeatureTreeNode& aNode) {
  for (auto& child : aNode.Children) {
    if (child->Expanded && !child->Children.empty()) setExpanded(fModel->IndexOf(child.get()), true);
    ApplyExpansion(*child);
  }
}

void TVirtualKerningFeatureTree::RestoreNodeStates() {
  fViews.RestoreNodeStates();
  const QModelIndex current = currentIndex();
  // The getters of active items read the selection and not the current index, so the two are
  // brought together once the states are restored.
  if (current.isValid()) selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

// Hands the wish to one view, picked by the first argument that is not null in the order script,
// feature, lookup; the variations get it when all three are null. Example: with a feature and a
// lookup but no script, the features view is asked, and aLanguage plays no part.
void TVirtualKerningFeatureTree::SuggestFocus(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage,
                                              TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup,
                                              TOpenTypeFeatureVariation* aVariation) {
  for (int i = 0; i < fViews.Count(); ++i) fViews.Get(i)->ForceFocus();
  if (aScript)
    fScriptLangFeatLookView->SuggestFocus(aScript, aLanguage, aFeature, aLookup);
  else if (aFeature)
    fFeatureView->SuggestFocus(aFeature, aLookup);
  else if (aLookup)
    fLookupView->SuggestFocus(aLookup);
  else
    fVariationsView->SuggestFocus(aVariation);
}

// Tells the owner which lookup, feature or variation became current. At most one of the three is
// set for a node; a script, language or category gives none. Each is compared with its fActive
// field, so moving between two nodes of the same lookup reports nothing.
void TVirtualKerningFeatureTree::currentChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious) {
  QTreeView::currentChanged(aCurrent, aPrevious);
  if (fInDelete || fBuilding) return;
  const TFeatureTreeNode* node = fModel->NodeOf(aCurrent);
  auto* lookupData = node ? node->As<TLookupNodeData>() : nullptr;
  auto* featureData = node ? node->As<TFeatureNodeData>() : nullptr;
  auto* variationData = node ? node->As<TVariationNodeData>() : nullptr;
  TAbstractFeatureSetLookup* lookup = lookupData ? lookupData->fLookup : nullptr;
  TOpenTypeFeature* feature = featureData ? featureData->fFeature : nullptr;
  TOpenTypeFeatureVariation* variation = variationData ? variationData->fVariation : nullptr;
  // The field is set before the callback, so a handler already finds the new value. Going from a
  // feature to a lookup clears fActiveFeature here, and only OnLookupChange fires. Going back,
  // OnLookupChange comes first with null, then OnFeatureChange with the feature.
  if (lookup != fActiveLookup) {
    fActiveLookup = lookup;
    if (lookup) {
      fActiveFeature = nullptr;
      fActiveVariation = nullptr;
    }
    if (OnLookupChange) OnLookupChange(*this, lookup);
  }
  if (feature != fActiveFeature) {
    fActiveFeature = feature;
    if (feature) {
      fActiveLookup = nullptr;
      fActiveVariation = nullptr;
    }
    if (OnFeatureChange) OnFeatureChange(*this, feature);
  }
  if (variation != fActiveVariation) {
    fActiveVariation = variation;
    if (variation) {
      fActiveLookup = nullptr;
      fActiveFeature = nullptr;
    }
    if (OnVariationChange) OnVariationChange(*this, variation);
  }
}

// The row under the pointer is selected first, because the Can tests judge the selected node; a
// click on empty space keeps the selection. OnPopup runs before the menu opens, so the owner can
// still adjust the entries.
void TVirtualKerningFeatureTree::contextMenuEvent(QContextMenuEvent* aEvent) {
  const QModelIndex at = indexAt(viewport()->mapFromGlobal(aEvent->globalPos()));
  if (at.isValid()) {
    setCurrentIndex(at);
    selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
  }
  if (!fPopupMenu) return;
  if (OnPopup) OnPopup();
  fPopupMenu->popup(aEvent->globalPos());
}

// ---------------------------------------------------------------- active items

TFeatureTreeNode* TVirtualKerningFeatureTree::SelectedNode() const {
  // There is no selection model until a model is set. Unless exactly one row is selected the
  // answer is null, and the tests and getters built on this one then find nothing.
  if (!selectionModel()) return nullptr;
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.size() != 1) return nullptr;
  return fModel->NodeOf(rows.first());
}

TAbstractFeatureSetLookup* TVirtualKerningFeatureTree::GetActiveLookup() const {
  const TFeatureTreeNode* node = SelectedNode();
  auto* data = node ? node->As<TLookupNodeData>() : nullptr;
  return data ? data->fLookup : nullptr;
}

// A selected lookup also answers for the feature it hangs under. In the lookups category its
// parent is no feature, and the answer is null.
TOpenTypeFeature* TVirtualKerningFeatureTree::GetActiveFeature() const {
  const TFeatureTreeNode* node = SelectedNode();
  if (!node) return nullptr;
  if (auto* f = node->As<TFeatureNodeData>()) return f->fFeature;
  if (node->Kind() == TFeatureNodeKind::fnkLookup && node->Parent)
    if (auto* f = node->Parent->As<TFeatureNodeData>()) return f->fFeature;
  return nullptr;
}

// Climbs by kind: no step from a language, one from a feature, two from a lookup. In the features
// and lookups categories these steps do not end on a language node, so the answer is null.
TOpenTypeFeatureLanguage* TVirtualKerningFeatureTree::GetActiveLanguage() const {
  const TFeatureTreeNode* node = SelectedNode();
  if (!node) return nullptr;
  const TFeatureTreeNode* at = nullptr;
  switch (node->Kind()) {
    case TFeatureNodeKind::fnkLanguage: at = node; break;
    case TFeatureNodeKind::fnkFeature: at = node->Parent; break;
    case TFeatureNodeKind::fnkLookup: at = node->Parent ? node->Parent->Parent : nullptr; break;
    default: break;
  }
  auto* l = at ? at->As<TLanguageNodeData>() : nullptr;
  return l ? l->fLanguage : nullptr;
}

// Tries the node and up to three nodes above it, which is the way from a lookup by its feature and
// language to the script.
TOpenTypeFeatureScript* TVirtualKerningFeatureTree::GetActiveScript() const {
  const TFeatureTreeNode* node = SelectedNode();
  for (int up = 0; node && up <= 3; ++up, node = node->Parent)
    if (auto* s = node->As<TScriptNodeData>()) return s->fScript;
  return nullptr;
}

TOpenTypeFeatureVariation* TVirtualKerningFeatureTree::GetActiveVariation() const {
  const TFeatureTreeNode* node = SelectedNode();
  auto* v = node ? node->As<TVariationNodeData>() : nullptr;
  return v ? v->fVariation : nullptr;
}

// ---------------------------------------------------------------- Can tests

namespace {
// lkUnknown stands for any node that is not a lookup, null included.
TLookupKind KindOf(const TFeatureTreeNode* aNode) {
  auto* l = aNode ? aNode->As<TLookupNodeData>() : nullptr;
  return l ? l->fLookup->GetLookupKind() : lkUnknown;
}
bool IsLookup(const TFeatureTreeNode* aNode) { return aNode && aNode->Kind() == TFeatureNodeKind::fnkLookup; }
}  // namespace

// A lookup takes no items below it; any other selected node will do, a category included.
bool TVirtualKerningFeatureTree::CanAddItem() const {
  const TFeatureTreeNode* node = SelectedNode();
  return node && !IsLookup(node);
}

// A category node has its view as its data, so comparing the pointers tells one category from
// another. The two tests below work the same way.
bool TVirtualKerningFeatureTree::CanAddUnlinkedFeature() const {
  const TFeatureTreeNode* node = SelectedNode();
  return node && node->Data == fFeatureView;
}

bool TVirtualKerningFeatureTree::CanAddUnlinkedLookup() const {
  const TFeatureTreeNode* node = SelectedNode();
  return node && node->Data == fLookupView;
}

bool TVirtualKerningFeatureTree::CanAddVariation() const {
  const TFeatureTreeNode* node = SelectedNode();
  return node && node->Data == fVariationsView;
}

bool TVirtualKerningFeatureTree::CanAutoClass() const {
  const TFeatureTreeNode* node = SelectedNode();
  return IsLookup(node) && IsOneOf(KindOf(node), {1, 2, 3, 4, 11});
}

bool TVirtualKerningFeatureTree::CanAutoKern() const {
  const TFeatureTreeNode* node = SelectedNode();
  return IsLookup(node) && KindOf(node) == lkGPOSPairAdjustment;
}

bool TVirtualKerningFeatureTree::CanBreakClass() const {
  const TFeatureTreeNode* node = SelectedNode();
  return IsLookup(node) && IsOneOf(KindOf(node), {1, 2, 3, 4, 6, 7, 11, 12, 13, 14});
}

bool TVirtualKerningFeatureTree::CanChangeTag() const {
  const TFeatureTreeNode* node = SelectedNode();
  if (!node) return false;
  const TFeatureNodeKind k = node->Kind();
  return k == TFeatureNodeKind::fnkScript || k == TFeatureNodeKind::fnkLanguage || k == TFeatureNodeKind::fnkFeature;
}

bool TVirtualKerningFeatureTree::CanClearLookup() const { return IsLookup(SelectedNode()); }

// The categories are fixed parts of the tree, so they alone cannot be deleted.
bool TVirtualKerningFeatureTree::CanDelete() const {
  const TFeatureTreeNode* node = SelectedNode();
  return node && node->Kind() != TFeatureNodeKind::fnkCategory;
}

// Only lookups and variations have an order of their own; features are sorted by their text. Row 0
// has nothing above it.
bool TVirtualKerningFeatureTree::CanMoveUp() const {
  const TFeatureTreeNode* node = SelectedNode();
  if (!node || (node->Kind() != TFeatureNodeKind::fnkLookup && node->Kind() != TFeatureNodeKind::fnkVariation))
    return false;
  return node->Row > 0;
}

bool TVirtualKerningFeatureTree::CanMoveDown() const {
  const TFeatureTreeNode* node = SelectedNode();
  if (!node || (node->Kind() != TFeatureNodeKind::fnkLookup && node->Kind() != TFeatureNodeKind::fnkVariation))
    return false;
  // With three siblings rows 0 and 1 can move down, row 2 cannot.
  return node->Parent && node->Row + 1 < static_cast<int>(node->Parent->Children.size());
}

bool TVirtualKerningFeatureTree::CanOpenInCodeEditor() const {
  const TAbstractFeatureSetLookup* lookup = GetActiveLookup();
  return lookup && lookup->SubTables().Count() > 0;
}

// On a feature node only ornm qualifies. On a lookup the tag of the feature above must be listed
// and the lookup's kind must suit it: single adjustment for cpsp, cursive for curs, single
// substitution for the rest. A kern lookup fails on its tag, and a lookup in the lookups category
// has no feature and fails at once.
bool TVirtualKerningFeatureTree::CanRebuildLookup() const {
  const TOpenTypeFeature* feature = GetActiveFeature();
  if (!feature) return false;
  // Cannot be null here, since GetActiveFeature has already found a feature through the same node.
  const TFeatureTreeNode* node = SelectedNode();
  const uint32_t tag = feature->Tag().Signature;
  if (node->Kind() == TFeatureNodeKind::fnkFeature) return tag == MakeOTTag("ornm");
  if (!IsLookup(node)) return false;
  static const char* const kTags[] = {"c2sc", "smcp", "c2pc", "pcap", "subs", "sups", "sinf", "case",
                                      "dnom", "numr", "nalt", "curs", "cpsp", "init", "medi", "fina"};
  bool known = false;
  for (const char* t : kTags) known = known || tag == MakeOTTag(t);
  if (!known) return false;
  const TLookupKind kind = KindOf(node);
  if (tag == MakeOTTag("cpsp")) return kind == lkGPOSSingleAdjustment;
  if (tag == MakeOTTag("curs")) return kind == lkGPOSCursive;
  return kind == lkGSUBSingle;
}

bool TVirtualKerningFeatureTree::CanRename() const { return GetActiveLookup() || GetActiveFeature(); }

// Goes by the whole feature set and not by the selection.
bool TVirtualKerningFeatureTree::CanAutoName() const {
  return fFeatureSet && (fFeatureSet->Features().Count() > 0 || fFeatureSet->Lookups().Count() > 0);
}

// ---------------------------------------------------------------- selection

void TVirtualKerningFeatureTree::ForEachNode(const std::function<bool(TFeatureTreeNode*)>& aVisit) {
  // Visits depth first, each parent before its children, collapsed branches included. False from
  // aVisit ends the whole walk and not just one branch, because every level passes it up. aVisit
  // must not rebuild the tree, as the loops still run over Children.
  std::function<bool(TFeatureTreeNode&)> walk = [&](TFeatureTreeNode& aNode) {
    for (auto& child : aNode.Children) {
      if (!aVisit(child.get())) return false;
      if (!walk(*child)) return false;
    }
    return true;
  };
  walk(fModel->Root());
}

// Opens the ancestors, makes the node current, which may call the owner's handlers, and selects it
// for the getters. The climb stops below the hidden root, which has no index. aNode must not be
// null.
void TVirtualKerningFeatureTree::FocusAndSelect(TFeatureTreeNode* aNode) {
  const QModelIndex index = fModel->IndexOf(aNode);
  for (const TFeatureTreeNode* p = aNode->Parent; p && p != &fModel->Root(); p = p->Parent)
    setExpanded(fModel->IndexOf(p), true);
  setCurrentIndex(index);
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index, QAbstractItemView::PositionAtCenter);
}

namespace {
const TScriptNodeData* ScriptAt(const TFeatureTreeNode* aNode) {
  return aNode ? aNode->As<TScriptNodeData>() : nullptr;
}
const TLanguageNodeData* LanguageAt(const TFeatureTreeNode* aNode) {
  return aNode ? aNode->As<TLanguageNodeData>() : nullptr;
}
// Needs both tags, because the same language tag can occur under several scripts. Any node that is
// not a language below a script gives false.
bool LanguageMatches(const TFeatureTreeNode* aLanguageNode, uint32_t aScript, uint32_t aLanguage) {
  const TLanguageNodeData* l = LanguageAt(aLanguageNode);
  const TScriptNodeData* s = l ? ScriptAt(aLanguageNode->Parent) : nullptr;
  return s && l->fLanguage->Tag().Signature == aLanguage && s->fScript->Tag().Signature == aScript;
}
}  // namespace

// The result is true whether or not the language was found; if it was not, the focus stays where
// it was.
bool TVirtualKerningFeatureTree::SetActiveLanguage(uint32_t aScript, uint32_t aLanguage) {
  ForEachNode([&](TFeatureTreeNode* n) {
    if (!LanguageMatches(n, aScript, aLanguage)) return true;
    FocusAndSelect(n);
    return false;
  });
  return true;
}

// Looks for the feature below the given language first, since one feature can be shown under
// several. If it is not there, its node in the features category takes the focus.
bool TVirtualKerningFeatureTree::SetActiveFeature(uint32_t aScript, uint32_t aLanguage, TOpenTypeFeature* aFeature) {
  bool found = false;
  ForEachNode([&](TFeatureTreeNode* n) {
    auto* f = n->As<TFeatureNodeData>();
    if (!f || f->fFeature != aFeature || !LanguageMatches(n->Parent, aScript, aLanguage)) return true;
    FocusAndSelect(n);
    found = true;
    return false;
  });
  if (!found) SetActiveFeatureInFeaturesCategory(aFeature);
  return true;
}

bool TVirtualKerningFeatureTree::SetActiveFeatureInFeaturesCategory(TOpenTypeFeature* aFeature) {
  ForEachNode([&](TFeatureTreeNode* n) {
    auto* f = n->As<TFeatureNodeData>();
    // The test of the parent skips the nodes that show the same feature below a language.
    if (!f || f->fFeature != aFeature || !n->Parent || n->Parent->Data != fFeatureView) return true;
    FocusAndSelect(n);
    return false;
  });
  return true;
}

bool TVirtualKerningFeatureTree::SetActiveLookup(uint32_t aScript, uint32_t aLanguage, TOpenTypeFeature* aFeature,
                                                 TAbstractFeatureSetLookup* aLookup) {
  bool found = false;
  // Without a feature there is no such place to look for, and the lookups category is searched
  // straight away. Otherwise the lookup, its feature, the language and the script must all fit.
  if (aFeature)
    ForEachNode([&](TFeatureTreeNode* n) {
      auto* l = n->As<TLookupNodeData>();
      if (!l || l->fLookup != aLookup || !n->Parent) return true;
      auto* f = n->Parent->As<TFeatureNodeData>();
      if (!f || f->fFeature != aFeature || !LanguageMatches(n->Parent->Parent, aScript, aLanguage)) return true;
      FocusAndSelect(n);
      found = true;
      return false;
    });
  if (!found) SetActiveLookupInLookupsCategory(aLookup);
  return true;
}

bool TVirtualKerningFeatureTree::SetActiveLookupInLookupsCategory(TAbstractFeatureSetLookup* aLookup) {
  ForEachNode([&](TFeatureTreeNode* n) {
    auto* l = n->As<TLookupNodeData>();
    // A lookup shown below a feature has a feature as its parent, so only the node directly below
    // a category matches.
    if (!l || l->fLookup != aLookup || !n->Parent || n->Parent->Kind() != TFeatureNodeKind::fnkCategory) return true;
    FocusAndSelect(n);
    return false;
  });
  return true;
}

bool TVirtualKerningFeatureTree::SetActiveVariation(TOpenTypeFeatureVariation* aVariation) {
  if (!aVariation) return true;
  ForEachNode([&](TFeatureTreeNode* n) {
    auto* v = n->As<TVariationNodeData>();
    if (!v || v->fVariation != aVariation) return true;
    FocusAndSelect(n);
    return false;
  });
  return true;
}

void TVirtualKerningFeatureTree::SelectFirstLookup() {
  // The visible nodes from the top: children of collapsed nodes are skipped.
  std::function<TFeatureTreeNode*(TFeatureTreeNode&)> first = [&](TFeatureTreeNode& aNode) -> TFeatureTreeNode* {
    for (auto& child : aNode.Children) {
      if (child->Kind() == TFeatureNodeKind::fnkLookup) return child.get();
      if (isExpanded(fModel->IndexOf(child.get())))
        if (TFeatureTreeNode* found = first(*child)) return found;
    }
    return nullptr;
  };
  // If no lookup is visible, focus and selection stay as they are.
  if (TFeatureTreeNode* node = first(fModel->Root())) FocusAndSelect(node);
}

// Searches only the first language of the first script in the first category. aType picks the tag:
// 2 stands for cpsp and selects the first lookup of that feature. Any other number, a missing
// feature or one without lookups clears the focus and the selection.
void TVirtualKerningFeatureTree::ForceSelection(int aType) {
  static const char* const kTags[] = {"", "kern", "cpsp", "mark", "case"};
  TFeatureTreeNode* target = nullptr;
  auto& root = fModel->Root();
  if (aType >= 1 && aType <= 4 && !root.Children.empty()) {
    TFeatureTreeNode* scripts = root.Children[0].get();
    if (!scripts->Children.empty() && !scripts->Children[0]->Children.empty()) {
      TFeatureTreeNode* language = scripts->Children[0]->Children[0].get();
      for (auto& featureNode : language->Children) {
        auto* f = featureNode->As<TFeatureNodeData>();
        if (f && f->fFeature->Tag().Signature == MakeOTTag(kTags[aType])) {
          if (!featureNode->Children.empty()) target = featureNode->Children[0].get();
          break;
        }
      }
    }
  }
  if (target) {
    FocusAndSelect(target);
  } else {
    setCurrentIndex(QModelIndex());
    clearSelection();
  }
  viewport()->update();
}

// Joins the texts from the category down to the node, with the separator after each one, the last
// included: a node B below A gives "A -#- B -#- ". Being made of texts, a path still fits after a
// rebuild, but not after a node on it is renamed.
std::string TVirtualKerningFeatureTree::PathByNode(const TFeatureTreeNode* aNode) const {
  std::vector<const TFeatureTreeNode*> chain;
  for (const TFeatureTreeNode* n = aNode; n && n != &fModel->Root(); n = n->Parent) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (*it)->Text + " -#- ";
  return path;
}

// Keeps the selection as a path and not as a node, because a rebuild before RestoreState destroys
// the nodes. Without a selection the path is empty.
void TVirtualKerningFeatureTree::StoreState() {
  fStoredStateOffsetY = verticalScrollBar()->value();
  const QModelIndexList rows = selectionModel()->selectedRows();
  fStoredStatePath = rows.isEmpty() ? std::string() : PathByNode(fModel->NodeOf(rows.first()));
}

void TVirtualKerningFeatureTree::RestoreState() {
  SetSelectedPath(fStoredStatePath);
  // Comes after the selection, because FocusAndSelect scrolls the node to the centre.
  verticalScrollBar()->setValue(fStoredStateOffsetY);
}

// The walk runs to the end, so of several nodes with the same path the last one wins. An empty
// path matches none, as each node's path holds at least one separator; the owner is then told that
// no lookup is active.
void TVirtualKerningFeatureTree::SetSelectedPath(const std::string& aPath) {
  TFeatureTreeNode* found = nullptr;
  ForEachNode([&](TFeatureTreeNode* n) {
    if (PathByNode(n) == aPath) found = n;
    return true;
  });
  if (found) {
    FocusAndSelect(found);
  } else {
    fActiveLookup = nullptr;
    if (OnLookupChange) OnLookupChange(*this, nullptr);
  }
}

// Exchanges the lookup in the present nodes, without a rebuild. The walk goes on after a match,
// because a lookup can be shown below several features. Text and icon are copies and are therefore
// fetched again. OnLookupChange is not called, though fActiveLookup changes.
void TVirtualKerningFeatureTree::ReplaceLookup(TAbstractFeatureSetLookup* aLookupOld,
                                               TAbstractFeatureSetLookup* aLookupNew) {
  ForEachNode([&](TFeatureTreeNode* n) {
    if (auto* l = n->As<TLookupNodeData>(); l && l->fLookup == aLookupOld) {
      l->ReplaceLookup(aLookupNew);
      n->Text = l->GetDisplayName();
      n->Icon = l->GetIcon();
    }
    return true;
  });
  if (fActiveLookup == aLookupOld) fActiveLookup = aLookupNew;
  viewport()->update();
}

// ---------------------------------------------------------------- edits

TFeatureTreeNode* TVirtualKerningFeatureTree::NeighbourOf(TFeatureTreeNode* aNode) const {
  // Finds the node that takes over the focus: the one before, else the one after, else the parent.
  // Of three rows, removing row 1 gives row 0 and removing row 0 gives row 1; an only child gives
  // its parent. The hidden root is not offered, so the result can be null.
  TFeatureTreeNode* parent = aNode->Parent;
  if (!parent) return nullptr;
  if (aNode->Row > 0) return parent->Children[static_cast<size_t>(aNode->Row - 1)].get();
  if (aNode->Row + 1 < static_cast<int>(parent->Children.size()))
    return parent->Children[static_cast<size_t>(aNode->Row + 1)].get();
  return parent == &fModel->Root() ? nullptr : parent;
}

// Asks first and puts the answer into a function that captures the data objects, because the node
// is gone by the time it runs. A refused question leaves the function empty, and nothing changes.
void TVirtualKerningFeatureTree::DoDelete() {
  TFeatureTreeNode* node = SelectedNode();
  if (!node || !fFeatureSet) return;
  std::function<void()> edit;
  switch (node->Kind()) {
    case TFeatureNodeKind::fnkScript: {
      TOpenTypeFeatureScript* script = node->As<TScriptNodeData>()->fScript;
      if (ConfirmDeleteScript()) edit = [this, script] { fFeatureSet->DeleteScript(script); };
      break;
    }
    case TFeatureNodeKind::fnkLanguage: {
      TOpenTypeFeatureLanguage* language = node->As<TLanguageNodeData>()->fLanguage;
      if (ConfirmDeleteLanguage()) edit = [this, language] { fFeatureSet->DeleteLanguage(language); };
      break;
    }
    case TFeatureNodeKind::fnkVariation: {
      TOpenTypeFeatureVariation* variation = node->As<TVariationNodeData>()->fVariation;
      if (ConfirmDeleteVariation()) edit = [this, variation] { fFeatureSet->DeleteVariation(variation); };
      break;
    }
    case TFeatureNodeKind::fnkFeature: {
      auto* data = node->As<TFeatureNodeData>();
      TOpenTypeFeature* feature = data->fFeature;
      TOpenTypeFeatureLanguage* language = data->fLanguage;
      switch (AskDelete(false, language == nullptr)) {
        case 0:
          // Takes the feature out of this language only. Below the features category there is no
          // language, so the answer 0 does nothing there; for a lookup without a feature the same
          // holds further down.
          if (language) edit = [language, feature] { language->RemoveFeature(feature); };
          break;
        case 1: edit = [this, feature] { fFeatureSet->RemoveFeature(feature); }; break;
        case 2: edit = [this, feature] { fFeatureSet->DeleteFeature(feature); }; break;
        default: break;
      }
      break;
    }
    case TFeatureNodeKind::fnkLookup: {
      auto* data = node->As<TLookupNodeData>();
      TAbstractFeatureSetLookup* lookup = data->fLookup;
      TOpenTypeFeature* feature = data->fFeature;
      switch (AskDelete(true, feature == nullptr)) {
        case 0:
          if (feature) edit = [feature, lookup] { feature->RemoveLookup(lookup); };
          break;
        case 1: edit = [this, lookup] { fFeatureSet->RemoveLookup(lookup); }; break;
        case 2: edit = [this, lookup] { fFeatureSet->DeleteLookup(lookup); }; break;
        default: break;
      }
      break;
    }
    default:
      return;
  }
  if (!edit) return;
  // The focus moves first, silently; the states are stored and the nodes
  // emptied before the item is freed.
  fInDelete = true;
  node->Data->fIgnore = true;
  if (TFeatureTreeNode* target = NeighbourOf(node)) setCurrentIndex(fModel->IndexOf(target));
  fInDelete = false;
  RebuildWith(
      [this, &edit] {
        // Runs while no node exists. The counters are updated here as well, so that the new nodes
        // are built from the counts after the deletion.
        edit();
        fFeatureSet->UpdateReferenceCounters();
      },
      true, false);
  fFeatureSet->UpdateReferenceCounters();
  DoOpenTypeDataChange();
}

// aDelta counts rows, with negative values moving up. A step beyond the first or last sibling is
// ignored, and so are nodes other than lookups and variations.
void TVirtualKerningFeatureTree::DoMove(int aDelta) {
  TFeatureTreeNode* node = SelectedNode();
  if (!node || !fFeatureSet || !node->Parent) return;
  const int target = node->Row + aDelta;
  if (target < 0 || target >= static_cast<int>(node->Parent->Children.size())) return;
  TFeatureTreeNode* sibling = node->Parent->Children[static_cast<size_t>(target)].get();
  std::function<void()> edit;
  if (auto* l = node->As<TLookupNodeData>()) {
    auto& lookups = fFeatureSet->Lookups();
    if (l->fFeature) {
      auto* other = sibling->As<TLookupNodeData>();
      if (!l->fLookup || !other) return;
      // The order within a feature follows the set's common lookup list, so the move takes place
      // there, to the sibling's position. If a feature shows the lookups at positions 2 and 7,
      // moving the second one up calls Move(7, 2), although it climbs a single row.
      const int from = lookups.IndexOf(l->fLookup), to = lookups.IndexOf(other->fLookup);
      if (from < 0 || to < 0) return;
      edit = [this, from, to] {
        fFeatureSet->Lookups().Move(from, to);
        fFeatureSet->ForceFeatureLookupOrder();
      };
    } else {
      // Outside a feature the step is taken in the common list itself, and its bounds are checked
      // once more. The features are then brought into line with the new order.
      const int from = lookups.IndexOf(l->fLookup);
      if (from < 0 || from + aDelta < 0 || from + aDelta >= lookups.Count()) return;
      edit = [this, from, aDelta] {
        fFeatureSet->Lookups().Move(from, from + aDelta);
        fFeatureSet->ForceFeatureLookupOrder();
      };
    }
  } else if (auto* v = node->As<TVariationNodeData>()) {
    auto& variations = fFeatureSet->Variations();
    const int from = variations.IndexOf(v->fVariation);
    if (from < 0 || from + aDelta < 0 || from + aDelta >= variations.Count()) return;
    edit = [this, from, aDelta] { fFeatureSet->Variations().Move(from, from + aDelta); };
  } else {
    return;
  }
  RebuildWith(edit, true, false);
  DoOpenTypeDataChange();
}

void TVirtualKerningFeatureTree::DoDuplicateLookup() {
  TAbstractFeatureSetLookup* lookup = GetActiveLookup();
  if (!lookup || !fFeatureSet) return;
  TOpenTypeFeature* feature = GetActiveFeature();
  TOpenTypeFeatureScript* script = GetActiveScript();
  TOpenTypeFeatureLanguage* language = GetActiveLanguage();
  // Script and language are noted as tags, the form in which SetActiveLookup finds them among the
  // rebuilt nodes.
  const uint32_t scriptTag = script ? script->Tag().Signature : 0;
  const uint32_t languageTag = language ? language->Tag().Signature : 0;
  TAbstractFeatureSetLookup* clone = nullptr;
  RebuildWith(
      [&] {
        clone = fFeatureSet->CloneLookup(lookup);
        // A copy made below a feature is linked to that feature as well; one made in the lookups
        // category stays unlinked.
        if (feature) {
          feature->Lookups().Add(clone);
          fFeatureSet->ForceFeatureLookupOrder();
        }
        fFeatureSet->UpdateReferenceCounters();
      },
      true, false);
  // The way through script, language and feature exists only if the original stood there. A copy
  // made below the features category is linked to its feature, but selected in the lookups
  // category.
  if (script && language)
    SetActiveLookup(scriptTag, languageTag, feature, clone);
  else
    SetActiveLookupInLookupsCategory(clone);
  DoOpenTypeDataChange();
}

void TVirtualKerningFeatureTree::DoCleanup() {
  if (!fFeatureSet) return;
  TFeatureTreeNode* node = SelectedNode();
  // The focus leaves a lookup without references before CleanUp runs, so that it is not left on an
  // item that may vanish.
  if (fActiveLookup && node && IsLookup(node) && fActiveLookup->RefCount() == 0)
    if (TFeatureTreeNode* target = NeighbourOf(node)) setCurrentIndex(fModel->IndexOf(target));
  RebuildWith([this] { fFeatureSet->CleanUp(); }, true, true);
  // With nothing current after the cleanup, the owner is told so and stops showing the former
  // lookup.
  if (!currentIndex().isValid()) {
    fActiveLookup = nullptr;
    if (OnLookupChange) OnLookupChange(*this, nullptr);
  }
  DoOpenTypeDataChange();
}

// Works on the whole feature set and not on the selected lookup; the same holds for
// DoBreakClassAll.
void TVirtualKerningFeatureTree::DoAutoClassAll() {
  if (!fFeatureSet) return;
  RebuildWith([this] { fFeatureSet->AutoClass(); }, true, false);
  DoOpenTypeDataChange();
}

void TVirtualKerningFeatureTree::DoBreakClassAll() {
  if (!fFeatureSet) return;
  RebuildWith([this] { fFeatureSet->BreakReferencedClasses(); }, true, false);
  DoOpenTypeDataChange();
}

// Treats the node and everything below it, skipping childless nodes. The view's signals carry each
// change into the Expanded flags, so it lasts through a rebuild.
void TVirtualKerningFeatureTree::SetExpandedRecursive(TFeatureTreeNode& aNode, bool aExpanded) {
  if (!aNode.Children.empty()) setExpanded(fModel->IndexOf(&aNode), aExpanded);
  for (auto& child : aNode.Children) SetExpandedRecursive(*child, aExpanded);
}

void TVirtualKerningFeatureTree::DoExpand() {
  if (TFeatureTreeNode* node = SelectedNode()) SetExpandedRecursive(*node, true);
}

void TVirtualKerningFeatureTree::DoCollapse() {
  if (TFeatureTreeNode* node = SelectedNode()) SetExpandedRecursive(*node, false);
}

// A move takes the lookup from the source's feature to the target's; a copy adds it to the
// target's feature and leaves the source alone. Dropped on a node that is neither feature nor
// lookup, a move only undoes the link to the old feature, and a copy links nothing. All data
// pointers are picked out before RebuildWith clears the nodes.
void TVirtualKerningFeatureTree::DoDrop(TFeatureTreeNode* aSource, TFeatureTreeNode* aTarget, bool aCopy) {
  if (!aSource || !aTarget || !fFeatureSet) return;
  auto* source = aSource->As<TLookupNodeData>();
  if (!source) return;
  TAbstractFeatureSetLookup* lookup = source->fLookup;
  auto* sourceFeatureData = aSource->Parent ? aSource->Parent->As<TFeatureNodeData>() : nullptr;
  TOpenTypeFeature* sourceFeature = sourceFeatureData ? sourceFeatureData->fFeature : nullptr;
  TAbstractFeatureSetLookup* targetLookup = nullptr;
  TFeatureTreeNode* target = aTarget;
  // A drop on a lookup means two things: its parent is the receiving feature, and the lookup marks
  // the place in the order.
  if (auto* l = aTarget->As<TLookupNodeData>()) {
    targetLookup = l->fLookup;
    target = aTarget->Parent;
  }
  auto* targetFeatureData = target ? target->As<TFeatureNodeData>() : nullptr;
  TOpenTypeFeature* targetFeature = targetFeatureData ? targetFeatureData->fFeature : nullptr;
  RebuildWith(
      [&] {
        if (aCopy) {
          if (targetFeature) targetFeature->Lookups().AddUnique(lookup);
        } else {
          // Within one feature only the order changes. AddUnique keeps a lookup that the target
          // already has from being listed twice.
          if (sourceFeature != targetFeature) {
            if (sourceFeature) sourceFeature->Lookups().Remove(lookup);
            if (targetFeature) targetFeature->Lookups().AddUnique(lookup);
          }
          if (targetLookup) {
            auto& lookups = fFeatureSet->Lookups();
            const int from = lookups.IndexOf(lookup), to = lookups.IndexOf(targetLookup);
            // Takes the target's position in the common list: a lookup from position 5 dropped on
            // the one at position 1 calls Move(5, 1). A lookup dropped on itself stays put.
            if (from >= 0 && to >= 0 && from != to) lookups.Move(from, to);
          }
        }
        fFeatureSet->ForceFeatureLookupOrder();
        fFeatureSet->UpdateReferenceCounters();
      },
      true, false);
  DoOpenTypeDataChange();
}

// ---------------------------------------------------------------- requests

void TVirtualKerningFeatureTree::DoAutoKern() {
  // This request and the ones below leave the work to the owner; without a handler nothing
  // happens. The active lookup is passed on unchecked, so a handler has to expect null.
  if (OnDoAutokern) OnDoAutokern(GetActiveLookup());
}
void TVirtualKerningFeatureTree::DoAutoClass() {
  if (OnDoAutoClass) OnDoAutoClass(GetActiveLookup());
}
void TVirtualKerningFeatureTree::DoBreakClasses() {
  if (OnDoBreakClasses) OnDoBreakClasses(GetActiveLookup());
}
void TVirtualKerningFeatureTree::DoClearLookup() {
  if (OnDoClearLookup) OnDoClearLookup(GetActiveLookup());
}
void TVirtualKerningFeatureTree::DoOpenInCodeEditor() {
  if (OnDoOpenInCodeEditor) OnDoOpenInCodeEditor(GetActiveLookup());
}
void TVirtualKerningFeatureTree::DoTrim() {
  if (fOnDoTrim) fOnDoTrim(GetActiveLookup());
}
void TVirtualKerningFeatureTree::DoRebuildLookup() {
  // Passes the feature as well, because a rebuild goes by its tag; for an ornm feature node the
  // lookup is null.
  if (OnDoRebuildLookup) OnDoRebuildLookup(GetActiveFeature(), GetActiveLookup());
}
void TVirtualKerningFeatureTree::DoGenerateAndUpdate() {
  if (OnDoGenerateAndUpdate) OnDoGenerateAndUpdate(*this);
}
void TVirtualKerningFeatureTree::DoOpenTypeDataChange() {
  // The edits call this after RebuildWith has returned, so a handler meets the finished tree. An
  // edit that throws does not get here.
  if (OnOpenTypeDataChange) OnOpenTypeDataChange(*this);
}
void TVirtualKerningFeatureTree::DoRebuildDone() {
  if (OnRebuildDone) OnRebuildDone(*this);
}

}  // namespace vc
