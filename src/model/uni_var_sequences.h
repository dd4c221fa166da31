#pragma once
// The Unicode variation sequences of a font: a base character followed by a
// variation selector, mapped to a glyph of the font. The font container
// holds one list; the cmap variation subtable, the project file and the
// variation-sequence dialog read and write it. The list keeps the order in
// which sequences were added until it is sorted and does not refuse two
// sequences of the same base and selector.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;

VC_DECLARE_EXCEPTION(EUniVarSequenceException, Exception)

class TUniVarSequence {
public:
  TUniVarSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph)
      : Base(aBase), Selector(aSelector), Glyph(aGlyph) {}
  bool IsSame(int32_t aBase, int32_t aSelector) const { return Base == aBase && Selector == aSelector; }

  int32_t Base;
  int32_t Selector;
  TGlyphContainer* Glyph;  // not owned
};

class TUniVarSequences : public TObjectEx {
  VC_EXCEPTION_CLASS(EUniVarSequenceException)

public:
  explicit TUniVarSequences(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}
  TUniVarSequences(const TUniVarSequences&) = delete;
  TUniVarSequences& operator=(const TUniVarSequences&) = delete;

  TFontContainer* FontContainer() const { return fFontContainer; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raise EUniVarSequenceException ("List index out of bounds (%d)") for a
  // bad index.
  TUniVarSequence& Items(int32_t aIndex) const;
  void Clear() { fItems.clear(); }

  // Appends a sequence; nothing is checked.
  TUniVarSequence& AddSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph);
  // Inserts at 0 <= aIndex <= Count.
  TUniVarSequence& Insert(int32_t aIndex, int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph);
  void Delete(int32_t aIndex);
  bool Exists(int32_t aBase, int32_t aSelector) const;
  // A sequence maps to aGlyph.
  bool Contains(const TGlyphContainer* aGlyph) const;
  // Frees every sequence whose glyph is pending deletion.
  void DeleteMarkedGlyphs();
  // By base, then selector.
  void SortByBase();
  // The source's sequences, each mapped to this font's glyph at the index of
  // the source's glyph. Raises EUniVarSequenceException when this font has
  // no such glyph; the list is unchanged then.
  void Assign(const TUniVarSequences& aSource);

private:
  TFontContainer* fFontContainer;  // not owned
  std::vector<std::unique_ptr<TUniVarSequence>> fItems;
};

}  // namespace vc
