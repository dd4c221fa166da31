#pragma once
// The feature-set tree on the left of the OpenType designer: a QTreeView
// over TFeatureSetTreeModel, showing one feature set in four categories
// (Scripts with their languages, features and lookups; Features; Lookups;
// Variations). It reports which script, language, feature, lookup or
// variation is active, answers what the designer's actions may do at the
// selected node (the Can... tests) and carries out the structural edits
// that need no editing page (delete, move, duplicate, drag and drop,
// clean-up, classes over all lookups). Edits that need the designer are
// handed out through the events.
//
// The tree edits the set it is given in place (the designer gives it its
// working copy) and never owns it. Every edit rebuilds the nodes; the
// views keep expansion and focus across the rebuild. A rebuild only reads
// the set: scripts and languages show by tag, a feature's lookups in
// lookup-list order, features by natural name; the set's own orders are
// changed only by the edits that move, add or duplicate items.
//
// Deleting follows a fixed order so that no row ever shows a freed item:
// the node states are stored and the model is reset and emptied before
// the item is freed, then the nodes are built again.

#include <QAbstractItemModel>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "designer/qt/featuresettree_views.h"
#include "fontdata/color_utils.h"

class QMenu;
class QMimeData;

namespace vc {

class TAppSettings;
class TVirtualKerningFeatureTree;

// The selection state of a node: 0 not selected, 1 selected in the
// focused tree, 2 selected in a tree without the input focus.
TColor StateBackgroundColor(int aState);  // clHighlight, clBtnFace, else clWindow
TColor StateTextColor(int aState);        // clHighlightText, clGrayText, else clWindowText

// The item model: one row per TFeatureTreeNode, one column. Lookup rows
// can be dragged; a drag carries our own MIME type naming the tree and the
// row, and only a drop from the same tree is taken.
class TFeatureSetTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  static constexpr const char* kLookupMimeType = "application/x-vellumcraft-feature-tree-lookup";

  explicit TFeatureSetTreeModel(TVirtualKerningFeatureTree& aTree);

  QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& aIndex) const override;
  int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& aIndexes) const override;
  bool canDropMimeData(const QMimeData* aData, Qt::DropAction aAction, int aRow, int aColumn,
                       const QModelIndex& aParent) const override;
  bool dropMimeData(const QMimeData* aData, Qt::DropAction aAction, int aRow, int aColumn,
                    const QModelIndex& aParent) override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

  TFeatureTreeNode& Root() { return fRoot; }
  TFeatureTreeNode* NodeOf(const QModelIndex& aIndex) const;
  QModelIndex IndexOf(const TFeatureTreeNode* aNode) const;

  // Rebuild brackets: the tree calls these around emptying and refilling.
  void BeginRebuild() { beginResetModel(); }
  void EndRebuild() { endResetModel(); }
  void ClearNodes() { fRoot.Children.clear(); }
  TFeatureTreeNode* AddNode(TFeatureTreeNode* aParent, TAbstractNodeData* aData, bool aOwnsData, bool aExpanded);
  // Sorts sibling feature nodes by display name (natural order) and
  // numbers the rows.
  void SortAndNumber(TFeatureTreeNode& aNode);

private:
  // The node a drop lands on: the node under the pointer.
  TFeatureTreeNode* DropTarget(int aRow, const QModelIndex& aParent) const;
  TFeatureTreeNode* DecodeSource(const QMimeData* aData) const;

  TVirtualKerningFeatureTree& fTree;
  TFeatureTreeNode fRoot;
};

class TVirtualKerningFeatureTree : public QTreeView, public IFeatureTreeNodes {
  Q_OBJECT
public:
  using TNotify = std::function<void(TVirtualKerningFeatureTree&)>;
  using TLookupEvent = std::function<void(TVirtualKerningFeatureTree&, TAbstractFeatureSetLookup*)>;
  using TFeatureEvent = std::function<void(TVirtualKerningFeatureTree&, TOpenTypeFeature*)>;
  using TVariationEvent = std::function<void(TVirtualKerningFeatureTree&, TOpenTypeFeatureVariation*)>;
  using TLookupRequest = std::function<void(TAbstractFeatureSetLookup*)>;
  using TRebuildLookupRequest = std::function<void(TOpenTypeFeature*, TAbstractFeatureSetLookup*)>;
  // How far to delete a feature or lookup (-1 cancel, 0 from here, 1 from
  // all, 2 delete); aNoSingleRef leaves out the first choice.
  using TAskDelete = std::function<int(bool aLookup, bool aNoSingleRef)>;

