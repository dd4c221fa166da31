/*
 * Turns a feature set into the four category subtrees and carries expansion and focus across a
 * rebuild. StoreNodeStates walks the present nodes and records item identities; Rebuild then
 * creates new nodes through IFeatureTreeNodes, and each BuildNodes checks those identities to
 * choose a node's expansion and to name the node to focus. Storing only adds entries, so
 * ResetNodeStates has to run before it, or a node's outdated entry would survive. The views are
 * themselves the data of their category nodes and outlive them.
 */
#include "designer/qt/featuresettree_views.h"

#include <algorithm>
#include <functional>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "runtime/kbl_language_manager.h"

namespace vc {

namespace {

const TSnippetRec FeatureTreeScripts{"FeatureSetTree.Scripts", "Scripts"};
const TSnippetRec FeatureTreeFeatures{"FeatureSetTree.Features", "Features"};
const TSnippetRec FeatureTreeLookups{"FeatureSetTree.Lookups", "Lookups"};
const TSnippetRec FeatureTreeVariations{"FeatureSetTree.Variations", "Variations"};
const TSnippetRec FeatureTreeCount{"FeatureSetTree.CategoryCount", "%s (%d)"};

}  // namespace

// Frees the children while this node's data still exists; left to the member destructor they would
// go after it. Item nodes own their data, whereas a category node's data is the view itself and
// must not be deleted here.
TFeatureTreeNode::~TFeatureTreeNode() {
  Children.clear();
  if (OwnsData) delete Data;
}

// ---------------------------------------------------------------- base view

TFeatureSetTreeView::TFeatureSetTreeView(std::string aCaption, bool aCollapsed)
    : TRootCategoryNodeData(aCaption), fCollapsed(aCollapsed), fCaption(std::move(aCaption)) {}

void TFeatureSetTreeView::Rebuild(IFeatureTreeNodes* aTree, TOpenTypeFeatureSet* aFeatureSet,
                                  TFeatureTreeNode* aNode) {
  fTreeView = aTree;
  fFeatureSet = aFeatureSet;
  fRootNode = aNode;
  // Maps each lookup to its position in the lookup list, so OrderedLookups can sort without
  // searching the list for each lookup. The map is valid only during BuildNodes, as any edit of
  // the list would make the positions stale.
  fLookupIndex.clear();
  if (fFeatureSet) {
    int32_t i = 0;
    for (const TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) fLookupIndex.emplace(lookup, i++);
  }
  BuildNodes();
  fLookupIndex.clear();
  // A forced focus holds for one rebuild; after that, storing records the real focus again.
  fForceFocus = false;
}

// Until the next Rebuild ends, storing no longer records the current focus and resetting no longer
// clears the kept one. A SuggestFocus made after this call therefore survives both; one made
// before it is dropped by ClearFocus.
void TFeatureSetTreeView::ForceFocus() {
  fForceFocus = true;
  ClearFocus();
}

void TFeatureSetTreeView::ResetNodeStates() {
  // Before the first build there is no node to store from again, so the collapsed flag given to
  // the constructor must stay: a view created collapsed is then also built collapsed.
  if (!fViewNode) return;
  fCollapsed = false;
  fSelfFocus = false;
  if (!fForceFocus) ClearFocus();
}

void TFeatureSetTreeView::StoreNodeStates(bool aRecursive) {
  if (!fViewNode || !fTreeView) return;
  fSelfFocus = fTreeView->FocusedNode() == fViewNode && !fForceFocus;
  fCollapsed = !fViewNode->Expanded;
  if (!aRecursive) return;
  std::function<void(TFeatureTreeNode*)> walk = [&](TFeatureTreeNode* aNode) {
    // Entries are compared by address, so one kept for a deleted item could match a new item
    // allocated at the same place.
    if (aNode->Data && aNode->Data->fIgnore) return;
    StoreNodeState(aNode);
    for (auto& child : aNode->Children) walk(child.get());
  };
  // The walk starts at the category node, so each StoreNodeState receives that node too and has to
  // let it pass; fSelfFocus and fCollapsed already describe it.
  walk(fViewNode);
}

void TFeatureSetTreeView::AddCategoryNode() {
  fViewNode = fTreeView->AddNode(fRootNode, this, false, !fCollapsed);
  // The tree keeps only the last node named, so an item node matched later in the build takes the
  // focus over from the category.
  if (fSelfFocus) fTreeView->SetFocusedNode(fViewNode);
}

// Formats from fCaption, not from fName, so counts don't pile up: "Lookups" with 12 gives "Lookups
// (12)". The node already exists when the count is set, hence the second assignment.
void TFeatureSetTreeView::SetCount(int aCount) {
  fName = TranslateSnippetFmt(FeatureTreeCount, {fCaption, aCount});
  if (fViewNode) fViewNode->Text = fName;
}

// Sorts a copy, so the feature keeps its own order. A lookup missing from the list gets -1 and
// comes first: positions 4, none, 1 come out as none, 1, 4.
std::vector<TAbstractFeatureSetLookup*> TFeatureSetTreeView::OrderedLookups(const TOpenTypeFeature* aFeature) const {
  std::vector<TAbstractFeatureSetLookup*> lookups(aFeature->Lookups().begin(), aFeature->Lookups().end());
  auto position = [&](const TAbstractFeatureSetLookup* aLookup) {
    auto it = fLookupIndex.find(aLookup);
    return it == fLookupIndex.end() ? -1 : it->second;
  };
  std::stable_sort(lookups.begin(), lookups.end(),
                   [&](const auto* a, const auto* b) { return position(a) < position(b); });
  return lookups;
}

// ---------------------------------------------------------------- scripts

TScriptLangFeatLookView::TScriptLangFeatLookView(bool aCollapsed)
    : TFeatureSetTreeView(TranslateSnippet(FeatureTreeScripts), aCollapsed) {}

void TScriptLangFeatLookView::ResetNodeStates() {
  if (!fViewNode) return;
  TFeatureSetTreeView::ResetNodeStates();
  // Drops the collapsed entries only; the base call has already decided whether the focus goes or
  // stays.
  fStates.Clear();
}

// Records collapsed nodes, so an item not seen before opens expanded. The entry holds the whole
// path: a feature collapsed under one language stays expanded under another.
void TScriptLangFeatLookView::StoreNodeState(TFeatureTreeNode* aNode) {
  const bool focused = fTreeView->FocusedNode() == aNode;
  if (aNode->Expanded && !focused) return;
  const void* script = nullptr;
  const void* language = nullptr;
  const void* feature = nullptr;
  const void* lookup = nullptr;
  // Fills script and language from the node chain; a null or different node leaves both null.
  auto languageOf = [&](TFeatureTreeNode* aLanguageNode) {
    if (auto* l = aLanguageNode ? aLanguageNode->As<TLanguageNodeData>() : nullptr) {
      language = l->fLanguage;
      // Identities only: the items may already be freed when a deletion
      // rebuilds.
      if (auto* s = aLanguageNode->Parent ? aLanguageNode->Parent->As<TScriptNodeData>() : nullptr)
        script = s->fScript;
    }
  };
  switch (aNode->Kind()) {
    case TFeatureNodeKind::fnkScript:
      script = aNode->As<TScriptNodeData>()->fScript;
      break;
    case TFeatureNodeKind::fnkLanguage:
      languageOf(aNode);
      break;
    case TFeatureNodeKind::fnkFeature:
      languageOf(aNode->Parent);
      feature = aNode->As<TFeatureNodeData>()->fFeature;
      break;
    case TFeatureNodeKind::fnkLookup:
      if (aNode->Parent) {
        languageOf(aNode->Parent->Parent);
        if (auto* f = aNode->Parent->As<TFeatureNodeData>()) feature = f->fFeature;
      }
      lookup = aNode->As<TLookupNodeData>()->fLookup;
      break;
    default:
      return;
  }
  // Lookup nodes have no children and never count as collapsed.
  if (!aNode->Expanded && aNode->Kind() != TFeatureNodeKind::fnkLookup) fStates.Add(script, language, feature);
  if (focused && !fForceFocus) fStates.SetFocused(script, language, feature, lookup);
}

// The match is exact, so null stands for the levels below the wanted node: script and language
// with two nulls focus the language. A feature given without its language matches no node.
void TScriptLangFeatLookView::SuggestFocus(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage,
                                           TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup) {
  fStates.SetFocused(aScript, aLanguage, aFeature, aLookup);
}

void TScriptLangFeatLookView::BuildNodes() {
  AddCategoryNode();
  std::vector<TOpenTypeFeatureScript*> scripts(fFeatureSet->Scripts().begin(), fFeatureSet->Scripts().end());
  std::stable_sort(scripts.begin(), scripts.end(),
                   [](const auto* a, const auto* b) { return a->Tag().Signature < b->Tag().Signature; });
  for (TOpenTypeFeatureScript* script : scripts) {
    TFeatureTreeNode* scriptNode =
        fTreeView->AddNode(fViewNode, new TScriptNodeData(script), true, !fStates.Exists(script, nullptr, nullptr));
    if (fStates.IsFocused(script, nullptr, nullptr, nullptr)) fTreeView->SetFocusedNode(scriptNode);
    std::vector<TOpenTypeFeatureLanguage*> languages(script->Languages().begin(), script->Languages().end());
    std::stable_sort(languages.begin(), languages.end(),
                     [](const auto* a, const auto* b) { return a->Tag().Signature < b->Tag().Signature; });
    // Inserted after the sort so that the default language comes first whatever its tag.
    if (script->DefaultLanguage()) languages.insert(languages.begin(), script->DefaultLanguage());
    for (TOpenTypeFeatureLanguage* language : languages) {
      TFeatureTreeNode* languageNode = fTreeView->AddNode(scriptNode, new TLanguageNodeData(language), true,
                                                          !fStates.Exists(script, language, nullptr));
      if (fStates.IsFocused(script, language, nullptr, nullptr)) fTreeView->SetFocusedNode(languageNode);
      for (TOpenTypeFeature* feature : language->Features()) {
        TFeatureTreeNode* featureNode = fTreeView->AddNode(languageNode, new TFeatureNodeData(language, feature),
                                                           true, !fStates.Exists(script, language, feature));
        if (fStates.IsFocused(script, language, feature, nullptr)) fTreeView->SetFocusedNode(featureNode);
        for (TAbstractFeatureSetLookup* lookup : OrderedLookups(feature)) {
          TFeatureTreeNode* lookupNode =
              fTreeView->AddNode(featureNode, new TLookupNodeData(nullptr, feature, lookup), true, false);
          if (fStates.IsFocused(script, language, feature, lookup)) fTreeView->SetFocusedNode(lookupNode);
        }
      }
    }
  }
  SetCount(fFeatureSet->Scripts().Count());
}

// ---------------------------------------------------------------- features

TFeatureView::TFeatureView(bool aCollapsed) : TFeatureSetTreeView(TranslateSnippet(FeatureTreeFeatures), aCollapsed) {}

void TFeatureView::ResetNodeStates() {
  if (!fViewNode) return;
  TFeatureSetTreeView::ResetNodeStates();
  fStates.Clear();
}

// Works the other way round from the scripts view: expanded features are recorded, so a new
// feature starts collapsed. Script and language are null, as BuildNodes asks with nulls too.
void TFeatureView::StoreNodeState(TFeatureTreeNode* aNode) {
  const bool focused = fTreeView->FocusedNode() == aNode;
  if (aNode->Kind() == TFeatureNodeKind::fnkFeature) {
    TOpenTypeFeature* feature = aNode->As<TFeatureNodeData>()->fFeature;
    if (focused && !fForceFocus) fStates.SetFocused(nullptr, nullptr, feature, nullptr);
    if (aNode->Expanded) fStates.Add(nullptr, nullptr, feature);
  } else if (aNode->Kind() == TFeatureNodeKind::fnkLookup && focused && !fForceFocus) {
    // One lookup can appear below several features, so the focus needs the parent feature to tell
    // the rows apart.
    auto* parent = aNode->Parent ? aNode->Parent->As<TFeatureNodeData>() : nullptr;
    fStates.SetFocused(nullptr, nullptr, parent ? parent->fFeature : nullptr, aNode->As<TLookupNodeData>()->fLookup);
  }
}

void TFeatureView::SuggestFocus(TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup) {
  fStates.SetFocused(nullptr, nullptr, aFeature, aLookup);
}

void TFeatureView::BuildNodes() {
  AddCategoryNode();
  for (TOpenTypeFeature* feature : fFeatureSet->Features()) {
    TFeatureTreeNode* featureNode = fTreeView->AddNode(fViewNode, new TFeatureNodeData(nullptr, feature), true,
                                                       fStates.Exists(nullptr, nullptr, feature));
    if (fStates.IsFocused(nullptr, nullptr, feature, nullptr)) fTreeView->SetFocusedNode(featureNode);
    for (TAbstractFeatureSetLookup* lookup : OrderedLookups(feature)) {
      TFeatureTreeNode* lookupNode =
          fTreeView->AddNode(featureNode, new TLookupNodeData(nullptr, feature, lookup), true, false);
      if (fStates.IsFocused(nullptr, nullptr, feature, lookup)) fTreeView->SetFocusedNode(lookupNode);
    }
  }
  SetCount(fFeatureSet->Features().Count());
}

// ---------------------------------------------------------------- lookups

TLookupView::TLookupView(bool aCollapsed) : TFeatureSetTreeView(TranslateSnippet(FeatureTreeLookups), aCollapsed) {}

// One pointer is enough here: lookup rows have no children and so no expansion to keep. The cast
// skips the category node.
void TLookupView::StoreNodeState(TFeatureTreeNode* aNode) {
  if (fForceFocus || fTreeView->FocusedNode() != aNode) return;
  if (auto* data = aNode->As<TLookupNodeData>()) fFocused = data->fLookup;
}

void TLookupView::BuildNodes() {
  AddCategoryNode();
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) {
    // Passing the feature set and no feature marks the node as one of the Lookups category.
    TFeatureTreeNode* node = fTreeView->AddNode(fViewNode, new TLookupNodeData(fFeatureSet, nullptr, lookup), true, false);
    if (fFocused && fFocused == lookup) fTreeView->SetFocusedNode(node);
  }
  SetCount(fFeatureSet->Lookups().Count());
}

