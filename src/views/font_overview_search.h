#pragma once
// Find in the font overview: the main window's search box (find first,
// last, next, previous, and list all) acts on the active overview. A find
// moves the list's selection to the next cell whose glyph matches the query
// (the search category's prepared query decides); "list" shows every match
// as the result of the tree's search category.
//
// The helper works on the overview through IFontOverviewSearchView: the
// category tree (its search category, its all-glyphs category, which one is
// shown) and the list's visible cells in display order with their
// selection. Messages go through MessageDlgTranslated.

#include <cstdint>
#include <functional>
#include <string>

#include "views/category_search.h"

namespace vc {

class TAbstractCategory;
class TFontContainer;
class TGlyphContainer;
class TRootCategory;

// What the search helper asks of the overview.
class IFontOverviewSearchView {
public:
  virtual ~IFontOverviewSearchView() = default;
  virtual TFontContainer& SearchFontContainer() = 0;
  // The root of the overview's category tree.
  virtual TRootCategory& SearchRootCategory() = 0;
  // The tree's all-glyphs category ("Glyphs"); null when it has none.
  virtual TAbstractCategory* SearchGlyphsCategory() = 0;
  // The category the tree shows; null when none.
  virtual TAbstractCategory* SearchSelectedCategory() = 0;
  // The tree selects the category and the list shows its result.
  virtual void SearchExecuteCategory(TAbstractCategory& aCategory) = 0;
  // The list's visible cells in display order.
  virtual int32_t SearchCellCount() = 0;
  virtual TGlyphContainer* SearchCellGlyph(int32_t aPosition) = 0;
  // The first selected cell in display order; -1 when none.
  virtual int32_t SearchFirstSelectedCell() = 0;
  // Clears the selection, selects the cell, focuses it and scrolls it into view.
  virtual void SearchSelectCell(int32_t aPosition) = 0;
};

// One find step aFind(aAction), true when it found a match; when it found
// nothing, a next (previous) search offers to restart from the beginning
// (end) and runs aFind once more on Yes; "Could not find" ends a search
// that found nothing.
void FindWithRestart(const std::string& aQuery, TSearchPerformAction aAction,
                     const std::function<bool(TSearchPerformAction)>& aFind);

class TFontOverViewFrmSearchHelper;
using TOnSearchQueryChanged = std::function<void(TFontOverViewFrmSearchHelper& aSender)>;

class TFontOverViewFrmSearchHelper : public TObjectEx {
public:
  // Finds the search category (the first among the root's children) and
  // the all-glyphs category; raises Exception "Could not locate search
  // category!!" without a search category.
  explicit TFontOverViewFrmSearchHelper(IFontOverviewSearchView& aView);

  void Find(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
            TSearchPerformAction aAction);

  const std::string& ActiveQuery() const;
  TSearchFields ActiveFields() const;
  TSearchFlags ActiveFlags() const;
  TSearchCategory& SearchCategory() const { return *fSearchCat; }

  // Raised after a list search whose flags carry sflQueryChanged.
  TOnSearchQueryChanged OnQueryChanged;

private:
  void ListMatches(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags);
  bool FindInList(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
                  TSearchPerformAction aAction);

  IFontOverviewSearchView& fView;
  TSearchCategory* fSearchCat = nullptr;
  TAbstractCategory* fAllGlyphsCat = nullptr;
};

}  // namespace vc
