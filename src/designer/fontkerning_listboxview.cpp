/*
 * Builds the sorted list of glyph classes and glyphs that a dialog picks from, and finds classes
 * in it again. A build filters the classes first and remembers the glyphs that listed one-glyph
 * classes stand for, so that the pass over the font's glyphs can leave them out. What remains is
 * ordered by one 64-bit key per item. Items hold plain pointers, so the classes and glyphs must
 * outlive the list.
 */
#include "designer/fontkerning_listboxview.h"

#include <algorithm>
#include <unordered_set>

#include "designer/opentypedesigner_common_active.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

bool TypeMatches(const TGlyphContainer* aGlyph, TFilterGlyphType aType) {
  // Indexed by the filter value, so the order must follow TFilterGlyphType. The first entry only
  // fills the place of fgtAll, which returns before the lookup.
  static constexpr TGlyphOpenTypeType kTypes[] = {TGlyphOpenTypeType::gotUnassigned, TGlyphOpenTypeType::gotUnassigned,
                                                  TGlyphOpenTypeType::gotBase,       TGlyphOpenTypeType::gotLigature,
                                                  TGlyphOpenTypeType::gotMark,       TGlyphOpenTypeType::gziZavionent};
  if (aType == TFilterGlyphType::fgtAll) return true;
  return aGlyph && aGlyph->OTTypeUsed() == kTypes[static_cast<int>(aType)];
}

// The sort key of an item, smaller first: class items (a class that is not
// a one-glyph class with its glyph) before glyph items; class items by the
// glyph index of their first glyph, then larger classes first; glyph items
// (a glyph, or a one-glyph class standing for its glyph) by glyph index.
uint64_t SortKey(const TKernListBoxItem& aItem) {
  const TGlyphClass* c = aItem.GlyphClass();
  const TGlyphContainer* glyph = aItem.Glyph();
  if (!glyph && c->IsSingleClass()) glyph = PrimaryGlyphOf(c);
  // The top bit puts glyph items after the class items.
  if (glyph) return (uint64_t{1} << 63) | static_cast<uint32_t>(glyph->GlyphIndex());
  // Adding 1 turns an index of -1 into 0, which sorts first instead of wrapping to the largest
  // value.
  const uint64_t first = static_cast<uint32_t>(c->PrimaryGlyphIndex() + 1);
  // Subtracting makes larger classes smaller in the key: 5 glyphs give 0xFFFFFFFA and 2 give
  // 0xFFFFFFFD, so the class of 5 comes first when both start with the same glyph.
  const uint64_t fewer = 0xFFFFFFFFu - static_cast<uint32_t>(c->Glyphs().Count());
  return (first << 32) | fewer;
}

}  // namespace

std::string TKernListBoxItem::Name() const {
  if (fGlyph) return fGlyph->Name();
  if (fClass->IsSingleClass())
    if (TGlyphContainer* glyph = PrimaryGlyphOf(fClass)) return glyph->Name();
  // Also reached by a one-glyph class for which no primary glyph is found.
  return "@" + fClass->Name();
}

void TKernListBoxView::BuildFromKerningSet(const TFontContainer& aFont, const TOpenTypeFeatureSet& aSet,
                                           bool aAllowClass0, TFilterClassGlyph aKind, TFilterGlyphType aGlyphType,
                                           const std::string& aNameFilter) {
  fItems.clear();
  std::vector<TKernListBoxItem> found;
  const TGlyphClassList& classes = aSet.GlyphClasses();
  // The glyphs a class added below consists of exactly.
  std::unordered_set<const TGlyphContainer*> standsFor;
  // Empty classes never pass. The name filter looks at the class's own name, without the "@" that
  // Name() puts in front.
  const auto classPasses = [&](const TGlyphClass* aClass, bool aClass0) {
    if (aClass->Glyphs().Count() == 0) return false;
    if (aClass->IsSingleClass() && aKind != TFilterClassGlyph::fcgBoth) return false;
    if (!aNameFilter.empty() && aClass->Name().find(aNameFilter) == std::string::npos) return false;
    // Class 0 is not judged by its first glyph: it is listed only when no glyph type is asked for.
    if (aClass0) return aGlyphType == TFilterGlyphType::fgtAll;
    return TypeMatches(PrimaryGlyphOf(aClass), aGlyphType);
  };
  if (aKind != TFilterClassGlyph::fcgGlyphs) {
    if (aAllowClass0 && classes.Class0() && classPasses(classes.Class0(), true))
      found.emplace_back(classes.Class0());
    for (TGlyphClass* c : classes) {
      if (!classPasses(c, false)) continue;
      found.emplace_back(c);
      // Only classes that passed the filters get here, so a glyph whose class was filtered out can
      // still be listed by itself.
      if (c->Glyphs().Count() == 1) standsFor.insert(c->Glyphs()[0]);
    }
  }
  if (aKind != TFilterClassGlyph::fcgClasses) {
    for (TGlyphContainer* glyph : aFont.List()) {
      if (standsFor.count(glyph)) continue;
      if (!aNameFilter.empty() && glyph->Name().find(aNameFilter) == std::string::npos) continue;
      if (!TypeMatches(glyph, aGlyphType)) continue;
      found.emplace_back(glyph);
    }
  }
  // Keys computed once, not per comparison.
  std::vector<std::pair<uint64_t, uint32_t>> order;
  order.reserve(found.size());
  // The position in found travels with the key, to fetch the item after sorting and to keep equal
  // keys in the order they were found.
  for (size_t i = 0; i < found.size(); ++i) order.emplace_back(SortKey(found[i]), static_cast<uint32_t>(i));
  std::sort(order.begin(), order.end());  // the index breaks ties: stable
  fItems.reserve(order.size());
  for (const auto& entry : order) fItems.push_back(found[entry.second]);
}

int32_t TKernListBoxView::IndexOfClass(const TGlyphClass* aClass) const {
  // A one-glyph class may be missing from the list while its glyph is there, for example after a
  // build with fcgGlyphs, so either one counts as a hit.
  const TGlyphContainer* glyph = aClass && aClass->IsSingleClass() ? PrimaryGlyphOf(aClass) : nullptr;
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TKernListBoxItem& item = fItems[i];
    if (item.GlyphClass() == aClass || (glyph && item.Glyph() == glyph)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Unlike IndexOfClass, this does not accept the glyph in place of a one-glyph class. The pointer
// leads into fItems and is lost at the next build or Clear.
const TKernListBoxItem* TKernListBoxView::ItemByClass(const TGlyphClass* aClass) const {
  for (const TKernListBoxItem& item : fItems)
    if (item.GlyphClass() == aClass) return &item;
  return nullptr;
}

}  // namespace vc
