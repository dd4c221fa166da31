/*
 * Implements a glyph id list over a vector, where Get and Delete raise EListError for a bad index
 * and IndexOf reports absence as -1.
 */
#include "layout/otspec_common.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {
[[noreturn]] void RaiseIndex(int32_t aIndex) { throw EListError(Format("List index out of bounds (%d)", {aIndex})); }
}  // namespace

GlyphID TGlyphIdList::Get(int32_t aIndex) const {
  // Negative indices must be caught before the cast to size_t, which would turn them into huge
  // positions.
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

int32_t TGlyphIdList::Add(GlyphID aId) {
  fItems.push_back(aId);
  return Count() - 1;
}

void TGlyphIdList::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  // Later entries move down by one, so their indices change.
  fItems.erase(fItems.begin() + aIndex);
}

int32_t TGlyphIdList::IndexOf(GlyphID aId) const {
  const auto it = std::find(fItems.begin(), fItems.end(), aId);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

void TGlyphIdList::Sort() {
  // Lists in order already (most classes are kept so) are only checked.
  if (!std::is_sorted(fItems.begin(), fItems.end())) std::sort(fItems.begin(), fItems.end());
}

}  // namespace vc
