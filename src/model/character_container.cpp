/*
 * Keeps a font's map from code points to glyphs in step on both sides. A character registers its
 * code point with its glyph when constructed and withdraws it when destroyed, so adding or freeing
 * list entries also updates the glyphs. GlyphIndexOf and FirstCharacterOf go through FirstIndexOf,
 * which answers from a paged table when that is current and otherwise from Find, a binary search
 * over keys copied from the sorted characters. Edits adjust or invalidate these keys and drop the
 * table; a later look-up rebuilds what it needs.
 */
#include "model/character_container.h"

#include <algorithm>
#include <limits>

#include "fontdata/character_mappings.h"
#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"

namespace vc {

// ---------------------------------------------------------------- TCharacterContainer

void TCharacterContainer::CheckCodepoint(int64_t aCodepoint, bool aAllowUnmapped) {
  // The parameter is 64-bit so that a value too large for the glyph's 32-bit list is caught before
  // a cast narrows it. Values above U+10FFFF still pass here.
  if (aCodepoint > std::numeric_limits<int32_t>::max() || aCodepoint < (aAllowUnmapped ? -1 : 0))
    throw ECharacterException(SafeFormat("Invalid code point (%d)", {aCodepoint}));
}

TCharacterContainer::TCharacterContainer(int64_t aCodepoint, TGlyphContainer* aGlyph)
    : fCodepoint(aCodepoint), fGlyph(aGlyph) {
  // Both checks come before the glyph is touched. When one throws, the destructor does not run, so
  // no code point is removed that was never added.
  CheckCodepoint(aCodepoint, false);
  if (!aGlyph) throw ECharacterException("A character needs a glyph");
  fGlyph->CodePoints().Add(static_cast<int32_t>(aCodepoint));
  fGlyph->PropertyChanged();
}

TCharacterContainer::~TCharacterContainer() {
  // The glyph is used here, so it must still exist when its character is freed. An unmapped
  // character (-1) has no entry to remove.
  if (fCodepoint >= 0) fGlyph->CodePoints().Remove(static_cast<int32_t>(fCodepoint));
}

void TCharacterContainer::SetCodepoint(int64_t aValue, bool aListed) {
  if (aValue == fCodepoint) return;
  // Checked before either side is edited, so a rejected value leaves the character and the glyph's
  // list as they were.
  CheckCodepoint(aValue, true);
  if (fCodepoint >= 0) fGlyph->CodePoints().Remove(static_cast<int32_t>(fCodepoint));
  fCodepoint = aValue;
  if (fCodepoint >= 0) fGlyph->CodePoints().Add(static_cast<int32_t>(fCodepoint));
  fGlyph->PropertyChanged();
  // The cached states derive from the code point; the next query recomputes them.
  fUpdateRequired = true;
  // The list was sorted with the old value: it sorts again before the
  // next look-up.
  if (TFontContainer* font = fGlyph->FontContainer(); font && aListed) font->Characters().MarkUnsorted();
}

void TCharacterContainer::UpdateStates() {
  if (!fUpdateRequired) return;
  fUpdateRequired = false;
  fIsInvalid = fIsUndefined = fIsNonVisualChar = false;
  const TFontContainer* font = fGlyph->FontContainer();
  if (font && font->IsSymbol()) {
    // Both ends are valid: 0xF000 and 0xF100 pass, 0x41 does not. The undefined state keeps the
    // false set above.
    fIsInvalid = fCodepoint < 0xF000 || fCodepoint > 0xF100;
    fIsNonVisualChar = fCodepoint == 0xF020;
    return;
  }
  const int32_t cp = static_cast<int32_t>(fCodepoint);
  fIsInvalid = fCodepoint < 0 || IsNonCharacter(cp);
  // These control codes are exempt from the undefined state only; the invalid and invisible tests
  // still apply to them.
  switch (fCodepoint) {
    case 0: case 8: case 9: case 10: case 13: case 29:
      fIsUndefined = false;
      break;
    default:
      fIsUndefined = IsNonPrintingCodePoint(cp);
  }
  fIsNonVisualChar = IsInvisibleCharacter(cp);
}

bool TCharacterContainer::IsInvalid() {
  UpdateStates();
  return fIsInvalid;
}

bool TCharacterContainer::IsUndefined() {
  UpdateStates();
  return fIsUndefined;
}

bool TCharacterContainer::IsNonVisualChar() {
  UpdateStates();
  return fIsNonVisualChar;
}

bool TCharacterContainer::IsIncomplete() {
  // Comes before the visibility test, so even an invisible character is incomplete when its glyph
  // has no layers.
  if (fGlyph->Layers()->Count() == 0) return true;
  const TOutlineBase* main = fGlyph->MainOutline();
  if (main && (main->HasContours() || main->HasComposites())) return false;
  return MissingOutlines();
}

bool TCharacterContainer::IsOvercomplete() {
  const TOutlineBase* main = fGlyph->MainOutline();
  return main && main->GlyphType() != TGlyphType::gtEmpty && IsNonVisualChar();
}

// ---------------------------------------------------------------- TCharacterList

TCharacterContainer* TCharacterList::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError("List index out of bounds (%d)", {aIndex});
  return fCharacterList[static_cast<size_t>(aIndex)].get();
}

