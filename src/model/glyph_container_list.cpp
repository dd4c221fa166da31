/*
 * Finds, merges, marks and sorts the glyph pointers held in fItems; glyphs are told apart by
 * address, not by name or index. The sorts reorder only the pointers and settle equal keys by
 * glyph index, because std::sort keeps no order among equals. The metric sorts share one template
 * that works out its keys beforehand, while the name sort first stores a sort name in the glyphs
 * and then compares those.
 */
#include "model/glyph_container_list.h"

#include "model/fontcontainer.h"
#include "runtime/utils_textconv.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>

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
  // The set also takes in each glyph as it is appended, so a repeat inside aOther is dropped too.
  // When aOther is this same list every insert fails, nothing is appended and the loop's iterators
  // stay valid.
  for (TGlyphContainer* glyph : aOther.fItems)
    if (listed.insert(glyph).second) fItems.push_back(glyph);
}

void TGlyphContainerList::ClearReferences() {
  for (TGlyphContainer* glyph : fItems) glyph->ClearReferences();
}

void TGlyphContainerList::ReferenceGlyphs() {
  // A glyph listed twice, which Add allows, is counted twice.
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

template <class F>
void TGlyphContainerList::SortByMetric(const F& aValue) {
  // Each key once: the metric values measure the outline.
  std::vector<std::pair<int64_t, TGlyphContainer*>> keyed;
  keyed.reserve(fItems.size());
  for (TGlyphContainer* g : fItems) {
    TOutlineMetrics* metrics = g->DefaultMetrics();
    keyed.emplace_back(metrics ? aValue(*metrics) : INT64_MIN, g);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->GlyphIndex() < b.second->GlyphIndex();
  });
  for (size_t i = 0; i < keyed.size(); ++i) fItems[i] = keyed[i].second;
}

void TGlyphContainerList::SortByAdvanceWidth() {
  SortByMetric([](TOutlineMetrics& m) { return int64_t{m.IntValueAW()}; });
}

void TGlyphContainerList::SortByLSB() {
  SortByMetric([](TOutlineMetrics& m) { return int64_t{m.IntValueLSB()}; });
}

void TGlyphContainerList::SortByRSB() {
  SortByMetric([](TOutlineMetrics& m) { return int64_t{m.IntValueRSB()}; });
}

void TGlyphContainerList::PrepareSortNames(TFontContainer& aFont) {
  aFont.UpdateIndexes();
  // The whole font is cleared, so a glyph outside this list keeps no sort name from an earlier
  // call.
  for (TGlyphContainer* glyph : aFont.List()) glyph->SetSortName({});
  // A key K, name "a" and index 5 give "K-1-a-5_". The index is compared as text, so with equal
  // keys and names 10 comes before 9.
  for (TGlyphContainer* glyph : fItems)
    glyph->SetSortName(aFont.GlyphSortKey(*glyph) + "-1-" + glyph->Name() + "-" + std::to_string(glyph->GlyphIndex()) +
                       "_");
}

void TGlyphContainerList::SortByGlyphName(TFontContainer& aFont) {
  PrepareSortNames(aFont);
  std::sort(fItems.begin(), fItems.end(), [](const TGlyphContainer* a, const TGlyphContainer* b) {
    return CompareUtf16Order(a->SortName(), b->SortName()) < 0;
  });
}

}  // namespace vc
