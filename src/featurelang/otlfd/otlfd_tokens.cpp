/*
 * Tests words by plain ASCII rules, so the locale has no influence on what counts as a keyword or
 * a name.
 */
#include "featurelang/otlfd/otlfd_tokens.h"

namespace vc {

namespace {

char LowerAscii(char aChar) { return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar + ('a' - 'A')) : aChar; }

bool EqualsIgnoringCase(std::string_view aLeft, std::string_view aRight) {
  if (aLeft.size() != aRight.size()) return false;
  for (size_t i = 0; i < aLeft.size(); ++i)
    if (LowerAscii(aLeft[i]) != LowerAscii(aRight[i])) return false;
  return true;
}

bool IsFirstIdentifierChar(char aChar) {
  return (aChar >= '0' && aChar <= '9') || (aChar >= 'A' && aChar <= 'Z') || (aChar >= 'a' && aChar <= 'z') ||
         aChar == '_';
}

}  // namespace

bool IsOTLFDKeyword(std::string_view aWord) {
  for (std::string_view keyword : kOTLFKeywordTexts)
    if (EqualsIgnoringCase(aWord, keyword)) return true;
  return false;
}

bool IsOTLFDIdentifierEx(std::string_view aWord, bool aAllowSpace) {
  // The test for an empty word must come first, since it guards the access to aWord[0].
  if (aWord.empty() || !IsFirstIdentifierChar(aWord[0])) return false;
  for (size_t i = 1; i < aWord.size(); ++i) {
    const char c = aWord[i];
    if (IsFirstIdentifierChar(c) || c == '+' || c == '.' || c == '\\') continue;
    // The first character is tested separately, so even with aAllowSpace a leading space fails,
    // while one inside or at the end passes.
    if (aAllowSpace && c == ' ') continue;
    return false;
  }
  return true;
}

}  // namespace vc
