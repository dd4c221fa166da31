/*
 * Translates between the bound list of stable ids and the font's present glyph positions. The
 * bound list gives a stable id for each old glyph id; a map from stable id to position then turns
 * that into the new id, and the table bytes are rewritten with the result. Binding must come after
 * the glyphs and tables are in place, because it snapshots the order of that moment. The writing
 * path reads the font's own tables but puts its results only into the output set, so the binding
 * stays valid for later saves.
 */
#include "model/kept_table_order.h"

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/table_stream.h"

namespace vc {

namespace {

std::vector<int64_t> CurrentOrder(TFontContainer& aFont) {
  std::vector<int64_t> order;
  order.reserve(size_t(aFont.Count()));
  for (int32_t i = 0; i < aFont.Count(); ++i) order.push_back(aFont.Items(i)->StableId());
  return order;
}

std::unordered_map<int64_t, int32_t> IndexesOf(TFontContainer& aFont) {
  std::unordered_map<int64_t, int32_t> indexes;
  indexes.reserve(size_t(aFont.Count()));
  // emplace keeps the first entry, so if two glyphs shared a stable id the lower index would win.
  for (int32_t i = 0; i < aFont.Count(); ++i) indexes.emplace(aFont.Items(i)->StableId(), i);
  return indexes;
}

std::string BytesOf(TTableUnknown& aTable) {
  TMemoryStream& bytes = aTable.MemoryStream();
  return std::string(reinterpret_cast<const char*>(bytes.Memory()), size_t(bytes.Size()));
}

}  // namespace

TKeptTableGlyphs ReadKeptTable(const TUnknownTables& aTables, int aIndex, int32_t aNumGlyphs) {
  TTableUnknown& table = aTables.Items(aIndex);
  const std::string tag = TagToString(PadTag(table.TableTag()));
  const std::string companionTag = TKeptTableGlyphs::CompanionTag(tag);
  std::string companion;
  TTableUnknown* other = companionTag.empty() ? nullptr : aTables.TableByTag(TTag(companionTag.c_str()));
  if (other) companion = BytesOf(*other);
  return TKeptTableGlyphs(tag, BytesOf(table), aNumGlyphs, other ? &companion : nullptr);
}

void BindKeptTables(TFontContainer& aFont) { aFont.UnknownTables().SetGlyphOrder(CurrentOrder(aFont)); }

std::vector<int64_t> KeptTableGlyphOrder(TFontContainer& aFont) {
  const std::vector<int64_t>& bound = aFont.UnknownTables().GlyphOrder();
  return bound.empty() ? CurrentOrder(aFont) : bound;
}

std::vector<int32_t> KeptTableNewIds(const std::vector<int64_t>& aOrder,
                                     const std::unordered_map<int64_t, int32_t>& aWritten) {
  // With aOrder {7, 9, 4} and aWritten {4: 0, 7: 1}, the result is {1, -1, 0}.
  std::vector<int32_t> ids(aOrder.size(), -1);
  for (size_t g = 0; g < aOrder.size(); ++g)
    if (const auto it = aWritten.find(aOrder[g]); it != aWritten.end()) ids[g] = it->second;
  return ids;
}

void KeptTablesInGlyphOrder(TFontContainer& aFont, TUnknownTables& aOut, std::vector<std::string>& aStale) {
  TUnknownTables& tables = aFont.UnknownTables();
  const std::vector<int64_t> order = KeptTableGlyphOrder(aFont);
  const std::vector<int32_t> ids = KeptTableNewIds(order, IndexesOf(aFont));
  // The size test catches glyphs appended at the end: with 3 bound and 4 present, the ids are
  // still 0, 1, 2 and the loop alone would report no change.
  bool unchanged = order.size() == size_t(aFont.Count());
  for (size_t g = 0; unchanged && g < ids.size(); ++g) unchanged = ids[g] == int32_t(g);
  aOut.Clear();
  for (int i = 0; i < tables.Count(); ++i) {
    TTableUnknown& source = tables.Items(i);
    std::string bytes = BytesOf(source);
    if (!unchanged) {
      // The bytes still carry ids of the bound order, so the table is read with that order's glyph
      // count; the font's present count goes to Renumber as the size of the target.
      const TKeptTableGlyphs kept = ReadKeptTable(tables, i, int32_t(order.size()));
      std::string renumbered, problem;
      if (!kept.Renumber(ids, aFont.Count(), renumbered, problem)) {
        aStale.push_back(kept.Tag());
        continue;
      }
      bytes = std::move(renumbered);
    }
    auto table = std::make_unique<TTableUnknown>(source.TableTag());
    if (!bytes.empty()) table->MemoryStream().WriteBuffer(bytes.data(), int64_t(bytes.size()));
    aOut.Add(std::move(table));
  }
}

void BindCopiedKeptTables(TFontContainer& aSource, TFontContainer& aCopy) {
  const std::vector<int64_t>& bound = aSource.UnknownTables().GlyphOrder();
  if (bound.empty()) {
    // An unbound source leaves the copy unbound too, so KeptTableGlyphOrder falls back to the
    // copy's own current order.
    aCopy.UnknownTables().SetGlyphOrder({});
    return;
  }
  const std::unordered_map<int64_t, int32_t> indexes = IndexesOf(aSource);
  // A position whose glyph has left the source, or lies past the copy's end, keeps 0 instead of
  // being dropped; otherwise each later glyph id would shift by one.
  std::vector<int64_t> order(bound.size(), 0);
  for (size_t g = 0; g < bound.size(); ++g)
    if (const auto it = indexes.find(bound[g]); it != indexes.end() && it->second < aCopy.Count())
      order[g] = aCopy.Items(it->second)->StableId();
  aCopy.UnknownTables().SetGlyphOrder(std::move(order));
}

}  // namespace vc