void TCharacterList::Clear() {
  // An empty list counts as sorted with valid keys, so the next Add can extend the keys directly
  // instead of forcing a rebuild.
  fSortedByCodepoint = true;
  fKeys.clear();
  fKeyGlyphs.clear();
  fKeysValid = true;
  KeysChanged();
  // Freed from the end: each character takes its code point from its glyph.
  while (!fCharacterList.empty()) fCharacterList.pop_back();
}

void TCharacterList::Assign(const TCharacterList& aSource) {
  Clear();
  // Add looks the index up in this list's own font. If that font has no such glyph it raises
  // part-way, and the characters added so far stay.
  for (const auto& character : aSource.fCharacterList)
    Add(character->Codepoint(), character->Glyph()->GlyphIndex());
}

int32_t TCharacterList::Add(std::unique_ptr<TCharacterContainer> aValue) {
  const int64_t cp = aValue->Codepoint();
  int32_t index;
  KeysChanged();
  // Appending is enough when no order is promised or the new code point lies above the last. An
  // equal one takes the other branch: adding 66 to 65, 66, 66 finds index 1 and goes in ahead of
  // its equals.
  if (!fSortedByCodepoint || fCharacterList.empty() || fCharacterList.back()->Codepoint() < cp) {
    index = Count();
    fCharacterList.push_back(std::move(aValue));
    if (fKeysValid && fSortedByCodepoint) {
      fKeys.push_back(cp);
      fKeyGlyphs.push_back(fCharacterList.back()->Glyph()->GlyphIndex());
    } else {
      fKeysValid = false;
    }
  } else {
    Find(cp, index);
    // Read before the move below, which leaves aValue null.
    const int32_t glyphIndex = aValue->Glyph()->GlyphIndex();
    fCharacterList.insert(fCharacterList.begin() + index, std::move(aValue));
    fKeys.insert(fKeys.begin() + index, cp);
    fKeyGlyphs.insert(fKeyGlyphs.begin() + index, glyphIndex);
  }
  return index;
}

int32_t TCharacterList::Add(int64_t aCodepoint, int32_t aGlyphIndex) {
  if (!fFontContainer || !fFontContainer->ValidGlyphId(aGlyphIndex))
    RaiseError("List index out of bounds (%d)", {aGlyphIndex});
  return Add(std::make_unique<TCharacterContainer>(aCodepoint, fFontContainer->Items(aGlyphIndex)));
}

void TCharacterList::Reserve(int32_t aCount) {
  if (aCount <= 0) return;
  const size_t n = fCharacterList.size() + static_cast<size_t>(aCount);
  fCharacterList.reserve(n);
  fKeys.reserve(n);
  fKeyGlyphs.reserve(n);
}

