#pragma once
// The glyph order the font's kept tables (TUnknownTables) are written for,
// and renumbering them to another order.
//
// Kept tables hold glyph ids by the order of the file they came from. The
// font binds them to that order by the glyphs' stable ids once its glyphs
// and tables are read; sorting, inserting and deleting glyphs afterwards
// touch no table. Whoever writes the tables (an export, a project save)
// asks here for the ids in the order it writes.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/kept_table_glyphs.h"

namespace vc {

class TFontContainer;
class TUnknownTables;

// The kept table aIndex of aTables read for a font of aNumGlyphs glyphs,
// with its companion table where it has one (TKeptTableGlyphs::CompanionTag).
TKeptTableGlyphs ReadKeptTable(const TUnknownTables& aTables, int aIndex, int32_t aNumGlyphs);

// Binds the font's kept tables to its current glyph order.
void BindKeptTables(TFontContainer& aFont);

// The stable id of the glyph each kept-table glyph id names: the bound
// order, or the font's current order while none is bound.
std::vector<int64_t> KeptTableGlyphOrder(TFontContainer& aFont);

// For each glyph id of aOrder, its id in a file that writes the glyph of
// stable id s as aWritten[s]; -1 for a glyph not written.
std::vector<int32_t> KeptTableNewIds(const std::vector<int64_t>& aOrder,
                                     const std::unordered_map<int64_t, int32_t>& aWritten);

// aFont's kept tables with their glyph ids by the font's current glyph
// order, for a project save (which reads them back by that order). A
// table whose ids cannot follow (a referenced glyph was deleted, a table
// no reader knows while glyphs moved) is not in aOut, since read back by
// the new order it would name other glyphs; its tag is added to aStale.
// The font keeps it, bound to its order, so an undo of the change brings it
// back to the next save.
void KeptTablesInGlyphOrder(TFontContainer& aFont, TUnknownTables& aOut, std::vector<std::string>& aStale);

// After aCopy took aSource's glyphs (one by one, in order) and tables:
// binds aCopy's tables to the glyphs of aCopy that stand where the glyphs
// of aSource's bound order stand.
void BindCopiedKeptTables(TFontContainer& aSource, TFontContainer& aCopy);

}  // namespace vc
