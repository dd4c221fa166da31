#pragma once
// One font found in a file or in the system's font list, with the names it is
// known under and its style flags, and a list of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TGeneralFontInfoItem : public TObjectEx {
public:
  // Setters marked "trimmed" drop leading and trailing blanks and control
  // characters; the others store the text as given.
  const std::string& FullFontNameKnownByWindows() const { return FFullFontNameKnownByWindows; }
  void SetFullFontNameKnownByWindows(const std::string& aValue) { FFullFontNameKnownByWindows = aValue; }
  const std::string& PreferredFontFamilyName() const { return FPreferredFontFamilyName; }
  void SetPreferredFontFamilyName(const std::string& aValue);  // trimmed
  const std::string& FontNameForRegistry() const { return FFontNameForRegistry; }
  void SetFontNameForRegistry(const std::string& aValue);  // trimmed
  const std::string& FontFamilyName() const { return FFontFamilyName; }
  void SetFontFamilyName(const std::string& aValue) { FFontFamilyName = aValue; }
  const std::string& PreferredFontStyle() const { return FPreferredFontStyle; }
  void SetPreferredFontStyle(const std::string& aValue);  // trimmed
  const std::string& FontStyle() const { return FFontStyle; }
  void SetFontStyle(const std::string& aValue);  // trimmed
  const std::string& FullFontName() const { return FFullFontName; }
  void SetFullFontName(const std::string& aValue);  // trimmed
  const std::string& Copyright() const { return FCopyright; }
  void SetCopyright(const std::string& aValue) { FCopyright = aValue; }

  TFontDataType FontType() const { return FVFontType; }
  void SetFontType(TFontDataType aValue) { FVFontType = aValue; }

  bool Selected = false;
  uint16_t FontSelection = 0;
  uint16_t Weight = 0;
  uint8_t Italic = 0;
  bool IsRegular = false;
  bool IsSymbol = false;

private:
  std::string FFullFontNameKnownByWindows;
  std::string FPreferredFontFamilyName;
  std::string FFontNameForRegistry;
  std::string FFontFamilyName;
  std::string FPreferredFontStyle;
  std::string FFontStyle;
  std::string FFullFontName;
  std::string FCopyright;
  TFontDataType FVFontType = TFontDataType::fdtUnknown;
};

class TGeneralFontInfoList : public TObjectEx {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TGeneralFontInfoItem* GetGeneralFontInfo(int aIndex) const;
  // Takes ownership; returns the item.
  TGeneralFontInfoItem* Add(std::unique_ptr<TGeneralFontInfoItem> aItem);
  TGeneralFontInfoItem* Add();
  void Delete(int aIndex);
  void Clear() { fItems.clear(); }

  // Deletes every item whose family name (exact, case included), weight and
  // italic flag equal those of an earlier item.
  void RemoveFNTDuplicates();

private:
  std::vector<std::unique_ptr<TGeneralFontInfoItem>> fItems;
};

}  // namespace vc
