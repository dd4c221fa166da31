#pragma once
// A list of glyphs as bits by glyph index, for the membership tests of
// shaping: a test reads the glyph's index and one word, neither the list
// nor the glyphs.
//
// A bit stands for the glyph the font holds at that index. A glyph of the
// list that the font does not hold at its own index (one leaving the font,
// one whose index is stale) has no bit: the builder hands it back apart,
// and the bits hold only while the font's indexes stay as they were built
// at (TFontContainer::IndexEpoch, and not DirtyGlyphIndexes).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "model/glyphcontainer.h"

namespace vc {

class TGlyphIndexBits {
public:
  // The bits of aGlyphs that aFontList holds at their index; each other
  // glyph is appended to aStrays.
  template <class TGlyphs>
  void Build(const TGlyphs& aGlyphs, const std::vector<TGlyphContainer*>& aFontList,
             std::vector<const TGlyphContainer*>& aStrays) {
    const auto held = [&](const TGlyphContainer* aGlyph) {
      const int32_t index = IndexOf(aGlyph);
      return index >= 0 && static_cast<size_t>(index) < aFontList.size() &&
             aFontList[static_cast<size_t>(index)] == aGlyph;
    };
    int32_t low = INT32_MAX, high = -1;
    for (const TGlyphContainer* glyph : aGlyphs) {
      if (!held(glyph)) {
        aStrays.push_back(glyph);
        continue;
      }
      low = std::min(low, IndexOf(glyph));
      high = std::max(high, IndexOf(glyph));
    }
    fWords.clear();
    if (high < 0) return;
    fLow = low;
    fWords.assign(static_cast<size_t>(high - low) / 64 + 1, 0);
    for (const TGlyphContainer* glyph : aGlyphs)
      if (held(glyph)) {
        const auto bit = static_cast<size_t>(IndexOf(glyph) - low);
        fWords[bit / 64] |= uint64_t{1} << (bit % 64);
      }
  }
  // The font's glyph at aIndex is in the list.
  bool HasIndex(int32_t aIndex) const {
    const auto bit = static_cast<size_t>(static_cast<int64_t>(aIndex) - fLow);
    return bit / 64 < fWords.size() && (fWords[bit / 64] >> (bit % 64) & 1);
  }
  // The glyph's stored index, called directly: no class derives from
  // TGlyphContainer, and the virtual call would read the glyph's table
  // pointer, another cache line of the glyph.
  static int32_t IndexOf(const TGlyphContainer* aGlyph) { return aGlyph->TGlyphContainer::GlyphIndex(); }

private:
  int32_t fLow = 0;
  std::vector<uint64_t> fWords;
};

}  // namespace vc
