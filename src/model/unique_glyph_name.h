#pragma once
// The rule that makes a glyph name unique, over any set of names: the font
// container's ForceUniqueGlyphName asks its own glyphs, a compile that
// renames glyphs asks the names the font will have after its earlier
// renames.
//
//   UniqueGlyphName("a", taken);        // "a" when free, else "a.001", "a.002", ...
//   UniqueGlyphName("a.004", taken);    // "a.004", else "a.005", ...

#include <functional>
#include <string>

namespace vc {

// aName when aTaken says it is free; else its base (without a "." and
// three-digit number it ends in) with the next number from there that
// aTaken says is free.
std::string UniqueGlyphName(const std::string& aName, const std::function<bool(const std::string&)>& aTaken);

}  // namespace vc
