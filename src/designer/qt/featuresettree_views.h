#pragma once
// The four categories of the feature-set tree (Scripts, Features, Lookups,
// Variations). Each category is a view: it builds its part of the tree from
// the feature set and keeps, across a rebuild, which of its nodes were
// collapsed or expanded and which one had the focus, so that an edit (which
// rebuilds the whole tree) does not lose the user's place. A view is itself
// the node data of its category node.
//
// Qt-free: views build through IFeatureTreeNodes, which the tree
// implements over its item model, and read nodes as TFeatureTreeNode.
// Building reads the feature set and never changes it: scripts show by
// tag, languages by tag after the default one, a feature's lookups in the
// order of the lookup list.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "designer/qt/featuresettree_nodes.h"
#include "designer/qt/featuresettree_nodestates.h"

namespace vc {

// One node of the feature-set tree. The display name, icon and bold flag
// are read from the node data once, when the node is added, so painting
// never walks the items.
struct TFeatureTreeNode {
  TFeatureTreeNode() = default;
  TFeatureTreeNode(const TFeatureTreeNode&) = delete;
  TFeatureTreeNode& operator=(const TFeatureTreeNode&) = delete;
  ~TFeatureTreeNode();

  TAbstractNodeData* Data = nullptr;
  bool OwnsData = false;
  TFeatureTreeNode* Parent = nullptr;
  std::vector<std::unique_ptr<TFeatureTreeNode>> Children;
  int Row = 0;
  bool Expanded = false;
  std::string Text;
  int Icon = -1;
  bool Bold = false;

  TFeatureNodeKind Kind() const { return Data ? Data->Kind() : TFeatureNodeKind::fnkCategory; }
  // The data when the node shows that kind, else nullptr.
  template <class T>
  T* As() const { return dynamic_cast<T*>(Data); }
};

// What a view builds its nodes through.
class IFeatureTreeNodes {
public:
  virtual ~IFeatureTreeNodes() = default;
  // A new last child of aParent (the invisible root for nullptr), showing
  // aData, which the node frees when aOwnsData.
  virtual TFeatureTreeNode* AddNode(TFeatureTreeNode* aParent, TAbstractNodeData* aData, bool aOwnsData,
                                    bool aExpanded) = 0;
  virtual TFeatureTreeNode* FocusedNode() const = 0;
  // The node that gets the focus when the build ends.
  virtual void SetFocusedNode(TFeatureTreeNode* aNode) = 0;
};

class TFeatureSetTreeView : public TRootCategoryNodeData {
public:
  explicit TFeatureSetTreeView(std::string aCaption, bool aCollapsed);

  bool Collapsed() const { return fCollapsed; }
  void SetCollapsed(bool aCollapsed) { fCollapsed = aCollapsed; }
  TFeatureTreeNode* RootNode() const { return fRootNode; }
  TFeatureTreeNode* ViewNode() const { return fViewNode; }
  IFeatureTreeNodes* TreeView() const { return fTreeView; }
  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  bool ForceFocusSet() const { return fForceFocus; }

  // Builds the category node and its subtree under aNode.
  void Rebuild(IFeatureTreeNodes* aTree, TOpenTypeFeatureSet* aFeatureSet, TFeatureTreeNode* aNode);
  // The kept focus comes from a suggestion until the next build.
  void ForceFocus();
  // Keeps the states of the current nodes (descending only with
  // aRecursive); nothing before the first build.
  void StoreNodeStates(bool aRecursive);
  // Forgets the category node of the last build (its nodes are gone).
  void ForgetNodes() { fViewNode = nullptr; }

  virtual void BuildNodes() = 0;
  virtual void ClearFocus() = 0;
  virtual void ResetNodeStates();
  virtual void RestoreNodeStates() {}
  virtual void StoreNodeState(TFeatureTreeNode* aNode) = 0;

protected:
  // Adds the category node (expanded unless collapsed, focused again when
  // it had the focus).
  void AddCategoryNode();
  // Sets the caption "<caption> (<count>)" and the category node's text.
  void SetCount(int aCount);
  // aFeature's lookups in lookup-list order (a lookup the list lacks
  // first).
  std::vector<TAbstractFeatureSetLookup*> OrderedLookups(const TOpenTypeFeature* aFeature) const;

  TFeatureTreeNode* fRootNode = nullptr;
  IFeatureTreeNodes* fTreeView = nullptr;
  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TFeatureTreeNode* fViewNode = nullptr;
  bool fForceFocus = false;
  bool fCollapsed = false;
  bool fSelfFocus = false;

private:
  std::string fCaption;
  std::unordered_map<const TAbstractFeatureSetLookup*, int32_t> fLookupIndex;
};

class TScriptLangFeatLookView : public TFeatureSetTreeView {
public:
  explicit TScriptLangFeatLookView(bool aCollapsed);
  void BuildNodes() override;
  void ClearFocus() override { fStates.SetFocused(nullptr, nullptr, nullptr, nullptr); }
  void ResetNodeStates() override;
  void StoreNodeState(TFeatureTreeNode* aNode) override;
  void SuggestFocus(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage,
                    TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup);
  const TNodeStateList& States() const { return fStates; }

private:
  TNodeStateList fStates;
};

class TFeatureView : public TFeatureSetTreeView {
public:
  explicit TFeatureView(bool aCollapsed);
  void BuildNodes() override;
  void ClearFocus() override { fStates.SetFocused(nullptr, nullptr, nullptr, nullptr); }
  void ResetNodeStates() override;
  void StoreNodeState(TFeatureTreeNode* aNode) override;
  void SuggestFocus(TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup);

private:
  TNodeStateList fStates;
};

class TLookupView : public TFeatureSetTreeView {
public:
  explicit TLookupView(bool aCollapsed);
  void BuildNodes() override;
  void ClearFocus() override { fFocused = nullptr; }
  void StoreNodeState(TFeatureTreeNode* aNode) override;
  void SuggestFocus(TAbstractFeatureSetLookup* aLookup) { fFocused = aLookup; }

private:
  const TAbstractFeatureSetLookup* fFocused = nullptr;
};

class TVariationsView : public TFeatureSetTreeView {
public:
  explicit TVariationsView(bool aCollapsed);
  void BuildNodes() override;
  void ClearFocus() override { fFocused = nullptr; }
  void StoreNodeState(TFeatureTreeNode* aNode) override;
  void SuggestFocus(TOpenTypeFeatureVariation* aVariation) { fFocused = aVariation; }

private:
  const TOpenTypeFeatureVariation* fFocused = nullptr;
};

// The tree's views, owned, in the order Scripts, Features, Lookups,
// Variations.
class TFeatureSetTreeViewList : public TObjectEx {
public:
  void Add(std::unique_ptr<TFeatureSetTreeView> aView) { fViews.push_back(std::move(aView)); }
  int Count() const { return static_cast<int>(fViews.size()); }
  TFeatureSetTreeView* Get(int aIndex) const { return fViews[static_cast<size_t>(aIndex)].get(); }
  void StoreNodeStates(bool aRecursive);
  void ResetNodeStates();
  void RestoreNodeStates();

private:
  std::vector<std::unique_ptr<TFeatureSetTreeView>> fViews;
};

}  // namespace vc
