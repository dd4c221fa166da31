/*
 * Wraps a CFF font set as a font table: loading and saving handle the whole set, while glyph
 * queries go to its first font alone. When that font is null, names are empty, the count is 0 and
 * outline calls leave their sink or layer untouched.
 */
#include "tables/cff/table_cff.h"

namespace vc {

TTableCFF::TTableCFF(const TTag& aTag) : TFontTable(aTag), fCFFFont(std::make_unique<TCFFFont>()) {
  CheckTableTag(TTag("CFF "), "TTableCFF");
}

void TTableCFF::LoadFromStream(TStream& aStream) {
  fCFFFont->SetUnitsPerEm(fUnitsPerEm);
  fCFFFont->LoadFromStream(aStream);
  // Non-owning pointer into fCFFFont, so it must be fetched again after each load; an empty set
  // gives null.
  fFirstFont = fCFFFont->Count() > 0 ? fCFFFont->GetItem(0) : nullptr;
}

void TTableCFF::SaveToStream(TStream& aStream) const {
  // Encoding into memory first means an exception raised midway leaves aStream unwritten.
  TMemoryStream scratch;
  fCFFFont->SaveToStream(scratch);
  scratch.SaveToStream(aStream);
}

std::string TTableCFF::GetGlyphName(int32_t aIndex) const {
  return fFirstFont ? fFirstFont->CharSet().GetGlyphName(aIndex) : std::string();
}

int32_t TTableCFF::GlyphCount() const { return fFirstFont ? fFirstFont->GlyphCount() : 0; }

void TTableCFF::GetGlyphOutlines(int32_t aIndex, ICFFOutlineSink& aSink, const TCFFStandardCodeLookup& aLookup) {
  if (fFirstFont) fFirstFont->CharStrings().GetGlyphOutline(aIndex, aSink, aLookup);
}

void TTableCFF::GetGlyphOutlines(int32_t aIndex, const TTableCmap* aCMAPTable, TBaseGlyphLayer& aLayer) {
  if (fFirstFont) fFirstFont->GetGlyphOutline(aIndex, aCMAPTable, aLayer);
}

void TTableCFF::DrawGlyph(int32_t aIndex, const TTableCmap* aCMAPTable, ICFFOutlineSink& aSink,
                          TCFFGlyphState& aState) const {
  if (fFirstFont) fFirstFont->DrawGlyph(aIndex, aCMAPTable, aSink, aState);
}

}  // namespace vc
