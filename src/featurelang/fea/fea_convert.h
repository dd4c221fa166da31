#pragma once
// Whole-text number conversions shared by the feature-file readers: no
// sign, no blanks, the whole text or nothing.

#include <charconv>
#include <string_view>

namespace vc::fea {

template <class N>
bool ConvertWhole(std::string_view aText, N& aValue, int aBase = 10) {
  if (aText.empty() || aText[0] == '-' || aText[0] == '+') return false;
  const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), aValue, aBase);
  return error == std::errc() && end == aText.data() + aText.size();
}

}  // namespace vc::fea
