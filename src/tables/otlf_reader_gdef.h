#pragma once
// The reader of a font's GDEF table into its layout model and glyphs.
//
// The importer runs it before the GSUB and GPOS readers, which then find
// what it fills: each glyph's OpenType glyph type from the glyph class
// definition, the font's item variation store, ligature carets as anchors
// of the class "caret" (with one anchor per master for carets that vary),
// the mark attachment classes (AttachmentClasses()[k] is attachment class
// k, entry 0 the class-0 placeholder; classes above 255, which no lookup
// can name, are not read) and the mark filtering sets
// (FilterClasses()[i] is set i). The attachment point list is not read.
//
// The table is untrusted: every offset and count is checked against the
// table before the reader seeks or loops. A table whose major version is
// not 1 is ignored.

#include <functional>
#include <string>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TOpenTypeFeatureSet;
class TGlyphContainer;

class TGDEFOpenTypeFeatureSetReader : public TObjectEx {
public:
  // A reader filling aFeatureSet (not owned) and the glyphs of its font.
  explicit TGDEFOpenTypeFeatureSetReader(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(aFeatureSet) {}

  // Receives the text of each part of the table that is dropped while the
  // rest is read (an item variation store the font cannot use).
  void SetOnWarning(std::function<void(const std::string&)> aOnWarning) { fOnWarning = std::move(aOnWarning); }

  // Reads the table that starts at aStream's position and ends at its end.
  // Raises EReadException for an offset or count that runs past the table
  // or a coverage or class definition that cannot be read; what was read
  // before stays in the model. A glyph class definition that fails is
  // skipped class by class, a caret list whose coverage does not match its
  // count is ignored.
  void LoadFromStream(TStream& aStream);

private:
  void ReadGlyphClassDef(TStream& aStream, int64_t aOffset);
  void ReadItemVariationStore(TStream& aStream, int64_t aOffset);
  void ReadLigCaretList(TStream& aStream, int64_t aOffset);
  void ReadLigGlyph(TStream& aStream, int64_t aOffset, TGlyphContainer* aGlyph);
  void ReadMarkAttachClassDef(TStream& aStream, int64_t aOffset);
  void ReadMarkGlyphSetsDef(TStream& aStream, int64_t aOffset);
  // Places the stream at aOffset (from the table's start); raises
  // EReadException unless aNeeded bytes remain there.
  void SeekTo(TStream& aStream, int64_t aOffset, int64_t aNeeded) const;

  TOpenTypeFeatureSet& fFeatureSet;
  std::function<void(const std::string&)> fOnWarning;
  int64_t fStart = 0;
  int64_t fEnd = 0;
};

}  // namespace vc
