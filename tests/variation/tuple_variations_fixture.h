/*
 * Turns a text dump into glyphs with their expected variation headers, and reads the same font's
 * gvar table so that a test can compare the two. ParseGvarDump builds the expected side line by
 * line through the split and parse helpers. The TGvarWalk constructor locates the table, its
 * shared tuples and the record offsets; ReadAll then loads each record over the outline of a
 * parsed glyph, so the dump has to be parsed first. ReadAll keeps the order of the glyphs it is
 * given, so one index fits both sides.
 */
#pragma once
// Glyph variations of a real font as the tests and the benchmark use them:
// the default outlines and fontTools' view of every glyph's variations
// (parsed from tests/variation/oracle/gvar_dump.py), and a small walk over
// the font's gvar table that hands out each glyph's record window.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "tuple_variations_double.h"
#include "variation/tuple_variations.h"

namespace vc::testing {

// Empty text gives no parts, and a separator at the end adds no empty part: "4,3," gives "4" and
// "3". Two separators in a row do give an empty part between them.
inline std::vector<std::string> SplitFields(const std::string& aText, char aSep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(aText);
  while (std::getline(in, part, aSep)) parts.push_back(part);
  return parts;
}

// "x,y;x,y;..." or "-".
inline std::vector<TCoordinatePoint> ParsePointList(const std::string& aText) {
  // "3,4;5,-6" gives the points (3,4) and (5,-6). A pair without its second number throws through
  // at(), and text that is no number throws in stod.
  std::vector<TCoordinatePoint> points;
  if (aText == "-") return points;
  for (const std::string& p : SplitFields(aText, ';')) {
    const auto xy = SplitFields(p, ',');
    points.push_back({std::stod(xy.at(0)), std::stod(xy.at(1))});
  }
  return points;
}

inline TVarTuple ParseTupleText(const std::string& aText) {
  TVarTuple t;
  for (const std::string& v : SplitFields(aText, ',')) t.Add(std::stod(v));
  return t;
}

// One expected header: its region as three tuples, and its deltas, which stay empty until a D line
// fills them.
struct TOracleHeader {
  TVarTuple Start, Peak, End;
  std::vector<TCoordinatePoint> Deltas;
  // Also true for a header without deltas.
  bool AllZero() const {
    for (const auto& d : Deltas)
      if (d.X != 0 || d.Y != 0) return false;
    return true;
  }
};

struct TOracleGlyph {
  TPlainVarOutline Outline;
  int Advance = 0;
  std::vector<TOracleHeader> Headers;
};

// Parses the output of gvar_dump.py.
inline std::vector<TOracleGlyph> ParseGvarDump(const std::string& aOutput) {
  std::vector<TOracleGlyph> glyphs;
  std::istringstream in(aOutput);
  for (std::string line; std::getline(in, line);) {
    // A line that is not empty has at least one field, so f[0] below exists.
    if (line.empty()) continue;
    const auto f = SplitFields(line, ' ');
    if (f[0] == "G") {
      TOracleGlyph g;
      g.Outline.Glyph = std::stoi(f.at(1));
      g.Outline.Type = f.at(2) == "c"   ? TGlyphType::gtComposite
                       : f[2] == "s" ? TGlyphType::gtSimple
                                     : TGlyphType::gtEmpty;
      // The count gives that many zero offsets; a composite glyph then replaces them with the
      // listed positions.
      g.Outline.Offsets.resize(size_t(std::stoi(f.at(3))));
      if (g.Outline.Type == TGlyphType::gtComposite) g.Outline.Offsets = ParsePointList(f.at(6));
      g.Advance = std::stoi(f.at(4));
      g.Outline.AdvanceWidth = g.Advance;
      if (f.at(5) != "-") {
        const std::vector<TCoordinatePoint> points = ParsePointList(f.at(6));
        size_t at = 0;
        // The contour sizes cut the flat point list into runs: "4,3" takes points 0 to 3, then 4
        // to 6. The sizes must not add up to more than the points listed.
        for (const std::string& c : SplitFields(f[5], ',')) {
          const size_t n = size_t(std::stoi(c));
          g.Outline.Contours.emplace_back(points.begin() + long(at), points.begin() + long(at + n));
          at += n;
        }
      }
      glyphs.push_back(std::move(g));
    } else if (f[0] == "H" && !glyphs.empty()) {
      // H and D lines carry no glyph index: they belong to the latest G line and the latest H
      // line, so the order of lines matters. One that comes before its owner is ignored.
      glyphs.back().Headers.push_back(
          {ParseTupleText(f.at(1)), ParseTupleText(f.at(2)), ParseTupleText(f.at(3)), {}});
    } else if (f[0] == "D" && !glyphs.empty() && !glyphs.back().Headers.empty()) {
      glyphs.back().Headers.back().Deltas = ParsePointList(f.at(1));
    }
  }
  return glyphs;
}

// The gvar table of a trusted font file, walked far enough to hand out each
// glyph's record window and the shared tuples.
struct TGvarWalk {
  std::vector<uint8_t> Font;
  int64_t TableStart = 0;
  int64_t TableLength = 0;
  int AxisCount = 0;
  TVarTuples Shared;
  std::vector<uint32_t> Offsets;  // glyphCount + 1, from DataStart
  int64_t DataStart = 0;
  std::unique_ptr<TBytesStream> FontStream;  // the font, read by ReadAll

