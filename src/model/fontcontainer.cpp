// Construction, identity counters, glyph sets and the name dictionary of the
// font container.

#include "model/fontcontainer.h"

#include <algorithm>
#include <mutex>
#include <random>

namespace vc {

// ---------------------------------------------------------------- TGlyphListEx

void TGlyphListEx::CheckIndex(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError("List index out of bounds (%d)", {aIndex});
}

TGlyphContainer* TGlyphListEx::Items(int32_t aIndex) const {
  CheckIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

int32_t TGlyphListEx::Add(TGlyphContainer* aGlyph) {
  fItems.push_back(aGlyph);
  fSorted = false;
  ListChanged();
  return Count() - 1;
}

void TGlyphListEx::Insert(int32_t aIndex, TGlyphContainer* aGlyph) {
  if (aIndex < 0 || aIndex > Count()) RaiseError("List index out of bounds (%d)", {aIndex});
  fItems.insert(fItems.begin() + aIndex, aGlyph);
  fSorted = false;
  ListChanged();
}

TGlyphContainer* TGlyphListEx::Extract(int32_t aIndex) {
  CheckIndex(aIndex);
  TGlyphContainer* glyph = fItems[static_cast<size_t>(aIndex)];
  fItems.erase(fItems.begin() + aIndex);
  ListChanged();
  return glyph;
}

void TGlyphListEx::Delete(int32_t aIndex) {
  TGlyphContainer* glyph = Extract(aIndex);
  if (fOwnsObjects) delete glyph;
}

void TGlyphListEx::Clear() {
  std::vector<TGlyphContainer*> items;
  items.swap(fItems);
  if (fOwnsObjects)
    for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
  ListChanged();
}

int32_t TGlyphListEx::IndexOf(const TGlyphContainer* aGlyph) const {
  auto it = std::find(fItems.begin(), fItems.end(), aGlyph);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

bool TGlyphListEx::Find(const TGlyphContainer* aGlyph, int32_t& aIndex) {
  auto identity = [](const TGlyphContainer* g) { return reinterpret_cast<uintptr_t>(g); };
  if (!fSorted) {
    std::sort(fItems.begin(), fItems.end(), [&](auto* a, auto* b) { return identity(a) < identity(b); });
    fSorted = true;
  }
  auto it = std::lower_bound(fItems.begin(), fItems.end(), aGlyph,
                             [&](auto* a, const TGlyphContainer* b) { return identity(a) < identity(b); });
  aIndex = static_cast<int32_t>(it - fItems.begin());
  return it != fItems.end() && *it == aGlyph;
}

bool TGlyphListEx::AddUnique(TGlyphContainer* aGlyph) {
  int32_t index;
  if (Find(aGlyph, index)) return false;
  fItems.insert(fItems.begin() + index, aGlyph);
  fSorted = true;
  ListChanged();
  return true;
}

// ---------------------------------------------------------------- TGlyphDictByName

void TGlyphDictByName::Add(const std::string& aName, TGlyphContainer* aGlyph) {
  auto [it, added] = fFirst.try_emplace(aName, aGlyph);
  if (!added) fMore[aName].push_back(aGlyph);
}

TGlyphContainer* TGlyphDictByName::Find(const std::string& aName, const TGlyphContainer* aExclude) const {
  auto it = fFirst.find(aName);
  if (it == fFirst.end()) return nullptr;
  if (it->second != aExclude) return it->second;
  auto more = fMore.find(aName);
  if (more == fMore.end()) return nullptr;
  for (TGlyphContainer* glyph : more->second)
    if (glyph != aExclude) return glyph;
  return nullptr;
}

void TGlyphDictByName::Remove(const TGlyphContainer* aGlyph) {
  for (auto it = fMore.begin(); it != fMore.end();) {
    std::erase(it->second, aGlyph);
    it = it->second.empty() ? fMore.erase(it) : std::next(it);
  }
  for (auto it = fFirst.begin(); it != fFirst.end();) {
    if (it->second != aGlyph) {
      ++it;
      continue;
    }
    // The next glyph of the name moves up.
    auto more = fMore.find(it->first);
    if (more == fMore.end()) {
      it = fFirst.erase(it);
      continue;
    }
    it->second = more->second.front();
    more->second.erase(more->second.begin());
    if (more->second.empty()) fMore.erase(more);
    ++it;
  }
}

// ---------------------------------------------------------------- TFontContainer

namespace {

// Font ids must differ between fonts made at the same moment: a random value.
uint32_t NewFontId() {
  static std::mt19937 generator{std::random_device{}()};
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  return static_cast<uint32_t>(generator());
}

}  // namespace

TFontContainer::TFontContainer()
    : TGlyphListEx(true),
      fFontId(NewFontId()),
      fCharacters(std::make_unique<TCharacterList>(this)),
      fFontMasters(std::make_unique<TFontMasters>(&fVariationAxes)),
      fEvents(std::make_unique<TFontContainerEventManager>(this)),
      fFeatureSet(std::make_unique<TOpenTypeFeatureSet>(this)) {}

TFontContainer::~TFontContainer() {
  // Everything that refers to glyphs goes before the glyphs.
  fGlyphNameSearcher2.Clear();
  fNameIndex.Clear();
  fFeatureSet.reset();
  fLayerInstance.SetLayer(nullptr);
  fDeletedCharacters.reset();
  fCharacters->Clear();
  fEvents.reset();
  fDeletedGlyphList.reset();
  Clear();
}

void TFontContainer::DoProgress(const std::string& aActivity, int aPercentage) {
  if (fOnProgress) fOnProgress(this, aActivity, aPercentage, false);
}

std::unique_ptr<TGlyphContainer> TFontContainer::CreateTempGlyph() {
  return std::make_unique<TGlyphContainer>(this, true);
}

void TFontContainer::Empty() {
  fFeatureSet->Clear(false);
  fCharacters->Clear();
}

void TFontContainer::ClearAll() {
  fFeatureSet->Clear(true);
  fCharacters->Clear();
  fTags.Reset();
  fLayerInstance.SetLayer(nullptr);
  fFontMasters->ClearFull();
  fVariationAxes.Clear();
  fGlyphNameSearcher2.Clear();
  Clear();
  fDirtyGlyphIndexes = false;
}

void TFontContainer::FillGlyphNameSearcher(TGlyphDictByName& aDict) const {
  aDict.Clear();
  for (TGlyphContainer* glyph : fItems) aDict.Add(glyph->Name(), glyph);
}

void TFontContainer::BeginFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount == 0) FillGlyphNameSearcher(fGlyphNameSearcher2);
  ++fFastGlyphNameSearchCount;
}

void TFontContainer::EndFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount == 0) return;
  if (--fFastGlyphNameSearchCount == 0) fGlyphNameSearcher2.Clear();
}

}  // namespace vc