// ---------------------------------------------------------------- variations

TVariationsView::TVariationsView(bool aCollapsed)
    : TFeatureSetTreeView(TranslateSnippet(FeatureTreeVariations), aCollapsed) {}

// Keeps the focused variation by identity alone, as these rows are built flat and collapsed.
void TVariationsView::StoreNodeState(TFeatureTreeNode* aNode) {
  if (fForceFocus || fTreeView->FocusedNode() != aNode) return;
  if (auto* data = aNode->As<TVariationNodeData>()) fFocused = data->fVariation;
}

// Rows follow the set's own order; no sorting takes place here.
void TVariationsView::BuildNodes() {
  AddCategoryNode();
  for (TOpenTypeFeatureVariation* variation : fFeatureSet->Variations()) {
    TFeatureTreeNode* node = fTreeView->AddNode(fViewNode, new TVariationNodeData(variation), true, false);
    if (fFocused && fFocused == variation) fTreeView->SetFocusedNode(node);
  }
  SetCount(fFeatureSet->Variations().Count());
}

// ---------------------------------------------------------------- list

void TFeatureSetTreeViewList::StoreNodeStates(bool aRecursive) {
  // The tree has one focused node, so at most one view records it; the item focus kept by the
  // others stays unless ResetNodeStates cleared it.
  for (auto& view : fViews) view->StoreNodeStates(aRecursive);
}

void TFeatureSetTreeViewList::ResetNodeStates() {
  // Run after a store, this would throw away the states just recorded.
  for (auto& view : fViews) view->ResetNodeStates();
}

void TFeatureSetTreeViewList::RestoreNodeStates() {
  for (auto& view : fViews) view->RestoreNodeStates();
}

}  // namespace vc
