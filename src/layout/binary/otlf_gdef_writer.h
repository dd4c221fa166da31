#pragma once
// The writer of a font's GDEF table from its layout model and glyphs.
//
// The feature set writes it after GSUB and GPOS (SaveToFontGDEFStream):
// the layout table writer appends the mark filtering classes its lookups
// name, and the table optimizer adds the deltas of varying anchors to the
// font's item variation store, so both are taken as they stand then. The
// table holds the glyph classes (each glyph's OpenType glyph type in use),
// the ligature carets (the anchors of the anchor class "caret"), the mark
// glyph sets (the set's mark filtering classes, in list order) and the
// item variation store. The version is the smallest that holds what there
// is: 1.3 with a store, else 1.2 with mark glyph sets, else 1.0. Neither
// an attachment point list nor a mark attachment class definition is ever
// written: lookups name their mark classes as mark filtering sets.
//
// The table is built in memory and copied to the output at the end, so a
// writer that raises leaves the output untouched. A part the header's
// 16-bit offsets cannot reach raises FontException naming it.

#include <cstdint>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TOpenTypeFeatureSet;
class TOTClassDef;

class TGDEFOpenTypeFeatureSetWriter : public TObjectEx {
  VC_EXCEPTION_CLASS(FontException)

public:
  // A writer of aFeatureSet (not owned) and the glyphs of its font.
  explicit TGDEFOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet);

  // Writes the whole table at the stream's position and leaves the stream
  // after its last byte. May add caret deltas to the font's item variation
  // store.
  void SaveToStream(TStream& aStream);

  // Puts aGlyphId into aClass of aClassDef: a glyph not listed is added, one
  // in class 1 or 2 moves, one in class 3 (a mark) stays. Raises
  // "Cannot add glyphid "<id>" to class "<class>" because it is already
  // defined in class "<old>"" for a glyph in any other class.
  void SetGlyphClass(TOTClassDef& aClassDef, int32_t aGlyphId, int32_t aClass);
  // Every glyph whose OpenType type in use is base, ligature, mark or
  // component, in glyph order, as class 1, 2, 3 or 4.
  void BuildGlyphClassDef(TOTClassDef& aClassDef);
  // The GlyphClassDef when some glyph is classified; false (nothing
  // written) otherwise.
  bool WriteGlyphClassDef(TStream& aStream);
  // The LigCaretList of the glyphs with a base anchor set of the class
  // "caret", one caret per anchor of its default-master layer, structures
  // shared; nothing without such glyphs.
  void WriteLigCaretList(TMemoryStream& aStream);
  // MarkGlyphSetsDef format 1 over the set's mark filtering classes.
  void WriteMarkGlyphSetsDef(TStream& aStream);

private:
  TOpenTypeFeatureSet* fFeatureSet;
  int64_t fStartPos = 0;
};

}  // namespace vc