  // aSettings (may be nullptr) gives the categories' collapsed flags and
  // takes them back on destruction.
  explicit TVirtualKerningFeatureTree(QWidget* aOwner = nullptr, TAppSettings* aSettings = nullptr);
  ~TVirtualKerningFeatureTree() override;

  TFeatureSetTreeModel& Model() { return *fModel; }
  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  TScriptLangFeatLookView& ScriptView() const { return *fScriptLangFeatLookView; }
  TFeatureView& FeaturesView() const { return *fFeatureView; }
  TLookupView& LookupsView() const { return *fLookupView; }
  TVariationsView& VariationsView() const { return *fVariationsView; }
  void SetPopupMenu(QMenu* aMenu) { fPopupMenu = aMenu; }
  // Runs before the popup menu opens (the frame updates its entries).
  std::function<void()> OnPopup;

  // ---- events
  TLookupEvent OnLookupChange;
  TFeatureEvent OnFeatureChange;
  TVariationEvent OnVariationChange;
  TNotify OnOpenTypeDataChange;
  TNotify OnRebuildDone;
  TLookupRequest OnDoAutokern, OnDoAutoClass, OnDoBreakClasses, OnDoClearLookup, OnDoOpenInCodeEditor;
  TRebuildLookupRequest OnDoRebuildLookup;
  TNotify OnDoGenerateAndUpdate;
  TLookupRequest fOnDoTrim;
  // The delete question; the real dialogs unless a caller replaces it.
  TAskDelete AskDelete;

  // ---- building
  void Rebuild(TOpenTypeFeatureSet* aFeatureSet, bool aStoreStates, bool aScrollIntoView);
  void RestoreNodeStates();
  void SuggestFocus(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage, TOpenTypeFeature* aFeature,
                    TAbstractFeatureSetLookup* aLookup, TOpenTypeFeatureVariation* aVariation);

  // ---- active items (nullptr unless exactly one node is selected)
  TAbstractFeatureSetLookup* GetActiveLookup() const;
  TOpenTypeFeature* GetActiveFeature() const;
  TOpenTypeFeatureLanguage* GetActiveLanguage() const;
  TOpenTypeFeatureScript* GetActiveScript() const;
  TOpenTypeFeatureVariation* GetActiveVariation() const;
  // The items the last focus change made active.
  TAbstractFeatureSetLookup* ActiveLookupField() const { return fActiveLookup; }
  TOpenTypeFeature* ActiveFeatureField() const { return fActiveFeature; }
  TOpenTypeFeatureVariation* ActiveVariationField() const { return fActiveVariation; }

  // ---- what the actions may do
  bool CanAddItem() const;
  bool CanAddUnlinkedFeature() const;
  bool CanAddUnlinkedLookup() const;
  bool CanAddVariation() const;
  bool CanAutoClass() const;
  bool CanAutoKern() const;
  bool CanBreakClass() const;
  bool CanChangeTag() const;
  bool CanClearLookup() const;
  bool CanDelete() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  bool CanOpenInCodeEditor() const;
  bool CanRebuildLookup() const;
  bool CanRename() const;
  bool CanAutoName() const;

