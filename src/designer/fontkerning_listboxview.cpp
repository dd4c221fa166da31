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
  static constexpr TGlyphOpenTypeType kTypes[] = {TGlyphOpenTypeType::gotUnassigned, TGlyphOpenTypeType::gotUnassigned,
                                                  TGlyphOpenTypeType::gotBase,       TGlyphOpenTypeType::gotLigature,
                                                  TGlyphOpenTypeType::gotMark,       TGlyphOpenTypeType::gziZavionent};
  if (aType == TFilterGlyphType::fgtAll) return true;
  return aGlyph && aGlyph->OTTypeUsed() == kTypes[static_cast<int>(aType)];
}

// The glyph an item sorts as when it counts as a glyph item: a glyph, or a
// one-glyph class with its glyph; nullptr for a class item.
TGlyphContainer* SortGlyph(const TKernListBoxItem& aItem) {
  if (aItem.Glyph()) return aItem.Glyph();
  return aItem.GlyphClass()->IsSingleClass() ? PrimaryGlyphOf(aItem.GlyphClass()) : nullptr;
}

// a before b.
bool Before(const TKernListBoxItem& a, const TKernListBoxItem& b) {
  const TGlyphContainer* ga = SortGlyph(a);
  const TGlyphContainer* gb = SortGlyph(b);
  if (!ga && !gb) {
    const int32_t ia = a.GlyphClass()->PrimaryGlyphIndex(), ib = b.GlyphClass()->PrimaryGlyphIndex();
    if (ia != ib) return ia < ib;
    return a.GlyphClass()->Glyphs().Count() > b.GlyphClass()->Glyphs().Count();
  }
  if (!ga || !gb) return !ga;
  return ga->GlyphIndex() < gb->GlyphIndex();
}

}  // namespace

std::string TKernListBoxItem::Name() const {
  if (fGlyph) return fGlyph->Name();
  if (fClass->IsSingleClass())
    if (TGlyphContainer* glyph = PrimaryGlyphOf(fClass)) return glyph->Name();
  return "@" + fClass->Name();
}

void TKernListBoxView::BuildFromKerningSet(const TFontContainer& aFont, const TOpenTypeFeatureSet& aSet,
                                           bool aAllowClass0, TFilterClassGlyph aKind, TFilterGlyphType aGlyphType,
                                           const std::string& aNameFilter) {
  fItems.clear();
  const TGlyphClassList& classes = aSet.GlyphClasses();
  // The glyphs a class added below consists of exactly.
  std::unordered_set<const TGlyphContainer*> standsFor;
  const auto classPasses = [&](const TGlyphClass* aClass, bool aClass0) {
    if (aClass->Glyphs().Count() == 0) return false;
    if (aClass->IsSingleClass() && aKind != TFilterClassGlyph::fcgBoth) return false;
    if (!aNameFilter.empty() && aClass->Name().find(aNameFilter) == std::string::npos) return false;
    if (aClass0) return aGlyphType == TFilterGlyphType::fgtAll;
    return TypeMatches(PrimaryGlyphOf(aClass), aGlyphType);
  };
  if (aKind != TFilterClassGlyph::fcgGlyphs) {
    if (aAllowClass0 && classes.Class0() && classPasses(classes.Class0(), true))
      fItems.push_back(std::make_unique<TKernListBoxItem>(classes.Class0()));
    for (TGlyphClass* c : classes) {
      if (!classPasses(c, false)) continue;
      fItems.push_back(std::make_unique<TKernListBoxItem>(c));
      if (c->Glyphs().Count() == 1) standsFor.insert(c->Glyphs()[0]);
    }
  }
  if (aKind != TFilterClassGlyph::fcgClasses) {
    for (TGlyphContainer* glyph : aFont.List()) {
      if (standsFor.count(glyph)) continue;
      if (!aNameFilter.empty() && glyph->Name().find(aNameFilter) == std::string::npos) continue;
      if (!TypeMatches(glyph, aGlyphType)) continue;
      fItems.push_back(std::make_unique<TKernListBoxItem>(glyph));
    }
  }
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const std::unique_ptr<TKernListBoxItem>& a, const std::unique_ptr<TKernListBoxItem>& b) {
                     return Before(*a, *b);
                   });
}

int32_t TKernListBoxView::IndexOfClass(const TGlyphClass* aClass) const {
  const TGlyphContainer* glyph = aClass && aClass->IsSingleClass() ? PrimaryGlyphOf(aClass) : nullptr;
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TKernListBoxItem& item = *fItems[i];
    if (item.GlyphClass() == aClass || (glyph && item.Glyph() == glyph)) return static_cast<int32_t>(i);
  }
  return -1;
}

TKernListBoxItem* TKernListBoxView::ItemByClass(const TGlyphClass* aClass) const {
  for (const auto& item : fItems)
    if (item->GlyphClass() == aClass) return item.get();
  return nullptr;
}

}  // namespace vc