void TCharacterList::EnsureSorted() {
  if (fSortedByCodepoint) return;
  fSortedByCodepoint = true;
  fKeysValid = false;
  // Stable, so characters sharing a code point keep their relative order, and with it which of
  // them is the first.
  std::stable_sort(fCharacterList.begin(), fCharacterList.end(),
                   [](const auto& a, const auto& b) { return a->Codepoint() < b->Codepoint(); });
}

bool TCharacterList::Find(int64_t aCodepoint, int32_t& aIndex) {
  EnsureSorted();
  if (!fKeysValid) {
    fKeys.resize(fCharacterList.size());
    fKeyGlyphs.resize(fCharacterList.size());
    for (size_t i = 0; i < fKeys.size(); ++i) {
      fKeys[i] = fCharacterList[i]->Codepoint();
      fKeyGlyphs[i] = fCharacterList[i]->Glyph()->GlyphIndex();
    }
    fKeysValid = true;
    KeysChanged();
  }
  // A lower bound without data-dependent branches: look-ups in a large map
  // would otherwise pay a mispredicted branch at every step.
  if (fKeys.empty()) {
    aIndex = 0;
    return false;
  }
  // With keys 10, 20, 30 and a search for 25, the first round moves base to 20, the second leaves
  // it there because 30 is not below 25, and the last step moves on to 30: index 2, not found.
  const int64_t* base = fKeys.data();
  for (size_t n = fKeys.size(); n > 1;) {
    const size_t half = n / 2;
    base = base[half] < aCodepoint ? base + half : base;
    n -= half;
  }
  base += *base < aCodepoint;
  aIndex = static_cast<int32_t>(base - fKeys.data());
  // The size is tested first because a value above the last key leaves base one past the end,
  // where it must not be read.
  return static_cast<size_t>(aIndex) < fKeys.size() && *base == aCodepoint;
}

template <class P>
bool TCharacterList::EraseIf(const P& aPredicate) {
  // Kept characters move down in order; the others are freed as they are met.
  size_t kept = 0;
  // Until something is freed, kept equals i and a slot is moved onto itself, which leaves a
  // unique_ptr unchanged.
  for (size_t i = 0; i < fCharacterList.size(); ++i) {
    if (aPredicate(i, kept)) fCharacterList[i].reset();
    else fCharacterList[kept++] = std::move(fCharacterList[i]);
  }
  const bool erased = kept < fCharacterList.size();
  fCharacterList.resize(kept);
  if (erased) {
    fKeysValid = false;
    KeysChanged();
  }
  return erased;
}

// Code points outside the table's range go to Find and are not counted. With 1000 keys the
// threshold is 314, so the 316th counted look-up since the last change builds the table.
int32_t TCharacterList::FirstIndexOf(int64_t aCodepoint) {
  const bool inTable = aCodepoint >= 0 && aCodepoint < 0x110000;
  // MarkUnsorted and CodepointsChanged leave fPagesValid set, so the other two flags must be
  // tested as well before the table is used.
  if (inTable && fPagesValid.load(std::memory_order_acquire) && fKeysValid && fSortedByCodepoint) {
    // U+0141, for example, is slot 0x41 of page 1.
    const int32_t page = fPageOf[static_cast<size_t>(aCodepoint >> 8)];
    return page < 0 ? -1 : fPages[static_cast<size_t>(page) * 256 + static_cast<size_t>(aCodepoint & 0xFF)];
  }
  int32_t index;
  const bool found = Find(aCodepoint, index);  // brings the keys up to date
  // Many look-ups since the last change: the table pays for itself.
  if (inTable && fLookupsSinceChange.fetch_add(1, std::memory_order_relaxed) > fKeys.size() / 4 + 64) BuildPages();
  return found ? index : -1;
}

int32_t TCharacterList::GlyphIndexOf(int64_t aCodepoint) {
  const int32_t index = FirstIndexOf(aCodepoint);
  // fKeyGlyphs runs parallel to fKeys, so the list index serves for both.
  return index < 0 ? -1 : fKeyGlyphs[static_cast<size_t>(index)];
}

