/*
 * Keeps the declared glyphs in one owning list, with three hash indexes pointing into it by VOLT
 * name, font glyph name and glyph. Each index keeps the entry with the lowest position for a key,
 * so a hashed look-up answers like a scan from the front. New keys are entered one at a time,
 * while replacing a name or glyph and sorting the list rebuild all three indexes. A range sorts
 * the list by glyph id first and is then a plain walk between two positions.
 */
#include "featurelang/volt/volt_linker.h"

#include <algorithm>

namespace vc {

TVOLTLinkerEntry* TVOLTLinkerData::Add(std::unique_ptr<TVOLTLinkerEntry> aEntry) {
  TVOLTLinkerEntry* entry = aEntry.get();
  // The position must be set before any Enter call, because Enter compares positions to decide
  // which entry keeps a shared key.
  entry->fPosition = fItems.size();
  fItems.push_back(std::move(aEntry));
  if (entry->fNamed) Enter(fByVoltName, entry->fVoltName, entry);
  if (entry->fGlyph) {
    Enter(fByGlyph, static_cast<const TGlyphContainer*>(entry->fGlyph), entry);
    Enter(fByFontName, entry->fGlyph->Name(), entry);
  }
  return entry;
}

void TVOLTLinkerData::SetVoltName(TVOLTLinkerEntry* aEntry, std::string aName) {
  const bool renamed = aEntry->fNamed;
  aEntry->fVoltName = std::move(aName);
  aEntry->fNamed = true;
  // The old name may also belong to a later entry that the index does not hold, so erasing one key
  // would not be enough. With entries 0 and 1 both named "a", renaming entry 0 must make "a"
  // answer entry 1.
  if (renamed) RebuildIndexes();
  else Enter(fByVoltName, aEntry->fVoltName, aEntry);
}

void TVOLTLinkerData::SetGlyph(TVOLTLinkerEntry* aEntry, TGlyphContainer* aGlyph) {
  if (aEntry->fGlyph == aGlyph) return;
  const bool hadGlyph = aEntry->fGlyph != nullptr;
  aEntry->fGlyph = aGlyph;
  // Replacing or clearing a glyph can uncover a later entry with the same glyph or font name,
  // hence the rebuild; a first glyph only adds keys.
  if (hadGlyph) {
    RebuildIndexes();
  } else if (aGlyph) {
    Enter(fByGlyph, static_cast<const TGlyphContainer*>(aGlyph), aEntry);
    Enter(fByFontName, aGlyph->Name(), aEntry);
  }
}

void TVOLTLinkerData::RebuildIndexes() {
  fByVoltName.clear();
  fByFontName.clear();
  fByGlyph.clear();
  // From the last entry to the first, so that the first of a key wins.
  for (size_t i = fItems.size(); i-- > 0;) {
    TVOLTLinkerEntry* entry = fItems[i].get();
    // A sort has moved the entries, so their stored positions are renewed here along with the
    // indexes.
    entry->fPosition = i;
    if (entry->fNamed) fByVoltName[entry->fVoltName] = entry;
    if (entry->fGlyph) {
      fByGlyph[entry->fGlyph] = entry;
      fByFontName[entry->fGlyph->Name()] = entry;
    }
  }
}

namespace {
template <class M, class K>
bool FindIn(const M& aMap, const K& aKey, TVOLTLinkerEntry*& aEntry) {
  const auto it = aMap.find(aKey);
  aEntry = it == aMap.end() ? nullptr : it->second;
  return aEntry != nullptr;
}
}  // namespace

bool TVOLTLinkerData::FindByVoltName(const std::string& aVoltName, TVOLTLinkerEntry*& aEntry) const {
  return FindIn(fByVoltName, aVoltName, aEntry);
}

bool TVOLTLinkerData::FindByFontName(const std::string& aFontName, TVOLTLinkerEntry*& aEntry) const {
  return FindIn(fByFontName, aFontName, aEntry);
}

bool TVOLTLinkerData::FindByGlyph(const TGlyphContainer* aGlyph, TVOLTLinkerEntry*& aEntry) const {
  return FindIn(fByGlyph, aGlyph, aEntry);
}

int32_t TVOLTLinkerData::IndexOfVoltName(const std::string& aVoltName) const {
  TVOLTLinkerEntry* entry = nullptr;
  return FindByVoltName(aVoltName, entry) ? static_cast<int32_t>(entry->fPosition) : -1;
}

void TVOLTLinkerData::SortByGlyphId() {
  if (fSortedField == TSortField::sfGlyphId) return;
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->VoltGlyphId < b->VoltGlyphId; });
  fSortedField = TSortField::sfGlyphId;
  RebuildIndexes();
}

bool TVOLTLinkerData::RangeBounds(const std::string& aFrom, const std::string& aTo, int32_t& aFirst,
                                  int32_t& aLast) {
  SortByGlyphId();
  aFirst = IndexOfVoltName(aFrom);
  if (aFirst < 0) return false;
  aLast = IndexOfVoltName(aTo);
  // An undeclared aTo gives -1, which is below any valid aFirst, so this one comparison refuses
  // both a missing and a reversed end. Equal names pass and give a range of one entry.
  return aLast >= aFirst;
}

bool TVOLTLinkerData::GetRange(const std::string& aFrom, const std::string& aTo, TVOLTLinkerReferenceList& aItems) {
  int32_t first = 0, last = 0;
  if (!RangeBounds(aFrom, aTo, first, last)) return false;
  for (int32_t i = first; i <= last; ++i) aItems.push_back(fItems[static_cast<size_t>(i)].get());
  return true;
}

bool TVOLTLinkerData::GetRange(const std::string& aFrom, const std::string& aTo, std::vector<std::string>& aNames) {
  int32_t first = 0, last = 0;
  if (!RangeBounds(aFrom, aTo, first, last)) return false;
  for (int32_t i = first; i <= last; ++i) aNames.push_back(fItems[static_cast<size_t>(i)]->fVoltName);
  return true;
}

bool TVOLTLinkerData::IsGlyphLigatureGlyph(const TGlyphContainer* aGlyph) const {
  TVOLTLinkerEntry* entry = nullptr;
  return FindByGlyph(aGlyph, entry) && entry->IsLigatureGlyph();
}

bool TVOLTLinkerData::IsGlyphMarkGlyph(const TGlyphContainer* aGlyph) const {
  TVOLTLinkerEntry* entry = nullptr;
  return FindByGlyph(aGlyph, entry) && entry->IsMarkGlyph();
}

bool TVOLTLinkerData::IsGlyphMarkGlyphByFontName(const std::string& aFontName) const {
  TVOLTLinkerEntry* entry = nullptr;
  return FindByFontName(aFontName, entry) && entry->IsMarkGlyph();
}

bool TVOLTLinkerData::IsGlyphMarkGlyphByVoltName(const std::string& aVoltName) const {
  TVOLTLinkerEntry* entry = nullptr;
  return FindByVoltName(aVoltName, entry) && entry->IsMarkGlyph();
}

}  // namespace vc
