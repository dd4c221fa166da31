#pragma once
// The character map of a font: which code points map to which glyphs.
//
// The map is held in two directions that change together: the font's
// TCharacterList holds one TCharacterContainer per mapping, in code-point
// order, and each glyph's code-point list holds the code points mapped to it.
// A character adds its code point to its glyph's list when it is made and
// removes it when it is freed or unmapped, so the two never drift apart.
// Characters are made only by TCharacterList::Add and live in exactly one
// list: the font's map, the font's deleted-character list (until the end of
// the update bracket) or a caller's list. Several characters may carry one
// code point until RemoveDuplicates runs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "layout/otlf_block_pool.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;

VC_DECLARE_EXCEPTION(ECharacterException, Exception)

class TCharacterContainer : public TObjectEx {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TCharacterContainer)

  // Maps aCodepoint to aGlyph: appends it to the glyph's code-point list and
  // marks the glyph's property changed. Raises ECharacterException for a
  // negative code point or one above INT32_MAX (the glyph's list holds
  // 32-bit values); nothing changes then.
  TCharacterContainer(int64_t aCodepoint, TGlyphContainer* aGlyph);
  TCharacterContainer(const TCharacterContainer&) = delete;
  TCharacterContainer& operator=(const TCharacterContainer&) = delete;
  // Removes one occurrence of a non-negative code point from the glyph's
  // list.
  ~TCharacterContainer() override;

  int64_t Codepoint() const { return fCodepoint; }
  // Moves the mapping to another code point (-1 unmaps): the glyph's list
  // loses the old value and gains a non-negative new one; the glyph's
  // property is marked changed. Nothing when equal. Raises
  // ECharacterException for a value below -1 or above INT32_MAX. A listed
  // character (aListed) marks its font's list unsorted; one already taken
  // out of the list leaves the list's order alone.
  void SetCodepoint(int64_t aValue, bool aListed = true);
  TGlyphContainer* Glyph() const { return fGlyph; }

  bool MarkedForDeletion() const { return fMarkedForDeletion; }
  void MarkForDeletion() { fMarkedForDeletion = true; }

  // In a symbol font: invalid below U+F000 or above U+F100. Otherwise a
  // noncharacter (surrogate, U+FDD0..U+FDEF, the last two of a plane, beyond
  // U+10FFFF).
  bool IsInvalid();
  // Not an assigned printable character (never for 0, 8, 9, 10, 13, 29);
  // always false in a symbol font.
  bool IsUndefined();
  // No visible form: U+F020 in a symbol font, else an invisible character.
  bool IsNonVisualChar();
  // The character is visual, so its glyph needs an outline.
  bool MissingOutlines() { return !IsNonVisualChar(); }
  // The glyph has no layers; or its default master's outline holds neither
  // contours nor components while MissingOutlines.
  bool IsIncomplete();
  // The default master's outline holds something while the character has
  // no visible form.
  bool IsOvercomplete();

private:
  void UpdateStates();
  static void CheckCodepoint(int64_t aCodepoint, bool aAllowUnmapped);

  int64_t fCodepoint;
  TGlyphContainer* fGlyph;  // not owned
  bool fUpdateRequired = true;
  bool fIsNonVisualChar = false;
  bool fIsInvalid = false;
  bool fIsUndefined = false;
  bool fMarkedForDeletion = false;
};

// Counts of a range query.
struct TCharRangeInfo {
  int32_t CountDefined = 0;
  int32_t CountUndefined = 0;
};

// Characters of a range query; never owns them.
using TCharacterRange = std::vector<TCharacterContainer*>;

class TCharacterList : public TObjectEx {
  VC_EXCEPTION_CLASS(ECharacterException)

public:
  explicit TCharacterList(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}
  TCharacterList(const TCharacterList&) = delete;
  TCharacterList& operator=(const TCharacterList&) = delete;
  ~TCharacterList() override { Clear(); }

