#include "fontdata/kept_table_glyphs.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace vc {

namespace {

// A reader's complaint about the table's data.
struct TTableDamage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

// Walks one table's offsets and records its glyph-id sites. Every read is
// checked against the table's length; a subtable reached twice (shared by
// two offsets) is recorded once, so renumbering patches it once.
class TKeptTableReader {
public:
  TKeptTableReader(const std::string& aBytes, int32_t aNumGlyphs) : fBytes(aBytes), fNumGlyphs(aNumGlyphs) {}

  uint16_t U16(size_t aAt) const {
    if (aAt + 2 > fBytes.size())
      throw TTableDamage("a value at byte " + std::to_string(aAt) + " lies past the table's end");
    return static_cast<uint16_t>((uint8_t(fBytes[aAt]) << 8) | uint8_t(fBytes[aAt + 1]));
  }
  // The subtable aOffset bytes after aBase; 0 when the offset is null.
  size_t Sub(size_t aBase, size_t aOffsetAt) const {
    const uint16_t offset = U16(aOffsetAt);
    if (offset == 0) return 0;
    if (aBase + offset >= fBytes.size())
      throw TTableDamage("an offset at byte " + std::to_string(aOffsetAt) + " points past the table's end");
    return aBase + offset;
  }

  void Glyph(size_t aAt) {
    CheckGlyph(U16(aAt), aAt);
    Add(aAt, 1, TKeptTableGlyphs::TSiteKind::skSingle);
  }

  void Coverage(size_t aAt) {
    const uint16_t format = U16(aAt);
    const uint16_t count = U16(aAt + 2);
    if (format == 1) {
      for (size_t i = 0; i < count; ++i) CheckGlyph(U16(aAt + 4 + 2 * i), aAt + 4 + 2 * i);
      Add(aAt + 4, count, TKeptTableGlyphs::TSiteKind::skArray);
    } else if (format == 2) {
      for (size_t i = 0; i < count; ++i) {
        const size_t record = aAt + 4 + 6 * i;
        const uint16_t first = U16(record), last = U16(record + 2);
        U16(record + 4);
        if (first > last)
          throw TTableDamage("a coverage range at byte " + std::to_string(record) + " ends before it starts");
        CheckGlyph(last, record + 2);
      }
      Add(aAt + 4, count, TKeptTableGlyphs::TSiteKind::skRanges);
    } else {
      throw TTableDamage("the coverage table at byte " + std::to_string(aAt) + " has the unknown format " +
                         std::to_string(format));
    }
  }

  // The glyphs of every site, ascending and once each.
  std::vector<uint16_t> Glyphs() const {
    std::vector<uint16_t> glyphs;
    for (const auto& [offset, site] : fSites) {
      for (size_t i = 0; i < site.Count; ++i) {
        if (site.Kind == TKeptTableGlyphs::TSiteKind::skRanges) {
          const size_t record = offset + 6 * i;
          for (uint32_t g = U16(record); g <= U16(record + 2); ++g) glyphs.push_back(uint16_t(g));
        } else {
          glyphs.push_back(U16(offset + 2 * i));
        }
      }
    }
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    return glyphs;
  }

  std::vector<TKeptTableGlyphs::TSite> Sites() const {
    std::vector<TKeptTableGlyphs::TSite> sites;
    for (const auto& entry : fSites) sites.push_back(entry.second);
    return sites;
  }

  // ---- the formats ----------------------------------------------------------

  void ReadMATH() {
    if (U16(0) != 1) throw TTableDamage("the MATH version " + std::to_string(U16(0)) + " is unknown");
    // The constants hold no glyph ids.
    if (const size_t info = Sub(0, 6)) {
      // Italics correction, top accent attachment and kerning start with
      // their coverage; the extended shapes are a coverage.
      for (const size_t at : {info, info + 2, info + 6})
        if (const size_t table = Sub(info, at))
          if (const size_t coverage = Sub(table, table)) Coverage(coverage);
      if (const size_t coverage = Sub(info, info + 4)) Coverage(coverage);
    }
    if (const size_t variants = Sub(0, 8)) {
      if (const size_t vertical = Sub(variants, variants + 2)) Coverage(vertical);
      if (const size_t horizontal = Sub(variants, variants + 4)) Coverage(horizontal);
      const size_t constructions = size_t(U16(variants + 6)) + U16(variants + 8);
      for (size_t i = 0; i < constructions; ++i)
        if (const size_t construction = Sub(variants, variants + 10 + 2 * i)) GlyphConstruction(construction);
    }
  }

  void GlyphConstruction(size_t aAt) {
    if (const size_t assembly = Sub(aAt, aAt)) {
      // italicsCorrection (a value record), partCount, then the parts.
      const uint16_t parts = U16(assembly + 4);
      for (size_t i = 0; i < parts; ++i) Glyph(assembly + 6 + 10 * i);
    }
    const uint16_t variants = U16(aAt + 2);
    for (size_t i = 0; i < variants; ++i) Glyph(aAt + 4 + 4 * i);
  }

  void ReadBASE() {
    if (U16(0) != 1) throw TTableDamage("the BASE version " + std::to_string(U16(0)) + " is unknown");
    for (const size_t axisAt : {size_t(4), size_t(6)}) {
      const size_t axis = Sub(0, axisAt);
      if (!axis) continue;
      const size_t scripts = Sub(axis, axis + 2);
      if (!scripts) continue;
      const uint16_t count = U16(scripts);
      for (size_t i = 0; i < count; ++i)
        if (const size_t script = Sub(scripts, scripts + 2 + 6 * i + 4)) BaseScript(script);
    }
  }

