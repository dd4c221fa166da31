#include "model/uni_var_sequences.h"

#include <algorithm>

#include "model/fontcontainer.h"

namespace vc {

TUniVarSequence& TUniVarSequences::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseError("List index out of bounds (%d)", {aIndex});
  return *fItems[static_cast<size_t>(aIndex)];
}

TUniVarSequence& TUniVarSequences::AddSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph) {
  fItems.push_back(std::make_unique<TUniVarSequence>(aBase, aSelector, aGlyph));
  return *fItems.back();
}

TUniVarSequence& TUniVarSequences::Insert(int32_t aIndex, int32_t aBase, int32_t aSelector,
                                          TGlyphContainer* aGlyph) {
  if (aIndex < 0 || aIndex > Count()) RaiseError("List index out of bounds (%d)", {aIndex});
  auto it = fItems.insert(fItems.begin() + aIndex, std::make_unique<TUniVarSequence>(aBase, aSelector, aGlyph));
  return **it;
}

void TUniVarSequences::Delete(int32_t aIndex) {
  if (!ValidIndex(aIndex)) RaiseError("List index out of bounds (%d)", {aIndex});
  fItems.erase(fItems.begin() + aIndex);
}

bool TUniVarSequences::Exists(int32_t aBase, int32_t aSelector) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const auto& s) { return s->IsSame(aBase, aSelector); });
}

bool TUniVarSequences::Contains(const TGlyphContainer* aGlyph) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const auto& s) { return s->Glyph == aGlyph; });
}

void TUniVarSequences::DeleteMarkedGlyphs() {
  std::erase_if(fItems, [](const auto& s) {
    return s->Glyph && s->Glyph->States().Contains(TGlyphContainerState::gsDeletePending);
  });
}

void TUniVarSequences::SortByBase() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return a->Base != b->Base ? a->Base < b->Base : a->Selector < b->Selector;
  });
}

void TUniVarSequences::Assign(const TUniVarSequences& aSource) {
  std::vector<std::unique_ptr<TUniVarSequence>> items;
  items.reserve(aSource.fItems.size());
  for (const auto& s : aSource.fItems) {
    const int32_t index = s->Glyph ? s->Glyph->GlyphIndex() : -1;
    if (!fFontContainer || !fFontContainer->ValidGlyphId(index))
      RaiseError("No glyph at index %d for a variation sequence", {index});
    items.push_back(std::make_unique<TUniVarSequence>(s->Base, s->Selector, fFontContainer->Items(index)));
  }
  fItems = std::move(items);
}

}  // namespace vc
