/*
 * Trims some of the names given to a font entry and keeps entries in a list that owns them. Each
 * entry sits behind its own unique pointer, so a pointer handed out stays valid while the list
 * grows, until that entry is deleted.
 */
#include "fontdata/general_font_info.h"

#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"

namespace vc {

void TGeneralFontInfoItem::SetPreferredFontFamilyName(const std::string& aValue) {
  FPreferredFontFamilyName = Trim(aValue);
}

void TGeneralFontInfoItem::SetFontNameForRegistry(const std::string& aValue) { FFontNameForRegistry = Trim(aValue); }

void TGeneralFontInfoItem::SetPreferredFontStyle(const std::string& aValue) { FPreferredFontStyle = Trim(aValue); }

void TGeneralFontInfoItem::SetFontStyle(const std::string& aValue) { FFontStyle = Trim(aValue); }

void TGeneralFontInfoItem::SetFullFontName(const std::string& aValue) { FFullFontName = Trim(aValue); }

TGeneralFontInfoItem* TGeneralFontInfoList::GetGeneralFontInfo(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

TGeneralFontInfoItem* TGeneralFontInfoList::Add(std::unique_ptr<TGeneralFontInfoItem> aItem) {
  fItems.push_back(std::move(aItem));
  return fItems.back().get();
}

TGeneralFontInfoItem* TGeneralFontInfoList::Add() { return Add(std::make_unique<TGeneralFontInfoItem>()); }

void TGeneralFontInfoList::Delete(int aIndex) {
  // Called for its range check alone, so a bad index raises before erase uses it.
  GetGeneralFontInfo(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TGeneralFontInfoList::RemoveFNTDuplicates() {
  if (fItems.size() < 2) return;
  // Going backwards means an erase does not shift the entries still to be visited, and the
  // earliest of several equals survives: A, B, A becomes A, B. The size test above keeps size() -
  // 1 from wrapping on an empty list.
  for (size_t i = fItems.size() - 1; i >= 1; --i) {
    const TGeneralFontInfoItem& item = *fItems[i];
    for (size_t j = 0; j < i; ++j) {
      const TGeneralFontInfoItem& earlier = *fItems[j];
      if (earlier.FontFamilyName() == item.FontFamilyName() && earlier.Weight == item.Weight &&
          earlier.Italic == item.Italic) {
        fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
        // item refers to the entry just erased, so the comparison must stop here.
        break;
      }
    }
  }
}

}  // namespace vc
