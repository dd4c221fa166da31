/*
 * Stores keywords under lower-cased keys and finds them by folding the searched word the same way.
 */
#include "featurelang/framework/tokenizer_settings.h"

#include <algorithm>

namespace vc {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

}  // namespace

int TKeywordList::Add(std::string aWord) {
  const int index = Count();
  std::string key(aWord.size(), '\0');
  std::transform(aWord.begin(), aWord.end(), key.begin(), LowerAscii);
  // The lengths must be taken before key is moved into the map below.
  fMinLength = std::min(fMinLength, key.size());
  fMaxLength = std::max(fMaxLength, key.size());
  // emplace leaves an existing key alone, so adding "Sub" then "sub" returns 0 and 1, but both are
  // found at 0.
  fIndex.emplace(std::move(key), index);
  fWords.push_back(std::move(aWord));
  return index;
}

void TKeywordList::Clear() {
  fWords.clear();
  fIndex.clear();
  fMinLength = SIZE_MAX;
  fMaxLength = 0;
}

int TKeywordList::IndexOf(std::string_view aWord) const {
  // An empty list has minimum SIZE_MAX and maximum 0, so every word is rejected here.
  if (aWord.size() < fMinLength || aWord.size() > fMaxLength) return -1;
  // Keywords are short: lower-case on the stack when the longest fits.
  constexpr size_t kStack = 64;
  char stack[kStack];
  std::string heap;
  char* buf = stack;
  if (aWord.size() > kStack) {
    heap.resize(aWord.size());
    buf = heap.data();
  }
  std::transform(aWord.begin(), aWord.end(), buf, LowerAscii);
  const auto it = fIndex.find(std::string_view(buf, aWord.size()));
  return it == fIndex.end() ? -1 : it->second;
}

}  // namespace vc