  // ---- selection
  bool SetActiveLanguage(uint32_t aScript, uint32_t aLanguage);
  bool SetActiveFeature(uint32_t aScript, uint32_t aLanguage, TOpenTypeFeature* aFeature);
  bool SetActiveFeatureInFeaturesCategory(TOpenTypeFeature* aFeature);
  bool SetActiveLookup(uint32_t aScript, uint32_t aLanguage, TOpenTypeFeature* aFeature,
                       TAbstractFeatureSetLookup* aLookup);
  bool SetActiveLookupInLookupsCategory(TAbstractFeatureSetLookup* aLookup);
  bool SetActiveVariation(TOpenTypeFeatureVariation* aVariation);
  void SelectFirstLookup();
  void ForceSelection(int aType);
  void StoreState();
  void RestoreState();
  void SetSelectedPath(const std::string& aPath);
  void ReplaceLookup(TAbstractFeatureSetLookup* aLookupOld, TAbstractFeatureSetLookup* aLookupNew);
  std::string PathByNode(const TFeatureTreeNode* aNode) const;

  // The first selected node when exactly one is selected.
  TFeatureTreeNode* SelectedNode() const;
  // Gives aNode focus and selection, scrolled into view centred.
  void FocusAndSelect(TFeatureTreeNode* aNode);
  // Every node in tree order.
  void ForEachNode(const std::function<bool(TFeatureTreeNode*)>& aVisit);

  // ---- edits
  void DoDelete();
  void DoMoveUp() { DoMove(-1); }
  void DoMoveDown() { DoMove(1); }
  void DoDuplicateLookup();
  void DoCleanup();
  void DoAutoClassAll();
  void DoBreakClassAll();
  void DoExpand();
  void DoCollapse();
  // The drop of the lookup node aSource onto aTarget (copy or move).
  void DoDrop(TFeatureTreeNode* aSource, TFeatureTreeNode* aTarget, bool aCopy);

  void DoAutoKern();
  void DoAutoClass();
  void DoBreakClasses();
  void DoClearLookup();
  void DoOpenInCodeEditor();
  void DoTrim();
  void DoRebuildLookup();
  void DoGenerateAndUpdate();
  void DoOpenTypeDataChange();
  void DoRebuildDone();

  // The number identifying this tree in drag data.
  uint64_t InstanceId() const { return fInstanceId; }

  // IFeatureTreeNodes
  TFeatureTreeNode* AddNode(TFeatureTreeNode* aParent, TAbstractNodeData* aData, bool aOwnsData,
                            bool aExpanded) override;
  TFeatureTreeNode* FocusedNode() const override;
  void SetFocusedNode(TFeatureTreeNode* aNode) override { fPendingFocus = aNode; }

protected:
  void currentChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious) override;
  void contextMenuEvent(QContextMenuEvent* aEvent) override;
  void focusInEvent(QFocusEvent* aEvent) override;
  void focusOutEvent(QFocusEvent* aEvent) override;

private:
  // Stores the states (unless aStored), empties the model, runs aEdit
  // (which may free items: no node is left to show them), builds the
  // nodes again and restores expansion, focus and scroll position.
  void RebuildWith(const std::function<void()>& aEdit, bool aStoreStates, bool aScrollIntoView);
  void DoMove(int aDelta);
  // The previous sibling, else the next, else the parent of aNode.
  TFeatureTreeNode* NeighbourOf(TFeatureTreeNode* aNode) const;
  void ApplyExpansion(TFeatureTreeNode& aNode);
  void SetExpandedRecursive(TFeatureTreeNode& aNode, bool aExpanded);
  void ApplyPalette();

  std::unique_ptr<TFeatureSetTreeModel> fModel;
  TAppSettings* fSettings;
  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TFeatureSetTreeViewList fViews;
  TScriptLangFeatLookView* fScriptLangFeatLookView;
  TFeatureView* fFeatureView;
  TLookupView* fLookupView;
  TVariationsView* fVariationsView;
  TAbstractFeatureSetLookup* fActiveLookup = nullptr;
  TOpenTypeFeature* fActiveFeature = nullptr;
  TOpenTypeFeatureVariation* fActiveVariation = nullptr;
  bool fInDelete = false;
  bool fBuilding = false;
  int fStoredStateOffsetY = 0;
  std::string fStoredStatePath;
  TFeatureTreeNode* fPendingFocus = nullptr;
  QMenu* fPopupMenu = nullptr;
  uint64_t fInstanceId;
};

}  // namespace vc
