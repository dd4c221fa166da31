#pragma once
// The font's index of what each glyph depends on, for the end of an update
// bracket that visits only the glyphs touched and those depending on them:
// the glyphs each glyph places (components of its layers, colour layers,
// path decorations) and their reverse, and the names each glyph's metric
// formulas mention and their reverse.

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

  void Clear() {
    Valid = false;
    Uses.clear();
    UsedBy.clear();
    Names.clear();
    NamedBy.clear();
  }
};

}  // namespace vc
