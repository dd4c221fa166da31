#pragma once
// Default glyph names derived from the Unicode character names
// (LATIN CAPITAL LETTER A WITH GRAVE -> Agrave, COMBINING ACUTE ACCENT ->
// acutecomb, CYRILLIC CAPITAL LETTER ZHE -> Zhe-cyrl).

#include <cstdint>
#include <string>

#include "runtime/types_mapping.h"

namespace vc {

class TUnicodeNames;
class TUnicodeScripts;
class TGlyphNames;

// The lists a derivation reads: the database (categories of decomposition
// parts), the script ranges and the AGLFN list. Missing lists count as empty.
struct TGlyphNameSources {
  const TUnicodeNames* Names = nullptr;
  const TUnicodeScripts* Scripts = nullptr;
  const TGlyphNames* Aglfn = nullptr;
};

// The program-wide lists (UnicodeNames, UnicodeScripts, AglfnGlyphNames).
TGlyphNameSources GlobalGlyphNameSources();

// The fixed name of a code point; empty when it has none.
std::string FixedGlyphNameOf(int32_t aCodePoint);
// The fixed name, else the AGLFN name for 0000-00FF and 2000-206F, else the
// derivation from the Unicode name.
std::string DefaultGlyphNameOf(const TUnicodeMapping& aEntry, const TGlyphNameSources& aSources);
std::string DefaultGlyphNameOf(const TUnicodeMapping& aEntry);
// The name derived from the Unicode name; empty for control characters and
// range markers.
std::string GlyphNameFromUnicodeName(const TUnicodeMapping& aEntry, const TGlyphNameSources& aSources);
// "stroke" -> "bar" / "slash" and the names set outright, by code point.
void StrokeGlyphNameFixups(int32_t aCodePoint, std::string& aName);

}  // namespace vc
