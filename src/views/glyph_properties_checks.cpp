#include "views/glyph_properties_checks.h"

#include <exception>
#include <vector>

#include "fontdata/character_selection.h"
#include "fontdata/default_glyph_names.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

std::string Trimmed(const std::string& aText) {
  const auto first = aText.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = aText.find_last_not_of(" \t\r\n");
  return aText.substr(first, last - first + 1);
}

}  // namespace

std::string GlyphNameProblem(TFontContainer& aFont, const TGlyphContainer& aGlyph, const std::string& aText) {
  if (aText.empty()) return "Glyph name should not be empty";
  if (aText.find('"') != std::string::npos) return "Double quotation marks are not allowed in the glyph name";
  TGlyphContainer* other = nullptr;
  if (aFont.GlyphByNameEx(Trimmed(aText), &aGlyph, other) && other && other != &aGlyph)
    return "This name is also used by glyph " + std::to_string(other->GlyphIndex());
  return {};
}

std::string CodePointsProblem(TFontContainer& aFont, const TGlyphContainer& aGlyph, const std::string& aText) {
  TCharacterSelection selection;
  try {
    selection.AssignCharactersEx(aText);
    selection.SortAndRemoveDuplicates();
  } catch (const ECharacterSelectionException& e) {
    return e.what();
  } catch (const std::exception&) {
    return "Invalid code-point(s)";
  }
  std::vector<std::pair<int64_t, TGlyphContainer*>> taken;
  for (int i = 0; i < selection.Count(); ++i) {
    TGlyphContainer* other = nullptr;
    const int64_t codePoint = selection[i];
    if (aFont.GlyphByCodepoint(codePoint, other) && other && other != &aGlyph) taken.emplace_back(codePoint, other);
  }
  if (taken.size() == 1)
    return "Code-point (" + CodePointToStr(taken[0].first) + ") is already mapped to glyph (" +
           taken[0].second->DisplayName() + ").";
  if (taken.size() > 1) return std::to_string(taken.size()) + " code-points are already mapped to other glyphs.";
  return {};
}

int32_t FirstCodePointOfText(const std::string& aText) {
  TCharacterSelection selection;
  if (!selection.TryAssignCharactersEx(aText) || selection.Count() == 0) return -1;
  return static_cast<int32_t>(selection[0]);
}

std::string GlyphTypeName(TGlyphOpenTypeType aType) {
  static const char* const kNames[] = {"Unassigned", "Base", "Ligature", "Mark", "Component", "Automatic"};
  const auto ordinal = static_cast<size_t>(aType);
  return ordinal < std::size(kNames) ? kNames[ordinal] : std::string();
}

std::string GlyphTypeComponentText(const TGlyphContainer& aGlyph, TGlyphOpenTypeType aShownType) {
  if (aShownType == TGlyphOpenTypeType::gotAuto) {
    const TGlyphOpenTypeType calculated = aGlyph.OTTypeCalc();
    if (calculated == TGlyphOpenTypeType::gotLigature)
      return GlyphTypeName(calculated) + " (" + std::to_string(aGlyph.LigaCompCountCalc()) + ")";
    return GlyphTypeName(calculated);
  }
  if (aShownType == TGlyphOpenTypeType::gotLigature && aGlyph.LigaCompCount() != aGlyph.LigaCompCountCalc())
    return "(" + std::to_string(aGlyph.LigaCompCountCalc()) + ")";
  return {};
}

std::string UnicodeDescriptionLine(TGlyphContainer& aGlyph, const std::string& aCodePointText, bool aIsSymbol) {
  std::string line = aGlyph.ReleaseName();
  const int32_t codePoint = FirstCodePointOfText(aCodePointText);
  const TUnicodeNames* names = GlobalGlyphNameSources().Names;
  if (codePoint >= 0 && names) line += " - " + names->GetCharacterDescription(codePoint, aIsSymbol);
  return line;
}

}  // namespace vc
