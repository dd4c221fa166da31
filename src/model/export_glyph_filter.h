#pragma once
// Which glyphs of a font an export writes. The exporter's glyph filter and
// the overview's export categories ask the same object, so the overview
// counts what the export will write.
//
// A glyph is written when its export options hold eoAll or the
// destination, and, while unused glyphs are left out, when it is used
// (TGlyphContainer::IsUsed) or a table the font keeps as bytes references
// it (TKeptTableGlyphs). A glyph used only as a member of composites is
// written when a written glyph places it: a member of composites the
// export leaves out is left out with them, as the exporter's passes do
// (the filter follows the main outlines' components from the written
// glyphs once, at the first Writes, by the usage flags the font has
// then). While some kept table's references cannot be read, no glyph
// counts as unused: renumbering that table is impossible, so every glyph
// keeps its place.
//
// The filter reads the font's raw tables when it is made; it holds the
// stable ids of the glyphs the tables name (their bound order,
// kept_table_order.h), so it stays valid while the font's glyphs are
// reordered, deleted or added.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "fontdata/font_options.h"
#include "fontdata/kept_table_glyphs.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;

class TExportGlyphFilter {
public:
  TExportGlyphFilter(TFontContainer& aFont, TGlyphExportOption aDestination, bool aExcludeUnused);

  // The glyph's export options hold eoAll or the destination.
  bool Includes(const TGlyphContainer& aGlyph) const { return Includes(aGlyph, fDestination); }
  static bool Includes(const TGlyphContainer& aGlyph, TGlyphExportOption aDestination);
  // Includes, and used, referenced by a kept table or kept with every
  // glyph (see the unit's comment).
  bool Writes(const TGlyphContainer& aGlyph) const;

  // The font's raw tables (UnknownTables) read, in their order.
  const std::vector<TKeptTableGlyphs>& KeptTables() const { return fKeptTables; }
  // The stable id of the glyph each kept-table glyph id names: glyph id g
  // of a kept table is the glyph SourceGlyphIds[g].
  const std::vector<int64_t>& SourceGlyphIds() const { return fSourceGlyphIds; }
  // Some kept table's references cannot be read.
  bool KeptTableUnreadable() const { return fUnreadable; }

private:
  void FindUnplacedMembers() const;

  TGlyphExportOption fDestination;
  bool fExcludeUnused;
  bool fUnreadable = false;
  std::vector<TKeptTableGlyphs> fKeptTables;
  std::vector<int64_t> fSourceGlyphIds;
  std::unordered_set<int64_t> fReferenced;
  TFontContainer& fFont;
  // Glyphs used only as composite members that no written glyph places,
  // found at the first Writes.
  mutable bool fPlacementsKnown = false;
  mutable std::unordered_set<int64_t> fUnplaced;
};

}  // namespace vc
