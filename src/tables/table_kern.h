#pragma once
// The `kern` table: plain glyph-pair kerning (the version-0 layout with
// format-0 subtables).
//
// The font importer reads a font's kern table into TTableKern and the
// kerning converter turns its pairs into a GPOS pair lookup; for export the
// converter fills the table from plain GPOS kerning and the table writes
// itself. The font model keeps kerning in its layout model, not here.
//
// Reading takes every format-0, version-0 subtable of horizontal kerning
// that is neither minimum nor cross-stream: a pair found in several of them
// adds up, unless the later subtable carries the override flag, whose value
// then replaces the sum. A lone subtable whose 16-bit length wrapped (a
// table of more than 10,920 pairs, as some fonts ship) is read by its pair
// count. What does not fit these rules is reported (LoadReports, and the
// warning collector) and passed over, so a damaged table costs its damaged
// part only. Writing never wraps a length: above 10,920 pairs the pairs go
// into consecutive subtables.

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"

namespace vc {

class TSelectedGlyphList;

class TTableKern : public TFontTable {
public:
  // The most pairs the table holds; further ones are ignored.
  static constexpr int kMaxPairs = 65535;
  // The most pairs one format-0 subtable holds with a length that fits its
  // 16-bit field (14 + 6 x 10,920 = 65,534 bytes).
  static constexpr int kMaxPairsPerSubtable = 10920;

  // Raises FontException "Creating Fonttable TTableKern with tag <tag>" for
  // any tag but "kern". The table starts empty, version 0.
  explicit TTableKern(const TTag& aTag = TTag("kern"));

  // The table's version field as read; written when the table has no pairs
  // (a table with pairs is written in the version-0 layout, version 0).
  uint16_t Version = 0;

  int Count() const { return static_cast<int>(fPairs.size()); }
  // Raises EListError outside 0 .. Count - 1. The pointer stays valid until
  // the list changes.
  TKerningPairEx* Get(int aIndex);
  const TKerningPairEx* Get(int aIndex) const;
  bool IsEmpty() const override { return fPairs.empty(); }
  void Clear();

  // Appends the pair unless the table holds kMaxPairs already. Raises
  // FontException, adding nothing, when a glyph index is outside 0 .. 65535
  // or the value outside -32768 .. 32767.
  void AddKerningPairNew(int64_t aGlyphLeft, int64_t aGlyphRight, int64_t aKernValue);

  // Sorts by left glyph, then right glyph, when the pairs are not known to
  // be sorted; pairs of the same glyphs keep their order.
  void SortPairs();
  // Sorts, then keeps only the first of pairs with the same glyphs,
  // reporting each one dropped.
  void RemoveDuplicates();
  // The index of the first pair of these glyphs; -1 when there is none.
  int KerningPairIndex(int aKerningLeft, int aKerningRight) const;
  // Removes that pair (a pointer from Get); any other pointer is ignored.
  void Remove(const TKerningPairEx* aKerningPair);

  // Replaces the pairs with those of the table in aStream (whose position
  // is the table's start and whose end the table's end); see the unit's
  // comment for which subtables count. Raises EReadException, with the
  // table unchanged, when the stream ends inside the table header; damage
  // further in is reported and the pairs read before it are kept.
  void LoadFromStream(TStream& aStream) override;
  // Writes the pairs in (left, right) order, a pair of the same glyphs as
  // the one before it left out; an empty table as its version and no
  // subtables. Nothing reaches aStream when it raises.
  void SaveToStream(TStream& aStream) const override;
  // The reports of the last LoadFromStream (also handed to the warning
  // collector), in the order they arose.
  const std::vector<std::string>& LoadReports() const { return fLoadReports; }

  // Appends the pairs of a pair list: a big-endian 16-bit count, then per
  // pair left, right (16-bit) and value (signed 16-bit). Nothing is cleared
  // or merged. Raises EReadException, adding nothing, when the stream holds
  // fewer pairs than counted.
  void LoadKerningPairsFromStream(TStream& aStream);
  // Writes the pairs that have a selected glyph on either side, from the
  // last to the first, in the pair-list form LoadKerningPairsFromStream
  // reads.
  void SaveKerningPairsToStream(TStream& aStream, const TSelectedGlyphList& aSelectedGlyphList) const;

private:
  std::vector<TKerningPairEx> fPairs;
  bool fPairsAreSorted = true;
  std::vector<std::string> fLoadReports;
};

}  // namespace vc