  explicit TGvarWalk(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    Font.assign(std::istreambuf_iterator<char>(in), {});
    FontStream = std::make_unique<TBytesStream>(Font);
    TBytesStream s(Font);
    // The table count is at byte 4 and the table records start at byte 12.
    s.SetPosition(4);
    const int tables = ReadUInt16BE(s);
    s.SetPosition(12);
    for (int k = 0; k < tables; ++k) {
      const TTag tag = ReadTag(s);
      // Steps over the checksum to reach the offset.
      ReadUInt32BE(s);
      const uint32_t offset = ReadUInt32BE(s);
      const uint32_t length = ReadUInt32BE(s);
      if (tag == TTag("gvar")) {
        TableStart = offset;
        TableLength = length;
      }
    }
    // Skips the four version bytes of the gvar header; the reads that follow depend on the field
    // order.
    s.SetPosition(TableStart + 4);
    AxisCount = ReadUInt16BE(s);
    const int sharedCount = ReadUInt16BE(s);
    const uint32_t sharedOffset = ReadUInt32BE(s);
    const int glyphCount = ReadUInt16BE(s);
    const int flags = ReadUInt16BE(s);
    DataStart = TableStart + ReadUInt32BE(s);
    // One offset more than there are glyphs, so the last record has an end too. Without the flag
    // bit the offsets are 16 bits wide and stored halved: a stored 50 means byte 100.
    for (int k = 0; k <= glyphCount; ++k)
      Offsets.push_back(flags & 1 ? ReadUInt32BE(s) : uint32_t(ReadUInt16BE(s)) * 2);
    s.SetPosition(TableStart + sharedOffset);
    Shared.LoadFromStream(s, sharedCount, AxisCount);
  }
  int64_t WindowStart(int aGlyph) const { return DataStart + Offsets.at(size_t(aGlyph)); }
  // Two equal neighbouring offsets give 0, a glyph without a record.
  int64_t WindowLength(int aGlyph) const { return Offsets.at(size_t(aGlyph) + 1) - Offsets.at(size_t(aGlyph)); }
  std::vector<uint8_t> Window(int aGlyph) const {
    return std::vector<uint8_t>(Font.begin() + WindowStart(aGlyph),
                                Font.begin() + WindowStart(aGlyph) + WindowLength(aGlyph));
  }
  // Every glyph's record read into a header list over the glyph's outline.
  std::vector<std::unique_ptr<TTupleVariationHeaders>> ReadAll(const std::vector<TOracleGlyph>& aGlyphs) const {
    std::vector<std::unique_ptr<TTupleVariationHeaders>> lists;
    // Calls share the position of this one stream although the method is const, so they must not
    // overlap in time.
    TBytesStream& s = *FontStream;
    for (const TOracleGlyph& g : aGlyphs) {
      // The list gets the address of the outline inside aGlyphs; keep that vector alive and
      // unresized while the lists are in use.
      auto list = std::make_unique<TTupleVariationHeaders>(&g.Outline);
      // Each record is sought from the start of the font, so it does not matter where the previous
      // read stopped.
      s.SetPosition(WindowStart(g.Outline.Glyph));
      list->LoadFromStream(s, WindowLength(g.Outline.Glyph), AxisCount, Shared);
      lists.push_back(std::move(list));
    }
    return lists;
  }
};

}  // namespace vc::testing
