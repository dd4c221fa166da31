#pragma once
// The font's index of what each glyph depends on, for the end of an update
// bracket that visits only the glyphs touched and those depending on them:
// the glyphs each glyph places (components of its layers, colour layers,
// path decorations) and their reverse, and the names each glyph's metric
// formulas mention and their reverse.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/fontcontainer.h"

namespace vc {

struct TFontContainer::TGlyphDependants {
  // False until built by a pass over every glyph, and again after a change
  // the glyphs cannot report.
  bool Valid = false;
  // Sorted, without repeats; only glyphs with an entry are listed.
  std::unordered_map<const TGlyphContainer*, std::vector<TGlyphContainer*>> Uses;
  // In no order, without repeats.
  std::unordered_map<const TGlyphContainer*, std::vector<TGlyphContainer*>> UsedBy;
  // Sorted, without repeats.
  std::unordered_map<const TGlyphContainer*, std::vector<std::string>> Names;
  std::unordered_map<std::string, std::vector<TGlyphContainer*>> NamedBy;

  // Not part of the index (Clear keeps them): the glyphs whose layers
  // entered only the marks of the hinting walk, which no end-of-bracket
  // pass reads; their states are reset, nothing else. MarkedOnly is by
  // glyph index, 1 for a glyph listed.
  std::vector<TGlyphContainer*> MarkedOnlyGlyphs;
  std::vector<uint8_t> MarkedOnly;

  void Clear() {
    Valid = false;
    Uses.clear();
    UsedBy.clear();
    Names.clear();
    NamedBy.clear();
  }
};

}  // namespace vc
