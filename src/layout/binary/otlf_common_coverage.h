#pragma once
// The in-memory Coverage table of the binary layout tables.
//
// A TOpenTypeCoverageTable is an ordered list of glyph ids; a glyph's
// coverage index is its position. Every lookup subtable with a Coverage
// reads it into one of these and builds one before writing; the GDEF writer
// and the context lookups use it for plain glyph-id arrays too. The list
// keeps insertion order and repeats: writers that need the ascending order
// a font requires call SortByGlyphIndex first.
//
// EOTLFTableReaderException is what the readers of layout structures raise
// for data they do not support (an unknown Coverage format here); the layout
// table reader drops the subtable that raised it.

#include <cstdint>

#include "layout/otspec_common.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TOpenTypeFeatureSet;

VC_DECLARE_EXCEPTION(EOTLFTableReaderException, Exception)

class TOpenTypeCoverageTable : public TGlyphIdList {
public:
  // An empty coverage of aFeatureSet (not owned, may be nullptr).
  explicit TOpenTypeCoverageTable(TOpenTypeFeatureSet* aFeatureSet = nullptr) : fFeatureSet(aFeatureSet) {}

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }

  // Clears the list, then reads a whole Coverage table (format word first)
  // from the stream's position: format 1 appends its glyph array in file
  // order, format 2 every id of every RangeRecord in record order (a record
  // whose end lies below its start adds nothing; startCoverageIndex is not
  // used). Raises EOTLFTableReaderException "Unsupported Coverage table
  // format" for any other format, and EReadException for an array or
  // records the stream does not hold or ranges that expand to more than
  // 65536 glyph ids. After a failure the list is empty.
  void LoadFromStream(TStream& aStream);
  // Appends a bare glyph array (16-bit count, then the ids; no format word)
  // without clearing. With aStartWithSecondGlyph and a count above 0 one id
  // fewer than the count is read (an input sequence whose first glyph is
  // given elsewhere). Raises EReadException, leaving the list unchanged,
  // when the stream does not hold the ids.
  void LoadFromStreamFormat1(TStream& aStream, bool aStartWithSecondGlyph);

  // Writes the list in its own order as the smaller format: format 1 when
  // 4 + 2 × count is strictly below 4 + 6 × runs (runs: the maximal stretches
  // of ids each one above the one before), else format 2. When the chosen
  // format cannot hold the list (more than 65535 ids or runs) the other one
  // is written; raises EWriteException, writing nothing, when neither can.
  void SaveToStream(TStream& aStream) const;
  // Always format 1. Raises EWriteException, writing nothing, for more than
  // 65535 ids.
  void SaveToStreamFormat1(TStream& aStream) const;

  // Sorts ascending; repeats stay.
  void SortByGlyphIndex() { Sort(); }
  // Appends aId unless the list holds it.
  void AddUnique(GlyphID aId);

private:
  TOpenTypeFeatureSet* fFeatureSet;
};

}  // namespace vc
