#pragma once
// Plain lists of glyph ids, the common currency of the binary layout readers
// and writers: coverage tables, ClassDef classes and the helpers that turn
// sorted ids into range records all pass them.

#include <cstdint>
#include <vector>

namespace vc {

using GlyphID = uint16_t;

// A list of unsigned 16-bit glyph ids, in the order they were added; repeats
// are kept.
class TGlyphIdList {
public:
  TGlyphIdList() = default;
  virtual ~TGlyphIdList() = default;
  TGlyphIdList(const TGlyphIdList&) = default;
  TGlyphIdList& operator=(const TGlyphIdList&) = default;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  // Raises EListError "List index out of bounds (<index>)" outside the list.
  GlyphID Get(int32_t aIndex) const;
  GlyphID operator[](int32_t aIndex) const { return Get(aIndex); }
  const std::vector<GlyphID>& Items() const { return fItems; }

  // Appends aId; returns its index.
  int32_t Add(GlyphID aId);
  // Removes the entry at aIndex; raises EListError outside the list.
  void Delete(int32_t aIndex);
  // Index of the first occurrence of aId, or -1.
  int32_t IndexOf(GlyphID aId) const;
  bool Contains(GlyphID aId) const { return IndexOf(aId) >= 0; }
  void Clear() { fItems.clear(); }
  // Sorts the ids ascending (repeats stay).
  void Sort();

protected:
  std::vector<GlyphID> fItems;
};

}  // namespace vc
