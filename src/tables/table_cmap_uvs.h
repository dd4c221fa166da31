#pragma once
// Unicode variation sequences: a base character followed by a variation
// selector, mapped either to the base character's own glyph (a default
// sequence) or to a glyph of its own. Every cmap subtable owns a flat list of
// them; only a format-14 subtable reads and writes it.
//
// In the flat list a GlyphIndex of 0 or more is the sequence's own glyph and
// a negative one (the negated base, as reading stores it) marks a default
// sequence. Writing regroups the list by selector through the export lists
// below, which live only while a subtable is written.

#include <cstdint>
#include <vector>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TVariationSequence {
public:
  int32_t Base = 0;
  int32_t Selector = 0;
  int32_t GlyphIndex = 0;
};

// The sequences of one subtable, in the order they were added.
class TUnicodeVariationSequences : public TObjectEx {
public:
  int Count() const { return static_cast<int>(Items.size()); }
  // Raises EListError outside 0 ... Count - 1.
  const TVariationSequence& Get(int aIndex) const;
  // Appends; repeated sequences are kept.
  void AddSequence(int32_t aBase, int32_t aSelector, int32_t aGlyphIndex);
  void Clear() { Items.clear(); }
  // Sorts by selector, then base, both ascending; sequences with the same
  // selector and base keep their order.
  void SortForExport();

  std::vector<TVariationSequence> Items;
};

class TDefaultUVSItem {
public:
  int32_t Base = 0;
};

// The default sequences of one selector, by base.
class TDefaultUVS : public TObjectEx {
public:
  int Count() const { return static_cast<int>(Items.size()); }
  void AddSequence(int32_t aBase) { Items.push_back({aBase}); }
  // One range of the written table: the item at aIndex starts it, and the
  // following items join while each base is the start plus the count so far
  // plus 1, up to an additional count of 255. aIndex ends on the first item
  // not taken. aIndex must be below Count.
  void GetRecord(int& aIndex, int32_t& vStartUnicodeValue, int32_t& vAdditionalCount) const;

  std::vector<TDefaultUVSItem> Items;
};

class TNonDefaultUVSItem {
public:
  int32_t Base = 0;
  int32_t GlyphIndex = 0;
};

// The sequences of one selector that have their own glyph.
class TNonDefaultUVS : public TObjectEx {
public:
  int Count() const { return static_cast<int>(Items.size()); }
  void AddSequence(int32_t aBase, int32_t aGlyphIndex) { Items.push_back({aBase, aGlyphIndex}); }

  std::vector<TNonDefaultUVSItem> Items;
};

// Everything of one selector.
class TExportSel : public TObjectEx {
public:
  explicit TExportSel(int32_t aSelector) : Selector(aSelector) {}
  // A negative glyph index adds a default sequence, any other a
  // non-default one.
  void AddSequence(int32_t aBase, int32_t aGlyphIndex);

  int32_t Selector = 0;
  TDefaultUVS DefaultUVS;
  TNonDefaultUVS NonDefaultUVS;
};

// One entry per selector, in order of first appearance.
class TExportUVS : public TObjectEx {
public:
  int Count() const { return static_cast<int>(Items.size()); }
  // The entry of the selector; null when none.
  TExportSel* GetExportSel(int32_t aSelector);
  // Passes the sequence to the selector's entry, appending one when needed.
  void AddSequence(int32_t aBase, int32_t aSelector, int32_t aGlyphIndex);

  std::vector<TExportSel> Items;
};

// Format 14 reading: aStream stands just after the subtable's `format`
// field, aSubTableStart is the position of that field, and the subtable's
// data must lie inside aStream. Appends the sequences to aTarget (nothing is
// added when reading fails). Raises EReadException for a count or list that
// passes the end of aStream, for more than 0x110000 sequences from one
// selector record, or from the whole subtable.
void ReadCmapFormat14(TStream& aStream, int64_t aSubTableStart, TUnicodeVariationSequences& aTarget);

// Format 14 writing, after the `format` field that aSubTableStart points
// to: the sequences by ascending selector and base, repeated (base,
// selector) pairs written once (the first kept). aSequences is not changed.
// Raises EWriteException for a base, selector or glyph that does not fit its
// field.
void WriteCmapFormat14(TStream& aStream, int64_t aSubTableStart, const TUnicodeVariationSequences& aSequences);

}  // namespace vc