  TFontContainer* FontContainer() const { return fFontContainer; }
  int32_t Count() const { return static_cast<int32_t>(fCharacterList.size()); }
  // Raise ECharacterException for a bad index or an empty list.
  TCharacterContainer* GetItem(int32_t aIndex) const;
  TCharacterContainer* First() const { return GetItem(0); }
  TCharacterContainer* Last() const { return GetItem(Count() - 1); }
  bool SortedByCodepoint() const { return fSortedByCodepoint; }

  // Frees every character (each unmapping its glyph) and counts as sorted.
  void Clear();
  // Clear, then a character per source character, mapped to this list's
  // font's glyph at the source glyph's index.
  void Assign(const TCharacterList& aSource);
  // Takes aValue over. An unsorted list appends it; a sorted one appends it
  // after a lower last code point, else inserts it before the characters of
  // an equal code point. Returns its index.
  int32_t Add(std::unique_ptr<TCharacterContainer> aValue);
  // Maps aCodepoint to the font's glyph at aGlyphIndex. Raises
  // ECharacterException for a bad glyph index or code point; nothing changes
  // then.
  int32_t Add(int64_t aCodepoint, int32_t aGlyphIndex);
  // Makes room for aCount more characters.
  void Reserve(int32_t aCount);
  // Sorts when needed, then true with the index of the first character of
  // the code point, or false with the insertion index.
  bool Find(int64_t aCodepoint, int32_t& aIndex);
  // Frees, from the end, every character marked for deletion.
  void DeleteMarkedForDeletion();
  // Frees, from the end, every character whose glyph is pending deletion.
  void DeleteMarkedGlyphs();
  // Frees every character that repeats the code point of the one before it
  // (sorting first); true when one was freed.
  bool RemoveDuplicates();
  void EnsureSorted();
  void MarkUnsorted() {
    fSortedByCodepoint = false;
    fKeysValid = false;
  }
  // A listed character changed its code point, or the font re-indexed its
  // glyphs: the look-up keys are rebuilt on the next Find.
  void CodepointsChanged() { fKeysValid = false; }
  // The index of the glyph of the first character of the code point as its
  // glyph stored it; -1 when the code point is not mapped.
  int32_t GlyphIndexOf(int64_t aCodepoint);
  // The first character of the code point; null when it is not mapped.
  TCharacterContainer* FirstCharacterOf(int64_t aCodepoint);
  // Removes aCharacter from the list and hands it to the caller; null when
  // it is not listed.
  std::unique_ptr<TCharacterContainer> Extract(TCharacterContainer* aCharacter);

private:
  // Frees the characters aPredicate(index, kept count) picks, keeping the
  // order of the others; true when one was freed.
  template <class P>
  bool EraseIf(const P& aPredicate);

  TFontContainer* fFontContainer;  // not owned
  std::vector<std::unique_ptr<TCharacterContainer>> fCharacterList;
  bool fSortedByCodepoint = true;
  // The code points of the sorted list side by side, for Find's binary
  // search, and their glyphs' indexes; kept by Add and Extract, rebuilt
  // after other changes.
  std::vector<int64_t> fKeys;
  std::vector<int32_t> fKeyGlyphs;
  bool fKeysValid = true;
  // The direct table of GlyphIndexOf and FirstCharacterOf, built from the
  // keys once enough look-ups have come since they last changed (a list
  // filled one look-up and one Add at a time never builds it): per page of
  // 256 code points below U+110000 the number of its block in fPages (-1
  // for a page without characters), each block the index in the list of
  // its code points' first characters (-1 where none). Shaping threads look
  // up together: the count is atomic, the table is built under a lock and
  // published by fPagesValid; edits come only between runs.
  void KeysChanged() {
    fPagesValid.store(false, std::memory_order_relaxed);
    fLookupsSinceChange.store(0, std::memory_order_relaxed);
  }
  // The list index of the first character of the code point, or -1.
  int32_t FirstIndexOf(int64_t aCodepoint);
  void BuildPages();
  std::vector<int32_t> fPageOf;
  std::vector<int32_t> fPages;
  std::atomic<bool> fPagesValid{false};
  std::atomic<size_t> fLookupsSinceChange{0};
  std::mutex fPagesLock;
};

}  // namespace vc
