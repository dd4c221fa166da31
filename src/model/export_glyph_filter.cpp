#include "model/export_glyph_filter.h"

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/kept_table_order.h"
#include "model/table_stream.h"

namespace vc {

TExportGlyphFilter::TExportGlyphFilter(TFontContainer& aFont, TGlyphExportOption aDestination, bool aExcludeUnused)
    : fDestination(aDestination), fExcludeUnused(aExcludeUnused) {
  fSourceGlyphIds = KeptTableGlyphOrder(aFont);
  TUnknownTables& tables = aFont.UnknownTables();
  for (int i = 0; i < tables.Count(); ++i) {
    TMemoryStream& bytes = tables.Items(i).MemoryStream();
    const TKeptTableGlyphs& kept = fKeptTables.emplace_back(
        TagToString(PadTag(tables.Items(i).TableTag())),
        std::string(reinterpret_cast<const char*>(bytes.Memory()), size_t(bytes.Size())),
        int32_t(fSourceGlyphIds.size()));
    if (!kept.Readable()) fUnreadable = true;
    for (const uint16_t glyph : kept.Glyphs()) fReferenced.insert(fSourceGlyphIds[glyph]);
  }
}

bool TExportGlyphFilter::Includes(const TGlyphContainer& aGlyph, TGlyphExportOption aDestination) {
  const TGlyphExportOptions options = aGlyph.ExportOptions();
  return options.Contains(TGlyphExportOption::eoAll) || options.Contains(aDestination);
}

bool TExportGlyphFilter::Writes(const TGlyphContainer& aGlyph) const {
  if (!Includes(aGlyph)) return false;
  if (!fExcludeUnused || fUnreadable || aGlyph.IsUsed()) return true;
  return fReferenced.count(aGlyph.StableId()) > 0;
}

}  // namespace vc
