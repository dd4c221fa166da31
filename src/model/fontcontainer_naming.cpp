// Glyph naming of the font container: the basic generated name of a glyph,
// clearing names, unique names and the case analysis of a name.

#include <cstdio>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// aBase + "." + aNumber as at least three digits.
std::string NumberedName(const std::string& aBase, int32_t aNumber) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", aNumber);
  return aBase + "." + digits;
}

}  // namespace

std::string TFontContainer::GenerateGlyphNameBasic(int32_t aIndex) {
  TGlyphContainer* glyph = Items(aIndex);
  const int32_t p = glyph->PreferredCodePoint();
  TGlyphLayerMaster* main = glyph->Layers()->DefaultMaster();
  if (main && p < 0) {
    if (aIndex == 0) return ".notdef";
    if (!main->Outline().HasOutlines()) {
      const int32_t aw = main->Metrics().IntValueAW();
      if (aIndex == 1 && aw == 0) return ".null";
      if (aIndex == 2 && aw > 0) return "nonmarkingreturn";
    }
    return std::string();
  }
  return p >= 0 ? DefaultGlyphName(p) : std::string();
}

void TFontContainer::ClearGlyphNames() {
  for (TGlyphContainer* glyph : fItems) glyph->SetName(std::string());
}

std::string TFontContainer::ForceUniqueGlyphName(TGlyphContainer* aGlyph, const std::string& aName) {
  std::string name = aName;
  if (name.empty()) {
    char text[32];
    std::snprintf(text, sizeof text, "Glyph.%03d", aGlyph ? aGlyph->GlyphIndex() : 0);
    name = text;
  }
  TGlyphContainer* other = nullptr;
  if (!GlyphByNameEx(name, aGlyph, other)) return name;
  std::string base;
  int32_t number = 0;
  if (!SplitNumberSuffix(name, base, number)) base = name;
  std::string candidate;
  do {
    candidate = NumberedName(base, ++number);
  } while (GlyphByNameEx(candidate, aGlyph, other));
  return candidate;
}

std::string TFontContainer::MakeUniqueName(const std::set<std::string>& aNames, const std::string& aName) {
  if (!aNames.count(aName)) return aName;
  for (int64_t i = 1;; ++i) {
    std::string candidate = aName + "." + std::to_string(i);
    if (!aNames.count(candidate)) return candidate;
  }
}

TGlyphNameExtendedInfo TFontContainer::GetGlyphNameInfo(const std::string& aName) {
  TGlyphNameExtendedInfo info;
  info.GlyphName = aName;
  const size_t dot = aName.find('.');
  const std::string base = aName.substr(0, dot);
  std::string result;
  size_t start = 0;
  for (;;) {
    const size_t end = base.find('_', start);
    std::string part = base.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ++info.Members;
    TGlyphContainer* glyph = nullptr;
    const TUnicodeMapping* data = nullptr;
    if (GlyphByName(part, glyph) && glyph->FirstCodePoint() >= 0 && UnicodeNames)
      data = UnicodeNames->GetUnicodeCodePointInfo(glyph->FirstCodePoint());
    if (data && data->GeneralCategory == TGeneralCategory::gcUppercaseLetter) {
      info.GNCase = info.GNCase == TGNCase::gncUndefined ? TGNCase::gncUpper
                    : info.GNCase == TGNCase::gncLower   ? TGNCase::gncMixed
                                                         : info.GNCase;
      TGlyphContainer* other = nullptr;
      if (data->LowercaseMapping > 0 && GlyphByCodepoint(data->LowercaseMapping, other)) part = other->Name();
    } else if (data && data->GeneralCategory == TGeneralCategory::gcLowercaseLetter) {
      info.GNCase = info.GNCase == TGNCase::gncUndefined ? TGNCase::gncLower
                    : info.GNCase == TGNCase::gncUpper   ? TGNCase::gncMixed
                                                         : info.GNCase;
      TGlyphContainer* other = nullptr;
      if (data->UppercaseMapping > 0 && GlyphByCodepoint(data->UppercaseMapping, other)) part = other->Name();
    }
    result += (start == 0 ? "" : "_") + part;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (dot != std::string::npos) result += aName.substr(dot);
  info.GNOtherCase = result;
  return info;
}

}  // namespace vc
