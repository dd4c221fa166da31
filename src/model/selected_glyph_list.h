#pragma once
// A set of selected glyph indexes (TSelectedGlyphList): the font
// document's glyph selection, the glyph lists handed to commands and undo
// steps, and the filter of kerning-pair export. Each index occurs at most
// once. The list is kept ascending by the selection changes; after Load or
// Assign it keeps the given order until the next search sorts it.
//
// Stream form: a 32-bit little-endian count, then the indexes as 32-bit
// little-endian values in list order.

#include <cstdint>
#include <vector>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

class TSelectedGlyphList : public TObjectEx {
public:
  TSelectedGlyphList() = default;
  TSelectedGlyphList(const TSelectedGlyphList&) = delete;
  TSelectedGlyphList& operator=(const TSelectedGlyphList&) = delete;

  int32_t Count() const { return fIntegerList.Count(); }
  // The glyph index at aIndex in the current order; EListError outside
  // 0 ... Count - 1.
  int32_t Items(int32_t aIndex) const { return fIntegerList.Get(aIndex); }

  // Whether aGlyphIndex is selected (sorts the list first when needed).
  bool GetSelected(int32_t aGlyphIndex) const;
  // Selects or deselects aGlyphIndex; the list is ascending afterwards.
  // Selecting a selected glyph or deselecting an unselected one changes
  // nothing.
  void SetSelected(int32_t aGlyphIndex, bool aValue);
  // Selects every index of aGlyphIndexes (any order, repeats allowed) in
  // one pass; the list is ascending afterwards.
  void Include(const std::vector<int32_t>& aGlyphIndexes);
  // Makes aGlyphIndex the only selected glyph.
  void SelectSingleGlyph(int32_t aGlyphIndex);
  void Clear();
  // Deselects every glyph of aSource.
  void Exclude(const TSelectedGlyphList& aSource);
  // Drops the last aCount entries in the current order; empties the list
  // when it holds fewer.
  void DeleteLast(int32_t aCount);
  // Copies aSource's indexes in their order.
  void Assign(const TSelectedGlyphList& aSource);

  // Replaces the list by the stored one, in the stored order; a repeated
  // index is kept once (its first occurrence). Raises EReadException on a
  // negative count or one beyond the bytes; the list is unchanged then.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

private:
  // The list becomes aAscending (ascending, without repeats).
  void Replace(const std::vector<int32_t>& aAscending);
  // Sorts the list when it is not known to be ascending.
  void EnsureSorted() const;
  // Binary search in the sorted list: true when found; aPosition is the
  // match or the insertion point.
  bool Find(int32_t aGlyphIndex, int32_t& aPosition) const;

  mutable bool fSorted = true;
  mutable TIntegerList fIntegerList;
};

}  // namespace vc
