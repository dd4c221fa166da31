#pragma once
// Fonts for the optical spacing tests: Debian fonts imported once per test
// program, whole or cut down to a few characters, and the code-point lists
// the checks walk.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace vc::testing {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

inline std::unique_ptr<TFontContainer> ImportFontFile(const std::string& aPath) {
  EnsureReferenceData();
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  return font;
}

// Cuts aFont down to glyph 0 and the glyphs of aCodepoints.
inline void KeepOnlyCharacters(TFontContainer& aFont, const std::vector<int32_t>& aCodepoints) {
  std::vector<bool> keep(static_cast<size_t>(aFont.Count()), false);
  keep[0] = true;
  for (int32_t c : aCodepoints) {
    const int32_t g = aFont.GlyphIndexByCodepoint(c);
    if (g >= 0) keep[static_cast<size_t>(g)] = true;
  }
  aFont.FeatureSet().Clear(true);
  aFont.BeginUpdate();
  for (int32_t g = 0; g < aFont.Count(); ++g)
    if (!keep[static_cast<size_t>(g)]) {
      aFont.DeleteByGlyph(aFont.Items(g));
      aFont.Items(g)->MarkForDeletion();
    }
  aFont.RemoveDeletedGlyphsFromColor();
  aFont.PrepareForGlyphDeletion();
  aFont.DataForUndoStored();
  aFont.EndUpdate();
}

// A font per key, made once per test program; null when the file is not
// installed. aKeep empty: the whole font.
inline TFontContainer* SharedFont(const std::string& aPath, const std::vector<int32_t>& aKeep = {},
                                  const std::string& aKey = "") {
  static std::map<std::string, std::unique_ptr<TFontContainer>> fonts;
  const std::string key = aPath + "|" + aKey;
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  if (!std::filesystem::exists(aPath)) return nullptr;
  std::unique_ptr<TFontContainer> font = ImportFontFile(aPath);
  if (!aKeep.empty()) KeepOnlyCharacters(*font, aKeep);
  return (fonts[key] = std::move(font)).get();
}

inline std::vector<int32_t> Range(int32_t aFirst, int32_t aLast) {
  std::vector<int32_t> r;
  for (int32_t c = aFirst; c <= aLast; ++c) r.push_back(c);
  return r;
}

inline std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> aLists) {
  std::vector<int32_t> r;
  for (const auto& l : aLists) r.insert(r.end(), l.begin(), l.end());
  return r;
}

// Letters, digits and the run's punctuation set.
inline std::vector<int32_t> SpacedCharacters() {
  return Join({Range('a', 'z'), Range('A', 'Z'), Range('0', '9'), Range(0x21, 0x2F), Range(0x3A, 0x40),
               {0xA9, 0x20AC}});
}

inline TBaseLayer* DefaultLayer(TFontContainer& aFont) { return aFont.FontMasters().DefaultMaster(); }

}  // namespace vc::testing
