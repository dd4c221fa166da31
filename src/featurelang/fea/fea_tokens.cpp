/*
 * Tests words against the shared keyword table with a linear scan that folds only A to Z, so the
 * locale has no influence.
 */
#include "featurelang/fea/fea_tokens.h"

namespace vc {

namespace {
char LowerAscii(char aChar) { return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar - 'A' + 'a') : aChar; }
}  // namespace

bool IsFEAKeyword(std::string_view aWord) {
  for (std::string_view keyword : kFEAKeywords) {
    // Equal lengths keep aWord[i] below within bounds.
    if (keyword.size() != aWord.size()) continue;
    bool same = true;
    for (size_t i = 0; i < keyword.size() && same; ++i) same = LowerAscii(keyword[i]) == LowerAscii(aWord[i]);
    if (same) return true;
  }
  return false;
}

}  // namespace vc
