// The glyph references of the tables a font keeps as bytes (MATH, BASE
// and the embedded bitmap tables), read and renumbered as an export does.
//
// Input: a byte that picks the kind, two bytes of glyph count, then the
// table; for a bitmap pair, four bytes give the length of the location
// table, which comes first, and the data table is the rest. Each readable
// table is renumbered three ways (every glyph in place, the order
// reversed, every third glyph left out); a bitmap table renumbered must
// read again and hold only glyphs it held, under their new ids.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontdata/kept_table_glyphs.h"
#include "fuzz_support.h"

namespace {

using namespace vc;

struct TKind {
  const char* Tag;
  const char* Companion;  // the data table of a bitmap pair
};

// The order is the meaning of the first input byte: append only.
constexpr TKind kKinds[] = {{"MATH", nullptr}, {"BASE", nullptr}, {"EBLC", "EBDT"}, {"CBLC", "CBDT"}, {"sbix", nullptr}};

std::vector<std::vector<int32_t>> Renumberings(int32_t aGlyphs) {
  const auto count = static_cast<size_t>(aGlyphs);
  std::vector<int32_t> same(count), reversed(count), thinned(count);
  int32_t next = 0;
  for (int32_t g = 0; g < aGlyphs; ++g) {
    same[size_t(g)] = g;
    reversed[size_t(g)] = aGlyphs - 1 - g;
    thinned[size_t(g)] = g % 3 == 2 ? -1 : next++;
  }
  return {same, reversed, thinned};
}

void Check(bool aHolds) {
  if (!aHolds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  vc::fuzz::Setup();
  if (aSize < 3 || aData[0] >= std::size(kKinds)) return 0;
  const TKind& kind = kKinds[aData[0]];
  const int32_t glyphs = (aData[1] << 8) | aData[2];
  std::string table(reinterpret_cast<const char*>(aData + 3), aSize - 3), companion;
  if (kind.Companion) {
    if (table.size() < 4) return 0;
    const size_t length = (size_t(uint8_t(table[0])) << 24) | (size_t(uint8_t(table[1])) << 16) |
                          (size_t(uint8_t(table[2])) << 8) | uint8_t(table[3]);
    if (length > table.size() - 4) return 0;
    companion = table.substr(4 + length);
    table = table.substr(4, length);
  }
  const TKeptTableGlyphs kept(kind.Tag, table, glyphs, kind.Companion ? &companion : nullptr);
  if (!kept.Readable()) return 0;
  std::vector<int32_t> written;
  for (const std::vector<int32_t>& ids : Renumberings(glyphs)) {
    const int32_t count = int32_t(std::count_if(ids.begin(), ids.end(), [](int32_t aId) { return aId >= 0; }));
    std::string out, problem;
    std::vector<uint16_t> leftOut;
    if (!kept.Renumber(ids, count, out, problem, &leftOut)) continue;
    if (!kind.Companion && std::string(kind.Tag) != "sbix") continue;
    // The renumbered table (and its renumbered companion) read again and
    // hold the glyphs kept, under their new ids.
    std::string otherOut;
    if (kind.Companion) {
      const TKeptTableGlyphs data(kind.Companion, companion, glyphs, &table);
      Check(data.Readable() && data.Renumber(ids, count, otherOut, problem));
    }
    const TKeptTableGlyphs again(kind.Tag, out, count, kind.Companion ? &otherOut : nullptr);
    Check(again.Readable());
    // Only glyphs it held before, each under its new id (one left out of
    // a strike may keep its bitmap in another).
    std::vector<uint16_t> held;
    for (const uint16_t g : kept.Glyphs())
      if (ids[g] >= 0) held.push_back(uint16_t(ids[g]));
    std::sort(held.begin(), held.end());
    Check(std::includes(held.begin(), held.end(), again.Glyphs().begin(), again.Glyphs().end()));
  }
  return 0;
}