TCharacterContainer* TCharacterList::FirstCharacterOf(int64_t aCodepoint) {
  const int32_t index = FirstIndexOf(aCodepoint);
  return index < 0 ? nullptr : fCharacterList[static_cast<size_t>(index)].get();
}

void TCharacterList::BuildPages() {
  const std::lock_guard<std::mutex> lock(fPagesLock);
  // A thread that waited for the lock while another built the table finds it ready and leaves.
  if (fPagesValid.load(std::memory_order_relaxed)) return;
  fPageOf.assign(0x110000 >> 8, -1);
  fPages.clear();
  for (size_t i = 0; i < fKeys.size(); ++i) {
    const int64_t cp = fKeys[i];
    if (cp < 0 || cp >= 0x110000) continue;
    int32_t& page = fPageOf[static_cast<size_t>(cp >> 8)];
    if (page < 0) {
      // Blocks are numbered in order of first use: if only U+0041 and U+4E00 are mapped, page 0
      // gets block 0 and page 0x4E gets block 1, starting at entry 256.
      page = static_cast<int32_t>(fPages.size() / 256);
      fPages.resize(fPages.size() + 256, -1);
    }
    int32_t& slot = fPages[static_cast<size_t>(page) * 256 + static_cast<size_t>(cp & 0xFF)];
    if (slot < 0) slot = static_cast<int32_t>(i);  // the keys are sorted: the first character of the code point
  }
  // Pairs with the acquire load in FirstIndexOf: a thread that sees true also sees the filled
  // vectors.
  fPagesValid.store(true, std::memory_order_release);
}

void TCharacterList::DeleteMarkedForDeletion() {
  EraseIf([this](size_t i, size_t) { return fCharacterList[i]->MarkedForDeletion(); });
}

void TCharacterList::DeleteMarkedGlyphs() {
  // Must run while the marked glyphs still exist, since the test reads the glyph and freeing the
  // character edits its list.
  EraseIf([this](size_t i, size_t) {
    return fCharacterList[i]->Glyph()->States().Contains(TGlyphContainerState::gsDeletePending);
  });
}

bool TCharacterList::RemoveDuplicates() {
  EnsureSorted();
  // A character repeats the code point of the last one kept before it.
  return EraseIf([this](size_t i, size_t kept) {
    // Slot i - 1 may already be empty, having been freed or moved down, so the comparison uses the
    // last kept slot.
    return kept > 0 && fCharacterList[i]->Codepoint() == fCharacterList[kept - 1]->Codepoint();
  });
}

// The character is not freed, so its glyph keeps the code point until the caller frees or unmaps
// it.
std::unique_ptr<TCharacterContainer> TCharacterList::Extract(TCharacterContainer* aCharacter) {
  auto take = [this](std::vector<std::unique_ptr<TCharacterContainer>>::iterator aIt) {
    const auto index = aIt - fCharacterList.begin();
    std::unique_ptr<TCharacterContainer> result = std::move(*aIt);
    fCharacterList.erase(aIt);
    KeysChanged();
    // Dropping the same index from both key vectors keeps them aligned with the list and avoids a
    // rebuild.
    if (fKeysValid && static_cast<size_t>(index) < fKeys.size()) {
      fKeys.erase(fKeys.begin() + index);
      fKeyGlyphs.erase(fKeyGlyphs.begin() + index);
    } else {
      fKeysValid = false;
    }
    return result;
  };
  if (fSortedByCodepoint) {
    // Among the characters of its code point first; a code point changed
    // since the last sort falls through to the full walk.
    const int64_t cp = aCharacter->Codepoint();
    auto it = std::lower_bound(fCharacterList.begin(), fCharacterList.end(), cp,
                               [](const auto& c, int64_t v) { return c->Codepoint() < v; });
    for (; it != fCharacterList.end() && (*it)->Codepoint() == cp; ++it)
      if (it->get() == aCharacter) return take(it);
  }
  for (auto it = fCharacterList.begin(); it != fCharacterList.end(); ++it)
    if (it->get() == aCharacter) return take(it);
  return nullptr;
}

}  // namespace vc
