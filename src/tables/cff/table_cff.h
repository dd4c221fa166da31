#pragma once
// The `CFF ` table: a shell around the CFF object model (TCFFFont) that the
// font importer asks for glyph names and outlines, and the exporter fills
// with one font entry before writing.

#include <cstdint>
#include <memory>
#include <string>

#include "fontdata/table_base.h"
#include "tables/cff/cff_charstrings.h"
#include "tables/cff/cff_font.h"

namespace vc {

class TBaseGlyphLayer;
class TTableCmap;

class TTableCFF : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableCFF with tag %s" for a
  // tag other than "CFF ". Starts with an empty font set, 1000 units per em.
  explicit TTableCFF(const TTag& aTag);

  TCFFFont& CFFFont() { return *fCFFFont; }
  const TCFFFont& CFFFont() const { return *fCFFFont; }
  // The first font of the set; null before loading or when the set is empty.
  TCFFFontEntry* FirstFont() const { return fFirstFont; }
  int32_t UnitsPerEm() const { return fUnitsPerEm; }
  void SetUnitsPerEm(int32_t aValue) { fUnitsPerEm = aValue; }

  // Reads the whole of aStream (the table's bytes) into the font set with
  // the table's units per em. On failure the table keeps what it held.
  void LoadFromStream(TStream& aStream) override;
  // Appends the written table at aStream's position; nothing is appended
  // when writing fails.
  void SaveToStream(TStream& aStream) const override;

  // The name the first font's charset gives glyph aIndex; empty without a
  // first font or outside the charset.
  std::string GetGlyphName(int32_t aIndex) const;
  // The number of charstrings of the first font (0 without one).
  int32_t GlyphCount() const;
  // Draws glyph aIndex of the first font into aSink (nothing without a
  // first font); aLookup finds the glyphs of standard-encoding codes for
  // accented glyphs. Raises as TCFFCharStrings::GetGlyphOutline.
  void GetGlyphOutlines(int32_t aIndex, ICFFOutlineSink& aSink, const TCFFStandardCodeLookup& aLookup = {});
  // Draws glyph aIndex of the first font into aLayer's outline (nothing
  // without a first font); aCMAPTable finds the parts of accented glyphs.
  // Raises as TCFFFontEntry::GetGlyphOutline.
  void GetGlyphOutlines(int32_t aIndex, const TTableCmap* aCMAPTable, TBaseGlyphLayer& aLayer);
  // As TCFFFontEntry::DrawGlyph (nothing without a font): safe to call from
  // several threads at once, each with its own sink and state.
  void DrawGlyph(int32_t aIndex, const TTableCmap* aCMAPTable, ICFFOutlineSink& aSink, TCFFGlyphState& aState) const;
  // Has no effect: a new table already holds an empty font set.
  void Clear() {}

private:
  std::unique_ptr<TCFFFont> fCFFFont;
  TCFFFontEntry* fFirstFont = nullptr;
  int32_t fUnitsPerEm = 1000;
};

}  // namespace vc
