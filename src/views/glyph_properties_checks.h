#pragma once
// The glyph properties panel's checks, free of widgets: what the warning
// markers of the name and code-point fields say about a typed text, and
// the texts of the glyph type. The checks only inform; committing is left
// to the font document's commands.

#include <cstdint>
#include <string>

#include "fontdata/font_data_types.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;

// The first failing rule for a typed glyph name, or "" when it passes:
// empty, a double quotation mark, or the name (trimmed) of another glyph.
std::string GlyphNameProblem(TFontContainer& aFont, const TGlyphContainer& aGlyph, const std::string& aText);
// The problem of a typed code-point text, or "": a parse error (its own
// message, "Invalid code-point(s)" for other errors), or code points the
// font maps to other glyphs (one named with its glyph, several counted).
std::string CodePointsProblem(TFontContainer& aFont, const TGlyphContainer& aGlyph, const std::string& aText);
// The first code point of a code-point text; -1 when it holds none or does
// not parse.
int32_t FirstCodePointOfText(const std::string& aText);
// "Unassigned", "Base", "Ligature", "Mark", "Component", "Automatic".
std::string GlyphTypeName(TGlyphOpenTypeType aType);
// The component label beside the type list: the calculated type of an
// automatic glyph ("Ligature (3)" for a calculated ligature), the
// calculated count "(n)" of a ligature whose stored count differs, else "".
std::string GlyphTypeComponentText(const TGlyphContainer& aGlyph, TGlyphOpenTypeType aShownType);
// The release name, " - " and the Unicode description of the text's first
// code point (only the release name without one).
std::string UnicodeDescriptionLine(TGlyphContainer& aGlyph, const std::string& aCodePointText, bool aIsSymbol);

}  // namespace vc