  void BaseScript(size_t aAt) {
    if (const size_t values = Sub(aAt, aAt)) {
      const uint16_t count = U16(values + 2);
      for (size_t i = 0; i < count; ++i)
        if (const size_t coord = Sub(values, values + 4 + 2 * i)) BaseCoord(coord);
    }
    if (const size_t minMax = Sub(aAt, aAt + 2)) MinMax(minMax);
    const uint16_t languages = U16(aAt + 4);
    for (size_t i = 0; i < languages; ++i)
      if (const size_t minMax = Sub(aAt, aAt + 6 + 6 * i + 4)) MinMax(minMax);
  }

  void MinMax(size_t aAt) {
    for (const size_t at : {aAt, aAt + 2})
      if (const size_t coord = Sub(aAt, at)) BaseCoord(coord);
    const uint16_t features = U16(aAt + 4);
    for (size_t i = 0; i < features; ++i)
      for (const size_t at : {aAt + 6 + 8 * i + 4, aAt + 6 + 8 * i + 6})
        if (const size_t coord = Sub(aAt, at)) BaseCoord(coord);
  }

  void BaseCoord(size_t aAt) {
    // Format 2 aligns the coordinate to a point of a reference glyph.
    if (U16(aAt) == 2) Glyph(aAt + 4);
  }

private:
  void CheckGlyph(uint16_t aGlyph, size_t aAt) const {
    if (aGlyph >= fNumGlyphs)
      throw TTableDamage("the glyph id " + std::to_string(aGlyph) + " at byte " + std::to_string(aAt) +
                         " is beyond the font's " + std::to_string(fNumGlyphs) + " glyphs");
  }
  void Add(size_t aAt, uint16_t aCount, TKeptTableGlyphs::TSiteKind aKind) {
    fSites.emplace(aAt, TKeptTableGlyphs::TSite{uint32_t(aAt), aCount, aKind});
  }

  const std::string& fBytes;
  int32_t fNumGlyphs;
  std::map<size_t, TKeptTableGlyphs::TSite> fSites;
};

namespace {

// Tables that are known to hold no glyph ids.
bool HoldsNoGlyphs(const std::string& aTag) {
  static const char* const kTags[] = {"cvt ", "fpgm", "prep", "ltag", "trak", "meta", "name", "OS/2"};
  return std::any_of(std::begin(kTags), std::end(kTags), [&](const char* aKnown) { return aTag == aKnown; });
}

void PutU16(std::string& aBytes, size_t aAt, uint32_t aValue) {
  aBytes[aAt] = char((aValue >> 8) & 0xFF);
  aBytes[aAt + 1] = char(aValue & 0xFF);
}

}  // namespace

TKeptTableGlyphs::TKeptTableGlyphs(const std::string& aTag, const std::string& aBytes, int32_t aNumGlyphs)
    : fTag(aTag), fBytes(aBytes) {
  TKeptTableReader reader(fBytes, aNumGlyphs);
  try {
    if (fTag == "MATH") {
      reader.ReadMATH();
    } else if (fTag == "BASE") {
      reader.ReadBASE();
    } else if (!HoldsNoGlyphs(fTag)) {
      fProblem = "no reader for this table";
      return;
    }
    fSites = reader.Sites();
    fGlyphs = reader.Glyphs();
    fReadable = true;
  } catch (const TTableDamage& e) {
    fProblem = e.what();
  }
}

bool TKeptTableGlyphs::Renumber(const std::vector<int32_t>& aNewIds, std::string& aOut, std::string& aProblem) const {
  if (!fReadable) {
    aProblem = fProblem;
    return false;
  }
  const auto newId = [&](uint32_t aGlyph) -> int32_t {
    if (aGlyph >= aNewIds.size() || aNewIds[aGlyph] < 0 || aNewIds[aGlyph] > 0xFFFF) return -1;
    return aNewIds[aGlyph];
  };
  const auto u16 = [&](size_t aAt) { return uint32_t((uint8_t(fBytes[aAt]) << 8) | uint8_t(fBytes[aAt + 1])); };
  std::string bytes = fBytes;
  for (const TSite& site : fSites) {
    int32_t previous = -1;
    for (size_t i = 0; i < site.Count; ++i) {
      if (site.Kind == TSiteKind::skRanges) {
        const size_t record = site.Offset + 6 * i;
        const uint32_t first = u16(record), last = u16(record + 2);
        const int32_t start = newId(first);
        for (uint32_t g = first; g <= last; ++g)
          if (newId(g) < 0 || newId(g) != start + int32_t(g - first)) {
            aProblem = newId(g) < 0 ? "the glyph " + std::to_string(g) + " it references is left out"
                                    : "a coverage range would no longer be consecutive";
            return false;
          }
        if (start <= previous) {
          aProblem = "a coverage table would no longer ascend";
          return false;
        }
        previous = start + int32_t(last - first);
        PutU16(bytes, record, uint32_t(start));
        PutU16(bytes, record + 2, uint32_t(previous));
      } else {
        const size_t at = site.Offset + 2 * i;
        const int32_t id = newId(u16(at));
        if (id < 0) {
          aProblem = "the glyph " + std::to_string(u16(at)) + " it references is left out";
          return false;
        }
        if (site.Kind == TSiteKind::skArray) {
          if (id <= previous) {
            aProblem = "a coverage table would no longer ascend";
            return false;
          }
          previous = id;
        }
        PutU16(bytes, at, uint32_t(id));
      }
    }
  }
  aOut = std::move(bytes);
  return true;
}

}  // namespace vc
