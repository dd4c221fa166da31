#include "model/glyph_container_list.h"

#include <algorithm>
#include <unordered_set>

namespace vc {

bool TGlyphContainerList::Contains(const TGlyphContainer* aGlyph) const {
  return std::find(fItems.begin(), fItems.end(), aGlyph) != fItems.end();
}

void TGlyphContainerList::AddUnique(TGlyphContainer* aGlyph) {
  if (!Contains(aGlyph)) fItems.push_back(aGlyph);
}

void TGlyphContainerList::AddUniqueRange(const TGlyphContainerList& aOther) {
  // One set of what is listed, so a long range costs no quadratic search.
  std::unordered_set<const TGlyphContainer*> listed(fItems.begin(), fItems.end());
  for (TGlyphContainer* glyph : aOther.fItems)
    if (listed.insert(glyph).second) fItems.push_back(glyph);
}

void TGlyphContainerList::ClearReferences() {
  for (TGlyphContainer* glyph : fItems) glyph->ClearReferences();
}

void TGlyphContainerList::ReferenceGlyphs() {
  for (TGlyphContainer* glyph : fItems) glyph->Reference();
}

bool TGlyphContainerList::IsReferenced() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const TGlyphContainer* g) { return g->ReferenceCount() > 0; });
}

void TGlyphContainerList::SortByCodePoint() {
  std::sort(fItems.begin(), fItems.end(), [](const TGlyphContainer* a, const TGlyphContainer* b) {
    const int32_t ca = a->FirstCodePoint(), cb = b->FirstCodePoint();
    return ca != cb ? ca < cb : a->GlyphIndex() < b->GlyphIndex();
  });
}

void TGlyphContainerList::SortByGlyphId() {
  std::sort(fItems.begin(), fItems.end(),
            [](const TGlyphContainer* a, const TGlyphContainer* b) { return a->GlyphIndex() < b->GlyphIndex(); });
}

}  // namespace vc
