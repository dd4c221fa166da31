#pragma once
// The whole category tree of a font overview, built as the overview's
// factory builds it (top-level order: troubleshooting, search, glyphs with
// its branches, characters, scripts, all symbols, Unicode), for the tests
// and the benchmark.

#include "views/categories.h"
#include "views/category_characters.h"
#include "views/category_glyphs.h"
#include "views/category_glyphs_glyphtype.h"
#include "views/category_masters_suffixes_anchors.h"
#include "views/category_search.h"

namespace vc::testing {

struct TCategoryTree {
  TTroubleShootingSection* Troubleshooting = nullptr;
  TSearchCategory* Search = nullptr;
  TAllGlyphCategory* Glyphs = nullptr;
  TAllCharacterCategory* Characters = nullptr;
  TScriptsCategory* Scripts = nullptr;
  TSymbolCategory* Symbols = nullptr;
  TUnicodeCategory* Unicode = nullptr;
  TMastersCategory* Masters = nullptr;
  TSuffixRootCategory* Suffixes = nullptr;
  TAnchorRootCategory* Anchors = nullptr;
};

inline TCategoryTree BuildCategoryTree(TCategoryManager& aManager) {
  TRootCategory* root = aManager.RootItem();
  TCategoryTree t;
  t.Troubleshooting = root->AddChild<TTroubleShootingSection>();
  t.Search = root->AddChild<TSearchCategory>();
  t.Glyphs = root->AddChild<TAllGlyphCategory>();
  t.Glyphs->AddChild<TGlyphTypeVirtualCategory>();
  t.Glyphs->AddChild<TAutoAttachGlyphsCategory>();
  t.Glyphs->AddChild<TUnusedGlyphsCategory>();
  t.Glyphs->AddChild<TUnmappedGlyphsCategory>();
  t.Glyphs->AddChild<TMultiMappedGlyphsCategory>();
  t.Glyphs->AddChild<TColorGlyphsCategory>();
  t.Masters = t.Glyphs->AddChild<TMastersCategory>();
  t.Glyphs->AddChild<TAllExportsCategory>();
  t.Glyphs->AddChild<TAllTagsCategory>();
  t.Glyphs->AddChild<TAllGlyphTypesCategory>();
  t.Suffixes = t.Glyphs->AddChild<TSuffixRootCategory>();
  t.Anchors = t.Glyphs->AddChild<TAnchorRootCategory>();
  t.Characters = root->AddChild<TAllCharacterCategory>();
  t.Scripts = root->AddChild<TScriptsCategory>();
  t.Symbols = root->AddChild<TSymbolCategory>();
  t.Unicode = root->AddChild<TUnicodeCategory>();
  return t;
}

// The first category of the subtree (depth first) with that name and, when
// given, that parent name.
inline TAbstractCategory* FindCategory(TAbstractCategory* aFrom, const std::string& aName,
                                       const std::string& aParentName = "") {
  for (TAbstractCategory* child : aFrom->SubCategories()) {
    if (child->Name() == aName && (aParentName.empty() || aFrom->Name() == aParentName)) return child;
    if (TAbstractCategory* found = FindCategory(child, aName, aParentName)) return found;
  }
  return nullptr;
}

template <class F>
void ForEachCategory(TAbstractCategory* aFrom, const F& aVisit) {
  for (TAbstractCategory* child : aFrom->SubCategories()) {
    aVisit(child);
    ForEachCategory(child, aVisit);
  }
}

}  // namespace vc::testing
