/*
 * Builds the category tree in display order: each AddChild call puts its category after the ones
 * before it, so moving a line moves a branch. The children of the glyph branch hang on the pointer
 * its own AddChild returned.
 */
#include "views/categoryfactory.h"

#include "views/categories.h"
#include "views/category_characters.h"
#include "views/category_glyphs.h"
#include "views/category_glyphs_glyphtype.h"
#include "views/category_masters_suffixes_anchors.h"
#include "views/category_search.h"

namespace vc {

std::unique_ptr<TCategoryManager> CreateCategoryManager() {
  auto manager = std::make_unique<TCategoryManager>();
  TRootCategory* root = manager->RootItem();
  root->AddChild<TTroubleShootingSection>();
  // TFontOverViewFrmSearchHelper looks for a TSearchCategory only among the direct children of its
  // view's root and throws if there is none.
  root->AddChild<TSearchCategory>();
  TAllGlyphCategory* glyphs = root->AddChild<TAllGlyphCategory>();
  glyphs->AddChild<TGlyphTypeVirtualCategory>();
  glyphs->AddChild<TAutoAttachGlyphsCategory>();
  glyphs->AddChild<TUnusedGlyphsCategory>();
  glyphs->AddChild<TUnmappedGlyphsCategory>();
  glyphs->AddChild<TMultiMappedGlyphsCategory>();
  glyphs->AddChild<TColorGlyphsCategory>();
  glyphs->AddChild<TMastersCategory>();
  glyphs->AddChild<TAllExportsCategory>();
  glyphs->AddChild<TAllTagsCategory>();
  glyphs->AddChild<TAllGlyphTypesCategory>();
  glyphs->AddChild<TSuffixRootCategory>();
  glyphs->AddChild<TAnchorRootCategory>();
  root->AddChild<TAllCharacterCategory>();
  root->AddChild<TScriptsCategory>();
  root->AddChild<TSymbolCategory>();
  root->AddChild<TUnicodeCategory>();
  return manager;
}

}  // namespace vc
