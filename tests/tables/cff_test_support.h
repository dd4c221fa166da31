#pragma once
// Shared by the CFF tests: the bytes of a table of an sfnt font or
// collection, and the normalised outline text the fontTools oracle
// (oracle/cff_outlines.py) prints for a glyph.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "tables/cff/cff_charstrings.h"

namespace vc::testing {

inline std::vector<uint8_t> ReadFileBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + aPath);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int n) {
  if (at + static_cast<size_t>(n) > b.size()) throw std::runtime_error("sfnt data too short");
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// The bytes of table aTag of font aFace (0 for a single font); empty when
// the font has no such table.
inline std::vector<uint8_t> SfntTable(const std::vector<uint8_t>& aFont, int aFace, const std::string& aTag) {
  size_t dir = 0;
  if (BigEndian(aFont, 0, 4) == 0x74746366)  // 'ttcf'
    dir = BigEndian(aFont, 12 + 4 * static_cast<size_t>(aFace), 4);
  const uint32_t numTables = BigEndian(aFont, dir + 4, 2);
  for (uint32_t i = 0; i < numTables; ++i) {
    const size_t rec = dir + 12 + 16 * i;
    const std::string tag(aFont.begin() + static_cast<std::ptrdiff_t>(rec),
                          aFont.begin() + static_cast<std::ptrdiff_t>(rec + 4));
    if (tag != aTag) continue;
    const size_t offset = BigEndian(aFont, rec + 8, 4), length = BigEndian(aFont, rec + 12, 4);
    if (offset + length > aFont.size()) throw std::runtime_error("table past the font's end");
    return {aFont.begin() + static_cast<std::ptrdiff_t>(offset),
            aFont.begin() + static_cast<std::ptrdiff_t>(offset + length)};
  }
  return {};
}

// The advance widths of the hmtx table (numberOfHMetrics from hhea; later
// glyphs repeat the last width).
inline std::vector<int> AdvanceWidths(const std::vector<uint8_t>& aFont, int aFace, int aGlyphCount) {
  const std::vector<uint8_t> hhea = SfntTable(aFont, aFace, "hhea");
  const std::vector<uint8_t> hmtx = SfntTable(aFont, aFace, "hmtx");
  const uint32_t n = BigEndian(hhea, 34, 2);
  std::vector<int> widths;
  for (int g = 0; g < aGlyphCount; ++g)
    widths.push_back(static_cast<int>(BigEndian(hmtx, 4 * std::min<uint32_t>(static_cast<uint32_t>(g), n - 1), 2)));
  return widths;
}

// The oracle's normalised text of what a sink collected.
inline std::string OutlineText(const TCFFContourSink& aSink) {
  std::string text;
  auto add = [&text](const std::string& part) {
    if (!text.empty()) text += '|';
    text += part;
  };
  for (const TContour* c : aSink.Contours) {
    std::string part;
    for (const TTrueTypePoint* p : *c) {
      if (!part.empty()) part += ' ';
      part += std::to_string(RoundToInt(p->Coordinate.X)) + ' ' + std::to_string(RoundToInt(p->Coordinate.Y)) + ' ' +
              (p->OnCurve ? '1' : '0');
    }
    add(part);
  }
  for (const auto& comp : aSink.Components)
    add("c " + std::to_string(comp.GlyphIndex) + ' ' + std::to_string(RoundToInt(comp.OffsetX)) + ' ' +
        std::to_string(RoundToInt(comp.OffsetY)));
  return text;
}

struct TOracleGlyph {
  std::string Name;
  std::string Md5;
  std::string Text;  // with --points only
};

// Parses "gid name md5 [text]" lines.
inline std::map<int, TOracleGlyph> ParseOutlineDump(const std::string& aOutput) {
  std::map<int, TOracleGlyph> glyphs;
  std::istringstream in(aOutput);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.rfind("u ", 0) == 0) continue;
    std::istringstream fields(line);
    int gid = 0;
    TOracleGlyph g;
    fields >> gid >> g.Name >> g.Md5;
    std::getline(fields, g.Text);
    if (!g.Text.empty() && g.Text[0] == ' ') g.Text.erase(0, 1);
    glyphs[gid] = g;
  }
  return glyphs;
}

// The "u codepoint gid" lines of the dump.
inline std::map<int, int> ParseCmapDump(const std::string& aOutput) {
  std::map<int, int> cmap;
  std::istringstream in(aOutput);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("u ", 0) != 0) continue;
    std::istringstream fields(line.substr(2));
    int u = 0, gid = 0;
    fields >> u >> gid;
    cmap[u] = gid;
  }
  return cmap;
}

}  // namespace vc::testing
