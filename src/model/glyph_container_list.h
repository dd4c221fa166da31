#pragma once
// The non-owning list of glyphs the model passes around: selections, the
// glyphs of a class or a substitution, result sets. It adds unique insertion,
// comparison, reference marking through each glyph's reference counter, and
// sorts. It never frees its glyphs: their font owns them.

#include <cstdint>
#include <vector>

#include "model/glyphcontainer.h"
#include "runtime/lists_inlinevector.h"

namespace vc {

class TFontContainer;

class TGlyphContainerList {
public:
  // The glyphs; one is held without an allocation (one-glyph classes are
  // made by the thousand).
  using TItems = TInlineVector<TGlyphContainer*, 1>;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  TGlyphContainer* operator[](int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  const TItems& Items() const { return fItems; }
  void Add(TGlyphContainer* aGlyph) { fItems.push_back(aGlyph); }
  // Room for aCount glyphs in all, so that adding up to them allocates once.
  void Reserve(size_t aCount) { fItems.reserve(aCount); }
  void Clear() { fItems.clear(); }
  bool Contains(const TGlyphContainer* aGlyph) const;

  // Appends aGlyph unless this very object is listed.
  void AddUnique(TGlyphContainer* aGlyph);
  // AddUnique for each glyph of aOther, in order.
  void AddUniqueRange(const TGlyphContainerList& aOther);
  // The glyphs of aOther, in order.
  void Assign(const TGlyphContainerList& aOther) { fItems = aOther.fItems; }
  // Same length and the same glyph objects in the same order.
  bool Matches(const TGlyphContainerList& aOther) const { return fItems == aOther.fItems; }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }

  // Sets every listed glyph's reference counter to 0 / adds 1 to it.
  void ClearReferences();
  void ReferenceGlyphs();
  // A listed glyph has a counter above 0.
  bool IsReferenced() const;

  // Ascending by the lowest code point (unmapped glyphs, -1, first), equal
  // values by glyph index.
  void SortByCodePoint();
  // Ascending by glyph index.
  void SortByGlyphId();
  // Ascending by the rounded advance width, left or right side bearing of
  // the default master's layer, equal values by glyph index; glyphs without
  // a default master layer come first.
  void SortByAdvanceWidth();
  void SortByLSB();
  void SortByRSB();
  // Clears the sort name of every glyph of aFont, then gives each listed
  // glyph the font's sort key (TFontContainer::GlyphSortKey), "-1-", its
  // name, "-", its glyph index and "_" as sort name: distinct for distinct
  // glyphs of one font.
  void PrepareSortNames(TFontContainer& aFont);
  // PrepareSortNames, then ascending by sort name in UTF-16 order.
  void SortByGlyphName(TFontContainer& aFont);

private:
  template <class F>
  void SortByMetric(const F& aValue);

  TItems fItems;
};

}  // namespace vc
